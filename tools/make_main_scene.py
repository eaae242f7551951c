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
from contentgen import cars, city, hud, missions, tables
from contentgen.objects import Obj, box, call, comp, fill, mesh, obj, ref, show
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
                "minimumtime_ForMission", "trigger", "start", "after")
MISSION_PROPS = ("gates", "crates", "finish", "rampGates")


def mission_props(row, ramps, place):
    """The objects a mission shows while it runs, from the one prop key its row has."""
    props = [k for k in MISSION_PROPS if k in row]
    if len(props) != 1:
        raise contentgen.GenerationError(f"{place}: needs exactly one of {', '.join(MISSION_PROPS)}")
    if "gates" in row:
        return [missions.checkpoint(f"CP{n}", *city.at(p, place)) for n, p in enumerate(row["gates"])]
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


def mission_objects(ramps):
    """The mission records, the "Missions" object (offer rings) and "MissionItems" (props,
    start and end places)."""
    data = tables.load("main_scene/missions")
    rows = table("missions", "missions", MISSION_KEYS, MISSION_PROPS + ("record", "challanger", "player"))
    records, triggers, items = [], [], []
    for index, row in enumerate(rows):
        place = where("missions", "missions", index)
        x, z = city.at(row["trigger"], place)
        marker = missions.trigger_marker(f"Mission{index}", x, z, row["colour"], index, row["missionType"])
        triggers.append(marker)
        sx, sz, syaw = city.at(row["start"], place, heading=True)
        ax, az, ayaw = city.at(row["after"], place, heading=True)
        start = obj(f"Start{index}", pos=[sx, 0.7, sz], rot=[0, syaw, 0])
        after = obj(f"After{index}", pos=[ax, 0.7, az], rot=[0, ayaw, 0])
        props = obj(f"Items{index}", children=mission_props(row, ramps, place), active=False)
        items.extend([props, start, after])
        records.append(missions.record(
            row["missionType"], marker, props, row["missionStatement"], row["givenTime"],
            row["reduceTime_ForNextMission"], row["minimumtime_ForMission"], start, after,
            row.get("challanger", data["challanger"]), row.get("player", data["player"]), row.get("record")))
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
    name = dealer["name"]
    p = panel(f"{name}Panel", "CAR DEALER", [], size=(560, 320))
    price = text("Price", str(dealer["price"]), offset=(0, 10), font=28, color="#ffd60a")
    close = [show(p, False), gc("Controlls", True)]
    p.price = price
    return fill(p, children=[
        text("Car", car["name"].upper(), offset=(0, 60), font=30, bold=True),
        price,
        button("BuyCoins", "BUY", [gc("buyCarInGamewithCoins")] + close, offset=(-140, -80), size=(220, 60),
               color="#ffc300"),
        button("BuyAd", "WATCH VIDEO", [gc("buyCarInGamewithAd")] + close, offset=(140, -80), size=(220, 60),
               color="#2a9d8f"),
        button("Close", "NO THANKS", close, offset=(0, -150), size=(200, 50), color="#6c757d"),
    ])


def dealer(row, p, place):
    x, z = city.at(row["at"], place)
    d = obj(row["name"], tag="CarDealer", pos=[x, 1.5, z])
    return fill(d, comps=[box([10, 3, 10], trigger=True),
                          comp("CarDealerCheckpoint", StopCar=True, pricetxt=[ref(p.price)], thisCarIndex=row["car"],
                               OnEnterEvent=[show(p), call(d, "CarDealerCheckpoint", "SetPriceofCar", row["price"])],
                               OnExitEvent=[show(p, False)])],
                children=[obj("Stand", pos=[0, -1.45, 0], scale=[9, 0.1, 9], comps=[mesh("Cylinder", "#e9c46a")]),
                          obj("PriceTag", pos=[0, 3, 0], comps=[comp("Text3D", text=f"{row['price']}", size=0.8,
                                                                     billboard=True, color="#ffd60a")])])


# ---- The user interface ----

def dialogs(gc):
    """The open world's own dialogs: out of fuel, the repair shop, not enough coins."""
    fuel = panel("CanvasFuel", "OUT OF FUEL", size=(560, 300), children=[
        text("Info", "Your tank is empty.", offset=(0, 10), font=24),
        button("Refill", "REFUEL (VIDEO)", [gc("WatchVideoToRefill")], offset=(0, -80), size=(300, 60), color="#2a9d8f"),
    ])
    repair = panel("CanvasCarDamage", "REPAIR SHOP", [], size=(600, 340))
    fill(repair, children=[
        text("Info", "Fix the car's condition back to 100.", offset=(0, 40), font=22),
        button("ByCoins", "500 COINS", [gc("CarRepairByCoins")], offset=(-150, -50), size=(240, 60), color="#ffc300"),
        button("ByAd", "WATCH VIDEO", [gc("CarRepairByAd")], offset=(150, -50), size=(240, 60), color="#2a9d8f"),
        button("Close", "CLOSE", [show(repair, False)], offset=(0, -130), size=(180, 50), color="#6c757d"),
    ])
    poor = panel("CanvasNotEnoughCoins", "NOT ENOUGH COINS", [], size=(520, 260))
    fill(poor, children=[button("Ok", "OK", [show(poor, False)], offset=(0, -60), size=(180, 56))])
    return fuel, repair, poor


def mission_panel(gc):
    """The offer: what the mission asks, its time, the countdown to the automatic start."""
    p = image("MissionPanel", "#1b2433e6", anchor=(0.5, 0), size=(640, 200), offset=(0, 150), active=False)
    p.statement = text("Statement", "", anchor=(0.5, 1), size=(600, 80), offset=(0, -50), font=24)
    p.given = text("GivenTime", "", anchor=(0, 0), size=(160, 40), offset=(100, 40), font=22, color="#ffd60a")
    p.countdown = text("Countdown", "7", anchor=(0.5, 0.5), size=(120, 40), offset=(0, -10), font=22, color="#adb5bd")
    return fill(p, children=[
        p.statement, p.given, p.countdown,
        button("Accept", "GO!", [gc("MissionAccept")], anchor=(1, 0), size=(140, 52), offset=(-250, 40),
               color="#2a9d8f"),
        button("Reject", "LATER", [gc("MissionReject"), show(p, False)], anchor=(1, 0), size=(140, 52),
               offset=(-90, 40), color="#6c757d"),
    ])


RESULT_ROWS = [("Total distance", "TotalDistance"), ("Mission distance", "MissionDistance"),
               ("Mission score", "MissionScore"), ("Bonus", "Bonus")]


def user_interface(gc, dealer_panels):
    """The canvas, and the parts of it the controller points at, by the controller's field."""
    fuel, repair, poor = dialogs(gc)
    coins = hud.coins_panel()
    damage = hud.damage_panel([show(repair)])
    arrow = hud.direction_arrow()
    reset_same = hud.hud_button("ResetSamePos", "RESET", [gc("ResetCartoSamePos")], (-80, -110))
    handling = hud.handling_changer([gc("ChangeRoadGrip")])
    controls = hud.drive_controls()
    timer, progress = hud.timer_panel(), hud.progress_panel()
    drift, pickup = hud.drift_score_panel(), hud.pickup_popup()
    offer = mission_panel(gc)
    pause = hud.pause_menu(resume=[gc("Pause_Resume", False)], restart=[gc("Restart")], home=[gc("Home")],
                           choose_controls=lambda n: [gc("SetMobileControls", n)],
                           extra=[button("Abort", "ABORT MISSION", [gc("MissionAbort")], offset=(0, 100),
                                         size=(300, 56), color="#e76f51")])
    won = hud.result_screen("LevelUpCanvas", "MISSION COMPLETE", RESULT_ROWS, [
        button("Continue", "CONTINUE", [gc("MissionCompleteContinue")], anchor=(0.5, 0), offset=(0, 60),
               size=(240, 60), color="#2a9d8f"),
        button("Double", "REWARD x2", [gc("WatchVideo", False)], anchor=(0.5, 0), offset=(-270, 60), size=(220, 60),
               color="#ffc300"),
        button("Extra", "+50", [gc("WatchVideo", True)], anchor=(0.5, 0), offset=(270, 60), size=(220, 60),
               color="#ffc300"),
    ])
    failed = hud.result_screen("LevelFailCanvas", "MISSION FAILED", RESULT_ROWS, [
        button("Continue", "CONTINUE", [gc("ContinueOnMissionComplete")], anchor=(0.5, 0), offset=(0, 60),
               size=(240, 60), color="#e76f51"),
    ])
    root = canvas([
        coins, damage,
        hud.pause_button([gc("Pause_Resume", True)]),
        arrow, arrow.distance,
        reset_same,
        hud.hud_button("ResetStart", "START", [gc("ResetCartoStart")], (-80, -165)),
        handling, controls, timer, progress, drift, pickup, offer,
        pause, fuel, repair, poor, won, failed,
    ] + dealer_panels)
    fields = {
        "Coins": coins.text, "CarDamageTxt": damage.text, "MissionTimer": offer.countdown,
        "PauseCanvas": pause, "CanvasCarDamage": repair, "CanvasNotEnoughCoins": poor, "canvasFuel": fuel,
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
    spawn = obj("SpawnPoint", pos=[sx, 0.7, sz], rot=[0, syaw, 0])
    # The camera starts behind the car it chases.
    camera = obj("ChaseCamera", pos=[sx - math.sin(math.radians(syaw)) * 8, 4, sz - math.cos(math.radians(syaw)) * 8],
                 comps=[comp("Camera", farClipPlane=700), comp("ChaseCamera")])
    world = [
        obj("Environment", comps=[comp("Environment", ambientColor="#8c939e", fogStart=120, fogEnd=520)]),
        obj("Sun", rot=[50, -35, 0], comps=[comp("Light", intensity=1.1)]),
        camera,
        obj("Destruction", comps=[comp("DestructionController")]),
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
    ui_root, ui_fields = user_interface(gc, panels)
    fill(controller, comps=[
        comp("ModeHandler"),
        comp("GameController", missions=records, carList="CarList", carSpawnPos=ref(spawn), ChaseCamera=ref(camera),
             **{k: as_refs(v) for k, v in ui_fields.items()},
             stunts=ref(ramp_props), trafficComponent=ref(traffic_object)),
    ])
    out.scene("MainScene", world + [traffic_object, ui_root, controller])


if __name__ == "__main__":
    contentgen.run(generate)
