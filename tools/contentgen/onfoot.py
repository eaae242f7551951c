"""The city's on-foot pieces: the layers of the walker and of the car-entry zones, the walker
with its figure and camera, its HUD (stick, look area, run, get in), the get-out button of
the driving HUD, and the bindings that swap walker and car when the player gets out and in.
"""
from . import driver, figure, hud
from .objects import call, comp, fill, obj, ref, show
from .ui import button, image, text, ui

WALKER_LAYER = 8
CAR_ENTER_LAYER = driver.CAR_ENTER_LAYER
WALKER_TAG = "Walker"  # neither the car's contacts nor the play scripts' teleport ("Player") look for it
DRIVER_TAG = "Driver"  # the seated figure of every player car


def physics_layers():
    """The layers, named: car-entry zones meet the walker only (no traffic, no rings)."""
    return obj("PhysicsLayers", comps=[comp("PhysicsLayers", layers=[
        {"index": WALKER_LAYER, "name": "Walker"},
        {"index": CAR_ENTER_LAYER, "name": "CarEnter", "meetsOnly": ["Walker"]},
    ])])


def walker(at):
    """The walking figure (inactive until the player first gets out) and its camera."""
    x, y, z = at
    fig = figure.figure("Figure", look_rows=[figure.look("Tourist")], comps=[figure.animator("Anim/Walking")])
    person = obj("Walker", tag=WALKER_TAG, layer=WALKER_LAYER, active=False, pos=[x, y, z])
    camera = obj("WalkerCamera", active=False, pos=[x, y + 2, z - 4], comps=[
        comp("Camera", farClipPlane=700),
        comp("FollowCamera", target=ref(person), collisionMask=-1 & ~(1 << WALKER_LAYER) & ~(1 << CAR_ENTER_LAYER)
             & 0xFFFFFFFF),
    ])
    fill(person, comps=[
        comp("CharacterCapsule", radius=0.3, height=1.8, stepOffset=0.35, center=[0, 0.92, 0]),
        comp("ThirdPersonWalker", cameraTransform=ref(camera), animator=ref(fig)),
        comp("PlayerController"),
    ], children=[fig])
    return person, camera


def hud_canvas(gc):
    """The on-foot controls: a look area under everything (drag to turn the view), the stick
    bottom left, RUN bottom right, and GET IN (hidden until the walker stands by a driver's door)."""
    look = ui("LookArea", stretch=True, comps=[comp("Image", color="#00000000"), comp("VirtualLookArea")])
    knob = image("Knob", "#ffffffc0", size=(70, 70), sprite="Circle")
    stick = image("Stick", "#ffffff40", anchor=(0, 0), size=(200, 200), offset=(150, 150), sprite="Circle",
                  extra=[comp("VirtualStick", radius=70, knob=ref(knob))], children=[knob])
    run = image("Run", "#2a9d8fb0", anchor=(1, 0), size=(120, 120), offset=(-110, 120), sprite="Circle",
                extra=[comp("VirtualButton", axis="Run")],
                children=[text("Label", "RUN", size=(120, 120), font=26, bold=True)])
    get_in = button("GetIn", "GET IN (F)", [gc("OnCarEnter")], anchor=(1, 0), offset=(-150, 280), size=(220, 64),
                    color="#ffc300", active=False)
    hud_root = ui("OnFootHud", stretch=True, active=False, children=[look, stick, run, get_in])
    return hud_root, get_in


def exit_button(gc):
    """GET OUT in the driving HUD's column at the top right, shown in free roam."""
    return hud.hud_button("GetOut", "GET OUT", [gc("OncarExit")], (-80, -330), active=False)


def swap_bindings(gc, person, camera, chase, on_foot_hud, get_in, car_hud):
    """What getting out and getting in switch: the walker and its camera and controls against the
    car's camera, driving controls and HUD, and the seated driver of whatever car the player has."""
    def driver(shown):
        return {"targetTag": DRIVER_TAG, "component": "GameObject", "operation": "SetActive", "argument": shown}

    out = [gc("Controlls", False), show(chase, False), show(camera, True), show(person, True),
           show(on_foot_hud, True), driver(False)] + [show(o, False) for o in car_hud]
    # Getting in switches the walker off before its own exit from the zone could hide the button.
    back = [show(get_in, False), show(on_foot_hud, False), show(person, False), show(camera, False),
            show(chase, True), driver(True)] + [show(o, True) for o in car_hud]
    return out, back
