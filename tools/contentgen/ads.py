"""The ad placements scenes carry: components of the ad facade's placements added to objects the
other builders made. The facade itself and its adapters are the first scene's (make_start_scene)."""
from .objects import comp


def _add(o, c):
    o.setdefault("components", []).append(c)
    return o


def interstitial_on_open(panel):
    """An interstitial each time the panel (a result screen) opens."""
    return _add(panel, comp("ShowInterstitial", onEnable=True))


def mrec_while_open(panel):
    """The medium rectangle (left centre) while the panel is open."""
    return _add(panel, comp("ShowMrec"))


def banner_marker(o):
    """Marks a screen the banner shows over (its top-right strip is kept free)."""
    return _add(o, comp("ShowBanner"))


def reward_button(button, rewards):
    """Makes a button a rewarded-video button: a click grants `rewards` (bindings) at once, then
    asks for a video."""
    for c in button["components"]:
        if c["type"] == "Button":
            c.get("fields", {}).pop("onClick", None)
    return _add(button, comp("ShowRewardedAd", AfterRewardAd=rewards))
