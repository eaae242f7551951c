#!/usr/bin/env python3
"""Writes the renderer's test scene ("WindowTest"): content/scenes/WindowTest.json.

One of each thing the window draws, in view of a fixed camera: every mesh kind and texture,
glossy, see-through and glowing materials, a blob shadow, 3D text, and a canvas with rich text,
filled images, buttons, a slider, an input field, a scroll view and wrapped text. The window
play script compares its picture with tests/e2e/window-test.png, so a change here needs a new
reference picture.
"""
import contentgen
from contentgen.objects import comp, mesh, obj, ref
from contentgen.ui import filling, pinned, rect, text_fields


def world():
    return [
        obj("Environment", comps=[comp("Environment", fogStart=40, fogEnd=160)]),
        obj("Sun", rot=[50, -35, 0], comps=[comp("Light", intensity=1.05)]),
        obj("Main Camera", pos=[0, 3.2, -9], rot=[12, 0, 0], comps=[comp("Camera", farClipPlane=300)]),
        obj("Grass", scale=[200, 1, 200], comps=[mesh("Plane", "#6a994e", "Grass", [40, 40])]),
        obj("Road", pos=[0, 0.01, 20], scale=[8, 1, 60], comps=[mesh("Plane", "#ffffff", "Asphalt", [1, 6])]),
        obj("Pavement", pos=[-6, 0.08, 20], scale=[4, 0.16, 60], comps=[mesh("Box", "#ffffff", "Pavement", [1, 15])]),
        obj("Water", pos=[14, 0.02, 14], scale=[12, 1, 12],
            comps=[mesh("Plane", "#ffffff", "Water", [2, 2], tex_offset=[0.25, 0])]),
        obj("Crate", pos=[-5, 0.9, 6], rot=[0, 30, 0], scale=[1.6, 1.6, 1.6],
            comps=[mesh("Box", "#ffffff", "Checker", floats={"Glossiness": 0.3})]),
        obj("Barrier", pos=[3.6, 0.5, 9], scale=[0.4, 1, 3], comps=[mesh("Box", "#ffffff", "Stripes", [1, 3])]),
        obj("Ball", pos=[5, 0.8, 5], scale=[1.6, 1.6, 1.6],
            comps=[mesh("Sphere", "#e63946", floats={"Glossiness": 0.8}, shadow=True)]),
        obj("Pillar", pos=[-3.5, 1, 14], scale=[1, 2, 1], comps=[mesh("Cylinder", "#f1faee")]),
        obj("Post", pos=[6.5, 1, 12], scale=[0.8, 1, 0.8], comps=[mesh("Capsule", "#457b9d")]),
        obj("Ramp", pos=[0, 0.6, 24], scale=[4, 1.2, 5], comps=[mesh("Ramp", "#a8dadc")]),
        obj("Glass", pos=[-1.5, 1.2, 3], scale=[1.5, 2.4, 0.1], comps=[mesh("Box", [0.6, 0.8, 1.0, 0.45])]),
        obj("Lamp", pos=[-6, 2.6, 10], scale=[0.5, 0.5, 0.5], comps=[mesh("Sphere", "#ffd166", floats={"Emission": 1})]),
        car(),
        obj("PriceLabel", pos=[-5, 2.4, 6],
            comps=[comp("Text3D", text="$ 1 500", color="#ffd166", size=0.35, billboard=True)]),
    ]


def car():
    """A car of primitives only (nothing drives it)."""
    def wheel(name, x, z):
        return obj(f"Wheel{name}", pos=[x, 0.35, z], scale=[0.3, 0.7, 0.7], comps=[mesh("Wheel", "#222222")])
    return obj("Car", pos=[1.6, 0, 4], rot=[0, -20, 0], children=[
        obj("Body", pos=[0, 0.75, 0], scale=[1.8, 0.6, 4],
            comps=[mesh("Box", "#1d3557", floats={"Glossiness": 0.6}, shadow=True)]),
        obj("Cabin", pos=[0, 1.3, -0.2], scale=[1.5, 0.5, 2], comps=[mesh("Box", "#264653", floats={"Glossiness": 0.6})]),
        wheel("FL", -0.9, 1.3), wheel("FR", 0.9, 1.3), wheel("RL", -0.9, -1.3), wheel("RR", 0.9, -1.3),
        obj("Plate", pos=[0, 0.6, -2.02], scale=[0.6, 0.16, 0.02], comps=[mesh("Box", "#f8f8f8")]),
        obj("PlateText", pos=[0, 0.6, -2.04], rot=[0, 0, 0],
            comps=[comp("Text3D", text="TV 2026", color="#111111", size=0.09)]),
    ])


def label(name, value, font, color="#ffffff", bold=False, inset=(0, 0), align="MiddleCenter"):
    return filling(name, comps=[comp("Text", **text_fields(value, font, color, align, bold))], inset=inset)


def ui():
    row = pinned("Row", (0, 0.5), (600, 100), children=[
        pinned(f"Car{letter}", (0, 0.5), (130, 90), (10 + 145 * n, 0), comps=[comp("Image", **fields)])
        for n, (letter, fields) in enumerate([("A", {"color": "#f4a261"}), ("B", {"color": "#2a9d8f"}),
                                              ("C", {"color": "#e9c46a", "sprite": "Checker"}),
                                              ("D", {"color": "#8ecae6"})])])
    return obj("Canvas", comps=[comp("Canvas", {})], children=[
        obj("TopBar", comps=[rect((0, 1), (1, 1), (0, 80), pivot=(0.5, 1)),
                             comp("Image", color=[0.05, 0.08, 0.12, 0.7])], children=[
            pinned("Title", (0.5, 0.5), (700, 60), comps=[comp("Text", **text_fields(
                "Tarvelo <color=#ffd166>window</color> test", 40, bold=True))]),
            pinned("Cash", (1, 0.5), (220, 50), (-20, 0), comps=[comp("Text", **text_fields(
                "<color=#7bd389>$</color> 12 345", 30, align="MiddleRight"))]),
        ]),
        pinned("Fuel", (0, 0), (240, 40), (30, 30), comps=[comp("Image", color="#333333")], children=[
            filling("FuelFill", comps=[comp("Image", color="#e9c46a", type="Filled", fillMethod="Horizontal",
                                            fillAmount=0.65)]),
            label("FuelText", "FUEL", 22, "#111111", bold=True),
        ]),
        pinned("Timer", (0, 0), (110, 110), (300, 20), comps=[
            comp("Image", color="#2a9d8f", type="Filled", fillMethod="Radial360", fillOrigin=2, fillAmount=0.7)]),
        pinned("Play", (1, 0), (220, 80), (-30, 30), comps=[comp("Image", color="#e76f51"), comp("Button", {})],
               children=[label("Label", "PLAY", 36, bold=True)]),
        pinned("Locked", (1, 0), (220, 60), (-30, 130),
               comps=[comp("Image", color="#e76f51"), comp("Button", interactable=False)],
               children=[label("Label", "LOCKED", 26)]),
        pinned("Volume", (0.5, 0), (360, 36), (0, 40), comps=[comp("Slider", value=0.4)]),
        pinned("Name", (0.5, 0), (360, 50), (0, 100), comps=[comp("InputField", placeholder="Your name", fontSize=26)]),
        pinned("Garage", (0, 0.5), (300, 120), (20, 0), comps=[
            comp("Image", color=[0, 0, 0, 0.35]),
            comp("ScrollView", content=ref(row), horizontal=True, horizontalNormalizedPosition=0.25)],
            children=[row]),
        pinned("Wrapped", (1, 0.5), (260, 140), (-20, 60), comps=[comp("Image", color=[1, 1, 1, 0.85])], children=[
            label("Body", "Deliver the <color=red>parcel</color> before the timer runs out.", 22, "#222222",
                  inset=(-16, -16), align="UpperLeft"),
        ]),
    ])


def generate(out):
    out.scene("WindowTest", world() + [ui()])


if __name__ == "__main__":
    contentgen.run(generate)
