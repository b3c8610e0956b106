#!/usr/bin/env python3
"""Authoring source of the game's level data.

Writes the tables under assets/Cfg/ and the level configuration
assets/LevelConfig/LevelGroup.json (in the exact text the game's writer
produces: four-space indentation, fields in declaration order).

Before writing, every level is played through on paper: for every group
sequence the level can draw, a player who takes the better side of every
row must reach the finish with a margin of members. The script stops with
a message when a level fails that, so a data change cannot make a level
unwinnable unnoticed.

Run from anywhere:  python3 app/levels/content/make_level_data.py [--check]
  --check   compare with the files on disk instead of writing (exit 1 on a difference)
"""

import json
import math
import os
import sys
from collections import OrderedDict

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

MAX_SQUAD = 55
ROAD_PIECE = 15.0  # "road_15" is 15 units long, pivot at its start
LANE_X = {"L": -1.1, "M": 0.0, "R": 1.1}
GATE_X = {"L": -0.9, "R": 0.9}
OPS = {"+": 1, "-": 2, "x": 3, "/": 4}  # TeamCountChangeEnum
GOODS = {"other": 0, "money": 1, "nipple": 2, "slide": 3}  # GeneralGoodsEnum
END_GROUPS = 20
CHALLENGE_END_GROUP = 20

# ---------------------------------------------------------------------------
# Group descriptions. A group is (name, length, layer, rows, extras).
# Rows (z is along the group, from its start):
#   ("gates", z, (op, v), (op, v))   two gates side by side, left and right
#   ("box", z, (left, middle, right))
#   ("jump", z, lane, value)         jump pad with `value` waiting members
#   ("npc", z, lane, count)          a column of recruits, 2.5 apart
#   ("dia", z, lane, count)          a column of diamonds, 1.5 apart
#   ("video", z) ("lottery", z)      across the road
#   ("skin", z, lane)
# Extras (no effect on the squad):
#   ("goods", z, side, kind, value) ("area", z, length) ("step", z, lane)
#   ("trigger_gold", z, site) ("tile_road", z) ("editor_wall", cost)
# ---------------------------------------------------------------------------


def group(name, length, layer, rows, extras=()):
    return {"name": name, "length": float(length), "layer": layer, "rows": list(rows), "extras": list(extras)}


G = lambda z, a, b: ("gates", z, a, b)
B = lambda z, l, m, r: ("box", z, (l, m, r))
J = lambda z, lane, v: ("jump", z, lane, v)
N = lambda z, lane, n: ("npc", z, lane, n)
D = lambda z, lane, n: ("dia", z, lane, n)
VIDEO = lambda z: ("video", z)
LOTTERY = lambda z: ("lottery", z)
SKIN = lambda z, lane: ("skin", z, lane)


def P(op, v):
    return (op, v)


GROUPS = [
    # Tier 1: levels 1-8. Gains everywhere; a loss is always the plainly worse side.
    group("t1_start_a", 30, 0, [G(12, P("+", 5), P("+", 2)), D(22, "M", 4)]),
    group("t1_start_b", 30, 0, [G(12, P("+", 3), P("x", 2)), D(22, "L", 3)]),
    group("t1_add_a", 30, 0, [G(8, P("+", 6), P("-", 2)), G(20, P("x", 2), P("+", 4))]),
    group("t1_add_b", 30, 0, [G(8, P("+", 4), P("+", 8)), N(18, "R", 3)]),
    group("t1_jump", 30, 0, [J(12, "M", 4), D(22, "L", 4)]),
    group("t1_box", 30, 0, [G(8, P("+", 5), P("+", 3)), B(20, 0, 2, 3)]),
    group("t1_wall", 30, 2, [G(8, P("+", 8), P("x", 2)), D(18, "M", 3)]),
    group("t1_skin", 30, 0, [SKIN(10, "L"), G(20, P("+", 6), P("+", 3))]),
    group("t1_join_a", 30, 0, [G(12, P("x", 2), P("+", 5)), D(22, "R", 3)]),
    group("t1_join_b", 30, 0, [G(12, P("+", 7), P("-", 3)), N(22, "L", 2)]),
    group("t1_end_a", 30, 0, [G(10, P("x", 2), P("+", 10)), D(20, "M", 5)]),
    group("t1_end_b", 30, 0, [G(10, P("+", 12), P("x", 3)), N(20, "R", 3)]),
    # Tier 2: levels 9-16. Traps appear: the better side depends on the squad.
    group("t2_start_a", 30, 0, [G(10, P("+", 8), P("+", 4)), G(22, P("x", 2), P("-", 3))]),
    group("t2_start_b", 30, 0, [G(10, P("x", 3), P("+", 5)), G(22, P("+", 6), P("/", 2))]),
    group("t2_trap_a", 30, 0, [G(8, P("-", 4), P("+", 6)), G(20, P("x", 2), P("/", 2))]),
    group("t2_trap_b", 30, 0, [G(8, P("/", 2), P("+", 9)), G(20, P("-", 5), P("x", 2))]),
    group("t2_box", 30, 0, [G(8, P("+", 10), P("+", 5)), B(20, 3, 1, 4)]),
    group("t2_wall", 30, 3, [G(8, P("+", 10), P("-", 5)), D(18, "M", 5)], [("editor_wall", 3)]),
    group("t2_drop", 30, -3, [J(12, "L", 5), N(20, "R", 3)]),
    group("t2_basin", 45, 3, [G(10, P("+", 8), P("x", 2)), D(22, "M", 5), G(34, P("-", 2), P("+", 6))],
          [("area", 0, 45)]),
    group("t2_video", 30, 0, [VIDEO(8), G(18, P("+", 7), P("x", 2))]),
    group("t2_join_a", 30, 0, [G(12, P("-", 6), P("/", 2)), G(22, P("+", 10), P("x", 2))]),
    group("t2_join_b", 30, 0, [G(10, P("+", 9), P("+", 4)), B(22, 2, 0, 2)]),
    group("t2_end_a", 30, 0, [G(10, P("x", 2), P("+", 12)), D(22, "L", 5)]),
    group("t2_end_b", 45, 2, [G(10, P("+", 10), P("-", 4)), G(24, P("x", 2), P("+", 8)), D(34, "R", 4)]),
    # Tier 3: levels 17-24. Forced losses, taller walls, boxes without a free lane.
    group("t3_start_a", 30, 0, [G(10, P("+", 6), P("+", 3)), G(22, P("x", 3), P("x", 2))]),
    group("t3_start_b", 30, 0, [G(10, P("+", 10), P("x", 2)), B(22, 1, 0, 2)]),
    group("t3_lesser", 30, 0, [G(8, P("-", 8), P("/", 2)), G(20, P("+", 12), P("x", 2))]),
    group("t3_box_wall", 30, 4, [G(8, P("+", 10), P("+", 6)), B(20, 4, 2, 5)]),
    group("t3_gauntlet", 45, 0, [J(8, "R", 6), G(20, P("-", 5), P("-", 3)), N(32, "L", 4)]),
    group("t3_drop", 45, -4, [G(8, P("/", 3), P("-", 6)), J(18, "R", 6), D(28, "M", 6)]),
    group("t3_basin", 45, 4, [G(10, P("+", 12), P("x", 2)), G(24, P("-", 6), P("-", 10)), D(34, "M", 4)]),
    group("t3_lottery", 45, 0, [G(8, P("+", 8), P("x", 2)), LOTTERY(22), D(34, "M", 4)]),
    group("t3_join_a", 30, 0, [G(10, P("x", 2), P("+", 15)), B(22, 3, 5, 2)]),
    group("t3_join_b", 30, 0, [G(10, P("-", 7), P("+", 7)), J(22, "M", 5)]),
    group("t3_end_a", 30, 0, [G(10, P("+", 15), P("x", 2)), G(22, P("-", 10), P("-", 5))]),
    group("t3_end_b", 45, 3, [G(10, P("x", 3), P("+", 10)), B(24, 2, 3, 4), D(34, "L", 4)]),
    # Tier 4: levels 26-32. Long levels that wear the squad down: few
    # multipliers, forced losses, a basin that drains a small squad, and an
    # end that asks for a squad of some size. Whether a run gets there
    # depends on the groups it draws.
    group("t4_start_a", 30, 0, [G(10, P("+", 12), P("x", 2)), G(22, P("x", 3), P("+", 8))]),
    group("t4_start_b", 30, 0, [G(10, P("+", 10), P("+", 4)), G(22, P("x", 3), P("+", 6))]),
    group("t4_squeeze", 45, 0, [G(8, P("/", 2), P("-", 10)), G(20, P("+", 12), P("+", 8)),
                                G(32, P("-", 6), P("-", 9))]),
    group("t4_towers", 30, 5, [G(8, P("+", 10), P("x", 2)), B(20, 5, 3, 6)]),
    group("t4_cliff", 45, -3, [G(8, P("/", 2), P("-", 12)), N(16, "M", 4), G(32, P("+", 8), P("-", 4))]),
    group("t4_basin", 45, 5, [G(10, P("-", 8), P("-", 12)), D(22, "L", 6), G(34, P("-", 6), P("/", 2))]),
    group("t4_double_box", 45, 0, [G(8, P("+", 10), P("+", 6)), B(20, 2, 4, 3), B(32, 3, 1, 4)]),
    group("t4_jumps", 45, 0, [J(8, "L", 6), J(20, "R", 6), G(32, P("-", 12), P("-", 6))]),
    group("t4_join_a", 30, 0, [G(10, P("-", 9), P("/", 3)), G(22, P("+", 10), P("+", 6))]),
    group("t4_join_b", 30, 0, [G(10, P("+", 6), P("+", 3)), B(22, 4, 2, 3)]),
    group("t4_end_a", 45, 4, [G(10, P("-", 10), P("-", 14)), G(22, P("-", 8), P("-", 4)), D(34, "M", 5)]),
    group("t4_end_b", 30, 0, [G(10, P("+", 8), P("-", 6)), B(22, 4, 6, 3)]),
    # Diamond levels (5, 10, ... 30): columns of diamonds, the lottery, the video gate.
    group("d_start", 30, 0, [G(8, P("+", 6), P("x", 2)), D(16, "L", 8)]),
    group("d_rich_a", 30, 0, [D(6, "L", 6), D(6, "R", 6), G(22, P("+", 8), P("x", 2))]),
    group("d_rich_b", 30, 0, [G(8, P("x", 2), P("+", 5)), D(16, "M", 8)]),
    group("d_lottery", 45, 0, [G(8, P("+", 10), P("+", 5)), LOTTERY(20), D(32, "R", 6)]),
    group("d_video", 30, 0, [VIDEO(8), D(16, "M", 6), G(26, P("+", 6), P("-", 3))]),
    group("d_market", 30, 0, [D(8, "L", 5), G(20, P("+", 7), P("x", 2))],
          [("goods", 6, "L", "money", 5), ("goods", 12, "R", "nipple", 1), ("goods", 18, "L", "slide", 1),
           ("goods", 24, "R", "other", 1), ("area", 0, 30)]),
    group("d_plaza", 30, 0, [D(8, "R", 6), G(20, P("x", 2), P("+", 9))],
          [("step", 4, "L"), ("step", 4, "R"), ("step", 26, "L"), ("step", 26, "R")]),
    group("d_join", 30, 0, [G(10, P("+", 8), P("x", 2)), D(20, "L", 6)]),
    group("d_end", 30, 0, [G(10, P("x", 2), P("+", 10)), D(20, "M", 8)]),
    # Late diamond levels (25, 30): diamonds everywhere, but the squad is
    # worn down on the way as in tier 4.
    group("d2_start", 30, 0, [G(8, P("+", 10), P("x", 2)), D(16, "L", 8), G(24, P("x", 3), P("+", 6))]),
    group("d2_rich", 30, 0, [D(6, "L", 6), D(6, "R", 6), G(22, P("-", 6), P("/", 2))]),
    group("d2_lottery", 45, 0, [G(8, P("+", 8), P("+", 4)), LOTTERY(20), D(32, "R", 6)]),
    group("d2_video", 30, 0, [VIDEO(8), D(16, "M", 6), G(26, P("-", 8), P("-", 5))]),
    group("d2_tower", 30, 5, [G(8, P("+", 10), P("x", 2)), D(16, "M", 6), B(22, 3, 5, 4)]),
    group("d2_basin", 45, 4, [G(10, P("-", 8), P("-", 11)), D(22, "L", 6), G(34, P("/", 2), P("-", 6))]),
    group("d2_join", 30, 0, [G(10, P("+", 6), P("-", 4)), D(20, "L", 6)]),
    group("d2_end", 45, 3, [G(10, P("-", 11), P("-", 8)), D(20, "M", 8), G(32, P("-", 6), P("-", 8))]),
    # Challenge levels: the squad starts bigger, the rows bite harder.
    group("x_start_a", 30, 0, [G(10, P("-", 5), P("/", 2)), G(22, P("+", 8), P("x", 2))]),
    group("x_start_b", 30, 0, [G(10, P("x", 2), P("-", 4)), B(22, 2, 1, 3)]),
    group("x_gauntlet", 45, 0, [G(8, P("x", 2), P("+", 14)), G(20, P("-", 8), P("-", 6)),
                                G(32, P("/", 2), P("-", 5))]),
    group("x_tower", 30, 6, [G(8, P("+", 12), P("x", 2)), B(20, 4, 5, 3)]),
    group("x_pit", 30, -6, [G(10, P("-", 7), P("/", 2)), J(20, "L", 7)]),
    group("x_basin", 45, 5, [G(10, P("x", 2), P("+", 10)), G(24, P("-", 10), P("-", 6)), N(34, "R", 4)]),
    group("x_video", 30, 0, [VIDEO(8), G(18, P("-", 6), P("x", 2))]),
    group("x_boxes", 45, 0, [G(8, P("+", 10), P("x", 2)), B(20, 5, 3, 4), B(34, 2, 4, 6)]),
    group("x_join", 30, 0, [G(10, P("+", 10), P("x", 2)), B(22, 3, 4, 2)]),
    group("x_end", 45, 3, [G(10, P("-", 8), P("/", 2)), G(24, P("x", 2), P("+", 15)), D(34, "M", 6)]),
]

# Group table rows: id -> (config names, role). Each tier is one graph: the
# starts and middles lead to the middles and the tier's joining group, and
# the end groups accept only that joining group before them, so every walk
# meets exactly one joining group.
TIERS = {
    1: {"start": {101: ["t1_start_a"], 102: ["t1_start_b"]},
        "middle": {111: ["t1_add_a"], 112: ["t1_add_b"], 113: ["t1_jump"], 114: ["t1_box"], 115: ["t1_wall"],
                   116: ["t1_skin"]},
        "join": {121: ["t1_join_a", "t1_join_b"]},
        "end": {131: ["t1_end_a"], 132: ["t1_end_b"]}},
    2: {"start": {201: ["t2_start_a"], 202: ["t2_start_b"]},
        "middle": {211: ["t2_trap_a", "t2_trap_b"], 212: ["t2_box"], 213: ["t2_wall"], 214: ["t2_drop"],
                   215: ["t2_basin"], 216: ["t2_video"]},
        "join": {221: ["t2_join_a", "t2_join_b"]},
        "end": {231: ["t2_end_a"], 232: ["t2_end_b"]}},
    3: {"start": {301: ["t3_start_a"], 302: ["t3_start_b"]},
        "middle": {311: ["t3_lesser"], 312: ["t3_box_wall"], 313: ["t3_gauntlet"], 314: ["t3_drop"],
                   315: ["t3_basin"], 316: ["t3_lottery"]},
        "join": {321: ["t3_join_a", "t3_join_b"]},
        "end": {331: ["t3_end_a"], 332: ["t3_end_b"]}},
    4: {"start": {401: ["t4_start_a"], 402: ["t4_start_b"]},
        "middle": {411: ["t4_squeeze"], 412: ["t4_towers"], 413: ["t4_cliff"], 414: ["t4_basin"],
                   415: ["t4_double_box"], 416: ["t4_jumps"]},
        "join": {421: ["t4_join_a", "t4_join_b"]},
        "end": {431: ["t4_end_a"], 432: ["t4_end_b"]}},
    5: {"start": {501: ["d_start"]},
        "middle": {511: ["d_rich_a", "d_rich_b"], 512: ["d_lottery"], 513: ["d_video"], 514: ["d_market"],
                   515: ["d_plaza"]},
        "join": {521: ["d_join"]},
        "end": {531: ["d_end"]}},
    6: {"start": {601: ["x_start_a"], 602: ["x_start_b"]},
        "middle": {611: ["x_gauntlet"], 612: ["x_tower"], 613: ["x_pit"], 614: ["x_basin"], 615: ["x_video"],
                   616: ["x_boxes"]},
        "join": {621: ["x_join"]},
        "end": {631: ["x_end"]}},
    7: {"start": {701: ["d2_start"]},
        "middle": {711: ["d2_rich"], 712: ["d2_lottery"], 713: ["d2_video"], 714: ["d2_tower"], 715: ["d2_basin"]},
        "join": {721: ["d2_join"]},
        "end": {731: ["d2_end"]}},
}

# Normal sequence: (id, type, group number, tier, starts, ends).
T1S, T1E = [101, 102], [131, 132]
LEVELS = [
    (1, 1, 3, 1, [101], [131]),
    (2, 1, 4, 1, [101], [131]),
    (3, 1, 4, 1, T1S, [131]),
    (4, 1, 5, 1, T1S, T1E),
    (5, 2, 5, 5, [501], [531]),
    (6, 1, 5, 1, T1S, T1E),
    (7, 1, 6, 1, T1S, T1E),
    (8, 1, 6, 1, T1S, T1E),
    (9, 1, 5, 2, [201], [231]),
    (10, 2, 6, 5, [501], [531]),
    (11, 1, 6, 2, [201, 202], [231]),
    (12, 1, 6, 2, [201, 202], [231, 232]),
    (13, 1, 7, 2, [201, 202], [231, 232]),
    (14, 1, 7, 2, [201, 202], [231, 232]),
    (15, 2, 6, 5, [501], [531]),
    (16, 1, 7, 2, [201, 202], [231, 232]),
    (17, 1, 6, 3, [301], [331]),
    (18, 1, 7, 3, [301, 302], [331]),
    (19, 1, 7, 3, [301, 302], [331, 332]),
    (20, 2, 7, 5, [501], [531]),
    (21, 1, 8, 3, [301, 302], [331, 332]),
    (22, 1, 8, 3, [301, 302], [331, 332]),
    (23, 1, 8, 3, [301, 302], [331, 332]),
    (24, 1, 9, 3, [301, 302], [331, 332]),
    (25, 2, 7, 7, [701], [731]),
    (26, 1, 8, 4, [401], [431]),
    (27, 1, 8, 4, [401, 402], [431]),
    (28, 1, 8, 4, [401, 402], [431, 432]),
    (29, 1, 9, 4, [401, 402], [431, 432]),
    (30, 2, 8, 7, [701], [731]),
    (31, 1, 9, 4, [401, 402], [431, 432]),
    (32, 1, 13, 4, [401, 402], [431, 432]),
]
# Challenge entries: (entry id, required level, first reward, extra members, level id, group number).
CHALLENGES = [
    (1, 5, 100, 5, 101, 6),
    (2, 10, 150, 6, 102, 7),
    (3, 15, 200, 7, 103, 8),
    (4, 20, 250, 8, 104, 9),
    (5, 25, 300, 9, 105, 10),
    (6, 30, 400, 10, 106, 11),
]

# End groups: (scenery, sky, fog, camera fog). Row 20 also dresses challenge levels.
THEMES = {
    "meadow": ("8ED8FF", "CDEFFF", "B9E6FF"),
    "desert": ("FFD59A", "FBE7C4", "F6D7A7"),
    "snow": ("BFD9F2", "EEF5FC", "DCE9F6"),
    "beach": ("6FD0F0", "C4F1FF", "A6E6FA"),
    "forest": ("9CD6A4", "D7F0DA", "BFE5C4"),
    "dusk": ("F2A68C", "F7CDBE", "EDB6A4"),
    "night": ("3D4F8C", "6E7FB3", "55679E"),
    "arena": ("FF8A7A", "FFC7BD", "F5A597"),
}
THEME_CYCLE = ["meadow", "desert", "snow", "beach", "forest", "dusk", "night"]

SKINS = [(1, 1, 0, 0), (2, 1, 1000, 1), (3, 1, 1000, 1), (4, 1, 1000, 1), (5, 1, 1000, 1), (6, 1, 1000, 1)]
INTERSTITIAL_GAP = "2"

# Fewest members a well-played squad must still have at the finish, so a
# player who misjudges a row now and then still gets there.
MARGIN_NORMAL = 8
# From this level on a level may be lost: the best draw must still reach the
# finish with MARGIN_NORMAL members, and the chance of a winning draw is
# reported (and must lie in HARD_CHANCE).
FIRST_HARD_LEVEL = 25
HARD_CHANCE = (0.70, 0.92)
MARGIN_CHALLENGE = 5
KEEP = 20
# Tiers whose groups may drain the squad (the late levels).
HARD_TIERS = (4, 7)

# ---------------------------------------------------------------------------
# Squad arithmetic on paper (the same rules the squad follows in the game).
# ---------------------------------------------------------------------------


def clamp(v):
    return max(0, min(MAX_SQUAD, v))


def apply_gate(life, op, v):
    if op == "+":
        return clamp(life + v)
    if op == "-":
        return clamp(life - v)
    if op == "x":
        return clamp(life * v)
    return clamp(math.ceil(life / v))


def row_options(row):
    """The squad counts a row can give, as functions of the count before it."""
    kind = row[0]
    if kind == "gates":
        return [lambda l, g=g: apply_gate(l, *g) for g in (row[2], row[3])]
    if kind == "box":
        return [lambda l, c=c: clamp(l - c) if c > 0 else l for c in row[2]]
    if kind in ("jump", "npc"):
        return [lambda l, v=row[3]: clamp(l + v), lambda l: l]
    return [lambda l: l]


def play_group(g, life, choose):
    for row in sorted(g["rows"], key=lambda r: r[1]):
        if life <= 0:
            return 0
        life = choose([f(life) for f in row_options(row)])
    if g["layer"] > 0 and life > 0:
        life = clamp(life - g["layer"])
    return life


def worst_best_outcome(level_groups, life):
    """Fewest members a best-playing squad can reach the finish with, over every draw."""
    return min(play_group(g, life, max) for g in level_groups)


# ---------------------------------------------------------------------------
# Building the records.
# ---------------------------------------------------------------------------


def vec(x, y, z):
    return OrderedDict([("x", float(x)), ("y", float(y)), ("z", float(z))])


IDENTITY = OrderedDict([("x", 0.0), ("y", 0.0), ("z", 0.0), ("w", 1.0)])


def part(pos, res, layer=1, **extra):
    r = OrderedDict([("Pos", vec(*pos)), ("ResName", res), ("Rotation", IDENTITY), ("Scale", vec(1, 1, 1)),
                     ("layerEnum", layer)])
    r.update(extra)
    return r


LISTS = ["PartRoadLst", "PartSkinLst", "PartGeneralGoodsLst", "PartNPCLst", "PartTriggerGoldLst", "PartGoldLst",
         "PartBoxLst", "PartJumpLst", "PartWallLst", "PartTileRoadLst", "PartStepLst", "PartEndAnimalLst",
         "PartEndStepLst", "PartAdditionPropLst", "PartAreaLst", "PartLotteryLst", "PartVideoLst"]


def record(name, length, layer):
    r = OrderedDict([("GroupName", name), ("Length", float(length)), ("Layer", layer)])
    for key in LISTS:
        r[key] = []
    r["PartRoadLst"] = [part((0, 0, z * ROAD_PIECE), "road_15", layer=3) for z in range(int(length // ROAD_PIECE))]
    return r


def build_group(g):
    r = record(g["name"], g["length"], g["layer"])
    for row in g["rows"]:
        kind, z = row[0], row[1]
        if kind == "gates":
            for side, (op, v) in zip(("L", "R"), (row[2], row[3])):
                r["PartAdditionPropLst"].append(part((GATE_X[side], 0, z), "gate", AddType=OPS[op], Value=v))
        elif kind == "box":
            l, m, rr = row[2]
            r["PartBoxLst"].append(part((0, 0, z), "box", Site1=l, Site2=m, Site3=rr))
        elif kind == "jump":
            r["PartJumpLst"].append(part((LANE_X[row[2]], 0, z), "jump", Value=row[3]))
        elif kind == "npc":
            for i in range(row[3]):
                r["PartNPCLst"].append(part((LANE_X[row[2]], 1.5, z + 2.5 * i), "npc", Value=1))
        elif kind == "dia":
            for i in range(row[3]):
                r["PartGoldLst"].append(part((LANE_X[row[2]], 0.5, z + 1.5 * i), "diamond"))
        elif kind == "video":
            r["PartVideoLst"].append(part((0, 0, z), "video"))
        elif kind == "lottery":
            r["PartLotteryLst"].append(part((0, 0, z), "lottery"))
        elif kind == "skin":
            r["PartSkinLst"].append(part((LANE_X[row[2]], 0, z), "skin"))
        else:
            raise SystemExit("unknown row kind " + kind)
    for ex in g["extras"]:
        kind = ex[0]
        if kind == "goods":
            _, z, side, goods, value = ex
            x = -1.5 if side == "L" else 1.5
            r["PartGeneralGoodsLst"].append(part((x, 0, z), "goods_" + goods, GeneralGoods=GOODS[goods], Value=value))
        elif kind == "area":
            r["PartAreaLst"].append(part((0, 0, ex[1] + ex[2] / 2), "area", layer=0))
        elif kind == "step":
            r["PartStepLst"].append(part((-1.45 if ex[2] == "L" else 1.45, 0, ex[1]), "step"))
        elif kind == "trigger_gold":
            r["PartTriggerGoldLst"].append(part((0, 0.5, ex[1]), "trigger_gold", Site=ex[2]))
        elif kind == "tile_road":
            r["PartTileRoadLst"].append(part((0, 0, ex[1]), "tile_road", layer=3))
        elif kind == "editor_wall":
            r["PartWallLst"].append(part((0, 0, g["length"]), "wall", Cost=ex[1], Length=0.0, Water=False,
                                         WaterY=0.0))
        else:
            raise SystemExit("unknown extra kind " + kind)
    return r


def finish_groups():
    out = []
    for gid in range(1, END_GROUPS + 1):
        r = record("end_%d" % gid, 60, 0)
        r["PartEndAnimalLst"].append(part((0, 0, 0), "end_animal_%d" % gid, GroupID=gid))
        out.append(r)
    r = record("end_step", 120, 0)
    r["PartRoadLst"] = r["PartRoadLst"][:2]  # the staircase carries the squad from z 20 on
    r["PartEndStepLst"].append(part((0, 0, 0), "end_step"))
    out.append(r)
    return out


def tier_rows(tier):
    t = TIERS[tier]
    middles = sorted(t["middle"])
    join = sorted(t["join"])
    post = middles + join
    rows = []
    for gid, names in sorted(t["start"].items()):
        rows.append((gid, [], post, names))
    for gid, names in sorted(t["middle"].items()):
        rows.append((gid, sorted(t["start"]) + middles + join, post, names))
    for gid, names in sorted(t["join"].items()):
        rows.append((gid, sorted(t["start"]) + middles + join, post, names))
    for gid, names in sorted(t["end"].items()):
        rows.append((gid, join, [], names))
    return rows


# ---------------------------------------------------------------------------
# Checking every level on paper.
# ---------------------------------------------------------------------------


def check_groups():
    """No group drains a well-played squad: it leaves at least min(members before, KEEP).
    The groups of the hard tiers may: they make the late levels losable."""
    hard = {n for t in HARD_TIERS for role in TIERS[t].values() for names in role.values() for n in names}
    failures = []
    for g in GROUPS:
        if g["name"] in hard:
            continue
        for life in range(1, MAX_SQUAD + 1):
            after = play_group(g, life, max)
            if after < min(life, KEEP):
                failures.append("group %s: a well-played squad of %d leaves it with %d" % (g["name"], life, after))
                break
    return failures


def check_levels(by_name):
    group_rows = {}
    for tier in TIERS:
        for gid, pre, post, names in tier_rows(tier):
            group_rows[gid] = (pre, post, names)

    def variants(gid):
        return [by_name[n] for n in group_rows[gid][2]]

    def outcomes(level_id, n, starts, ends, life0):
        """Fewest members at the finish over every draw, best play (and the largest)."""
        worst, best = None, None
        for s in starts:
            for e in ends:
                # Walk the reachable groups, keeping the fewest members per group.
                state = {s: worst_best_outcome(variants(s), life0)}
                best_state = {s: max(play_group(g, life0, max) for g in variants(s))}
                for _ in range(3, n):
                    nxt, nxt_best = {}, {}
                    for c, life in state.items():
                        for m in group_rows[c][1]:
                            v = worst_best_outcome(variants(m), life)
                            nxt[m] = min(nxt.get(m, MAX_SQUAD), v)
                            vb = max(play_group(g, best_state[c], max) for g in variants(m))
                            nxt_best[m] = max(nxt_best.get(m, 0), vb)
                    state, best_state = nxt, nxt_best
                lows, highs = [], []
                for c, life in state.items():
                    join = [i for i in dict.fromkeys(group_rows[c][1]) if i in group_rows[e][0]]
                    if n >= 3 and len(join) != 1:
                        raise SystemExit("level %d: after group %d there are %d joining groups" % (level_id, c, len(join)))
                    l, h = life, best_state[c]
                    if n >= 3:
                        l = worst_best_outcome(variants(join[0]), l)
                        h = max(play_group(g, h, max) for g in variants(join[0]))
                    lows.append(worst_best_outcome(variants(e), l))
                    highs.append(max(play_group(g, h, max) for g in variants(e)))
                worst = min(lows) if worst is None else min(worst, min(lows))
                best = max(highs) if best is None else max(best, max(highs))
        return worst, best

    report, failures = [], []
    for lid, ltype, n, tier, starts, ends in LEVELS:
        worst, best = outcomes(lid, n, starts, ends, 1)
        chance = win_chance(by_name, group_rows, n, starts, ends, 1)
        report.append((lid, ltype, n, worst, best, chance))
        if lid >= FIRST_HARD_LEVEL:
            if best < MARGIN_NORMAL:
                failures.append("level %d: even its best draw reaches the finish with only %d members" % (lid, best))
            if not HARD_CHANCE[0] <= chance <= HARD_CHANCE[1]:
                failures.append("level %d: a well-played squad wins %.0f%% of the draws, outside %.0f..%.0f%%"
                                % (lid, chance * 100, HARD_CHANCE[0] * 100, HARD_CHANCE[1] * 100))
        elif worst < MARGIN_NORMAL:
            failures.append("level %d: a well-played squad can reach the finish with only %d members" % (lid, worst))
    for _eid, _req, _reward, extra, lid, n in CHALLENGES:
        worst, best = outcomes(lid, n, sorted(TIERS[6]["start"]), sorted(TIERS[6]["end"]), 1 + extra)
        report.append((lid, 3, n, worst, best, None))
        if worst < MARGIN_CHALLENGE:
            failures.append("challenge level %d: a well-played squad can reach the finish with only %d" % (lid, worst))
    return report, failures


def win_chance(by_name, group_rows, n, starts, ends, life0):
    """The chance that a player who takes the better side of every row wins
    the level, over the random draws of its groups: the start and the end
    group uniformly from the level's lists, each next group uniformly from
    the current one's Post, each group's configuration uniformly from its
    names."""

    def after(gid, dist):
        names = group_rows[gid][2]
        out = {}
        for life, p in dist.items():
            for name in names:
                l = play_group(by_name[name], life, max) if life > 0 else 0
                out[l] = out.get(l, 0.0) + p / len(names)
        return out

    total = 0.0
    for e in ends:
        # (current group -> distribution of the squad after it)
        state = {}
        for s in starts:
            for l, p in after(s, {life0: 1.0 / len(starts)}).items():
                state.setdefault(s, {})[l] = state.setdefault(s, {}).get(l, 0.0) + p
        for _ in range(3, n):
            nxt = {}
            for c, dist in state.items():
                post = group_rows[c][1]
                for m in post:
                    share = {l: p / len(post) for l, p in dist.items()}
                    for l, p in after(m, share).items():
                        nxt.setdefault(m, {})[l] = nxt.setdefault(m, {}).get(l, 0.0) + p
            state = nxt
        final = {}
        for c, dist in state.items():
            if n >= 3:
                join = [i for i in dict.fromkeys(group_rows[c][1]) if i in group_rows[e][0]]
                dist = after(join[0], dist)
            for l, p in after(e, dist).items():
                final[l] = final.get(l, 0.0) + p
        total += sum(p for l, p in final.items() if l > 0) / len(ends)
    return total


# ---------------------------------------------------------------------------
# Output.
# ---------------------------------------------------------------------------


def table_text(rows):
    lines = ["{", '    "tables": [']
    for i, row in enumerate(rows):
        lines.append("        " + json.dumps(row, ensure_ascii=False) + ("," if i + 1 < len(rows) else ""))
    lines += ["    ]", "}"]
    return "\n".join(lines) + "\n"


def files():
    by_name = {g["name"]: g for g in GROUPS}
    if len(by_name) != len(GROUPS):
        raise SystemExit("two groups share a name")
    report, failures = check_levels(by_name)
    failures = check_groups() + failures
    for lid, ltype, n, worst, best, chance in report:
        print("level %4d  type %d  groups %2d  members at the finish, best play: %2d..%2d%s"
              % (lid, ltype, n, worst, best, "" if chance is None else "  wins %3.0f%% of the draws" % (chance * 100)))
    if failures:
        raise SystemExit("\n".join(failures))

    out = {}
    levels = [OrderedDict([("ID", lid), ("LevelType", t), ("GroupNumber", n), ("StarGroup", s), ("EndGroup", e)])
              for lid, t, n, _tier, s, e in LEVELS]
    for _eid, _req, _reward, _extra, lid, n in CHALLENGES:
        levels.append(OrderedDict([("ID", lid), ("LevelType", 3), ("GroupNumber", n),
                                   ("StarGroup", sorted(TIERS[6]["start"])), ("EndGroup", sorted(TIERS[6]["end"]))]))
    out["Cfg/LevelTable.json"] = table_text(levels)

    groups = []
    for tier in TIERS:
        for gid, pre, post, names in tier_rows(tier):
            groups.append(OrderedDict([("ID", gid), ("Pre", pre), ("Post", post), ("ResGroupName", names)]))
    out["Cfg/GroupTable.json"] = table_text(groups)

    ends = []
    for gid in range(1, END_GROUPS + 1):
        theme = "arena" if gid == CHALLENGE_END_GROUP else THEME_CYCLE[(gid - 1) % len(THEME_CYCLE)]
        sky, fog, cam = THEMES[theme]
        ends.append(OrderedDict([("ID", gid), ("DecorateRes", "scenery_" + theme), ("SkyColor", sky),
                                 ("FogColor", fog), ("FogColorCamera", cam)]))
    out["Cfg/EndGroupTable.json"] = table_text(ends)

    out["Cfg/SpecialLevelTable.json"] = table_text(
        [OrderedDict([("ID", e), ("RequireLevel", r), ("FirstReward", f), ("HumanNumber", h), ("LevelID", l)])
         for e, r, f, h, l, _n in CHALLENGES])
    out["Cfg/ParamTable.json"] = table_text([OrderedDict([("ID", 2), ("Value", INTERSTITIAL_GAP)])])
    out["Cfg/SkinShopTable.json"] = table_text(
        [OrderedDict([("ID", i), ("life", l), ("cost", c), ("video", v)]) for i, l, c, v in SKINS])
    out["Cfg/MappingTable.json"] = table_text(
        ["GroupTable", "LevelTable", "ParamTable", "SkinShopTable", "EndGroupTable", "SpecialLevelTable"])

    lst = [build_group(g) for g in GROUPS] + finish_groups()
    out["LevelConfig/LevelGroup.json"] = json.dumps(OrderedDict([("lst", lst)]), indent=4, ensure_ascii=False) + "\n"
    return out


def main():
    check = "--check" in sys.argv[1:]
    out = files()
    differs = []
    for rel, text in sorted(out.items()):
        path = os.path.join(ASSETS, rel)
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        differs.append(rel)
            except FileNotFoundError:
                differs.append(rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if differs:
        print("differs from the generated data: " + ", ".join(differs))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
