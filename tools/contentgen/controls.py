"""The controls page: every driving and walking action with its two keys and its gamepad
button, a press to rebind one, the stick's steering sensitivity and DEFAULTS. It lies over the
whole of the dialog it belongs to (the settings box, a pause menu) and opens from that dialog's
KEYS & PAD button (`open_button`)."""

from .objects import call, comp, ref, show
from .ui import button, image, slider, text, ui

# As engine/input/Bindings.cpp names and labels them, top to bottom.
ACTIONS = [("Forward", "FORWARD / WALK"), ("Back", "BRAKE, BACK"), ("Left", "LEFT"), ("Right", "RIGHT"),
           ("Handbrake", "HANDBRAKE"), ("Pause", "PAUSE")]
SLOTS = [("Key", "KEY", -45), ("AltKey", "2ND KEY", 115), ("Pad", "GAMEPAD", 275)]


def controls_page(name="ControlsPage", color="#1b2433"):
    """The page, hidden; laid out in 720x500 around its middle, so it fits the settings box and
    the larger pause menus alike."""
    page = image(name, color, stretch=True, active=False)
    rows = ui("Rows", size=(720, 300), offset=(0, 40))
    row_objects = []
    for n, (action, label) in enumerate(ACTIONS):
        y = 100 - 40 * n
        slots = [button(slot, "-", [call(page, "ControlsPage", "Listen", f"{action}/{slot}")], size=(150, 34),
                        offset=(x, 0), color="#e8ecf2", label_color="#1b2433", font=18)
                 for slot, _, x in SLOTS]
        row_objects.append(ui(action, size=(720, 36), offset=(0, y), children=[
            text("Action", label, size=(220, 34), offset=(-240, 0), font=18, bold=True, align="MiddleLeft"),
        ] + slots))
    rows["children"] = row_objects
    status = text("Status", "", size=(680, 30), offset=(0, -115), font=18, color="#ffd60a")
    sensitivity = slider("Sensitivity", "STEERING", -158)
    for c in sensitivity["components"]:
        if c["type"] == "Slider":
            c["fields"].update(minValue=0.25, maxValue=3, value=1)
    page["children"] = [
        text("Title", "CONTROLS", anchor=(0.5, 0.5), offset=(0, 212), size=(680, 50), font=32, bold=True),
        *[text(f"{slot}Heading", heading, size=(150, 30), offset=(x, 176), font=16, bold=True, color="#adb5bd")
          for slot, heading, x in SLOTS],
        rows, status, sensitivity,
        button("Defaults", "DEFAULTS", [call(page, "ControlsPage", "RestoreDefaults")], offset=(-130, -208),
               size=(200, 46), color="#3d4a63"),
        button("Done", "DONE", [show(page, False)], offset=(130, -208), size=(200, 46), color="#2a9d8f"),
    ]
    page["components"].append(comp("ControlsPage", rows=ref(rows), status=ref(status), sensitivity=ref(sensitivity)))
    return page


def open_button(page, offset, size=(180, 44)):
    return button("KeysAndPad", "KEYS & PAD", [show(page)], offset=offset, size=size, color="#3d4a63", font=18)


def display_page(name="DisplayPage", color="#1b2433"):
    """The display page, hidden, laid out like the controls page: window or full screen, the
    window's size among the screen's modes, the render scale, AUTOMATIC and DONE."""
    page = image(name, color, stretch=True, active=False)
    d = lambda op: [call(page, "DisplayPage", op)]  # noqa: E731
    mode = button("Mode", "WINDOW", d("ToggleFullscreen"), offset=(90, 110), size=(300, 50), color="#e8ecf2",
                  label_color="#1b2433")
    size = text("Size", "-", size=(200, 50), offset=(90, 40), font=22, bold=True)
    scale = slider("Scale", "RENDER SCALE", -30)
    for c in scale["components"]:
        if c["type"] == "Slider":
            c["fields"].update(minValue=0.25, maxValue=1, value=1)
    status = text("Status", "", size=(680, 30), offset=(0, -100), font=18, color="#ffd60a")
    page["children"] = [
        text("Title", "DISPLAY", offset=(0, 212), size=(680, 50), font=32, bold=True),
        text("ModeLabel", "MODE", size=(200, 40), offset=(-200, 110), font=22, align="MiddleRight"),
        mode,
        text("SizeLabel", "SIZE", size=(200, 40), offset=(-200, 40), font=22, align="MiddleRight"),
        button("Larger", "<", d("PreviousSize"), offset=(-30, 40), size=(50, 50), color="#3d4a63"),
        size,
        button("Smaller", ">", d("NextSize"), offset=(210, 40), size=(50, 50), color="#3d4a63"),
        scale, status,
        button("Automatic", "AUTOMATIC", d("Automatic"), offset=(-130, -208), size=(200, 46), color="#3d4a63"),
        button("Done", "DONE", [show(page, False)], offset=(130, -208), size=(200, 46), color="#2a9d8f"),
    ]
    page["components"].append(comp("DisplayPage", modeLabel=ref(mode, "Label"), sizeLabel=ref(size),
                                   scale=ref(scale), status=ref(status)))
    return page


def display_button(page, offset, size=(180, 44)):
    return button("Display", "DISPLAY", [show(page)], offset=offset, size=size, color="#3d4a63", font=18)
