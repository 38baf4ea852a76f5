// What the accessibility mirror tells about an object beyond what it shows: set by the game.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/GameObject.h"

namespace qm {

// Buttons are named by their captions and texts read as they stand; this says the rest.
class Accessible : public Component {
  public:
    Accessible() = default;
    explicit Accessible(std::string n) : name(std::move(n)) {}

    // A button's name in place of its caption (an icon), a group's or a dialog's name, or the
    // words said before a text ("coins" before "150").
    std::string name;
    // Decoration, or something another object already says: left out with its subtree.
    bool hidden = false;
    // The whole name, worked out when asked from what the object shows (a pack's progress).
    std::function<std::string()> describe;
    // The object's own part of the mirror, in place of its subtree (the board's grid): nodes as
    // the access tree writes them (see platform/host/AccessTree.h).
    std::function<nlohmann::json()> nodes;
};

}  // namespace qm
