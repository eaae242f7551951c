#!/usr/bin/env python3
"""Runs every content generator: each module tools/make_*.py with a `generate(out)`.

  tools/generate.py                  write every generated file into content/
  tools/generate.py --out DIR        write them into DIR instead
  tools/generate.py --check          regenerate into a temporary folder and compare with content/
  tools/generate.py --check --content DIR    ... with DIR

The check fails, naming the files, when a generated file differs from the one in the content
folder or is missing there (a generator changed without its output, or the output edited by
hand), when a content file is neither generated nor listed below as hand-written, and when a
scene file is in no entry of scenes.json.
"""
import argparse
import difflib
import glob
import importlib
import json
import os
import sys
import tempfile

import contentgen
from contentgen.files import write_texts

TOOLS = os.path.dirname(os.path.abspath(__file__))

# Content files written by hand, relative to the content folder. Everything else is generated.
HAND_WRITTEN = [
    "scenes.json",                 # the scene list
    "scenes/Demo.json",            # small fixtures of the runtime's and the UI's tests
    "scenes/PhysicsTest.json",
    "scenes/UiTest.json",
    "resources/AudioPlayer.json",  # the sound table: tones and tunes, tuned by ear
    "resources/AdSdk/Mediation.json",  # what the local ad SDKs serve: units and advertisers
    "resources/AdSdk/Direct.json",
]


def generators():
    """The generator modules by name, in name order."""
    sys.path.insert(0, TOOLS)
    found = {}
    for path in sorted(glob.glob(os.path.join(TOOLS, "make_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        module = importlib.import_module(name)
        if not callable(getattr(module, "generate", None)):
            raise contentgen.GenerationError(f"tools/{name}.py has no generate(out)")
        found[name] = module.generate
    return found


def generate_all():
    """Every generated file's text, and the generator that writes it, by relative path."""
    texts, owners = {}, {}
    for name, generate in generators().items():
        for path, text in contentgen.build(generate).texts().items():
            if path in texts:
                raise contentgen.GenerationError(f"{path} is written by both tools/{owners[path]}.py and tools/{name}.py")
            if path in HAND_WRITTEN:
                raise contentgen.GenerationError(f"{path} is written by tools/{name}.py but listed as hand-written "
                                                 "in tools/generate.py")
            texts[path], owners[path] = text, name
    return texts, owners


def _read(path):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return None


def _first_difference(path, want, have, lines=6):
    diff = difflib.unified_diff(have.splitlines(), want.splitlines(), f"content/{path}", "generated", lineterm="", n=1)
    return ["    " + d for d in list(diff)[:lines + 2]]


def check(texts, owners, regenerated, content):
    """Problems of the content folder against the freshly generated files in `regenerated`."""
    problems = []
    for path in sorted(texts):
        want = _read(os.path.join(regenerated, path))
        have = _read(os.path.join(content, path))
        if have is None:
            problems.append(f"content/{path}: missing; tools/{owners[path]}.py writes it")
        elif have != want:
            problems.append(f"content/{path}: differs from what tools/{owners[path]}.py writes "
                            "(run tools/generate.py and commit the result)")
            problems.extend(_first_difference(path, want, have))
    on_disk = set()
    for folder, _, names in os.walk(content):
        for n in names:
            if n.endswith(".json"):
                on_disk.add(os.path.relpath(os.path.join(folder, n), content).replace(os.sep, "/"))
    for path in sorted(on_disk - set(texts) - set(HAND_WRITTEN)):
        problems.append(f"content/{path}: neither generated nor listed as hand-written in tools/generate.py")
    for path in HAND_WRITTEN:
        if path not in on_disk:
            problems.append(f"content/{path}: listed as hand-written in tools/generate.py but missing")
    listed = set()
    try:
        listed = {s.get("file") for s in json.loads(_read(os.path.join(content, "scenes.json")) or "{}").get("scenes", [])}
    except (ValueError, AttributeError):
        problems.append("content/scenes.json: does not parse as a scene list")
    for path in sorted(p for p in on_disk if p.startswith("scenes/")):
        if path not in listed:
            problems.append(f"content/{path}: in no entry of content/scenes.json")
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="folder to write into (default: the repository's content/)")
    parser.add_argument("--check", action="store_true", help="compare with the content folder instead of writing")
    parser.add_argument("--content", default=contentgen.CONTENT, help="the content folder to check")
    args = parser.parse_args(argv)
    try:
        texts, owners = generate_all()
    except contentgen.GenerationError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    if not args.check:
        folder = args.out or contentgen.CONTENT
        write_texts(texts, folder)
        print(f"wrote {len(texts)} files into {folder}")
        return 0
    with tempfile.TemporaryDirectory(prefix="tarvelo-content-") as regenerated:
        write_texts(texts, regenerated)
        problems = check(texts, owners, regenerated, args.content)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    print(f"content matches its generators: {len(texts)} generated files, {len(HAND_WRITTEN)} hand-written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
