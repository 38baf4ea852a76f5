// The desktop front end: an SDL2 window running the game, with its options and test hooks.
#pragma once

#include <optional>
#include <string>

#include "platform/host/GameHost.h"

namespace qm {

struct DesktopOptions {
    std::string dataRoot;                  // empty: the build's data root
    std::optional<std::string> prefsFile;  // none: the user's data folder
    int width = 450;                       // window size in logical pixels
    int height = 800;
    std::string fontFamily = "DejaVu Sans";
    // How the window draws. Auto: GL, unless the machine's GL could only draw on the CPU, where
    // SDL's software renderer does the same work without the GL driver's memory and start-up.
    enum class Renderer { Auto, Software, Gl };
    Renderer renderer = Renderer::Auto;
    // What this desktop asks of the look: the settings' "system" choices follow these.
    bool dark = false;
    bool reduceMotion = false;
    // Test hooks. The state dump and the screenshot are also written after the frame that
    // follows a SIGUSR1.
    std::optional<std::string> stateOut;    // state JSON, written at exit
    std::optional<std::string> screenshot;  // PNG of the window after the first frame
    std::optional<double> exitAfter;        // quit after this much game time
    std::optional<std::string> frameTimes;  // each frame's work time in ms, one a line, at exit
};

// Parses the desktop program's options. Returns the exit status to stop with (0 after --help or
// --version, 2 for a bad option) or nothing to go on.
std::optional<int> ParseDesktopOptions(int argc, char** argv, DesktopOptions& out);

// Parses the options and runs the game in a window until it quits. Returns the process exit
// status: 0, 2 for a bad option, 3 when no window can be opened (no display).
int RunDesktopGame(int argc, char** argv, const GameRegistration& registerGame);

}  // namespace qm
