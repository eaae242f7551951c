"""How a player car looks: a painted shell with a bonnet and a roof, a cabin of sloped glass with
seats and a dashboard inside, bumpers, wheel arches, doors hinged at their front edge, lamps
whose glow is the `lights` object, a plate, a spoiler mount, and built-in wheels each drawn by a
node of its own under the wheel's model (so fitted wheels go beside it, not inside it).

Every painted part draws with the car's shared body paint, so one repaint colours them all; the
rims draw with the shared rim paint. Coordinates are the car's, its origin the middle of the body
box the physics collides with; the wheels' centres are WHEEL_Y below it.
"""
from . import customization as cz
from .objects import comp, mesh, obj

WHEEL_Y = -0.35
GLASS = {"color": "#22364a99", "floats": {"_Glossiness": 0.9}}
LOOK_KEYS = ("style", "price", "clearance", "roof", "ownSpoiler", "offersSpoiler", "nitro", "arches")
STYLES = ("hatch", "coupe", "pickup", "roadster", "suv", "muscle")


def _glass():
    return comp("MeshRenderer", mesh="Taper", material=GLASS)


def _part(name, kind, pos, scale, body=None, colour=None, rot=None, emission=None, gloss=None, children=None,
          shadow=False):
    """A part drawn with the car's body paint (`body`, a material name) or a colour of its own."""
    if body:
        renderer = mesh(kind, shared=body, shadow=shadow)
    else:
        floats = {}
        if emission is not None:
            floats["Emission"] = emission
        if gloss is not None:
            floats["_Glossiness"] = gloss
        renderer = mesh(kind, colour, floats=floats or None, shadow=shadow)
    return obj(name, pos=pos, rot=rot, scale=scale, comps=[renderer], children=children)


def stock_wheel(car, side):
    """The car's own wheel, drawn by the node "Stock": a tyre and a rim in the rim paint facing
    out. Its bounds are the wheel's radius, which sizes the physics wheel."""
    r = car["wheelRadius"]
    out = -1 if side < 0 else 1
    face_r = r * 0.6
    parts = [
        obj("Tyre", scale=[0.5, r * 2, r * 2], comps=[mesh("Tyre", cz.TRIM, floats={"_Glossiness": 0.15})]),
        obj("Rim", pos=[out * 0.05, 0, 0], rot=[0, 0, 90], scale=[face_r * 2, 0.03, face_r * 2],
            comps=[mesh("Cylinder", shared=cz.RIM_PAINT)]),
        obj("Hub", pos=[out * 0.075, 0, 0], rot=[0, 0, 90], scale=[face_r * 0.6, 0.04, face_r * 0.6],
            comps=[mesh("Cylinder", cz.CHROME, floats={"_Glossiness": 0.8})]),
    ]
    return obj("Stock", children=parts)


def body_parts(car, wheel_places, body):
    """The drawn parts of the car and the nodes the look components name, by role."""
    look = car["look"]
    style = look["style"]
    L, W, H, r = car["length"], car["width"], car["height"], car["wheelRadius"]
    ground = WHEEL_Y - r
    sill = ground + look["clearance"]
    belt = H / 2
    sw = W - 0.28                      # the shell is narrower than the track, so the tyres show
    cab_z, cab_share = car["cabin"]["z"], car["cabin"]["lengthShare"]
    cab_len = L * cab_share
    roof = look["roof"]
    front_z, rear_z = L / 2, -L / 2
    parts, role = [], {}
    trim_arches = look["arches"] == "trim"

    parts.append(_part("Shell", "RoundedBox", [0, (sill + belt) / 2, 0], [sw, belt - sill, L - 0.12], body=body,
                       shadow=True))
    # Bonnet and boot: slabs on the shell's top, ahead of and behind the cabin.
    cab_front = cab_z + cab_len / 2
    cab_rear = cab_z - cab_len / 2
    bonnet_len = front_z - 0.2 - cab_front
    if bonnet_len > 0.2:
        parts.append(_part("Bonnet", "RoundedBox", [0, belt + 0.02, cab_front + bonnet_len / 2],
                           [sw * 0.9, 0.06, bonnet_len], body=body))
    boot_len = cab_rear - (rear_z + 0.2)
    if boot_len > 0.2 and style != "pickup":
        parts.append(_part("Boot", "RoundedBox", [0, belt + 0.015, cab_rear - boot_len / 2],
                           [sw * 0.9, 0.05, boot_len], body=body))

    # The cabin: sloped glass all round, a painted roof on it (an open car has only a windscreen).
    cab_w = sw * 0.94
    if style == "roadster":
        parts.append(obj("Windscreen", pos=[0, belt + 0.14, cab_front - 0.08], rot=[-35, 0, 0],
                         scale=[cab_w, 0.3, 0.03], comps=[_glass()]))
        for n, x in enumerate((-0.35, 0.35)):
            parts.append(_part(f"RollHoop{n}", "Arch", [x, belt, cab_rear + 0.15], [0.06, 0.5, 0.45],
                               colour=cz.CHROME, rot=[0, 90, 0], gloss=0.8))
    else:
        parts.append(obj("Cabin", pos=[0, belt + roof / 2, cab_z], scale=[cab_w, roof, cab_len], comps=[_glass()]))
        parts.append(_part("Roof", "RoundedBox", [0, belt + roof + 0.015, cab_z - 0.07 * cab_len],
                           [cab_w * 0.86, 0.05, cab_len * 0.48], body=body))
        for n, x in enumerate((-1, 1)):
            parts.append(_part(f"Mirror{n}", "RoundedBox", [x * (cab_w / 2 + 0.06), belt + 0.1, cab_front - 0.12],
                               [0.12, 0.08, 0.1], body=body))

    # Inside: two seats and a dashboard (the steering wheel is the car's own node).
    seat_z = cab_z - cab_len * 0.1
    inside = [_part(f"Seat{n}", "RoundedBox", [x, belt + 0.05, seat_z], [0.42, 0.5, 0.12], colour="#2d2a32",
                    rot=[-12, 0, 0]) for n, x in enumerate((-0.35, 0.35))]
    inside.append(_part("Dashboard", "RoundedBox", [0, belt + 0.02, cab_front - 0.12], [cab_w * 0.9, 0.16, 0.2],
                        colour="#232129"))
    parts.append(obj("Interior", children=inside))

    # Bumpers, grille, exhausts.
    bumper = "#26282e" if style in ("suv", "pickup") else "#3a3d44"
    parts.append(_part("BumperFront", "RoundedBox", [0, sill + 0.1, front_z - 0.06], [sw + 0.08, 0.2, 0.2],
                       colour=bumper, gloss=0.3))
    parts.append(_part("BumperRear", "RoundedBox", [0, sill + 0.1, rear_z + 0.06], [sw + 0.08, 0.2, 0.2],
                       colour=bumper, gloss=0.3))
    parts.append(_part("Grille", "Box", [0, sill + 0.28, front_z - 0.055], [sw * 0.42, 0.12, 0.02], colour="#121316"))
    if style == "muscle":
        parts.append(_part("Scoop", "RoundedBox", [0, belt + 0.08, cab_front + bonnet_len * 0.45],
                           [0.5, 0.1, bonnet_len * 0.45], colour="#121316"))
        for n, x in enumerate((-0.18, 0.18)):
            parts.append(_part(f"Stripe{n}", "Box", [x, belt + 0.052, cab_front + bonnet_len / 2],
                               [0.12, 0.005, bonnet_len * 0.98], colour="#f4f4f4"))
    if style in ("muscle", "coupe", "roadster"):
        for n, x in enumerate((-0.4, 0.4)):
            parts.append(_part(f"Exhaust{n}", "Cylinder", [x, sill + 0.06, rear_z + 0.02], [0.09, 0.14, 0.09],
                               colour=cz.CHROME, rot=[90, 0, 0], gloss=0.9))
    if style == "suv":
        for n, x in enumerate((-0.45, 0.45)):
            parts.append(_part(f"RoofBar{n}", "Box", [x, belt + roof + 0.08, cab_z - 0.07 * cab_len],
                               [0.05, 0.05, cab_len * 0.5], colour=cz.TRIM))
        parts.append(obj("SpareWheel", pos=[0, (sill + belt) / 2 + 0.05, rear_z - 0.12], rot=[0, 90, 0],
                         children=[obj("Tyre", scale=[0.45, r * 1.9, r * 1.9],
                                       comps=[mesh("Tyre", cz.TRIM, floats={"_Glossiness": 0.15})])]))
    if style == "pickup":
        bed_front = cab_rear - 0.05
        bed_len = bed_front - (rear_z + 0.08)
        for n, x in enumerate((-1, 1)):
            parts.append(_part(f"BedSide{n}", "RoundedBox", [x * (sw / 2 - 0.04), belt + 0.14, bed_front - bed_len / 2],
                               [0.08, 0.28, bed_len], body=body))
        parts.append(_part("Tailgate", "RoundedBox", [0, belt + 0.14, rear_z + 0.1], [sw, 0.28, 0.08], body=body))
        parts.append(_part("BedFloor", "Box", [0, belt + 0.01, bed_front - bed_len / 2], [sw - 0.1, 0.02, bed_len],
                           colour="#2b2d33"))

    # Arches over the wheels, in the paint or in black trim.
    for wname, x, z in wheel_places:
        out = -1 if x < 0 else 1
        parts.append(_part(f"Arch{wname}", "Arch", [x + out * 0.01, WHEEL_Y, z], [0.26, r * 2.7, r * 2.7],
                           body=None if trim_arches else body, colour=cz.TRIM if trim_arches else None))

    # Doors, hinged at their front edge on the shell's sides: each node turns, its panel follows.
    # They stay clear of the arches.
    arch_r = 1.35 * r
    wheel_z = L / 2 - 0.7
    door_front = min(cab_front - 0.02, wheel_z - arch_r - 0.05)
    door_len = min(cab_len * 0.75, 1.15, door_front - (-wheel_z + arch_r + 0.05))
    door_h = (belt - sill) * 0.78
    door_y = sill + (belt - sill) * 0.55
    for side, name in ((-1, "LeftDoor"), (1, "RightDoor")):
        panel = _part("Panel", "RoundedBox", [side * 0.025, 0, -door_len / 2], [0.05, door_h, door_len], body=body)
        handle = _part("Handle", "Box", [side * 0.055, door_h * 0.2, -door_len * 0.82], [0.02, 0.035, 0.14],
                       colour=cz.CHROME, gloss=0.9)
        door = obj(name, pos=[side * (sw / 2), door_y, door_front], children=[panel, handle])
        parts.append(door)
        role[name] = door

    # Lamps: housings always, their glow in the lights object (switched by the garage).
    lamp_y = sill + 0.3
    housings, glows = [], []
    for n, x in enumerate((-(sw / 2 - 0.22), sw / 2 - 0.22)):
        housings.append(_part(f"HeadLamp{n}", "RoundedBox", [x, lamp_y, front_z - 0.07], [0.32, 0.13, 0.06],
                              colour="#5b616b", gloss=0.9))
        housings.append(_part(f"TailLamp{n}", "RoundedBox", [x, lamp_y, rear_z + 0.07], [0.3, 0.12, 0.06],
                              colour="#5a1f24", gloss=0.8))
        glows.append(_part(f"HeadGlow{n}", "Box", [x, lamp_y, front_z - 0.035], [0.26, 0.09, 0.02],
                           colour="#fff6d5", emission=1))
        glows.append(_part(f"TailGlow{n}", "Box", [x, lamp_y, rear_z + 0.035], [0.24, 0.08, 0.02],
                           colour="#ff2a3d", emission=1))
    parts += housings
    lights = obj("Lights", children=glows)
    parts.append(lights)
    role["lights"] = lights

    # Where spoilers go: the boot lid, or the roof's back edge on an SUV and a pickup's cab.
    if style in ("suv", "pickup"):
        mount = obj("SpoilerMount", pos=[0, belt + roof + 0.03, cab_z - cab_len * 0.3])
    else:
        mount = obj("SpoilerMount", pos=[0, belt + 0.05, rear_z + 0.28])
    parts.append(mount)
    role["spoilerMount"] = mount
    if look["ownSpoiler"]:
        own = _part("OwnSpoiler", "RoundedBox", [0, mount["transform"]["position"][1] + 0.03,
                                                  mount["transform"]["position"][2]], [sw * 0.75, 0.04, 0.2],
                    body=body, rot=[-10, 0, 0])
        parts.append(own)
        role["ownSpoiler"] = own
    return parts, role
