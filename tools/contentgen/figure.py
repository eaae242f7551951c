"""The one person model of the game: a humanoid figure built of primitives round a tree of
bone nodes, in the looks of tools/tables/figures.json, with its clips and its two controllers.

The bones carry the humanoid names the animator's bone map gives (Hips, Spine, Chest, Head,
Left/Right UpperArm, LowerArm, Hand, UpperLeg, LowerLeg, Foot); the meshes hang under them at
scale, so a bone's own scale stays 1 and the limbs keep their lengths for the IK. The figure
faces +Z with its feet at its origin; seated, its hips are SEAT_HIP over its origin.

Controllers (resources under Anim/):
- "Anim/Walking": Idle, and a blend of walk and run by "Speed" (m/s).
- "Anim/Seated": seated at the wheel, leaning into the turn by "Steering" (minus the z of the
  steering wheel's rotation: a quarter turn right is about -0.7).
- "Anim/Passenger": standing, or seated by the boolean "sit" (the taxi's passenger).
"""
from .files import GenerationError
from .objects import comp, mesh, obj, ref
from . import tables

HIP = 0.95        # hip height standing
SEAT_HIP = 0.45   # hip height over the figure's origin when seated
UPPER_ARM, LOWER_ARM = 0.28, 0.26
UPPER_LEG, LOWER_LEG = 0.44, 0.44
SHOULDER = (0.2, 0.52)   # side and height over the hips
CHEST = 0.3              # the chest bone's height over the hips (spine 0.1, chest 0.2)
LEG_SIDE = 0.1

WALK_SPEED, RUN_SPEED = 1.8, 5.0   # the walker's, so the steps match the ground

BONES = {
    "Hips": "Hips",
    "Spine": "Hips/Spine",
    "Chest": "Hips/Spine/Chest",
    "Head": "Hips/Spine/Chest/Head",
}
for _side in ("Left", "Right"):
    BONES[f"{_side}UpperArm"] = f"Hips/Spine/Chest/{_side}UpperArm"
    BONES[f"{_side}LowerArm"] = f"Hips/Spine/Chest/{_side}UpperArm/{_side}LowerArm"
    BONES[f"{_side}Hand"] = f"Hips/Spine/Chest/{_side}UpperArm/{_side}LowerArm/{_side}Hand"
    BONES[f"{_side}UpperLeg"] = f"Hips/{_side}UpperLeg"
    BONES[f"{_side}LowerLeg"] = f"Hips/{_side}UpperLeg/{_side}LowerLeg"
    BONES[f"{_side}Foot"] = f"Hips/{_side}UpperLeg/{_side}LowerLeg/{_side}Foot"


def looks():
    rows = tables.rows("figures", "looks", ("name", "shirt", "trousers", "skin", "hair", "hat"))
    if len(rows) < 4:
        raise GenerationError("tools/tables/figures.json: looks: at least 4 looks")
    return rows


def _limb(side, x, arm, look):
    """An arm or a leg of one side: three bones, each with its mesh below it."""
    s = "Left" if side < 0 else "Right"
    if arm:
        upper_len, lower_len, colour = UPPER_ARM, LOWER_ARM, look["shirt"]
        hand = obj(f"{s}Hand", pos=[0, -lower_len, 0], children=[
            obj("Mesh", pos=[0, -0.05, 0], scale=[0.08, 0.1, 0.05], comps=[mesh("RoundedBox", look["skin"])])])
        lower = obj(f"{s}LowerArm", pos=[0, -upper_len, 0], children=[
            obj("Mesh", pos=[0, -lower_len / 2, 0], scale=[0.09, lower_len + 0.04, 0.09],
                comps=[mesh("Capsule", look["shirt"])]), hand])
        return obj(f"{s}UpperArm", pos=[x, SHOULDER[1] - CHEST, 0], children=[
            obj("Mesh", pos=[0, -upper_len / 2, 0], scale=[0.11, upper_len + 0.06, 0.11],
                comps=[mesh("Capsule", colour)]), lower])
    foot = obj(f"{s}Foot", pos=[0, -LOWER_LEG, 0], children=[
        obj("Mesh", pos=[0, -0.04, 0.05], scale=[0.11, 0.08, 0.26], comps=[mesh("RoundedBox", "#1b1b1e")])])
    lower = obj(f"{s}LowerLeg", pos=[0, -UPPER_LEG, 0], children=[
        obj("Mesh", pos=[0, -LOWER_LEG / 2, 0], scale=[0.12, LOWER_LEG + 0.04, 0.12],
            comps=[mesh("Capsule", look["trousers"])]), foot])
    return obj(f"{s}UpperLeg", pos=[x, -0.05, 0], children=[
        obj("Mesh", pos=[0, -UPPER_LEG / 2, 0], scale=[0.15, UPPER_LEG + 0.06, 0.15],
            comps=[mesh("Capsule", look["trousers"])]), lower])


def humanoid(look, active=False):
    """One look of the figure: the bone tree with its meshes."""
    head_parts = [
        obj("Mesh", pos=[0, 0.12, 0], scale=[0.22, 0.25, 0.23], comps=[mesh("Sphere", look["skin"])]),
        obj("Hair", pos=[0, 0.2, -0.02], scale=[0.24, 0.15, 0.25], comps=[mesh("Sphere", look["hair"])]),
        obj("Nose", pos=[0, 0.1, 0.11], scale=[0.04, 0.05, 0.04], comps=[mesh("Sphere", look["skin"])]),
    ]
    if look["hat"]:
        head_parts.append(obj("Hat", pos=[0, 0.27, 0], scale=[0.28, 0.08, 0.28], comps=[mesh("Cylinder", look["hat"])]))
    chest = obj("Chest", pos=[0, 0.2, 0], children=[
        obj("Mesh", pos=[0, 0.14, 0], scale=[0.38, 0.36, 0.22], comps=[mesh("RoundedBox", look["shirt"], shadow=True)]),
        obj("Head", pos=[0, SHOULDER[1] - CHEST + 0.1, 0], children=head_parts),
        _limb(-1, -SHOULDER[0], True, look),
        _limb(1, SHOULDER[0], True, look),
    ])
    spine = obj("Spine", pos=[0, 0.1, 0], children=[
        obj("Mesh", pos=[0, 0.06, 0], scale=[0.34, 0.22, 0.2], comps=[mesh("RoundedBox", look["shirt"])]), chest])
    hips = obj("Hips", pos=[0, HIP, 0], children=[
        obj("Mesh", pos=[0, 0.02, 0], scale=[0.34, 0.16, 0.2], comps=[mesh("RoundedBox", look["trousers"])]),
        spine, _limb(-1, -LEG_SIDE, False, look), _limb(1, LEG_SIDE, False, look)])
    return obj(look["name"], active=active, children=[hips])


def figure(name, look_rows=None, comps=None, tag=None, pos=None, rot=None, scale=None, active=None):
    """A figure object. With several looks, one is shown at a time, drawn at random by
    PassengerNPC (the taxi's passenger); with one, it is shown and its animator's rig (a driver,
    the walker), so the figure draws nothing from the game's random source."""
    rows = look_rows or looks()
    comps = list(comps or [])
    if len(rows) == 1:
        shown = [humanoid(rows[0], active=True)]
        for c in comps:
            if c["type"] == "Animator":
                c["fields"]["avatar"] = ref(shown[0])
        return obj(name, tag=tag, pos=pos, rot=rot, scale=scale, active=active, children=shown, comps=comps)
    shown = [humanoid(look) for look in rows]
    return obj(name, tag=tag, pos=pos, rot=rot, scale=scale, active=active, children=shown,
               comps=comps + [comp("PassengerNPC", npcs=[{"gfx": ref(l), "avatar": ref(l)} for l in shown])])


def look(name):
    """One look of the table by name."""
    found = [row for row in looks() if row["name"] == name]
    if not found:
        raise GenerationError(f"tools/tables/figures.json: no look {name!r}")
    return found[0]


def animator(controller, ik=False):
    fields = {"controller": controller, "boneMap": BONES}
    if ik:
        fields["ikPass"] = True
    return comp("Animator", **fields)


# ---- Clips ----

def _track(bone, keys, moves=False):
    """keys: (time, [pitch, yaw, roll]) or (time, [pitch, yaw, roll], [x, y, z])."""
    out = []
    for k in keys:
        key = {"time": round(k[0], 4), "rotation": [round(v, 2) for v in k[1]]}
        if moves:
            key["position"] = [round(v, 4) for v in k[2]]
        out.append(key)
    return {"bone": bone, "moves": moves, "keys": out}


def _cycle(length, curve):
    """Keys at eight points through one loop: curve(phase 0..1) -> angles (and position)."""
    return [(length * i / 8, *curve(i / 8)) for i in range(9)]


def _gait(length, swing, knee, arm, elbow, lean, bob):
    """A walking or running loop: legs and arms swing in opposite pairs, knees bend as a leg
    comes forward, the hips rise at mid-stance."""
    import math

    def leg(offset):
        return lambda p: ([-swing * math.cos(2 * math.pi * (p + offset)), 0, 0],)

    def shin(offset):
        # Bends most while the leg swings through (the second half of its step).
        return lambda p: ([knee * max(0.0, math.sin(2 * math.pi * (p + offset))) + 5, 0, 0],)

    def upper_arm(offset):
        return lambda p: ([arm * math.cos(2 * math.pi * (p + offset)), 0, 0],)

    tracks = [
        _track("Hips", _cycle(length, lambda p: ([0, 0, 0], [0, HIP + bob * math.cos(4 * math.pi * p), 0])), True),
        _track("Spine", _cycle(length, lambda p: ([lean, 8 * math.cos(2 * math.pi * p) * swing / 30, 0],))),
        _track("LeftUpperLeg", _cycle(length, leg(0))),
        _track("RightUpperLeg", _cycle(length, leg(0.5))),
        _track("LeftLowerLeg", _cycle(length, shin(0.5))),
        _track("RightLowerLeg", _cycle(length, shin(0))),
        _track("LeftUpperArm", _cycle(length, upper_arm(0))),
        _track("RightUpperArm", _cycle(length, upper_arm(0.5))),
        _track("LeftLowerArm", [(0, [-elbow, 0, 0])]),
        _track("RightLowerArm", [(0, [-elbow, 0, 0])]),
    ]
    return {"length": length, "loop": True, "tracks": tracks}


def _idle():
    return {"length": 3.0, "loop": True, "tracks": [
        _track("Hips", [(0, [0, 0, 0], [0, HIP, 0]), (1.5, [0, 0, 0], [0, HIP - 0.008, 0]), (3.0, [0, 0, 0], [0, HIP, 0])],
               True),
        _track("Chest", [(0, [0, 0, 0]), (1.5, [-2, 0, 0]), (3.0, [0, 0, 0])]),
        _track("LeftUpperArm", [(0, [0, 0, -6])]),
        _track("RightUpperArm", [(0, [0, 0, 6])]),
        _track("LeftLowerArm", [(0, [-8, 0, 0])]),
        _track("RightLowerArm", [(0, [-8, 0, 0])]),
        _track("Head", [(0, [0, 0, 0]), (1.5, [0, 8, 0]), (3.0, [0, 0, 0])]),
    ]}


def _seated(lean=0, look=0):
    """Seated at the wheel: thighs forward, shins down to the pedals, hands out to the wheel; a
    steering pose leans the chest (roll) and turns the head (yaw) into the turn."""
    return {"length": 1.0, "loop": True, "tracks": [
        _track("Hips", [(0, [-5, 0, 0], [0, SEAT_HIP, 0])], True),
        _track("Spine", [(0, [0, 0, lean * 0.4])]),
        _track("Chest", [(0, [0, look * 0.2, lean])]),
        _track("Head", [(0, [0, look, 0])]),
        _track("LeftUpperLeg", [(0, [-80, 0, -4])]),
        _track("RightUpperLeg", [(0, [-80, 0, 4])]),
        _track("LeftLowerLeg", [(0, [70, 0, 0])]),
        _track("RightLowerLeg", [(0, [70, 0, 0])]),
        _track("LeftFoot", [(0, [-10, 0, 0])]),
        _track("RightFoot", [(0, [-10, 0, 0])]),
        _track("LeftUpperArm", [(0, [-45, 0, -8])]),
        _track("RightUpperArm", [(0, [-45, 0, 8])]),
        _track("LeftLowerArm", [(0, [-35, 0, 0])]),
        _track("RightLowerArm", [(0, [-35, 0, 0])]),
    ]}


def _state(name, clip=None, blend=None, parameter=None):
    s = {"name": name}
    if clip:
        s["clip"] = clip
    if blend:
        s["blendParameter"] = parameter
        s["blend"] = [{"clip": c, "threshold": t} for c, t in blend]
    return s


def _when(parameter, mode, threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def write_animation(out):
    """The clips and the three controllers, once for the whole game."""
    clips = {
        "Idle": _idle(),
        "Walk": _gait(1.0, 28, 55, 22, 15, 3, 0.02),
        "Run": _gait(0.62, 48, 95, 45, 75, 10, 0.035),
        "Seated": _seated(),
        # Steering is minus the wheel's quaternion z: negative turns the wheel one way (the top
        # to the right, seen from the seat), positive the other.
        "SteerRight": _seated(lean=7, look=14),
        "SteerLeft": _seated(lean=-7, look=-14),
    }
    for name, clip in clips.items():
        out.resource(f"Anim/Human/{name}", "AnimClip", clip)
    walk, run, idle = "Anim/Human/Walk", "Anim/Human/Run", "Anim/Human/Idle"
    out.resource("Anim/Walking", "AnimatorController", {
        "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Grounded", "type": "Bool", "defaultValue": 1}],
        "states": [_state("Idle", idle),
                   _state("Move", blend=[(walk, WALK_SPEED), (run, RUN_SPEED)], parameter="Speed")],
        "transitions": [
            {"from": "Idle", "to": "Move", "conditions": [_when("Speed", "Greater", 0.15)], "duration": 0.2},
            {"from": "Move", "to": "Idle", "conditions": [_when("Speed", "Less", 0.1)], "duration": 0.25}]})
    out.resource("Anim/Seated", "AnimatorController", {
        "parameters": [{"name": "Steering", "type": "Float"}],
        "states": [_state("Drive", blend=[("Anim/Human/SteerRight", -0.7), ("Anim/Human/Seated", 0),
                                          ("Anim/Human/SteerLeft", 0.7)], parameter="Steering")]})
    out.resource("Anim/Passenger", "AnimatorController", {
        "parameters": [{"name": "sit", "type": "Bool"}],
        "states": [_state("Stand", idle), _state("Sit", "Anim/Human/Seated")],
        "transitions": [
            {"from": "Stand", "to": "Sit", "conditions": [_when("sit", "If")], "duration": 0.3},
            {"from": "Sit", "to": "Stand", "conditions": [_when("sit", "IfNot")], "duration": 0.3}]})
