"""Career pieces: the gates with their tall beacons, the finish arch, one level's content from a
row of tools/tables/career/levels.json, the intro flight over a route, and the career scene's
panels (instruction, results).

A level row names its places in the city as tables do (contentgen.city.at). Its `route` is the
way through the city in driving order: gates (`gate`), corners the way turns at (`via`, no object,
but the intro flies over them) and at most one `swap` gate, where the player leaves the car for a
parked pickup. A gate stands across the road it is on; where that is unclear (a junction, a gate
off the centre line) its row gives the heading as a third number.
"""
import math

from . import city, tables
from .files import GenerationError
from .objects import box, comp, copy, fill, mesh, obj, ref, show
from .ui import button, image, panel, text

PROGRESS_FILE = "LevelData"   # the progress file's name, the same in the level selection and the levels
GATE_COLOUR = "#18d2ff"
FINISH_COLOUR = "#ffc300"
SWAP_COLOUR = "#ff7b00"
BEACON_HEIGHT = 30
REWARD_ROW = 40               # the result screens' reward row, up from their middle

LEVEL_KEYS = ("name", "instruction", "spawn", "route", "finish")
LEVEL_OPTIONAL = ("countdown", "gateWidth", "intro")
STEP_KINDS = ("gate", "via", "swap")


def road_heading(x, z, where):
    """0 for a place on a north-south road, 90 for one on an east-west road."""
    def on_road(v):
        return any(abs(v - line) <= city.ROAD / 2 for line in city.road_lines())
    across_x, across_z = on_road(x), on_road(z)
    if across_x and not across_z:
        return 0
    if across_z and not across_x:
        return 90
    problem = "a junction" if across_x else "no road"
    raise GenerationError(f"{where}: [{x}, {z}] is on {problem}; give the heading as a third number")


def place(row_value, where):
    """(x, z, heading) of a [x, z] or [x, z, heading] on a road."""
    if isinstance(row_value, list) and len(row_value) == 3:
        x, z, heading = city.at(row_value, where, heading=True)
        return x, z, heading
    x, z = city.at(row_value, where)
    return x, z, road_heading(x, z, where)


def beacon(name, x, colour):
    """A tall glowing column, seen over the roofs from blocks away."""
    return obj(name, pos=[x, BEACON_HEIGHT / 2, 0], scale=[0.7, BEACON_HEIGHT, 0.7],
               comps=[mesh("Cylinder", colour + "90", floats={"Emission": 0.9})])


def gate(name, number, x, z, heading, width, on_passed, colour=GATE_COLOUR):
    """A gate across a road: a trigger the width of the way, two posts with tall beacons, a bar
    with the gate's number. `on_passed` are the bindings run when the car drives through."""
    half = width / 2
    return obj(name, tag="LevelCheckPoint", pos=[x, 2, z], rot=[0, heading, 0],
               comps=[box([width, 4, 3], trigger=True), comp("Checkpoint", OnCheckPointTriggerEvent=on_passed)],
               children=[
                   obj("PostL", pos=[-half, 1, 0], scale=[0.5, 6, 0.5], comps=[mesh("Box", colour)]),
                   obj("PostR", pos=[half, 1, 0], scale=[0.5, 6, 0.5], comps=[mesh("Box", colour)]),
                   obj("Bar", pos=[0, 4, 0], scale=[width, 0.5, 0.5], comps=[mesh("Box", colour)]),
                   obj("Number", pos=[0, 5.4, 0],
                       comps=[comp("Text3D", text=str(number), size=1.4, billboard=True, color="#ffffff")]),
                   beacon("BeaconL", -half, colour),
                   beacon("BeaconR", half, colour),
               ])


def finish_arch(x, z, heading, width):
    """The end of a level: a chequered arch whose trigger, tagged "EndLevelCheckPoint", ends the
    level in success. Hidden until the last gate shows it."""
    half = width / 2 + 0.5
    return obj("Finish", tag="EndLevelCheckPoint", pos=[x, 2.5, z], rot=[0, heading, 0], active=False,
               comps=[box([width, 5, 3], trigger=True)],
               children=[
                   obj("PillarL", pos=[-half, 1.5, 0], scale=[1.2, 8, 1.2], comps=[mesh("Box", "#f8f9fa")]),
                   obj("PillarR", pos=[half, 1.5, 0], scale=[1.2, 8, 1.2], comps=[mesh("Box", "#f8f9fa")]),
                   obj("Banner", pos=[0, 5, 0], scale=[width + 2, 1.6, 0.4],
                       comps=[mesh("Box", "#ffffff", "Checker", [width / 2, 1])]),
                   obj("Label", pos=[0, 5, -0.25],
                       comps=[comp("Text3D", text="FINISH", size=0.9, color="#1b2433")]),
                   beacon("BeaconL", -half, FINISH_COLOUR),
                   beacon("BeaconR", half, FINISH_COLOUR),
               ])


def level_rows():
    """The levels table, each row and each route step checked."""
    name = "career/levels"
    rows = tables.rows(name, "levels", LEVEL_KEYS, LEVEL_OPTIONAL)
    for n, row in enumerate(rows):
        where = f"tools/tables/{name}.json: levels[{n}]"
        if not isinstance(row["route"], list):
            raise GenerationError(f"{where}.route: expected a list of steps")
        for k, step in enumerate(row["route"]):
            step_where = f"{where}.route[{k}]"
            if not isinstance(step, dict) or len(step) != 1 or next(iter(step)) not in STEP_KINDS:
                raise GenerationError(f"{step_where}: expected one of {', '.join(STEP_KINDS)} with a place")
        gates = [s for s in row["route"] if "via" not in s]
        if not 3 <= len(gates) <= 8:
            raise GenerationError(f"{where}: {len(gates)} gates; a level has 3 to 8")
        if sum("swap" in s for s in row["route"]) > 1:
            raise GenerationError(f"{where}: more than one swap")
    return rows


class Level:
    """One level's content object and the parts the scene points at."""

    def __init__(self, content, spawn, gates, finish, route, swap_car=None, swap_marker=None, intro=None):
        self.content, self.spawn, self.gates, self.finish = content, spawn, gates, finish
        self.route = route              # (x, z) of every step, spawn first, finish last
        self.swap_car, self.swap_marker, self.intro = swap_car, swap_marker, intro


def level(number, row, where, on_gate, on_swap, pickup_template):
    """The content of level `number`: hidden until played, the spawn point first, then the gates,
    the arch and what the level needs besides. `on_gate` gives the bindings every gate runs,
    `on_swap` those of the swap gate besides. The arch shows once the last gate is passed, so
    the level is won only by driving its route."""
    width = row.get("gateWidth", city.ROAD)
    sx, sz, sh = city.at(row["spawn"], f"{where}.spawn", heading=True)
    spawn = obj("SpawnPoint", pos=[sx, 0.7, sz], rot=[0, sh, 0])
    fx, fz, fh = place(row["finish"], f"{where}.finish")
    arch = finish_arch(fx, fz, fh, city.ROAD)
    gates, route = [], [(sx, sz)]
    swap_car = swap_marker = None
    steps = [(k, *next(iter(step.items()))) for k, step in enumerate(row["route"])]
    last_gate = max(k for k, kind, _ in steps if kind != "via")
    for k, kind, value in steps:
        step_where = f"{where}.route[{k}].{kind}"
        if kind == "via":
            route.append(city.at(value, step_where))
            continue
        x, z, heading = place(value, step_where)
        route.append((x, z))
        gate_number = len(gates) + 1
        passed = list(on_gate)
        colour = GATE_COLOUR
        if kind == "swap":
            passed += on_swap
            colour = SWAP_COLOUR
            swap_car, swap_marker = parked_pickup(x, z, heading, pickup_template)
        if k == last_gate:
            passed.append(show(arch))
        gates.append(gate(f"Gate{gate_number}", gate_number, x, z, heading, width, passed, colour))
    route.append((fx, fz))
    check_legs(route, where)
    children = [spawn] + gates + [arch]
    handler = {"checkpoints": [ref(g) for g in gates]}
    if swap_car:
        children += [swap_car, swap_marker]
        handler.update(CarToBeOn=ref(swap_car), CarToBeOff=ref(swap_marker))
    content = obj(f"Level{number}", active=False, comps=[comp("LevelHandler", **handler)], children=children)
    return Level(content, spawn, gates, arch, route, swap_car, swap_marker)


def check_legs(route, where):
    """Every leg of a route runs along one road, so driving straight from step to step never
    cuts through a block."""
    def same_road(a, b):
        return any(abs(a - line) <= city.ROAD / 2 and abs(b - line) <= city.ROAD / 2 for line in city.road_lines())
    for k in range(1, len(route)):
        (ax, az), (bx, bz) = route[k - 1], route[k]
        if not (same_road(ax, bx) or same_road(az, bz)):
            step = "the finish" if k == len(route) - 1 else f"route[{k - 1}]"
            raise GenerationError(f"{where}: the way to {step} ({bx}, {bz}) leaves the road from ({ax}, {az}); "
                                  "add a via at the corner")


def parked_pickup(x, z, heading, template):
    """The pickup waiting at the roadside 12 m past the swap gate, and the marker over it that
    goes when the player takes it."""
    rad = math.radians(heading)
    ahead = (math.sin(rad), math.cos(rad))
    right = (math.cos(rad), -math.sin(rad))
    px = x + ahead[0] * 12 + right[0] * 4
    pz = z + ahead[1] * 12 + right[1] * 4
    car = copy(template, "ParkedPickup", pos=[px, 0.9, pz], rot=[0, heading, 0], active=False)
    marker = obj("PickupMarker", pos=[px, 0, pz], children=[
        beacon("Beacon", 0, SWAP_COLOUR),
        obj("Label", pos=[0, 4, 0], comps=[comp("Text3D", text="PICKUP", size=0.9, billboard=True,
                                                color=SWAP_COLOUR)]),
    ])
    return car, marker


def intro_poses(route, height=38, speed=24, back=30):
    """A flight over a route at `speed` m/s: from behind and above the spawn point, over each
    step in turn, looking ahead and down, and a moment over the finish at the end."""
    first, second = route[0], route[1]
    d = math.hypot(second[0] - first[0], second[1] - first[1]) or 1
    start = (first[0] - (second[0] - first[0]) / d * back, first[1] - (second[1] - first[1]) / d * back)
    points = [start] + list(route)
    poses, t = [], 0.0
    for k, (x, z) in enumerate(points):
        if k > 0:
            px, pz = points[k - 1]
            t += max(1.0, math.hypot(x - px, z - pz) / speed)
        if k + 1 < len(points):
            nx, nz = points[k + 1]
        else:
            px, pz = points[k - 1]
            nx, nz = x + (x - px), z + (z - pz)
        yaw = math.degrees(math.atan2(nx - x, nz - z))
        pitch = 45 if k == len(points) - 1 else 32
        poses.append({"time": round(t, 3), "position": [round(x, 3), height, round(z, 3)],
                      "rotation": [pitch, round(yaw, 3), 0]})
    last = dict(poses[-1])
    last["time"] = round(t + 1.5, 3)
    poses.append(last)
    return poses


def intro(route, on_finished):
    """The cut-scene object of a level that opens with a flight over its route: its own camera,
    drawn over the chase camera while it plays. `on_finished(intro)` gives the bindings run at
    its end."""
    camera = obj("IntroCamera", comps=[comp("Camera", depth=1, farClipPlane=700)])
    scene = obj("Intro")
    return fill(scene, comps=[comp("CutScene", target=ref(camera), poses=intro_poses(route), ease="Linear",
                                   onFinished=on_finished(scene))],
                children=[camera])


# ---- Panels ----

def instruction_panel(go_clicks):
    """The level's instruction, typed in at the start, and the button that starts the level."""
    words = text("Instruction", "", size=(640, 130), offset=(0, 22), font=24, active=False)
    go = button("Go", "GO!", go_clicks, anchor=(0.5, 0), size=(200, 60), offset=(0, 52), color="#2a9d8f", font=28)
    p = image("InstructionPanel", "#1b2433e6", anchor=(0.5, 0), size=(700, 270), offset=(0, 175), active=False,
              children=[words, go])
    p.text, p.go = words, go
    return p


def result_screen(name, title, colour, buttons):
    """A win or fail screen: its title, the reward row (the value is the shared coins line
    drawn over it) and its buttons."""
    p = panel(name, title, [
        image("Ribbon", colour, anchor=(0.5, 1), size=(760, 8), offset=(0, -4)),
        text("RewardLabel", "REWARD", offset=(-100, REWARD_ROW), size=(200, 50), font=28, align="MiddleRight"),
        image("CoinIcon", "#ffc300", size=(40, 40), offset=(30, REWARD_ROW), sprite="Circle"),
    ] + buttons, size=(760, 360))
    return p


def coins_line():
    """The reward of either ending, counted up on whichever result screen is shown; one text that
    both screens share, so it sits above them at their reward row."""
    return text("RewardCoins", "0", offset=(152, REWARD_ROW), size=(180, 50), font=34, bold=True, color="#ffd60a",
                active=False, align="MiddleLeft")
