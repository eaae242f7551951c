#!/usr/bin/env python3
"""Writes the career levels ("Career Mode"): content/scenes/CareerMode.json.

The city is the open world's (contentgen.city, same seed), with its traffic. The twelve levels
are rows of tools/tables/career/levels.json: each its own route of gates through the city, an
instruction and, on most, a countdown. All of them live in this one scene, hidden; the level
run shows the one being played, and the next level is played by loading the scene again.
"""
import random

import contentgen
from contentgen import ads, career, cars, city, hud
from contentgen.objects import call, comp, fill, obj, ref, show
from contentgen.ui import button, canvas, image, panel, text, ui

PICKUP = "Pickup"             # the car the swap level hands over
KEEP_PLAYING_SECONDS = 30     # what the keep-playing offer adds to a clock that ran out


def pickup_template():
    for car in cars.player_cars():
        if car["name"] == PICKUP:
            return cars.template_name(car)
    raise contentgen.GenerationError(f"tools/tables/cars.json: no car named {PICKUP!r} for the swap level")


def notice(name, label, sfx, colour):
    """A short notice in the middle of the screen with a sound, each time it is shown."""
    return image(name, "#1b2433c0", anchor=(0.5, 1), size=(420, 64), offset=(0, -130), active=False,
                 extra=[comp("PlaySfxOnEnable", sfx=sfx, delay=0), comp("DisableObject", wait=1.2)],
                 children=[text("Label", label, size=(400, 60), font=30, bold=True, color=colour)])


def pause_menu(gh):
    """Resume, restart, home, rate, give up (the level ends as failed) and the control chooser."""
    # Between the top row and the control chooser; the volume sliders below, as in the city.
    rate = button("Rate", "RATE US", [gh("Rate")], offset=(-180, 98), size=(240, 50), color="#ffc300",
                  click_sound=False)
    give_up = button("GiveUp", "GIVE UP", [gh("Resume"), gh("CancelKeepPlaying")], offset=(180, 98),
                     size=(240, 50), color="#e76f51", click_sound=False)
    note = text("GiveUpNote", "Giving up ends the level as failed.", offset=(0, -254), size=(600, 30), font=18,
                color="#adb5bd")
    return hud.pause_menu(resume=[gh("Resume")], restart=[gh("Restart")], home=[gh("Home")],
                          choose_controls=lambda n: [gh("SetMobileControls", n)], extra=[rate, give_up, note],
                          restart_active=True, volumes=True, click_sound=False)


def keep_playing_offer(gh, seconds):
    """When the clock runs out: keep playing with more time, or let the level end. The world holds
    while it waits; its own count runs down beside the question. Until rewarded videos exist the
    extra time is given at once."""
    question = text("Question", f"Keep playing with {seconds} more seconds?", offset=(0, 70), size=(580, 44),
                    font=24)
    count = text("Seconds", "5", offset=(0, 10), size=(160, 70), font=54, bold=True, color="#ffd60a")
    keep = button("KeepPlaying", f"KEEP PLAYING +{seconds}s", [gh("ConfirmKeepPlaying"), gh("KeepPlaying")],
                  anchor=(0.5, 0), size=(300, 60), offset=(-160, 45), color="#2a9d8f", font=22, click_sound=False)
    no = button("NoThanks", "NO THANKS", [gh("CancelKeepPlaying")], anchor=(0.5, 0), size=(240, 60),
                offset=(170, 45), color="#6c757d", font=22, click_sound=False)
    offer = panel("KeepPlayingOffer", "TIME'S UP!", [question, count, keep, no], size=(680, 330))
    offer.count = count
    return offer


def button_row(buttons):
    """Buttons along the bottom of a result screen, left to right; (key, label, bindings, colour,
    whether the button clicks itself)."""
    gap = 190
    first = -gap * (len(buttons) - 1) / 2
    return [button(key, label, clicks, anchor=(0.5, 0), size=(170, 60), offset=(first + gap * n, 50), color=colour,
                   font=20, click_sound=clicks_itself)
            for n, (key, label, clicks, colour, clicks_itself) in enumerate(buttons)]


def result_screens(gh):
    """The success and the fail screen, and the coins line they share."""
    won = career.result_screen("LevelComplete", "LEVEL COMPLETE", "#2a9d8f", button_row([
        ("Home", "HOME", [gh("Home")], "#6c757d", False),
        ("Restart", "RESTART", [gh("Restart")], "#2d7dd2", False),
        # The doubling is credited at once, then a video shows (ShowRewardedAd below).
        ("Double", "COINS x2", [], "#ffc300", True),
        ("Next", "NEXT", [gh("NextLevel")], "#2a9d8f", False),
    ]))
    ads.reward_button(next(b for b in won["children"] if b["name"] == "Double"), [gh("onCoins2X")])
    failed = career.result_screen("LevelFailed", "LEVEL FAILED", "#e63946", button_row([
        ("Home", "HOME", [gh("Home")], "#6c757d", False),
        ("Skip", "SKIP TO LEVELS", [gh("onLevelSkip")], "#ffc300", True),
        ("Restart", "RETRY", [gh("Restart")], "#2a9d8f", False),
    ]))
    for screen in (won, failed):
        ads.interstitial_on_open(screen)
    return won, failed, career.coins_line()


def generate(out):
    rows = career.level_rows()
    game = obj("Game")

    def gh(operation, argument=None):
        return call(game, "GameHandler", operation, argument)

    # The user interface. Go's bindings follow once the intro exists.
    handling = hud.handling_changer([gh("ChangeRoadGrip")], offset=(-80, -44))
    reset = hud.hud_button("ResetBtn", "RESET", [gh("ResetCar")], (-80, -106))
    pause_button = button("PauseBtn", "II", [gh("Pause")], anchor=(0, 1), size=(64, 64), offset=(50, -44),
                          color=hud.SHADE, font=28, click_sound=False)
    # The on-screen controls cover the screen, so the buttons go over them.
    driving = ui("HUD", stretch=True, active=False, children=[hud.drive_controls(), pause_button, handling, reset,
                                                              hud.dash()])
    ads.banner_marker(driving)
    timer = hud.timer_panel()
    gate_passed = notice("GatePassed", "GATE PASSED", "Checkpoint", career.GATE_COLOUR)
    car_taken = notice("CarTaken", "PICKUP TAKEN!", "DoorOpen", career.SWAP_COLOUR)
    go = []
    instruction = career.instruction_panel(go)
    pause = pause_menu(gh)
    offer = keep_playing_offer(gh, KEEP_PLAYING_SECONDS)
    won, failed, coins = result_screens(gh)
    ui_root = canvas([driving, timer, gate_passed, car_taken, instruction, offer, pause, won, failed, coins])

    levels, records, intro = [], [], None
    for n, row in enumerate(rows):
        where = f"tools/tables/career/levels.json: levels[{n}]"
        level = career.level(n + 1, row, where, on_gate=[show(gate_passed)], on_swap=[gh("buyCarInGamewithCoins")],
                             pickup_template=pickup_template())
        record = {"levelPrefab": ref(level.content), "LevelInstruction": row["instruction"]}
        if row.get("intro"):
            if intro:
                raise contentgen.GenerationError(f"{where}: a second level with an intro flight; the scene has one")
            # At its end the car takes over: the level starts without waiting for Go.
            intro = career.intro(level.route, lambda flight: [gh("AfterTimeLine"), show(flight, False),
                                                              show(instruction, False), gh("LevelStartEvent")])
            fill(level.content, children=[intro])
            record["TimeLine"] = ref(intro)
        if "countdown" in row:
            record["EventLevelStart"] = [gh("SetTimeRemaining", row["countdown"]), gh("RunTimer"), show(timer)]
        levels.append(level.content)
        records.append(record)
    # Go skips the intro flight where there is one (nothing happens elsewhere), then starts.
    go.extend(([call(intro, "CutScene", "Skip")] if intro else []) + [show(instruction, False), gh("LevelStartEvent")])

    first_spawn = levels[0]["children"][0]["transform"]["position"]
    camera = obj("ChaseCamera", pos=[first_spawn[0], 4, first_spawn[2] - 8],
                 comps=[comp("Camera", farClipPlane=700), comp("ChaseCamera")])
    traffic = city.traffic()
    music = obj("Music", comps=[comp("GameMusic")])
    world = [
        obj("Environment", comps=[comp("Environment", ambientColor="#8c939e", fogStart=120, fogEnd=520)]),
        obj("Sun", rot=[50, -35, 0], comps=[comp("Light", intensity=1.1)]),
        camera,
    ] + city.city(random.Random(city.SEED)) + [
        traffic,
        obj("Progress", comps=[comp("LevelManger", FileName=career.PROGRESS_FILE, TotalLevels=len(rows))]),
        obj("Levels", children=levels),
        music,
    ]
    fields = {
        "CanShowInstruction": True, "Instruction": ref(instruction.text), "InstructionPanel": ref(instruction),
        "levels": records, "carList": "CarList", "TrafficComponent": ref(traffic), "GamePlayBGSound": ref(music),
        "eventGameStart": [gh("Start_Instructions")],
        "eventVehicleStart": [show(driving)],
        "eventPause": [show(pause)],
        "eventResume": [show(pause, False)],
        "eventFail": [show(driving, False), show(timer, False), show(failed), show(coins)],
        "eventSuccess": [show(driving, False), show(timer, False), show(won), show(coins)],
        "txtLevelFailTotalCoins": ref(coins), "timeText": ref(timer.text),
        "imgCtrls": [ref(c) for c in pause.controls],
        "sliderGlobalVol": ref(pause.master), "sliderMusicVol": ref(pause.music), "sliderSoundVol": ref(pause.sound),
        "OnCarBuyEvent": [show(car_taken)],
        "grip": ref(handling.grip), "drift": ref(handling.drift),
        "ChaseCamera": ref(camera),
        "keepPlayingSeconds": KEEP_PLAYING_SECONDS,
        "eventKeepPlaying": [show(driving, False), show(offer)],
        "eventKeepPlayingTaken": [show(offer, False), show(driving)],
        "eventKeepPlayingDeclined": [show(offer, False)],
        "keepPlayingTimeText": ref(offer.count),
    }
    if intro:
        fields["TimeLineParent"] = ref(intro)
    # Back on the road from the harbour, from below the world or off its roof, as in the city.
    fill(game, comps=[comp("GameHandler", **fields), comp("CarRecovery", roads=ref(traffic))])
    # The level events' facade, so a career opened straight away logs them too; reached from the
    # first screen, it takes the place of that screen's facade.
    analytics = obj("AnalyticsEvents", comps=[comp("AnalyticsEvents")])
    out.scene("CareerMode", world + [ui_root, game, analytics])


if __name__ == "__main__":
    contentgen.run(generate)
