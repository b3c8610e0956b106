#!/usr/bin/env python3
"""Writes the templates of the chain layer's start-up and account screens:

  assets/UI/NFT_OpenScreen, NFT_ForceStop, NFT_ForceUpdate, NFT_WalletCreate,
  NFT_WalletLogin, NFT_WalletRegister, NFT_Gift (start-up gate and onboarding)
  assets/UI/NFT_Main, NFT_User, NFT_Profile, NFT_BindEmail, NFT_EmailTips,
  NFT_ChangeName, NFT_LogoutConfirm (hub and account)

on the 1080 x 1920 canvas, with the pictures of tools/make-chain-onboarding-sprites.sh
and the shared rounded panel and button. The gift's creature card is the card of
assets/UI/NFT_Renew.json, re-rooted. Run from anywhere after changing a layout:
  python3 tools/make-chain-onboarding-templates.py
"""
import json, os
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "UI")
IMG = "UI/NFT_Onboarding/"

def rt(anchorMin=(0.5,0.5), anchorMax=None, pivot=(0.5,0.5), size=(100,100), pos=(0,0)):
    anchorMax = anchorMax or anchorMin
    return {"type":"RectTransform","anchorMin":{"x":anchorMin[0],"y":anchorMin[1]},"anchorMax":{"x":anchorMax[0],"y":anchorMax[1]},
            "pivot":{"x":pivot[0],"y":pivot[1]},"sizeDelta":{"x":size[0],"y":size[1]},"anchoredPosition":{"x":pos[0],"y":pos[1]}}
def fill(inset=0): return rt((0,0),(1,1),(0.5,0.5),(-2*inset,-2*inset),(0,0))
def at(x,y,w,h): return rt(size=(w,h),pos=(x,y))
def N(name, transform, comps=(), children=(), active=True):
    n = {"name":name,"layer":"UI","transform":transform,"components":list(comps),"children":list(children)}
    if not active: n["active"]=False
    return n
def img(sprite=None, color="#FFFFFF", sliced=False, ray=True, aspect=False):
    c={"type":"Image","color":color}
    if sprite: c["sprite"]=sprite
    if sliced: c["imageType"]=1
    if not ray: c["raycastTarget"]=False
    if aspect: c["preserveAspect"]=True
    return c
def text(t, size=40, color="#2E3440", bold=False, align=4, ray=False, **kw):
    c={"type":"Text","text":t,"fontSize":size,"color":color,"alignment":align,"raycastTarget":ray}
    if bold: c["font"]="DejaVuSans-Bold"
    c.update(kw); return c
def label(name, t, transform, **kw): return N(name, transform, [text(t, **kw)])
def button(name, transform, caption=None, color="#4CAF6A", size=46, textColor="#FFFFFF", children=(), icon=None, iconSize=None):
    ch=list(children)
    if icon: 
        s = iconSize or transform["sizeDelta"]["y"]-30
        ch.insert(0, N("Icon", rt((0,0.5),(0,0.5),(0,0.5),(s,s),(20,0)), [img(IMG+icon, ray=False)]))
    if caption is not None:
        left = (iconSize or transform["sizeDelta"]["y"]-30)+30 if icon else 10
        ch.append(N("Label", rt((0,0),(1,1),(0,0.5),(-left-10,0),(left,0)), [text(caption, size, textColor, bold=True)]))
    return N(name, transform, [img("UI/Common/round_button", color, sliced=True), {"type":"Button","transition":2}], ch)
def icon_button(name, transform, icon):
    return N(name, transform, [img(IMG+icon, aspect=True), {"type":"Button","transition":2}])
def input_field(name, transform, root, placeholder, size=40, limit=0, ctype=0, align=3, multi=False):
    inset=(-60,-40) if multi else (-60,0)
    comps=[img("UI/Common/round_button","#F1F4F8",sliced=True),
           {"type":"InputField","textComponent":root+"/Text","placeholder":root+"/Placeholder","characterLimit":limit,"contentType":ctype}]
    return N(name, transform, comps, [
        N("Placeholder", rt((0,0),(1,1),(0.5,0.5),inset,(0,0)), [text(placeholder,size,"#9AA0A6",align=align)]),
        N("Text", rt((0,0),(1,1),(0.5,0.5),inset,(0,0)), [text("",size,"#2E3440",align=align)])])
def dim(color="#00000099"): return img(None, color)
def panel(w,h,children,y=0, name="Panel"):
    return N(name, at(0,y,w,h), [img("UI/Common/round_panel","#FFFFFF",sliced=True)], children)
def close_btn(): return icon_button("CloseBtn", rt((1,1),(1,1),(0.5,0.5),(120,120),(-30,-30)), "icon_close")
def screen(name, comps, children, bg=None):
    root = N(name, fill(), ([bg] if bg else [dim()]) + comps, children)
    return root
def save(node):
    path=os.path.join(OUT, node["name"]+".json")
    with open(path,"w") as f: json.dump(node,f,indent=2,ensure_ascii=False); f.write("\n")
    print("wrote", os.path.relpath(path))

# ---------------------------------------------------------------- start-up

# Opening screen: sky, title, the animation, a line at the bottom.
frames=[IMG+"open_%02d"%i for i in range(30)]
save(N("NFT_OpenScreen", fill(), [img(IMG+"sky"),
    {"type":"NFT_OpenScreen","loadingImage":"Animation","loadImages":frames}], [
    label("Title","Tolvan Run", rt((0,1),(1,1),(0.5,1),(-120,200),(0,-300)), size=130, color="#FFFFFF", bold=True),
    label("Subtitle","Run, collect, earn", rt((0,1),(1,1),(0.5,1),(-120,90),(0,-500)), size=56, color="#FFFFFFE6"),
    N("Animation", at(0,-60,760,760), [img(frames[0], ray=False)]),
    label("Hint","Connecting to the Tolvan service…", rt((0,0),(1,0),(0.5,0),(-120,80),(0,200)), size=44, color="#2E7D4F"),
]))

def notice(name, icon, title, body, btn):
    save(screen(name, [{"type":name}], [panel(900,1000,[
        N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(260,260),(0,-70)), [img(IMG+icon, ray=False)]),
        label("Title", title, rt((0,1),(1,1),(0.5,1),(-80,100),(0,-360)), size=62, bold=True),
        label("Text", body, rt((0,1),(1,1),(0.5,1),(-120,320),(0,-480)), size=42, color="#4A5060", lineSpacing=1.15),
        button(btn, rt((0.5,0),(0.5,0),(0.5,0),(420,140),(0,70)), "OK", "#4CAF6A"),
    ])], bg=dim("#000000B3")))

notice("NFT_ForceStop","icon_stop","Taking a short break",
  "The Tolvan service is paused for maintenance. Your game and your Tolvans are safe. Please come back a little later.","DetailsBtn")
notice("NFT_ForceUpdate","icon_update","Update needed",
  "This version of Tolvan Run is too old for the Tolvan service. Please install the newest version to keep collecting.","UpdateBtn")

SKY = img(IMG+"sky")
# Wallet create: register or import.
save(screen("NFT_WalletCreate", [{"type":"NFT_WalletCreate"}], [
  label("Title","Tolvan Run", rt((0,1),(1,1),(0.5,1),(-120,180),(0,-160)), size=110, color="#FFFFFF", bold=True),
  panel(920,1180,[
    N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(240,240),(0,-70)), [img(IMG+"icon_wallet", ray=False)]),
    label("Heading","Your Tolvan wallet", rt((0,1),(1,1),(0.5,1),(-80,100),(0,-340)), size=62, bold=True),
    label("Text","A wallet keeps your Tolvans and the QVT you earn on every run. Make a new one, or bring the wallet you already have.",
          rt((0,1),(1,1),(0.5,1),(-120,260),(0,-460)), size=42, color="#4A5060", lineSpacing=1.15),
    button("RegisterBtn", rt((0.5,0),(0.5,0),(0.5,0),(760,150),(0,250)), "Create a new wallet", "#4CAF6A", icon="icon_wallet"),
    button("LoginBtn", rt((0.5,0),(0.5,0),(0.5,0),(760,150),(0,70)), "I have a wallet", "#42A5F5", icon="icon_key"),
  ], y=-120)], bg=SKY))

# Wallet import by recovery words.
save(screen("NFT_WalletLogin", [{"type":"NFT_WalletLogin"}], [
  panel(940,1400,[
    N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(200,200),(0,-60)), [img(IMG+"icon_key", ray=False)]),
    label("Heading","Import your wallet", rt((0,1),(1,1),(0.5,1),(-80,100),(0,-280)), size=62, bold=True),
    label("Text","Type your 12 recovery words in order, with one space between words.",
          rt((0,1),(1,1),(0.5,1),(-120,130),(0,-390)), size=40, color="#4A5060"),
    input_field("WordsInput", rt((0.5,1),(0.5,1),(0.5,1),(820,420),(0,-550)), "Panel/WordsInput",
                "word1 word2 word3 …", size=40, align=0, multi=True),
    button("ImportBtn", rt((0.5,0),(0.5,0),(0.5,0),(760,150),(0,230)), "Import", "#4CAF6A", icon="icon_key"),
    button("SkipBtn", rt((0.5,0),(0.5,0),(0.5,0),(760,130),(0,70)), "Back", "#90A4AE", icon="icon_back"),
  ], y=-40)], bg=SKY))

# The new wallet: address and words, copy buttons, then the first login.
save(screen("NFT_WalletRegister", [{"type":"NFT_WalletRegister"}], [
  panel(960,1720,[
    label("Heading","Your new wallet", rt((0,1),(1,1),(0.5,1),(-80,100),(0,-50)), size=64, bold=True),
    N("Adress", rt((0.5,1),(0.5,1),(0.5,1),(860,260),(0,-170)), [img("UI/Common/round_button","#EEF3FB",sliced=True,ray=False)], [
      label("Caption","Address", rt((0,1),(1,1),(0,1),(-200,60),(30,-20)), size=36, color="#5C6BC0", bold=True, align=3),
      label("AdressText","", rt((0,0),(1,1),(0,0.5),(-200,-90),(30,-30)), size=34, color="#2E3440", align=3),
      icon_button("AdressCopyBtn", rt((1,0.5),(1,0.5),(1,0.5),(130,130),(-25,0)), "icon_copy"),
    ]),
    N("Secret", rt((0.5,1),(0.5,1),(0.5,1),(860,660),(0,-460)), [img("UI/Common/round_button","#FFF6E0",sliced=True,ray=False)], [
      label("Caption","Recovery words", rt((0,1),(1,1),(0,1),(-200,60),(30,-20)), size=36, color="#EF6C00", bold=True, align=3),
      label("Warning","Write them down in this order and keep them secret. They are the only way back into your wallet.",
            rt((0,1),(1,1),(0,1),(-60,110),(30,-85)), size=30, color="#8D6E63", align=0),
      label("SecretText","", rt((0,0),(1,1),(0,0),(-200,-240),(30,30)), size=44, color="#2E3440", bold=True, align=3, lineSpacing=1.3),
      icon_button("SecretCopyBtn", rt((1,0),(1,0),(1,0),(130,130),(-25,40)), "icon_copy"),
    ]),
    button("CompleteBtn", rt((0.5,0),(0.5,0),(0.5,0),(780,150),(0,240)), "I saved them, go on", "#4CAF6A"),
    button("LoginBtn", rt((0.5,0),(0.5,0),(0.5,0),(780,130),(0,70)), "Import another wallet", "#42A5F5", icon="icon_key"),
  ], y=0)], bg=SKY))

# The welcome gift: the creature in use on the shared creature card (the
# card of the renewal screen, re-rooted), and claim.
def find_card(n):
    if n["name"] == "Tolvan" and any(c["type"] == "NFT_TolvansCard" for c in n["components"]): return n
    for c in n.get("children", []):
        r = find_card(c)
        if r: return r
card = json.loads(json.dumps(find_card(json.load(open(OUT + "/NFT_Renew.json")))).replace('"Panel/Tolvan/', '"Panel/Tolvans/').replace('"Panel/Tolvan"', '"Panel/Tolvans"'))
card["name"] = "Tolvans"
card["transform"] = rt((0.5,1),(0.5,1),(0.5,1),(860,340),(0,-560))
save(screen("NFT_Gift", [{"type":"NFT_Gift"}], [panel(960,1340,[
  N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(240,240),(0,-40)), [img(IMG+"gift", ray=False)]),
  label("Heading","Welcome gift!", rt((0,1),(1,1),(0.5,1),(-80,100),(0,-290)), size=66, bold=True),
  label("Text","Your first Tolvan runs with you from now on. Look after its health and stamina!",
        rt((0,1),(1,1),(0.5,1),(-120,130),(0,-400)), size=40, color="#4A5060"),
  card,
  button("CLAIMBtn", rt((0.5,0),(0.5,0),(0.5,0),(560,150),(0,70)), "CLAIM", "#FFA726", size=54),
])], bg=dim("#000000B3")))

# ---------------------------------------------------------------- hub and account

def pill(name, x, icon, textName, w=330, prefix=None, btn=True):
    ch=[N("Icon", rt((0,0.5),(0,0.5),(0.5,0.5),(120,120),(20,0)), [img(IMG+icon, ray=False)])]
    if prefix: ch.append(label("Prefix", prefix, rt((0,0),(0,1),(0,0.5),(40,0),(90,0)), size=44, color="#FFFFFF", bold=True, align=3))
    off = 130 if prefix else 95
    ch.append(label(textName, "0", rt((0,0),(1,1),(0,0.5),(-off-20,0),(off,0)), size=44, color="#FFFFFF", bold=True, align=3,
                    resizeTextForBestFit=True, resizeTextMinSize=24, resizeTextMaxSize=44))
    # Only a button takes taps; the money label lets them through to the main screen.
    comps=[img("UI/Common/round_button","#00000059",sliced=True,ray=btn)]
    if btn: comps.append({"type":"Button","transition":2})
    return N(name, rt((0,1),(0,1),(0,1),(w,100),(x,-55)), comps, ch)

def side(name, icon, caption, y):
    return N(name, rt((1,1),(1,1),(1,1),(170,200),(0,y)), [img(None,"#FFFFFF00"), {"type":"Button","transition":2}], [
        N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(140,140),(0,0)), [img(IMG+icon, ray=False)]),
        label("Label", caption, rt((0,0),(1,0),(0.5,0),(20,56),(0,0)), size=32, color="#FFFFFF", bold=True)])

# The hub: a panel the main screen hosts. Its root has no picture, so taps
# anywhere else reach the main screen.
save(N("NFT_Main", fill(), [{"type":"NFT_Main"}], [
  N("Top", rt((0,1),(1,1),(0.5,1),(0,200),(0,-120)), [], [
    N("HeadBtn", rt((0,1),(0,1),(0,1),(160,160),(30,-25)), [img(IMG+"avatar_ring"), {"type":"Button","transition":2}], [
        N("Background", fill(12), [img("UI/Common/round_button","#7EC8E3",ray=False)]),
        N("HeadIcon", fill(14), [img("ICON/touxiang", ray=False, aspect=True)], active=False)]),
    pill("CoinBtn", 260, "icon_coin", "BlanceText", w=340, prefix="$"),
    pill("Gold", 660, "icon_gem", "GoldText", w=300, btn=False),
  ]),
  N("Side", rt((1,1),(1,1),(1,1),(170,900),(-20,-360)), [], [
    side("SignInBtn","icon_signin","Daily",0),
    side("GuideFlowBtn","icon_guide","Guide",-215),
    side("CommunityBtn","icon_community","Join",-430),
    side("EnergyBtn","icon_energy","Stamina",-645),
  ]),
]))

# Account screen.
save(screen("NFT_User", [{"type":"NFT_User"}], [panel(920,1060,[
  close_btn(),
  label("Heading","My account", rt((0,1),(1,1),(0.5,1),(-240,100),(0,-50)), size=62, bold=True),
  N("HeadIconBtn", rt((0.5,1),(0.5,1),(0.5,1),(260,260),(0,-170)), [img(IMG+"avatar_ring"), {"type":"Button","transition":2}], [
      N("Background", fill(18), [img("UI/Common/round_button","#7EC8E3",ray=False)]),
      N("HeadIcon", fill(22), [img("ICON/touxiang", ray=False, aspect=True)], active=False),
      N("Edit", rt((1,0),(1,0),(1,0),(90,90),(0,0)), [img(IMG+"icon_edit", ray=False)])]),
  N("Name", rt((0.5,1),(0.5,1),(0.5,1),(800,140),(0,-470)), [], [
      N("UserNameBtn", rt((0,0),(1,1),(0,0.5),(-160,0),(0,0)), [img("UI/Common/round_button","#EEF3FB",sliced=True), {"type":"Button","transition":0}], [
          label("UserNameText","", fill(30), size=48, bold=True, align=3, resizeTextForBestFit=True, resizeTextMinSize=28, resizeTextMaxSize=48)]),
      icon_button("ChangeNameBtn", rt((1,0.5),(1,0.5),(1,0.5),(130,130),(0,0)), "icon_edit")]),
  N("Email", rt((0.5,1),(0.5,1),(0.5,1),(800,140),(0,-640)), [], [
      N("EmailBtn", fill(), [img("UI/Common/round_button","#EEF3FB",sliced=True), {"type":"Button","transition":2}], [
          N("Icon", rt((0,0.5),(0,0.5),(0,0.5),(100,100),(20,0)), [img(IMG+"icon_mail", ray=False)]),
          label("EmailText","", rt((0,0),(1,1),(0,0.5),(-160,0),(140,0)), size=40, align=3, resizeTextForBestFit=True, resizeTextMinSize=24, resizeTextMaxSize=40)])]),
  button("LogoutBtn", rt((0.5,0),(0.5,0),(0.5,0),(600,140),(0,80)), "Log out", "#E57373", icon="icon_logout"),
])]))

# Avatar choice: the template button sits outside the grid (the grid is emptied on every Show).
save(screen("NFT_Profile", [{"type":"NFT_Profile"}], [panel(920,1240,[
  close_btn(),
  label("Heading","Choose your avatar", rt((0,1),(1,1),(0.5,1),(-240,100),(0,-50)), size=60, bold=True),
  N("ButtonsRoot", rt((0.5,1),(0.5,1),(0.5,1),(780,720),(0,-190)), [
      {"type":"GridLayoutGroup","cellSize":{"x":230,"y":230},"spacing":{"x":45,"y":45},"constraint":1,"constraintCount":3,"childAlignment":1}]),
  N("ButtonTemplate", at(0,0,230,230), [img(IMG+"avatar_ring"), {"type":"Button","transition":2}], [
      N("Image", fill(16), [img("UI/Common/round_button","#7EC8E3",ray=False)], [
          N("Icon", fill(4), [img("ICON/touxiang", ray=False, aspect=True)])])], active=False),
  button("CONFIRMBtn", rt((0.5,0),(0.5,0),(0.5,0),(500,140),(0,80)), "Done", "#4CAF6A"),
])]))

# E-mail binding with a verification code.
save(screen("NFT_BindEmail", [{"type":"NFT_BindEmail"}], [panel(920,1080,[
  close_btn(),
  N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(170,170),(0,-50)), [img(IMG+"icon_mail", ray=False)]),
  label("TitelText","Bind your e-mail", rt((0,1),(1,1),(0.5,1),(-240,100),(0,-230)), size=58, bold=True),
  input_field("EmailInput", rt((0.5,1),(0.5,1),(0.5,1),(800,130),(0,-370)), "Panel/EmailInput", "you@example.com", limit=80, ctype=4),
  N("Code", rt((0.5,1),(0.5,1),(0.5,1),(800,130),(0,-540)), [], [
      input_field("CodeInput", rt((0,0),(0,1),(0,0.5),(460,0),(0,0)), "Panel/Code/CodeInput", "Code", limit=6, ctype=1),
      button("SendCodeBtn", rt((1,0.5),(1,0.5),(1,0.5),(320,130),(0,0)), "Send code", "#42A5F5", size=40),
      N("TimingText", rt((1,0.5),(1,0.5),(1,0.5),(320,130),(0,0)), [img("UI/Common/round_button","#CFD8DC",sliced=True,ray=False),
          text("60",48,"#455A64",bold=True)], active=False)]),
  label("Hint","We send a 6-digit code to this address.", rt((0,1),(1,1),(0.5,1),(-120,70),(0,-690)), size=34, color="#78909C"),
  button("BindBtn", rt((0.5,0),(0.5,0),(0.5,0),(600,140),(0,80)), "Bind", "#4CAF6A"),
])]))

save(screen("NFT_EmailTips", [{"type":"NFT_EmailTips"}], [panel(880,820,[
  close_btn(),
  N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(190,190),(0,-60)), [img(IMG+"icon_mail", ray=False)]),
  label("TitelText","", rt((0,1),(1,1),(0.5,1),(-120,260),(0,-280)), size=44, color="#37474F", lineSpacing=1.15),
  button("LoginBtn", rt((0.5,0),(0.5,0),(0.5,0),(600,140),(0,70)), "Bind e-mail", "#42A5F5", icon="icon_mail"),
])]))

save(screen("NFT_ChangeName", [{"type":"NFT_ChangeName"}], [panel(880,760,[
  close_btn(),
  label("Heading","Change your name", rt((0,1),(1,1),(0.5,1),(-240,100),(0,-60)), size=58, bold=True),
  input_field("NameInput", rt((0.5,1),(0.5,1),(0.5,1),(760,130),(0,-210)), "Panel/NameInput", "New name", limit=24),
  label("TipText","", rt((0,1),(1,1),(0.5,1),(-120,90),(0,-360)), size=36, color="#E53935"),
  button("ConfirmBtn", rt((0.5,0),(0.5,0),(0.5,0),(560,140),(0,70)), "Save", "#4CAF6A", icon="icon_edit"),
])]))

save(screen("NFT_LogoutConfirm", [{"type":"NFT_LogoutConfirm"}], [panel(920,1180,[
  N("Icon", rt((0.5,1),(0.5,1),(0.5,1),(200,200),(0,-60)), [img(IMG+"warning", ray=False)]),
  label("Heading","Log out?", rt((0,1),(1,1),(0.5,1),(-80,100),(0,-280)), size=62, bold=True),
  label("Text","Logging out removes your wallet from this device. Without your 12 recovery words it cannot be brought back. Back them up first!",
        rt((0,1),(1,1),(0.5,1),(-120,300),(0,-400)), size=42, color="#4A5060", lineSpacing=1.15),
  button("BackupBtn", rt((0.5,0),(0.5,0),(0.5,0),(760,140),(0,250)), "Back up my words", "#FFA726", icon="icon_key"),
  N("Buttons", rt((0.5,0),(0.5,0),(0.5,0),(760,140),(0,70)), [], [
      button("CancelBtn", rt((0,0.5),(0,0.5),(0,0.5),(360,140),(0,0)), "Stay", "#90A4AE"),
      button("ConfirmBtn", rt((1,0.5),(1,0.5),(1,0.5),(360,140),(0,0)), "Log out", "#E53935")]),
])], bg=dim("#000000B3")))
