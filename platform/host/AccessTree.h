// The accessibility tree of a running game: what a screen reader is told, from the runtime's
// objects, for the web page's mirror and the state dump alike.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace qm {

class Runtime;

// {"focus": id or 0, "nodes": [...]}, a node being
//   {"id": object id (or a text id for a part of one), "role": "button" | "text" | "group" |
//    "dialog" | "grid" | "row", "name": what is said, "rect": [x, y, w, h] in screen pixels
//    (bottom-left, y up), "off": true for a button that would refuse a press now, "on": true for
//    a selected one, "kids": [nodes]}.
// Buttons are named by their captions, texts by their words (with an Accessible's lead-in),
// groups and dialogs by their Accessible's name or their first text; a shown panel with a
// background is a dialog and goes after everything else, the capturing object's (an advert)
// last of all; a game's own nodes (the board) go where they stand from top to bottom.
std::string AccessTreeText(const Runtime& rt);
// The same as a JSON value (the state dump's "access").
nlohmann::json BuildAccessTree(const Runtime& rt);

}  // namespace qm
