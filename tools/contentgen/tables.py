"""Hand-authored tables (cars, ramps, dealers, missions, ...) under tools/tables/.

Read as strictly as the game reads content: no key twice in one object, and every row has
exactly the keys its reader names, so a typing slip stops the generator with the file and row
instead of quietly writing a default.
"""
import json
import os

from .files import GenerationError

TABLES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tables"))


def _display(name):
    return f"tools/tables/{name}.json"


def load(name):
    """The table tools/tables/<name>.json ("cars", "main_scene/ramps")."""
    where = _display(name)

    def unique(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                raise GenerationError(f"{where}: key {key!r} given twice in one object")
            seen[key] = value
        return seen

    try:
        with open(os.path.join(TABLES, name + ".json"), encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=unique)
    except FileNotFoundError:
        raise GenerationError(f"{where}: no such table") from None
    except json.JSONDecodeError as e:
        raise GenerationError(f"{where}:{e.lineno}:{e.colno}: {e.msg}") from None


def check(where, record, required, optional=()):
    """`record` if it has every required key and no key outside required and optional."""
    if not isinstance(record, dict):
        raise GenerationError(f"{where}: expected an object, got {json.dumps(record)[:40]}")
    missing = [k for k in required if k not in record]
    unknown = [k for k in record if k not in required and k not in optional]
    if missing:
        raise GenerationError(f"{where}: missing key {missing[0]!r}")
    if unknown:
        raise GenerationError(f"{where}: unknown key {unknown[0]!r} (known: {', '.join(list(required) + list(optional))})")
    return record


def rows(name, key, required, optional=()):
    """The list `key` of table `name`, each row checked against its keys."""
    table = load(name)
    if not isinstance(table, dict) or not isinstance(table.get(key), list):
        raise GenerationError(f"{_display(name)}: expected an object with a list {key!r}")
    return [check(f"{_display(name)}: {key}[{n}]", row, required, optional) for n, row in enumerate(table[key])]
