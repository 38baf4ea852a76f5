// Objects, scenes, timed actions, Inst handles, survivors, dispatch, ray casts and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Sprite.h"
#include "platform/runtime/Widgets.h"

namespace qm {
namespace {

// One frame at 60 Hz, the step most tests hand to RunOneFrame. Frame counts turn into game time
// through it: 6 frames make 0.1 s, 40 make about 0.67 s, 60 make 1 s.
constexpr double kDt = 1.0 / 60.0;

// Records its lifecycle calls into a shared journal.
class Probe : public Component {
  public:
    // The journal is borrowed, so the vector must outlive the component's last call. With updates
    // set to false only the "update" lines are left out, which keeps tests that run many frames
    // down to the presses they look for.
    explicit Probe(std::vector<std::string>* j, bool updates = true)
        : journal(j), logUpdates(updates) {}
    void Awake() override { journal->push_back("awake " + GetGameObject().Name()); }
    void Start() override { journal->push_back("start " + GetGameObject().Name()); }
    void Update() override {
        if (logUpdates) {
            journal->push_back("update " + GetGameObject().Name());
        }
    }
    void OnPress() override { journal->push_back("press " + GetGameObject().Name()); }
    std::vector<std::string>* journal;
    bool logUpdates;
};

// Follows the single-instance pattern: the first instance to wake claims Inst, and a later one
// destroys its own object while the first is still alive.
class Singleton : public Component {
  public:
    // Being static, this handle outlives any one Runtime and carries over between tests. The test
    // that uses it therefore resets it at both ends.
    static inline Ref<Singleton> Inst;
    void Awake() override {
        // The test is on the handle and not on a flag, so once the old instance is destroyed the
        // handle reads empty and the next instance can claim it without a reset in between.
        if (!Inst) {
            Inst = this;
        } else if (Inst != this) {
            GetRuntime().Destroy(GetGameObject());
        }
    }
};

// Walks the clock by hand. "zero" runs in the first frame, four more frames bring the time to 5/60
// = 0.083 s, and the sixth reaches the 0.1 s at which "tenth" is due.
TEST(TimedActions, RunOnceWhenDueAndZeroMeansNextFrame) {
    Runtime rt;
    GameObject& o = rt.CreateObject("owner");
    std::vector<std::string> ran;
    rt.After(o, 0, [&] { ran.push_back("zero"); });
    rt.After(o, 0.1, [&] { ran.push_back("tenth"); });
    EXPECT_TRUE(ran.empty());  // never inside After itself
    rt.RunOneFrame(kDt);
    EXPECT_EQ(ran, std::vector<std::string>{"zero"});
    for (int i = 0; i < 4; ++i) {
        rt.RunOneFrame(kDt);
    }
    EXPECT_EQ(ran.size(), 1u);  // 5/60 s < 0.1 s
    rt.RunOneFrame(kDt);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "tenth"}));
    // A whole second passes with nothing left to run, which shows that an action is removed once
    // it has fired and does not repeat.
    rt.RunOneFrame(1.0);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(rt.PendingActions().empty());

    // An action started by an action with 0 s waits for the following frame.
    rt.After(o, 0, [&] { rt.After(o, 0, [&] { ran.push_back("chained"); }); });
    // This frame runs the outer action only. The inner one is already due when it is added, but it
    // must wait, otherwise an action that re-adds itself with 0 s would hold a frame forever.
    rt.RunOneFrame(kDt);
    EXPECT_EQ(ran.size(), 2u);
    rt.RunOneFrame(kDt);
    EXPECT_EQ(ran.back(), "chained");
}

// A frame after a long sleep passes at most kMaxFrameSeconds of game time; a clock that went back
// passes none.
TEST(TimedActions, OneFramePassesAtMostTheBoundedTime) {
    Runtime rt;
    GameObject& o = rt.CreateObject("owner");
    int ran = 0;
    // The 8 s delay is picked against the bound: one bounded frame must fall short of it and two
    // must reach it. The test therefore holds only while kMaxFrameSeconds is at least 4 and below
    // 8.
    rt.After(o, 8.0, [&] { ++ran; });
    rt.RunOneFrame(3600.0);
    EXPECT_DOUBLE_EQ(rt.Time(), Runtime::kMaxFrameSeconds);
    EXPECT_EQ(ran, 0);
    rt.RunOneFrame(-3600.0);
    EXPECT_DOUBLE_EQ(rt.Time(), Runtime::kMaxFrameSeconds);
    rt.RunOneFrame(3600.0);
    EXPECT_EQ(ran, 1);
}

// Four actions are scheduled and one survives to run. Destroying "doomed" takes one away, and the
// panel's first step takes away both the child's action and the panel's own second step when it
// hides the panel.
TEST(TimedActions, HidingOrDestroyingTheOwnerDropsThemButASelfHidingStepFinishes) {
    Runtime rt;
    GameObject& panel = rt.CreateObject("panel");
    GameObject& child = rt.CreateObject("child", &panel);
    GameObject& doomed = rt.CreateObject("doomed");
    std::vector<std::string> ran;
    rt.After(child, 0.5, [&] { ran.push_back("child"); });
    rt.After(doomed, 0.5, [&] { ran.push_back("doomed"); });
    // The callable goes on using its captures after SetActive has dropped the panel's actions, so
    // the runtime has to keep a running callable alive until it returns, even when its owner's
    // entries are removed meanwhile.
    rt.After(panel, 0.1, [&] {
        panel.SetActive(false);  // also drops child's action
        ran.push_back("after hide");
    });
    rt.After(panel, 0.2, [&] { ran.push_back("second panel step"); });
    rt.Destroy(doomed);
    // No frame has run since Destroy, so the count falls from 4 to 3 at the call itself and not at
    // the frame's end.
    EXPECT_EQ(rt.PendingActions().size(), 3u);
    // Sixty frames pass 1 s of game time, well beyond the latest due time of 0.5 s, so whatever
    // has not run by then was dropped and is not just late.
    for (int i = 0; i < 60; ++i) {
        rt.RunOneFrame(kDt);
    }
    EXPECT_EQ(ran, std::vector<std::string>{"after hide"});
    // Showing again does not bring dropped actions back; new ones on a hidden owner are refused.
    MemoryLogSink sink;
    ScopedLogSink scope(&sink);
    // An id of 0 stands for "not scheduled". The refusal also writes one log line, which the sink
    // counts at the end of the test.
    EXPECT_EQ(rt.After(panel, 0, [&] { ran.push_back("refused"); }), 0u);
    panel.SetActive(true);
    rt.RunOneFrame(kDt);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(sink.Lines().size(), 1u);
}

TEST(TimedActions, ListedWithOwnerDueTimeAndLabel) {
    Runtime rt;
    GameObject& a = rt.CreateObject("a");
    GameObject& b = rt.CreateObject("b", &a);
    // No frame has run, so the game time is still 0 and the due time and the remaining time are
    // both 2.5. On a later clock the two would differ, since dueTime is a point in time and
    // TimeUntilNextAction a distance.
    rt.After(
        b, 2.5, [] {}, "JumpToScene");
    auto list = rt.PendingActions();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ownerPath, "a/b");
    EXPECT_DOUBLE_EQ(list[0].dueTime, 2.5);
    EXPECT_EQ(list[0].label, "JumpToScene");
    EXPECT_DOUBLE_EQ(*rt.TimeUntilNextAction(), 2.5);
}

TEST(Scenes, LoadIsDeferredToTheFrameEndWithAwakeThenStartThenUpdate) {
    Runtime rt;
    std::vector<std::string> j;
    std::string fieldSeenInAwake;
    // Copies its field out at the moment Awake runs. The builder sets that field only after
    // AddComponent has returned, so "set" can arrive here only if Awake is held back until the
    // builder is done.
    struct Configured : Component {
        std::string* seen;
        std::string field;
        explicit Configured(std::string* s) : seen(s) {}
        void Awake() override { *seen = field; }
    };
    rt.RegisterScene("First", [&](Runtime& r) { r.CreateObject("one").AddComponent<Probe>(&j); });
    rt.RegisterScene("Second", [&](Runtime& r) {
        r.CreateObject("two").AddComponent<Probe>(&j);
        r.CreateObject("three").AddComponent<Probe>(&j);
        // Layout fields set by the builder are in place when Awake runs.
        r.CreateObject("cfg").AddComponent<Configured>(&fieldSeenInAwake).field = "set";
    });
    // Boot loads the scene at once: Awake and Start have run before the first frame, while Update
    // still waits for one.
    ASSERT_TRUE(rt.Boot("First"));
    EXPECT_EQ(j, (std::vector<std::string>{"awake one", "start one"}));
    j.clear();
    struct Loader : Component {
        void Update() override {
            // Asks only once, so a single request is what the frame end acts on.
            if (!done) {
                done = true;
                GetRuntime().LoadScene("Second");
            }
        }
        bool done = false;
    };
    rt.Find("one")->AddComponent<Loader>();
    rt.RunOneFrame(kDt);  // Loader asks in its first update; "one" still updates this frame
    EXPECT_EQ(rt.CurrentSceneName(), "Second");
    // The order shows three rules: the old scene finishes its frame first, all Awakes of the new
    // scene come before its first Start, and the new objects get no Update in the frame that
    // loaded them.
    EXPECT_EQ(j, (std::vector<std::string>{"update one", "awake two", "awake three", "start two",
                                           "start three"}));
    EXPECT_EQ(fieldSeenInAwake, "set");
    EXPECT_EQ(rt.Find("one"), nullptr);
    j.clear();
    rt.RunOneFrame(kDt);
    EXPECT_EQ(j, (std::vector<std::string>{"update two", "update three"}));

    // Unknown name: an error line and the scene stays.
    MemoryLogSink sink;
    ScopedLogSink scope(&sink);
    // The name is looked up when LoadScene is called, so the failure comes back as false straight
    // away. The frame after it shows that nothing was left queued, and the single log line that
    // the error is not repeated.
    EXPECT_FALSE(rt.LoadScene("Nowhere"));
    rt.RunOneFrame(kDt);
    EXPECT_EQ(rt.CurrentSceneName(), "Second");
    ASSERT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(sink.Lines()[0].level, LogLevel::Error);
}

TEST(Scenes, ObjectsMadeOrShownDuringAFrameStartBeforeTheirFirstUpdate) {
    Runtime rt;
    std::vector<std::string> j;
    GameObject& hidden = rt.CreateObject("hidden");
    hidden.AddComponent<Probe>(&j);
    // Hiding the object before its first frame splits the two calls: Awake has been logged by the
    // end of that frame, Start has not.
    hidden.SetActive(false);
    rt.RunOneFrame(kDt);
    EXPECT_EQ(j, std::vector<std::string>{"awake hidden"});  // no start while hidden
    j.clear();
    hidden.SetActive(true);
    rt.CreateObject("fresh").AddComponent<Probe>(&j);
    rt.RunOneFrame(kDt);
    // Both Starts come before either Update, and within each step "hidden" goes first because it
    // was created first. Its Awake is not repeated when it is shown.
    EXPECT_EQ(j, (std::vector<std::string>{"awake fresh", "start hidden", "start fresh",
                                           "update hidden", "update fresh"}));
}

TEST(Scenes, InstReadsEmptyAfterASceneChangeAndASecondInstanceRemovesItself) {
    Runtime rt;
    rt.RegisterScene("S", [](Runtime& r) { r.CreateObject("ctl").AddComponent<Singleton>(); });
    rt.RegisterScene("T", [](Runtime& r) { r.CreateObject("other"); });
    // Clears whatever an earlier use of the static handle may have left, so that the first
    // instance here is the one to claim it.
    Singleton::Inst.Reset();
    ASSERT_TRUE(rt.Boot("S"));
    // The raw pointer is kept only to compare identity while that instance is alive. After the
    // scene change below it must not be dereferenced.
    Singleton* first = Singleton::Inst.Get();
    ASSERT_NE(first, nullptr);

    GameObject& dup = rt.CreateObject("dup");
    // Awake finds Inst taken by a living instance and destroys "dup" instead of replacing the
    // handle, so the pointer stays equal to the first one before and after the frame.
    dup.AddComponent<Singleton>();
    EXPECT_EQ(Singleton::Inst.Get(), first);
    rt.RunOneFrame(kDt);
    EXPECT_EQ(rt.Find("dup"), nullptr);
    EXPECT_EQ(Singleton::Inst.Get(), first);

    rt.LoadScene("T");
    rt.RunOneFrame(kDt);
    // Nobody reset the handle: it reads empty because its target went with scene "S". That is what
    // lets the instance of the second load claim it below.
    EXPECT_FALSE(Singleton::Inst);
    rt.LoadScene("S");
    rt.RunOneFrame(kDt);
    ASSERT_TRUE(Singleton::Inst);
    EXPECT_EQ(&Singleton::Inst->GetGameObject(), rt.Find("ctl"));
    // Leaves the static handle empty for whatever runs next in the same process.
    Singleton::Inst.Reset();
}

// "audio" and its child "clip" are carried from scene A to B with the same object, the same id and
// the pending action, while "local" goes with its scene.
TEST(Scenes, SurvivorsKeepTheirSubtreeAndActionsAcrossLoads) {
    Runtime rt;
    int fired = 0;
    rt.RegisterScene("A", [&](Runtime& r) {
        GameObject& keep = r.CreateObject("audio");
        r.CreateObject("clip", &keep);
        r.DontDestroyOnLoad(*keep.Find("clip"));  // marks the root
        // Due 0.5 s after the build. The load frame and the 40 frames after it pass 41/60 = 0.68
        // s, so the action falls due in scene B, and the count of 1 shows that the change neither
        // dropped nor doubled it.
        r.After(keep, 0.5, [&] { ++fired; });
        r.CreateObject("local");
    });
    rt.RegisterScene("B", [](Runtime& r) { r.CreateObject("b"); });
    rt.Boot("A");
    Ref<GameObject> audio = rt.Find("audio");
    std::uint64_t id = audio->Id();
    rt.LoadScene("B");
    rt.RunOneFrame(kDt);
    EXPECT_TRUE(audio);
    EXPECT_EQ(rt.FindById(id), audio.Get());
    EXPECT_NE(rt.Find("audio/clip"), nullptr);
    EXPECT_EQ(rt.Find("local"), nullptr);
    for (int i = 0; i < 40; ++i) {
        rt.RunOneFrame(kDt);
    }
    EXPECT_EQ(fired, 1);
}

TEST(Objects, FindByPathCloneAndIdsNeverReused) {
    Runtime rt;
    GameObject& canvas = rt.CreateObject("canvasAlert");
    GameObject& frame = rt.CreateObject("frame", &canvas);
    GameObject& btn = rt.CreateObject("btnClose", &frame);
    btn.SetActive(false);
    rt.CreateObject("btnClose");  // a root of the same name comes later in tree order
    // A path step matches a descendant at any depth, so "frame" may be left out between the two
    // names.
    EXPECT_EQ(rt.Find("canvasAlert/btnClose"), &btn);  // any depth, inactive too
    // Two objects match here. The search goes down the first root's subtree before it moves on to
    // the next root, so the nested button wins over the root made later.
    EXPECT_EQ(rt.Find("btnClose"), &btn);
    // The order of the names still counts: canvasAlert lies above frame and not below it, so
    // nothing matches.
    EXPECT_EQ(rt.Find("frame/canvasAlert"), nullptr);
    EXPECT_EQ(canvas.Find("frame/btnClose"), &btn);
    EXPECT_EQ(btn.Path(), "canvasAlert/frame/btnClose");

    // Template clone: subtree, components with their fields, at a position.
    GameObject& tmpl = rt.CreateObject("tile");
    tmpl.SetLocalScale(0.5f);
    auto img = MakeBoxImage("t", 80, 100, {255, 255, 255, 255});
    tmpl.AddComponent<Sprite>(img, 3).pressArea = true;
    GameObject& label = rt.CreateObject("label", &tmpl);
    label.AddComponent<WorldText>("x");
    // The copy must be deep: its own components, pointing back to the copy, and its own child. The
    // checks below change the copy's text and read the template's to show that they share no
    // state.
    GameObject& copy = rt.Instantiate(tmpl, {1, 2, 0});
    EXPECT_NE(copy.Id(), tmpl.Id());
    EXPECT_EQ(copy.WorldPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(copy.LocalScale(), (Vec2{0.5f, 0.5f}));
    ASSERT_NE(copy.GetComponent<Sprite>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Sprite>()->sortOrder, 3);
    EXPECT_EQ(&copy.GetComponent<Sprite>()->GetGameObject(), &copy);
    WorldText* copyLabel = copy.GetComponentInChildren<WorldText>();
    ASSERT_NE(copyLabel, nullptr);
    copyLabel->text = "y";
    EXPECT_EQ(label.GetComponent<WorldText>()->text, "x");
    Rect r = copy.GetComponent<Sprite>()->WorldRect();
    // The image is 80 by 100 pixels and a unit holds 100 pixels, so it measures 0.8 by 1 unit. The
    // scale of 0.5 taken over from the template makes that 0.4 by 0.5.
    EXPECT_FLOAT_EQ(r.w, 0.4f);
    EXPECT_FLOAT_EQ(r.h, 0.5f);

    // Kept as a number because the reference to the copy is no longer valid once the frame below
    // has run.
    std::uint64_t old = copy.Id();
    rt.Destroy(copy);
    EXPECT_EQ(rt.FindById(old), nullptr);  // being destroyed counts as gone for lookups
    rt.RunOneFrame(kDt);
    // Greater, not merely different: ids go on rising after a destroy, so an old id kept somewhere
    // cannot come to name a newer object.
    EXPECT_GT(rt.CreateObject("later").Id(), old);
}

// Each section is built by a callback when it is read. The shared counter would show 2 if reading
// "board" also built "other".
TEST(StateHooks, ASectionReadAloneBuildsNoOtherAndGoesWithItsOwner) {
    Runtime rt;
    GameObject& owner = rt.CreateObject("board");
    int reads = 0;
    StateHooks& hooks = rt.GetStateHooks();
    // The owner passed last ties the section to that object's life. Once the owner is destroyed
    // the name reads as null, the same answer as for a name that was not added.
    hooks.Add(
        "board",
        [&] {
            ++reads;
            return nlohmann::json{{"cells", 3}};
        },
        &owner);
    hooks.Add("other", [&] {
        ++reads;
        return nlohmann::json(1);
    });
    EXPECT_EQ(hooks.SectionNamed("board"), (nlohmann::json{{"cells", 3}}));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(hooks.SectionNamed("none").is_null());
    rt.Destroy(owner);
    rt.RunOneFrame(kDt);
    EXPECT_TRUE(hooks.SectionNamed("board").is_null());
}

// A template made with CreateTemplate is only a source for Instantiate. It has the same label,
// Probe and press area as its copy, so if it took part in the scene the journal and the draw list
// would hold two of each.
TEST(Objects, TemplatesStayOutOfTheSceneAndTheirCopiesJoinIt) {
    Runtime rt;
    std::vector<std::string> j;
    rt.RegisterScene("Board", [&](Runtime& r) {
        GameObject& tmpl = r.CreateTemplate("letterTemplate");
        tmpl.AddComponent<Sprite>(MakeBoxImage("t", 50, 50, {0, 0, 0, 255}), 10).pressArea = true;
        r.CreateObject("label", &tmpl).AddComponent<Probe>(&j);
        // Copying inside the builder works although nothing in the scene has woken yet. The copy
        // then wakes with the rest of the scene.
        GameObject& tile = r.Instantiate(tmpl, {0, 0, 0});
        tile.SetName("letter_0_0");
    });
    rt.RegisterScene("Empty", [](Runtime&) {});
    rt.Boot("Board");
    rt.RunOneFrame(kDt);
    // Only the copy woke, started and updated; only it is drawn, found and pressable.
    EXPECT_EQ(j, (std::vector<std::string>{"awake label", "start label", "update label"}));
    EXPECT_EQ(rt.LastDrawList().items.size(), 1u);
    EXPECT_EQ(rt.Find("letterTemplate"), nullptr);
    EXPECT_EQ(rt.FindAll("label").size(), 1u);
    EXPECT_EQ(rt.RayCast2D({0, 0}), rt.Find("letter_0_0"));
    rt.LoadScene("Empty");
    rt.RunOneFrame(kDt);
    // Zero roots after an empty scene means that the copy went with its scene and that the
    // template is not counted as a root.
    EXPECT_EQ(rt.RootCount(), 0u);
}

// Shared setup for the dispatch tests. The button's listener holds this and the probes hold the
// address of j, so an instance has to stay where it was built and must not be copied or moved.
struct PressScene {
    Runtime rt;
    std::vector<std::string> j;
    int clicks = 0;
    PressScene() {
        // 100 pixels make one world unit, so "low" spans -0.5 to 0.5 across and "high", shifted by
        // 0.5, spans 0 to 1. Both cover x from 0 to 0.5, and both reach from -0.5 to 0.5 in
        // height.
        auto img = MakeBoxImage("box", 100, 100, {255, 255, 255, 255});
        // Two overlapping world tiles around the origin, the second drawn above.
        GameObject& low = rt.CreateObject("low");
        low.AddComponent<Sprite>(img, 1).pressArea = true;
        low.AddComponent<Probe>(&j, false);
        GameObject& high = rt.CreateObject("high");
        high.SetLocalPosition({0.5f, 0, 0});
        high.AddComponent<Sprite>(img, 7).pressArea = true;
        high.AddComponent<Probe>(&j, false);
        GameObject& later = rt.CreateObject("laterLow");
        later.SetLocalPosition({-3, 0, 0});
        later.AddComponent<Sprite>(img, 1);  // no press area
        // A button covering the left half of the screen's lower part.
        GameObject& btn = rt.CreateObject("btn");
        // Anchored at a quarter of the 750 by 1334 screen, its centre is at (187.5, 333.5). With a
        // size of 375 by 667 it covers 0 to 375 across and 0 to 667 up from the bottom.
        btn.AddComponent<Widget>(Vec2{0, 0}, Vec2{375, 667}, Vec2{0.25f, 0.25f});
        btn.AddComponent<Button>().AddListener([this] { ++clicks; });
        GameObject& label = rt.CreateObject("label", &btn);
        label.AddComponent<Widget>();
        label.AddComponent<Image>();  // the hit lands on the label and passes up to the button
        // One frame gets Awake and Start over with and fills the draw list. Clearing the journal
        // afterwards leaves only presses in it for the tests.
        rt.RunOneFrame(kDt);
        j.clear();
    }
    // Press and release go into frames of their own, so each is handled before the next is queued.
    void Tap(Vec2 p) {
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
        rt.RunOneFrame(kDt);
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
        rt.RunOneFrame(kDt);
    }
};

// Counts the lists it is handed and keeps the last one's length.
struct CountingRenderer final : Renderer {
    int draws = 0;
    std::size_t items = 0;
    void Draw(const DrawList& list) override {
        ++draws;
        items = list.items.size();
    }
};

// Press and release are queued together, but one frame handles only the press. The undrawn frame
// leaves renderer and draw list alone, and the frame for the release hides "high" before it draws,
// so the one picture lacks exactly that sprite.
TEST(Dispatch, ATapsPressFrameLeftUndrawnAndItsReleaseFrameDrawTheClickOnce) {
    PressScene s;
    CountingRenderer drawn;
    s.rt.SetRenderer(&drawn);
    const std::size_t before = s.rt.LastDrawList().items.size();
    s.rt.Find("btn")->GetComponent<Button>()->AddListener(
        [&s] { s.rt.Find("high")->SetActive(false); });
    s.rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, {100, 100}));
    s.rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {100, 100}));
    s.rt.RunOneFrame(kDt, false);
    EXPECT_EQ(drawn.draws, 0);
    EXPECT_EQ(s.rt.LastDrawList().items.size(), before);
    ASSERT_TRUE(s.rt.HasQueuedInput());  // the release waits for the next frame
    // A frame of zero game time is enough: queued input is handled whatever time passes.
    s.rt.RunOneFrame(0);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(drawn.draws, 1);
    EXPECT_EQ(drawn.items, before - 1);  // the click's result is in that one picture
}

TEST(Dispatch, RayCastPicksTheHighestSortOrderUnderThePoint) {
    PressScene s;
    // At x = -0.4 only "low" lies under the point, as "high" starts at 0. At 0.2 both do, and
    // order 7 beats order 1. A height of 0.6 is above the 0.5 edge of both tiles.
    EXPECT_EQ(s.rt.RayCast2D({-0.4f, 0}), s.rt.Find("low"));
    EXPECT_EQ(s.rt.RayCast2D({0.2f, 0}), s.rt.Find("high"));  // both: higher order wins
    EXPECT_EQ(s.rt.RayCast2D({0.2f, 0.6f}), nullptr);
    EXPECT_EQ(s.rt.RayCast2D({-3, 0}), nullptr);  // a sprite without a press area
    s.rt.Find("high")->SetActive(false);
    EXPECT_EQ(s.rt.RayCast2D({0.2f, 0}), s.rt.Find("low"));
}

TEST(Dispatch, AWidgetSwallowsThePressAndAClickNeedsReleaseOnTheSameButton) {
    PressScene s;
    Camera& cam = s.rt.MainCamera();
    // The tile under the button is never pressed; the label inside the button passes the click.
    cam.position = {1.875f, 3.335f, -10};  // puts both tiles under the button's label
    Vec2 onButton = cam.WorldToScreen({0, 0, 0});
    ASSERT_EQ(s.rt.WidgetAt(onButton), s.rt.Find("btn/label"));
    ASSERT_TRUE(s.rt.IsScreenPointOverWidget(onButton));
    s.Tap(onButton);
    EXPECT_EQ(s.clicks, 1);
    EXPECT_TRUE(s.j.empty());
    // Press on the button, release elsewhere: no click.
    s.rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, {100, 100}));
    s.rt.RunOneFrame(kDt);
    s.rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {700, 1200}));
    s.rt.RunOneFrame(kDt);
    EXPECT_EQ(s.clicks, 1);
    // A press away from widgets reaches the topmost press area, at the press itself.
    cam.position = {0, 0, -10};
    s.rt.PushEvent(
        InputEvent::Pointer(InputEvent::Type::PointerDown, cam.WorldToScreen({0.2f, 0, 0})));
    s.rt.RunOneFrame(kDt);
    EXPECT_EQ(s.j, std::vector<std::string>{"press high"});
}

TEST(Camera, WorldAndScreenConvertBothWaysAtSeveralSizes) {
    struct Case {
        int w, h;
        float size;
        Vec3 cam;
        Vec3 world;
        Vec2 screen;
    };
    // Pixels per unit are half the height divided by the orthographic size, measured from the
    // screen's centre with y upwards. Second row: 667 / 6.67 = 100, so (1, -2) gives 375 + 100 and
    // 667 - 200. Last row: 400 / 2 = 200, and one unit right of the camera gives 225 + 200 = 425.
    const Case cases[] = {
        {750, 1334, 6.67f, {0, 0, -10}, {0, 0, 0}, {375, 667}},
        {750, 1334, 6.67f, {0, 0, -10}, {1, -2, 0}, {475, 467}},
        {1080, 1920, 9.6f, {0, 0, -10}, {-5.4f, 9.6f, 0}, {0, 1920}},
        {450, 800, 2.0f, {1, 1, -10}, {2, 1, 0}, {425, 400}},  // zoomed in, moved
    };
    for (const auto& c : cases) {
        Runtime rt(c.w, c.h);
        Camera& cam = rt.MainCamera();
        cam.orthographicSize = c.size;
        cam.position = c.cam;
        Vec2 s = cam.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.w << "x" << c.h;
        // Starts from the table's screen point and not from the s computed above, so an error
        // shared by both conversions cannot cancel out.
        Vec3 back = cam.ScreenToWorld(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }
    Runtime rt(750, 1334);
    EXPECT_FLOAT_EQ(rt.MainCamera().orthographicSize, 6.67f);  // 100 pixels per unit by default
}

TEST(Widgets, ReferenceRectsScaleWithTheColumnAndCentreInIt) {
    Runtime rt(1080, 1920);  // 16:9, scale 1920/1334
    GameObject& bar = rt.CreateObject("optFrame");
    // As wide as the reference column and anchored at its bottom centre, so its left edge is the
    // column's own. Scaled, 750 gives about 1079.5 of the 1080 pixels, which leaves an offset of
    // about 0.27 on either side.
    bar.AddComponent<Widget>(Vec2{0, 90}, Vec2{750, 180}, Vec2{0.5f, 0});
    GameObject& child = rt.CreateObject("btn", &bar);
    child.AddComponent<Widget>(Vec2{10, 0}, Vec2{50, 50}, Vec2{0, 0.5f});
    float s = 1920.0f / 1334.0f;
    float offset = (1080 - 750 * s) / 2;
    Rect r = bar.GetComponent<Widget>()->ScreenRect();
    EXPECT_NEAR(r.x, offset, 1e-3);
    EXPECT_NEAR(r.w, 750 * s, 1e-3);
    EXPECT_NEAR(bar.GetComponent<Widget>()->ScreenPosition().y, 90 * s, 1e-3);
    Vec2 c = child.GetComponent<Widget>()->ScreenPosition();
    EXPECT_NEAR(c.x, offset + 10 * s, 1e-3);
    // The child hangs from the bar's left middle with no vertical shift. The bar reaches from 0 to
    // 180 reference pixels, so its middle is at 90 and the child gets the same y as the bar.
    EXPECT_NEAR(c.y, 90 * s, 1e-3);
}

TEST(Column, ThePortraitShapeFitsTheSafeAreaAndCarriesWidgetsWorldAndPresses) {
    struct Case {
        int w, h;
        Margins insets;
        Rect column;
    };
    const float wide = 750.0f / 1334.0f;  // wider than the shape: a centred column
    // The insets run top, right, bottom, left and y runs upwards. A notch of 47 and a bar of 34
    // leave 844 - 81 = 763 from y = 34. Insets of 10 left and 30 right leave 1960, and the 449.8
    // wide column is centred in that and not in the window.
    const Case cases[] = {
        {750, 1334, {}, {0, 0, 750, 1334}},
        {390, 844, {}, {0, 0, 390, 844}},  // a phone narrower than the shape: the whole screen
        // A notch and a home bar: the column takes what is left between them.
        {390, 844, {47, 0, 34, 0}, {0, 34, 390, 763}},
        {1334, 750, {}, {(1334 - 750 * wide) / 2, 0, 750 * wide, 750}},
        {2000, 800, {0, 30, 0, 10}, {10 + (1960 - 800 * wide) / 2, 0, 800 * wide, 800}},
        // Insets that make no sense are taken as none.
        {1334, 750, {-5, NAN, -1, -2}, {(1334 - 750 * wide) / 2, 0, 750 * wide, 750}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Runtime rt(750, 1334);
        rt.SetOutsideColor({1, 2, 3, 255});
        // The new size travels through the event queue like a press, so the column is only up to
        // date after the frame that follows.
        rt.PushEvent(InputEvent::ResizeTo(c.w, c.h, c.insets));
        rt.RunOneFrame(kDt);
        const Rect& col = rt.Column();
        EXPECT_NEAR(col.x, c.column.x, 0.01);
        EXPECT_NEAR(col.y, c.column.y, 0.01);
        EXPECT_NEAR(col.w, c.column.w, 0.01);
        EXPECT_NEAR(col.h, c.column.h, 0.01);
        EXPECT_FLOAT_EQ(rt.UiScale(), col.w / 750.0f);  // the layouts fit the column's width

        std::vector<std::string> j;
        rt.MainCamera().Reset();
        EXPECT_FLOAT_EQ(rt.MainCamera().PixelsPerUnit(), 100.0f);  // the normal view
        // A modal shade fills the column; a widget at the top right corner sits in its corner.
        GameObject& shade = rt.CreateObject("shade");
        // This object has a Widget and neither Image nor Button, so it adds nothing to the draw
        // list. It also has to let the press in the column's centre through to the tile below.
        shade.AddComponent<Widget>().fillScreen = true;
        EXPECT_EQ(shade.GetComponent<Widget>()->ScreenRect(), col);
        GameObject& corner = rt.CreateObject("corner");
        // Its centre is 50 in from the top right anchor and its half size is 50, so its outer
        // corner meets the column's corner exactly.
        corner.AddComponent<Widget>(Vec2{-50, -50}, Vec2{100, 100}, Vec2{1, 1});
        Rect r = corner.GetComponent<Widget>()->ScreenRect();
        EXPECT_NEAR(r.x + r.w, col.x + col.w, 0.01);
        EXPECT_NEAR(r.y + r.h, col.y + col.h, 0.01);
        // The world's origin is the column's centre; a sprite reaching past the column is covered
        // there and takes no press there.
        EXPECT_EQ(rt.MainCamera().WorldToScreen({0, 0, 0}), col.Center());
        GameObject& wideTile = rt.CreateObject("wideTile");
        // 100000 pixels across reaches past both sides of the column in all the cases, so the
        // covering bands and the press outside the column have something to act on.
        auto& s = wideTile.AddComponent<Sprite>(MakeBoxImage("w", 100000, 100, {9, 9, 9, 255}));
        s.pressArea = true;
        wideTile.AddComponent<Probe>(&j, false);
        rt.RunOneFrame(kDt);
        const auto& items = rt.LastDrawList().items;
        EXPECT_EQ(rt.LastDrawList().clearColor, (Color32{1, 2, 3, 255}));
        ASSERT_FALSE(items.empty());
        EXPECT_TRUE(std::holds_alternative<DrawImage>(items[0]));  // the world first
        std::size_t bands = 0;
        for (const auto& it : items) {
            if (const auto* b = std::get_if<DrawRect>(&it);
                b && b->color == Color32{1, 2, 3, 255}) {
                ++bands;
                // The column is shrunk by one pixel on each side before the comparison, so a band
                // may touch or be rounded onto the edge without counting as an overlap.
                EXPECT_FALSE(b->rect.Overlaps(Rect{col.x + 1, col.y + 1, col.w - 2, col.h - 2}));
            }
        }
        // Bands come in pairs, left and right or bottom and top. The notch case has only a y
        // offset and gets two, the wide windows have only an x offset and get two, and a column
        // filling the window gets none.
        EXPECT_EQ(bands, (col.x > 0.5f ? 2u : 0u) + (col.y > 0.5f ? 2u : 0u));
        // The second point lies 2 pixels left of the column, where the tile still reaches. Where
        // the column starts at x = 0 this is off the screen, and the answer must be the same.
        for (Vec2 p : {col.Center(), Vec2{col.x - 2, col.Center().y}}) {
            rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
            rt.RunOneFrame(kDt);
            rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
            rt.RunOneFrame(kDt);
        }
        EXPECT_EQ(std::count(j.begin(), j.end(), "press wideTile"), 1) << "in the column only";
    }
}

TEST(Widgets, AButtonTakesPressesAFingertipWideAroundASmallFace) {
    Runtime rt(390, 844);  // the column is the screen: 0.52 screen pixels a reference pixel
    int clicks = 0;
    GameObject& b = rt.CreateObject("btnBack");
    b.AddComponent<Widget>(Vec2{0, 0}, Vec2{40, 120});
    b.AddComponent<Image>();
    b.AddComponent<Button>().AddListener([&] { ++clicks; });
    GameObject& plain = rt.CreateObject("plain");
    plain.AddComponent<Widget>(Vec2{0, 200}, Vec2{40, 40});
    plain.AddComponent<Image>();
    const float s = rt.UiScale();
    const Vec2 c = b.GetComponent<Widget>()->ScreenPosition();
    Rect press = b.GetComponent<Widget>()->ScreenPressRect();
    // The face is 40 wide and grows to kMinPressSize about the same centre. The taps below pin
    // that size: 42 and 43 from the centre must hit and 46 must miss, so half of it lies between
    // 43 and 46.
    EXPECT_NEAR(press.w, kMinPressSize * s, 1e-3);  // grown across...
    EXPECT_NEAR(press.h, 120 * s, 1e-3);            // ...but not where it is already large
    EXPECT_EQ(press.Center(), c);
    EXPECT_EQ(plain.GetComponent<Widget>()->ScreenPressRect(),
              plain.GetComponent<Widget>()->ScreenRect());
    auto tap = [&](Vec2 p) {
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
        rt.RunOneFrame(kDt);
        rt.PushEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
        rt.RunOneFrame(kDt);
    };
    tap({c.x + 42 * s, c.y});  // beside the face, within the fingertip
    EXPECT_EQ(clicks, 1);
    tap({c.x + 46 * s, c.y});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rt.PressTargetAt({c.x - 43 * s, c.y}), &b);
    // The plain widget has no Button, so its area does not grow: 21 from its centre is already
    // past its half width of 20.
    EXPECT_EQ(rt.WidgetAt({c.x + 21 * s, c.y + 200 * s}), nullptr);  // a plain widget: its face
}

// Sprites are drawn by sort order and not by creation, so b with order 1 comes before a with order
// 5. The widget's text follows, one item for each wrapped line, which makes four items in all.
TEST(DrawList, WorldBySortOrderThenWidgetsInTreeOrderWithWrappedText) {
    Runtime rt;
    auto img = MakeBoxImage("box", 100, 100, {255, 255, 255, 255});
    GameObject& a = rt.CreateObject("a");
    a.AddComponent<Sprite>(img, 5);
    GameObject& b = rt.CreateObject("b");
    b.SetLocalScale(2);
    b.AddComponent<Sprite>(img, 1);
    GameObject& label = rt.CreateObject("txt");
    label.AddComponent<Widget>(Vec2{0, 0}, Vec2{120, 200});
    // Nine characters take 108 of the 120 pixels, so "aaaa bbbb" fits. All fourteen would need
    // 168, so the last word wraps. As y runs upwards, the first line has the greater y.
    auto& t = label.AddComponent<Text>("aaaa bbbb cccc", 20);  // 12 px a char: two words a line
    t.wrap = true;
    GameObject& off = rt.CreateObject("off");
    off.SetLocalPosition({100, 0, 0});
    off.AddComponent<Sprite>(img, 9);  // off screen: culled
    rt.RunOneFrame(kDt);
    const auto& items = rt.LastDrawList().items;
    ASSERT_EQ(items.size(), 4u);
    const auto& first = std::get<DrawImage>(items[0]);
    // Scaled by 2, the 100 pixel box is 200 wide and centred on (375, 667), so its corner is at
    // (275, 567). The unscaled one starts at (325, 617).
    EXPECT_EQ(first.dest, (Rect{275, 567, 200, 200}));  // b: scale 2, order 1
    EXPECT_EQ(std::get<DrawImage>(items[1]).dest, (Rect{325, 617, 100, 100}));
    EXPECT_EQ(std::get<DrawText>(items[2]).text, "aaaa bbbb");
    EXPECT_EQ(std::get<DrawText>(items[3]).text, "cccc");
    EXPECT_GT(std::get<DrawText>(items[2]).rect.y, std::get<DrawText>(items[3]).rect.y);
    rt.RunOneFrame(kDt);
    EXPECT_FALSE(rt.NeedsFrame());  // nothing moved, nothing waits
    // An action still ahead does not ask for frames. A host can sleep for TimeUntilNextAction
    // instead, here the full 2 s as no frame has run since.
    rt.After(a, 2, [] {});
    EXPECT_FALSE(rt.NeedsFrame());
    EXPECT_DOUBLE_EQ(*rt.TimeUntilNextAction(), 2.0);
    a.SetLocalPosition({1, 0, 0});
    rt.RunOneFrame(kDt);
    EXPECT_TRUE(rt.NeedsFrame());  // the picture changed last frame
}

TEST(Focus, TheRingFramesTheFocusedWidgetOrTileOverEverythingWhileItIsShown) {
    Runtime rt;
    auto img = MakeBoxImage("box", 100, 100, {255, 255, 255, 255});
    GameObject& tile = rt.CreateObject("tile");
    tile.AddComponent<Sprite>(img, 5);
    GameObject& button = rt.CreateObject("button");
    button.AddComponent<Widget>(Vec2{0, -300}, Vec2{200, 100});
    rt.SetFocusColors({1, 1, 1, 255}, {9, 9, 9, 255});
    // Picks out the ring by its stroke: only outlines have a stroke width above 0, so filled
    // rectangles are left out.
    auto ring = [&rt]() -> std::vector<DrawRect> {
        std::vector<DrawRect> out;
        for (const auto& item : rt.LastDrawList().items) {
            if (const auto* r = std::get_if<DrawRect>(&item); r && r->strokeWidth > 0) {
                out.push_back(*r);
            }
        }
        return out;
    };
    rt.RunOneFrame(kDt);
    EXPECT_TRUE(ring().empty());
    // The tile comes last on purpose, since the focus must still be on it when it is hidden below.
    for (GameObject* o : {&button, &tile}) {
        rt.SetFocus(o);
        rt.RunOneFrame(kDt);
        const Rect at = *rt.ScreenRectOf(*o);
        const auto r = ring();
        ASSERT_EQ(r.size(), 2u) << o->Name();
        // Dark edges outside, the bright core over them, a little way around the object, last.
        EXPECT_EQ(r[0].color, (Color32{1, 1, 1, 255}));
        EXPECT_EQ(r[1].color, (Color32{9, 9, 9, 255}));
        // The wider dark stroke is drawn first and the thinner bright one over it, so dark shows
        // on both sides of the core.
        EXPECT_GT(r[0].strokeWidth, r[1].strokeWidth);
        EXPECT_LT(r[0].rect.x, at.x);
        EXPECT_GT(r[0].rect.x + r[0].rect.w, at.x + at.w);
        EXPECT_TRUE(std::holds_alternative<DrawRect>(rt.LastDrawList().items.back()));
    }
    // Hiding the focused object clears the focus itself and not just the ring, so Focus gives null
    // after the frame.
    tile.SetActive(false);
    rt.RunOneFrame(kDt);
    EXPECT_TRUE(ring().empty());
    EXPECT_EQ(rt.Focus(), nullptr);
}

// Since moves the caller's cursor forward, so each reader keeps its own place and one reader's
// call takes nothing from the other. An empty message is not kept.
TEST(Announcer, EachReaderHearsEverythingOnceAndALateOneTheLastFew) {
    Announcer a;
    std::uint64_t dump = 0, page = 0;
    a.Say("one");
    a.Say("");
    a.Say("two");
    EXPECT_EQ(a.Since(dump), (std::vector<std::string>{"one", "two"}));
    a.Say("three");
    EXPECT_EQ(a.Since(page), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(a.Since(dump), (std::vector<std::string>{"three"}));
    EXPECT_TRUE(a.Since(dump).empty());
    // A hundred messages are more than the announcer keeps. The page reader stopped at "three", so
    // it gets just the newest kKeep of them, ending with "99".
    for (int k = 0; k < 100; ++k) {
        a.Say(std::to_string(k));
    }
    const auto late = a.Since(page);
    ASSERT_EQ(late.size(), Announcer::kKeep);
    EXPECT_EQ(late.back(), "99");
}

// Counts what it is asked to measure.
class CountingMeasurer final : public TextMeasurer {
  public:
    float Width(std::string_view text, float fontPx) const override {
        asked.emplace_back(text);
        return fixed.Width(text, fontPx);
    }
    // Mutable because Width is const in the interface, yet each call has to be noted. The test
    // computes its own expected widths through fixed, which leaves this list to the runtime's
    // calls.
    mutable std::vector<std::string> asked;
    FixedWidthTextMeasurer fixed;
};

TEST(DrawList, AWorldTextIsMeasuredOncePerTextWhateverItsScale) {
    Runtime rt;
    CountingMeasurer m;
    rt.SetTextMeasurer(&m);
    GameObject& o = rt.CreateObject("label");
    auto& t = o.AddComponent<WorldText>("WAVE", 40);
    // Four frames at four scales, but one entry in asked: the width is measured once and scaled to
    // each frame's font size. Only a change of text, as to "TIDE" below, calls for a new
    // measurement.
    for (float s : {1.0f, 1.1f, 1.23f, 0.9f}) {  // a scale tween's frames
        o.SetLocalScale(s);
        rt.RunOneFrame(kDt);
        const auto& item = std::get<DrawText>(rt.LastDrawList().items.at(0));
        EXPECT_NEAR(item.rect.w, m.fixed.Width("WAVE", item.fontPx), 1e-3) << s;
    }
    EXPECT_EQ(m.asked, std::vector<std::string>{"WAVE"});
    t.text = "TIDE";
    rt.RunOneFrame(kDt);
    rt.RunOneFrame(kDt);
    EXPECT_EQ(m.asked, (std::vector<std::string>{"WAVE", "TIDE"}));
    // The measurer is a local declared after the runtime and so is destroyed first. Taking it out
    // here keeps the runtime from holding a pointer to a dead object.
    rt.SetTextMeasurer(nullptr);
}

TEST(MainThreadQueue, CallbacksPostedFromAnotherThreadRunAtTheNextFrameInOrder) {
    Runtime rt;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            rt.PostToMain([&seen, i] { seen.push_back(i); });
        }
    });
    // Joining first means all hundred posts are queued, and that seen is touched by this thread
    // alone. It is still empty because posting only queues the callback.
    worker.join();
    EXPECT_TRUE(seen.empty());
    // Waiting callbacks alone make a frame due, so a host that sleeps between frames does not
    // leave them lying.
    EXPECT_TRUE(rt.NeedsFrame());
    rt.RunOneFrame(kDt);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
    // Posted while running: waits for the frame after.
    rt.PostToMain([&] { rt.PostToMain([&] { seen.push_back(-1); }); });
    rt.RunOneFrame(kDt);
    EXPECT_EQ(seen.size(), 100u);
    rt.RunOneFrame(kDt);
    EXPECT_EQ(seen.back(), -1);
}

}  // namespace
}  // namespace qm
