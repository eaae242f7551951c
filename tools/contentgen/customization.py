"""The garage's catalogues: the shared paints (materials code repaints), the colour palettes,
the wheel and spoiler catalogues with their templates, and the pictures of cars and parts.

Every sellable entry has a key of its own; a stored choice is an index, so entries are only
ever appended.
"""
import math

from . import tables
from .files import GenerationError
from .objects import comp, mesh, obj, template_ref

RIM_PAINT = "Materials/Rim"          # every player car's rims and every catalogue wheel's face
SPOILER_PAINT = "Materials/Spoiler"  # every spoiler's wing: the body colour of the car on show
RIM_COLORS = "Customization/Rim_Colors"
WHEELS = "Customization/ChangableWheels"
SPOILERS = "Customization/ChangableSpoilers"
# The catalogue wheels are made for this radius; a car with other wheels scales them.
WHEEL_RADIUS = 0.36
TRIM = "#1b1b1e"
CHROME = "#c9ced6"

# Body colours after each car's own first one, and the rim colours: name, colour, price
# (tools/tables/garage/paints.json).
def _paints(key):
    rows = tables.rows("garage/paints", key, ("name", "colour", "price"))
    return [(row["name"], row["colour"], row["price"]) for row in rows]


BODY_COLOURS = _paints("body")
RIM_COLOURS = _paints("rims")
PALETTE_SIZE = tables.load("garage/paints")["paletteSize"]


def paint(colour, gloss=0.75, metallic=0.3):
    return {"color": colour, "floats": {"_Glossiness": gloss, "_Metallic": metallic}}


def body_paint_name(car):
    return f"Materials/Cars/{car['name']}Body"


def palette_name(car):
    return f"Customization/Paint_{car['name']}"


def _colour_entry(key, colour, price):
    entry = {"PrefKey": key, "price": price, "color": colour}
    return entry


def body_palette(car):
    """The car's own colour first, then the common ones it does not already have (PALETTE_SIZE)."""
    entries = [_colour_entry(f"Paint_{car['name']}_00", car["colour"], 0)]
    for name, colour, price in BODY_COLOURS:
        if len(entries) == PALETTE_SIZE:
            break
        if colour.lower() == car["colour"].lower():
            continue
        entries.append(_colour_entry(f"Paint_{car['name']}_{len(entries):02d}", colour, price))
    return {"colors": entries}


def rim_palette():
    return {"colors": [_colour_entry(f"Rim_{name.replace(' ', '')}", colour, price)
                       for name, colour, price in RIM_COLOURS]}


# ---- wheels ----

def _disc(name, radius, thickness, x, colour=None, shared=None, children=None):
    """A flat disc facing along X (a cylinder turned onto its side)."""
    return obj(name, pos=[x, 0, 0], rot=[0, 0, 90], scale=[radius * 2, thickness, radius * 2],
               comps=[mesh("Cylinder", colour, shared=shared, floats={"_Glossiness": 0.8})],
               children=children)


def _spokes(count, length, width, x, colour, turn=0.0, name="Spoke"):
    spokes = []
    for n in range(count):
        a = turn + 360.0 * n / count
        r = length * 0.5
        spokes.append(obj(f"{name}{n}", pos=[x, r * math.cos(math.radians(a)), r * math.sin(math.radians(a))],
                          rot=[a, 0, 0], scale=[0.03, length, width],
                          comps=[mesh("Box", colour, floats={"_Glossiness": 0.7})]))
    return spokes


def wheel_template(w, radius=WHEEL_RADIUS, name=None, stock_paint=None):
    """A wheel for the left side (its face towards -X): the root, its first child "Rim" whose
    first child "Face" is the painted disc, then the spokes and hub, then the tyre."""
    r = radius * w.get("size", 1.0)
    face_r = r * 0.62
    inset = -0.05
    rim_children = [_disc("Face", face_r, 0.03, inset, shared=stock_paint or RIM_PAINT)]
    rim_children += _spokes(w["spokes"], face_r * 0.95, w.get("spokeWidth", 0.06), inset - 0.02,
                            w.get("spokeColour", CHROME), w.get("turn", 0.0))
    rim_children.append(_disc("Hub", face_r * 0.28, 0.05, inset - 0.035, colour=w.get("hub", CHROME)))
    tyre_width = w.get("width", 0.25)
    tyre = obj("Tyre", scale=[tyre_width * 2, r * 2, r * 2],
               comps=[mesh("Tyre", TRIM, floats={"_Glossiness": 0.15})])
    return obj(name or f"Wheel_{w['name']}", children=[obj("Rim", children=rim_children), tyre])


# The wheels on sale: name, price, spokes and the rest of their look (tools/tables/garage/wheels.json).
WHEEL_ROWS = tables.rows("garage/wheels", "wheels", ("name", "price", "spokes"),
                         ("spokeWidth", "spokeColour", "hub", "turn", "size", "width"))


def wheel_template_name(row):
    return f"Customization/Wheels/{row['name']}"


def stock_icon_template():
    """What the list shows for "the car's own wheels": a plain wheel."""
    return wheel_template({"name": "Stock", "spokes": 4, "spokeWidth": 0.05}, name="Wheel_Stock")


def wheel_catalog():
    entries = [{"PrefKey": "Wheel_Stock", "icon": "Pictures/Wheels/Stock"}]
    for row in WHEEL_ROWS:
        entries.append({"PrefKey": f"Wheel_{row['name']}", "price": row["price"],
                        "wheel": template_ref(wheel_template_name(row)), "icon": f"Pictures/Wheels/{row['name']}"})
    return {"wheels": entries}


# ---- spoilers ----

def _wing(width, depth, height, y, z=0.0, tilt=0.0):
    return obj("Wing", pos=[0, y, z], rot=[tilt, 0, 0], scale=[width, height, depth],
               comps=[mesh("RoundedBox", shared=SPOILER_PAINT)])


def _stands(gap, height, y, z=0.0, lean=0.0):
    return [obj(f"Stand{n}", pos=[x, y, z], rot=[lean, 0, 0], scale=[0.05, height, 0.08],
                comps=[mesh("Box", TRIM)]) for n, x in enumerate((-gap / 2, gap / 2))]


# Each spoiler's shape; its price is tools/tables/garage/spoilers.json's.
_SPOILER_PARTS = {
    "Lip": lambda: [_wing(1.3, 0.16, 0.04, 0.03, 0.0, -8)],
    "Ducktail": lambda: [_wing(1.4, 0.3, 0.06, 0.06, 0.02, -14)] + _stands(0.9, 0.06, 0.02),
    "Wing": lambda: [_wing(1.5, 0.3, 0.05, 0.28, -0.05, -6)] + _stands(1.0, 0.26, 0.13, -0.02),
    "GT": lambda: [_wing(1.75, 0.38, 0.05, 0.42, -0.12, -10)] + _stands(0.7, 0.4, 0.2, -0.06, 12)
    + [obj(f"Plate{n}", pos=[x, 0.42, -0.12], scale=[0.03, 0.16, 0.42], comps=[mesh("Box", TRIM)])
       for n, x in enumerate((-0.875, 0.875))],
}


def _spoiler_rows():
    rows = tables.rows("garage/spoilers", "spoilers", ("name", "price"))
    for row in rows:
        if row["name"] not in _SPOILER_PARTS:
            raise GenerationError(f"tools/tables/garage/spoilers.json: no shape for spoiler {row['name']!r}")
        row["parts"] = _SPOILER_PARTS[row["name"]]
    return rows


SPOILER_ROWS = _spoiler_rows()


def spoiler_template_name(row):
    return f"Customization/Spoilers/{row['name']}"


def spoiler_template(row):
    """The wing first (AI cars repaint it), then the stands and end plates."""
    return obj(f"Spoiler_{row['name']}", children=row["parts"]())


def spoiler_catalog():
    entries = [{"PrefKey": "Spoiler_Stock", "spoiler": template_ref("Customization/Spoilers/None"),
                "icon": "Pictures/Spoilers/None"}]
    for row in SPOILER_ROWS:
        entries.append({"PrefKey": f"Spoiler_{row['name']}", "price": row["price"],
                        **({"priceType": "WatchVideo"} if row["price"] >= 3000 else {}),
                        "spoiler": template_ref(spoiler_template_name(row)), "icon": f"Pictures/Spoilers/{row['name']}"})
    return {"spoilers": entries}


# ---- pictures ----

def picture(template, size, yaw, pitch, fov=30, zoom=1.0, background=None):
    fields = {"source": template_ref(template), "size": list(size), "yaw": yaw, "pitch": pitch, "fieldOfView": fov}
    if zoom != 1.0:
        fields["zoom"] = zoom
    if background:
        fields["background"] = background
    return fields
