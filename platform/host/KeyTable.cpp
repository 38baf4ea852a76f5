// The key names of every back end, one row per key the game knows.
#include "platform/host/KeyTable.h"

#include <array>

namespace qm {

namespace {

struct KeyRow {
    KeyCode key;
    // The driver's name first; then what the browser and the desktop library call it.
    std::array<std::string_view, 3> names;
};

constexpr std::array<KeyRow, 9> kKeys{{
    {KeyCode::Escape, {"Escape", "AC Back", ""}},  // a phone's back key is Escape too
    {KeyCode::Enter, {"Enter", "Return", "Keypad Enter"}},
    {KeyCode::Backspace, {"Backspace", "", ""}},
    {KeyCode::Delete, {"Delete", "", ""}},
    {KeyCode::Tab, {"Tab", "", ""}},
    {KeyCode::Left, {"Left", "ArrowLeft", ""}},
    {KeyCode::Right, {"Right", "ArrowRight", ""}},
    {KeyCode::Up, {"Up", "ArrowUp", ""}},
    {KeyCode::Down, {"Down", "ArrowDown", ""}},
}};

constexpr std::string_view kShiftPrefix = "Shift+";

std::optional<InputEvent> Lookup(std::string_view name, unsigned modifiers, bool letters) {
    if (name.starts_with(kShiftPrefix) && name.size() > kShiftPrefix.size()) {
        name.remove_prefix(kShiftPrefix.size());
        modifiers |= kModShift;
    }
    if (modifiers & (kModCtrl | kModAlt | kModMeta)) {
        return std::nullopt;
    }
    InputEvent e;
    bool found = false;
    for (const KeyRow& row : kKeys) {
        for (std::string_view n : row.names) {
            if (!found && !n.empty() && n == name) {
                e = InputEvent::Named(row.key);
                found = true;
            }
        }
    }
    if (!found && letters && name.size() == 1 && static_cast<unsigned char>(name[0]) > 32 &&
        static_cast<unsigned char>(name[0]) < 127) {
        e = InputEvent::Char(static_cast<char32_t>(name[0]));
        found = true;
    }
    if (!found) {
        return std::nullopt;
    }
    e.modifiers = modifiers;
    return e;
}

}  // namespace

std::optional<InputEvent> KeyEventFor(std::string_view name, unsigned modifiers) {
    return Lookup(name, modifiers, true);
}

std::optional<InputEvent> NamedKeyEventFor(std::string_view name, unsigned modifiers) {
    return Lookup(name, modifiers, false);
}

}  // namespace qm
