#!/usr/bin/env python3
"""Writes the garage ("Garage", position 2): content/scenes/Garage.json.

A showroom with one podium; every player car of tools/tables/cars.json stands on it as a copy of
its template (car n is car list entry n), hidden but for the car on show, with its garage look
(VehicleCustomizer) in place of its gameplay parts, five close-up cameras and its name and price
over it. The canvas holds the garage controller and two views: the cars (ratings, picture, buy,
doors, lights, play) and the parts (a tab per kind, the lists, the buy panel, the sliders and the
plate).
"""
import math

import contentgen
from contentgen import cars, hud
from contentgen import customization as cz
from contentgen.objects import call, comp, copy, fill, mesh, obj, ref, show
from contentgen.ui import button, canvas, image, text, ui

PODIUM_TOP = 0.3
CAR_YAW = -62                  # the cars show the showroom camera their front and left side
SHADE = "#0d1117cc"
ACCENT = "#4cc9f0"
GOLD = "#ffc300"
DARK_BG = "#161b26"
SUSPENSION = (0.08, 0.34)     # metres of travel the sliders offer
CAMBER = (-10, 6)             # degrees; negative leans the wheel's top inward
PLATE_LENGTH = 8


def look_at(eye, target):
    """Euler degrees that turn a camera at `eye` to face `target` (pitch down positive)."""
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


LABELS = 5                     # the layer of the names and prices over the cars: not in the close-ups


def camera(name, eye, target, depth=0, active=None, fov=40, labels=True):
    fields = {"fieldOfView": fov, "depth": depth, "clearFlags": "SolidColor", "backgroundColor": DARK_BG,
              "nearClipPlane": 0.1, "farClipPlane": 80}
    if not labels:
        fields["cullingMask"] = -1 & ~(1 << LABELS)
    return obj(name, pos=eye, rot=look_at(eye, target), active=active, comps=[comp("Camera", **fields)])


# ---- the showroom ----

def showroom():
    floor_tint = {"_Glossiness": 0.35}
    strips = [obj(f"CeilingLight{n}", pos=[x, 6.2, -1.5], scale=[0.4, 0.08, 14],
                  comps=[mesh("Box", "#f5f7ff", floats={"Emission": 1})]) for n, x in enumerate((-4, 0, 4))]
    return [
        obj("Environment", comps=[comp("Environment", ambientColor="#8a93a6", groundColor="#4a4f5c",
                                       skyColor=DARK_BG, fog=False)]),
        obj("Sun", rot=[42, -28, 0], comps=[comp("Light", intensity=1.05)]),
        obj("Floor", scale=[44, 1, 44], comps=[mesh("Plane", "#464c5a", texture="Checker", tex_scale=[11, 11],
                                                     floats=floor_tint)]),
        obj("FloorCollider", pos=[0, -0.1, 0], scale=[44, 0.2, 44], comps=[comp("BoxCollider")]),
        obj("BackWall", pos=[0, 4, -9], scale=[34, 8, 0.4], comps=[mesh("Box", "#2b3140")]),
        obj("SideWall", pos=[11, 4, 0], scale=[0.4, 8, 34], comps=[mesh("Box", "#323a4b")]),
        obj("WallStripe", pos=[0, 2.4, -8.78], scale=[34, 0.12, 0.04],
            comps=[mesh("Box", ACCENT, floats={"Emission": 0.8})]),
        obj("Podium", pos=[0, PODIUM_TOP / 2, 0], scale=[6.6, PODIUM_TOP, 6.6],
            comps=[mesh("Cylinder", "#8d96a6", floats={"_Glossiness": 0.6}), comp("BoxCollider", size=[0.72, 1, 0.72])]),
        obj("PodiumRing", pos=[0, 0.03, 0], scale=[6.95, 0.06, 6.95],
            comps=[mesh("Cylinder", ACCENT, floats={"Emission": 0.7})]),
    ] + strips


def showroom_camera():
    return camera("ShowroomCamera", [-5.4, 2.0, 6.3], [0.9, 0.75, 0.2], fov=38)


# ---- the cars ----

def close_ups(car):
    """The five close-ups of a car, in the car's own space (they turn with it)."""
    L, W, r = car["length"], car["width"], car["wheelRadius"]
    wz = L / 2 - 0.7
    wheel_y = -0.35
    plate_y = wheel_y - r + car["look"]["clearance"] + 0.3
    return {
        "PaintCamera": camera("PaintCamera", [3.9, 1.9, L / 2 + 3.3], [0.1, -0.55, -0.1], depth=1, active=False,
                              labels=False),
        "TyreCamera": camera("TyreCamera", [-W / 2 - 2.3, wheel_y + 0.75, wz + 1.9], [-W / 2 + 0.3, wheel_y - 0.2, wz - 0.3],
                             depth=1, active=False, labels=False),
        "NumberPlateCamera": camera("NumberPlateCamera", [0.9, plate_y + 0.8, -L / 2 - 3.0], [0, plate_y - 0.3, -L / 2],
                                    depth=1, active=False, labels=False),
        "tyreTiltCamera": camera("TyreTiltCamera", [0.2, wheel_y + 0.45, L / 2 + 3.6], [0, wheel_y - 0.1, wz],
                                 depth=1, active=False, labels=False),
        "SpoilerCamera": camera("SpoilerCamera", [-2.6, 2.5, -L / 2 - 2.8], [0, 0.1, -L / 2 + 0.6], depth=1,
                                active=False, labels=False),
    }


def garage_car(n, car):
    """Car list entry n as the garage shows it: gameplay parts off, its look on a VehicleCustomizer
    that shares the key and palettes of the gameplay car's Modification."""
    cams = close_ups(car)
    top = car["height"] / 2 + max(car["look"]["roof"], 0.3)
    price = obj("PriceTag", pos=[0, top + 0.45, 0], layer=LABELS, comps=[comp("Text3D", text="", size=0.16, color=GOLD,
                                                                 billboard=True)])
    name = obj("NameTag", pos=[0, top + 0.75, 0], layer=LABELS, comps=[comp("Text3D", text=car["name"].upper(), size=0.24,
                                                               color="#f8f9fa", billboard=True)])
    c = copy(cars.template_name(car), f"Car{n}", pos=[0, PODIUM_TOP + 0.95, 0], rot=[0, CAR_YAW, 0], active=False,
             tag="Untagged")
    look = cars.look_fields(car, _template_role(car), inside=c)
    customization = dict(look["customization"])
    customization.update({
        "price": car["look"]["price"], "hasSpoiler": car["look"]["offersSpoiler"],
        "PriceTag": ref(price), "hasLights": True, "lights": ref(c, "Lights"), "hasDoors": True,
        "leftDoor": ref(c, "LeftDoor"), "rightDoor": ref(c, "RightDoor"), "doorAnimTime": 1.2,
        "doorAxis": [0, 62, 0],
    })
    fields = dict(cars.ratings(car))
    fields.update({"MainDP": f"Pictures/Cars/{car['name']}", "customization": customization,
                   **{key: ref(cam) for key, cam in cams.items()},
                   "wheelsScale": look["wheelsScale"], "defaultWheels": look["defaultWheels"]})
    if "defaultSpoiler" in look:
        fields["defaultSpoiler"] = look["defaultSpoiler"]
    fill(c, comps=[
        # On show only: no driver, no game events, no stored gameplay look.
        comp("VehicleController", inputSource="External", canControl=False, useFuelConsumption=False),
        {"type": "CarController", "enabled": False},
        {"type": "Modification", "enabled": False},
        comp("VehicleCustomizer", **fields),
    ], children=list(cams.values()) + [name, price])
    return c


def _template_role(car):
    """Names of the parts a car's look refers to (the same in every copy of its template)."""
    role = {"spoilerMount": None, "plate": None, "wheels": []}
    names = ["FrontLeft", "FrontRight", "RearLeft", "RearRight"]
    role["wheels"] = [({"name": f"Wheel{n}"}, None) for n in names]
    if car["look"]["ownSpoiler"]:
        role["ownSpoiler"] = None
    return role


# ---- the canvas ----

def label(name, value, anchor=(0.5, 0.5), size=(300, 40), offset=(0, 0), font=24, color="#ffffff", align="MiddleCenter",
          bold=False):
    return text(name, value, anchor=anchor, size=size, offset=offset, font=font, color=color, align=align, bold=bold)


def rating_bar(name, caption, y):
    fill_ = ui(f"{name}Fill", anchor=(0, 0.5), size=(200, 12), offset=(100, 0), pivot=(0, 0.5),
               comps=[comp("Image", color=ACCENT, type="Filled", fillMethod="Horizontal", fillAmount=0)])
    row = ui(name, anchor=(0.5, 1), size=(300, 30), offset=(0, y), children=[
        label(f"{name}Label", caption, anchor=(0, 0.5), size=(100, 30), offset=(50, 0), font=15, align="MiddleLeft",
              color="#adb5bd", bold=True),
        image(f"{name}Back", "#ffffff22", anchor=(0, 0.5), size=(200, 12), offset=(200, 0)),
        fill_,
    ])
    row.fill = fill_
    return row


def specs_panel():
    picture = image("Picture", "#ffffff", anchor=(0.5, 1), size=(288, 162), offset=(0, -91), sprite="Pictures/Cars/Hatch")
    bars = [rating_bar("TopSpeed", "TOP SPEED", -200), rating_bar("Acceleration", "ACCEL", -234),
            rating_bar("Handling", "HANDLING", -268), rating_bar("Nitro", "NITRO", -296)]
    p = ui("Specs", anchor=(0, 1), size=(320, 320), offset=(20, -90), pivot=(0, 1), comps=[comp("Image", color=SHADE)],
           children=[picture] + bars)
    p.picture, p.bars = picture, bars
    return p


def coins_and_video(shop):
    coins = hud.coins_panel()
    video = button("VideoCoins", "VIDEO +1000", [call(shop, "ShopCtrl", "WatchVideoForCurrency")], anchor=(1, 1),
                   size=(170, 56), offset=(-335, -40 - hud.BANNER_STRIP), color="#7b2cbf", font=20)
    return coins, video


def modal(name, title, lines, buttons, size=(560, 300)):
    """A dialog over a dark backdrop that takes every press behind it."""
    box = image("Box", "#1f2633f2", size=size, children=[
        label("Title", title, anchor=(0.5, 1), offset=(0, -44), size=(size[0] - 40, 50), font=32, bold=True),
    ] + lines + buttons)
    m = image(name, "#000000a0", stretch=True, active=False, children=[box])
    m.box = box
    return m


def car_view(shop, changer, car_objects, panels):
    """The cars: specs, browse, doors and lights, buying, play."""
    hide_all = [show(c, False) for c in car_objects]
    prev = button("Prev", "< PREV", hide_all + [call(shop, "ShopCtrl", "PrevVhcl")], anchor=(0, 0), size=(150, 64),
                  offset=(95, 50), color="#3d4a63", font=24)
    nxt = button("Next", "NEXT >", hide_all + [call(shop, "ShopCtrl", "NextVhcl")], anchor=(0, 0), size=(150, 64),
                 offset=(265, 50), color="#3d4a63", font=24)
    home = button("Home", "HOME", [call(shop, "ShopCtrl", "LastSelectedVehicle"),
                                   call(changer, "SceneChanger", "LoadScene", "MainMenu")],
                  anchor=(0, 1), size=(140, 56), offset=(90, -40), color=SHADE)
    doors = button("Doors", "DOORS", [call(shop, "ShopCtrl", "OpenCloseDoors")], anchor=(0, 0), size=(150, 56),
                   offset=(95, 130), color=SHADE)
    lights = button("Lights", "LIGHTS", [call(shop, "ShopCtrl", "LightOnOff")], anchor=(0, 0), size=(150, 56),
                    offset=(265, 130), color=SHADE)
    customise = button("Customise", "CUSTOMISE", [show(panels["car"], False), show(panels["parts"])],
                       anchor=(1, 0), size=(200, 64), offset=(-340, 50), color="#2a9d8f", font=24)
    play = button("Play", "PLAY", [show(panels["mode"])], anchor=(1, 0), size=(200, 64), offset=(-120, 50),
                  color="#e76f51", font=26)
    price = label("Price", "0", anchor=(0.5, 1), size=(200, 40), offset=(20, -26), font=30, bold=True, color=GOLD)
    buy = button("Buy", "BUY", [show(panels["buy"])], anchor=(0.5, 0), size=(170, 56), offset=(-95, 22),
                 color="#2a9d8f")
    for b, event in ((play, "garage_play"), (buy, "garage_buy")):
        b["components"].append(comp("AnalyticsEventTrigger", eventName=event))
    buy_video = button("BuyVideo", "FREE BY VIDEO", [call(shop, "ShopCtrl", "BuyCarByWatchVideo")], anchor=(0.5, 0),
                       size=(190, 56), offset=(100, 22), color="#7b2cbf", font=18)
    # The seller's buttons take the place of CUSTOMISE and PLAY: the shop shows the one pair or
    # the other (a car for sale, or one owned), never both.
    for b in (buy, buy_video):
        b["components"].append(comp("CoveredByDesign", reason="shown in place of CUSTOMISE and PLAY, never with them"))
    seller = image("ForSale", SHADE, anchor=(1, 0), size=(420, 140), offset=(-230, 90), children=[
        image("CoinIcon", GOLD, anchor=(0.5, 1), size=(28, 28), offset=(-70, -26), sprite="Circle"),
        price, buy, buy_video,
    ])
    specs = specs_panel()
    view = ui("CarView", stretch=True, children=[home, specs, prev, nxt, doors, lights, seller, customise, play])
    view.fields = {"PlayBtnCarSelectoin": ref(play), "dealwithSellerpnl": ref(seller), "customizationBtn": ref(customise),
                   "txtPriceCar": ref(price), "TabSelect": [ref(prev), ref(nxt)], "MainDpImage": ref(specs.picture),
                   "TopSpeed": ref(specs.bars[0].fill), "Acceleration": ref(specs.bars[1].fill),
                   "Handling": ref(specs.bars[2].fill), "Nitro": ref(specs.bars[3].fill)}
    return view


def list_button(name, kind, icon_size, icon_colour="#ffffff"):
    """The template of a list's buttons (a hidden scene object the garage copies)."""
    icon = image("Icon", icon_colour, size=icon_size)
    locked = image("Locked", GOLD, anchor=(1, 1), size=(30, 30), offset=(-16, -16), sprite="Circle",
                   children=[label("Mark", "$", size=(30, 30), font=18, bold=True, color="#1b2433")])
    selected = image("Selected", "#52b788", anchor=(0.5, 0), size=(96, 8), offset=(0, 6))
    b = ui(name, size=(110, 110), active=False, children=[icon, selected, locked],
           comps=[comp("Image", color="#2b3242"), comp("Button"), comp("PlaySFX_OnClick")])
    fill_fields = {"shopButtonType": kind, "locked": ref(locked), "selected": ref(selected), "imgIcon": ref(icon)}
    b["components"].append(comp("ShopButton", **fill_fields))
    return b


def list_panel(name):
    """A strip along the bottom the list's buttons are copied into; it scrolls when they do not fit."""
    content = obj("Content", comps=[
        comp("UiRect", anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5], size=[0, 0]),
        comp("LayoutGroup", startAxis="Horizontal", cellSize=[110, 110], spacing=[14, 0],
             padding={"left": 16, "right": 16, "top": 15}, fitWidth=True),
    ])
    # From the tabs' right to 20 from the screen's right edge, however wide the screen is.
    strip = obj(name, active=False,
                comps=[comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0], size=[-320, 140],
                            offset=[140, 30]),
                       comp("Image", color=SHADE), comp("ScrollView", content=ref(content), horizontal=True)],
                children=[content])
    strip.content = content
    return strip


def slider_row(name, caption, y, lo, hi):
    s = ui(name, anchor=(0.5, 0.5), size=(400, 40), offset=(-20, y),
           comps=[comp("Slider", minValue=lo, maxValue=hi, value=lo, fillColor=ACCENT)],
           children=[label("Label", caption, anchor=(0, 0.5), size=(170, 40), offset=(-100, 0), font=20,
                           align="MiddleRight")])
    return s


def slider_panel(name, shop, rows, apply_label="APPLY"):
    sliders = [slider_row(key, caption, 24 - 56 * n, lo, hi) for n, (key, caption, lo, hi) in enumerate(rows)]
    p = ui(name, anchor=(0, 0), size=(780, 150), offset=(300, 30), pivot=(0, 0), active=False,
           comps=[comp("Image", color=SHADE)],
           children=sliders + [button("Apply", apply_label, [call(shop, "ShopCtrl", "Apply")], anchor=(1, 0.5),
                                      size=(150, 56), offset=(-95, 0), color="#2a9d8f")])
    p.sliders = sliders
    return p


def plate_panel(shop):
    field = ui("PlateField", anchor=(0.5, 0.5), size=(300, 56), offset=(-60, 0),
               comps=[comp("InputField", placeholder="PLATE", characterLimit=PLATE_LENGTH, contentType="Code",
                           fontSize=30)])
    p = ui("PlatePanel", anchor=(0, 0), size=(700, 130), offset=(300, 30), pivot=(0, 0), active=False,
           comps=[comp("Image", color=SHADE)],
           children=[label("Caption", "NUMBER PLATE", anchor=(0.5, 1), size=(400, 30), offset=(-60, -18), font=18,
                           color="#adb5bd", bold=True),
                     field,
                     button("SetPlate", "SET", [call(shop, "ShopCtrl", "SetNumPlate")], anchor=(1, 0.5), size=(150, 56),
                            offset=(-100, 0), color="#2a9d8f")])
    p.field = field
    return p


TABS = [
    # name, caption, what the tab shows, its close-up
    ("Paint", "PAINT", "ShowBodyColors", "CameraChangetoColor"),
    ("Rims", "RIMS", "ShowRimColor", "CameraChangetoWheel"),
    ("Wheels", "WHEELS", "ShowWheels", "CameraChangetoWheel"),
    ("Spoiler", "SPOILER", "ShowSpoilers", "CameraChangetoSpoiler"),
    ("Suspension", "SUSPENSION", "ShowSuspension", "CameraChangetoSuspension"),
    ("Camber", "CAMBER", "ShowCamber", "CameraChangetoSuspension"),
    ("Plate", "PLATE", None, "CameraChangetoNumberplate"),
]


def parts_view(shop, panels):
    """The parts: a tab per kind, the list or sliders of the tab chosen, the part buy panel."""
    lists = {"Paint": list_panel("PaintList"), "Rims": list_panel("RimList"), "Wheels": list_panel("WheelList"),
             "Spoiler": list_panel("SpoilerList")}
    suspension = slider_panel("SuspensionPanel", shop, [("Front", "FRONT", *SUSPENSION), ("Rear", "REAR", *SUSPENSION)])
    camber = slider_panel("CamberPanel", shop, [("Front", "FRONT", *CAMBER), ("Rear", "REAR", *CAMBER)])
    plate = plate_panel(shop)
    swaps = [lists["Paint"], lists["Rims"], lists["Wheels"], lists["Spoiler"], suspension, camber, plate]
    group = obj("Tabs")
    tabs = []
    for n, (name, caption, what, close_up) in enumerate(TABS):
        selected = ([call(shop, "ShopCtrl", what)] if what else []) + [call(shop, "ShopCtrl", close_up, True)]
        deselected = [call(shop, "ShopCtrl", "Reset"), call(shop, "ShopCtrl", close_up, False)]
        tabs.append(ui(f"Tab{name}", anchor=(0, 1), size=(200, 54), offset=(0, -30 - 62 * n), pivot=(0, 1),
                       comps=[comp("Image", color="#2b3242"),
                              comp("TabButton", onTabSelected=selected, onTabDeselected=deselected)],
                       children=[label("Label", caption, size=(200, 54), font=20, bold=True)]))
    off = [call(shop, "ShopCtrl", c, False) for c in
           ("CameraChangetoColor", "CameraChangetoWheel", "CameraChangetoSpoiler", "CameraChangetoSuspension",
            "CameraChangetoNumberplate")]
    fill(group, comps=[
        comp("UiRect", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], size=[200, 470], offset=[60, -120]),
        comp("TabGroup", tabsContainer=ref(group), clrTabIdle="#2b3242", clrTabHover="#3d4a63",
             clrTabActive="#2a9d8f", objectsToSwap=[ref(s) for s in swaps],
             tabExit=[call(shop, "ShopCtrl", "Reset")] + off),
    ], children=tabs)
    back = button("Back", "BACK", [call(group, "TabGroup", "ResetTabsBack"), show(panels["parts"], False),
                                   show(panels["car"])],
                  anchor=(0, 1), size=(140, 56), offset=(90, -40), color=SHADE)
    item_price = label("Price", "0", anchor=(0.5, 1), size=(160, 40), offset=(16, -18), font=28, bold=True, color=GOLD)
    coin_button = button("BuyCoins", "BUY", [call(shop, "ShopCtrl", "BuyItem")], anchor=(0.5, 0), size=(130, 50),
                         offset=(-72, 16), color="#2a9d8f")
    video_button = button("BuyVideo", "VIDEO", [call(shop, "ShopCtrl", "BuyItemByWatchVideo")], anchor=(0.5, 0),
                          size=(130, 50), offset=(72, 16), color="#7b2cbf")
    buy = image("BuyPart", SHADE, anchor=(1, 0), size=(320, 126), offset=(-200, 240), active=False, children=[
        image("CoinIcon", GOLD, anchor=(0.5, 1), size=(26, 26), offset=(-60, -24), sprite="Circle"),
        item_price, coin_button, video_button])
    view = ui("PartsView", stretch=True, active=False, children=[back, group] + swaps + [buy])
    view.fields = {
        "btnSpoilers": ref(tabs[3]), "buyItemUI": ref(buy), "buyItemCoin": ref(coin_button),
        "buyItemVideo": ref(video_button), "txtPriceItem": ref(item_price), "inputNumPlate": ref(plate.field),
        "colorBtnsContainer": ref(lists["Paint"].content), "rimBtnsContainer": ref(lists["Rims"].content),
        "wheelBtnsContainer": ref(lists["Wheels"].content), "spoilerBtnsContainer": ref(lists["Spoiler"].content),
        "sliderFrontSuspension": ref(suspension.sliders[0]), "sliderRearSuspension": ref(suspension.sliders[1]),
        "sliderFrontCamber": ref(camber.sliders[0]), "sliderRearCamber": ref(camber.sliders[1]),
    }
    return view


def generate(out):
    player = cars.player_cars()
    car_objects = [garage_car(n, c) for n, c in enumerate(player)]
    shop = obj("Canvas")
    changer = shop
    car_panel, parts_panel = obj("CarView"), obj("PartsView", active=False)
    career = button("Career", "CAREER", [call(shop, "ShopCtrl", "PlayLevel"), call(shop, "ShopCtrl", "StartCareerMode")],
                    offset=(-140, -10), size=(240, 70), color="#2a9d8f", font=24)
    open_world = button("OpenWorld", "OPEN WORLD", [call(shop, "ShopCtrl", "PlayLevel"),
                                                    call(shop, "ShopCtrl", "StartOpenWorldMode"),
                                                    call(changer, "SceneChanger", "LoadScene", "Loading")],
                        offset=(140, -10), size=(240, 70), color="#e76f51", font=24)
    # Chosen from the menu's stunt button, the stunt tracks take the place of both.
    stunts = button("Stunts", "STUNT TRACKS", [call(shop, "ShopCtrl", "PlayLevel"),
                                               call(shop, "ShopCtrl", "StartStuntsMode"),
                                               call(changer, "SceneChanger", "LoadScene", "Loading")],
                    offset=(0, -10), size=(300, 70), color="#f4a261", font=24, active=False)
    mode_panel = modal("ModeDialog", "WHERE TO?", [], [career, open_world, stunts])
    mode_panel["components"].append(comp("ModeButtons", stunts=[ref(stunts)], others=[ref(career), ref(open_world)]))
    fill(mode_panel.box, children=[button("Close", "X", [show(mode_panel, False)], anchor=(1, 1), size=(50, 50),
                                          offset=(-34, -34), color="#3d4a63", cancel=True)])
    price_dialog = label("Price", "0", offset=(20, 20), size=(240, 50), font=36, bold=True, color=GOLD)
    buy_dialog = modal("BuyCarDialog", "BUY THIS CAR?", [
        image("CoinIcon", GOLD, size=(32, 32), offset=(-70, 20), sprite="Circle"), price_dialog,
    ], [])
    fill(buy_dialog.box, children=[
        button("Confirm", "BUY", [call(shop, "ShopCtrl", "Buy"), show(buy_dialog, False)], anchor=(0.5, 0),
               size=(150, 60), offset=(-170, 40), color="#2a9d8f"),
        button("Video", "BY VIDEO", [call(shop, "ShopCtrl", "BuyCarByWatchVideo")], anchor=(0.5, 0), size=(150, 60),
               offset=(0, 40), color="#7b2cbf"),
        button("Cancel", "CANCEL", [show(buy_dialog, False)], anchor=(0.5, 0), size=(150, 60), offset=(170, 40),
               color="#3d4a63", cancel=True),
    ])
    poor = modal("NotEnoughCoins", "NOT ENOUGH COINS", [
        label("Line", "Watch a video for 1000 coins?", offset=(0, 20), size=(480, 40), font=24, color="#ced4da"),
    ], [])
    fill(poor.box, children=[
        button("Video", "WATCH VIDEO", [call(shop, "ShopCtrl", "WatchVideoForCurrency"), show(poor, False)],
               anchor=(0.5, 0), size=(200, 60), offset=(-110, 40), color="#7b2cbf"),
        button("Ok", "OK", [show(poor, False)], anchor=(0.5, 0), size=(160, 60), offset=(110, 40), color="#3d4a63",
               cancel=True),
    ])
    panels = {"car": car_panel, "parts": parts_panel, "mode": mode_panel, "buy": buy_dialog}
    cv = car_view(shop, changer, car_objects, panels)
    pv = parts_view(shop, panels)
    fill(car_panel, comps=cv["components"], children=cv["children"])
    fill(parts_panel, comps=pv["components"], children=pv["children"])
    coins, video = coins_and_video(shop)
    templates = obj("ButtonTemplates", active=False, comps=[comp("UiRect", size=[0, 0])], children=[
        list_button("ColorButton", "Color", (78, 78)),
        list_button("RimButton", "RimClr", (78, 78)),
        list_button("WheelButton", "Wheel", (88, 88)),
        list_button("SpoilerButton", "Spoiler", (100, 56)),
    ])
    buttons = {b["name"]: b for b in templates["children"]}
    fields = dict(cv.fields)
    fields.update(pv.fields)
    fields.update({
        "vehicles": [ref(c) for c in car_objects], "watchVideoReward": 1000,
        "txtTotalCoins": ref(coins.text), "txtPriceOnDialogue": ref(price_dialog), "buyCarUI": ref(buy_dialog),
        "buyNotEnough": ref(poor),
        "btnColorPrefab": ref(buttons["ColorButton"]), "btnRimClrPrefab": ref(buttons["RimButton"]),
        "btnWheelPrefab": ref(buttons["WheelButton"]), "btnSpoilerPrefab": ref(buttons["SpoilerButton"]),
    })
    fill(shop, comps=[comp("Canvas"), comp("ShopCtrl", **fields), comp("SceneChanger")],
         children=[car_panel, parts_panel, coins, video, templates, buy_dialog, poor, mode_panel])
    out.scene("Garage", showroom() + [showroom_camera()] + car_objects + [shop])


if __name__ == "__main__":
    contentgen.run(generate)
