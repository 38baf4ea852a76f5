// The game screen with a 200-character quotation: loading it (from the scene load to the first
// frame, every tile made), and one frame at rest or while the solved wave runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "board/GameSceneCG.h"
#include "game/GameRegistry.h"
#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "progress/Common.h"
#include "puzzle/RandomSource.h"

namespace qm {
namespace {

// A quotation of our own, 200 characters, with every third letter blank.
std::string LongLevel() {
    const std::string words[] = {"quiet", "lanterns", "guide",  "the", "weary",  "traveller",
                                 "home,", "across",   "fields", "of",  "silver", "frost;"};
    std::string content;
    for (int k = 0; content.size() < 200; ++k) {
        std::string w = words[k % 12];
        if (!content.empty()) {
            if (content.size() + 1 + w.size() > 200) {
                w = w.substr(0, 200 - content.size() - 1);
            }
            content += ' ';
        }
        content += w;
    }
    std::string codes;
    int letters = 0;
    for (std::size_t k = 0; k < content.size(); ++k) {
        const char ch = content[k];
        if (ch == ' ') {
            codes += '/';
            continue;
        }
        if (!codes.empty() && codes.back() != '/') {
            codes += '_';
        }
        const bool letter = ch >= 'a' && ch <= 'z';
        codes += std::string(1, ch) + "_" + ((letter && letters++ % 3 == 0) ? "0" : "1");
    }
    return "Evenings\nQuillmark\n" + content + "\n\n" + codes + "\n";
}

// The front end decides where log lines go; the figure is about the game, not the terminal.
class NullLogSink final : public LogSink {
  public:
    void Write(LogLevel, std::string_view) override {}
};

// The game screen on a runtime of its own, opened on the long level.
struct GameScreenRig {
    NullLogSink quiet;
    ScopedLogSink scope{&quiet};
    Runtime rt{750, 1334};
    MemoryPreferences prefs;
    TextResources res = TextResources::FromMap({{"Data/CG/BENCH/lst_0.txt", LongLevel()}});
    Pcg32 random{7};

    GameScreenRig() {
        Services services;
        services.preferences = &prefs;
        services.resources = &res;
        services.random = &random;
        rt.SetServices(services);
        prefs.SetString(Common::KEY_CURR_DATA_DIR, "Data/CG/BENCH/lst_");
        prefs.SetString(Common::KEY_LAST_SCENE, "LevelPackScene");
        prefs.SetInt(Common::KEY_CURRENT_PACK, 1);
        prefs.SetInt(Common::GetKeyFirstPlayStr(0), 1);
        RegisterGame(rt);
        rt.Boot("GameScene");
        rt.RunOneFrame(1.0 / 60.0);
    }
    ~GameScreenRig() { Common::SetPrefs(nullptr); }
};

void BM_LoadGameScreen(benchmark::State& state) {
    GameScreenRig rig;
    Runtime& rt = rig.rt;
    std::size_t tiles = 0;
    for (auto _ : state) {
        rt.LoadScene("GameScene");
        rt.RunOneFrame(1.0 / 60.0);  // the old screen goes, the new one is made and started
        rt.RunOneFrame(1.0 / 60.0);  // its first frame, drawn
        tiles = 0;
        for (const auto& row : GameSceneCG::Inst->letterInfoLst) {
            for (const LetterInfo& c : row) {
                tiles += c.inst != 0;
            }
        }
        benchmark::DoNotOptimize(tiles);
    }
    if (GameSceneCG::Inst->qouteContentStr.size() != 200 || tiles == 0) {
        state.SkipWithError("the level did not load");
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["rowWidth"] = GameSceneCG::Inst->MAX_COL;
    state.counters["rows"] = GameSceneCG::Inst->MAX_ROW;
}
BENCHMARK(BM_LoadGameScreen)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One frame of the long level's game screen: at rest (argument 0, the baseline) and while the
// solved wave runs over every tile (argument 1; it starts again whenever it ends).
void BM_GameScreenFrame(benchmark::State& state) {
    GameScreenRig rig;
    Runtime& rt = rig.rt;
    const bool wave = state.range(0) != 0;
    std::size_t moving = 0;
    for (auto _ : state) {
        if (wave && !rt.Moving()) {
            state.PauseTiming();
            GameSceneCG::Inst->Celebrate();
            rt.RunOneFrame(0.4);  // past the wave's opening pause: every row is under way
            moving = rt.RunningTweens().size();
            state.ResumeTiming();
        }
        rt.RunOneFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(rt.LastDrawList().items.size());
    }
    state.counters["tweens"] = static_cast<double>(moving);
    state.counters["drawItems"] = static_cast<double>(rt.LastDrawList().items.size());
}
BENCHMARK(BM_GameScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
