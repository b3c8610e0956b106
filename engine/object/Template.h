#pragma once
// Templates: object trees described in JSON files, kept as assets and copied
// into the scene with Instantiate.
//
//   { "name": "Gate", "active": true, "tag": "Untagged", "layer": "Obstacle",
//     "transform": { "localPosition": {"x":0,"y":0,"z":5}, "localEulerAngles": {"x":0,"y":90,"z":0} },
//     "components": [ { "type": "BoxCollider", "size": {"x":4,"y":3,"z":0.1} } ],
//     "children": [ { "name": "Sign", ... },
//                   { "prefab": "Effect/effect_add", "name": "Fx" } ] }
//
// A "prefab" node is a copy of another template; its own "name", "active",
// "tag", "layer" and "transform" override the copy, its "components" entries
// override the fields of the copy's component of that type (or add one), and
// its "children" are appended.

#include <optional>
#include <string>

#include "engine/object/GameObject.h"

namespace engine {

// Builds a template tree from a node; null (with an error message) on bad input.
GameObject* BuildTemplate(const Json& node, std::string* error);
// Writes an object tree back to the node form, deterministically.
Json WriteTemplate(const GameObject* root);

}  // namespace engine
