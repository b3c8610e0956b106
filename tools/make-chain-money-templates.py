#!/usr/bin/env python3
"""Writes the templates of the chain screens where the player's money moves:

  assets/UI/NFT_SignIn        the daily sign-in (seven day buttons with their marks)
  assets/UI/NFT_Result        the level earnings with its six outcome panels
  assets/UI/NFT_Blance        balances on two tabs, the address, the creature strip
  assets/UI/NFT_Trade         QVT -> USDC exchange
  assets/UI/NFT_Transfer      USDC withdrawal, and NFT_TransferConfirm with the fee
  assets/UI/NFT_Receive       the wallet address to receive

with the panel, title, button and card of tools/make-chain-templates.py (imported, so the
screens match) and the pictures of tools/make-chain-money-art.sh.
Run from anywhere after changing a layout: python3 tools/make-chain-money-templates.py
"""

import importlib.util
import os

_HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("chain_templates", os.path.join(_HERE, "make-chain-templates.py"))
ct = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ct)

rect, node, image, text, label, button = ct.rect, ct.node, ct.image, ct.text, ct.label, ct.button
icon_button, close_button, title, panel, screen, write = (ct.icon_button, ct.close_button, ct.title, ct.panel,
                                                          ct.screen, ct.write)
TITLE, BODY, SOFT, WHITE = ct.TITLE, ct.BODY, ct.SOFT, ct.WHITE
GREEN = "#2E8B57"


def top_label(name, value, y, h=80, size=38, color=SOFT, inset=140):
    return label(name, value, rect(-inset, h, 0, y, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=size, color=color,
                 best=(22, size))


def input_field(name, w, h, x, y, root, placeholder, size=48):
    """A text field; `root` is its path from the template root."""
    return node(name, rect(w, h, x, y), [
        image("UI/NFT/word_slot", sliced=True),
        {"type": "InputField", "textComponent": root + "/Text", "placeholder": root + "/Placeholder",
         "characterLimit": 24, "contentType": 0},
    ], [
        label("Placeholder", placeholder, rect(-50, 0, amin=(0, 0), amax=(1, 1)), size=size, color=SOFT, align=3,
              best=(24, size), one_line=True),
        label("Text", "", rect(-50, 0, amin=(0, 0), amax=(1, 1)), size=size, bold=True, color=BODY, align=3,
              best=(24, size), one_line=True),
    ])


def coin_row(name, coin, caption, w, x, y, value_name=None, value="0"):
    children = [
        node(coin[0], rect(100, 100, 20, 0, amin=(0, 0.5), pivot=(0, 0.5)), [image(coin[1], raycast=False,
                                                                                   preserve=True)]),
        label(caption[0], caption[1], rect(160, 80, 135, 0, amin=(0, 0.5), pivot=(0, 0.5)), size=44, bold=True,
              color=TITLE, align=3, one_line=True),
    ]
    if value_name:
        children.append(label(value_name, value, rect(w - 340, 90, -30, 0, amin=(1, 0.5), pivot=(1, 0.5)), size=50,
                              bold=True, color=BODY, align=5, best=(24, 50), one_line=True))
    return node(name, rect(w, 150, x, y), [image("UI/NFT/card", sliced=True, raycast=False)], children)


# ---- daily sign-in -----------------------------------------------------------------------

def day_button(day, x, y, w=270, h=320):
    return node("Day%d" % (day + 1), rect(w, h, x, y), [image("UI/NFT/card", sliced=True),
                                                        {"type": "Button", "transition": 2}], [
        label("DayText", "Day %d" % (day + 1), rect(-20, 60, 0, -18, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
              size=40, bold=True, color=TITLE, one_line=True),
        node("Coin", rect(130, 130, 0, 10), [image("ICON/QVT", raycast=False, preserve=True)]),
        label("RewardText", "", rect(-20, 60, 0, 26, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0)), size=44, bold=True,
              color=BODY, best=(22, 44), one_line=True),
        node("State", rect(0, 0, amin=(0, 0), amax=(1, 1)), [], [
            # 0: claimed from this screen just now
            # (below the day's name, which stays readable)
            node("0", rect(-8, -86, 0, -39, amin=(0, 0), amax=(1, 1)), [image(color="#FFF8E6F2", raycast=False)], [
                node("Badge", rect(150, 150, 0, 32), [image("UI/NFT/check_new", raycast=False, preserve=True)]),
                label("Text", "Claimed!", rect(-20, 56, 0, 18, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0)), size=38,
                      bold=True, color="#C46A00", one_line=True),
            ], active=False),
            # 1: claimed earlier
            node("1", rect(0, 0, amin=(0, 0), amax=(1, 1)), [image(color="#FFFFFFB8", raycast=False)], [
                node("Badge", rect(120, 120, 0, 10), [image("UI/NFT/check", raycast=False, preserve=True)]),
            ], active=False),
            # 2: claimable now
            node("2", rect(16, 16, amin=(0, 0), amax=(1, 1)), [image("UI/NFT/day_claimable", sliced=True,
                                                                     raycast=False)], [
                node("Ribbon", rect(200, 64, 0, -34, amin=(0.5, 0), pivot=(0.5, 0)),
                     [image("UI/NFT/btn_orange", sliced=True, raycast=False)], [
                    label("Text", "Claim", rect(-20, 0, amin=(0, 0), amax=(1, 1)), size=36, bold=True, color=WHITE,
                          one_line=True)]),
            ], active=False),
        ]),
    ])


def sign_in():
    days = [day_button(i, -300 + (i % 3) * 300, 300 - (i // 3) * 380) for i in range(6)]
    days.append(day_button(6, 0, -460, w=570))
    return screen("NFT_SignIn", [
        panel(1000, 1440, [
            title("Daily sign-in"),
            top_label("Hint", "Sign in every day: each day pays QVT.", -165),
        ] + days + [close_button()], y=0),
    ], extra=[{"type": "NFT_SignIn", "CloseBtn": "Panel/CloseBtn",
               "SignInBtns": ["Panel/Day%d" % (i + 1) for i in range(7)]}])


# ---- level earnings ----------------------------------------------------------------------

# The earnings screen opens while the medium-rectangle ad shows at the bottom
# of the screen (the bottom 750 units of the canvas), so the whole panel sits
# above it: the outcome's button and Continue share the bottom row.
def outcome(index, icon, message, btn_name, caption, colour):
    return node("Type%d" % index, rect(900, 560, 0, -240), [], [
        node("Icon", rect(120, 120, 0, 160), [image(icon, raycast=False, preserve=True)]),
        label("Text", message, rect(-60, 130, 0, 20, amin=(0, 0.5), amax=(1, 0.5)), size=36, color=BODY,
              best=(22, 36)),
        button(btn_name, caption, colour, 440, 120, -215, -190, size=40),
    ], active=False)


def result():
    outcomes = [
        outcome(0, "ICON/potion_stamina", "Your Tolvan is out of stamina for today. A Potion Of Stamina "
                "refills it now.", "ReplenishStaminaBtn", "Refill stamina", "orange"),
        outcome(1, "UI/NFT/icon_stamina", "Your Tolvan is out of stamina and the potion is still cooling "
                "down. Rest until tomorrow, or meet the community meanwhile.", "JionDiscordBtn",
                "Join the community", "purple"),
        outcome(2, "ICON/potion_health", "Your Tolvan's health is used up. Restore it to keep earning QVT.",
                "RestoreHealthBtn", "Restore health", "red"),
        outcome(3, "UI/NFT/icon_health", "Your free Tolvan's health is used up. Advanced Tolvans earn more: "
                "the community tells you how to get one.", "DiscordBtn", "Join the community", "purple"),
        outcome(4, "UI/NFT/trophy", "Great run! The QVT is in your spending account.", "WithdrawBtn",
                "My balance", "blue"),
        outcome(5, "UI/NFT/trophy", "Great run! Advanced Tolvans earn more QVT with every win.", "DiscordBtn2",
                "Get an advanced Tolvan", "purple"),
    ]
    p = "Panel/"
    return screen("NFT_Result", [
        panel(980, 1060, [  # above the ad: canvas 800 to 1860
            label("Title", "Level earnings", rect(-200, 110, 0, -50, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
                  size=60, bold=True, color=TITLE, best=(34, 60), one_line=True),
            node("Top", rect(600, 90, 0, -170, amin=(0.5, 1), pivot=(0.5, 1)), [
                image("UI/NFT/word_slot", sliced=True, raycast=False)], [
                node("Coin", rect(70, 70, 14, 0, amin=(0, 0.5), pivot=(0, 0.5)), [image("ICON/QVT", raycast=False,
                                                                                        preserve=True)]),
                label("TopRewardText", "0=$0", rect(-120, 0, 40, 0, amin=(0, 0), amax=(1, 1)), size=42, bold=True,
                      color=BODY, best=(22, 42), one_line=True),
            ]),
            node("Reward", rect(700, 170, 0, 175), [], [
                node("Coin", rect(150, 150, -170, 0), [image("ICON/QVT", raycast=False, preserve=True)]),
                label("RewardText", "0", rect(440, 170, -60, 0, pivot=(0, 0.5)), size=120, bold=True, color="#C46A00",
                      align=3, best=(50, 120), one_line=True),
            ]),
            label("RewardCaption", "QVT earned in this level", rect(-140, 60, 0, 55, amin=(0, 0.5), amax=(1, 0.5)),
                  size=38, color=SOFT),
        ] + outcomes + [
            button("SkipBtn", "Continue", "green", 380, 120, 245, 40, amin=(0.5, 0), pivot=(0.5, 0), size=46),
        ], y=370),
    ], extra=[{"type": "NFT_Result", "SkipBtn": p + "SkipBtn", "RewardText": p + "Reward/RewardText",
               "TopRewardText": p + "Top/TopRewardText",
               "ReplenishStaminaBtn": p + "Type0/ReplenishStaminaBtn", "JionDiscordBtn": p + "Type1/JionDiscordBtn",
               "RestoreHealthBtn": p + "Type2/RestoreHealthBtn", "DiscordBtn": p + "Type3/DiscordBtn",
               "WithdrawBtn": p + "Type4/WithdrawBtn", "DiscordBtn2": p + "Type5/DiscordBtn2",
               "ResultTypes": [p + "Type%d" % i for i in range(6)]}])


# ---- balance -----------------------------------------------------------------------------

def asset_row(name, prefix, active=False):
    p = prefix + "/"
    return node(name, rect(880, 130), [
        image("UI/NFT/card", sliced=True, raycast=False),
        {"type": "NFT_AssetItem", "Icon": p + "Icon", "NameText": p + "NameText", "toUsdText": p + "toUsdText",
         "FreeText": p + "FreeText"},
        {"type": "LayoutElement", "preferredHeight": 130},
    ], [
        node("Icon", rect(90, 90, 24, 0, amin=(0, 0.5), pivot=(0, 0.5)), [image("ICON/QVT", raycast=False,
                                                                                preserve=True)]),
        label("NameText", "", rect(240, 56, 135, 18, amin=(0, 0.5), pivot=(0, 0.5)), size=42, bold=True,
              color=TITLE, align=3, one_line=True),
        label("toUsdText", "", rect(300, 46, 135, -30, amin=(0, 0.5), pivot=(0, 0.5)), size=32, color=SOFT, align=3,
              best=(20, 32), one_line=True),
        label("FreeText", "", rect(420, 80, -30, 0, amin=(1, 0.5), pivot=(1, 0.5)), size=48, bold=True, color=BODY,
              align=5, best=(22, 48), one_line=True),
    ], active=active)


def list_root(name, h, y):
    return node(name, rect(880, h, 0, y, amin=(0.5, 1), pivot=(0.5, 1)), [
        {"type": "VerticalLayoutGroup", "spacing": 18, "childAlignment": 1,
         "padding": {"left": 0, "right": 0, "top": 0, "bottom": 0}}])


def preview_entry(prefix):
    """An inactive NFT_TolvansPreviewItem to copy into the strip; `prefix` is its path."""
    p = prefix + "/"
    return node("TolvansTemplate", rect(220, 280), [
        image("UI/NFT/card", sliced=True),
        {"type": "NFT_TolvansPreviewItem", "transition": 2, "Icon": p + "Icon", "NameText": p + "NameText",
         "CountText": p + "CountText"},
        {"type": "LayoutElement", "preferredWidth": 220, "preferredHeight": 280},
    ], [
        node("Icon", rect(180, 180, 0, -18, amin=(0.5, 1), pivot=(0.5, 1)),
             [image("TOLVAN/1/0", raycast=False, preserve=True)]),
        label("NameText", "", rect(-20, 56, 0, 24, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0)), size=28, bold=True,
              color=TITLE, best=(18, 28), one_line=True),
        label("CountText", "", rect(60, 40, -10, -10, amin=(1, 1), pivot=(1, 1)), size=26, color=SOFT, align=5),
    ], active=False)


def blance():
    p = "Panel/"
    c = p + "Tabs/Centralization/"
    d = p + "Tabs/Distributed/"
    f = p + "TolvansFrame/"
    centralization = node("Centralization", rect(0, 0, amin=(0, 0), amax=(1, 1)), [], [
        label("Header", "Spending account", rect(600, 70, -60, -10, amin=(0.5, 1), pivot=(0.5, 1)), size=44,
              bold=True, color=TITLE, one_line=True),
        icon_button("SpendingHelpBtn", "UI/NFT/btn_help", 80, 300, -5, amin=(0.5, 1), pivot=(0.5, 1)),
        label("Hint", "QVT you earn in levels, and USDC from exchanges.", rect(-60, 56, 0, -85, amin=(0, 1),
                                                                             amax=(1, 1), pivot=(0.5, 1)),
              size=32, color=SOFT, best=(20, 32)),
        list_root("AssetsListRoot", 300, -160),
        asset_row("AssetsListTemplate", c + "AssetsListTemplate"),
        button("ExchangeBNBBtn", "Exchange", "orange", 410, 130, -220, -480, amin=(0.5, 1), pivot=(0.5, 1), size=46),
        button("SpendingTransferBtn", "To wallet", "green", 410, 130, 220, -480, amin=(0.5, 1), pivot=(0.5, 1),
               size=46),
    ])
    distributed = node("Distributed", rect(0, 0, amin=(0, 0), amax=(1, 1)), [], [
        label("Header", "My wallet", rect(600, 70, -60, -10, amin=(0.5, 1), pivot=(0.5, 1)), size=44, bold=True,
              color=TITLE, one_line=True),
        icon_button("WalletHelpBtn", "UI/NFT/btn_help", 80, 300, -5, amin=(0.5, 1), pivot=(0.5, 1)),
        node("Value", rect(700, 90, 0, -90, amin=(0.5, 1), pivot=(0.5, 1)), [], [
            label("Dollar", "$", rect(80, 90, -200, 0), size=64, bold=True, color="#2E8B57", align=5),
            label("BlanceText", "0", rect(400, 90, -160, 0, pivot=(0, 0.5)), size=64, bold=True, color="#2E8B57",
                  align=3, best=(30, 64), one_line=True),
        ]),
        node("Address", rect(880, 96, 0, -195, amin=(0.5, 1), pivot=(0.5, 1)), [
            image("UI/NFT/word_slot", sliced=True, raycast=False)], [
            label("AdressText", "", rect(-160, 0, -50, 0, amin=(0, 0), amax=(1, 1)), size=38, font="DejaVuSansMono",
                  color=BODY, best=(22, 38), one_line=True),
            icon_button("CopyAdressBtn", "UI/NFT/icon_copy", 80, -16, 0, amin=(1, 0.5), pivot=(1, 0.5)),
        ]),
        list_root("WalletListRoot", 150, -310),
        asset_row("WalletListTemplate", d + "WalletListTemplate"),
        button("ReceiveBtn", "Receive", "blue", 410, 120, -220, 170, amin=(0.5, 0), pivot=(0.5, 0), size=44),
        button("TransferBtn", "Withdraw", "green", 410, 120, 220, 170, amin=(0.5, 0), pivot=(0.5, 0), size=44),
        button("TradeBtn", "Exchange", "orange", 410, 120, -220, 30, amin=(0.5, 0), pivot=(0.5, 0), size=44),
        button("CopySecretBtn", "Copy private key", "purple", 410, 120, 220, 30, amin=(0.5, 0), pivot=(0.5, 0),
               icon="UI/NFT/icon_key", size=36),
    ], active=False)
    strip = node("TolvansFrame", rect(920, 400, 0, 40, amin=(0.5, 0), pivot=(0.5, 0)), [
        image("UI/NFT/word_slot", sliced=True, raycast=False)], [
        label("Header", "My Tolvans", rect(-60, 60, 0, -14, amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), size=40,
              bold=True, color=TITLE, align=3, one_line=True),
        node("Strip", rect(-40, 300, 0, 20, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0)), [
            image(color="#FFFFFF01"), {"type": "RectMask2D"},
            {"type": "ScrollRect", "content": f + "Strip/TolvansRoot", "horizontal": True, "vertical": False,
             "movementType": 2, "inertia": True}], [
            node("TolvansRoot", rect(300, 0, 0, 0, amin=(0, 0), amax=(0, 1), pivot=(0, 0.5)), [
                {"type": "HorizontalLayoutGroup", "spacing": 20, "childAlignment": 3,
                 "padding": {"left": 10, "right": 10, "top": 0, "bottom": 0}},
                {"type": "ContentSizeFitter", "horizontalFit": 2}]),
        ]),
        preview_entry(f + "TolvansTemplate"),
    ])
    return screen("NFT_Blance", [
        panel(1000, 1800, [
            title("Balance"),
            icon_button("SettingBtn", "UI/NFT/icon_key", 100, 40, -45, amin=(0, 1), pivot=(0, 1)),
            icon_button("HelpBtn", "ICON/community_chat", 100, 160, -45, amin=(0, 1), pivot=(0, 1)),
            button("SpendingBtn", "Spending", "blue", 420, 120, -220, -190, amin=(0.5, 1), pivot=(0.5, 1), size=46),
            button("WalletBtn", "Wallet", "purple", 420, 120, 220, -190, amin=(0.5, 1), pivot=(0.5, 1), size=46),
            node("Tabs", rect(920, 960, 0, -330, amin=(0.5, 1), pivot=(0.5, 1)), [], [centralization, distributed]),
            strip,
            close_button(),
        ]),
    ], extra=[{"type": "NFT_Blance", "CloseBtn": p + "CloseBtn", "SettingBtn": p + "SettingBtn",
               "WalletBtn": p + "WalletBtn", "SpendingBtn": p + "SpendingBtn", "HelpBtn": p + "HelpBtn",
               "SpendingHelpBtn": c + "SpendingHelpBtn", "SpendingTransferBtn": c + "SpendingTransferBtn",
               "ExchangeBNBBtn": c + "ExchangeBNBBtn", "CopyAdressBtn": d + "Address/CopyAdressBtn",
               "CopySecretBtn": d + "CopySecretBtn", "ReceiveBtn": d + "ReceiveBtn", "TransferBtn": d + "TransferBtn",
               "TradeBtn": d + "TradeBtn", "WalletHelpBtn": d + "WalletHelpBtn",
               "Centralization": p + "Tabs/Centralization", "Distributed": p + "Tabs/Distributed",
               "AssetsListRoot": c + "AssetsListRoot", "AssetsListTemplate": c + "AssetsListTemplate",
               "WalletListRoot": d + "WalletListRoot", "WalletListTemplate": d + "WalletListTemplate",
               "TolvansRoot": f + "Strip/TolvansRoot", "TolvansTemplate": f + "TolvansTemplate",
               "BlanceText": d + "Value/BlanceText", "AdressText": d + "Address/AdressText"}])


# ---- exchange, transfer, receive ---------------------------------------------------------

def trade():
    p = "Panel/"
    return screen("NFT_Trade", [
        panel(940, 1280, [
            title("Exchange"),
            top_label("Hint", "Change QVT into USDC at the current rate.", -165),
            node("From", rect(860, 300, 0, 250), [image("UI/NFT/card", sliced=True, raycast=False)], [
                node("GJEMIcon", rect(100, 100, 24, 60, amin=(0, 0.5), pivot=(0, 0.5)),
                     [image("ICON/QVT", raycast=False, preserve=True)]),
                label("GJEMNameText", "QVT", rect(160, 80, 140, 60, amin=(0, 0.5), pivot=(0, 0.5)), size=46,
                      bold=True, color=TITLE, align=3, one_line=True),
                label("FormBlanceText", "0", rect(380, 60, -30, 60, amin=(1, 0.5), pivot=(1, 0.5)), size=36,
                      color=SOFT, align=5, best=(20, 36), one_line=True),
                input_field("FormInput", 600, 110, -100, -70, p + "From/FormInput", "Amount of QVT"),
                button("MaxBtn", "Max", "blue", 170, 110, 330, -70, size=44),
            ]),
            node("Arrow", rect(130, 130, 0, 40), [image("UI/NFT/arrow_down", raycast=False, preserve=True)]),
            node("To", rect(860, 200, 0, -150), [image("UI/NFT/card", sliced=True, raycast=False)], [
                node("BNBIcon", rect(100, 100, 24, 0, amin=(0, 0.5), pivot=(0, 0.5)),
                     [image("ICON/USDC", raycast=False, preserve=True)]),
                label("BNBNameText", "USDC", rect(180, 80, 140, 0, amin=(0, 0.5), pivot=(0, 0.5)), size=46, bold=True,
                      color=TITLE, align=3, one_line=True),
                label("BNBText", "0.00", rect(460, 90, -30, 0, amin=(1, 0.5), pivot=(1, 0.5)), size=56, bold=True,
                      color=GREEN, align=5, best=(24, 56), one_line=True),
            ]),
            label("RateText", "", rect(-140, 70, 0, -300, amin=(0, 0.5), amax=(1, 0.5)), size=38, color=SOFT,
                  one_line=True),
            button("TradeBtn", "Exchange", "orange", 460, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0), size=52),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_Trade", "CloseBtn": p + "CloseBtn", "TradeBtn": p + "TradeBtn", "MaxBtn": p + "From/MaxBtn",
               "FormInput": p + "From/FormInput", "FormBlanceText": p + "From/FormBlanceText",
               "BNBText": p + "To/BNBText", "RateText": p + "RateText"}])


def transfer():
    p = "Panel/"
    return screen("NFT_Transfer", [
        panel(940, 1180, [
            title("Withdraw"),
            top_label("Hint", "Move USDC from your spending account to your wallet.", -165),
            node("AssetDropDown", rect(860, 150, 0, 240), [image("UI/NFT/card", sliced=True, raycast=False)], [
                node("Icon", rect(100, 100, 24, 0, amin=(0, 0.5), pivot=(0, 0.5)),
                     [image("ICON/USDC", raycast=False, preserve=True)]),
                label("Name", "USDC", rect(180, 80, 140, 0, amin=(0, 0.5), pivot=(0, 0.5)), size=46, bold=True,
                      color=TITLE, align=3, one_line=True),
                label("Route", "Spending \u2192 Wallet", rect(330, 70, -130, 0, amin=(1, 0.5), pivot=(1, 0.5)),
                      size=34, color=SOFT, align=5, best=(20, 34), one_line=True),
                icon_button("DirBtn", "UI/NFT/btn_right", 90, -25, 0, amin=(1, 0.5), pivot=(1, 0.5)),
            ]),
            input_field("AmountInput", 620, 120, -110, 40, p + "AmountInput", "Amount of USDC"),
            button("AllAmountBnt", "All", "blue", 200, 120, 320, 40, size=46),
            node("Available", rect(860, 70, 0, -80), [], [
                label("Caption", "Available:", rect(300, 70, 0, 0, amin=(0, 0.5), pivot=(0, 0.5)), size=38,
                      color=SOFT, align=3, one_line=True),
                label("AvailableText", "0", rect(420, 70, -120, 0, amin=(1, 0.5), pivot=(1, 0.5)), size=42,
                      bold=True, color=BODY, align=5, best=(22, 42), one_line=True),
                label("Unit", "USDC", rect(100, 70, 0, 0, amin=(1, 0.5), pivot=(1, 0.5)), size=38, color=SOFT,
                      align=5, one_line=True),
            ]),
            label("FeeHint", "A small network fee is added; you see it before you confirm.",
                  rect(-140, 100, 0, -200, amin=(0, 0.5), amax=(1, 0.5)), size=34, color=SOFT, best=(20, 34)),
            button("TranferBtn", "Withdraw", "green", 460, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0), size=52),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_Transfer", "CloseBtn": p + "CloseBtn", "AllAmountBnt": p + "AllAmountBnt",
               "TranferBtn": p + "TranferBtn", "DirBtn": p + "AssetDropDown/DirBtn",
               "AssetDropDown": p + "AssetDropDown", "AmountInput": p + "AmountInput",
               "AvailableText": p + "Available/AvailableText"}])


def figure_row(name, caption, value_name, y):
    return node(name, rect(780, 90, 0, y), [image("UI/NFT/word_slot", sliced=True, raycast=False)], [
        label("Caption", caption, rect(260, 80, 30, 0, amin=(0, 0.5), pivot=(0, 0.5)), size=40, color=SOFT, align=3,
              one_line=True),
        label(value_name, "", rect(480, 80, -30, 0, amin=(1, 0.5), pivot=(1, 0.5)), size=44, bold=True, color=BODY,
              align=5, best=(22, 44), one_line=True),
    ])


def transfer_confirm():
    p = "Panel/"
    return screen("NFT_TransferConfirm", [
        panel(880, 860, [
            title("Confirm withdrawal"),
            figure_row("Amount", "Amount", "TransferText", 150),
            figure_row("Fee", "Fee", "FeeText", 30),
            label("Hint", "The fee is paid from your spending account on top of the amount.",
                  rect(-140, 110, 0, -110, amin=(0, 0.5), amax=(1, 0.5)), size=34, color=SOFT, best=(20, 34)),
            button("CancelBtn", "Cancel", "red", 330, 130, -190, 70, amin=(0.5, 0), pivot=(0.5, 0), size=48),
            button("ConfirmBtn", "Confirm", "green", 330, 130, 190, 70, amin=(0.5, 0), pivot=(0.5, 0), size=48),
        ]),
    ], canvas=400, extra=[{"type": "NFT_TransferConfirm", "FeeText": p + "Fee/FeeText",
                           "TransferText": p + "Amount/TransferText", "CancelBtn": p + "CancelBtn",
                           "ConfirmBtn": p + "ConfirmBtn"}])


def receive():
    p = "Panel/"
    return screen("NFT_Receive", [
        panel(940, 1180, [
            title("Receive"),
            node("ReceivePic", rect(360, 360, 0, 210), [image("UI/NFT/receive", raycast=False, preserve=True)]),
            label("Hint", "Send USDC to this wallet address:", rect(-140, 70, 0, -30, amin=(0, 0.5), amax=(1, 0.5)),
                  size=38, color=SOFT, one_line=True),
            node("Box", rect(840, 180, 0, -170), [image("UI/NFT/word_slot", sliced=True, raycast=False)], [
                label("AddressText", "", rect(-60, -30, amin=(0, 0), amax=(1, 1)), size=40, font="DejaVuSansMono",
                      color=BODY, best=(22, 40)),
            ]),
            button("CopyAddressBtn", "Copy address", "blue", 540, 140, 0, 70, amin=(0.5, 0), pivot=(0.5, 0),
                   icon="UI/NFT/icon_copy", size=44),
            close_button(),
        ]),
    ], extra=[{"type": "NFT_Receive", "CloseBtn": p + "CloseBtn", "CopyAddressBtn": p + "CopyAddressBtn",
               "ReceivePic": p + "ReceivePic", "AddressText": p + "Box/AddressText"}])


def main():
    screens = {
        "NFT_SignIn": sign_in(),
        "NFT_Result": result(),
        "NFT_Blance": blance(),
        "NFT_Trade": trade(),
        "NFT_Transfer": transfer(),
        "NFT_TransferConfirm": transfer_confirm(),
        "NFT_Receive": receive(),
    }
    for cls, tree in screens.items():
        write(cls, tree)
    print("wrote %d templates under %s" % (len(screens), os.path.normpath(ct.OUT)))


if __name__ == "__main__":
    main()
