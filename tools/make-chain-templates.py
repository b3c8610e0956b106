#!/usr/bin/env python3
"""Writes the templates of the chain screens (assets/UI/NFT_*.json) from one description, so
every screen shares the same panel, title, close button, button and card layout.

Run from anywhere: python3 tools/make-chain-templates.py
The output is the same on every run; edit this file, not the JSON, and run it again.
Layout: 1080 x 1920 canvas units, y up, positions relative to the parent's anchor point.
"""

import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "UI")

TITLE = "#5A3E2B"
BODY = "#4A4058"
SOFT = "#8A7F99"
WHITE = "#FFFFFF"
DIM = "#1E142B99"


# ---- building blocks ---------------------------------------------------------------------

def rect(w=100, h=100, x=0, y=0, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    amax = amax or amin
    return {"type": "RectTransform",
            "anchorMin": {"x": amin[0], "y": amin[1]}, "anchorMax": {"x": amax[0], "y": amax[1]},
            "pivot": {"x": pivot[0], "y": pivot[1]},
            "sizeDelta": {"x": w, "y": h}, "anchoredPosition": {"x": x, "y": y}}


def fill_parent(inset=0):
    return rect(-2 * inset, -2 * inset, amin=(0, 0), amax=(1, 1))


def node(name, transform, components=(), children=(), active=True):
    n = {"name": name, "layer": "UI"}
    if not active:
        n["active"] = False
    n["transform"] = transform
    n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def image(sprite=None, color=None, sliced=False, raycast=True, preserve=False, filled=None):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if sliced:
        c["imageType"] = 1
    if filled is not None:  # a horizontal bar filled from the left
        c.update({"imageType": 3, "fillMethod": 0, "fillOrigin": 0, "fillAmount": filled})
    if preserve:
        c["preserveAspect"] = True
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size=44, bold=False, color=BODY, align=4, best=None, font=None, overflow=None):
    c = {"type": "Text", "text": value, "font": font or ("DejaVuSans-Bold" if bold else "DejaVuSans"),
         "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if best:
        c.update({"resizeTextForBestFit": True, "resizeTextMinSize": best[0], "resizeTextMaxSize": best[1]})
    if overflow is not None:
        c["horizontalOverflow"] = overflow
    return c


def label(name, value, transform, **kw):
    return node(name, transform, [text(value, **kw)])


def button(name, caption, colour, w, h, x=0, y=0, amin=(0.5, 0.5), pivot=(0.5, 0.5), icon=None, size=46,
           active=True):
    children = []
    if icon:
        children.append(node("Icon", rect(h - 40, h - 40, 30, 0, amin=(0, 0.5), pivot=(0, 0.5)),
                             [image(icon, raycast=False, preserve=True)]))
        children.append(label("Label", caption, rect(-(h + 20), 0, (h - 10) / 2, 0, amin=(0, 0), amax=(1, 1)),
                              size=size, bold=True, color=WHITE, best=(26, size)))
    else:
        children.append(label("Label", caption, rect(-40, 0, amin=(0, 0), amax=(1, 1)), size=size, bold=True,
                              color=WHITE, best=(26, size)))
    return node(name, rect(w, h, x, y, amin=amin, pivot=pivot),
                [image("UI/NFT/btn_" + colour, sliced=True), {"type": "Button", "transition": 2}], children,
                active=active)


def icon_button(name, sprite, size, x, y, amin=(0.5, 0.5), pivot=(0.5, 0.5)):
    return node(name, rect(size, size, x, y, amin=amin, pivot=pivot),
                [image(sprite, preserve=True), {"type": "Button", "transition": 2}])


def close_button():
    return icon_button("CloseBtn", "UI/NFT/btn_close", 110, -40, -40, amin=(1, 1), pivot=(1, 1))


def title(value):
    return label("Title", value, rect(-280, 110, 0, -50, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
                 size=60, bold=True, color=TITLE, best=(36, 60))


def panel(w, h, children, y=0):
    return node("Panel", rect(w, h, 0, y), [image("UI/NFT/panel", sliced=True)], children)


def screen(cls, children, canvas=None, extra=()):
    comps = []
    if canvas is not None:
        comps.append({"type": "Canvas", "overrideSorting": True, "sortingOrder": canvas})
    comps.append(image(color=DIM))  # dims and blocks what is behind
    comps.extend(extra)
    return node(cls, fill_parent(), comps, children)


def tolvan_image(name, size, x, y, prefix, amin=(0.5, 0.5)):
    """An NFT_TolvansImage of 13 stacked layers; `prefix` is its path from the template root."""
    layers = [node("L%d" % (i + 1), fill_parent(), [image("TOLVAN/%d/0" % (i + 1), raycast=False, preserve=True)])
              for i in range(13)]
    refs = ["%s/L%d" % (prefix, i + 1) for i in range(13)]
    return node(name, rect(size, size, x, y, amin=amin), [{"type": "NFT_TolvansImage", "TestStep": 12, "Images": refs}],
                layers)


def stat(name, sprite, x, y, value_name, width=220):
    return node(name, rect(width + 70, 64, x, y, amin=(0.5, 0.5), pivot=(0, 0.5)), [], [
        node("Icon", rect(56, 56, 0, 0, amin=(0, 0.5), pivot=(0, 0.5)), [image(sprite, raycast=False, preserve=True)]),
        label(value_name, "0", rect(width, 64, 70, 0, amin=(0, 0.5), pivot=(0, 0.5)), size=42, bold=True,
              color=BODY, align=3, best=(26, 42)),
    ])


def card(name, w, h, prefix, x=0, y=0, with_card_component=True):
    """A creature card: picture on the left, number, tag and three stats on the right."""
    p = prefix + "/" if prefix else ""
    pic = h - 50
    left = -w / 2 + 25 + pic + 30  # where the texts start (card centre coordinates)
    comps = [image("UI/NFT/card", sliced=True, raycast=False)]
    if with_card_component:
        comps.append({"type": "NFT_TolvansCard", "Icon": p + "Icon", "TokenText": p + "TokenText",
                      "EfficiencyText": p + "Efficiency/Value", "HealthText": p + "Health/Value",
                      "StaminaText": p + "Stamina/Value", "AdvTag": p + "AdvTag"})
    top = h / 2
    return node(name, rect(w, h, x, y), comps, [
        tolvan_image("Icon", pic, -w / 2 + 25 + pic / 2, 0, p + "Icon"),
        label("TokenText", "#0", rect(300, 70, left, top - 60, pivot=(0, 0.5)), size=50, bold=True, color=TITLE,
              align=3, best=(30, 50)),
        node("AdvTag", rect(160, 58, 14, -14, amin=(0, 1), pivot=(0, 1)), [image("UI/NFT/tag_adv", raycast=False)], [
            label("Label", "ADV", rect(-60, 0, 26, 0, amin=(0, 0), amax=(1, 1)), size=30, bold=True, color=WHITE),
        ]),
        stat("Efficiency", "UI/NFT/icon_efficiency", left, top - 140, "Value"),
        stat("Health", "UI/NFT/icon_health", left, top - 210, "Value"),
        stat("Stamina", "UI/NFT/icon_stamina", left, top - 280, "Value"),
    ])


def write(cls, tree):
    path = os.path.join(OUT, cls + ".json")
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


# ---- the screens -------------------------------------------------------------------------

def question_mark_tips():
    return screen("NFT_QuestionMarkTips", [
        panel(860, 760, [
            label("TitelText", "", rect(-200, 110, 0, -50, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=56, bold=True,
                  color=TITLE, best=(34, 56)),
            label("ContextText", "", rect(-120, -380, 0, 20, amin=(0, 0), amax=(1, 1)), size=44, color=BODY,
                  best=(26, 44)),
            button("FuncBtn", "Join the community", "purple", 600, 130, 0, 60, amin=(0.5, 0), pivot=(0.5, 0),
                   icon="ICON/community_chat", size=42),
            close_button(),
        ]),
    ], canvas=500, extra=[{"type": "NFT_QuestionMarkTips", "CloseBtn": "Panel/CloseBtn", "FuncBtn": "Panel/FuncBtn",
                           "TitelText": "Panel/TitelText", "ContextText": "Panel/ContextText"}])


def copy_tips():
    return node("NFT_CopyTips", rect(400, 120), [
        {"type": "Canvas", "overrideSorting": True, "sortingOrder": 600},
        image("UI/NFT/tip_back", sliced=True, raycast=False),
        {"type": "NFT_CopyTips", "Self": "", "Text": "Text"},
    ], [node("Text", rect(300, 75), [image("UI/NFT/copied", raycast=False, preserve=True)])])


def community():
    rows = [("DiscardBtn", "Chat server", "blue", "ICON/community_chat"),
            ("TelegramBtn", "Messenger channel", "purple", "ICON/community_messenger"),
            ("TweitterBtn", "Microblog", "green", "ICON/community_microblog")]
    buttons = [button(n, caption, colour, 680, 160, 0, 120 - i * 200, icon=icon, size=48)
               for i, (n, caption, colour, icon) in enumerate(rows)]
    return screen("NFT_Community", [
        panel(860, 980, [
            title("Join the community"),
            label("Hint", "News, events and friends to run with.", rect(-120, 80, 0, -170, amin=(0, 1), amax=(1, 1),
                                                                        pivot=(0.5, 1)), size=38, color=SOFT),
        ] + buttons + [close_button()]),
    ], extra=[{"type": "NFT_Community", "CloseBtn": "Panel/CloseBtn", "DiscardBtn": "Panel/DiscardBtn",
               "TelegramBtn": "Panel/TelegramBtn", "TweitterBtn": "Panel/TweitterBtn"}])


def guide_flow():
    template = node("ButtonTemplate", rect(700, 170), [image("UI/NFT/btn_blue", sliced=True),
                                                        {"type": "Button", "transition": 2}], [
        node("Icon", rect(130, 130, 20, 0, amin=(0, 0.5), pivot=(0, 0.5)), [image(raycast=False, preserve=True)]),
        label("Name", "", rect(-190, 0, 75, 0, amin=(0, 0), amax=(1, 1)), size=48, bold=True, color=WHITE, align=3,
              best=(28, 48)),
    ], active=False)
    return screen("NFT_GuideFlow", [
        panel(900, 1400, [
            title("More Tolvan games"),
            node("Buttons", rect(-100, -260, 0, -60, amin=(0, 0), amax=(1, 1)), [
                {"type": "VerticalLayoutGroup", "spacing": 30, "childAlignment": 1,
                 "padding": {"left": 0, "right": 0, "top": 10, "bottom": 0}}]),
            template,
            close_button(),
        ]),
    ], extra=[{"type": "NFT_GuideFlow", "CloseBtn": "Panel/CloseBtn", "ButtonsRoot": "Panel/Buttons",
               "ButtonTemplate": "Panel/ButtonTemplate", "Buttons": []}])


def setting():
    return screen("NFT_Setting", [
        panel(860, 760, [
            title("Wallet security"),
            label("Hint", "Your recovery words and your private key are the keys to your wallet.",
                  rect(-140, 120, 0, -170, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=36, color=SOFT),
            button("BackupBtn", "Back up recovery words", "blue", 700, 150, 0, 0, icon="UI/NFT/icon_words", size=44),
            button("ExportBtn", "Export private key", "purple", 700, 150, 0, -190, icon="UI/NFT/icon_key", size=44),
            close_button(),
        ], y=0),
    ], extra=[{"type": "NFT_Setting", "CloseBtn": "Panel/CloseBtn", "BackupBtn": "Panel/BackupBtn",
               "ExportBtn": "Panel/ExportBtn"}])


def backup_confirm():
    return screen("NFT_BackupConfirm", [
        panel(860, 1060, [
            node("Icon", rect(200, 200, 0, -70, amin=(0.5, 1), pivot=(0.5, 1)),
                 [image("UI/NFT/icon_warning", raycast=False, preserve=True)]),
            label("Title", "Keep them secret", rect(-160, 100, 0, -290, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
                  size=58, bold=True, color=TITLE, best=(34, 58)),
            label("Text", "Anyone who sees your recovery words or your private key can take everything in your "
                          "wallet. Make sure nobody is watching your screen, and never share them with anyone.",
                  rect(-140, 330, 0, -400, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=40, color=BODY,
                  best=(26, 40)),
            button("ViewBtn", "I understand, show them", "orange", 640, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0),
                   size=44),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_BackupConfirm", "CloseBtn": "Panel/CloseBtn", "ViewBtn": "Panel/ViewBtn"}])


def backup():
    slots = []
    for k in range(12):
        slots.append(node("W%d" % (k + 1), rect(260, 110), [image("UI/NFT/word_slot", sliced=True, raycast=False)], [
            label("Num", str(k + 1), rect(50, 0, 12, 0, amin=(0, 0), amax=(0, 1), pivot=(0, 0.5)), size=30,
                  color=SOFT, align=3),
            label("Word", "", rect(-80, 0, 22, 0, amin=(0, 0), amax=(1, 1)), size=40, bold=True, color=BODY,
                  best=(24, 40)),
        ]))
    return screen("NFT_Backup", [
        panel(940, 1280, [
            title("Recovery words"),
            label("Hint", "Write these words down in this order and keep them offline.",
                  rect(-140, 110, 0, -165, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=36, color=SOFT),
            node("Words", rect(820, 500, 0, 40), [
                {"type": "GridLayoutGroup", "cellSize": {"x": 260, "y": 110}, "spacing": {"x": 20, "y": 20},
                 "constraint": 1, "constraintCount": 3, "childAlignment": 4}], slots),
            button("CopyBtn", "Copy words", "blue", 520, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0),
                   icon="UI/NFT/icon_copy", size=46),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_Backup", "CloseBtn": "Panel/CloseBtn", "CopyBtn": "Panel/CopyBtn",
               "Texts": ["Panel/Words/W%d/Word" % (k + 1) for k in range(12)]}])


def export_private_key():
    return screen("NFT_ExportPrivateKey", [
        panel(940, 1000, [
            title("Private key"),
            label("Hint", "Never share it: it controls your wallet.",
                  rect(-140, 80, 0, -165, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=36, color=SOFT),
            node("KeyBox", rect(840, 300, 0, 40), [image("UI/NFT/word_slot", sliced=True, raycast=False)], [
                label("KeyText", "", rect(-60, -40, amin=(0, 0), amax=(1, 1)), size=40, font="DejaVuSansMono",
                      color=BODY, best=(24, 40)),
            ]),
            button("CopyBtn", "Copy key", "blue", 520, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0),
                   icon="UI/NFT/icon_copy", size=46),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_ExportPrivateKey", "CloseBtn": "Panel/CloseBtn", "CopyBtn": "Panel/CopyBtn",
               "KeyText": "Panel/KeyBox/KeyText"}])


def tolvans_preview_item():
    return node("NFT_TolvansPreviewItem", rect(240, 300), [
        image("UI/NFT/card", sliced=True),
        {"type": "NFT_TolvansPreviewItem", "transition": 2, "Icon": "Icon", "NameText": "NameText",
         "CountText": "CountText"},
    ], [
        node("Icon", rect(200, 200, 0, -20, amin=(0.5, 1), pivot=(0.5, 1)),
             [image("TOLVAN/1/0", raycast=False, preserve=True)]),
        label("NameText", "", rect(-20, 60, 0, 30, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0)), size=30, bold=True,
              color=TITLE, best=(18, 30)),
        label("CountText", "", rect(60, 40, -10, -10, amin=(1, 1), pivot=(1, 1)), size=28, color=SOFT, align=5),
    ])


def tolvans_list():
    entry_h = 340
    e = "Panel/Template/"
    entry = node("Template", rect(880, entry_h), [
        {"type": "NFT_TolvansItem", "Tolvan": e + "Card", "UseBtn": e + "UseBtn", "DetailsBtn": e + "DetailsBtn"},
    ], [
        card("Card", 880, entry_h, e + "Card"),
        button("UseBtn", "Use", "green", 200, 104, -30, 60, amin=(1, 0.5), pivot=(1, 0.5), size=44),
        button("DetailsBtn", "Details", "blue", 200, 104, -30, -70, amin=(1, 0.5), pivot=(1, 0.5), size=40),
    ], active=False)
    return screen("NFT_TolvansList", [
        panel(980, 1700, [
            title("My Tolvans"),
            node("List", rect(-60, -260, 0, -70, amin=(0, 0), amax=(1, 1)), [
                image(color="#5A3E2B0A"), {"type": "RectMask2D"},
                {"type": "ScrollRect", "content": "Panel/List/Content", "horizontal": False, "movementType": 2,
                 "inertia": True}], [
                node("Content", rect(0, 400, 0, 0, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), [
                    {"type": "VerticalLayoutGroup", "spacing": 24, "childAlignment": 1,
                     "padding": {"left": 0, "right": 0, "top": 20, "bottom": 20}},
                    {"type": "ContentSizeFitter", "verticalFit": 2}]),
            ]),
            label("StateText", "", rect(-100, 120, 0, 0, amin=(0, 0.5), amax=(1, 0.5)), size=44, color=SOFT),
            entry,
            close_button(),
        ]),
    ], extra=[{"type": "NFT_TolvansList", "CloseBtn": "Panel/CloseBtn", "AbilityListRoot": "Panel/List/Content",
               "AbilityListTemplate": "Panel/Template", "StateText": "Panel/StateText"}])


def detail_row(name, sprite, caption, y, value_name, bar=None, plus=None):
    children = [
        node("Icon", rect(70, 70, -390, 0), [image(sprite, raycast=False, preserve=True)]),
        label("Name", caption, rect(220, 70, -340, 0, pivot=(0, 0.5)), size=40, color=SOFT, align=3, best=(26, 40)),
        label(value_name, "0", rect(170, 70, -110, 0, pivot=(0, 0.5)), size=44, bold=True, color=BODY, align=3,
              best=(26, 44)),
    ]
    if bar:
        children.append(node(bar, rect(270, 40, 70, 0, pivot=(0, 0.5)), [image("UI/NFT/bar_back", sliced=True,
                                                                               raycast=False)], [
            node("Fill", rect(-10, -10, amin=(0, 0), amax=(1, 1)), [image("UI/NFT/bar_" + name.lower(), raycast=False,
                                                                         filled=1.0)]),
        ]))
    if plus:
        children.append(icon_button(plus, "UI/NFT/btn_plus", 96, 400, 0))
    return node(name, rect(880, 100, 0, y), [], children)


def tolvans_details():
    rows = node("Rows", rect(880, 480, 0, -230), [], [
        detail_row("Level", "UI/NFT/icon_level", "Level", 180, "Value", bar="Bar", plus="UpBtn"),
        detail_row("Efficiency", "UI/NFT/icon_efficiency", "Efficiency", 60, "Value"),
        detail_row("Health", "UI/NFT/icon_health", "Health", -60, "Value", bar="Bar", plus="HealthBtn"),
        detail_row("Stamina", "UI/NFT/icon_stamina", "Stamina", -180, "Value", bar="Bar", plus="StaminaBtn"),
    ])
    r = "Panel/Rows/"
    return screen("NFT_TolvansDetails", [
        panel(980, 1720, [
            title("Tolvan"),
            tolvan_image("Image", 520, 0, 390, "Panel/Image"),
            icon_button("LeftBtn", "UI/NFT/btn_left", 110, -380, 390),
            icon_button("RightBtn", "UI/NFT/btn_right", 110, 380, 390),
            node("AdvTag", rect(200, 72, 200, 160), [image("UI/NFT/tag_adv", raycast=False)], [
                label("Label", "ADV", rect(-70, 0, 30, 0, amin=(0, 0), amax=(1, 1)), size=36, bold=True, color=WHITE),
            ]),
            label("TokenText", "#0", rect(500, 90, 0, 80), size=64, bold=True, color=TITLE, best=(34, 64)),
            rows,
            button("UseBtn", "Use", "green", 360, 140, -200, 70, amin=(0.5, 0), pivot=(0.5, 0), size=50),
            button("GainMoreBtn", "Gain more", "orange", 360, 140, 200, 70, amin=(0.5, 0), pivot=(0.5, 0), size=46),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_TolvansDetails", "CloseBtn": "Panel/CloseBtn", "Image": "Panel/Image",
               "TokenTexts": ["Panel/TokenText"], "LevelTexts": [r + "Level/Value"],
               "EfficiencyTexts": [r + "Efficiency/Value"], "HealthText": [r + "Health/Value"],
               "StaminaTexts": [r + "Stamina/Value"], "LevelBars": [r + "Level/Bar/Fill"],
               "StaminaBars": [r + "Stamina/Bar/Fill"], "HealthBars": [r + "Health/Bar/Fill"],
               "UpBtns": [r + "Level/UpBtn"], "HealthBtns": [r + "Health/HealthBtn"],
               "StaminaBtns": [r + "Stamina/StaminaBtn"], "UseBtn": "Panel/UseBtn", "GainMoreBtn": "Panel/GainMoreBtn",
               "LeftBtn": "Panel/LeftBtn", "RightBtn": "Panel/RightBtn", "AdvTag": "Panel/AdvTag"}])


def price_row(y):
    return node("Price", rect(400, 90, 0, y), [], [
        node("Icon", rect(80, 80, -150, 0), [image("ICON/QVT", raycast=False, preserve=True)]),
        label("PriceText", "\u2026", rect(280, 90, -100, 0, pivot=(0, 0.5)), size=50, bold=True, color=TITLE,
              align=3, best=(28, 50)),
    ])


def buy_stamina():
    return screen("NFT_BuyStamina", [
        panel(860, 1060, [
            title("Stamina potion"),
            node("Potion", rect(280, 280, 0, 210), [image("ICON/potion_stamina", raycast=False, preserve=True)]),
            label("Text", "Refills the stamina of your Tolvan in use for today.",
                  rect(-140, 130, 0, -20, amin=(0, 0.5), amax=(1, 0.5)), size=40, color=BODY, best=(26, 40)),
            price_row(-150),
            button("BuyBtn", "Buy", "green", 420, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0), size=52),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_BuyStamina", "BuyBtn": "Panel/BuyBtn", "CloseBtn": "Panel/CloseBtn",
               "PriceText": "Panel/Price/PriceText"}])


def renew():
    return screen("NFT_Renew", [
        panel(940, 1200, [
            title("Restore health"),
            card("Tolvan", 860, 340, "Panel/Tolvan", 0, 230),
            label("GJEWText", "A Potion Of Health restores the full health of your Tolvan in use.",
                  rect(-140, 130, 0, -40, amin=(0, 0.5), amax=(1, 0.5)), size=40, color=BODY, best=(26, 40)),
            node("Potion", rect(140, 140, -240, -200), [image("ICON/potion_health", raycast=False, preserve=True)]),
            price_row(-200),
            button("RenewBtn", "Restore", "red", 440, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0), size=52),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_Renew", "RenewBtn": "Panel/RenewBtn", "CloseBtn": "Panel/CloseBtn",
               "Tolvan": "Panel/Tolvan", "GJEWText": "Panel/GJEWText", "PriceText": "Panel/Price/PriceText"}])


def buy_tips():
    return screen("NFT_BuyTips", [
        panel(860, 860, [
            title("See you tomorrow!"),
            node("Icon", rect(220, 220, 0, 120), [image("ICON/community_chat", raycast=False, preserve=True)]),
            label("Text", "Join the community for news, events and tips to grow your Tolvans.",
                  rect(-140, 130, 0, -80, amin=(0, 0.5), amax=(1, 0.5)), size=40, color=BODY, best=(26, 40)),
            button("JoinBtn", "Join", "purple", 420, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0), size=52),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_BuyTips", "CloseBtn": "Panel/CloseBtn", "JoinBtn": "Panel/JoinBtn"}])


def main():
    screens = {
        "NFT_QuestionMarkTips": question_mark_tips(),
        "NFT_CopyTips": copy_tips(),
        "NFT_Community": community(),
        "NFT_GuideFlow": guide_flow(),
        "NFT_Setting": setting(),
        "NFT_BackupConfirm": backup_confirm(),
        "NFT_Backup": backup(),
        "NFT_ExportPrivateKey": export_private_key(),
        "NFT_TolvansPreviewItem": tolvans_preview_item(),
        "NFT_TolvansList": tolvans_list(),
        "NFT_TolvansDetails": tolvans_details(),
        "NFT_BuyStamina": buy_stamina(),
        "NFT_Renew": renew(),
        "NFT_BuyTips": buy_tips(),
    }
    for cls, tree in screens.items():
        write(cls, tree)
    print("wrote %d templates under %s" % (len(screens), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
