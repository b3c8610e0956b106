#!/usr/bin/env python3
"""Authoring scene of the level groups, made from the level configuration.

Writes assets/authoring/LevelGroups.json: a scene in the engine's template
form whose exporter object (ExportLevelGroupMono) holds one collection of
group objects; each group object carries its LevelGroupLength and has one
child object per part record, with the part's component and fields.
`tolvan-levels export --scene assets/authoring/LevelGroups.json` writes the
level configuration back from it, text for text.

A part placed without a turn or at its natural size leaves the rotation or
the scale out of its transform (identity, one).

Run from anywhere:  python3 app/levels/content/make_authoring_scene.py [--check]
"""

import json
import os
import sys
from collections import OrderedDict

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SOURCE = os.path.join(ROOT, "assets", "LevelConfig", "LevelGroup.json")
TARGET = os.path.join(ROOT, "assets", "authoring", "LevelGroups.json")

# List of the level file -> part component, and the record fields the part holds.
KINDS = [
    ("PartRoadLst", "PartRoad", []),
    ("PartSkinLst", "PartSkin", []),
    ("PartGeneralGoodsLst", "PartGeneralGoods", ["GeneralGoods", "Value"]),
    ("PartGoldLst", "PartGold", []),
    ("PartBoxLst", "PartBox", ["Site1", "Site2", "Site3"]),
    ("PartJumpLst", "PartJump", ["Value"]),
    ("PartNPCLst", "PartNPC", ["Value"]),
    ("PartEndAnimalLst", "PartEndAnimal", ["GroupID"]),
    ("PartEndStepLst", "PartEndStep", []),
    ("PartAdditionPropLst", "PartAdditionProp", ["AddType", "Value"]),
    ("PartAreaLst", "PartArea", []),
    ("PartLotteryLst", "PartLottery", []),
    ("PartWallLst", "PartWall", ["Cost"]),
    ("PartStepLst", "PartStep", []),
    ("PartVideoLst", "PartVideo", []),
]
NOT_EXPORTED = ["PartTriggerGoldLst", "PartTileRoadLst"]
IDENTITY = {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}
ONE = {"x": 1.0, "y": 1.0, "z": 1.0}


def part_object(record, component, fields, index):
    transform = OrderedDict([("localPosition", record["Pos"])])
    if record["Rotation"] != IDENTITY:
        transform["localRotation"] = record["Rotation"]
    if record["Scale"] != ONE:
        transform["localScale"] = record["Scale"]
    comp = OrderedDict([("type", component), ("ResName", record["ResName"]), ("layerEnum", record["layerEnum"])])
    for f in fields:
        comp[f] = record[f]
    return OrderedDict([("name", "%s_%d" % (record["ResName"], index)), ("transform", transform),
                        ("components", [comp])])


def scene(config):
    groups = []
    for g in config["lst"]:
        for key in NOT_EXPORTED:
            if g[key]:
                raise SystemExit("group %s: %s has records the exporter never writes" % (g["GroupName"], key))
        children = []
        for key, component, fields in KINDS:
            for i, record in enumerate(g[key]):
                children.append(part_object(record, component, fields, i))
        groups.append(OrderedDict([
            ("name", g["GroupName"]),
            ("components", [OrderedDict([("type", "LevelGroupLength"), ("Length", g["Length"]), ("Layer", g["Layer"])])]),
            ("children", children)]))
    exporter = OrderedDict([
        ("name", "LevelGroupExporter"),
        ("components", [OrderedDict([("type", "ExportLevelGroupMono")])]),
        ("children", [OrderedDict([("name", "Groups"), ("children", groups)])])])
    return json.dumps(OrderedDict([("objects", [exporter])]), indent=1, ensure_ascii=False) + "\n"


def main():
    with open(SOURCE, encoding="utf-8") as f:
        text = scene(json.load(f, object_pairs_hook=OrderedDict))
    if "--check" in sys.argv[1:]:
        try:
            with open(TARGET, encoding="utf-8") as f:
                if f.read() == text:
                    return 0
        except FileNotFoundError:
            pass
        print("differs from the generated scene: " + os.path.relpath(TARGET, ROOT))
        return 1
    os.makedirs(os.path.dirname(TARGET), exist_ok=True)
    with open(TARGET, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
