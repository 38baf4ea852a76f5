// The motion part of the state dump: each object's scale and colour as drawn, and the tweens.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace qm {

class GameObject;
class Runtime;

// Adds "scale" (the object's own scale as drawn, its look included; a widget's is its look's)
// and "color" (its image, sprite, panel or text colour as drawn) to its entry in the dump.
void AddMotionJson(const GameObject& o, nlohmann::json& entry);
// The running tweens: owner path, property, seconds left and label; the scene fade, while it
// runs, as property "sceneFade" with no owner.
nlohmann::json TweensJson(const Runtime& rt);

}  // namespace qm
