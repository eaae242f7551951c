#!/usr/bin/env python3
"""Writes the small driving scene ("Drive"): content/scenes/Drive.json.

A square of roads around a straight with a start line, a slalom of cones, a ramp, a pond and a
small town (tools/tables/drive/town.json), one car of its own built in the scene, the chase
camera and the on-screen driving buttons. It is the quick scene for trying the car kit.
"""
import contentgen
from contentgen import cars, tables
from contentgen.objects import comp, mesh, obj, ref
from contentgen.ui import filling, pinned, text_fields

GROUND = 400
ROAD_WIDTH = 10


def collider():
    return comp("BoxCollider", {})


def road(name, pos, rot, length, tex_length):
    return obj(name, pos=pos, rot=rot, scale=[ROAD_WIDTH, 1, length],
               comps=[mesh("Plane", "#ffffff", "Asphalt", [1, tex_length])])


def town():
    rows = tables.rows("drive/town", "buildings", ("position", "size", "colour"))
    return obj("Town", children=[obj(f"Building{n + 1}", pos=b["position"], scale=b["size"],
                                     comps=[mesh("Box", b["colour"]), collider()])
                                 for n, b in enumerate(rows)])


def cones():
    """A slalom along the straight: a pair of cones every 20 m."""
    return [obj(f"Cone{n}", pos=[x, 0.4, z], scale=[0.5, 0.8, 0.5], comps=[mesh("Cylinder", "#ff7f11", shadow=True)])
            for n, (x, z) in enumerate((x, z) for z in (-10, 10, 30) for x in (-6, 6))]


def car():
    """A hatchback driven straight by the player through the vehicle kit, with no game
    controller: the car kit on its own."""
    length, width, height, radius = 3.9, 1.75, 0.55, 0.36
    places = cars.wheel_places(length, width)
    wheels = [obj(f"Wheel{name}", pos=[x, -0.35, z], scale=[0.3, radius * 2, radius * 2],
                  comps=[mesh("Wheel", "#222222")]) for name, x, z in places]
    return obj("Car", tag="Player", pos=[0, 1.0, -30], comps=[
        comp("Rigidbody", mass=1100, angularDrag=0.1, centerOfMass=[0, -0.3, 0]),
        comp("VehicleController",
             wheels=[{"name": name, "wheelModel": ref(w), "radius": radius, "suspensionDistance": 0.2}
                     for (name, _, _), w in zip(places, wheels)],
             engineForce=7000, maxSpeed=170, driveType="RearWheels"),
    ], children=[
        obj("Body", scale=[width, height, length],
            comps=[collider(), mesh("Box", "#1d3557", floats={"Glossiness": 0.6}, shadow=True)]),
        obj("Cabin", pos=[0, height / 2 + 0.3, -0.2], scale=[1.5, 0.6, length / 2],
            comps=[mesh("Box", "#a8dadc", floats={"Glossiness": 0.8})]),
        obj("PlateBack", pos=[0, 0, -length / 2 - 0.01], scale=[0.62, 0.16, 0.02], comps=[mesh("Box", "#f8f8f8")]),
        obj("PlateText", pos=[0, 0, -length / 2 - 0.025],
            comps=[comp("Text3D", text="TRV 001", size=0.09, color="#111111")]),
    ] + wheels)


def controls():
    """The hint along the top and the four driving buttons in the bottom corners."""
    def drive_button(name, anchor, size, offset, colour, action, label):
        return pinned(name, anchor, size, offset, comps=[comp("Image", color=colour), comp("DriveButton", action=action)],
                      children=[filling("Label", comps=[comp("Text", **text_fields(label, 28, bold=True))])])
    hint = ("<color=#ffd166>W/S</color> or arrows drive, <color=#ffd166>A/D</color> steer, "
            "<color=#ffd166>space</color> handbrake")
    return obj("Canvas", comps=[comp("Canvas", {})], children=[
        pinned("Hint", (0.5, 1), (900, 56), (0, -16), comps=[comp("Image", color=[0.05, 0.08, 0.12, 0.6])],
               children=[filling("Text", comps=[comp("Text", **text_fields(hint, 26))])]),
        drive_button("Left", (0, 0), (110, 110), (30, 30), "#00000066", "Left", "<"),
        drive_button("Right", (0, 0), (110, 110), (160, 30), "#00000066", "Right", ">"),
        drive_button("Brake", (1, 0), (110, 110), (-160, 30), "#c1121f99", "Brake", "BRAKE"),
        drive_button("Gas", (1, 0), (110, 150), (-30, 30), "#2a9d8f99", "Throttle", "GAS"),
    ])


def generate(out):
    out.scene("Drive", [
        obj("Environment", comps=[comp("Environment", fogStart=60, fogEnd=260)]),
        obj("Sun", rot=[50, -35, 0], comps=[comp("Light", intensity=1.05)]),
        obj("Main Camera", tag="MainCamera", pos=[0, 3, -8],
            comps=[comp("Camera", farClipPlane=400), comp("ChaseCamera", tpsDistance=6.5, tpsHeight=2.4)]),
        obj("Ground", pos=[0, -0.5, 0], scale=[GROUND, 1, GROUND], comps=[collider()]),
        obj("Grass", scale=[GROUND, 1, GROUND], comps=[mesh("Plane", "#ffffff", "Grass", [80, 80])]),
        road("RoadNorth", [0, 0.01, 60], [0, 90, 0], 130, 13),
        road("RoadSouth", [0, 0.01, -60], [0, 90, 0], 130, 13),
        road("RoadEast", [60, 0.01, 0], [0, 0, 0], 130, 13),
        road("RoadWest", [-60, 0.01, 0], [0, 0, 0], 130, 13),
        road("RoadMain", [0, 0.012, 0], None, 120, 12),
        obj("Start", pos=[0, 0.02, -30], scale=[ROAD_WIDTH, 1, 4], comps=[mesh("Plane", "#ffffff", "Checker", [2, 1])]),
        obj("Ramp", pos=[-60, 0.5, 10], scale=[6, 1, 6], comps=[mesh("Ramp", "#f4a261"), collider()]),
        obj("Pond", pos=[25, 0.02, 25], scale=[20, 1, 16], comps=[mesh("Plane", "#ffffff", "Water", [3, 3])]),
        town(),
    ] + cones() + [car(), controls()])


if __name__ == "__main__":
    contentgen.run(generate)
