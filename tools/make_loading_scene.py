#!/usr/bin/env python3
"""Writes the loading screen ("Loading"): content/scenes/Loading.json. It opens the scene stored
under "Mode" (the career or the open world) at once; it has no bar."""
import contentgen
from contentgen.objects import comp, obj


def generate(out):
    out.scene("Loading", [obj("Loading", comps=[comp("loading")])])


if __name__ == "__main__":
    contentgen.run(generate)
