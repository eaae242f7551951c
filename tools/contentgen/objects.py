"""Objects, components and bindings of scene and template files, as the loader reads them.

Builders return plain dicts in file order (name, tag, layer, active, transform, components,
children), so what a generator builds is what the file holds. Fields that point at another object
of the same file take `ref(o)` (or the object itself as a binding's target): the path is worked
out when the file is written, from where the object ends up in the tree, so moving an object never
leaves a stale path behind.
"""


class Obj(dict):
    """An object of a content file. Builders may hang the parts other objects refer to on it as
    attributes (`panel.restart`); only the dict is written."""


class Ref:
    """A reference to an object of the same file, written as its path (and `below`, a path
    under it that the generator does not build itself: the inside of a template copy)."""

    __slots__ = ("target", "below")

    def __init__(self, target, below=None):
        if not isinstance(target, Obj):
            raise TypeError(f"a reference needs an object built with obj(), got {type(target).__name__}")
        self.target = target
        self.below = below

    def __repr__(self):
        return f"Ref({self.target.get('name')!r}, {self.below!r})"


def ref(target, below=None):
    """A field value naming an object: a built object becomes its path on writing; a text is
    taken as a path already (for objects of other builders, like a controller found by name).
    `ref(car, "Wheels/FL")` names an object inside the template copy `car`."""
    if target is None or isinstance(target, (str, Ref)):
        return target
    return Ref(target, below)


def template_ref(name):
    return {"template": name}


def _rounded(values):
    return [round(v, 3) for v in values]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None, layer=None):
    o = Obj(name=name)
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = _rounded(pos)
    if rot is not None:
        t["rotation"] = _rounded(rot)
    if scale is not None:
        t["scale"] = _rounded(scale)
    if t:
        o["transform"] = t
    fill(o, comps, children)
    return o


def copy(template, name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None,
         layer=None):
    """An object that is a copy of a template file ("Cars/Coupe"): the transform keys given
    replace the template's, `comps` change the copy's components of the same type or add new
    ones, `children` are added under its root."""
    o = Obj(template=template)
    o.update(obj(name, pos, rot, scale, comps, children, tag, active, layer))
    return o


def fill(o, comps=None, children=None):
    """Gives an object built earlier its components and more children: for objects whose own
    fields or whose children's bindings refer to the object itself. Keys keep file order."""
    if comps:
        if "components" in o or "children" in o:
            raise ValueError(f"{o['name']}: components given twice, or after the children")
        o["components"] = comps
    if children:
        o.setdefault("children", []).extend(children)
    return o


def comp(kind, fields=None, /, **named):
    """A component. Fields come as keywords; a dict before them gives fields whose names are no
    Python names, or an explicit empty set ("fields": {})."""
    c = {"type": kind}
    if fields is not None or named:
        c["fields"] = dict(fields or {}, **named)
    return c


def mesh(kind="Box", color="#ffffff", texture=None, tex_scale=None, shadow=False, floats=None, tex_offset=None,
         shared=None):
    """A mesh renderer with a material of its own, or drawing with the shared material resource
    `shared` ("Materials/Rim") that code may repaint for every renderer using it."""
    if shared:
        fields = {"mesh": kind, "sharedMaterial": shared}
        if shadow:
            fields["blobShadow"] = True
        return comp("MeshRenderer", **fields)
    material = {"color": color}
    if texture:
        material["texture"] = texture
    if tex_scale:
        material["textureScale"] = tex_scale
    if tex_offset:
        material["textureOffset"] = tex_offset
    if floats:
        material["floats"] = floats
    fields = {"mesh": kind, "material": material}
    if shadow:
        fields["blobShadow"] = True
    return comp("MeshRenderer", **fields)


def box(size=None, center=None, trigger=False):
    fields = {}
    if size:
        fields["size"] = size
    if center:
        fields["center"] = center
    if trigger:
        fields["isTrigger"] = True
    return comp("BoxCollider", **fields)


def call(target, component, operation, argument=None):
    """A binding: `operation` of `component` on `target` (an object or a path)."""
    b = {"target": ref(target), "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def show(target, on=True):
    return call(target, "GameObject", "SetActive", on)


def child(o, path):
    """The object under `o` at a relative path ("Panel/Label"); an error names what is missing."""
    here = o
    for name in path.split("/"):
        found = [c for c in here.get("children", []) if c["name"] == name]
        if len(found) != 1:
            problem = "no" if not found else "more than one"
            raise KeyError(f"{o['name']}: {problem} child {name!r} on the way to {path!r}")
        here = found[0]
    return here
