"""Building blocks of the content generators (tools/make_*.py).

objects  objects, components, bindings and references of scene and template files
files    the files a generator writes, in the one format every generated file shares
tables   the hand-authored tables under tools/tables/
ui, hud  user-interface builders and the driving scenes' HUD and menus
city     the city's layout, places in it, ramps and the road graph of the traffic
cars     the player's and the traffic's car templates and the shared car list
missions the open world's mission pieces and records

A generator is a module tools/make_<what>.py with `generate(out)`, which hands its files to
`out` (a ContentFiles); tools/generate.py runs every such module.
"""
import argparse
import sys

from .files import CONTENT, ContentFiles, GenerationError

__all__ = ["CONTENT", "ContentFiles", "GenerationError", "build", "run"]


def build(generate):
    """The files one generator writes, by path relative to the content folder."""
    files = ContentFiles()
    generate(files)
    return files


def run(generate, argv=None):
    """Command line of a single generator: writes its files into content/ or --out DIR."""
    parser = argparse.ArgumentParser(description=(generate.__module__ and sys.modules[generate.__module__].__doc__))
    parser.add_argument("--out", default=CONTENT, help="content folder to write into (default: the repository's)")
    args = parser.parse_args(argv)
    try:
        files = build(generate)
    except GenerationError as e:
        print(f"error: {e}", file=sys.stderr)
        sys.exit(1)
    files.write(args.out)
    print(f"wrote {len(files.texts())} files into {args.out}")
