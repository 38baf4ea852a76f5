// The state dump every front end writes: what a player would see and hear, as one JSON object.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace qm {

class Preferences;
class Runtime;

// What happened since the previous dump.
struct SinceLastDump {
    std::vector<LogLine> log;
    std::vector<std::string> sounds;         // clip names, in the order played
    bool soundsMuted = false;                // the sound is switched off: the clips were not heard
    std::vector<std::string> opened;         // addresses handed to the opener, in order
    std::vector<std::string> announcements;  // what the game said in words, in order
};

// The scene, the visible objects, the camera, the preferences (none: an empty object), what
// happened since the last dump, the waiting actions and the runtime's extra sections.
nlohmann::json BuildStateDump(const Runtime& rt, const Preferences* prefs,
                              const SinceLastDump& since);

// The dump as one line of JSON. Text that is not valid UTF-8 (a damaged level or stored string)
// is written with replacement characters, so writing a dump never fails.
std::string StateText(const nlohmann::json& state);

}  // namespace qm
