"""The open world's taxi, parking and drift pieces: taxi bays and the passenger, the parking lot
and its courses, the drift district with its cones, road blocks and rivals, and their HUD.

Places follow the city's grid (contentgen.city): taxi bays stand at kerbs in mid-block, the
parking lot lies in the open ground north of the city, clear of the traffic, and the drift
district is the south-west corner of the grid, closed off by road blocks in the drift mode.
"""
import math

from . import cars, city, tables
from . import customization as cz
from .files import GenerationError
from .objects import box, call, comp, fill, mesh, obj, ref
from .ui import button, image, text, ui

# ---- Taxi ----

# Levels: rides, and the radii (metres) inside which points near the car are preferred. The
# grid is about 450 m across: a pickup is a block or three away, a drop-off a few more.
# Passengers and distances of each taxi level (tools/tables/modes/taxi_levels.json).
TAXI_LEVELS = tables.rows("modes/taxi_levels", "levels", ("totalPassengers", "pickDist", "dropDist"))

# Bays by (road, block, side): pickups on north-south roads, drop-offs on east-west roads, in
# the middle of the block `block`, on the kerb `side` (-1 west or south, +1 east or north).
PICK_BAYS = [(1, 3, 1), (1, 6, -1), (2, 0, 1), (2, 5, -1), (3, 2, 1), (3, 7, -1), (4, 7, 1), (5, 2, -1),
             (5, 7, 1), (6, 1, -1), (6, 4, 1), (6, 7, -1), (7, 2, 1), (7, 6, -1), (8, 4, -1), (0, 6, 1)]
DROP_BAYS = [(1, 2, 1), (1, 5, -1), (2, 0, 1), (2, 7, -1), (3, 3, 1), (3, 6, -1), (4, 1, 1), (4, 6, -1),
             (5, 0, 1), (5, 4, -1), (6, 2, 1), (6, 7, -1), (7, 1, 1), (7, 5, -1), (8, 3, -1), (0, 4, 1)]
KERB = city.ROAD / 2 - 2.5   # the bay's middle, from the road's centre line
STAND = city.ROAD / 2 + 1.5  # where the passenger waits, on the pavement


def block_middle(b):
    return -city.HALF + (b + 0.5) * city.PITCH


def bay(name, tag, colour, x, z, stand_x, stand_z, label):
    """A bay at a kerb: its zone (tagged `tag`), the ring that marks it, a sign, and first of all
    the spot where the passenger stands. Hidden until the taxi controller lights it."""
    face = math.degrees(math.atan2(x - stand_x, z - stand_z))  # the passenger faces the road
    # The sign stands a little along the kerb, beside the passenger rather than in front.
    along = (-(z - stand_z) / abs(KERB - STAND) * 1.6, (x - stand_x) / abs(KERB - STAND) * 1.6)
    sx, sz = stand_x - x + along[0], stand_z - z + along[1]
    return obj(name, tag=tag, pos=[x, 1, z], active=False, comps=[box([5.5, 2, 5.5], trigger=True)], children=[
        obj("Stand", pos=[stand_x - x, -1, stand_z - z], rot=[0, face, 0]),
        obj("Ring", pos=[0, -0.93, 0], scale=[5.5, 0.05, 5.5], comps=[mesh("Cylinder", colour)]),
        obj("Inner", pos=[0, -0.92, 0], scale=[4.3, 0.05, 4.3], comps=[mesh("Cylinder", "#2b2d42")]),
        obj("Post", pos=[sx, 1.0, sz], scale=[0.15, 4, 0.15], comps=[mesh("Cylinder", "#adb5bd")]),
        obj("Sign", pos=[sx, 3.4, sz], comps=[comp("Text3D", text=label, size=0.7, billboard=True, color=colour)]),
    ])


def taxi_bays(keep_clear):
    """The pickup and drop-off points, checked against the places that must stay clear."""
    picks, drops = [], []
    for n, (road, block, side) in enumerate(PICK_BAYS):
        x, z = city.line(road) + side * KERB, block_middle(block)
        picks.append(bay(f"Pick{n}", "Pick", "#ffd60a", x, z, city.line(road) + side * STAND, z, "TAXI"))
    for n, (road, block, side) in enumerate(DROP_BAYS):
        x, z = block_middle(block), city.line(road) + side * KERB
        drops.append(bay(f"Drop{n}", "Drop", "#4cc9f0", x, z, x, city.line(road) + side * STAND, "DROP OFF"))
    for b in picks + drops:
        bx, _, bz = b["transform"]["position"]
        for what, (px, pz) in keep_clear:
            if math.hypot(bx - px, bz - pz) < 14:
                raise GenerationError(f"taxi bay {b['name']} at ({bx}, {bz}) is within 14 m of {what}")
    return picks, drops


# The passenger's looks: (name, shirt, trousers, skin, hair, hat or None).
LOOKS = [
    ("Suit", "#264653", "#1d1d1d", "#e0ac69", "#2b2118", None),
    ("Tourist", "#e76f51", "#e9c46a", "#f1c27d", "#a0522d", "#f4f1de"),
    ("Student", "#8338ec", "#3a5a9b", "#8d5524", "#111111", None),
    ("Builder", "#ff9f1c", "#4a4e69", "#c68642", "#6b4f2a", "#ffd60a"),
    ("Nurse", "#48cae4", "#48cae4", "#ffdbac", "#d4a373", None),
]
HIP = 0.95  # hip height of a standing figure


def figure(look):
    """One look of the passenger, built of primitives round a rig of named nodes: the upper
    body and each leg turn at the hips, so the animation poses move those three."""
    name, shirt, trousers, skin, hair, hat = look
    upper = [
        obj("Torso", pos=[0, 0.32, 0], scale=[0.42, 0.62, 0.24], comps=[mesh("RoundedBox", shirt, shadow=True)]),
        obj("Head", pos=[0, 0.82, 0], scale=[0.24, 0.27, 0.25], comps=[mesh("Sphere", skin)]),
        obj("Hair", pos=[0, 0.9, -0.02], scale=[0.26, 0.16, 0.27], comps=[mesh("Sphere", hair)]),
        obj("ArmL", pos=[-0.27, 0.3, 0], scale=[0.11, 0.58, 0.12], comps=[mesh("Capsule", shirt)]),
        obj("ArmR", pos=[0.27, 0.3, 0], scale=[0.11, 0.58, 0.12], comps=[mesh("Capsule", shirt)]),
    ]
    if hat:
        upper.append(obj("Hat", pos=[0, 0.99, 0], scale=[0.3, 0.09, 0.3], comps=[mesh("Cylinder", hat)]))
    legs = [obj(f"Leg{s}", pos=[x, HIP, 0], children=[
        obj("Leg", pos=[0, -0.46, 0], scale=[0.15, 0.9, 0.16], comps=[mesh("RoundedBox", trousers)])])
        for s, x in (("L", -0.11), ("R", 0.11))]
    return obj(name, active=False, children=[obj("Upper", pos=[0, HIP, 0], children=upper)] + legs)


def poses():
    """Standing, and seated: the hips lower onto the seat and the legs reach forward."""
    stand = [{"path": "Upper", "position": [0, HIP, 0]},
             {"path": "LegL", "position": [-0.11, HIP, 0]}, {"path": "LegR", "position": [0.11, HIP, 0]}]
    sit = [{"path": "Upper", "position": [0, 0.45, 0], "rotation": [-8, 0, 0]},
           {"path": "LegL", "position": [-0.11, 0.45, 0], "rotation": [-85, 0, 0]},
           {"path": "LegR", "position": [0.11, 0.45, 0], "rotation": [-85, 0, 0]}]
    return {"nodes": stand}, {"nodes": sit}


def passenger():
    looks = [figure(look) for look in LOOKS]
    stand, sit = poses()
    return obj("Passenger", active=False, children=looks, comps=[
        comp("Animator", blendParameter="sit", poseOff=stand, poseOn=sit, blendTime=0.3),
        comp("PassengerNPC", npcs=[{"gfx": ref(look), "avatar": ref(look)} for look in looks]),
    ])


def taxi_hud():
    """The stop indicator (a ring that fills while the car waits in a zone) and the fade."""
    fill_ring = image("Fill", "#ffd60a", size=(110, 110), sprite="Circle",
                      extra=[])
    fill_ring["components"][1]["fields"].update({"type": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
                                                 "fillAmount": 0})
    # Under the arrow and its distance at every shape of window, above the car.
    stop = image("TaxiStop", "#00000090", size=(130, 130), offset=(0, 95), sprite="Circle", active=False, children=[
        fill_ring,
        image("Hole", "#1b2433", size=(80, 80), sprite="Circle"),
        text("Label", "STOP", size=(80, 40), font=20, bold=True),
    ])
    stop.fill = fill_ring
    fader = ui("TaxiFader", stretch=True, active=False,
               comps=[comp("Image", color="#00000060", raycastTarget=False), comp("DisableObject", wait=0.4)])
    return stop, fader


def taxi_controller(picks, drops, npc, stop, fader, arrow):
    return comp("TaxiMissionController", taxiLevels=TAXI_LEVELS,
                pickPoints=[ref(p) for p in picks], dropPoints=[ref(d) for d in drops],
                npcPassenger=ref(npc), fader=ref(fader), arrow=ref(arrow), imgParking=ref(stop),
                imgParkFill=ref(stop.fill))


# ---- Parking ----

LOT = (-150.0, 258.0)   # the lot's middle, in the open ground north of the grid
LOT_SIZE = (96.0, 40.0)
BAY = (3.2, 5.6)        # a bay's width and depth


def fence(name, x, z, sx, sz):
    return obj(name, pos=[x, 0.6, z], scale=[sx, 1.2, sz],
               comps=[mesh("Box", "#e9ecef", "Stripes", [max(1, round(max(sx, sz) / 3)), 1]), box()])


def parking_lot():
    """The fenced lot: asphalt, a fence round it with a gate on the south side towards the city."""
    (cx, cz), (w, d) = LOT, LOT_SIZE
    gate = 14
    side = (w - gate) / 2
    return obj("ParkingLot", pos=[cx, 0, cz], children=[
        obj("Asphalt", pos=[0, 0.025, 0], scale=[w, 1, d], comps=[mesh("Plane", "#4a4e57", "Pavement", [w / 3, d / 3])]),
        fence("FenceNorth", 0, d / 2, w, 0.4),
        fence("FenceWest", -w / 2, 0, 0.4, d),
        fence("FenceEast", w / 2, 0, 0.4, d),
        fence("FenceSouthW", -w / 2 + side / 2, -d / 2, side, 0.4),
        fence("FenceSouthE", w / 2 - side / 2, -d / 2, side, 0.4),
        obj("Label", pos=[0, 3.5, -d / 2], comps=[comp("Text3D", text="PARKING", size=1.6, billboard=True,
                                                       color="#ffd60a")]),
    ])


def cone(name, x, z):
    rings = [obj(f"Ring{k}", pos=[0, -0.3 + k * 0.25, 0], scale=[0.5 - k * 0.12, 0.25, 0.5 - k * 0.12],
                 comps=[mesh("Cylinder", "#ffffff" if k == 2 else "#ff6d00")]) for k in range(4)]
    return obj(name, tag="Hurdle", pos=[x, 0.45, z], comps=[box([0.5, 0.9, 0.5])], children=[
        obj("Base", pos=[0, -0.42, 0], scale=[0.62, 0.06, 0.62], comps=[mesh("Box", "#ff6d00")])] + rings)


def barrier(name, x, z, yaw=0, length=3.0):
    return obj(name, tag="Hurdle", pos=[x, 0.5, z], rot=[0, yaw, 0], comps=[box([length, 1, 0.4])],
               children=[obj("Board", scale=[length, 0.5, 0.3], pos=[0, 0.15, 0],
                             comps=[mesh("Box", "#ffffff", "Stripes", [max(1, round(length)), 1])]),
                         obj("LegL", pos=[-length / 2 + 0.2, -0.25, 0], scale=[0.15, 0.5, 0.3],
                             comps=[mesh("Box", "#495057")]),
                         obj("LegR", pos=[length / 2 - 0.2, -0.25, 0], scale=[0.15, 0.5, 0.3],
                             comps=[mesh("Box", "#495057")])])


def lined_bay(name, tag, x, z, yaw, colour):
    """A bay painted on the ground, the cones at its back corners, and its zone at the back half,
    so a car has to be in it, not just touching its mouth."""
    w, d = BAY
    lines = [obj("LineL", pos=[-w / 2, 0.04, 0], scale=[0.15, 1, d], comps=[mesh("Plane", colour)]),
             obj("LineR", pos=[w / 2, 0.04, 0], scale=[0.15, 1, d], comps=[mesh("Plane", colour)]),
             obj("LineBack", pos=[0, 0.04, d / 2], scale=[w, 1, 0.15], comps=[mesh("Plane", colour)]),
             obj("Mark", pos=[0, 0.035, 0], scale=[w - 0.4, 1, d - 0.4], comps=[mesh("Plane", colour + "40")])]
    return obj(name, pos=[x, 0, z], rot=[0, yaw, 0], children=lines + [
        obj("Zone", tag=tag, pos=[0, 1, 0.9], comps=[box([1.2, 2, 1.2], trigger=True)])])


def course_row(prefix, x0, x1, z, step=1.6):
    """Cones along a line, `step` metres apart."""
    n = max(1, int(abs(x1 - x0) / step))
    return [cone(f"{prefix}{k}", x0 + (x1 - x0) * k / n, z) for k in range(n + 1)]


def course_lane(prefix, z0, z1, half=3.2):
    """A lane of cones on both sides from z0 to z1, along the lot's length (x)."""
    return course_row(prefix + "L", z0, z1, -half) + course_row(prefix + "R", z0, z1, half)


def _along(cones):
    """course_row places along x; a lane along x swaps the coordinates."""
    for c in cones:
        x, y, z = c["transform"]["position"]
        c["transform"]["position"] = [z, y, x]
    return cones


# Courses in the lot's own frame (x east along its length, z north), the car starting at the
# west end facing east. Each: the lane the car drives, the bay, and for the two with an
# intermediate stop the second course shown after it.
def parking_course(n):
    """Course `n` (0..5): obstacles tagged "Hurdle", a lined bay (zone "Parking"), its start
    point first; 1 and 4 are parked in reverse, 2 and 5 stop at an intermediate bay first."""
    start_x, start_yaw = -40, 90
    reverse = n in (1, 4)
    stay = n in (2, 5)
    items, later = [], []
    if n in (0, 3):
        items += course_lane("Lane", -36, 12 if n == 0 else 4)
        items += [barrier("Bar0", -10, 1.6 if n == 0 else -1.6, 90, 2.4)]
        bay_at, bay_yaw = (26, 0), 90
        items += _along(course_row("Wall", -3.5, 3.5, 32))
    elif reverse:
        # Drive past the bay, then back into it.
        items += course_lane("Lane", -36, 8)
        items += [barrier("Bar0", 32, 0, 90, 10)]
        bay_at, bay_yaw = ((16, 10), 0) if n == 1 else ((14, -10), 180)
    else:
        items += course_lane("Lane", -36, -5)
        stay_bay = lined_bay("StayBay", "Stay", 0, 0, 90, "#ffd60a")
        items.append(stay_bay)
        later += course_lane("Lane2", 8, 28 if n == 2 else 22)
        later += [barrier("Bar0", 18, 10, 90, 4), barrier("Bar1", 18, -10, 90, 4)]
        bay_at, bay_yaw = ((38, -12), 180) if n == 2 else ((30, 12), 0)
    park = lined_bay("Bay", "Parking", bay_at[0], bay_at[1], bay_yaw, "#ffffff")
    # Parked cars beside the bay make it a bay.
    across = (math.cos(math.radians(bay_yaw)), -math.sin(math.radians(bay_yaw)))  # the bay's own x
    neighbours = [obj(f"Parked{k}", tag="Hurdle", pos=[bay_at[0] + dx * across[0], 0.6, bay_at[1] + dx * across[1]],
                      rot=[0, bay_yaw, 0],
                      comps=[box([1.8, 1.2, 4.2])],
                      children=[obj("Body", scale=[1.8, 0.7, 4.2], comps=[mesh("RoundedBox", colour, shadow=True)]),
                                obj("Cabin", pos=[0, 0.5, -0.2], scale=[1.55, 0.5, 2.2],
                                    comps=[mesh("RoundedBox", "#a8dadc")])])
                  for k, (dx, colour) in enumerate([(-BAY[0] - 0.4, "#e63946"), (BAY[0] + 0.4, "#457b9d")])]
    (cx, cz) = LOT
    start = obj("Start", pos=[start_x, 0.7, 0], rot=[0, start_yaw, 0])
    children = [start] + items
    fields = {"isReverse": reverse}
    if stay:
        nxt = obj("NextCourse", active=False, children=later + [park] + neighbours)
        children.append(nxt)
        fields["parkingStay"] = ref(stay_bay, "Zone")
        fields["nextParking"] = ref(nxt)
    else:
        children += [park] + neighbours
    return obj(f"Level{n + 1}", pos=[cx, 0, cz], children=children, comps=[comp("SingleLevelData", **fields)])


def parking_template_name(n):
    return f"Parking/Level{n + 1}"


def parking_hud(parking):
    """The knock counter, the panel of the intermediate stop and the reverse instruction."""
    count = text("Count", "0 / 5", size=(150, 40), font=26, bold=True)
    counter = image("ParkingCollide", "#00000090", anchor=(0.5, 1), size=(220, 50), offset=(-140, -108), active=False,
                    children=[text("Caption", "HITS", anchor=(0, 0.5), size=(60, 40), offset=(40, 0), font=18,
                                   color="#adb5bd"), count])
    counter.text = count
    nxt = image("NextParkingSpot", "#1b2433e6", anchor=(0.5, 1), size=(460, 150), offset=(0, -250), active=False,
                children=[text("Info", "Well stopped! The next bay is open.", anchor=(0.5, 1), size=(420, 50),
                               offset=(0, -35), font=22),
                          button("Next", "NEXT BAY", [call(parking, "ParkingMissionController", "GoToNextParkingSpot")],
                                 anchor=(0.5, 0), offset=(0, 40), size=(220, 56), color="#2a9d8f")])
    reverse = image("ReverseInstruction", "#1b2433d0", anchor=(0.5, 1), size=(460, 60), offset=(0, -170),
                    active=False, extra=[comp("DisableObject", wait=4)],
                    children=[text("Label", "Park this one in reverse", size=(440, 50), font=24, bold=True,
                                   color="#ffd60a")])
    return counter, nxt, reverse


# ---- Drift ----

# The district: roads 0 to 2 each way, the grid's south-west corner.
DISTRICT_ROADS = (0, 1, 2)
# The rivals' speeds in km/h (tools/tables/modes/rivals.json): one can be beaten, two make a race.
RIVAL_SPEEDS = {row["name"]: row["speed"] for row in tables.rows("modes/rivals", "rivals", ("name", "speed"))}


def drift_cones():
    """Twelve tall lit cones in mid-block on the district's roads."""
    spots = [(city.line(r), block_middle(b)) for r in DISTRICT_ROADS for b in (0, 1)]
    spots += [(block_middle(b), city.line(r)) for r in DISTRICT_ROADS for b in (0, 1)]
    out = []
    for n, (x, z) in enumerate(spots):
        out.append(obj(f"Cone{n}", tag="Cone", pos=[x, 2, z], active=False, comps=[box([6, 4, 6], trigger=True)],
                       children=[
                           # A tall traffic cone of stacked rings, narrowing upwards, banded white.
                           obj("Base", pos=[0, -1.9, 0], scale=[2.6, 0.2, 2.6], comps=[mesh("Box", "#ff7b00")]),
                       ] + [obj(f"Ring{k}", pos=[0, -1.8 + k * 0.55 + 0.275, 0],
                                scale=[2.0 - k * 0.24, 0.55, 2.0 - k * 0.24],
                                comps=[mesh("Cylinder", "#ffffff" if k in (3, 5) else "#ff7b00")])
                            for k in range(7)] + [
                           obj("Glow", pos=[0, -1.95, 0], scale=[7, 0.05, 7], comps=[mesh("Cylinder", "#ffb703aa")]),
                           obj("Beacon", pos=[0, 2.2, 0], scale=[0.6, 0.6, 0.6], comps=[mesh("Sphere", "#fff3b0")]),
                       ]))
    return out


def road_blocks():
    """Barriers across the roads that leave the district, shown in the drift mode only."""
    edge = city.line(DISTRICT_ROADS[-1]) + city.ROAD / 2 + 10
    blocks = []
    for r in DISTRICT_ROADS:
        for name, x, z, yaw in ((f"BlockNS{r}", city.line(r), edge, 0), (f"BlockEW{r}", edge, city.line(r), 90)):
            blocks.append(obj(name, pos=[x, 0.7, z], rot=[0, yaw, 0], comps=[box([city.ROAD, 1.4, 0.8])], children=[
                obj("Board", scale=[city.ROAD, 0.7, 0.5], pos=[0, 0.2, 0],
                    comps=[mesh("Box", "#ffffff", "Stripes", [8, 1])]),
                obj("Lamp", pos=[0, 0.8, 0], scale=[0.4, 0.4, 0.4], comps=[mesh("Sphere", "#ff595e")])]))
    return obj("DriftRoadBlocks", active=False, children=blocks)


def rival_template(row, speed):
    """A rival: built like a traffic car, driven by the kit's AI after the lit cone, dressed at
    random from the garage's catalogues each time it appears."""
    root = obj(row["name"], tag="Rival")
    body, vehicle, children = cars._body(row)
    vehicle["inputSource"] = "External"
    children = [c for c in children if c["name"] != "PlayerPos"]
    body_model = next(c for c in children if c["name"] == "Body")
    wheels = [c for c in children if c["name"].startswith("Wheel")]
    mount = obj("SpoilerMount", pos=[0, row["height"] / 2, -row["length"] / 2 + 0.3])
    return fill(root, comps=body + [
        comp("VehicleController", **vehicle),
        comp("VehicleSound"),
        comp("AiCarController", driveMode="ChaseTarget", targetTag="Cone", targetSpeed=speed),
        # Along the streets to the cone, not through the blocks between.
        comp("RivalRoute", goalTag="Cone"),
        comp("AICarCtrl", coneTag="Cone", meshBody=ref(body_model), bodyColors=cz.palette_name(cars.player_cars()[0]),
             rimColor=cz.RIM_COLORS, spoilerContainer=ref(mount), defaultWheels=[ref(w) for w in wheels],
             wheelsScale=round(row["wheelRadius"] / cz.WHEEL_RADIUS, 4)),
    ], children=children + [mount])


def rivals():
    """The two rival templates, from the traffic's sedan and compact."""
    rows = {r["name"]: r for r in cars.traffic_cars()}
    out = []
    for name, base in (("RivalA", "Sedan"), ("RivalB", "Compact")):
        row = dict(rows[base], name=name, maxSpeed=150, engineForce=8000,
                   colour="#ef233c" if name == "RivalA" else "#3a0ca3")
        out.append((f"Rivals/{name}", rival_template(row, RIVAL_SPEEDS[name])))
    return out


def drift_spawns():
    """Where the rivals start: on the crossings either side of the run's start at the district's
    south edge, each as far from the nearest cone as the player."""
    south = city.line(0)
    first = obj("RivalStart0", pos=[city.line(2) - 4, 0.7, south], rot=[0, 0, 0])
    second = obj("RivalStart1", pos=[city.line(0) + 4, 0.7, south], rot=[0, 0, 0])
    return first, second
