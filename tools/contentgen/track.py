"""Stunt tracks: a road of pieces laid one after another, high in the air.

A `Track` is laid like a pen drawing: it keeps a cursor (the point on the middle of the road's
surface where the next piece starts, and the heading the road runs in) and each piece moves it
on. Every piece is made of slabs, boxes the wheels stand on (each a BoxCollider and a drawn box),
so what the player sees is what the car drives on. Pieces:

  straight  a flat or climbing stretch (`rise` eases up or down and back to level)
  kicker    a take-off lip: the road tips up to `angle` degrees at its end
  gap       no road for `length` metres, the far side `drop` metres lower (a jump)
  landing   a stretch that starts tipped down by `angle` and eases to level
  curve     a turn of `radius` and `angle` (degrees, + to the right), banked by `bank`
  funnel    a wide stretch whose rails narrow it to `to` metres (lines the car up for a beam)
  pipe      a half-pipe: a floor between walls curving up at the sides (straight or curved)

Headings follow the game's axes: +Z forward at heading 0, +X to the right at heading 90. Slabs
are `THICKNESS` thick below the surface; a piece ends exactly where the next one begins, so
their tops meet. Track props (the start, save-point gates, cash, the finish arch) stand on the
cursor where they are placed, and the fall zone goes under everything at the end.
"""
import math

from .files import GenerationError
from .objects import box, comp, mesh, obj

THICKNESS = 0.6
RIDE_HEIGHT = 0.7  # a car's root above the road it stands on
ROAD = "#8d96a3"
# How each kind of slab is drawn: its colour (None: the track's) and texture.
LOOKS = {
    "Road": (None, "Asphalt"), "Curve": (None, "Asphalt"), "Pipe": (None, "Asphalt"),
    "Kicker": ("#d1495b", None), "Landing": ("#e0803a", None),
    "Beam": ("#e9c46a", "Checker"), "Wall": ("#7f93a8", "Pavement"), "Rail": ("#f1faee", "Stripes"),
}


# ---- Rotations as the engine makes them from Euler degrees: yaw * pitch * roll ----

def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def _rz(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def rotation(pitch_up, yaw, roll):
    """The matrix of a slab tipped up by `pitch_up`, heading `yaw` and rolled by `roll`
    (degrees; + roll lifts the right-hand side)."""
    return _mul(_ry(math.radians(yaw)), _mul(_rx(math.radians(-pitch_up)), _rz(math.radians(roll))))


def forward(yaw, pitch_up=0.0):
    y, p = math.radians(yaw), math.radians(pitch_up)
    return [math.sin(y) * math.cos(p), math.sin(p), math.cos(y) * math.cos(p)]


def right(yaw):
    y = math.radians(yaw)
    return [math.cos(y), 0.0, -math.sin(y)]


def _add(a, b, k=1.0):
    return [a[i] + b[i] * k for i in range(3)]


def _smooth(t):
    return t * t * (3 - 2 * t)


class Track:
    """One track, laid from its start. `build()` gives the template's root: the start point
    first, then the road, the props and the fall zone."""

    def __init__(self, name, start, heading=0.0, width=10.0, colour=ROAD, fall_depth=25.0, sea_level=0.0,
                 pillar_every=50.0):
        self.name = name
        self.pos = [float(v) for v in start]
        self.yaw = float(heading)
        self.width = width
        self.colour = colour
        self.fall_depth = fall_depth
        self.sea_level = sea_level
        self.pillar_every = pillar_every
        self._since_pillar = pillar_every / 2
        # The car starts a few metres in, so its rear wheels stand on the road too.
        self.start = obj("Start", pos=_add(_add(self.pos, forward(self.yaw), 8), [0, RIDE_HEIGHT, 0]),
                         rot=[0, self.yaw, 0])
        self.slabs = []
        self.props = []
        self.saves = []
        self.cash = []
        self.finish_arch = None
        self.length = 0.0          # metres of road laid (gaps included)
        # The middle of the road every metre or two, for tools that follow the track:
        # (x, y, z, heading, kind of piece, number of the piece).
        self.path = []
        self.piece = 0
        self._low = [math.inf] * 3
        self._high = [-math.inf] * 3
        self._count = {}

    # ---- Slabs ----

    def _name(self, kind):
        n = self._count.get(kind, 0)
        self._count[kind] = n + 1
        return f"{kind}{n}"

    def _grow(self, point, margin=0.0):
        """Takes in a point of the road, and `margin` metres round it across (not up)."""
        for i in range(3):
            m = 0.0 if i == 1 else margin
            self._low[i] = min(self._low[i], point[i] - m)
            self._high[i] = max(self._high[i], point[i] + m)

    def slab(self, kind, centre, size, pitch_up, yaw, roll, tiles=None):
        """A box whose top face is centred on `centre` (the surface point), tipped and rolled,
        drawn as its kind of piece looks."""
        m = rotation(pitch_up, yaw, roll)
        up = _apply(m, [0, 1, 0])
        middle = _add(centre, up, -size[1] / 2)
        colour, texture = LOOKS.get(kind, (None, "Asphalt"))
        tiles = tiles or [max(1, round(size[0] / 5)), max(1, round(size[2] / 5))]
        comps = [mesh("Box", colour or self.colour, texture, tiles if texture else None), box()]
        o = obj(self._name(kind), pos=middle, rot=[-pitch_up, yaw, roll], scale=size, comps=comps)
        self.slabs.append(o)
        self._grow(centre, max(size[0], size[2]) / 2)
        return o

    def _trace(self, to, yaw, kind):
        steps = max(1, round(math.dist(self.pos, to) / 2))
        for k in range(1, steps + 1):
            p = [self.pos[i] + (to[i] - self.pos[i]) * k / steps for i in range(3)]
            self.path.append((p[0], p[1], p[2], yaw, kind, self.piece))

    def _segment(self, length, pitch_up, yaw, roll, width, rails, kind="Road", profile=None, cover=None, turn=None):
        """A stretch of road from the cursor along `yaw` tipped by `pitch_up`; moves the cursor
        to its end. `cover` is the length of slab to lay; in a turn (`turn`: its radius and the
        degrees this stretch turns) each slab is as long as the turn is wide where it lies, so
        the outer edges of neighbouring slabs meet."""
        d = forward(yaw, pitch_up)
        middle = _add(self.pos, d, length / 2)
        m = rotation(pitch_up, yaw, roll)

        def covering(extent):
            if turn is None:
                return cover or length
            return 2 * (turn[0] + extent) * math.tan(math.radians(abs(turn[1])) / 2) + 0.05

        for fx, fy, froll, fw, fkind in (profile or [(0.0, 0.0, 0.0, width, None)]):
            # A facet of the cross-section: its surface centre (fx, fy) in the road's frame.
            centre = _add(middle, _apply(m, [fx, fy, 0]))
            self.slab(fkind or kind, centre, [fw, THICKNESS, covering(abs(fx) + fw / 2)], pitch_up, yaw, roll + froll)
        if rails:
            for side in (-1, 1):
                offset = _apply(m, [side * (width / 2 + 0.2), 0.45, 0])
                rail = covering(width / 2 + 0.4)
                self.slab("Rail", _add(middle, offset), [0.4, 0.9 + THICKNESS, rail], pitch_up, yaw, roll,
                          tiles=[1, max(1, round(rail / 2))])
        end = _add(self.pos, d, length)
        self._trace(end, yaw, kind)
        self.pos = end
        self.length += length
        self._since_pillar += length
        if self._since_pillar >= self.pillar_every:
            self.pillar()

    # ---- Pieces ----

    def straight(self, length, rise=0.0, width=None, rails=False, segments=None):
        width = width or self.width
        if not rise:
            self._segment(length, 0.0, self.yaw, 0.0, width, rails)
            return
        # An eased climb: level, steepest in the middle, level again.
        n = segments or max(4, round(length / 5))
        heights = [rise * _smooth(i / n) for i in range(n + 1)]
        step = length / n
        for i in range(n):
            dy = heights[i + 1] - heights[i]
            pitch = math.degrees(math.atan2(dy, step))
            self._segment(math.hypot(step, dy), pitch, self.yaw, 0.0, width, rails, cover=math.hypot(step, dy) + 0.05)

    def kicker(self, length, angle, width=None, segments=4, lip=6.0):
        """Tips up to `angle` over `length` (horizontal), ending in a straight lip of `lip`
        metres: both axles leave on one slope, so the car does not pitch over in the air."""
        width = width or self.width
        step = (length - lip) / segments
        for i in range(segments):
            pitch = angle * (i + 1) / segments
            run = step / math.cos(math.radians(pitch))
            self._segment(run, pitch, self.yaw, 0.0, width, False, kind="Kicker", cover=run + 0.05)
        run = lip / math.cos(math.radians(angle))
        self._segment(run, angle, self.yaw, 0.0, width, False, kind="Kicker", cover=run + 0.05)

    def gap(self, length, drop=0.0):
        end = _add(_add(self.pos, forward(self.yaw), length), [0, -drop, 0])
        self._trace(end, self.yaw, "Gap")
        self.pos = end
        self.length += length

    def landing(self, length, angle, width=None, segments=4):
        """Starts tipped down by `angle` and eases to level over `length` (horizontal)."""
        width = width or self.width
        step = length / segments
        for i in range(segments):
            pitch = -angle * (segments - i) / segments
            run = step / math.cos(math.radians(pitch))
            self._segment(run, pitch, self.yaw, 0.0, width, False, kind="Landing", cover=run + 0.05)

    def curve(self, radius, angle, bank=0.0, width=None, rails=True, step=6.0, pipe=False):
        """A turn of `radius` (to the middle of the road) through `angle` degrees (+ right),
        banked so its outside is higher; the bank eases in and out over the first and last
        slabs."""
        width = width or self.width
        # A half-pipe's walls hide the corners of coarser slabs.
        n = max(2, math.ceil(abs(angle) / (step * 1.5 if pipe else step)))
        da = angle / n
        chord = 2 * radius * math.sin(math.radians(abs(da)) / 2)
        ease = min(2, n // 2)
        sign = 1 if angle > 0 else -1
        profile = pipe_profile(width) if pipe else None
        for i in range(n):
            share = min(1.0, (i + 0.5) / ease, (n - i - 0.5) / ease) if ease else 1.0
            roll = -sign * bank * share
            yaw = self.yaw + da / 2
            self._segment(chord, 0.0, yaw, roll, width, rails and not pipe, kind="Curve", profile=profile,
                          turn=(radius, da))
            self.yaw += da

    def pipe(self, length, width=None, segments=None):
        """A straight half-pipe: a floor between walls that curve up at the sides."""
        width = width or self.width
        n = segments or max(1, round(length / 20))
        for _ in range(n):
            self._segment(length / n, 0.0, self.yaw, 0.0, width, False, kind="Pipe", profile=pipe_profile(width),
                          cover=length / n + 0.05)

    def funnel(self, length, to, width=None):
        """A wide floor whose rails close in from its full width to `to` at the far end."""
        width = width or self.width
        d = forward(self.yaw)
        r = right(self.yaw)
        middle = _add(self.pos, d, length / 2)
        self.slab("Road", middle, [width, THICKNESS, length + 0.05], 0.0, self.yaw, 0.0)
        inward = math.degrees(math.atan2((width - to) / 2, length))
        rail_length = math.hypot(length, (width - to) / 2)
        for side in (-1, 1):
            across = side * ((width + to) / 4 + 0.2)
            centre = _add(_add(middle, r, across), [0, 0.45, 0])
            self.slab("Rail", centre, [0.4, 0.9 + THICKNESS, rail_length], 0.0, self.yaw - side * inward, 0.0,
                      tiles=[1, max(1, round(rail_length / 2))])
        end = _add(self.pos, d, length)
        self._trace(end, self.yaw, "Funnel")
        self.pos = end
        self.length += length

    def beam(self, length, width):
        self._segment(length, 0.0, self.yaw, 0.0, width, False, kind="Beam")

    # ---- Props ----

    def save_point(self):
        """A save-point gate across the road where the cursor stands."""
        n = len(self.saves)
        gate = gate_arch(f"SavePos{n}", "SavePos", self.pos, self.yaw, self.width, "#4cc9f0")
        self.saves.append(gate)
        return gate

    def finish(self):
        self.finish_arch = gate_arch("Finish", "Finish", self.pos, self.yaw, self.width, "#ffffff", checker=True)
        return self.finish_arch

    def coins(self, count, spacing, lateral=0.0, height=1.1, amounts=(10, 20, 30), ahead=0.0):
        """`count` cash pickups in a row along the heading from `ahead` metres past the cursor."""
        d, r = forward(self.yaw), right(self.yaw)
        for k in range(count):
            at = _add(_add(self.pos, d, ahead + k * spacing), r, lateral)
            self.cash.append(cash_pickup(f"Cash{len(self.cash)}", _add(at, [0, height, 0]), list(amounts)))

    def coin_arc(self, points, amounts=(10, 20, 30)):
        """Cash in the air along a jump: `points` are (metres ahead, metres up) from the cursor."""
        d = forward(self.yaw)
        for ahead, up in points:
            at = _add(_add(self.pos, d, ahead), [0, up, 0])
            self.cash.append(cash_pickup(f"Cash{len(self.cash)}", at, list(amounts)))

    def pillar(self):
        """A support from under the road down into the sea, where the cursor stands (one is
        put every `pillar_every` metres of road by itself). Drawn only: a falling car passes."""
        self._since_pillar = 0.0
        top = self.pos[1] - THICKNESS
        height = top - self.sea_level
        self.props.append(obj(self._name("Pillar"), pos=[self.pos[0], self.sea_level + height / 2, self.pos[2]],
                              scale=[1.8, height, 1.8], comps=[mesh("Box", "#9aa5b1")]))

    # ---- The whole ----

    def fall_zone(self, tile=200.0, margin=60.0):
        """Triggers under the whole track: a car that leaves the road falls into one. Tiles of
        at most `tile` metres, since Bullet's contact tests lose precision on huge boxes."""
        if self._low[0] == math.inf:
            raise GenerationError(f"{self.name}: a track without road")
        x0, x1 = self._low[0] - margin, self._high[0] + margin
        z0, z1 = self._low[2] - margin, self._high[2] + margin
        y = self._low[1] - self.fall_depth
        nx, nz = math.ceil((x1 - x0) / tile), math.ceil((z1 - z0) / tile)
        sx, sz = (x1 - x0) / nx, (z1 - z0) / nz
        tiles = []
        for i in range(nx):
            for j in range(nz):
                tiles.append(obj(f"Fall{i}_{j}", tag="StuntsFall", pos=[x0 + (i + 0.5) * sx, y, z0 + (j + 0.5) * sz],
                                 scale=[sx, 10, sz], comps=[box(trigger=True)]))
        return obj("FallZone", children=tiles)

    def build(self):
        if self.finish_arch is None:
            raise GenerationError(f"{self.name}: a track without a finish")
        if not self.saves:
            raise GenerationError(f"{self.name}: a track without save points")
        children = [self.start, obj("Road", children=self.slabs)]
        if self.props:
            children.append(obj("Supports", children=self.props))
        children += [obj("SavePoints", children=self.saves), obj("Pickups", children=self.cash), self.finish_arch,
                     self.fall_zone()]
        return obj(self.name, children=children)


def pipe_profile(width):
    """The cross-section of a half-pipe of `width` between the tops of its walls: a floor and
    two facets a side, each tipped up more (surface centre across, up, roll, width, kind)."""
    floor = width * 0.44
    facet = width * 0.2
    out = [(0.0, 0.0, 0.0, floor, None)]
    for side in (-1, 1):
        x, y = side * floor / 2, 0.0
        for angle in (30.0, 60.0):
            a = math.radians(angle)
            cx, cy = x + side * math.cos(a) * facet / 2, y + math.sin(a) * facet / 2
            out.append((cx, cy, side * angle, facet + 0.04, "Wall"))
            x, y = x + side * math.cos(a) * facet, y + math.sin(a) * facet
    return out


def gate_arch(name, tag, at, yaw, width, colour, checker=False):
    """An arch across the road: a trigger the width of the road, two posts and a bar. Its own
    place is where a car on the road stands under it, facing on, so a save point is also
    where a fall puts the car back."""
    bar = mesh("Box", colour, "Checker", [8, 1]) if checker else mesh("Box", colour, floats={"Emission": 0.4})
    return obj(name, tag=tag, pos=_add(at, [0, RIDE_HEIGHT, 0]), rot=[0, yaw, 0],
               comps=[box([width + 1, 4, 1.5], [0, 1.3, 0], trigger=True)],
               children=[obj("Bar", pos=[0, 3.9, 0], scale=[width + 1.2, 0.6, 0.5], comps=[bar]),
                         obj("PostL", pos=[-width / 2 - 0.6, 1.6, 0], scale=[0.4, 5, 0.4], comps=[mesh("Box", colour)]),
                         obj("PostR", pos=[width / 2 + 0.6, 1.6, 0], scale=[0.4, 5, 0.4], comps=[mesh("Box", colour)])])


def cash_pickup(name, at, amounts):
    return obj(name, tag="pick", pos=at, comps=[box([2.2, 2.2, 2.2], trigger=True), comp("PickupCash", cashAmounts=amounts)],
               children=[obj("Coin", rot=[90, 0, 0], scale=[1.3, 0.2, 1.3],
                             comps=[mesh("Cylinder", "#ffc300", floats={"Glossiness": 0.7, "Emission": 0.2})])])
