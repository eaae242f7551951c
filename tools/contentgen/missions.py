"""Mission pieces: the offer ring, gates, crates, the finish flag, and the mission record the
open-world controller reads."""
import math

from .city import ROAD
from .objects import box, comp, mesh, obj, ref


def checkpoint(name, x, z, tag="checkPoint", height=1.5):
    """A gate across a road: a trigger the width of the road, a bar and two posts."""
    return obj(name, tag=tag, pos=[x, height, z], comps=[box([ROAD, 3, 2], trigger=True), comp("Checkpoint")],
               children=[obj("Gate", pos=[0, 2.5, 0], scale=[ROAD, 0.4, 0.4], comps=[mesh("Box", "#ffd60a")]),
                         obj("PostL", pos=[-ROAD / 2, 0.5, 0], scale=[0.4, 4, 0.4], comps=[mesh("Box", "#ffd60a")]),
                         obj("PostR", pos=[ROAD / 2, 0.5, 0], scale=[0.4, 4, 0.4], comps=[mesh("Box", "#ffd60a")])])


def ramp_gate(name, x, z, yaw, length, height):
    """A gate in the air beyond the top of a ramp, where a car that jumps it flies through."""
    dz = math.cos(math.radians(yaw)) * (length / 2 + 6)
    dx = math.sin(math.radians(yaw)) * (length / 2 + 6)
    return checkpoint(name, x + dx, z + dz, height=height + 2.5)


def trigger_marker(name, x, z, colour, index, kind):
    """The ring that offers mission `index`; shown by the controller once free roaming starts."""
    return obj(name, tag="mission", pos=[x, 1, z], active=False,
               comps=[box([8, 2, 8], trigger=True), comp("MissionTypeSelect", missionNo=index, missionType=kind)],
               children=[obj("Ring", pos=[0, -0.9, 0], scale=[7, 0.1, 7], comps=[mesh("Cylinder", colour)]),
                         obj("Beacon", pos=[0, 3, 0], scale=[0.6, 6, 0.6], comps=[mesh("Cylinder", colour)])])


def crates(cx, cz, count):
    """Crates to smash, in rows of three around a square's middle."""
    out = []
    for n in range(count):
        x = cx + (n % 3 - 1) * 4
        z = cz + (n // 3 - 1) * 4
        out.append(obj(f"Crate{n}", tag="Exploder", pos=[x, 0.75, z],
                       comps=[box([1.6, 1.5, 1.6], trigger=True), comp("ExplodeNow")],
                       children=[obj("Box", scale=[1.5, 1.5, 1.5], comps=[mesh("Box", "#a0522d", "Checker", [1, 1])])]))
    return out


def finish(x, z):
    """The end trigger of a distance drive, under a chequered flag."""
    return obj("End", tag="endDistence", pos=[x, 1.5, z], comps=[box([ROAD, 3, 3], trigger=True)],
               children=[obj("Flag", pos=[0, 2, 0], scale=[ROAD, 1, 0.3], comps=[mesh("Box", "#ffffff", "Checker", [8, 1])])])


def record(kind, prefab, items, statement, given, reduce, minimum, start, after, challenger, player, extra=None):
    """A mission record of the open-world controller; `prefab`, `items`, `start` and `after` are
    the objects of the scene it names."""
    r = {"missionType": kind, "missionPrefab": ref(prefab), "missionItems": ref(items),
         "missionStatement": statement, "givenTime": given, "reduceTime_ForNextMission": reduce,
         "minimumtime_ForMission": minimum, "startpos": ref(start), "afterMissionPos": ref(after),
         "challanger": challenger, "player": player}
    r.update(extra or {})
    return r
