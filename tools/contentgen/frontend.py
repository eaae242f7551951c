"""Pieces the front end's screens share: the backdrop, the title and the loading panel with its
bar and tip."""
from .objects import comp
from .ui import image, text, ui

BACKDROP = "#0d1b2a"
BAND = "#1b263b"
ACCENT = "#4cc9f0"
GOLD = "#ffc300"


def backdrop():
    """A dark screen with a road running across it: lane marks and kerbs."""
    marks = [image(f"Mark{n}", "#e9ecef55", anchor=(0.5, 0), size=(90, 8), offset=(-700 + 200 * n, 118))
             for n in range(8)]
    return [
        image("Background", BACKDROP, stretch=True),
        image("Road", "#22303f", anchor=(0.5, 0), size=(4000, 150), offset=(0, 118)),
        image("KerbTop", ACCENT + "88", anchor=(0.5, 0), size=(4000, 6), offset=(0, 193)),
        image("KerbBottom", ACCENT + "88", anchor=(0.5, 0), size=(4000, 6), offset=(0, 43)),
    ] + marks


def title(y=-70, size=72):
    return [
        text("Title", "TARVELO", anchor=(0.5, 1), size=(700, 90), offset=(0, y), font=size, bold=True),
        text("Subtitle", "DRIVE THE CITY", anchor=(0.5, 1), size=(600, 36), offset=(0, y - 58), font=22,
             color=ACCENT, bold=True),
    ]


def loading_panel(tip, name="LoadingPanel", active=None, with_problem=False):
    """The loading label, a bar drawn by its fill amount (`.bar`) over its track, and a tip; the
    first screen's panel also has a line for a scene that did not load (`.problem`)."""
    bar = ui("Fill", stretch=True, comps=[comp("Image", color=ACCENT, type="Filled", fillMethod="Horizontal",
                                                fillAmount=0)])
    children = [
        text("Label", "LOADING", anchor=(0.5, 1), size=(500, 44), offset=(0, -10), font=30, bold=True),
        image("Track", "#00000080", anchor=(0.5, 1), size=(640, 26), offset=(0, -72), children=[bar]),
        text("Tip", tip, anchor=(0.5, 1), size=(700, 60), offset=(0, -130), font=20, color="#adb5bd"),
    ]
    problem = None
    if with_problem:
        problem = text("Problem", "", anchor=(0.5, 1), size=(700, 50), offset=(0, -185), font=18, color="#ff8fa3",
                       active=False)
        children.append(problem)
    p = ui(name, anchor=(0.5, 0.5), size=(720, 240), offset=(0, -60), children=children, active=active)
    p.bar = bar
    p.problem = problem
    return p
