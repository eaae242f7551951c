"""The city: a square grid of blocks between roads, a park, and the harbour on the east side.

Roads are numbered 0..BLOCKS from the west (north-south roads, x) and from the south
(east-west roads, z); `line(k)` is the centre line of road k, and a fractional k lies between
roads (`line(0.5)` is the middle of the first block). Tables give places in the city as pairs of
such coordinates (`at`): a number is metres, "L4" is road 4's centre line, "L4-20" is 20 m
before it and "L0.5+20" 20 m past the middle of the first block.
"""
import re

from . import cars, tables
from .files import GenerationError
from .objects import box, comp, mesh, obj, template_ref

BLOCKS = 8           # blocks per side
BLOCK = 40.0         # block size, metres
ROAD = 16.0          # road width, metres
PITCH = BLOCK + ROAD
HALF = BLOCKS * PITCH / 2          # road centre lines run from -HALF to +HALF
EDGE_EAST = HALF + ROAD / 2 + 8    # the quay: beyond it lies the harbour
PARK = (5, 2)                      # the block that is a park
SEED = 7                           # the buildings' random draw: every scene with the city uses it


def line(k):
    return -HALF + k * PITCH


def road_lines():
    return [line(k) for k in range(BLOCKS + 1)]


def block_centre(i, j):
    return (-HALF + (i + 0.5) * PITCH, -HALF + (j + 0.5) * PITCH)


_COORDINATE = re.compile(r"L(\d+(?:\.\d+)?)(?:([+-])(\d+(?:\.\d+)?))?")


def coordinate(value, where="a place"):
    """One coordinate of a table: metres as they are, or "L<road>[+-<metres>]"."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return value
    m = _COORDINATE.fullmatch(value) if isinstance(value, str) else None
    if not m:
        raise GenerationError(f"{where}: {value!r} is neither metres nor a road coordinate like \"L4-20\"")
    k = float(m.group(1)) if "." in m.group(1) else int(m.group(1))
    if not 0 <= k <= BLOCKS:
        raise GenerationError(f"{where}: {value!r}: there are roads 0 to {BLOCKS}")
    base = line(k)
    if not m.group(2):
        return base
    offset = float(m.group(3)) if "." in m.group(3) else int(m.group(3))
    return base + offset if m.group(2) == "+" else base - offset


def at(pair, where="a place", heading=False):
    """(x, z) of a table's [x, z]; with `heading`, (x, z, heading) of [x, z, degrees]."""
    size = 3 if heading else 2
    if not isinstance(pair, list) or len(pair) != size:
        shape = "[x, z, heading]" if heading else "[x, z]"
        raise GenerationError(f"{where}: expected {shape}, got {pair!r}")
    return (coordinate(pair[0], where), coordinate(pair[1], where)) + tuple(pair[2:])


def facade_colours():
    return tables.load("city")["facadeColours"]


def city(rng):
    """Ground, grass, roads, the blocks (buildings drawn from `rng`, taller towards the middle)
    and the harbour."""
    objects = []
    length = 2 * HALF + ROAD
    ground_w = EDGE_EAST + HALF + 60
    objects.append(obj("Ground", pos=[(EDGE_EAST - HALF - 60) / 2, -0.5, 0], scale=[ground_w, 1, 2 * HALF + 120],
                       comps=[box()]))
    objects.append(obj("Grass", pos=[(EDGE_EAST - HALF - 60) / 2, 0.0, 0], scale=[ground_w, 1, 2 * HALF + 120],
                       comps=[mesh("Plane", "#6a994e", "Grass", [ground_w / 8, (2 * HALF + 120) / 8])]))
    roads = []
    for k, x in enumerate(road_lines()):
        roads.append(obj(f"NorthSouth{k}", pos=[x, 0.02, 0], scale=[ROAD, 1, length],
                         comps=[mesh("Plane", "#ffffff", "Asphalt", [1, length / ROAD])]))
        roads.append(obj(f"EastWest{k}", pos=[0, 0.03, x], rot=[0, 90, 0], scale=[ROAD, 1, length],
                         comps=[mesh("Plane", "#ffffff", "Asphalt", [1, length / ROAD])]))
    objects.append(obj("Roads", children=roads))

    colours = facade_colours()
    blocks = []
    for i in range(BLOCKS):
        for j in range(BLOCKS):
            cx, cz = block_centre(i, j)
            name = f"Block{i}_{j}"
            if (i, j) == PARK:
                blocks.append(park(name, cx, cz, rng))
                continue
            lots = [obj("Pavement", pos=[0, 0.04, 0], scale=[BLOCK, 1, BLOCK],
                        comps=[mesh("Plane", "#ffffff", "Pavement", [BLOCK / 4, BLOCK / 4])])]
            # Taller towers towards the middle of the city.
            centre = 1 - (abs(i - 3.5) + abs(j - 3.5)) / 7
            for a in range(2):
                for b in range(2):
                    w = rng.uniform(12, 16)
                    d = rng.uniform(12, 16)
                    h = rng.uniform(8, 22) + centre * rng.uniform(10, 45)
                    lx = (a - 0.5) * 18
                    lz = (b - 0.5) * 18
                    lots.append(obj(f"Building{a}{b}", pos=[lx, h / 2, lz], scale=[w, h, d],
                                    comps=[mesh("Box", rng.choice(colours), "Facade",
                                               [max(1, round(w / 7)), max(1, round(h / 3.5))]), box()]))
            blocks.append(obj(name, pos=[cx, 0, cz], children=lots))
    objects.append(obj("Blocks", children=blocks))
    objects.append(harbour())
    return objects


def park(name, cx, cz, rng):
    trees = [obj("Lawn", pos=[0, 0.05, 0], scale=[BLOCK, 1, BLOCK],
                 comps=[mesh("Plane", "#7fb069", "Grass", [BLOCK / 6, BLOCK / 6])]),
             obj("Pond", pos=[6, 0.07, -6], scale=[14, 1, 10],
                 comps=[mesh("Plane", "#3a86c8", "Water", [2, 2])])]
    for n in range(14):
        x = rng.uniform(-17, 17)
        z = rng.uniform(-17, 17)
        if abs(x - 6) < 9 and abs(z + 6) < 7:
            continue
        h = rng.uniform(3, 5)
        trees.append(obj(f"Tree{n}", pos=[x, 0, z], children=[
            obj("Trunk", pos=[0, h / 2, 0], scale=[0.5, h, 0.5], comps=[mesh("Cylinder", "#6b4f2a"), box()]),
            obj("Crown", pos=[0, h + 1.2, 0], scale=[3.2, 3.2, 3.2], comps=[mesh("Sphere", "#386641", shadow=True)]),
        ]))
    return obj(name, pos=[cx, 0, cz], children=trees)


def harbour():
    width = 80
    x = EDGE_EAST + width / 2
    depth = 2 * HALF + 120
    return obj("Harbour", children=[
        obj("Sea", pos=[x, -1.2, 0], scale=[width, 1, depth], comps=[mesh("Plane", "#2a6f97", "Water", [8, 40])]),
        obj("Quay", pos=[EDGE_EAST - 1, 0.3, 0], scale=[2, 0.6, depth], comps=[mesh("Box", "#8d99ae")]),
        # Driving off the quay ends in the water.
        obj("Water", tag="Water", pos=[x, -2.5, 0], scale=[width, 2, depth], comps=[box(trigger=True)]),
        obj("SeaBed", pos=[x, -4.5, 0], scale=[width, 1, depth], comps=[box()]),
        obj("Pier", pos=[EDGE_EAST + 20, 0.3, -120], scale=[40, 0.6, 8], comps=[mesh("Box", "#a68a64"), box()]),
    ])


# ---- Ramps ----

def ramp_collider():
    """The ramp's wedge (a unit box with its top sloping up along +Z), as the wheels feel it."""
    v = [[-0.5, -0.5, -0.5], [0.5, -0.5, -0.5], [0.5, -0.5, 0.5], [-0.5, -0.5, 0.5], [0.5, 0.5, 0.5],
         [-0.5, 0.5, 0.5]]
    tris = [0, 4, 1, 0, 5, 4, 3, 2, 4, 3, 4, 5, 0, 1, 2, 0, 2, 3, 0, 3, 5, 1, 4, 2]
    return comp("MeshCollider", vertices=v, indices=tris)


RAMP_KEYS = ("at", "yaw", "length", "height")


def ramp(name, row, where="a ramp"):
    """A stunt ramp from a table row: `at` its middle, `yaw` the way it climbs, its length and
    the height of its top edge."""
    x, z = at(row["at"], where)
    height = row["height"]
    return obj(name, pos=[x, height / 2, z], rot=[0, row["yaw"], 0], scale=[8, height, row["length"]],
               comps=[mesh("Ramp", "#f4a261", "Stripes", [2, 2]), ramp_collider()])


# ---- Traffic: a lane each way along every road, a junction at every crossing ----

def road_graph(lane_offset=4, junction_radius=9):
    lines = road_lines()
    n = len(lines)
    nodes = [{"position": [x, 0, z]} for z in lines for x in lines]
    lanes = []
    for j in range(n):
        for i in range(n):
            here = j * n + i
            for other in ([here + 1] if i + 1 < n else []) + ([here + n] if j + 1 < n else []):
                lanes.append({"from": here, "to": other, "offset": lane_offset})
                lanes.append({"from": other, "to": here, "offset": lane_offset})
    junctions = [{"node": k, "radius": junction_radius} for k in range(n * n)]
    return comp("RoadGraph", nodes=nodes, lanes=lanes, junctions=junctions)


def traffic(density=3, max_cars=30):
    """The city's traffic: the road graph and the traffic cars driving it."""
    return obj("Traffic", comps=[road_graph(),
                                 comp("TrafficSystem", density=density, maxCars=max_cars,
                                      carTemplates=[template_ref(cars.traffic_template_name(c))
                                                    for c in cars.traffic_cars()])])
