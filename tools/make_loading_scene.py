#!/usr/bin/env python3
"""Writes the loading screen ("Loading"): content/scenes/Loading.json. It loads the scene stored
under "Mode" (the career, the open world or the stunt tracks) in the background behind a bar
that fills in about ten seconds, with a tip, over the front end's backdrop."""
import contentgen
from contentgen import frontend
from contentgen.objects import comp, obj, ref
from contentgen.ui import canvas


def generate(out):
    panel = frontend.loading_panel("Tip: the pause menu changes the controls and the volumes at any time.")
    out.scene("Loading", [
        obj("Camera", comps=[comp("Camera", clearFlags="SolidColor", backgroundColor=frontend.BACKDROP)]),
        canvas(frontend.backdrop() + frontend.title() + [panel]),
        obj("Loading", comps=[comp("loading", imgLoadingFill=ref(panel.bar))]),
    ])


if __name__ == "__main__":
    contentgen.run(generate)
