// What the accessibility mirror tells about an object beyond what it shows (set by the game),
// and the writer of the accessibility tree's nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

namespace qm {

// Writes nodes of the accessibility tree as JSON text, straight into one string (see
// platform/host/AccessTree.h for what a node holds). Begin a node, write its kids between Kids
// and End, or End it at once.
class AccessWriter {
  public:
    static constexpr unsigned kOff = 1;  // a button that would refuse a press now
    static constexpr unsigned kOn = 2;   // a selected one

    // A node for an object (id its object id) or for a part of one (a text id such as "row2").
    void Begin(std::uint64_t id, std::string_view role, std::string_view name,
               const Rect* rect = nullptr, unsigned flags = 0);
    void Begin(std::string_view id, std::string_view role, std::string_view name,
               const Rect* rect = nullptr, unsigned flags = 0);
    void Kids();
    void End();
    std::string& Text() { return out_; }

  private:
    void Open(std::string_view role, std::string_view name, const Rect* rect, unsigned flags);
    void Separate();
    std::string out_;
    std::vector<bool> open_;  // per open list of nodes: whether a node has been written in it
    std::vector<bool> hasKids_;
};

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
    // The object's own part of the tree in place of its subtree (the board's grid): its nodes,
    // written in order. top is set to the highest screen y they reach, so they can take their
    // place in reading order.
    std::function<void(AccessWriter&, float& top)> nodes;
};

}  // namespace qm
