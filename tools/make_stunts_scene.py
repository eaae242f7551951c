#!/usr/bin/env python3
"""Writes the stunt tracks ("Stunts"): content/scenes/Stunts.json and the four tracks
content/templates/Stunts/Track1..4.json.

Each track is a list of pieces in tools/tables/stunts/tracks.json, laid one after another by
contentgen.track from the track's start, high above the sea: the start point (the template's
first child), the road, save-point gates, cash, the finish arch and a fall zone under it all.
The scene holds the sky, the sea, the chase camera, the music, the controller that copies the
stored track and the player's car, and its HUD, pause menu and result screens.
"""
import math
import random

import contentgen
from contentgen import hud, tables
from contentgen.objects import call, comp, fill, mesh, obj, ref, show, template_ref
from contentgen.track import Track
from contentgen.ui import button, canvas, ui

SEA_LEVEL = 0.0
SEED = 17

# Each piece's keys: those it needs and those it may have. Pieces lay road, props stand where
# the road has got to.
PIECES = {
    "straight": (("length",), ("rise", "width", "rails")),
    "kicker": (("length", "angle"), ("width",)),
    "gap": (("length",), ("drop",)),
    "landing": (("length", "angle"), ("width",)),
    "curve": (("radius", "angle"), ("bank", "width", "rails", "pipe")),
    "pipe": (("length",), ("width",)),
    "funnel": (("length", "to"), ("width",)),
    "beam": (("length", "width"), ()),
    "save": ((), ()),
    "finish": ((), ()),
    "coins": (("count", "spacing"), ("lateral", "height", "ahead")),
    "coinArc": (("points",), ()),
    "pillar": ((), ()),
}
TRACK_KEYS = ("name", "start", "heading", "width", "colour", "pieces")


def lay(row, place):
    track = Track(row["name"], row["start"], row["heading"], row["width"], row["colour"], sea_level=SEA_LEVEL)
    for n, piece in enumerate(row["pieces"]):
        where = f"{place}.pieces[{n}]"
        track.piece = n
        kind = piece.get("piece") if isinstance(piece, dict) else None
        if kind not in PIECES:
            raise contentgen.GenerationError(f"{where}: unknown piece {kind!r} (known: {', '.join(PIECES)})")
        required, optional = PIECES[kind]
        args = dict(tables.check(where, piece, ("piece",) + required, optional))
        del args["piece"]
        if kind == "save":
            track.save_point()
        elif kind == "finish":
            track.finish()
        elif kind == "coinArc":
            track.coin_arc(args["points"])
        elif kind == "pillar":
            track.pillar()
        else:
            getattr(track, kind)(**args)
    return track


def tracks():
    rows = tables.rows("stunts/tracks", "tracks", TRACK_KEYS)
    return [lay(row, f"tools/tables/stunts/tracks.json: tracks[{n}]") for n, row in enumerate(rows)]


# ---- The user interface ----

def user_interface(sc):
    timer = hud.timer_panel(offset=(0, -40), active=True)
    pause_button = hud.pause_button([sc("Pause")])
    # Back to the last save point, for a car stuck on its roof or facing the wrong way.
    reset = hud.hud_button("ResetBtn", "RESET", [sc("ResetCarToPosition")], (-80, -44))
    status = ui("Hud", stretch=True, children=[timer, pause_button, reset])
    controls = hud.drive_controls()
    pickup = hud.pickup_popup()
    go = hud.banner("GO!", name="Go")
    pause = hud.pause_menu(resume=[sc("Resume")], restart=[sc("Restart")], home=[sc("Home")],
                           choose_controls=lambda n: [sc("SetMobileControls", n)], restart_active=True)
    rows = [("Cash collected", "Cash"), ("Bonus", "Bonus")]

    # Next hides the win screen (added once the screen stands), then starts the next track.
    next_clicks = [sc("ContinueOnMissionComplete")]

    def result_buttons(with_next):
        row = [("Restart", "RESTART", [sc("Restart")], "#2d7dd2"), ("Home", "HOME", [sc("Home")], "#6c757d"),
               ("Rate", "RATE", [sc("Rate")], "#ffc300")]
        if with_next:
            row.insert(0, ("Next", "NEXT", next_clicks, "#2a9d8f"))
        width = 170
        first = -(len(row) - 1) * (width + 14) / 2
        return [button(key, label, clicks, anchor=(0.5, 0), offset=(first + k * (width + 14), 60), size=(width, 60),
                       color=colour)
                for k, (key, label, clicks, colour) in enumerate(row)]

    won = hud.result_screen("WinCanvas", "TRACK COMPLETE", rows, result_buttons(True), values_shown=True)
    lost = hud.result_screen("FailCanvas", "TIME'S UP", rows, result_buttons(False), values_shown=True)
    next_clicks.insert(0, show(won, False))
    root = canvas([status, controls, pickup, go, pause, won, lost])
    events = {
        "eventLevelStart": [show(go), show(status), show(controls), show(won, False), show(lost, False)],
        "eventPause": [show(pause), show(controls, False), show(go, False)],
        "eventResume": [show(pause, False), show(controls)],
        "eventWin": [show(status, False), show(controls, False), show(won)],
        "eventFail": [show(status, False), show(controls, False), show(lost)],
    }
    fields = {
        "imgCtrls": [ref(c) for c in pause.controls],
        "pickScore": ref(pickup), "txtPickupCash": ref(pickup.text), "txtTimer": ref(timer.text),
        "txtWinMissionScore": ref(won.values["Cash"]), "txtWinBonusScore": ref(won.values["Bonus"]),
        "txtFailMissionScore": ref(lost.values["Cash"]), "txtFailBonusScore": ref(lost.values["Bonus"]),
        "sliderGlobalVol": ref(pause.master), "sliderMusicVol": ref(pause.music), "sliderSoundVol": ref(pause.sound),
    }
    return root, fields, events


# ---- The scene ----

def islands(rng, count=7):
    """Low islands out at sea, around the tracks, so the water has a far side."""
    out = []
    for n in range(count):
        angle = 2 * math.pi * (n + rng.uniform(0.2, 0.8)) / count
        distance = rng.uniform(650, 900)
        x, z = distance * math.sin(angle), 300 + distance * math.cos(angle)
        w, d = rng.uniform(70, 160), rng.uniform(60, 140)
        out.append(obj(f"Island{n}", pos=[x, SEA_LEVEL - 4, z], rot=[0, rng.uniform(0, 180), 0], children=[
            obj("Sand", scale=[w, 14, d], comps=[mesh("Sphere", "#e9d8a6")]),
            obj("Wood", pos=[0, 4, 0], scale=[w * 0.7, rng.uniform(16, 30), d * 0.65], comps=[mesh("Sphere", "#52796f")]),
        ]))
    return obj("Islands", children=out)


def world(first):
    """Sky, light, the sea far below with its islands, the chase camera (behind the first
    track's start) and the music."""
    sx, sy, sz = first.start["transform"]["position"]
    return [
        obj("Environment", comps=[comp("Environment", skyColor="#7ec8f2", ambientColor="#9aa7b8",
                                       groundColor="#3d5a73", fogColor="#b9dcf2", fogStart=180, fogEnd=700)]),
        obj("Sun", rot=[45, -30, 0], comps=[comp("Light", intensity=1.15)]),
        obj("ChaseCamera", tag="MainCamera", pos=[sx, sy + 3, sz - 8],
            comps=[comp("Camera", farClipPlane=800), comp("ChaseCamera")]),
        obj("Sea", pos=[0, SEA_LEVEL, 300], scale=[2400, 1, 2400], comps=[mesh("Plane", "#2a6f97", "Water", [120, 120])]),
        islands(random.Random(SEED)),
        obj("Music", comps=[comp("GameMusic")]),
    ]


def generate(out):
    laid = tracks()
    for t in laid:
        out.template(f"Stunts/{t.name}", t.build())
    controller = obj("StuntsMissionCtrl")

    def sc(operation, argument=None):
        return call(controller, "StuntsMissionCtrl", operation, argument)

    objects = world(laid[0])
    ui_root, ui_fields, events = user_interface(sc)
    camera = objects[2]
    fill(controller, comps=[comp("StuntsMissionCtrl", carList="CarList",
                                 levelPrefabs=[template_ref(f"Stunts/{t.name}") for t in laid],
                                 ChaseCamera=ref(camera), **ui_fields, **events)])
    out.scene("Stunts", objects + [ui_root, controller])


if __name__ == "__main__":
    contentgen.run(generate)
