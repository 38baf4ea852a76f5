// One runtime frame of a board-sized scene: 600 sprites, 60 widgets, input, updates, a timed
// action.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {
namespace {

// Something for Update to do on every tile, like the board's receivers would.
class Wobble : public Component {
  public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

void BuildScene(Runtime& rt) {
    auto tile = MakeBoxImage("tile", 100, 120, {240, 230, 210, 255}, 10);
    auto look = MakeBoxImage("button", 80, 80, {40, 90, 160, 255}, 12);
    GameObject& board = rt.CreateObject("board");
    // Tiles go 20 to a row, all sharing one image: tile 599 is letter_29_19, at x = -3.5 + 0.35 *
    // 19 = 3.15 and y = 5 - 0.35 * 29 = -5.15.
    for (int i = 0; i < 600; ++i) {
        GameObject& t = rt.CreateObject(
            "letter_" + std::to_string(i / 20) + "_" + std::to_string(i % 20), &board);
        t.SetLocalPosition({-3.5f + 0.35f * static_cast<float>(i % 20),
                            5.0f - 0.35f * static_cast<float>(i / 20), 0});
        t.SetLocalScale(0.3f);
        auto& s = t.AddComponent<Sprite>(tile, 10);
        s.pressArea = true;
        t.AddComponent<Wobble>();
    }
    GameObject& canvas = rt.CreateObject("canvas");
    canvas.AddComponent<Widget>().fillScreen = true;
    // Buttons go 8 to a row, so 30 of them fill three rows and leave six in a fourth: button 29
    // sits at x = 45 + 88 * 5 = 485, y = 60 + 90 * 3 = 330. From button 26 on the labels start
    // again at A.
    for (int i = 0; i < 30; ++i) {
        GameObject& b = rt.CreateObject("btn" + std::to_string(i), &canvas);
        b.AddComponent<Widget>(Vec2{45.0f + 88.0f * static_cast<float>(i % 8),
                                    60.0f + 90.0f * static_cast<float>(i / 8)},
                               Vec2{80, 80}, Vec2{0, 0});
        b.AddComponent<Image>(look);
        b.AddComponent<Button>().AddListener([] {});
        GameObject& label = rt.CreateObject("Text", &b);
        label.AddComponent<Widget>(Vec2{0, 0}, Vec2{80, 80});
        label.AddComponent<Text>(std::string(1, static_cast<char>('A' + i % 26)), 40);
    }
}

void BM_RuntimeFrame(benchmark::State& state) {
    Runtime rt;
    rt.RegisterScene("Bench", BuildScene);
    rt.Boot("Bench");
    // Dereferenced at once, so BuildScene must have run by the time Boot returns and must keep an
    // object of this name.
    GameObject& owner = *rt.Find("board");
    float x = 0;
    for (auto _ : state) {
        // The pointer walks 3 units a frame up to 702, then jumps back to 0, so each frame gets a
        // move to a new place.
        x = x > 700 ? 0 : x + 3;
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, {x, 700}));
        // One empty action without delay is queued per frame, so its queueing is timed along with
        // the frame.
        rt.After(owner, 0, [] {});
        rt.RunOneFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(rt.LastDrawList().items.size());
    }
    state.counters["drawItems"] = static_cast<double>(rt.LastDrawList().items.size());
}
BENCHMARK(BM_RuntimeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
