#!/usr/bin/env python3
"""Writes the open-world scene ("Main Scene") and the player car templates as content files.

The city is laid out by rule (blocks, roads, lots) with a fixed random seed, so running this
again gives the same files. Edit the rules here, run it, and commit the files it writes:
  content/scenes/MainScene.json
  content/templates/Cars/<Name>.json
  content/resources/CarList.json
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RNG = random.Random(7)

BLOCKS = 8           # blocks per side
BLOCK = 40.0         # block size, metres
ROAD = 16.0          # road width, metres
PITCH = BLOCK + ROAD
HALF = BLOCKS * PITCH / 2          # road centre lines run from -HALF to +HALF
EDGE_EAST = HALF + ROAD / 2 + 8    # the quay: beyond it lies the harbour
PARK = (5, 2)                      # the block that is a park


# ---- Scene-file helpers ----

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 3) for v in rot]
    if scale is not None:
        t["scale"] = [round(v, 3) for v in scale]
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def mesh(kind="Box", color="#ffffff", texture=None, tex_scale=None, shadow=False):
    material = {"color": color}
    if texture:
        material["texture"] = texture
    if tex_scale:
        material["textureScale"] = tex_scale
    fields = {"mesh": kind, "material": material}
    if shadow:
        fields["blobShadow"] = True
    return comp("MeshRenderer", **fields)


def box(size=None, center=None, trigger=False):
    fields = {}
    if size:
        fields["size"] = size
    if center:
        fields["center"] = center
    if trigger:
        fields["isTrigger"] = True
    return comp("BoxCollider", **fields)


def call(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def show(target, on=True):
    return call(target, "GameObject", "SetActive", on)


GC = "GameController"


def gc(operation, argument=None):
    return call(GC, "GameController", operation, argument)


# ---- User interface helpers (canvas units at 1280 x 720) ----

def ui(name, anchor=(0.5, 0.5), size=(100, 40), offset=(0, 0), pivot=None, comps=None, children=None,
       active=None, stretch=False):
    rect = {"anchorMin": list(anchor), "anchorMax": list(anchor), "size": list(size), "offset": list(offset)}
    if stretch:
        rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    if pivot:
        rect["pivot"] = list(pivot)
    return obj(name, comps=[comp("UiRect", **rect)] + (comps or []), children=children, active=active)


def text(name, value, anchor=(0.5, 0.5), size=(300, 40), offset=(0, 0), font=24, color="#ffffff", active=None,
         align="MiddleCenter", bold=False):
    fields = {"text": value, "fontSize": font, "color": color, "alignment": align}
    if bold:
        fields["bold"] = True
    return ui(name, anchor, size, offset, comps=[comp("Text", **fields)], active=active)


def image(name, color, anchor=(0.5, 0.5), size=(100, 100), offset=(0, 0), children=None, active=None, sprite=None,
          stretch=False, extra=None):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    return ui(name, anchor, size, offset, comps=[comp("Image", **fields)] + (extra or []), children=children,
              active=active, stretch=stretch)


def button(name, label, clicks, anchor=(0.5, 0.5), size=(220, 56), offset=(0, 0), color="#2d7dd2", font=22,
           active=None):
    return ui(name, anchor, size, offset,
              comps=[comp("Image", color=color), comp("Button", onClick=clicks),
                     comp("PlaySFX_OnClick")],
              children=[text("Label", label, size=list(size), font=font, bold=True)], active=active)


def panel(name, title, children, size=(620, 420), active=False, color="#1b2433e6"):
    return image(name, color, size=size, active=active,
                 children=[text("Title", title, anchor=(0.5, 1), offset=(0, -40), size=(560, 50), font=34,
                                bold=True)] + children)


# ---- The city ----

COLOURS = ["#c9b79c", "#9aa5b1", "#d8d2c4", "#7f8c8d", "#b5651d", "#a9c5d9", "#e1d5b8", "#8e9aaf",
           "#c2b280", "#6d7b8d", "#d4a373", "#b7b7a4"]


def road_lines():
    return [-HALF + k * PITCH for k in range(BLOCKS + 1)]


def block_centre(i, j):
    return (-HALF + (i + 0.5) * PITCH, -HALF + (j + 0.5) * PITCH)


def city():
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

    blocks = []
    for i in range(BLOCKS):
        for j in range(BLOCKS):
            cx, cz = block_centre(i, j)
            name = f"Block{i}_{j}"
            if (i, j) == PARK:
                blocks.append(park(name, cx, cz))
                continue
            lots = [obj("Pavement", pos=[0, 0.04, 0], scale=[BLOCK, 1, BLOCK],
                        comps=[mesh("Plane", "#ffffff", "Pavement", [BLOCK / 4, BLOCK / 4])])]
            # Taller towers towards the middle of the city.
            centre = 1 - (abs(i - 3.5) + abs(j - 3.5)) / 7
            for a in range(2):
                for b in range(2):
                    w = RNG.uniform(12, 16)
                    d = RNG.uniform(12, 16)
                    h = RNG.uniform(8, 22) + centre * RNG.uniform(10, 45)
                    lx = (a - 0.5) * 18
                    lz = (b - 0.5) * 18
                    lots.append(obj(f"Building{a}{b}", pos=[lx, h / 2, lz], scale=[w, h, d],
                                    comps=[mesh("Box", RNG.choice(COLOURS), "Facade",
                                               [max(1, round(w / 7)), max(1, round(h / 3.5))]), box()]))
            blocks.append(obj(name, pos=[cx, 0, cz], children=lots))
    objects.append(obj("Blocks", children=blocks))
    objects.append(harbour())
    return objects


def park(name, cx, cz):
    trees = [obj("Lawn", pos=[0, 0.05, 0], scale=[BLOCK, 1, BLOCK],
                 comps=[mesh("Plane", "#7fb069", "Grass", [BLOCK / 6, BLOCK / 6])]),
             obj("Pond", pos=[6, 0.07, -6], scale=[14, 1, 10],
                 comps=[mesh("Plane", "#3a86c8", "Water", [2, 2])])]
    for n in range(14):
        x = RNG.uniform(-17, 17)
        z = RNG.uniform(-17, 17)
        if abs(x - 6) < 9 and abs(z + 6) < 7:
            continue
        h = RNG.uniform(3, 5)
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


def ramp_collider():
    v = [[-0.5, -0.5, -0.5], [0.5, -0.5, -0.5], [0.5, -0.5, 0.5], [-0.5, -0.5, 0.5], [0.5, 0.5, 0.5],
         [-0.5, 0.5, 0.5]]
    tris = [0, 4, 1, 0, 5, 4, 3, 2, 4, 3, 4, 5, 0, 1, 2, 0, 2, 3, 0, 3, 5, 1, 4, 2]
    return comp("MeshCollider", vertices=v, indices=tris)


RAMPS = [  # (x, z, yaw, length, height)
    (0, -PITCH * 2.5, 0, 12, 2.2),
    (0, PITCH * 1.5, 180, 12, 2.2),
    (-HALF, 0.5 * PITCH, 0, 14, 3.0),
    (HALF, -1.5 * PITCH, 0, 10, 1.6),
]


def stunts():
    props = []
    for n, (x, z, yaw, length, height) in enumerate(RAMPS):
        props.append(obj(f"Ramp{n}", pos=[x, height / 2, z], rot=[0, yaw, 0], scale=[8, height, length],
                         comps=[mesh("Ramp", "#f4a261", "Stripes", [2, 2]), ramp_collider()]))
    return obj("Stunts", children=props, active=False)


# ---- Missions ----

def checkpoint(name, x, z, tag="checkPoint"):
    return obj(name, tag=tag, pos=[x, 1.5, z], comps=[box([ROAD, 3, 2], trigger=True), comp("Checkpoint")],
               children=[obj("Gate", pos=[0, 2.5, 0], scale=[ROAD, 0.4, 0.4], comps=[mesh("Box", "#ffd60a")]),
                         obj("PostL", pos=[-ROAD / 2, 0.5, 0], scale=[0.4, 4, 0.4], comps=[mesh("Box", "#ffd60a")]),
                         obj("PostR", pos=[ROAD / 2, 0.5, 0], scale=[0.4, 4, 0.4], comps=[mesh("Box", "#ffd60a")])])


def trigger_marker(name, x, z, colour, index, kind):
    # Shown by the controller once free roaming starts.
    return obj(name, tag="mission", pos=[x, 1, z], active=False,
               comps=[box([8, 2, 8], trigger=True), comp("MissionTypeSelect", missionNo=index, missionType=kind)],
               children=[obj("Ring", pos=[0, -0.9, 0], scale=[7, 0.1, 7], comps=[mesh("Cylinder", colour)]),
                         obj("Beacon", pos=[0, 3, 0], scale=[0.6, 6, 0.6], comps=[mesh("Cylinder", colour)])])


def lines():
    return road_lines()


def missions():
    L = lines()
    records = []
    triggers = []
    items = []

    def add(kind, colour, statement, given, reduce, minimum, at, start, after, props, extra=None):
        index = len(records)
        tname = f"Mission{index}"
        triggers.append(trigger_marker(tname, at[0], at[1], colour, index, kind))
        starts = [obj(f"Start{index}", pos=[start[0], 0.7, start[1]], rot=[0, start[2], 0]),
                  obj(f"After{index}", pos=[after[0], 0.7, after[1]], rot=[0, after[2], 0])]
        items.append(obj(f"Items{index}", children=props, active=False))
        items.extend(starts)
        r = {"missionType": kind, "missionPrefab": f"Missions/{tname}", "missionItems": f"MissionItems/Items{index}",
             "missionStatement": statement, "givenTime": given, "reduceTime_ForNextMission": reduce,
             "minimumtime_ForMission": minimum, "startpos": f"MissionItems/Start{index}",
             "afterMissionPos": f"MissionItems/After{index}",
             "challanger": {"name": "Rico", "Dialogue": ["Think you can keep up?"]},
             "player": {"Dialogue": ["Watch me."]}}
        r.update(extra or {})
        records.append(r)

    # Checkpoint runs along the streets.
    route_a = [(L[4], L[3] + 28), (L[4], L[2] + 28), (L[5] - 28, L[2]), (L[6] - 28, L[2]), (L[6], L[3] - 28),
               (L[6], L[4] - 28)]
    add("checkPoints", "#ffd60a", "Checkpoint run: pass all 6 gates before the clock runs out!", 70, 5, 40,
        (L[4], L[4] - 20), (L[4], L[4] - 10, 180), (L[4] + 0, L[4] - 30, 0),
        [checkpoint(f"CP{n}", x, z) for n, (x, z) in enumerate(route_a)])
    route_b = [(L[2] - 28, L[5]), (L[1] + 28, L[5]), (L[1], L[6] - 28), (L[1], L[7] - 28), (L[2] - 28, L[7])]
    add("checkPoints", "#ffd60a", "Old town tour: 5 gates, no time to lose!", 60, 5, 35,
        (L[3] - 20, L[5]), (L[3] - 10, L[5], 270), (L[3] - 30, L[5], 90),
        [checkpoint(f"CP{n}", x, z) for n, (x, z) in enumerate(route_b)])

    # Destruction runs: crates stacked in a square.
    def crates(cx, cz, count):
        out = []
        for n in range(count):
            x = cx + (n % 3 - 1) * 4
            z = cz + (n // 3 - 1) * 4
            out.append(obj(f"Crate{n}", tag="Exploder", pos=[x, 0.75, z],
                           comps=[box([1.6, 1.5, 1.6], trigger=True), comp("ExplodeNow")],
                           children=[obj("Box", scale=[1.5, 1.5, 1.5], comps=[mesh("Box", "#a0522d", "Checker", [1, 1])])]))
        return out
    add("destruction", "#e63946", "Smash 6 crates in the square!", 45, 5, 25,
        (L[2], L[2] - 20), (L[2], L[2] - 10, 180), (L[2], L[2] - 30, 0), crates(L[2], L[1] + 28, 6),
        {"boxesToDistruct": 6})
    add("destruction", "#e63946", "Crate party by the docks: break 7 of them!", 50, 5, 30,
        (L[7], L[6] - 20), (L[7], L[6] - 10, 180), (L[7], L[6] - 30, 0), crates(L[7], L[5] + 28, 7),
        {"boxesToDistruct": 7})

    # Distance drives to a far end trigger.
    def finish(x, z):
        return [obj("End", tag="endDistence", pos=[x, 1.5, z], comps=[box([ROAD, 3, 3], trigger=True)],
                    children=[obj("Flag", pos=[0, 2, 0], scale=[ROAD, 1, 0.3], comps=[mesh("Box", "#ffffff", "Checker", [8, 1])])])]
    records_distance = [
        ("Deliver the keys across town: reach the flag!", 90, (L[1], L[1] + 20), (L[1], L[1] + 10, 0), (L[1], L[1] + 30, 180), (L[7], L[7] - 28)),
        ("Long drive to the harbour gate: go go go!", 80, (L[5], L[6] + 20), (L[5], L[6] + 10, 0), (L[5], L[6] + 30, 180), (L[8], L[0] + 28)),
    ]
    for statement, given, at, start, after, end in records_distance:
        # A distance drive has no goal of its own type; it ends at its "endDistence" trigger.
        add("destruction", "#2a9d8f", statement, given, 5, 40, at, start, after, finish(*end),
            {"distenceToCover": 1})

    # Stunt runs: gates above the ramps.
    def ramp_gate(n, x, z, yaw, length, height):
        dz = math.cos(math.radians(yaw)) * (length / 2 + 6)
        dx = math.sin(math.radians(yaw)) * (length / 2 + 6)
        g = checkpoint(f"Air{n}", x + dx, z + dz)
        g["transform"]["position"][1] = height + 2.5
        return g
    add("stunts", "#9d4edd", "Stunt show: fly through both ramp gates!", 75, 5, 45,
        (0, -PITCH * 3.5 + 20), (0, -PITCH * 3.5 + 10, 180), (0, -PITCH * 3.5 + 30, 0),
        [ramp_gate(0, *RAMPS[0]), ramp_gate(1, *RAMPS[1])])
    add("stunts", "#9d4edd", "Big air on the west side: two jumps, one clock!", 70, 5, 40,
        (-HALF, -0.5 * PITCH), (-HALF, -0.5 * PITCH + 10, 0), (-HALF, -0.5 * PITCH - 10, 180),
        [ramp_gate(0, *RAMPS[2]), ramp_gate(1, RAMPS[3][0], RAMPS[3][1], 0, RAMPS[3][3], RAMPS[3][4])])
    return records, obj("Missions", children=triggers), obj("MissionItems", children=items)


# ---- Free-roam props: cash, loose crates, the repair shop and the dealers ----

def cash_pickups():
    L = lines()
    spots = []
    for k in range(24):
        i = RNG.randrange(BLOCKS)
        line = RNG.choice(L)
        along = -HALF + (i + 0.5) * PITCH
        spots.append((line, along) if k % 2 else (along, line))
    items = [obj(f"Cash{n}", tag="pick", pos=[x, 1.2, z], active=False,
                 comps=[box([2.5, 2.4, 2.5], trigger=True), comp("PickupCash", cashAmounts=[10, 25, 50, 100])],
                 children=[obj("Coin", rot=[90, 0, 0], scale=[1.6, 0.2, 1.6], comps=[mesh("Cylinder", "#ffc300", shadow=True)])])
             for n, (x, z) in enumerate(spots)]
    paths = [f"Pickups/Cash{n}" for n in range(len(items))]
    return obj("Pickups", comps=[comp("PickUpController", pickItems=paths)], children=items)


def loose_crates():
    L = lines()
    out = []
    for n, (x, z) in enumerate([(L[3] + 4, L[6] - 20), (L[5] - 4, L[1] + 20), (L[2] + 5, L[7] - 24)]):
        for k in range(4):
            out.append(obj(f"Crate{n}_{k}", pos=[x + (k % 2) * 1.3, 0.6 + (k // 2) * 1.2, z],
                           scale=[1.2, 1.2, 1.2],
                           comps=[comp("Rigidbody", mass=25), box(), comp("DestroyAble", timeOut=10),
                                  mesh("Box", "#b08968", "Checker", [1, 1])]))
    return obj("LooseCrates", children=out)


def repair_shop():
    L = lines()
    x, z = L[3], L[4] + 28
    return obj("RepairShop", pos=[x, 0, z], children=[
        obj("Trigger", tag="Menu", pos=[0, 1.5, 0], comps=[box([10, 3, 8], trigger=True)]),
        obj("Sign", pos=[9.5, 3, 0], scale=[1, 2, 6], comps=[mesh("Box", "#118ab2")]),
        obj("Label", pos=[8.9, 3, 0], rot=[0, -90, 0], comps=[comp("Text3D", text="REPAIR", size=0.9, color="#ffffff")]),
    ])


DEALERS = [  # name, car index, price, x, z
    ("DealerA", 1, 3000, None, None),
    ("DealerB", 2, 8000, None, None),
]


def dealers():
    L = lines()
    places = [(L[6] - 28, L[5]), (L[2] + 28, L[3])]
    out = []
    for (name, index, price, _, _), (x, z) in zip(DEALERS, places):
        panel_path = f"Canvas/{name}Panel"
        out.append(obj(name, tag="CarDealer", pos=[x, 1.5, z],
                       comps=[box([10, 3, 10], trigger=True),
                              comp("CarDealerCheckpoint", StopCar=True,
                                   pricetxt=[f"{panel_path}/Price"], thisCarIndex=index,
                                   OnEnterEvent=[show(panel_path), call(f"Dealers/{name}", "CarDealerCheckpoint", "SetPriceofCar", price)],
                                   OnExitEvent=[show(panel_path, False)])],
                       children=[obj("Stand", pos=[0, -1.45, 0], scale=[9, 0.1, 9], comps=[mesh("Cylinder", "#e9c46a")]),
                                 obj("PriceTag", pos=[0, 3, 0], comps=[comp("Text3D", text=f"{price}", size=0.8, billboard=True, color="#ffd60a")])]))
    return obj("Dealers", children=out)


# ---- Cars ----

CARS = [  # name, body colour, length, width, height, mass, engine force, top speed, drive
    ("Hatch", "#e63946", 3.9, 1.75, 0.55, 1050, 6500, 165, "FrontWheels"),
    ("Coupe", "#1d3557", 4.4, 1.85, 0.45, 1300, 9500, 215, "RearWheels"),
    ("Pickup", "#2a9d8f", 4.9, 1.95, 0.7, 1750, 10500, 170, "AllWheels"),
]


def car_template(name, colour, length, width, height, mass, force, top, drive):
    wx = width / 2 - 0.1
    wz = length / 2 - 0.7
    wheel_r = 0.36 if name != "Pickup" else 0.42
    wy = -0.35
    wheels = []
    children = [
        obj("Body", scale=[width, height, length], comps=[box(), mesh("Box", colour, shadow=True)]),
        obj("Cabin", pos=[0, height / 2 + 0.3, -0.2 if name != "Pickup" else 0.6],
            scale=[width * 0.86, 0.6, length * (0.5 if name != "Pickup" else 0.35)],
            comps=[mesh("Box", "#a8dadc")]),
        obj("SteeringWheel", pos=[-0.35, height / 2 + 0.15, 0.3]),
        obj("PlayerPos", pos=[-width / 2 - 1.2, -0.3, 0]),
        obj("Plate", pos=[0, 0, -length / 2 - 0.02],
            comps=[comp("Text3D", text="TRV 001", size=0.18, color="#111111")]),
    ]
    for wname, x, z in (("FrontLeft", -wx, wz), ("FrontRight", wx, wz), ("RearLeft", -wx, -wz), ("RearRight", wx, -wz)):
        children.append(obj(f"Wheel{wname}", pos=[x, wy, z], comps=[mesh("Wheel", "#222222")],
                            scale=[0.3, wheel_r * 2, wheel_r * 2]))
        wheels.append({"name": wname, "wheelModel": f"{name}/Wheel{wname}", "radius": wheel_r,
                       "suspensionDistance": 0.2})
    return obj(name, tag="Player", comps=[
        comp("Rigidbody", mass=mass, angularDrag=0.1, centerOfMass=[0, -0.3, 0]),
        # A knock that dents the car is one step down in its condition.
        comp("VehicleController", wheels=wheels, steeringWheel=f"{name}/SteeringWheel", engineForce=force,
             maxSpeed=top, driveType=drive, onCrash=[call(name, "CarController", "CarDamage")]),
        comp("CarController", TPSDistance=6 + (length - 4), TPSHeight=2 + (height - 0.5), PlayerPos=f"{name}/PlayerPos",
             FlameParticles=f"{name}/Flames"),
    ], children=children + [obj("Flames", pos=[0, height / 2 + 0.2, length / 2 - 0.6], active=False,
                                 children=[obj(f"Flame{n}", pos=[(n - 1) * 0.4, 0, 0], scale=[0.4, 0.8, 0.4],
                                               comps=[mesh("Sphere", "#ff6d00")]) for n in range(3)])])


TRAFFIC = [("Sedan", "#f1faee"), ("Taxi", "#ffb703"), ("Van", "#8ecae6"), ("Compact", "#6d6875")]


def traffic_car_template(name, colour):
    # Driven by the traffic's AI through the kit: the same physics as the player's car.
    car = car_template(name, colour, 4.3 if name != "Compact" else 3.8, 1.8, 0.55 if name != "Van" else 0.9,
                       1200, 6000, 120, "FrontWheels")
    car["tag"] = "Traffic"
    car["components"] = [c for c in car["components"] if c["type"] != "CarController"]
    car["components"][1]["fields"]["inputSource"] = "External"
    del car["components"][1]["fields"]["onCrash"]
    car["children"] = [c for c in car["children"] if c["name"] not in ("Flames", "PlayerPos")]
    for c in car["children"]:
        if c["name"] == "Plate":
            c["components"][0]["fields"]["text"] = "CTY " + str(100 + 37 * len(name))
    return car


# ---- The user interface ----

def hud():
    controls = [
        image("Buttons", "#00000000", stretch=True, children=[
            image("Left", "#ffffff80", anchor=(0, 0), size=(110, 110), offset=(90, 90), sprite="Circle",
                  extra=[comp("DriveButton", action="Left")],
                  children=[text("Label", "<", size=[110, 110], font=44, bold=True, color="#1b2433")]),
            image("Right", "#ffffff80", anchor=(0, 0), size=(110, 110), offset=(230, 90), sprite="Circle",
                  extra=[comp("DriveButton", action="Right")],
                  children=[text("Label", ">", size=[110, 110], font=44, bold=True, color="#1b2433")]),
        ] + pedals()),
        image("Wheel", "#00000000", stretch=True, active=False, children=[
            image("SteeringWheel", "#ffffffa0", anchor=(0, 0), size=(220, 220), offset=(160, 150), sprite="Circle",
                  extra=[comp("SteeringWheel")]),
        ] + pedals()),
        image("Tilt", "#00000000", stretch=True, active=False, children=pedals()),
    ]
    return [
        image("CoinsPanel", "#00000080", anchor=(1, 1), size=(220, 56), offset=(-130, -40), children=[
            image("CoinIcon", "#ffc300", anchor=(0, 0.5), size=(36, 36), offset=(30, 0), sprite="Circle"),
            text("Coins", "0", size=(150, 50), offset=(20, 0), font=30, bold=True),
        ]),
        image("DamagePanel", "#00000080", anchor=(0, 1), size=(220, 56), offset=(130, -40), children=[
            image("DamageIcon", "#52b788", anchor=(0, 0.5), size=(40, 40), offset=(32, 0), sprite="NoDamage"),
            text("CarDamageTxt", "100", size=(120, 50), offset=(10, 0), font=30, bold=True),
            button("DamageFixBtn", "FIX", [show("Canvas/CanvasCarDamage")], anchor=(1, 0.5), size=(70, 44),
                   offset=(-40, 0), color="#e76f51", active=False),
        ]),
        button("PauseBtn", "II", [gc("Pause_Resume", True)], anchor=(0.5, 1), size=(64, 64), offset=(-320, -44),
               color="#00000090", font=28),
        image("Arrow", "#ffd60a", anchor=(0.5, 1), size=(70, 90), offset=(0, -70), active=False, sprite="Arrow",
              extra=[comp("DirectionArrow", distance=True, txtDist="Canvas/ArrowDistance")]),
        text("ArrowDistance", "", anchor=(0.5, 1), offset=(0, -135), font=20),
        button("ResetSamePos", "RESET", [gc("ResetCartoSamePos")], anchor=(1, 1), size=(110, 48), offset=(-80, -110),
               color="#00000090"),
        button("ResetStart", "START", [gc("ResetCartoStart")], anchor=(1, 1), size=(110, 48), offset=(-80, -165),
               color="#00000090"),
        ui("BhvrChanger", anchor=(1, 1), size=(110, 48), offset=(-80, -220),
           comps=[comp("Image", color="#00000090"), comp("Button", onClick=[gc("ChangeRoadGrip")])],
           children=[text("Grip", "GRIP", size=(110, 48), font=22, bold=True, color="#90e0ef"),
                     text("Drift", "DRIFT", size=(110, 48), font=22, bold=True, color="#ff9f1c", active=False)]),
        ui("DriveControls", stretch=True, comps=[comp("DrivingControls", buttonControls="Canvas/DriveControls/Buttons",
                                                      wheelControls="Canvas/DriveControls/Wheel",
                                                      tiltControls="Canvas/DriveControls/Tilt")],
           children=controls),
        image("TimerPanel", "#00000090", anchor=(0.5, 1), size=(180, 56), offset=(200, -40), active=False,
              children=[text("Timer", "00:00", size=(170, 50), font=32, bold=True, color="#ffd60a")]),
        image("CPandDistencePanel", "#00000090", anchor=(0.5, 1), size=(180, 56), offset=(-160, -40), active=False,
              children=[text("Progress", "0 / 0", size=(170, 50), font=30, bold=True)]),
        image("DrifftScorePanel", "#00000090", anchor=(0.5, 1), size=(220, 56), offset=(-160, -100), active=False,
              children=[text("DriftScore", "0 / 0", size=(210, 50), font=28)]),
        image("PickScorePanel", "#ffc300d0", anchor=(0.5, 0.5), size=(200, 70), offset=(0, 120), active=False,
              children=[text("Amount", "0", size=(190, 64), font=40, bold=True, color="#1b2433")]),
        image("MissionPanel", "#1b2433e6", anchor=(0.5, 0), size=(640, 200), offset=(0, 150), active=False, children=[
            text("Statement", "", anchor=(0.5, 1), size=(600, 80), offset=(0, -50), font=24),
            text("GivenTime", "", anchor=(0, 0), size=(160, 40), offset=(100, 40), font=22, color="#ffd60a"),
            text("Countdown", "7", anchor=(0.5, 0.5), size=(120, 40), offset=(0, -10), font=22, color="#adb5bd"),
            button("Accept", "GO!", [gc("MissionAccept")], anchor=(1, 0), size=(140, 52), offset=(-250, 40),
                   color="#2a9d8f"),
            button("Reject", "LATER", [gc("MissionReject"), show("Canvas/MissionPanel", False)], anchor=(1, 0),
                   size=(140, 52), offset=(-90, 40), color="#6c757d"),
        ]),
    ]


def pedals():
    def pedal(name, colour, size, offset, action, label):
        return image(name, colour, anchor=(1, 0), size=size, offset=offset, extra=[comp("DriveButton", action=action)],
                     children=[text("Label", label, size=list(size), font=22, bold=True)])
    return [
        pedal("Brake", "#e63946a0", (110, 140), (-230, 100), "Brake", "BRAKE"),
        pedal("Throttle", "#2a9d8fa0", (110, 160), (-90, 110), "Throttle", "GAS"),
        pedal("Handbrake", "#f4a261a0", (90, 70), (-230, 230), "Handbrake", "HAND"),
    ]


def slider(name, label, y):
    return ui(name, size=(360, 44), offset=(60, y),
              comps=[comp("Slider", value=1)],
              children=[text("Label", label, anchor=(0, 0.5), size=(160, 40), offset=(-110, 0), font=22,
                             align="MiddleRight")])


def menus():
    return [
        panel("PauseCanvas", "PAUSED", size=(760, 560), children=[
            button("Resume", "RESUME", [gc("Pause_Resume", False)], offset=(-240, 170)),
            button("Restart", "RESTART", [gc("Restart")], offset=(0, 170), active=False),
            button("Home", "HOME", [gc("Home")], offset=(240, 170)),
            button("Abort", "ABORT MISSION", [gc("MissionAbort")], offset=(0, 100), size=(300, 56), color="#e76f51"),
            text("ControlsLabel", "Controls", offset=(0, 40), font=24),
            button("CtrlButtons", "BUTTONS", [gc("SetMobileControls", 0)], offset=(-240, -10), color="#ffffff"),
            button("CtrlWheel", "WHEEL", [gc("SetMobileControls", 1)], offset=(0, -10), color="#ffffff"),
            button("CtrlTilt", "TILT", [gc("SetMobileControls", 2)], offset=(240, -10), color="#ffffff"),
            slider("Master", "Master", -90),
            slider("Music", "Music", -150),
            slider("Sound", "Sound", -210),
        ]),
        panel("CanvasFuel", "OUT OF FUEL", size=(560, 300), children=[
            text("Info", "Your tank is empty.", offset=(0, 10), font=24),
            button("Refill", "REFUEL (VIDEO)", [gc("WatchVideoToRefill")], offset=(0, -80), size=(300, 60), color="#2a9d8f"),
        ]),
        panel("CanvasCarDamage", "REPAIR SHOP", size=(600, 340), children=[
            text("Info", "Fix the car's condition back to 100.", offset=(0, 40), font=22),
            button("ByCoins", "500 COINS", [gc("CarRepairByCoins")], offset=(-150, -50), size=(240, 60), color="#ffc300"),
            button("ByAd", "WATCH VIDEO", [gc("CarRepairByAd")], offset=(150, -50), size=(240, 60), color="#2a9d8f"),
            button("Close", "CLOSE", [show("Canvas/CanvasCarDamage", False)], offset=(0, -130), size=(180, 50), color="#6c757d"),
        ]),
        panel("CanvasNotEnoughCoins", "NOT ENOUGH COINS", size=(520, 260), children=[
            button("Ok", "OK", [show("Canvas/CanvasNotEnoughCoins", False)], offset=(0, -60), size=(180, 56)),
        ]),
        result_screen("LevelUpCanvas", "MISSION COMPLETE", "up", [
            button("Continue", "CONTINUE", [gc("MissionCompleteContinue")], anchor=(0.5, 0), offset=(0, 60), size=(240, 60), color="#2a9d8f"),
            button("Double", "REWARD x2", [gc("WatchVideo", False)], anchor=(0.5, 0), offset=(-270, 60), size=(220, 60), color="#ffc300"),
            button("Extra", "+50", [gc("WatchVideo", True)], anchor=(0.5, 0), offset=(270, 60), size=(220, 60), color="#ffc300"),
        ]),
        result_screen("LevelFailCanvas", "MISSION FAILED", "fail", [
            button("Continue", "CONTINUE", [gc("ContinueOnMissionComplete")], anchor=(0.5, 0), offset=(0, 60), size=(240, 60), color="#e76f51"),
        ]),
    ] + [dealer_panel(name, index, price) for name, index, price, _, _ in DEALERS]


def result_screen(name, title, suffix, buttons):
    rows = []
    for n, (label, key) in enumerate([("Total distance", "TotalDistance"), ("Mission distance", "MissionDistance"),
                                       ("Mission score", "MissionScore"), ("Bonus", "Bonus")]):
        y = 90 - n * 55
        rows.append(text(f"{key}Label", label, offset=(-120, y), size=(300, 44), font=26, align="MiddleLeft"))
        rows.append(text(key, "", offset=(170, y), size=(220, 44), font=28, bold=True, color="#ffd60a", active=False))
    return panel(name, title, rows + buttons, size=(760, 480))


def dealer_panel(name, index, price):
    return panel(f"{name}Panel", "CAR DEALER", size=(560, 320), children=[
        text("Car", CARS[index][0].upper(), offset=(0, 60), font=30, bold=True),
        text("Price", str(price), offset=(0, 10), font=28, color="#ffd60a"),
        button("BuyCoins", "BUY", [gc("buyCarInGamewithCoins"), show(f"Canvas/{name}Panel", False), gc("Controlls", True)],
               offset=(-140, -80), size=(220, 60), color="#ffc300"),
        button("BuyAd", "WATCH VIDEO", [gc("buyCarInGamewithAd"), show(f"Canvas/{name}Panel", False), gc("Controlls", True)],
               offset=(140, -80), size=(220, 60), color="#2a9d8f"),
        button("Close", "NO THANKS", [show(f"Canvas/{name}Panel", False), gc("Controlls", True)], offset=(0, -150),
               size=(200, 50), color="#6c757d"),
    ])


# ---- Traffic: a lane each way along every road, a junction at every crossing ----

def traffic():
    L = lines()
    n = len(L)
    nodes = [{"position": [x, 0, z]} for z in L for x in L]
    lanes = []
    for j in range(n):
        for i in range(n):
            here = j * n + i
            for other in ([here + 1] if i + 1 < n else []) + ([here + n] if j + 1 < n else []):
                lanes.append({"from": here, "to": other, "offset": 4})
                lanes.append({"from": other, "to": here, "offset": 4})
    junctions = [{"node": k, "radius": 9} for k in range(n * n)]
    return obj("Traffic", comps=[comp("RoadGraph", nodes=nodes, lanes=lanes, junctions=junctions),
                                 comp("TrafficSystem", density=3, maxCars=30,
                                                      carTemplates=[{"template": f"Traffic/{n}"} for n, _ in TRAFFIC])])


def canvas():
    return obj("Canvas", comps=[comp("Canvas")], children=hud() + menus())


def controller(records):
    c = "Canvas"
    return obj(GC, comps=[
        comp("ModeHandler"),
        comp("GameController",
             missions=records, carList="CarList", carSpawnPos="SpawnPoint", ChaseCamera="ChaseCamera",
             Coins=f"{c}/CoinsPanel/Coins", CarDamageTxt=f"{c}/DamagePanel/CarDamageTxt",
             MissionTimer=f"{c}/MissionPanel/Countdown",
             PauseCanvas=f"{c}/PauseCanvas", CanvasCarDamage=f"{c}/CanvasCarDamage",
             CanvasNotEnoughCoins=f"{c}/CanvasNotEnoughCoins", canvasFuel=f"{c}/CanvasFuel",
             drive_controlls=f"{c}/DriveControls",
             LevelUpCanvas=f"{c}/LevelUpCanvas",
             totalDistence_txt_up=f"{c}/LevelUpCanvas/TotalDistance",
             missionDistence_txt_up=f"{c}/LevelUpCanvas/MissionDistance",
             missionScore_txt_up=f"{c}/LevelUpCanvas/MissionScore",
             bonusScore_txt_up=f"{c}/LevelUpCanvas/Bonus",
             LevelFailCanvas=f"{c}/LevelFailCanvas",
             totalDistence_txt_fail=f"{c}/LevelFailCanvas/TotalDistance",
             missionDistence_txt_fail=f"{c}/LevelFailCanvas/MissionDistance",
             missionScore_txt_fail=f"{c}/LevelFailCanvas/MissionScore",
             bonusScore_txt_fail=f"{c}/LevelFailCanvas/Bonus",
             missionPanel=f"{c}/MissionPanel", TimerPanel=f"{c}/TimerPanel",
             CPandDistencePanel=f"{c}/CPandDistencePanel", DrifftScorePanel=f"{c}/DrifftScorePanel",
             PickScorePanel=f"{c}/PickScorePanel", CPandDistence_txt=f"{c}/CPandDistencePanel/Progress",
             mission_txt=f"{c}/MissionPanel/Statement", timer_txt=f"{c}/TimerPanel/Timer",
             drifftScore_txt=f"{c}/DrifftScorePanel/DriftScore", pick_txt=f"{c}/PickScorePanel/Amount",
             Statement_timer_txt=f"{c}/MissionPanel/GivenTime",
             btnRestart=f"{c}/PauseCanvas/Restart",
             imgCtrls=[f"{c}/PauseCanvas/CtrlButtons", f"{c}/PauseCanvas/CtrlWheel", f"{c}/PauseCanvas/CtrlTilt"],
             sliderGlobalVol=f"{c}/PauseCanvas/Master", sliderMusicVol=f"{c}/PauseCanvas/Music",
             sliderSoundVol=f"{c}/PauseCanvas/Sound",
             crashWoodSound=["CrashWood"],
             Damage90to40="Damage90to40", Damage40to0="Damage40to0", NoDamage="NoDamage",
             DamageIcon=f"{c}/DamagePanel/DamageIcon", DamageFixBtn=f"{c}/DamagePanel/DamageFixBtn",
             bhvrChanger=f"{c}/BhvrChanger", grip=f"{c}/BhvrChanger/Grip", drift=f"{c}/BhvrChanger/Drift",
             ResertSamePos=f"{c}/ResetSamePos", dirArrow=f"{c}/Arrow", stunts="Stunts",
             trafficComponent="Traffic"),
    ])


def scene():
    records, triggers, items = missions()
    L = lines()
    spawn = obj("SpawnPoint", pos=[L[4] + 4, 0.7, L[4] + 24], rot=[0, 0, 0])
    world = [
        obj("Environment", comps=[comp("Environment", ambientColor="#8c939e", fogStart=120, fogEnd=520)]),
        obj("Sun", rot=[50, -35, 0], comps=[comp("Light", intensity=1.1)]),
        obj("ChaseCamera", pos=[L[4] + 4, 4, L[4] + 16], comps=[comp("Camera", farClipPlane=700), comp("ChaseCamera")]),
        obj("Destruction", comps=[comp("DestructionController")]),
        spawn,
    ] + city() + [stunts(), triggers, items, cash_pickups(), loose_crates(), repair_shop(), dealers(), traffic(),
                  canvas(), controller(records)]
    return {"objects": world}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for spec in CARS:
        write(f"templates/Cars/{spec[0]}.json", car_template(*spec))
    for name, colour in TRAFFIC:
        write(f"templates/Traffic/{name}.json", traffic_car_template(name, colour))
    write("resources/CarList.json", {"type": "CarList", "fields": {"Cars": [{"template": f"Cars/{c[0]}"} for c in CARS]}})
    write("scenes/MainScene.json", scene())


if __name__ == "__main__":
    main()
