// The desktop renderer's CPU per frame on the real game's frames (taps on a board, the solved
// wave), drawing only what changed against every frame whole, interleaved in one run.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/GameSceneCG.h"
#include "game/GameRegistry.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Preferences.h"

namespace qm {
namespace {

// Plays real levels in the headless game and measures the CPU time the SDL renderer spends on
// their frames, once redrawing each frame whole and once keeping the picture. Run boots a fresh
// game for each measurement, fills the board by itself and draws the recorded frames on the one
// Output that main opens and shares among the runs. The clock is read around drawing and
// presenting only, so game logic stays out of the figures, and it counts the CPU time of all the
// process's threads. Costs come back as sums, which main divides by the frame counts and reduces
// to medians for the table and the JSON.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The pack name goes into the data path and the progress key, packIndex into CURRENT_PACK, so the
// two must mean the same pack.
struct Level {
    const char* pack;
    int packIndex;
    int level;
};

// Times are sums over the measured frames, not averages; the Whole counts say how many frames the
// renderer drew in full meanwhile.
struct Cost {
    double tapMs = 0, waveMs = 0;
    int tapFrames = 0, waveFrames = 0;
    bool solved = false;
    std::uint64_t tapWhole = 0, waveWhole = 0;
};

// The screen the renderer draws to: a window (software or GL) when there is a display, else a
// surface in memory.
struct Output {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name;
};

// The window is used only under the x11 driver. With another driver, or no display, gl has no
// effect and the software surface is drawn to.
Output Open(int w, int h, bool gl) {
    Output o;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
        std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        if (!gl) {
            // The hint must be set before the software renderer takes the window's surface, or SDL
            // may present that surface through the graphics card.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        o.window = SDL_CreateWindow("frame cost", 0, 0, w, h, SDL_WINDOW_SHOWN);
        o.renderer =
            SDL_CreateRenderer(o.window, -1, gl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(o.renderer, &info);
        o.name = std::string("window, ") + (info.name ? info.name : "?");
    } else {
        o.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        o.renderer = SDL_CreateSoftwareRenderer(o.surface);
        o.name = "surface, software";
    }
    return o;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Size and seed are the same for both values of keep, so the two modes are compared on the same
// play.
Cost Run(const Output& out, const std::string& font, const std::string& data, const Level& lv,
         int w, int h, bool keep) {
    HeadlessOptions o;
    o.dataRoot = data;
    o.seed = 7;
    o.width = w;
    o.height = h;
    o.scene = "GameScene";
    HeadlessGame g(o);
    Preferences& p = g.Prefs();
    p.SetInt("CURRENT_GAME_ID", 0);
    p.SetInt("CURRENT_PACK", lv.packIndex);
    p.SetString("CURR_DATA_DIR", std::string("Data/CG/") + lv.pack + "/lst_");
    p.SetString("LAST_SCENE", "LevelPackScene");
    // For the second level in main this stores 323 under "0_EXPERT". The preferences are written
    // before Boot so that the scene starts with them in place.
    p.SetInt(std::string("0_") + lv.pack, lv.level);
    p.SetInt("FIRST_PLAY_0", 1);
    g.Boot([](Runtime& rt, Services&) { RegisterGame(rt); });
    sdl::SdlRenderer r(out.renderer, font);
    r.SetKeepPicture(keep);
    Cost c;
    // Advances the game n frames but draws only the busy ones, so 30 frames with 12 busy add 12 to
    // the count. With null pointers the frames are drawn but not timed; ms and count must be both
    // set or both null.
    auto frames = [&](int n, double* ms, int* count) {
        for (int k = 0; k < n; ++k) {
            // The desktop runs no frame while nothing changes.
            const bool busy = g.GetRuntime().NeedsFrame();
            g.Frame();
            if (!busy) {
                continue;
            }
            const double t0 = CpuMs();
            r.Draw(g.Recorder().last);
            SDL_RenderPresent(out.renderer);
            if (ms) {
                *ms += CpuMs() - t0;
                ++*count;
            }
        }
    };
    frames(60, nullptr, nullptr);  // the screen opens and settles
    // The bound ends the run even if the board never fills; solved then stays false and the table
    // says so.
    for (int guard = 0; guard < 1000; ++guard) {
        GameSceneCG* cg = GameSceneCG::Inst.Get();
        // decltype does not evaluate its operand, so a missing scene gives an empty list without
        // touching the null pointer, and the loop ends.
        auto unfilled = cg ? cg->GetLstOfUnFilled() : decltype(cg->GetLstOfUnFilled()){};
        if (unfilled.empty()) {
            break;
        }
        const auto& cell = cg->letterInfoLst[static_cast<std::size_t>(unfilled[0].i)]
                                            [static_cast<std::size_t>(unfilled[0].j)];
        // A few taps at rest, measured; the keyboard fills the rest (it scrolls a long board).
        // On a long board the first tap on a tile may only bring the board closer.
        if (guard < 4) {
            const std::string tile =
                "letter_" + std::to_string(unfilled[0].i) + "_" + std::to_string(unfilled[0].j);
            const std::string option = "optFrame/letter_" + Lower(cell.letter);
            for (int t = 0; t < 3; ++t) {
                // The renderer's count runs on over the whole run, so each stretch is measured as
                // a difference.
                const std::uint64_t before = r.FramesDrawnWhole();
                g.Press(tile);
                frames(30, &c.tapMs, &c.tapFrames);
                c.tapWhole += r.FramesDrawnWhole() - before;
                if (g.Press(option)) {
                    const std::uint64_t filled = r.FramesDrawnWhole();
                    frames(40, &c.tapMs, &c.tapFrames);
                    c.tapWhole += r.FramesDrawnWhole() - filled;
                    break;
                }
            }
            continue;
        }
        g.Key("Tab");
        if (cg->lastIndex.i < 0 || cg->lastIndex.j < 0) {
            break;
        }
        // Tab chooses the cell, which need not be the first unfilled one, so the letter typed is
        // read from lastIndex.
        const auto& at = cg->letterInfoLst[static_cast<std::size_t>(cg->lastIndex.i)]
                                          [static_cast<std::size_t>(cg->lastIndex.j)];
        g.Key(Lower(at.letter));
        frames(2, nullptr, nullptr);
    }
    GameSceneCG* cg = GameSceneCG::Inst.Get();
    c.solved = cg && cg->GetLstOfUnFilled().empty();
    // The solved wave: the busy frames of the 4 s after the last fill.
    const std::uint64_t solvedWhole = r.FramesDrawnWhole();
    frames(240, &c.waveMs, &c.waveFrames);
    c.waveWhole = r.FramesDrawnWhole() - solvedWhole;
    return c;
}

// Takes a copy because it sorts. An even count gives the upper middle value: of 4 runs, the third
// smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace
}  // namespace qm

int main(int argc, char** argv) {
    using namespace qm;
    std::string data = QM_BENCH_DATA_ROOT;
    bool gl = false;
    int runs = 5, w = 450, h = 800;
    std::string jsonOut;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--gl") {
            gl = true;
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &w, &h);
        } else if (a == "--json" && i + 1 < argc) {
            jsonOut = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: desktop_frame_cost [--gl] [--runs N] [--data DIR] [--size WxH] "
                         "[--json FILE]\n");
            return 2;
        }
    }
    TTF_Init();
    const std::string font = sdl::FindFontFile("DejaVu Sans");
    Output out = Open(w, h, gl);
    if (!out.renderer) {
        std::fprintf(stderr, "desktop_frame_cost: no renderer (%s)\n", SDL_GetError());
        return 1;
    }
    std::printf("output: %s, %dx%d, %d interleaved runs each; CPU ms per frame (median of runs)\n",
                out.name.c_str(), w, h, runs);
    nlohmann::json report = {
        {"output", out.name}, {"runs", runs}, {"levels", nlohmann::json::array()}};
    const Level levels[] = {{"MAVREN", 0, 0}, {"EXPERT", 4, 323}};
    for (const Level& lv : levels) {
        // Index 0 is whole frames and index 1 the kept picture, matching the k == 1 passed to Run.
        std::vector<double> tap[2], wave[2];
        Cost last[2];
        for (int i = 0; i < runs; ++i) {
            // The order flips each run, 0 then 1 and next 1 then 0, so a drift in the machine's
            // speed does not always fall on the same mode.
            for (int k : {i % 2, 1 - i % 2}) {
                Cost c = Run(out, font, data, lv, w, h, k == 1);
                // The max avoids dividing by zero when no frame was busy; 90 ms over 60 frames
                // gives 1.5.
                tap[k].push_back(c.tapMs / std::max(1, c.tapFrames));
                wave[k].push_back(c.waveMs / std::max(1, c.waveFrames));
                // Frame counts and the solved flag in the reports come from the last run only,
                // while the times are medians over the runs.
                last[k] = c;
            }
        }
        for (int k : {0, 1}) {
            const Cost& c = last[k];
            std::printf(
                "%-6s level %-3d %-6s  taps %6.3f ms (%d frames, %llu whole)  wave %6.3f ms "
                "(%d frames, %llu whole)%s\n",
                lv.pack, lv.level, k ? "pieces" : "whole", Median(tap[k]), c.tapFrames,
                static_cast<unsigned long long>(c.tapWhole), Median(wave[k]), c.waveFrames,
                static_cast<unsigned long long>(c.waveWhole),
                c.solved ? "" : "  (the board was not solved)");
        }
        nlohmann::json entry = {{"pack", lv.pack}, {"level", lv.level}};
        for (int k : {0, 1}) {
            entry[k ? "pieces" : "whole"] = {
                {"tapMs", Median(tap[k])},          {"tapFrames", last[k].tapFrames},
                {"tapWhole", last[k].tapWhole},     {"waveMs", Median(wave[k])},
                {"waveFrames", last[k].waveFrames}, {"waveWhole", last[k].waveWhole},
                {"solved", last[k].solved}};
        }
        report["levels"].push_back(entry);
    }
    if (!jsonOut.empty()) {
        std::ofstream(jsonOut) << report.dump(2) << "\n";
    }
    // The renderer goes before the window or surface it draws to.
    SDL_DestroyRenderer(out.renderer);
    if (out.window) {
        SDL_DestroyWindow(out.window);
    }
    if (out.surface) {
        SDL_FreeSurface(out.surface);
    }
    TTF_Quit();
    SDL_Quit();
    return 0;
}
