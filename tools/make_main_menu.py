#!/usr/bin/env python3
"""Writes the main menu ("MainMenu", position 1): content/scenes/MainMenu.json, and the avatars
the profile offers (content/templates/Avatars/, content/resources/Pictures/Avatars/).

Behind the menu the player's car turns on a lit stand (every car of the shared car list stands
there, hidden but for the stored one). Over it: the profile button, the coins and a video for
more, the mode buttons (city and career 0, parking 1, stunts 2, drift 3; each opens the garage,
the next scene in the scene order), and settings, rate, a link and quit. The settings panel
holds the three control pictures and the three volume sliders; the profile panel the name and
age fields and the avatars. The menu reads its stored settings and the profile through the
canvas's scene events when it is created, and plays the menu music.
"""
import math

import contentgen
from contentgen import cars, controls, frontend, hud, prizes, tables
from contentgen.customization import picture
from contentgen.objects import call, comp, copy, fill, mesh, obj, ref, show
from contentgen.ui import button, image, pinned, slider, text, ui

STAND_TOP = 0.3
SHADE = "#0d1117cc"
PANEL = "#1b2433f2"
MORE_LINK = "https://tarvelo.example.org"

# Skin, hair, shirt and whether a cap is worn, one row per avatar (tools/tables/menu/avatars.json).
AVATARS = [(row["skin"], row["hair"], row["shirt"], row["cap"])
           for row in tables.rows("menu/avatars", "avatars", ("skin", "hair", "shirt", "cap"))]


def look_at(eye, target):
    """Euler degrees that turn a camera at `eye` to face `target` (pitch down positive)."""
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def avatar_name(n):
    return f"Avatars/Avatar{n}"


def avatar_template(n, skin, hair, shirt, cap):
    """A head and shoulders built from round pieces, facing +Z."""
    parts = [
        obj("Shoulders", pos=[0, -0.85, 0], scale=[1.15, 0.6, 0.6], comps=[mesh("Capsule", shirt)]),
        obj("Neck", pos=[0, -0.45, 0], scale=[0.35, 0.3, 0.35], comps=[mesh("Cylinder", skin)]),
        obj("Head", scale=[0.8, 0.92, 0.8], comps=[mesh("Sphere", skin)]),
        obj("EyeLeft", pos=[-0.15, 0.06, 0.38], scale=[0.1, 0.13, 0.08], comps=[mesh("Sphere", "#1b1b1b")]),
        obj("EyeRight", pos=[0.15, 0.06, 0.38], scale=[0.1, 0.13, 0.08], comps=[mesh("Sphere", "#1b1b1b")]),
        obj("Mouth", pos=[0, -0.2, 0.37], scale=[0.2, 0.05, 0.06], comps=[mesh("Box", "#7f2a2a")]),
    ]
    if cap:
        parts += [obj("Cap", pos=[0, 0.3, 0], scale=[0.86, 0.38, 0.86], comps=[mesh("Sphere", hair)]),
                  obj("Peak", pos=[0, 0.28, 0.38], scale=[0.6, 0.05, 0.3], comps=[mesh("Box", hair)])]
    else:
        parts += [obj("Hair", pos=[0, 0.22, -0.05], scale=[0.86, 0.6, 0.86], comps=[mesh("Sphere", hair)])]
    return obj(f"Avatar{n}", children=parts)


def backdrop():
    """The lit stand with every player car on it as a still copy; the turntable shows the stored one."""
    car_objects = []
    for n, car in enumerate(cars.player_cars()):
        car_objects.append(copy(cars.template_name(car), f"Car{n}", pos=[0, STAND_TOP + 0.95, 0], active=False,
                                tag="Untagged", comps=[
                                    comp("Rigidbody", isKinematic=True),
                                    comp("VehicleController", inputSource="External", canControl=False,
                                         useFuelConsumption=False),
                                    {"type": "CarController", "enabled": False},
                                ]))
    # It turns by itself, and a swipe across the screen (the look area under the menu) turns it more.
    stand = obj("Turntable", comps=[comp("Turntable", cars=[ref(c) for c in car_objects], degreesPerSecond=14),
                                    comp("SwipeRotator", rotateSpeed=150)],
                children=[obj("Stand", pos=[0, STAND_TOP / 2, 0], scale=[6.2, STAND_TOP, 6.2],
                              comps=[mesh("Cylinder", "#5c6475", floats={"_Glossiness": 0.6})])] + car_objects)
    eye, target = [-1.2, 2.4, 10.5], [2.3, 0.9, 0]
    return [
        obj("Environment", comps=[comp("Environment", ambientColor="#8a93a6", groundColor="#3a3f4c",
                                       skyColor="#161b26", fog=False)]),
        obj("Sun", rot=[40, -30, 0], comps=[comp("Light", intensity=1.1)]),
        obj("MainCamera", pos=eye, rot=look_at(eye, target), tag="MainCamera",
            comps=[comp("Camera", fieldOfView=38, clearFlags="SolidColor", backgroundColor="#161b26",
                        nearClipPlane=0.1, farClipPlane=80)]),
        obj("Floor", scale=[40, 1, 40], comps=[mesh("Plane", "#2b303b", texture="Checker", tex_scale=[10, 10],
                                                     floats={"_Glossiness": 0.35})]),
        obj("BackWall", pos=[0, 4, -10], scale=[40, 8, 0.4], comps=[mesh("Box", "#262c3a")]),
        obj("Ring", pos=[0, 0.03, 0], scale=[6.5, 0.06, 6.5],
            comps=[mesh("Cylinder", frontend.ACCENT, floats={"Emission": 0.7})]),
        stand,
    ]


def modal(name, title, size, children):
    """A dialog over a dark cover that takes every press behind it; `.box` is the dialog."""
    box = image("Box", PANEL, size=size, children=[
        text("Title", title, anchor=(0.5, 1), offset=(0, -38), size=(size[0] - 40, 50), font=32, bold=True),
    ] + children)
    m = image(name, "#000000a0", stretch=True, active=False, children=[box])
    m.box = box
    return m


def control_picture(menu, name, caption, clicks, x, icon):
    return ui(name, size=(170, 120), offset=(x, 95), comps=[
        comp("Image", color="#ffffff"), comp("Button", onClick=[call(menu, "MainMenu", clicks)]), comp("PlaySFX_OnClick"),
    ], children=icon + [text("Label", caption, anchor=(0.5, 0), size=(170, 34), offset=(0, 20), font=20, bold=True,
                             color="#1b2433")])


def control_icons():
    dark = "#1b2433"
    buttons = [image("Left", dark, size=(46, 46), offset=(-34, 18), children=[text("Arrow", "<", size=(46, 46), font=30,
                                                                                     bold=True)]),
               image("Right", dark, size=(46, 46), offset=(34, 18), children=[text("Arrow", ">", size=(46, 46), font=30,
                                                                                       bold=True)])]
    wheel = [image("Rim", dark, size=(64, 64), offset=(0, 18), sprite="Circle"),
             image("Hub", "#ffffff", size=(40, 40), offset=(0, 18), sprite="Circle"),
             image("Spoke", dark, size=(64, 8), offset=(0, 18))]
    tilt = [image("Phone", dark, size=(76, 42), offset=(0, 18), children=[
                image("Screen", "#4cc9f0", size=(60, 30))])]
    return buttons, wheel, tilt


def settings_panel(menu):
    buttons, wheel, tilt = control_icons()
    pictures = [control_picture(menu, "CtrlButtons", "BUTTONS", "Buttons", -200, buttons),
                control_picture(menu, "CtrlWheel", "WHEEL", "Stearing", 0, wheel),
                control_picture(menu, "CtrlTilt", "TILT", "Tilt", 200, tilt)]
    sliders = [slider("GlobalVolume", "MASTER", -45), slider("MusicVolume", "MUSIC", -105),
               slider("SoundVolume", "SOUND", -165)]
    m = modal("SettingsPanel", "SETTINGS", (720, 500), [
        text("Controls", "DRIVING CONTROLS", anchor=(0.5, 1), size=(400, 30), offset=(0, -80), font=20,
             color="#adb5bd", bold=True),
    ] + pictures + sliders)
    keys_page, screen_page = controls.controls_page(), controls.display_page()
    fill(m.box, children=[button("Close", "X", [show(m, False)], anchor=(1, 1), size=(50, 50), offset=(-34, -34),
                                 color="#3d4a63", cancel=True),
                          controls.open_button(keys_page, offset=(-110, -215), size=(200, 44)),
                          controls.display_button(screen_page, offset=(110, -215), size=(200, 44)),
                          keys_page, screen_page])
    m.pictures, m.sliders = pictures, sliders
    return m


def profile_panel():
    avatar = image("Avatar", "#ffffff", size=(130, 130), offset=(-230, 75), sprite=f"Pictures/{avatar_name(0)}")
    name = ui("NameField", size=(300, 50), offset=(90, 105),
              comps=[comp("InputField", placeholder="Your name", characterLimit=12, fontSize=24)])
    age = ui("AgeField", size=(120, 50), offset=(0, 40),
             comps=[comp("InputField", placeholder="Age", characterLimit=3, contentType="IntegerNumber",
                         fontSize=24)])
    avatars = [ui(f"Avatar{n}", size=(92, 92), offset=(-275 + 110 * n, -80), comps=[
        comp("Image", color="#ffffff", sprite=f"Pictures/{avatar_name(n)}"), comp("Button"), comp("PlaySFX_OnClick"),
    ]) for n in range(len(AVATARS))]
    m = modal("ProfilePanel", "PROFILE", (720, 470), [
        avatar,
        text("NameLabel", "NAME", size=(120, 40), offset=(-120, 105), font=22, bold=True, align="MiddleRight"),
        name,
        text("AgeLabel", "AGE", size=(120, 40), offset=(-120, 40), font=22, bold=True, align="MiddleRight"),
        age,
        text("Choose", "CHOOSE AN AVATAR", size=(400, 30), offset=(0, -20), font=20, color="#adb5bd", bold=True),
    ] + avatars)
    fill(m.box, children=[button("Done", "DONE", [show(m, False)], anchor=(0.5, 0), size=(200, 56), offset=(0, 28),
                                 color="#2a9d8f", cancel=True)])
    m.avatar, m.name, m.age, m.avatars = avatar, name, age, avatars
    return m


MODES = [("City", "CITY", 0, "#e76f51"), ("Career", "CAREER", 0, "#2a9d8f"), ("Parking", "PARKING", 1, "#457b9d"),
         ("Stunts", "STUNTS", 2, "#f4a261"), ("Drift", "DRIFT", 3, "#6a4c93")]


def generate(out):
    for n, row in enumerate(AVATARS):
        out.template(avatar_name(n), avatar_template(n, *row))
        out.resource(f"Pictures/{avatar_name(n)}", "Picture",
                     picture(avatar_name(n), (128, 128), yaw=0, pitch=4, fov=30, zoom=1.25, background="#2d3a52"))

    prizes.write_pictures(out)
    menu = obj("Canvas")
    settings = settings_panel(menu)
    profile = profile_panel()
    coins = hud.coins_panel()
    coins.text["components"].append(comp("BalanceText", balance="Currency"))  # prizes pay in while the menu is up
    modes = pinned("Modes", (0, 0.5), (300, 400), (36, -10), children=[
        text("Heading", "CHOOSE A MODE", anchor=(0.5, 1), size=(300, 36), offset=(0, -10), font=22, bold=True,
             color="#adb5bd"),
    ] + [button(name, label, [call(menu, "MainMenu", "PlayLevel", mode)], anchor=(0.5, 1), size=(280, 58),
                offset=(0, -80 - 68 * k), color=colour, font=24)
         for k, (name, label, mode, colour) in enumerate(MODES)])
    for b in modes["children"][1:]:
        b["components"].append(comp("AnalyticsEventTrigger", eventName=f"menu_mode_{b['name'].lower()}"))
    prize_buttons, prize_screens = prizes.menu_pieces(modal)
    # The button shows who plays: the chosen avatar and name, the word PROFILE under them.
    badge_picture = image("Picture", "#ffffff", anchor=(0, 0.5), size=(60, 60), offset=(40, 0),
                          sprite=f"Pictures/{avatar_name(0)}")
    badge_name = text("Name", "Driver", anchor=(0, 0.5), size=(160, 32), offset=(162, 10), font=22, bold=True,
                      align="MiddleLeft")
    profile_button = pinned("ProfileButton", (0, 1), (260, 72), (24, -20), comps=[
        comp("Image", color=SHADE), comp("Button", onClick=[call(menu, "MainMenu", "ShowUserProfile")]),
        comp("PlaySFX_OnClick"),
        comp("ProfileBadge", avatars=[f"Pictures/{avatar_name(n)}" for n in range(len(AVATARS))],
             picture=ref(badge_picture), label=ref(badge_name)),
    ], children=[badge_picture, badge_name,
                 text("Label", "PROFILE", anchor=(0, 0.5), size=(160, 24), offset=(162, -16), font=16, bold=True,
                      color="#adb5bd", align="MiddleLeft")])
    video = pinned("VideoCoins", (1, 1), (220, 50), (-20, -88 - hud.BANNER_STRIP), comps=[
        comp("Image", color="#7b2cbf"), comp("Button", onClick=[call(menu, "MainMenu", "WatchVideo")]),
        comp("PlaySFX_OnClick"),
    ], children=[text("Label", "VIDEO  +1000", size=(220, 50), font=20, bold=True)])
    row = []
    for k, (name, label, clicks, colour) in enumerate([
            ("Settings", "SETTINGS", [show(settings)], "#3d4a63"),
            ("Rate", "RATE", [call(menu, "MainMenu", "RateGame")], "#2a9d8f"),
            ("More", "MORE", [call(menu, "MainMenu", "OpenURL", MORE_LINK)], "#457b9d"),
            ("Quit", "QUIT", [call(menu, "MainMenu", "ExitNow")], "#e63946")]):
        row.append(pinned(name, (1, 0), (170, 56), (-24 - 185 * k, 24), comps=[
            comp("Image", color=colour), comp("Button", onClick=clicks), comp("PlaySFX_OnClick"),
        ], children=[text("Label", label, size=(170, 56), font=22, bold=True)]))
    fill(menu, comps=[
        comp("Canvas"),
        comp("MainMenu", mainUI=ref(menu), imgCtrls=[ref(p) for p in settings.pictures], txtTotalCoins=ref(coins.text),
             sliderGlobalVol=ref(settings.sliders[0]), sliderMusicVol=ref(settings.sliders[1]),
             sliderSoundVol=ref(settings.sliders[2]), userProfile=ref(profile), imgAvatar=ref(profile.avatar),
             inputName=ref(profile.name), inputAge=ref(profile.age), btnAvatars=[ref(a) for a in profile.avatars]),
        comp("ObjectEvents", onCreated=[call(menu, "MainMenu", "InitValues"),
                                        call(menu, "MainMenu", "InitPlayerProfile")]),
    ], children=[
        # Under everything: a drag where no button is turns the car on its stand.
        ui("SwipeArea", stretch=True, comps=[comp("Image", color="#00000000"), comp("VirtualLookArea"),
                                             comp("CoveredByDesign", reason="the menu's buttons lie over it; it takes "
                                                  "the drags that start between them")]),
        text("Title", "TARVELO", anchor=(0.5, 1), size=(400, 60), offset=(0, -26), font=44, bold=True),
        profile_button, coins, video, modes,
    ] + prize_buttons + row + [settings, profile] + prize_screens)
    out.scene("MainMenu", backdrop() + [
        obj("Music", comps=[comp("GameMusic", volume=0.5)]),
        prizes.prizes_object(),
        menu,
    ])


if __name__ == "__main__":
    contentgen.run(generate)
