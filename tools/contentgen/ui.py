"""User-interface builders, in canvas units at 1280 x 720 (the canvas scales to the window).

`anchor` is where on the parent an element hangs ((0, 0) bottom left, (1, 1) top right),
`offset` moves it from there, `size` is its width and height.
"""
from .objects import comp, obj


def canvas(children, name="Canvas"):
    return obj(name, comps=[comp("Canvas")], children=children)


def rect(anchor_min, anchor_max, size, offset=(0, 0), pivot=(0.5, 0.5)):
    """A UiRect with every key written (anchors apart stretch the element between them)."""
    return comp("UiRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max), size=list(size),
                offset=list(offset), pivot=list(pivot))


def pinned(name, anchor, size, offset=(0, 0), comps=(), children=None):
    """An element whose pivot is its anchor: `offset` moves that point of it (a corner, an edge's
    middle) away from the same point of its parent."""
    return obj(name, comps=[rect(anchor, anchor, size, offset, anchor)] + list(comps), children=children)


def filling(name, comps=(), children=None, inset=(0, 0)):
    """An element over the whole of its parent, `inset` (negative) smaller."""
    return obj(name, comps=[rect((0, 0), (1, 1), inset)] + list(comps), children=children)


def ui(name, anchor=(0.5, 0.5), size=(100, 40), offset=(0, 0), pivot=None, comps=None, children=None,
       active=None, stretch=False):
    """An element of the given size at an anchor, or stretched over its parent."""
    rect_fields = {"anchorMin": list(anchor), "anchorMax": list(anchor), "size": list(size), "offset": list(offset)}
    if stretch:
        rect_fields = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    if pivot:
        rect_fields["pivot"] = list(pivot)
    return obj(name, comps=[comp("UiRect", **rect_fields)] + (comps or []), children=children, active=active)


def text_fields(value, font=24, color="#ffffff", align="MiddleCenter", bold=False):
    fields = {"text": value, "fontSize": font, "color": color, "alignment": align}
    if bold:
        fields["bold"] = True
    return fields


def text(name, value, anchor=(0.5, 0.5), size=(300, 40), offset=(0, 0), font=24, color="#ffffff", active=None,
         align="MiddleCenter", bold=False, extra=None):
    return ui(name, anchor, size, offset, comps=[comp("Text", **text_fields(value, font, color, align, bold))]
              + (extra or []), active=active)


def image(name, color, anchor=(0.5, 0.5), size=(100, 100), offset=(0, 0), children=None, active=None, sprite=None,
          stretch=False, extra=None):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    return ui(name, anchor, size, offset, comps=[comp("Image", **fields)] + (extra or []), children=children,
              active=active, stretch=stretch)


DARK_TEXT = "#1b2433"


def is_light(color):
    """Whether a "#rrggbb[aa]" colour is light enough that white on it is hard to read (a see-
    through colour counts as the dark scene behind it)."""
    r, g, b = (int(color[i:i + 2], 16) / 255 for i in (1, 3, 5))
    alpha = int(color[7:9], 16) / 255 if len(color) >= 9 else 1
    if alpha < 0.5:
        return False

    def linear(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b) > 0.3


def label_colour(color):
    """White on dark buttons, dark on light ones: never a label the colour of its button."""
    return DARK_TEXT if is_light(color) else "#ffffff"


def button(name, label, clicks, anchor=(0.5, 0.5), size=(220, 56), offset=(0, 0), color="#2d7dd2", font=22,
           active=None, label_color=None, click_sound=True, children=(), cancel=False):
    """A coloured button with a bold label; `clicks` are its bindings, run in order. The label is
    `label_color`, else white or dark, whichever stands out from the button. Without
    `click_sound` it plays no click of its own (for operations that play one themselves). A
    `cancel` button is its panel's close, which Escape and a gamepad's B press."""
    comps = [comp("Image", color=color), comp("Button", onClick=clicks, **({"cancel": True} if cancel else {}))]
    if click_sound:
        comps.append(comp("PlaySFX_OnClick"))
    return ui(name, anchor, size, offset, comps=comps,
              children=[text("Label", label, size=list(size), font=font, bold=True,
                             color=label_color or label_colour(color))] + list(children), active=active)


def panel(name, title, children, size=(620, 420), active=False, color="#1b2433e6"):
    """A centred dialog with a title, hidden until something shows it."""
    return image(name, color, size=size, active=active,
                 children=[text("Title", title, anchor=(0.5, 1), offset=(0, -40), size=(size[0] - 40, 50), font=34,
                                bold=True)] + children)


def slider(name, label, y, value=1):
    """A slider with its label on the left, `y` from the middle of its parent."""
    return ui(name, size=(360, 44), offset=(60, y),
              comps=[comp("Slider", value=value)],
              children=[text("Label", label, anchor=(0, 0.5), size=(160, 40), offset=(-110, 0), font=22,
                             align="MiddleRight")])
