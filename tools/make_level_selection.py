#!/usr/bin/env python3
"""Writes the level selection ("LevelSelection", also "3_LevelSelection"):
content/scenes/LevelSelection.json.

A strip of level buttons wider than the screen, scrolled sideways. The progress manager copies
the button template into the strip once per level and names each copy by its number; the
template rests in the locked look (lock shown; number, stars, marker and the watch-video offer
hidden), and each button switches on what its level's progress shows.
"""
import contentgen
from contentgen import ads, career
from contentgen.objects import call, comp, fill, obj, ref, show
from contentgen.ui import button, canvas, image, panel, pinned, text, ui

TILE = (170, 200)
STAR = "\u2605"


def lock_icon():
    """A padlock drawn from a ring and a body."""
    return ui("Lock", size=(60, 70), offset=(0, 0), children=[
        image("Shackle", "#e9ecef", size=(44, 44), offset=(0, 16), sprite="Circle"),
        image("Hole", "#3d4a5c", size=(26, 26), offset=(0, 16), sprite="Circle"),
        image("Body", "#e9ecef", size=(56, 40), offset=(0, -12)),
        image("Keyhole", "#3d4a5c", size=(8, 16), offset=(0, -12)),
    ])


def level_template():
    """The level button in its locked look. Its bindings point at itself, so every copy plays
    and unlocks its own level."""
    tile = obj("LevelButton", active=False)
    number = text("Number", "", size=(150, 90), offset=(0, 14), font=64, bold=True, active=False)
    stars = [text(f"Star{k + 1}", STAR, size=(40, 40), offset=(-44 + 44 * k, -62), font=36, color="#ffd60a",
                  active=False) for k in range(3)]
    marker = image("CurrentLevel", "#2a9d8f", anchor=(0.5, 0), size=(150, 36), offset=(0, 26), active=False,
                   children=[text("Label", "PLAY", size=(150, 36), font=22, bold=True)])
    # The unlock comes at once, then a rewarded video (ShowRewardedAd).
    offer = ui("WatchVideo", anchor=(0.5, 0), size=(160, 44), offset=(0, -30), active=False,
               comps=[comp("Image", color="#ffc300"), comp("Button"), comp("PlaySFX_OnClick"),
                      comp("ShowRewardedAd", AfterRewardAd=[call(tile, "WatchAdToUnlock", "AfterWatchVideo")])],
               children=[text("Label", "UNLOCK (VIDEO)", size=(160, 44), font=18, bold=True, color="#1b2433")])
    lock = lock_icon()
    return fill(tile, comps=[
        comp("UiRect", size=list(TILE)),
        comp("Image", color="#3d4a5c"),
        comp("Button", interactable=False, onClick=[call(tile, "Levels", "Play")]),
        comp("PlaySFX_OnClick"),
        comp("Levels", btn=ref(tile), LevelNo=ref(number), Stars=[ref(s) for s in stars], CurrentLevel=ref(marker),
             LockIcon=ref(lock)),
        comp("WatchAdToUnlock", btnWatchVideo=ref(offer)),
    ], children=[number, lock] + stars + [marker, offer])


def generate(out):
    levels = len(career.level_rows())
    template = level_template()
    content = obj("Content", comps=[
        comp("UiRect", anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5], size=[0, 0]),
        comp("LayoutGroup", spacing=[30, 0], padding={"left": 80, "right": 50, "top": 30}, fitWidth=True),
    ])
    strip = obj("LevelStrip")
    fill(strip, comps=[
        comp("UiRect", anchorMin=[0, 0.5], anchorMax=[1, 0.5], size=[0, 290], offset=[0, -10]),
        # The arrow keys step one button; a wheel notch half of one.
        comp("ScrollView", content=ref(content), arrowStep=TILE[0] + 30, wheelStep=(TILE[0] + 30) / 2),
        comp("LevelManger", parentFirst=ref(content), IconPrefab=ref(template), zigzag=True, offset=0,
             FileName=career.PROGRESS_FILE, TotalLevels=levels),
    ], children=[content])
    # The question dims the screen and takes every touch until it is answered.
    confirm = image("ResetConfirm", "#000000b0", stretch=True, active=False)
    fill(confirm, children=[panel("Dialog", "RESET PROGRESS?", [
        text("Info", "Every level but the first locks again and the stars are gone.", offset=(0, 30),
             size=(560, 60), font=22),
        button("Yes", "RESET", [call(strip, "LevelManger", "Reset")], offset=(-140, -80), size=(220, 60),
               color="#e63946"),
        button("No", "CANCEL", [show(confirm, False)], offset=(140, -80), size=(220, 60), color="#6c757d"),
    ], size=(620, 300), active=None)])
    ui_root = canvas([
        image("Background", "#14213d", stretch=True),
        image("Band", "#1b2d52", anchor=(0.5, 0.5), size=(4000, 330), offset=(0, -10)),
        text("Title", "CAREER", anchor=(0.5, 1), size=(600, 70), offset=(0, -70), font=52, bold=True),
        text("Subtitle", "Choose a level  -  drag, scroll or use the arrow keys for more", anchor=(0.5, 1), size=(700, 40), offset=(0, -125),
             font=24, color="#adb5bd"),
        strip,
        pinned("Back", (0, 1), (160, 56), (30, -30), comps=[
            comp("Image", color="#2d7dd2"), comp("Button", onClick=[call(strip, "LevelManger", "MainMenu")]),
            comp("PlaySFX_OnClick")], children=[text("Label", "< BACK", size=(160, 56), font=22, bold=True)]),
        pinned("Reset", (1, 0), (240, 52), (-30, 30), comps=[
            comp("Image", color="#6c757d"), comp("Button", onClick=[show(confirm)]), comp("PlaySFX_OnClick")],
            children=[text("Label", "RESET PROGRESS", size=(240, 52), font=20, bold=True)]),
        template,
        confirm,
    ])
    out.scene("LevelSelection", [obj("Camera", comps=[comp("Camera")]), ui_root])


if __name__ == "__main__":
    contentgen.run(generate)
