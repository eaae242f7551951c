"""The files a generator writes, in the one format every generated file shares.

A file is formatted when the generator hands over its finished tree (references become paths
then) and all files are written together at the end, so a generator that fails half way writes
nothing.
"""
import json
import os

from .objects import Obj, Ref

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))


class GenerationError(Exception):
    pass


def _object_paths(where, roots):
    """Path of every object under `roots` by identity, and the paths that name more than one
    object (two siblings of one name)."""
    paths = {}
    taken = {}
    shared = set()

    def walk(o, prefix):
        if not isinstance(o, Obj):
            raise GenerationError(f"{where}: an object that was not built with obj(): {str(o)[:60]}")
        if id(o) in paths:
            raise GenerationError(f"{where}: object {paths[id(o)]!r} is placed twice in the tree")
        path = f"{prefix}/{o['name']}" if prefix else o["name"]
        if path in taken:
            shared.add(path)
        taken[path] = o
        paths[id(o)] = path
        for c in o.get("children", []):
            walk(c, path)

    for r in roots:
        walk(r, "")
    return paths, shared


def format_json(where, data, roots=()):
    """The text of a content file: JSON indented by one space, keys in the order built, a final
    newline; references replaced by the paths of their objects."""
    paths, shared = _object_paths(where, roots)

    def resolve(value):
        if isinstance(value, Ref):
            path = paths.get(id(value.target))
            if path is None:
                raise GenerationError(f"{where}: reference to object {value.target.get('name')!r}, "
                                      "which is not in this file")
            if any(path == s or path.startswith(s + "/") for s in shared):
                raise GenerationError(f"{where}: reference to {path!r}, a path that names more than one object")
            return f"{path}/{value.below}" if value.below else path
        raise TypeError(f"{where}: cannot write a {type(value).__name__}")

    return json.dumps(data, indent=1, default=resolve) + "\n"


class ContentFiles:
    """What generators produce: file paths relative to the content folder and their texts."""

    def __init__(self):
        self._files = {}

    def scene(self, name, objects):
        """scenes/<name>.json (the file name, not the scene's name in scenes.json)."""
        self._add(f"scenes/{name}.json", {"objects": objects}, objects)

    def template(self, name, root):
        self._add(f"templates/{name}.json", root, [root])

    def resource(self, name, kind, fields):
        self._add(f"resources/{name}.json", {"type": kind, "fields": fields}, [])

    def _add(self, path, data, roots):
        if path in self._files:
            raise GenerationError(f"{path} is written twice")
        self._files[path] = format_json(path, data, roots)

    def texts(self):
        return dict(self._files)

    def write(self, folder):
        write_texts(self._files, folder)


def write_texts(texts, folder):
    """Writes files by path relative to `folder`."""
    for path, text in sorted(texts.items()):
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
