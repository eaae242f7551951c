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


# How far a ground piece reaches under the piece laid above it where they meet, so that no
# seam of sky opens between neighbours whose corners do not match.
TUCK = 0.05


class Plane:
    """A textured ground plane as laid out: centre (x, z), height, yaw (0 or 90), size along its
    own x and z, and its texture's repeats and offset. `piece` cuts a part of it out as a plane
    of its own whose texture lines up with the whole's, so ground cut round what covers it looks
    the same as the whole."""

    def __init__(self, x, z, y, size, colour, texture, tiling, yaw=0):
        self.x, self.z, self.y, self.yaw = x, z, y, yaw
        self.size, self.colour, self.texture, self.tiling = size, colour, texture, tiling

    def local(self, x, z):
        """World (x, z) in the plane's own axes, centred on it (yaw +90 turns +z to +x)."""
        dx, dz = x - self.x, z - self.z
        return (-dz, dx) if self.yaw == 90 else (dx, dz)

    def piece(self, name, x0, x1, z0, z1):
        """The part over world [x0, x1] x [z0, z1]."""
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        sx, sz = (z1 - z0, x1 - x0) if self.yaw == 90 else (x1 - x0, z1 - z0)
        lx, lz = self.local(cx, cz)
        tu = self.tiling[0] * sx / self.size[0]
        tv = self.tiling[1] * sz / self.size[1]
        # A plane's u runs against its x axis and v along its z axis, from 0 to its repeats.
        ou = (0.5 - lx / self.size[0]) * self.tiling[0] - 0.5 * tu
        ov = (lz / self.size[1] + 0.5) * self.tiling[1] - 0.5 * tv
        offset = [round(ou % 1.0, 6), round(ov % 1.0, 6)]
        rot = [0, 90, 0] if self.yaw == 90 else None
        return obj(name, pos=[cx, self.y, cz], rot=rot, scale=[sx, 1, sz],
                   comps=[mesh("Plane", self.colour, self.texture, [round(tu, 6), round(tv, 6)],
                               tex_offset=offset if offset != [0.0, 0.0] else None)])


def uncovered(x0, x1, z0, z1, holes):
    """Rectangles that together cover [x0, x1] x [z0, z1] less the `holes` (each inside it and
    apart from the others), overlapping one another by TUCK where they meet, so that every
    point of the ground left lies inside a piece rather than on two pieces' edges."""
    xs = sorted({x0, x1, *(h[0] for h in holes), *(h[1] for h in holes)})
    zs = sorted({z0, z1, *(h[2] for h in holes), *(h[3] for h in holes)})

    def free(i, j):
        cx, cz = (xs[i] + xs[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2
        return not any(h[0] < cx < h[1] and h[2] < cz < h[3] for h in holes)

    # Runs of free cells along each row, merged with the same run of the rows above.
    runs = {}
    for j in range(len(zs) - 1):
        i = 0
        while i < len(xs) - 1:
            if not free(i, j):
                i += 1
                continue
            start = i
            while i < len(xs) - 1 and free(i, j):
                i += 1
            key = (start, i)
            runs.setdefault(key, []).append(j)
    out = []
    for (a, b), rows in runs.items():
        rows.sort()
        first = prev = rows[0]
        for j in rows[1:] + [None]:
            if j is not None and j == prev + 1:
                prev = j
                continue
            out.append((xs[a], xs[b], zs[first], zs[prev + 1]))
            if j is not None:
                first = prev = j
    # Grown by TUCK wherever another piece lies beyond the edge (never past the outline, never
    # into a hole: a grown edge ends under the next piece).
    grown = []
    for (a0, a1, b0, b1) in out:
        grown.append((a0 - TUCK if a0 > x0 else a0, a1 + TUCK if a1 < x1 else a1,
                      b0 - TUCK if b0 > z0 else b0, b1 + TUCK if b1 < z1 else b1))
    return grown


def city(rng):
    """Ground, grass, roads, the blocks (buildings drawn from `rng`, taller towards the middle)
    and the harbour. Ground that something always covers is left out: grass only round the road
    grid, no pavement under the buildings, and north-south roads only between the east-west ones
    that cross them; where two ground pieces meet, the lower reaches a hair under the upper."""
    objects = []
    length = 2 * HALF + ROAD
    ground_w = EDGE_EAST + HALF + 60
    objects.append(obj("Ground", pos=[(EDGE_EAST - HALF - 60) / 2, -0.5, 0], scale=[ground_w, 1, 2 * HALF + 120],
                       comps=[box()]))
    grass = Plane((EDGE_EAST - HALF - 60) / 2, 0, 0.0, [ground_w, 2 * HALF + 120], "#6a994e", "Grass",
                  [ground_w / 8, (2 * HALF + 120) / 8])
    west, south, north = -HALF - 60, -HALF - 60, HALF + 60
    inner = HALF + ROAD / 2  # the road grid's outer edge
    objects.append(obj("Grass", children=[
        grass.piece("South", west, EDGE_EAST, south, -inner + TUCK),
        grass.piece("North", west, EDGE_EAST, inner - TUCK, north),
        grass.piece("West", west, -inner + TUCK, -inner, inner),
        grass.piece("East", inner - TUCK, EDGE_EAST, -inner, inner),
    ]))
    roads = []
    lines = road_lines()
    for k, x in enumerate(lines):
        # The outer roads keep their outer edge on the grass, which reaches under them.
        lo = 0 if k == 0 else TUCK
        hi = 0 if k == BLOCKS else TUCK
        ns = Plane(x, 0, 0.02, [ROAD, length], "#ffffff", "Asphalt", [1, length / ROAD])
        for n in range(BLOCKS):
            roads.append(ns.piece(f"NorthSouth{k}_{n}", x - ROAD / 2 - lo, x + ROAD / 2 + hi,
                                  lines[n] + ROAD / 2 - TUCK, lines[n + 1] - ROAD / 2 + TUCK))
        ew = Plane(0, x, 0.03, [ROAD, length], "#ffffff", "Asphalt", [1, length / ROAD], yaw=90)
        roads.append(ew.piece(f"EastWest{k}", -length / 2, length / 2, x - ROAD / 2 - lo, x + ROAD / 2 + hi))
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
            lots, footprints = [], []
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
                    # The pavement stops a hair inside the walls.
                    footprints.append((lx - w / 2 + TUCK, lx + w / 2 - TUCK, lz - d / 2 + TUCK, lz + d / 2 - TUCK))
            pavement = Plane(0, 0, 0.04, [BLOCK, BLOCK], "#ffffff", "Pavement", [BLOCK / 4, BLOCK / 4])
            half = BLOCK / 2
            pieces = [pavement.piece(f"Pavement{n}", *rect)
                      for n, rect in enumerate(uncovered(-half, half, -half, half, footprints))]
            blocks.append(obj(name, pos=[cx, 0, cz], children=pieces + lots))
    objects.append(obj("Blocks", children=blocks))
    objects.append(harbour())
    objects.append(edge())
    return objects


WEST = -HALF - 60           # the edge of the ground on three sides
SEA_END = EDGE_EAST + 80    # the far side of the harbour


def edge(height=1.6):
    """A low wall round the whole map (the ground and the harbour), so no car leaves it."""
    south, north = -HALF - 60, HALF + 60
    width, depth = SEA_END - WEST, north - south
    mid_x, bottom = (WEST + SEA_END) / 2, -4.5
    top = height
    walls = [("WallSouth", [mid_x, south], [width + 1, 1]), ("WallNorth", [mid_x, north], [width + 1, 1]),
             ("WallWest", [WEST, 0], [1, depth + 1]), ("WallEast", [SEA_END, 0], [1, depth + 1])]
    return obj("MapEdge", children=[
        obj(name, pos=[x, (top + bottom) / 2, z], scale=[sx, top - bottom, sz],
            comps=[mesh("Box", "#8d99ae", "Stripes", [max(1, round(max(sx, sz) / 4)), 1]), box()])
        for name, (x, z), (sx, sz) in walls])


def on_road(x, z, margin=0.0):
    """Whether a point lies on the road grid (within a road's width of a centre line, between
    the first and the last road)."""
    half = ROAD / 2 - margin
    inside = -HALF - half <= x <= HALF + half and -HALF - half <= z <= HALF + half
    nearest = min(abs(x - v) for v in road_lines()), min(abs(z - v) for v in road_lines())
    return inside and (nearest[0] <= half or nearest[1] <= half)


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
