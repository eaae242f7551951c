"""The driving scenes' HUD and menus: pieces any scene with a player car can place.

Each piece takes the bindings of the scene's own controller, and hangs the parts a controller
field points at on the piece it returns (`panel.text`, `menu.restart`), so a scene refers to them
with `ref(...)` instead of spelling out their paths.

The HUD keeps to the corners and edges of the 1280 x 720 canvas so that it stays apart at other
shapes of window (the canvas is about 1108 x 831 units at 800 x 600 and 1478 x 624 at 21:9):
top left the pause button, the condition and below it nothing else; top middle the mission's
progress, arrow and clock; top right the coins and a column of small buttons; along the bottom
the steering buttons, the speed and fuel, and the pedals.
"""
from . import ads
from .controls import controls_page, display_button, display_page, open_button
from .objects import comp, ref
from .ui import button, image, panel, slider, text, ui

SHADE = "#00000090"        # the dark backing of HUD boxes
# The banner's strip at the top right (a 320 x 50 ad and a margin): the HUD's right column starts
# below it.
BANNER_STRIP = 60
MREC_CLEARANCE = 155


def coins_panel(name="CoinsPanel"):
    coins = text("Coins", "0", size=(150, 50), offset=(20, 0), font=30, bold=True)
    p = image(name, "#00000080", anchor=(1, 1), size=(220, 56), offset=(-130, -48 - BANNER_STRIP), children=[
        image("CoinIcon", "#ffc300", anchor=(0, 0.5), size=(36, 36), offset=(30, 0), sprite="Circle"),
        coins,
    ])
    p.text = coins
    return p


def damage_panel(fix_clicks, name="DamagePanel"):
    """The car's condition: an icon, the number, and a repair button shown when it is low."""
    icon = image("DamageIcon", "#52b788", anchor=(0, 0.5), size=(40, 40), offset=(32, 0), sprite="NoDamage")
    number = text("CarDamageTxt", "100", size=(120, 50), offset=(10, 0), font=30, bold=True)
    fix = button("DamageFixBtn", "FIX", fix_clicks, anchor=(1, 0.5), size=(70, 44), offset=(-40, 0), color="#e76f51",
                 active=False)
    p = image(name, "#00000080", anchor=(0, 1), size=(220, 56), offset=(204, -48), children=[icon, number, fix])
    p.icon, p.text, p.fix = icon, number, fix
    return p


def pause_button(clicks, name="PauseBtn"):
    return button(name, "II", clicks, anchor=(0, 1), size=(64, 64), offset=(52, -48), color=SHADE, font=28)


def direction_arrow(name="Arrow"):
    """The arrow at the top towards the next goal (drawn as an arrow, turned by the controller)
    and the metres to it under it: two elements of the canvas; the arrow's `distance` is the
    text. The distance hides with the arrow."""
    distance = text(f"{name}Distance", "", size=(120, 30), offset=(0, -58), font=20, bold=True)
    arrow = image(name, "#ffd60a", anchor=(0.5, 1), size=(64, 64), offset=(0, -44), active=False, sprite="Arrow",
                  extra=[comp("DirectionArrow", distance=True, txtDist=ref(distance), unit=" m")],
                  children=[distance])
    arrow.distance = distance
    return arrow


def hud_button(name, label, clicks, offset, active=None):
    """A small dark button of the column at the top right (resets, handling)."""
    return button(name, label, clicks, anchor=(1, 1), size=(110, 48), offset=(offset[0], offset[1] - BANNER_STRIP),
                  color=SHADE, active=active)


def handling_changer(clicks, offset=(-80, -220), name="BhvrChanger"):
    """The grip / drift button: both labels stacked, the controller shows the one in use."""
    grip = text("Grip", "GRIP", size=(110, 48), font=22, bold=True, color="#90e0ef")
    drift = text("Drift", "DRIFT", size=(110, 48), font=22, bold=True, color="#ff9f1c", active=False)
    b = ui(name, anchor=(1, 1), size=(110, 48), offset=(offset[0], offset[1] - BANNER_STRIP),
           comps=[comp("Image", color=SHADE), comp("Button", onClick=clicks)], children=[grip, drift])
    b.grip, b.drift = grip, drift
    return b


def pedals():
    def pedal(name, colour, size, offset, action, label):
        return image(name, colour, anchor=(1, 0), size=size, offset=offset, extra=[comp("DriveButton", action=action)],
                     children=[text("Label", label, size=list(size), font=22, bold=True)])
    return [
        pedal("Brake", "#e63946a0", (110, 140), (-230, 100), "Brake", "BRAKE"),
        pedal("Throttle", "#2a9d8fa0", (110, 160), (-90, 110), "Throttle", "GAS"),
        pedal("Handbrake", "#f4a261a0", (90, 70), (-230, 230), "Handbrake", "HAND"),
    ]


def _arrow_button(name, label, offset, action):
    return image(name, "#ffffff80", anchor=(0, 0), size=(110, 110), offset=offset, sprite="Circle",
                 extra=[comp("DriveButton", action=action)],
                 children=[text("Label", label, size=[110, 110], font=44, bold=True, color="#1b2433")])


def _layer(name, children, active=None):
    """A see-through layer over the whole screen that holds controls; presses go through it
    to whatever lies beneath (the HUD's buttons)."""
    return ui(name, stretch=True, active=active, children=children)


def drive_controls(name="DriveControls"):
    """The three on-screen control sets (buttons, wheel, tilt), one shown at a time. Each set is
    a see-through layer over the whole screen: only its buttons take presses, so it never lies
    over the rest of the HUD (a scene places it first, under everything else)."""
    buttons = _layer("Buttons", children=[
        _arrow_button("Left", "<", (90, 90), "Left"),
        _arrow_button("Right", ">", (230, 90), "Right"),
    ] + pedals())
    wheel = _layer("Wheel", active=False, children=[
        image("SteeringWheel", "#ffffffa0", anchor=(0, 0), size=(220, 220), offset=(160, 150), sprite="Circle",
              extra=[comp("SteeringWheel")]),
    ] + pedals())
    tilt = _layer("Tilt", active=False, children=pedals())
    c = ui(name, stretch=True, comps=[comp("DrivingControls", buttonControls=ref(buttons), wheelControls=ref(wheel),
                                           tiltControls=ref(tilt))],
           children=[buttons, wheel, tilt])
    c.buttons, c.wheel, c.tilt = buttons, wheel, tilt
    return c


def _readout(name, text_name, initial, colour, size, offset, font, bold=True, text_colour="#ffffff", active=False):
    """A box with one text, hidden until a run shows it."""
    value = text(text_name, initial, size=(size[0] - 10, size[1] - 6), font=font, bold=bold, color=text_colour)
    p = image(name, colour, anchor=(0.5, 1), size=size, offset=offset, active=active, children=[value])
    p.text = value
    return p


def timer_panel(name="TimerPanel", offset=(140, -48), active=False):
    return _readout(name, "Timer", "00:00", SHADE, (160, 56), offset, 32, text_colour="#ffd60a", active=active)


def progress_panel(name="CPandDistencePanel"):
    """Gates passed, crates broken or metres left: "0 / 6"."""
    return _readout(name, "Progress", "0 / 0", SHADE, (160, 56), (-140, -48), 30)


def drift_score_panel(name="DrifftScorePanel"):
    return _readout(name, "DriftScore", "0 / 0", SHADE, (200, 44), (-140, -108), 26, bold=False)


def dash(name="Dash"):
    """Speed and fuel at the bottom middle, between the steering buttons and the pedals: the
    vehicle kit's read-outs of the player's car, and a warning over it while the tank runs low."""
    speed = text("Speed", "0", anchor=(0, 1), size=(110, 50), offset=(70, -30), font=40, bold=True,
                 align="MiddleRight", extra=[comp("SpeedDisplay")])
    unit = text("Unit", "km/h", anchor=(0, 1), size=(80, 30), offset=(170, -36), font=20, color="#adb5bd",
                align="MiddleLeft")
    bar = image("Fill", "#52b788", anchor=(0, 0.5), size=(150, 14), offset=(75, 0))
    gauge = image("Gauge", "#ffffff30", anchor=(0, 0), size=(150, 14), offset=(155, 22), children=[bar])
    label = text("FuelLabel", "FUEL", anchor=(0, 0), size=(60, 24), offset=(40, 22), font=18, bold=True,
                 color="#adb5bd")
    warning = text("LowFuel", "LOW FUEL", anchor=(0.5, 1), size=(200, 30), offset=(0, 20), font=22, bold=True,
                   color="#ff4d4d", active=False)
    p = image(name, SHADE, anchor=(0.5, 0), size=(240, 92), offset=(0, 62), children=[speed, unit, label, gauge,
                                                                                     warning])
    p["components"].append(comp("FuelDisplay", bar=ref(bar), warning=ref(warning)))
    p.speed, p.fuel, p.warning = speed, bar, warning
    return p


def pickup_popup(name="PickScorePanel"):
    """The amount just picked up, under the coins it goes to (clear of the car, the mission's
    offer and the column of buttons)."""
    value = text("Amount", "0", size=(190, 60), font=38, bold=True, color="#1b2433")
    p = image(name, "#ffc300d0", anchor=(1, 1), size=(200, 64), offset=(-330, -112 - BANNER_STRIP), active=False, children=[value])
    p.text = value
    return p


def banner(label, name="Banner", wait=1.2, colour="#ffd60a"):
    """A big word in the middle of the screen that hides itself `wait` seconds after each
    showing ("GO!" at a start); hidden until something shows it."""
    return ui(name, size=(600, 160), offset=(0, 60), active=False, comps=[comp("DisableObject", wait=wait)],
              children=[text("Label", label, size=(600, 160), font=120, bold=True, color=colour)])


CONTROL_SCHEMES = [("CtrlButtons", "BUTTONS"), ("CtrlWheel", "WHEEL"), ("CtrlTilt", "TILT")]
VOLUMES = [("Master", "Master"), ("Music", "Music"), ("Sound", "Sound")]


def pause_menu(resume, restart, home, choose_controls, extra=(), restart_active=False, name="PauseCanvas",
               volumes=True, click_sound=True, mrec=True):
    """Resume, restart, home, the control chooser (`choose_controls(n)` gives the bindings of
    scheme n: 0 buttons, 1 wheel, 2 tilt) and, with `volumes`, the three volume sliders. `extra`
    goes between the top row and the chooser. Without `click_sound` resume, restart and home play
    no click of their own (their operations play one)."""
    restart_button = button("Restart", "RESTART", restart, offset=(0, 170), active=False if not restart_active else None,
                            click_sound=click_sound)
    # Light buttons (the chosen one is tinted), so their labels are dark.
    controls = [button(key, label, choose_controls(n), offset=(-240 + 240 * n, -10), color="#ffffff",
                       label_color="#1b2433")
                for n, (key, label) in enumerate(CONTROL_SCHEMES)]
    sliders = [slider(key, label, -90 - 60 * n) for n, (key, label) in enumerate(VOLUMES)] if volumes else []
    # The keys and the gamepad: a page over the whole menu, last so it lies over everything.
    keys_page, screen_page = controls_page(), display_page()
    p = panel(name, "PAUSED", size=(760, 560), children=[
        button("Resume", "RESUME", resume, offset=(-240, 170), click_sound=click_sound),
        restart_button,
        button("Home", "HOME", home, offset=(240, 170), click_sound=click_sound),
        *extra,
        text("ControlsLabel", "Controls", offset=(0, 40), font=24),
        open_button(keys_page, offset=(270, 47), size=(180, 40)),
        display_button(screen_page, offset=(-270, 47), size=(180, 40)),
        *controls,
        *sliders,
        keys_page, screen_page,
    ])
    if mrec:
        # The medium rectangle shows at the left centre while the menu is open: the menu stands
        # right of it (a 300-unit ad leaves it room at 4:3 too).
        p["components"][0]["fields"]["offset"] = [MREC_CLEARANCE, 0]
        ads.mrec_while_open(p)
    p.restart, p.controls = restart_button, controls
    if volumes:
        p.master, p.music, p.sound = sliders
    return p


def coins_balance(name="CoinsBalance", offset=(0, 0), size=(360, 34), font=22):
    """The second coin balance (what missions pay and repairs cost), labelled as such so it is
    never read as the coin display of the spendable coins."""
    return text(name, "Coins balance: 0", size=size, offset=offset, font=font, bold=True, color="#ffd60a",
                extra=[comp("CoinsBalance", label="Coins balance: ")])


def result_screen(name, title, rows, buttons, values_shown=False, balance=False):
    """A win or fail screen: a label and a value per row (`rows` of (label, key); the values,
    named by key, stay hidden until the controller fills them unless `values_shown`), with
    `balance` the "Coins" balance the screen pays into, then the buttons."""
    children = [coins_balance(offset=(0, -128))] if balance else []
    values = {}
    for n, (label, key) in enumerate(rows):
        y = 90 - n * 55
        children.append(text(f"{key}Label", label, offset=(-120, y), size=(300, 44), font=26, align="MiddleLeft"))
        values[key] = text(key, "", offset=(170, y), size=(220, 44), font=28, bold=True, color="#ffd60a",
                           active=None if values_shown else False)
        children.append(values[key])
    p = panel(name, title, children + buttons, size=(760, 500))
    p.values = values
    return p
