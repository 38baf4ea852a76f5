// One game on a front end: its services, runtime, registration, first scene and state dump.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/host/ServiceLogs.h"
#include "platform/runtime/Runtime.h"

namespace qm {

// Installs the game: registers its scenes (the first registered is the first scene) and may
// keep pointers to the services or add some (an advert network).
using GameRegistration = std::function<void(Runtime&, Services&)>;

// The screen point a press on this object aims at: a widget's centre, or its position seen
// through the camera.
Vec2 AimPoint(const Runtime& rt, const GameObject& o);

// Every front end starts its game here. The front end fills GetServices() with what it has,
// gives the runtime its renderer, and pumps its events into the runtime; the host does the rest
// the same way everywhere. Sounds and addresses pass through the host on their way to the front
// end's own player and opener, so the state dump can list them.
// A phone on its side: a page wider than tall and under 500 CSS pixels high. The game is laid
// out for a phone held upright, and a sideways phone leaves it a column too small to play in;
// desktop windows of any shape keep their centred column.
bool PhoneSideways(float cssWidth, float cssHeight);

class GameHost {
  public:
    explicit GameHost(int screenWidth = 750, int screenHeight = 1334);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    Runtime& GetRuntime() { return *runtime_; }
    const Runtime& GetRuntime() const { return *runtime_; }
    Services& GetServices() { return services_; }

    // Reads the packaged settings once (services.settings), registers the game, hands the
    // runtime the services as the registration left them and loads the first registered scene,
    // or `scene` when one is named. False, with a log line, when there is no such scene.
    bool Boot(const GameRegistration& registerGame, std::string_view scene = {});
    // Boot's two halves, for a front end that runs each in a task of its own: Register reads
    // the settings and installs the game, Start then loads the first scene. The game may install
    // in parts, a Register each, in order; the settings are read at the first.
    void Register(const GameRegistration& registerGame);
    bool Start(std::string_view scene = {});

    // A tap at the object's aim point (AimPoint), through the same dispatch and gates as a
    // player's: the accessibility mirror's press. False, and nothing pressed, when the object is
    // not shown or the tap would reach something else (a tile scrolled under a bar).
    bool PressObject(std::uint64_t id);

    // The page's size in CSS pixels (the web front end, at start and on every resize): a phone
    // held sideways holds the game under its hold card until it is turned upright again.
    void SetPageSize(float cssWidth, float cssHeight);

    // The state dump, with the given log lines and the clips and addresses since the last one.
    nlohmann::json State(std::vector<LogLine> logLines);
    // The same as one line of JSON that never fails to write.
    std::string StateLine(std::vector<LogLine> logLines);

  private:
    Services services_;
    SoundLog sounds_;
    OpenLog opened_;
    std::optional<std::string> settings_;
    bool settingsRead_ = false;
    std::uint64_t said_ = 0;  // the announcements the dump has listed
    // Last, so it goes first: its objects may still play a sound or read a setting as they go.
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace qm
