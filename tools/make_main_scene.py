#!/usr/bin/env python3
"""Writes the open world ("Main Scene"): content/scenes/MainScene.json.

The city is laid out by rule (contentgen.city) with a fixed random seed, so running this again
gives the same file. Hand-placed things live in tools/tables/main_scene/: ramps, dealers,
missions and places (spawn, repair shop, loose crates, cash). Edit the rules or the tables,
run tools/generate.py, and commit what it writes.
"""
import math
import random

import contentgen
from contentgen import ads, cars, city, hud, missions, modes, tables
from contentgen.objects import Obj, box, call, comp, fill, mesh, obj, ref, show, template_ref
from contentgen.ui import button, canvas, image, panel, text

SEED = city.SEED


def table(name, key, required, optional=()):
    return tables.rows(f"main_scene/{name}", key, required, optional)


def where(name, key, n):
    return f"tools/tables/main_scene/{name}.json: {key}[{n}]"


# ---- Stunt ramps (shown while a stunt mission runs) ----

def stunts(ramps):
    return obj("Stunts", active=False,
               children=[city.ramp(f"Ramp{n}", r, where("ramps", "ramps", n)) for n, r in enumerate(ramps)])


# ---- Missions: an offer ring each, its props and its start and end places ----

MISSION_KEYS = ("missionType", "colour", "missionStatement", "givenTime", "reduceTime_ForNextMission",
                "minimumtime_ForMission", "trigger", "after")
MISSION_PROPS = ("gates", "crates", "finish", "rampGates")
# Missions whose pieces belong to their own controllers (bays, courses, cones) and have no
# props of the record's own. A parking mission starts where its course puts the car.
OWN_PIECES = ("taxi", "parking", "earnWithDrift")


def gate_yaw(x, z, place):
    """A gate stands across the road it is on: north-south roads need none, east-west ones a
    quarter turn. A gate on a crossing, or off the roads, fits neither."""
    on_ns = city.on_road(x, z) and min(abs(x - v) for v in city.road_lines()) <= city.ROAD / 2
    on_ew = city.on_road(x, z) and min(abs(z - v) for v in city.road_lines()) <= city.ROAD / 2
    if on_ns == on_ew:
        raise contentgen.GenerationError(f"{place}: a gate goes on one road, off its crossings")
    return 0 if on_ns else 90


def mission_props(row, ramps, place):
    """The objects a mission shows while it runs, from the one prop key its row has."""
    props = [k for k in MISSION_PROPS if k in row]
    if row["missionType"] in OWN_PIECES and not props:
        return []
    if len(props) != 1:
        raise contentgen.GenerationError(f"{place}: needs exactly one of {', '.join(MISSION_PROPS)}")
    if "gates" in row:
        return [missions.checkpoint(f"CP{n}", x, z, yaw=gate_yaw(x, z, f"{place}.gates[{n}]"))
                for n, (x, z) in enumerate(city.at(p, place) for p in row["gates"])]
    if "crates" in row:
        c = tables.check(f"{place}.crates", row["crates"], ("at", "count"))
        return missions.crates(*city.at(c["at"], place), c["count"])
    if "finish" in row:
        return [missions.finish(*city.at(row["finish"], place))]
    gates = []
    for n, k in enumerate(row["rampGates"]):
        if not isinstance(k, int) or not 0 <= k < len(ramps):
            raise contentgen.GenerationError(f"{place}: rampGates[{n}]: no ramp {k!r} in ramps.json")
        r = ramps[k]
        x, z = city.at(r["at"], place)
        gates.append(missions.ramp_gate(f"Air{n}", x, z, r["yaw"], r["length"], r["height"]))
    return gates


def heading_to(x, z, yaw, tx, tz):
    """Degrees between a heading and the way from (x, z) to (tx, tz)."""
    want = math.degrees(math.atan2(tx - x, tz - z))
    return abs((want - yaw + 180) % 360 - 180)


def check_start_and_end(place, start, after, goal, rows):
    """A run starts on a road facing its first goal and ends on a road, out of every offer ring
    and not heading into one (a car left in one, or driving on into one, would be offered a
    mission again at once)."""
    ax, az, ayaw = after
    if start is not None and not city.on_road(start[0], start[1], margin=1):
        raise contentgen.GenerationError(f"{place}: start ({start[0]}, {start[1]}) is not on a road")
    if start is not None and goal is not None:
        sx, sz, syaw = start
    if start is not None and goal is not None and heading_to(sx, sz, syaw, goal[0], goal[2]) > 60:
        raise contentgen.GenerationError(f"{place}: start heading {syaw} faces away from the first goal at "
                                         f"({goal[0]}, {goal[2]})")
    if not city.on_road(ax, az, margin=1):
        raise contentgen.GenerationError(f"{place}: after ({ax}, {az}) is not on a road")
    fx, fz = math.sin(math.radians(ayaw)), math.cos(math.radians(ayaw))
    for n, other in enumerate(rows):
        rx, rz = city.at(other["trigger"], where("missions", "missions", n))
        if math.hypot(ax - rx, az - rz) < 10:
            raise contentgen.GenerationError(f"{place}: after ({ax}, {az}) is in the offer ring of missions[{n}]")
        if any(abs(ax + fx * d - rx) < 6 and abs(az + fz * d - rz) < 6 for d in range(0, 40, 2)):
            raise contentgen.GenerationError(f"{place}: after heading {ayaw} drives straight into the offer ring "
                                             f"of missions[{n}]")


def check_spawn_lane(spawn, ramps, length=160):
    """Nothing to crash into straight ahead of the spawn point: the ramps' feet stay out of the
    lane the car starts in."""
    x, z, yaw = spawn
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    for n, r in enumerate(ramps):
        rx, rz = city.at(r["at"], where("ramps", "ramps", n))
        ry = math.radians(r["yaw"])
        for step in range(0, length, 2):
            px, pz = x + fx * step - rx, z + fz * step - rz
            # Into the ramp's own frame: across (8 m wide) and along (its length), a car's half
            # width to spare.
            across = px * math.cos(ry) - pz * math.sin(ry)
            along = px * math.sin(ry) + pz * math.cos(ry)
            if abs(across) < 4 + 1 and abs(along) < r["length"] / 2 + 1:
                raise contentgen.GenerationError(
                    f"{where('ramps', 'ramps', n)}: stands in the spawn lane, {step} m ahead of the spawn point")


def mission_objects(ramps):
    """The mission records, the "Missions" object (offer rings) and "MissionItems" (props,
    start and end places)."""
    data = tables.load("main_scene/missions")
    rows = table("missions", "missions", MISSION_KEYS, MISSION_PROPS + ("record", "challanger", "player", "start"))
    records, triggers, items = [], [], []
    for index, row in enumerate(rows):
        place = where("missions", "missions", index)
        x, z = city.at(row["trigger"], place)
        marker = missions.trigger_marker(f"Mission{index}", x, z, row["colour"], index, row["missionType"])
        triggers.append(marker)
        if "start" not in row and row["missionType"] != "parking":
            raise contentgen.GenerationError(f"{place}: missing key 'start'")
        placed = city.at(row["start"], place, heading=True) if "start" in row else None
        ax, az, ayaw = city.at(row["after"], place, heading=True)
        start = obj(f"Start{index}", pos=[placed[0], 0.7, placed[1]], rot=[0, placed[2], 0]) if placed else None
        after = obj(f"After{index}", pos=[ax, 0.7, az], rot=[0, ayaw, 0])
        shown = mission_props(row, ramps, place)
        check_start_and_end(place, placed, (ax, az, ayaw), shown[0]["transform"]["position"] if shown else None, rows)
        props = obj(f"Items{index}", children=shown, active=False)
        items.extend([props] + ([start] if start else []) + [after])
        record = missions.record(
            row["missionType"], marker, props, row["missionStatement"], row["givenTime"],
            row["reduceTime_ForNextMission"], row["minimumtime_ForMission"], start, after,
            row.get("challanger", data["challanger"]), row.get("player", data["player"]), row.get("record"))
        if start is None:
            del record["startpos"]
        records.append(record)
    return records, obj("Missions", children=triggers), obj("MissionItems", children=items)


# ---- Free-roam props: cash, loose crates, the repair shop and the dealers ----

def cash_pickups(rng, cash):
    lines = city.road_lines()
    spots = []
    for k in range(cash["count"]):
        i = rng.randrange(city.BLOCKS)
        line = rng.choice(lines)
        along = -city.HALF + (i + 0.5) * city.PITCH
        spots.append((line, along) if k % 2 else (along, line))
    items = [obj(f"Cash{n}", tag="pick", pos=[x, 1.2, z], active=False,
                 comps=[box([2.5, 2.4, 2.5], trigger=True), comp("PickupCash", cashAmounts=cash["amounts"])],
                 children=[obj("Coin", rot=[90, 0, 0], scale=[1.6, 0.2, 1.6], comps=[mesh("Cylinder", "#ffc300", shadow=True)])])
             for n, (x, z) in enumerate(spots)]
    return obj("Pickups", comps=[comp("PickUpController", pickItems=[ref(i) for i in items])], children=items)


def loose_crates(spots):
    out = []
    for n, spot in enumerate(spots):
        x, z = city.at(spot, f"tools/tables/main_scene/places.json: looseCrates[{n}]")
        for k in range(4):
            out.append(obj(f"Crate{n}_{k}", pos=[x + (k % 2) * 1.3, 0.6 + (k // 2) * 1.2, z],
                           scale=[1.2, 1.2, 1.2],
                           comps=[comp("Rigidbody", mass=25), box(), comp("DestroyAble", timeOut=10),
                                  mesh("Box", "#b08968", "Checker", [1, 1])]))
    return obj("LooseCrates", children=out)


def repair_shop(spot):
    x, z = city.at(spot, "tools/tables/main_scene/places.json: repairShop")
    return obj("RepairShop", pos=[x, 0, z], children=[
        obj("Trigger", tag="Menu", pos=[0, 1.5, 0], comps=[box([10, 3, 8], trigger=True)]),
        obj("Sign", pos=[9.5, 3, 0], scale=[1, 2, 6], comps=[mesh("Box", "#118ab2")]),
        obj("Label", pos=[8.9, 3, 0], rot=[0, -90, 0], comps=[comp("Text3D", text="REPAIR", size=0.9, color="#ffffff")]),
    ])


def dealer_panel(gc, dealer, car):
    """What a dealer offers: the car, its price in the spendable coins, buy with coins or with a
    video, or drive on."""
    name = dealer["name"]
    p = panel(f"{name}Panel", "CAR DEALER", [], size=(540, 360))
    price = text("Price", str(dealer["price"]), offset=(0, 36), size=(300, 48), font=36, bold=True, color="#ffd60a")
    # The buy buttons leave the panel open: without the coins the notice shows over it and the
    # video is still there to press. A sale closes it (the controller's car-entered event).
    close = [show(p, False), gc("Controlls", True)]
    p.price = price
    return fill(p, children=[
        text("Car", car["name"].upper(), offset=(0, 90), font=30, bold=True),
        price,
        button("BuyCoins", "BUY", [gc("buyCarInGamewithCoins")], offset=(-125, -50), size=(220, 60),
               color="#ffc300"),
        button("BuyAd", "WATCH VIDEO", [gc("buyCarInGamewithAd")], offset=(125, -50), size=(220, 60),
               color="#2a9d8f"),
        button("Close", "NO THANKS", close, offset=(0, -125), size=(200, 50), color="#6c757d"),
    ])


def dealer(row, p, place):
    x, z = city.at(row["at"], place)
    d = obj(row["name"], tag="CarDealer", pos=[x, 1.5, z])
    return fill(d, comps=[box([10, 3, 10], trigger=True),
                          comp("CarDealerCheckpoint", StopCar=True, pricetxt=[ref(p.price)], thisCarIndex=row["car"],
                               OnEnterEvent=[show(p), call(d, "CarDealerCheckpoint", "SetPriceofCar", row["price"])],
                               OnExitEvent=[show(p, False)])],
                children=[obj("Stand", pos=[0, -1.45, 0], scale=[9, 0.1, 9], comps=[mesh("Cylinder", "#e9c46a")]),
                          # Readable from down the street.
                          obj("PriceTag", pos=[0, 4, 0], comps=[comp("Text3D", text=f"{row['price']}", size=1.6,
                                                                     billboard=True, color="#ffd60a")])])


# ---- Taxi bays, the parking lot and the drift district ----

def keep_clear(places, ramps, dealer_rows):
    """What a taxi bay stays away from: the offer rings and the mission starts, the dealers,
    ramps, loose crates, the repair shop and the spawn point."""
    spots = [("the spawn point", city.at(places["spawn"], "spawn", heading=True)[:2]),
             ("the repair shop", city.at(places["repairShop"]))]
    spots += [(f"loose crates {n}", city.at(c)) for n, c in enumerate(places["looseCrates"])]
    spots += [(f"ramp {n}", city.at(r["at"])) for n, r in enumerate(ramps)]
    spots += [(d["name"], city.at(d["at"])) for d in dealer_rows]
    for n, row in enumerate(table("missions", "missions", MISSION_KEYS, MISSION_PROPS + ("record", "challanger", "player", "start"))):
        spots.append((f"the offer ring of missions[{n}]", city.at(row["trigger"])))
    return spots


def mode_pieces(out, places, ramps, dealer_rows):
    """The taxi, parking and drift pieces of the world, their HUD, and the objects of their
    controllers (the taxi's is given its components once the arrow exists)."""
    picks, drops = modes.taxi_bays(keep_clear(places, ramps, dealer_rows))
    npc = modes.passenger()
    stop, fader = modes.taxi_hud()
    taxi = obj("TaxiController")

    for n in range(6):
        out.template(modes.parking_template_name(n), modes.parking_course(n))
    parking = obj("ParkingController")
    counter, next_spot, reverse = modes.parking_hud(parking)
    fill(parking, comps=[comp("ParkingMissionController",
                              levelPrefabs=[template_ref(modes.parking_template_name(n)) for n in range(6)],
                              parkingCollide=ref(counter), txtParkingCollide=ref(counter.text),
                              nextParkingSpotPanel=ref(next_spot), reverseLevelInstruction=ref(reverse))])

    rival_names = []
    for name, template in modes.rivals():
        out.template(name, template)
        rival_names.append(name)
    cones = modes.drift_cones()
    blocks = modes.road_blocks()
    first, second = modes.drift_spawns()
    drift = obj("DriftController", comps=[comp("DriftCtrl", aiCars=[template_ref(n) for n in rival_names],
                                                carPos=[ref(first)], driftCones=[ref(c) for c in cones],
                                                secondCarPos=ref(second))])
    world = [obj("TaxiPoints", children=picks + drops), npc, modes.parking_lot(),
             obj("DriftCones", children=cones), blocks, obj("DriftStarts", children=[first, second])]
    controllers = {"taxi": taxi, "taxiParts": (picks, drops, npc, stop, fader), "parking": parking, "drift": drift}
    return world, [stop, counter, reverse, next_spot, fader], controllers, blocks


# ---- The user interface ----

NOTICE = "#0d1320"


def dialogs(gc):
    """The open world's own dialogs: out of fuel, the repair shop, not enough coins (for a car,
    and for a repair, which is paid from the other balance)."""
    fuel = panel("CanvasFuel", "OUT OF FUEL", size=(560, 300), children=[
        text("Info", "Your tank is empty.", offset=(0, 10), font=24),
        button("Refill", "REFUEL (VIDEO)", [gc("WatchVideoToRefill")], offset=(0, -80), size=(300, 60), color="#2a9d8f"),
    ])
    # Narrow enough to leave the pedals free on a 4:3 screen: the repair shop opens while driving.
    repair = panel("CanvasCarDamage", "REPAIR SHOP", [], size=(540, 420))
    fill(repair, children=[
        text("Info", "Fix the car's condition back to 100.", offset=(0, 110), size=(500, 34), font=22),
        hud.coins_balance(offset=(0, 70)),
        button("ByCoins", "500 COINS", [gc("CarRepairByCoins")], offset=(-125, 5), size=(230, 60), color="#ffc300"),
        text("ByCoinsNote", "needs more than 500 Coins", offset=(-125, -42), size=(230, 28), font=16, color="#adb5bd"),
        button("ByAd", "WATCH VIDEO", [gc("CarRepairByAd")], offset=(125, 5), size=(230, 60), color="#2a9d8f"),
        # The kit's dents are mended apart from the condition.
        button("FixBody", "FIX DENTS (VIDEO)", [gc("WatchVideoToRepair")], offset=(0, -95), size=(300, 52),
               color="#2d7dd2"),
        button("Close", "CLOSE", [show(repair, False)], offset=(0, -160), size=(180, 50), color="#6c757d"),
    ])
    # Notices open over another dialog: solid, so the one beneath does not show through.
    poor = panel("CanvasNotEnoughCoins", "NOT ENOUGH COINS", [], size=(580, 380), color=NOTICE)
    fill(poor, children=[
        text("Info", "Earn coins with pickups around the city.", offset=(0, 40), size=(520, 40), font=22),
        button("Ok", "OK", [show(poor, False)], offset=(0, -90), size=(180, 56)),
    ])
    short = panel("RepairCoinsNotice", "NOT ENOUGH COINS", [], size=(540, 280), color=NOTICE)
    fill(short, children=[
        text("Info", "A repair costs 500 Coins, and needs more than 500.", offset=(0, 30), size=(500, 40), font=20),
        hud.coins_balance(offset=(0, -15)),
        button("Ok", "OK", [show(short, False)], offset=(110, -80), size=(180, 56)),
        # Or a free repair for a video: the repair comes first, the video after it.
        ads.reward_button(button("FreeRepair", "FREE (VIDEO)", [], offset=(-110, -80), size=(200, 56),
                                 color="#2a9d8f"), [gc("CarDamageRepair"), show(short, False)]),
    ])
    return fuel, repair, poor, short


def mission_panel(gc):
    """The offer, under the top row of the HUD (clear of the steering buttons and pedals, which
    stay usable while it counts down): what the mission asks, its time, the countdown to the
    automatic start."""
    p = image("MissionPanel", "#1b2433e6", anchor=(0.5, 1), size=(640, 180), offset=(0, -240), active=False)
    p.statement = text("Statement", "", anchor=(0.5, 1), size=(600, 70), offset=(0, -45), font=24)
    p.given = text("GivenTime", "", anchor=(0, 0), size=(140, 40), offset=(90, 38), font=22, color="#ffd60a")
    p.countdown = text("Countdown", "7.0", anchor=(0, 0), size=(60, 40), offset=(290, 38), font=22, bold=True,
                       color="#ffffff", align="MiddleLeft")
    starts = text("StartsIn", "starts in", anchor=(0, 0), size=(100, 40), offset=(205, 38), font=18, color="#adb5bd",
                  align="MiddleRight")
    return fill(p, children=[
        p.statement, p.given, starts, p.countdown,
        button("Accept", "GO!", [gc("MissionAccept")], anchor=(1, 0), size=(140, 52), offset=(-250, 38),
               color="#2a9d8f"),
        button("Reject", "LATER", [gc("MissionReject"), show(p, False)], anchor=(1, 0), size=(140, 52),
               offset=(-90, 38), color="#6c757d"),
    ])


RESULT_ROWS = [("Total distance", "TotalDistance"), ("Mission distance", "MissionDistance"),
               ("Mission score", "MissionScore"), ("Bonus", "Bonus")]


def user_interface(gc, dealer_panels, mode_hud=()):
    """The canvas, and the parts of it the controller points at, by the controller's field."""
    fuel, repair, poor, short = dialogs(gc)
    coins = hud.coins_panel()
    damage = hud.damage_panel([show(repair)])
    arrow = hud.direction_arrow()
    reset_same = hud.hud_button("ResetSamePos", "RESET", [gc("ResetCartoSamePos")], (-80, -110))
    handling = hud.handling_changer([gc("ChangeRoadGrip")])
    # Shown by the kit while the car is dented.
    dents = hud.hud_button("FixDents", "DENTS", [gc("WatchVideoToRepair")], (-80, -275), active=False)
    dash = hud.dash()
    dash["components"].append(comp("DamageDisplay", shownWhileDamaged=ref(dents)))
    controls = hud.drive_controls()
    timer, progress = hud.timer_panel(), hud.progress_panel()
    drift, pickup = hud.drift_score_panel(), hud.pickup_popup()
    offer = mission_panel(gc)
    pause = hud.pause_menu(resume=[gc("Pause_Resume", False)], restart=[gc("Restart")], home=[gc("Home")],
                           choose_controls=lambda n: [gc("SetMobileControls", n)],
                           extra=[button("Abort", "ABORT MISSION", [gc("MissionAbort")], offset=(0, 100),
                                         size=(300, 56), color="#e76f51")])
    won = hud.result_screen("LevelUpCanvas", "MISSION COMPLETE", RESULT_ROWS, balance=True, buttons=[
        button("Continue", "CONTINUE", [gc("MissionCompleteContinue")], anchor=(0.5, 0), offset=(0, 60),
               size=(240, 60), color="#2a9d8f"),
        button("Double", "REWARD x2", [gc("WatchVideo", False)], anchor=(0.5, 0), offset=(-270, 60), size=(220, 60),
               color="#ffc300"),
        button("Extra", "+50", [gc("WatchVideo", True)], anchor=(0.5, 0), offset=(270, 60), size=(220, 60),
               color="#ffc300"),
    ])
    failed = hud.result_screen("LevelFailCanvas", "MISSION FAILED", RESULT_ROWS, balance=True, buttons=[
        button("Continue", "CONTINUE", [gc("ContinueOnMissionComplete")], anchor=(0.5, 0), offset=(0, 60),
               size=(240, 60), color="#e76f51"),
    ])
    for screen in (won, failed):
        ads.interstitial_on_open(screen)
    # Back to front: the driving controls under everything, the HUD, then the dialogs.
    root = canvas([
        controls,
        coins, damage,
        hud.pause_button([gc("Pause_Resume", True)]),
        arrow,
        reset_same,
        hud.hud_button("ResetStart", "START", [gc("ResetCartoStart")], (-80, -165)),
        handling, dents, dash, timer, progress, drift, pickup, offer,
    ] + list(mode_hud) + dealer_panels + [pause, fuel, repair, poor, short, won, failed])
    ads.banner_marker(root)
    fields = {
        "Coins": coins.text, "CarDamageTxt": damage.text, "MissionTimer": offer.countdown,
        "PauseCanvas": pause, "CanvasCarDamage": repair, "CanvasNotEnoughCoins": poor, "repairCoinsNotice": short,
        "canvasFuel": fuel,
        "drive_controlls": controls,
        "LevelUpCanvas": won,
        "totalDistence_txt_up": won.values["TotalDistance"], "missionDistence_txt_up": won.values["MissionDistance"],
        "missionScore_txt_up": won.values["MissionScore"], "bonusScore_txt_up": won.values["Bonus"],
        "LevelFailCanvas": failed,
        "totalDistence_txt_fail": failed.values["TotalDistance"],
        "missionDistence_txt_fail": failed.values["MissionDistance"],
        "missionScore_txt_fail": failed.values["MissionScore"], "bonusScore_txt_fail": failed.values["Bonus"],
        "missionPanel": offer, "TimerPanel": timer, "CPandDistencePanel": progress, "DrifftScorePanel": drift,
        "PickScorePanel": pickup, "CPandDistence_txt": progress.text, "mission_txt": offer.statement,
        "timer_txt": timer.text, "drifftScore_txt": drift.text, "pick_txt": pickup.text,
        "Statement_timer_txt": offer.given, "btnRestart": pause.restart,
        "imgCtrls": pause.controls,
        "sliderGlobalVol": pause.master, "sliderMusicVol": pause.music, "sliderSoundVol": pause.sound,
        "crashWoodSound": ["CrashWood"],
        "Damage90to40": "Damage90to40", "Damage40to0": "Damage40to0", "NoDamage": "NoDamage",
        "DamageIcon": damage.icon, "DamageFixBtn": damage.fix,
        "bhvrChanger": handling, "grip": handling.grip, "drift": handling.drift,
        "ResertSamePos": reset_same, "dirArrow": arrow,
    }
    return root, fields


def as_refs(value):
    if isinstance(value, list):
        return [as_refs(v) for v in value]
    return ref(value) if isinstance(value, Obj) else value


# ---- The scene ----

def generate(out):
    rng = random.Random(SEED)
    ramps = table("ramps", "ramps", city.RAMP_KEYS)
    places = tables.check("tools/tables/main_scene/places.json", tables.load("main_scene/places"),
                          ("spawn", "repairShop", "looseCrates", "cash"))
    player_cars = cars.player_cars()
    controller = obj("GameController")

    def gc(operation, argument=None):
        return call(controller, "GameController", operation, argument)

    records, triggers, items = mission_objects(ramps)
    sx, sz, syaw = city.at(places["spawn"], "tools/tables/main_scene/places.json: spawn", heading=True)
    check_spawn_lane((sx, sz, syaw), ramps)
    spawn = obj("SpawnPoint", pos=[sx, 0.7, sz], rot=[0, syaw, 0])
    # The camera starts behind the car it chases.
    camera = obj("ChaseCamera", pos=[sx - math.sin(math.radians(syaw)) * 8, 4, sz - math.cos(math.radians(syaw)) * 8],
                 comps=[comp("Camera", farClipPlane=700), comp("ChaseCamera")])
    world = [
        obj("Environment", comps=[comp("Environment", ambientColor="#8c939e", fogStart=120, fogEnd=520)]),
        obj("Sun", rot=[50, -35, 0], comps=[comp("Light", intensity=1.1)]),
        camera,
        obj("Destruction", comps=[comp("DestructionController")]),
        obj("Music", comps=[comp("GameMusic")]),
        spawn,
    ] + city.city(rng)
    ramp_props = stunts(ramps)
    dealer_rows = table("dealers", "dealers", ("name", "car", "price", "at"))
    for n, d in enumerate(dealer_rows):
        if not 0 <= d["car"] < len(player_cars):
            raise contentgen.GenerationError(f"{where('dealers', 'dealers', n)}: car {d['car']} is not in "
                                             f"tools/tables/cars.json (0 to {len(player_cars) - 1})")
    panels = [dealer_panel(gc, d, player_cars[d["car"]]) for d in dealer_rows]
    dealers = obj("Dealers", children=[dealer(d, p, where("dealers", "dealers", n))
                                       for n, (d, p) in enumerate(zip(dealer_rows, panels))])
    cash = tables.check("tools/tables/main_scene/places.json: cash", places["cash"], ("count", "amounts"))
    world += [ramp_props, triggers, items, cash_pickups(rng, cash), loose_crates(places["looseCrates"]),
              repair_shop(places["repairShop"]), dealers]
    traffic_object = city.traffic()
    modes_world, mode_hud, mode_controllers, blocks = mode_pieces(out, places, ramps, dealer_rows)
    world += modes_world
    ui_root, ui_fields = user_interface(gc, panels, mode_hud)
    arrow = ui_fields["dirArrow"]
    fill(mode_controllers["taxi"], comps=[modes.taxi_controller(*mode_controllers["taxiParts"], arrow)])
    fill(controller, comps=[
        comp("ModeHandler"),
        comp("GameController", missions=records, carList="CarList", carSpawnPos=ref(spawn), ChaseCamera=ref(camera),
             **{k: as_refs(v) for k, v in ui_fields.items()},
             # A new car from a dealer: its panel closes and the new car drives.
             OnCarEnterEvent=[show(p, False) for p in panels] + [gc("Controlls", True)],
             stunts=ref(ramp_props), trafficComponent=ref(traffic_object), driftModeCloseColliders=ref(blocks)),
        # Back on the road from the harbour, from below the world or off its roof.
        comp("CarRecovery", roads=ref(traffic_object)),
    ])
    out.scene("MainScene", world + [traffic_object, ui_root, controller, mode_controllers["taxi"],
                                    mode_controllers["parking"], mode_controllers["drift"]])


if __name__ == "__main__":
    contentgen.run(generate)
