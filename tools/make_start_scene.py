#!/usr/bin/env python3
"""Writes the first screen ("Start", position 0): content/scenes/Start.json.

The title, the privacy notice with its accept button and a link, and the loading panel with its
bar and a tip. The main menu loads in the background from the first frame on; the bar moves
once the notice is accepted (or at once on later launches, when the consent is stored) and the
menu opens when it is full. The analytics facades start here and stay for the whole run,
collecting nothing before the notice is accepted. The screen also keeps the display awake and
the kit's input in its touch mode.
"""
import contentgen
from contentgen import frontend
from contentgen.objects import call, comp, fill, obj, ref, show
from contentgen.ui import button, image, text

NOTICE = ("Tarvelo keeps your settings, coins, cars, career progress and a record of your play on this "
          "computer, in its own data folder, and writes a log of what it does there.")
NOTICE_MORE = "Nothing is shared with anyone. Accept to start the game."
PRIVACY_LINK = "https://tarvelo.example.org/privacy"

# The accounts of the local ad SDKs (content/resources/AdSdk): their key and ad units.
MEDIATION = dict(SdkKey="tarvelo-local-mediation-key", BannerAdUnitId="med-banner", MRecAdUnitId="med-mrec",
                 InterstitialAdUnitId="med-interstitial", RewardedAdUnitId="med-rewarded",
                 RewardedInterstitialAdUnitId="med-rewarded-interstitial",
                 CanShowMrec=True)  # the pause menus' medium rectangle comes through the facade
DIRECT = dict(bannerAdUnit="dir-banner", mRecAdUnit="dir-mrec", interstitialAdUnit="dir-interstitial",
              rewardedAdUnit="dir-rewarded")


def ads():
    """The ad facade with its two adapters; it stays for the rest of the run."""
    mediation = obj("MediationAdNetwork", comps=[comp("MediationAdNetwork", **MEDIATION)])
    direct = obj("DirectAdNetwork", comps=[comp("DirectAdNetwork", **DIRECT)])
    facade = obj("AdsManager", comps=[comp("AdsManager", mediationAdNetwork=ref(mediation),
                                           directAdNetwork=ref(direct))])
    return [facade, mediation, direct]


def generate(out):
    root = obj("Canvas")
    loading = frontend.loading_panel("Tip: coins from missions buy cars and parts in the garage.", active=False,
                                     with_problem=True)
    notice = image("NoticePanel", "#1b2433f0", size=(760, 320), offset=(0, -45), children=[
        text("Heading", "BEFORE YOU DRIVE", anchor=(0.5, 1), size=(700, 50), offset=(0, -40), font=32, bold=True),
        text("Body", NOTICE, anchor=(0.5, 1), size=(680, 90), offset=(0, -110), font=21),
        text("More", NOTICE_MORE, anchor=(0.5, 1), size=(680, 36), offset=(0, -172), font=21, color="#adb5bd"),
        # The loader shows the loading panel, then the notice goes.
        button("Accept", "ACCEPT AND PLAY", [call(root, "Loader", "AcceptPrivacyPolicy"),
                                             show("Canvas/NoticePanel", False)],
               anchor=(0.5, 0), size=(300, 64), offset=(-120, 50), color="#2a9d8f", font=24),
        obj("Link", comps=[
            comp("UiRect", anchorMin=[0.5, 0], anchorMax=[0.5, 0], size=[220, 56], offset=[170, 50]),
            comp("Image", color="#3d4a63"),
            comp("Button", onClick=[call("Canvas/NoticePanel/Link", "OpenLink", "Open")]),
            comp("PlaySFX_OnClick"),
            comp("OpenLink", url=PRIVACY_LINK),
        ], children=[text("Label", "READ MORE", size=(220, 56), font=22, bold=True)]),
    ])
    fill(root, comps=[
        comp("Canvas"),
        comp("Loader", sceneName="MainMenu", loading=ref(loading), imgLoadingFill=ref(loading.bar),
             txtProblem=ref(loading.problem)),
        comp("PrivacyNotice", notice=ref(notice), loading=ref(loading)),
    ], children=frontend.backdrop() + frontend.title() + [notice, loading])
    # The analytics services' files: 1 MB before a file is rotated, three old ones kept.
    out.resource("AnalyticsSettings", "AnalyticsSettings", {"maxBytes": 1048576, "filesKept": 3})
    out.scene("Start", [
        # Both analytics facades survive the scene; their start-ups wait for the consent.
        obj("AnalyticsEvents", comps=[comp("AnalyticsEvents"), comp("AnalyticsStartup")]),
        obj("AppEvents", comps=[comp("AppEvents"), comp("AppEventsStartup")]),
        obj("Camera", comps=[comp("Camera", clearFlags="SolidColor", backgroundColor=frontend.BACKDROP)]),
        obj("NeverSleep", comps=[comp("NeverSleep")]),
        obj("TestingValues", comps=[comp("TestingValues")]),
        root,
    ] + ads())


if __name__ == "__main__":
    contentgen.run(generate)
