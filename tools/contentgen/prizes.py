"""The main menu's prizes: the daily row and the timed prizes (tools/tables/menu/prizes.json),
the coin and key pictures, the always-active object that keeps both prize lists and credits
their claims, the two buttons with their badges and the two claim screens.

`prize_screens(menu_modal)` returns the pieces; the menu generator places them.
"""
from . import tables
from .customization import picture
from .hud import BANNER_STRIP
from .objects import call, comp, fill, mesh, obj, ref, show
from .ui import button, image, pinned, text

GOLD = "#f4c430"
PICTURES = {"coins": "Pictures/Prizes/Coin", "keys": "Pictures/Prizes/Key"}
SLOT = "#2d3a52"


def daily_rows():
    return tables.rows("menu/prizes", "daily", ("unit", "reward"))


def timed_rows():
    return tables.rows("menu/prizes", "timed", ("unit", "reward", "wait"))


def coin_template():
    """A gold coin facing +Z with a raised face."""
    return obj("Coin", children=[
        obj("Rim", rot=[90, 0, 0], scale=[1, 0.16, 1], comps=[mesh("Cylinder", GOLD, floats={"_Metallic": 0.6,
                                                                                          "_Glossiness": 0.7})]),
        obj("Face", pos=[0, 0, 0.03], rot=[90, 0, 0], scale=[0.72, 0.16, 0.72],
            comps=[mesh("Cylinder", "#ffd966", floats={"_Metallic": 0.4, "_Glossiness": 0.8})]),
    ])


def key_template():
    """A key standing up: a round bow with a hole, the shaft and two teeth."""
    metal = {"_Metallic": 0.6, "_Glossiness": 0.7}
    return obj("Key", rot=[0, 0, -35], children=[
        obj("Bow", pos=[0, 0.55, 0], rot=[90, 0, 0], scale=[0.62, 0.14, 0.62], comps=[mesh("Cylinder", GOLD, floats=metal)]),
        obj("Hole", pos=[0, 0.55, 0.02], rot=[90, 0, 0], scale=[0.26, 0.16, 0.26], comps=[mesh("Cylinder", SLOT)]),
        obj("Shaft", pos=[0, -0.2, 0], scale=[0.16, 1.0, 0.12], comps=[mesh("Box", GOLD, floats=metal)]),
        obj("Tooth1", pos=[0.16, -0.6, 0], scale=[0.22, 0.12, 0.12], comps=[mesh("Box", GOLD, floats=metal)]),
        obj("Tooth2", pos=[0.13, -0.38, 0], scale=[0.16, 0.1, 0.12], comps=[mesh("Box", GOLD, floats=metal)]),
    ])


def write_pictures(out):
    out.template("Prizes/Coin", coin_template())
    out.template("Prizes/Key", key_template())
    out.resource(PICTURES["coins"], "Picture", picture("Prizes/Coin", (96, 96), yaw=0, pitch=0, fov=30, zoom=1.1))
    out.resource(PICTURES["keys"], "Picture", picture("Prizes/Key", (96, 96), yaw=0, pitch=0, fov=30, zoom=1.1))


def prizes_object():
    """Both prize lists and both integrations, on an object that stays active."""
    daily = [{"unit": r["unit"], "reward": r["reward"], "picture": PICTURES["coins"]} for r in daily_rows()]
    timed = [{"unit": r["unit"], "reward": r["reward"], "picture": PICTURES[r["unit"]], "waitSeconds": r["wait"]}
             for r in timed_rows()]
    return obj("Prizes", comps=[comp("DailyRewards", rewards=daily), comp("TimedRewards", rewards=timed),
                                comp("IntegrationDailyRewards"), comp("IntegrationTimedRewards")])


def badge():
    """The red dot on a menu button's corner while a prize is due."""
    return image("Badge", "#e63946", anchor=(1, 1), size=(26, 26), offset=(-4, -4), sprite="Circle", active=False,
                 children=[text("Mark", "!", size=(26, 26), font=18, bold=True)])


def menu_button(name, label, offset, screen, kind, colour, opens_itself=False):
    dot = badge()
    b = pinned(name, (1, 1), (220, 50), offset, comps=[
        comp("Image", color=colour), comp("Button", onClick=[show(screen)]), comp("PlaySFX_OnClick"),
        comp("RewardsBadge", kind=kind, badge=ref(dot), **({"openWhenDue": ref(screen)} if opens_itself else {})),
        comp("AnalyticsEventTrigger", eventName=f"menu_{name.lower()}"),
    ], children=[text("Label", label, size=(220, 50), font=20, bold=True), dot])
    return b


def daily_screen(modal):
    rows = daily_rows()
    screen = obj("DailyScreen")
    slots, slot_refs = [], []
    width = 112
    for n, row in enumerate(rows):
        x = (n - (len(rows) - 1) / 2) * (width + 8)
        amount = text("Amount", str(row["reward"]), anchor=(0.5, 0), size=(width, 30), offset=(0, 40), font=22, bold=True,
                      color="#ffd60a")
        picture_image = image("Picture", "#ffffff", size=(64, 64), offset=(0, 8), sprite=PICTURES["coins"])
        tick = image("Tick", "#2a9d8f", anchor=(0.5, 0), size=(width, 30), offset=(0, 15), active=False,
                     children=[text("Label", "CLAIMED", size=(width, 30), font=16, bold=True)])
        current = image("Today", "#e76f51", anchor=(0.5, 0), size=(width, 30), offset=(0, 15), active=False,
                        children=[text("Label", "TODAY", size=(width, 30), font=16, bold=True)])
        slot = image(f"Day{n + 1}", SLOT, size=(width, 170), offset=(x, 40), children=[
            text("Day", f"DAY {n + 1}", anchor=(0.5, 1), size=(width, 30), offset=(0, -20), font=18, bold=True,
                 color="#adb5bd"),
            picture_image, amount, tick, current])
        slots.append(slot)
        slot_refs.append({"amount": ref(amount), "picture": ref(picture_image), "tick": ref(tick),
                          "current": ref(current)})
    next_text = text("Next", "", size=(600, 34), offset=(0, -85), font=22, color="#ffffff")
    balance = text("Balance", "Coins balance: 0", size=(400, 34), offset=(0, -125), font=22, bold=True, color="#ffd60a",
                   extra=[comp("BalanceText", balance="Coins", label="Coins balance: ")])
    claim = button("Claim", "CLAIM", [call(screen, "DailyRewardsScreen", "Claim")], anchor=(0.5, 0), size=(240, 60),
                   offset=(0, 28), color="#2a9d8f", font=24)
    m = modal("DailyPanel", "DAILY PRIZES", (900, 500), slots + [next_text, balance, claim])
    fill(m.box, children=[button("Close", "X", [show(m, False)], anchor=(1, 1), size=(50, 50), offset=(-34, -34),
                                 color="#3d4a63", cancel=True)])
    fill(screen, comps=[comp("DailyRewardsScreen", days=slot_refs, claimButton=ref(claim), nextText=ref(next_text))])
    fill(m.box, children=[screen])
    return m


def timed_screen(modal):
    rows = timed_rows()
    controller = obj("TimedScreen")
    slots, slot_refs = [], []
    width = 190
    for n, row in enumerate(rows):
        x = (n - (len(rows) - 1) / 2) * (width + 14)
        amount = text("Amount", f"{row['reward']} {row['unit']}", anchor=(0.5, 1), size=(width, 30), offset=(0, -118),
                      font=20, bold=True, color="#ffd60a")
        picture_image = image("Picture", "#ffffff", anchor=(0.5, 1), size=(64, 64), offset=(0, -82),
                              sprite=PICTURES[row["unit"]])
        countdown = text("Countdown", "", anchor=(0.5, 0), size=(width, 30), offset=(0, 80), font=20)
        claim = button("Claim", "CLAIM", [call(controller, "TimedPrizeScreen", "ClaimTimedReward", n)], anchor=(0.5, 0),
                       size=(150, 50), offset=(0, 18), color="#2a9d8f", font=20)
        wait = row["wait"]
        every = f"EVERY {wait // 3600} H" if wait >= 3600 else f"EVERY {wait // 60} MIN"
        slot = image(f"Prize{n + 1}", SLOT, size=(width, 240), offset=(x, 30), children=[
            text("Every", every, anchor=(0.5, 1), size=(width, 28), offset=(0, -18), font=16, bold=True,
                 color="#adb5bd"),
            picture_image, amount, countdown, claim])
        slots.append(slot)
        slot_refs.append({"amount": ref(amount), "picture": ref(picture_image), "button": ref(claim),
                          "countdown": ref(countdown)})
    balances = [
        text("Coins", "Coins: 0", size=(300, 34), offset=(-160, -125), font=22, bold=True, color="#ffd60a",
             extra=[comp("BalanceText", balance="Currency", label="Coins: ")]),
        text("Keys", "Keys: 0", size=(300, 34), offset=(160, -125), font=22, bold=True, color="#90e0ef",
             extra=[comp("BalanceText", balance="Keys", label="Keys: ")]),
    ]
    # Over the whole screen, so nothing behind it takes a press until OK.
    result_picture = image("Picture", "#ffffff", size=(96, 96), offset=(0, 50))
    result_text = text("Says", "", size=(460, 40), offset=(0, -20), font=28, bold=True)
    result = image("ResultPanel", "#000000b0", stretch=True, active=False)
    fill(result, children=[image("Box", "#101722", size=(520, 280), children=[
        result_picture, result_text,
        button("Ok", "OK", [show(result, False)], anchor=(0.5, 0), size=(160, 56), offset=(0, 22), color="#2a9d8f",
               cancel=True)])])
    result.says = result_text
    m = modal("PrizesPanel", "TIMED PRIZES", (900, 500), slots + balances)
    fill(m.box, children=[button("Close", "X", [show(result, False), show(m, False)], anchor=(1, 1), size=(50, 50),
                                 offset=(-34, -34), color="#3d4a63", cancel=True)])
    fill(controller, comps=[
        comp("TimedRewardsScreen", slots=slot_refs),
        comp("TimedPrizeScreen", resultPanel=ref(result), resultImage=ref(result_picture), resultText=ref(result_text)),
    ])
    fill(m.box, children=[controller, result])
    return m


def menu_pieces(modal):
    """The two screens, and the two buttons under the coins top right that open them."""
    daily = daily_screen(modal)
    timed = timed_screen(modal)
    # Under the menu's video button, the whole column below the banner's strip.
    buttons = [menu_button("Daily", "DAILY PRIZE", (-20, -150 - BANNER_STRIP), daily, "Daily", "#e76f51",
                           opens_itself=True),
               menu_button("Prizes", "TIMED PRIZES", (-20, -212 - BANNER_STRIP), timed, "Timed", "#457b9d")]
    return buttons, [daily, timed]
