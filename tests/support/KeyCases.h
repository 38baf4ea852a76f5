// One key table for every front end's tests: what the browser, the desktop library and the
// driver call a key, and the key press the game must get from each.
#pragma once

#include <optional>
#include <vector>

#include "platform/runtime/Input.h"

namespace qm::test {

struct KeyCase {
    const char* what;
    // The browser's KeyboardEvent.key and modifiers; null where the case is not the browser's.
    const char* dom;
    unsigned domMods;
    // The desktop library's key name (SDL_GetKeyName) going down, or the text it types.
    const char* sdlKey;
    unsigned sdlMods;
    const char* sdlText;
    // The driver's `key` argument.
    const char* driver;
    // What the game gets; none: the key stays the system's (or is unknown).
    std::optional<KeyPress> expected;
};

inline KeyPress Named(KeyCode k, unsigned mods = 0) {
    return {k, 0, mods};
}

inline std::vector<KeyCase> KeyCases() {
    using K = KeyCode;
    return {
        {"arrow left", "ArrowLeft", 0, "Left", 0, nullptr, "Left", Named(K::Left)},
        {"arrow right", "ArrowRight", 0, "Right", 0, nullptr, "Right", Named(K::Right)},
        {"arrow up", "ArrowUp", 0, "Up", 0, nullptr, "Up", Named(K::Up)},
        {"arrow down", "ArrowDown", 0, "Down", 0, nullptr, "Down", Named(K::Down)},
        {"tab", "Tab", 0, "Tab", 0, nullptr, "Tab", Named(K::Tab)},
        {"shift tab", "Tab", kModShift, "Tab", kModShift, nullptr, "Shift+Tab",
         Named(K::Tab, kModShift)},
        {"backspace", "Backspace", 0, "Backspace", 0, nullptr, "Backspace", Named(K::Backspace)},
        {"delete", "Delete", 0, "Delete", 0, nullptr, "Delete", Named(K::Delete)},
        {"escape", "Escape", 0, "Escape", 0, nullptr, "Escape", Named(K::Escape)},
        {"enter", "Enter", 0, "Return", 0, nullptr, "Enter", Named(K::Enter)},
        {"keypad enter", nullptr, 0, "Keypad Enter", 0, nullptr, nullptr, Named(K::Enter)},
        {"a phone's back key", nullptr, 0, "AC Back", 0, nullptr, nullptr, Named(K::Escape)},
        {"a letter", "q", 0, nullptr, 0, "q", "q", KeyPress{K::Char, U'q', 0}},
        {"a capital", "Q", kModShift, nullptr, 0, "Q", "Q", KeyPress{K::Char, U'Q', 0}},
        {"a letter's key going down (its text brings it)", nullptr, 0, "Q", 0, nullptr, nullptr,
         std::nullopt},
        {"ctrl with a key is the system's", "ArrowLeft", kModCtrl, "Left", kModCtrl, nullptr,
         nullptr, std::nullopt},
        {"a key the game has no use for", "F5", 0, "F5", 0, nullptr, "F5", std::nullopt},
    };
}

// A typed character is the character, whatever Shift a back end saw with it; a named key's
// modifiers count (Shift+Tab is not Tab).
inline bool SamePress(const KeyPress& got, const KeyPress& want) {
    return got.key == want.key && got.ch == want.ch &&
           (got.key == KeyCode::Char || got.modifiers == want.modifiers);
}

}  // namespace qm::test
