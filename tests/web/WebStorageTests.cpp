// Browser-side preferences (commit and its answer, failure, damage, tabs sharing the record),
// pack bundles (lookup, a
// folder asked for and awaited) and the packaged settings read from the site the build assembles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Log.h"
#include "platform/services/PrefsMerge.h"
#include "platform/web/WebPreferences.h"
#include "platform/web/WebResources.h"
#include "progress/Common.h"
#include "tests/support/TestFiles.h"

namespace qm {
namespace {

int Warnings(const MemoryLogSink& logs) {
    int n = 0;
    for (const auto& l : logs.Lines()) {
        n += l.level == LogLevel::Warning;
    }
    return n;
}

// The page's side of the commits: what it was handed, answered when the test says so.
struct FakeStorage {
    std::vector<std::string> started;   // each commit's bytes, in order
    std::optional<std::string> stored;  // what the last completed transaction wrote
    int answered = 0;
    WebPreferences::CommitFn Commit() {
        return [this](const std::string& bytes) { started.push_back(bytes); };
    }
    bool Waiting() const { return answered < static_cast<int>(started.size()); }
    void Complete(WebPreferences& p) {
        ASSERT_TRUE(Waiting());
        stored = started[static_cast<std::size_t>(answered++)];
        p.Answer(std::nullopt);
    }
    void Refuse(WebPreferences& p, const std::string& why) {
        ASSERT_TRUE(Waiting());
        ++answered;
        p.Answer(why);
    }
};

TEST(WebPreferences, ASaveIsDoneOnlyOnceItsTransactionHasCompleted) {
    FakeStorage storage;
    WebPreferences first(std::nullopt, storage.Commit());
    EXPECT_TRUE(first.Save());  // nothing written: nothing to wait for
    first.SetInt("TOTAL_COIN", 205);
    first.SetString("CURR_DATA_DIR", "Data/CG/EASY/");
    EXPECT_TRUE(storage.started.empty());  // nothing is written until Save
    EXPECT_FALSE(first.Save());
    ASSERT_EQ(storage.started.size(), 1u);
    EXPECT_TRUE(first.Committing());
    EXPECT_FALSE(first.Persistent());
    EXPECT_FALSE(first.Save());  // asked again before the answer: still not done
    storage.Complete(first);
    EXPECT_TRUE(first.Persistent());
    EXPECT_TRUE(first.Save());
    EXPECT_EQ(storage.started.size(), 1u);  // the save asked for meanwhile had nothing new

    WebPreferences second(storage.stored, storage.Commit());
    EXPECT_TRUE(second.LoadedCleanly());
    EXPECT_EQ(second.GetInt("TOTAL_COIN"), 205);
    EXPECT_EQ(second.GetString("CURR_DATA_DIR"), "Data/CG/EASY/");
}

TEST(WebPreferences, SavesAskedForDuringACommitMakeOneMoreCommitOfEverything) {
    FakeStorage storage;
    WebPreferences p(std::nullopt, storage.Commit());
    p.SetInt("A", 1);
    p.Save();
    p.SetInt("B", 2);
    p.Save();
    p.SetInt("C", 3);
    p.Save();
    ASSERT_EQ(storage.started.size(), 1u);
    storage.Complete(p);
    ASSERT_EQ(storage.started.size(), 2u);  // started with the answer, before any frame
    EXPECT_FALSE(p.Persistent());
    storage.Complete(p);
    EXPECT_TRUE(p.Persistent());
    WebPreferences next(storage.stored, {});
    EXPECT_EQ(next.GetInt("A") + next.GetInt("B") + next.GetInt("C"), 6);

    // A write during a commit without a save of its own waits for the next save.
    p.SetInt("A", 10);
    p.Save();
    p.SetInt("D", 4);
    storage.Complete(p);
    EXPECT_EQ(storage.started.size(), 3u);
    EXPECT_FALSE(p.Persistent());
    EXPECT_FALSE(p.Save());
    storage.Complete(p);
    EXPECT_TRUE(p.Persistent());
}

TEST(WebPreferences, RefusedStorageWarnsOnceAndTheGameKeepsItsValues) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    FakeStorage storage;
    WebPreferences p(std::nullopt, storage.Commit());
    p.SetInt("TOTAL_COIN", 5);
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(Warnings(logs), 0);  // no verdict before the browser's answer
    storage.Refuse(p, "storage is full");
    p.SetInt("TOTAL_COIN", 10);
    EXPECT_FALSE(p.Save());
    storage.Refuse(p, "storage is full");
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(
        logs.Contains("Preferences could not be saved in browser storage: storage is full"));
    EXPECT_EQ(p.GetInt("TOTAL_COIN"), 10);
    EXPECT_FALSE(p.Persistent());
    EXPECT_FALSE(p.Save());  // a refused save is tried again even with nothing new
    storage.Complete(p);
    EXPECT_EQ(storage.started.size(), 3u);
    EXPECT_TRUE(p.Save());  // nothing new: no trip to storage
    EXPECT_EQ(storage.started.size(), 3u);
    p.SetInt("TOTAL_COIN", 11);
    p.Save();
    storage.Refuse(p, "storage refused (SecurityError)");
    EXPECT_EQ(Warnings(logs), 2);  // a new failure after a success is reported again

    WebPreferences none(std::nullopt, {});
    none.SetInt("TOTAL_COIN", 1);
    EXPECT_FALSE(none.Save());
    EXPECT_TRUE(logs.Contains("Preferences could not be saved in browser storage: no storage"));
}

TEST(WebPreferences, DamagedStorageStartsEmptyAndIsReplacedByTheNextSave) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    FakeStorage storage;
    WebPreferences p(std::string("QMPREFS 1\ngarbage"), storage.Commit());
    EXPECT_FALSE(p.LoadedCleanly());
    EXPECT_TRUE(p.Keys().empty());
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_FALSE(p.Save());  // even with no write, the damaged bytes are replaced
    EXPECT_EQ(storage.started.size(), 1u);
    storage.Complete(p);
    EXPECT_TRUE(p.LoadedCleanly());
    EXPECT_TRUE(p.Save());
}

TEST(PrefsMerge, EachKeyMergesByItsKind) {
    const PrefMergeRule rule = &Common::MergeOf;
    struct Case {
        const char* key;
        std::optional<PrefValue> base, mine, stored, want;
    } cases[] = {
        // Ledgers: both tabs' changes since their reads, never below 0.
        {"TOTAL_COIN", 100, 105, 250, 255},
        {"TOTAL_COIN", 150, 0, 0, 0},  // the same coins spent twice leave none, not a debt
        {"TOTAL_COIN", std::nullopt, 5, 150, 155},
        {"COUNT_SHOW_ALERT", 11, 0, 12, 1},  // a reset here, a count there
        {"qm.stat.hintsBought", 2, 3, 4, 5},
        // Forward only: the higher level, a done flag kept.
        {"0_EASY", 0, 1, 2, 2},
        {"0_EASY", 0, 3, 2, 3},
        {"0_EASY_done_all", std::nullopt, std::nullopt, 1, 1},
        {"FIRST_PLAY_0", 0, 1, std::nullopt, 1},
        // The last writer: mine when I changed it, else storage's.
        {"CURR_DATA_DIR", "Data/CG/EASY/lst_", "Data/CG/HARD/lst_", "Data/CG/MEDIUM/lst_",
         "Data/CG/HARD/lst_"},
        {"CURRENT_PACK", 1, 1, 3, 3},
        {"qm.sound", 1, 0, 1, 0},
        {"qm.new", std::nullopt, std::nullopt, 7, 7},
        // A string where a number belongs merges as the last writer.
        {"TOTAL_COIN", 100, "x", 250, "x"},
        {"0_EASY", 4, 4, "y", "y"},
    };
    for (const auto& c : cases) {
        PrefMap base, mine, stored;
        for (auto [map, v] : {std::pair{&base, c.base}, {&mine, c.mine}, {&stored, c.stored}}) {
            if (v) {
                map->emplace(c.key, *v);
            }
        }
        PrefMap out = MergePrefs(base, mine, stored, rule);
        auto it = out.find(c.key);
        std::optional<PrefValue> got;
        if (it != out.end()) {
            got = it->second;
        }
        EXPECT_EQ(got, c.want) << c.key;
    }
}

// Tabs of one page on one record: each commit's transaction reads the record and writes the
// merge, as the page does.
struct SharedRecord {
    std::optional<std::string> bytes;
    std::vector<bool> damagedSeen;
    std::unique_ptr<WebPreferences> Tab() {
        auto p = std::make_unique<WebPreferences>(bytes, [](const std::string&) {});
        p->SetMergeRule(&Common::MergeOf);
        return p;
    }
    void Commit(WebPreferences& p, std::optional<std::string> refused = std::nullopt) {
        ASSERT_TRUE(p.Committing());
        bool damaged = false;
        std::string merged = p.MergeStored(bytes, &damaged);
        damagedSeen.push_back(damaged);
        if (!refused) {
            bytes = merged;
        }
        p.Answer(refused);
    }
};

TEST(WebPreferences, TabsOnOneRecordKeepEachOthersLevelsAndCoins) {
    SharedRecord record;
    auto a = record.Tab(), b = record.Tab();  // both open on a fresh store
    b->SetInt("0_EASY", 2);
    b->SetInt("TOTAL_COIN", 10);
    b->SetString("CURR_DATA_DIR", "Data/CG/EASY/lst_");
    b->Save();
    record.Commit(*b);
    // The tab opened before: its level done and its coins meet the other's.
    a->SetInt("0_EASY", 1);
    a->SetInt("TOTAL_COIN", 5);
    a->SetInt("0_HARD_done_all", 1);
    a->Save();
    record.Commit(*a);
    EXPECT_EQ(a->GetInt("0_EASY"), 2);  // the tab plays on with the merged store
    EXPECT_EQ(a->GetInt("TOTAL_COIN"), 15);
    EXPECT_EQ(a->GetString("CURR_DATA_DIR"), "Data/CG/EASY/lst_");
    // The other way round, with a refused commit between: nothing is counted twice.
    b->SetInt("TOTAL_COIN", 160);  // a reward
    b->Save();
    record.Commit(*b, "storage is full");
    b->Save();
    record.Commit(*b);
    EXPECT_EQ(b->GetInt("TOTAL_COIN"), 165);
    EXPECT_EQ(b->GetInt("0_HARD_done_all"), 1);
    WebPreferences next(record.bytes, {});
    EXPECT_EQ(next.GetInt("TOTAL_COIN"), 165);
    EXPECT_EQ(next.GetInt("0_EASY"), 2);
    for (const WebPreferences* tab : {a.get(), b.get(), &next}) {
        EXPECT_FALSE(tab->HasKey(WebPreferences::kRecordKey));  // the record's, not the game's
    }

    // The record gone (site data cleared, the database deleted) or damaged: the next commit
    // writes what the tab holds, and says so for the damaged one.
    for (std::optional<std::string> lost : {std::optional<std::string>(), {"QMPREFS 1\ngarbage"}}) {
        record.bytes = lost;
        b->SetInt("0_MEDIUM", 1);
        b->Save();
        record.Commit(*b);
        EXPECT_EQ(record.damagedSeen.back(), lost.has_value());
        WebPreferences after(record.bytes, {});
        EXPECT_EQ(after.GetInt("TOTAL_COIN"), 165);
        EXPECT_EQ(after.GetInt("0_EASY"), 2);
        EXPECT_EQ(after.GetInt("0_MEDIUM"), 1);
    }

    // A new tab starts the record afresh (after a delete from another tab): the tabs that read
    // the old one bring their progress back, and the coins they share count once.
    record.bytes.reset();
    auto c = record.Tab();
    c->SetInt("CURRENT_GAME_ID", 0);
    c->Save();
    record.Commit(*c);
    for (WebPreferences* tab : {a.get(), b.get()}) {
        tab->SetInt("CURRENT_PACK", 2);
        tab->Save();
        record.Commit(*tab);
    }
    WebPreferences fresh(record.bytes, {});
    EXPECT_EQ(fresh.GetInt("TOTAL_COIN"), 165);
    EXPECT_EQ(fresh.GetInt("0_EASY"), 2);
    EXPECT_EQ(fresh.GetInt("0_MEDIUM"), 1);
}

TEST(WebPreferences, ARecordThatIsNotBytesStartsAnEmptyStoreWithOneWarning) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    WebPreferences p(
        std::nullopt, [](const std::string&) {}, "the record is a number, not bytes");
    EXPECT_FALSE(p.LoadedCleanly());
    EXPECT_TRUE(p.Keys().empty());
    EXPECT_FALSE(p.Save());  // the record is replaced (and kept aside) by the first save
    bool damaged = false;
    p.MergeStored(std::string(), &damaged);
    EXPECT_TRUE(damaged);
    p.Answer(std::nullopt);
    EXPECT_TRUE(p.Persistent());
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(
        logs.Contains("Preferences in browser storage are damaged (the record is a number, "
                      "not bytes); starting with an empty store"));
}

constexpr const char* kEasy =
    R"({"Data/CG/EASY/lst_0.txt":"Life\nAnon\nHello world\n\n0","Data/CG/EASY/lst_1.txt":"b"})";

TEST(WebResources, FilesComeFromBundlesByTheGamesPaths) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    WebResources r;
    ASSERT_TRUE(r.AddBundle(kEasy));
    EXPECT_TRUE(r.HasFolder("Data/CG/EASY/"));
    EXPECT_EQ(r.FileCount(), 2u);
    struct Case {
        const char* path;
        std::optional<std::string> want;
    } cases[] = {
        {"Data/CG/EASY/lst_0", "Life\nAnon\nHello world\n\n0"},
        {"./Data//CG/EASY/lst_1", "b"},
        {"Data/CG/EASY/lst_2", std::nullopt},
        {"Data/CG/../CG/EASY/lst_0", std::nullopt},
        {"/Data/CG/EASY/lst_0", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Load(c.path), c.want) << c.path;
    }
    EXPECT_FALSE(r.AddBundle("[1, 2]"));
    EXPECT_FALSE(r.AddBundle("{not json"));
    EXPECT_TRUE(logs.Contains("Pack bundle is not a JSON object; its levels are missing"));
}

TEST(WebResources, AFolderNotArrivedYetIsAskedForOnceAndAwaited) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    std::vector<std::string> asked, waited;
    WebResources r([&](const std::string& folder) { asked.push_back(folder); },
                   [&](const std::string& folder) { waited.push_back(folder); });
    EXPECT_TRUE(r.Arriving("Data/CG/EASY/lst_1"));
    EXPECT_FALSE(r.Load("Data/CG/EASY/lst_0"));
    EXPECT_TRUE(r.Arriving("./Data/CG/EASY/lst_0"));
    EXPECT_EQ(asked, std::vector<std::string>{"Data/CG/EASY/"});
    // Each look after the first tells the page the folder is still waited for (its card).
    EXPECT_EQ(waited, (std::vector<std::string>{"Data/CG/EASY/", "Data/CG/EASY/"}));
    EXPECT_FALSE(logs.Contains("Resource not found: Data/CG/EASY/lst_0.txt"));
    ASSERT_TRUE(r.AddBundle(kEasy));
    EXPECT_FALSE(r.Arriving("Data/CG/EASY/lst_1"));
    EXPECT_EQ(waited.size(), 2u);  // arrived: no longer waited for
    EXPECT_EQ(r.Load("Data/CG/EASY/lst_1"), "b");
    EXPECT_FALSE(r.Arriving("Data/CG/EASY/lst_9"));  // its folder came without it
    EXPECT_FALSE(r.Load("Data/CG/EASY/lst_9"));
    EXPECT_TRUE(logs.Contains("Resource not found: Data/CG/EASY/lst_9.txt"));
    EXPECT_FALSE(r.Arriving("../outside"));

    // A folder the page could not fetch is missing from then on and not asked for again.
    EXPECT_TRUE(r.Arriving("Data/CG/HARD/lst_0"));
    r.BundleFailed("Data/CG/HARD/");
    EXPECT_FALSE(r.Arriving("Data/CG/HARD/lst_0"));
    EXPECT_FALSE(r.Load("Data/CG/HARD/lst_1"));
    EXPECT_TRUE(logs.Contains("Resource not found: Data/CG/HARD/lst_1.txt"));
    r.BundleFailed("Data/CG/MEDIUM/");  // from the background fetch, before anyone asked
    EXPECT_FALSE(r.Arriving("Data/CG/MEDIUM/lst_0"));
    EXPECT_EQ(asked.size(), 2u);
    ASSERT_TRUE(r.AddBundle(R"({"Data/CG/HARD/lst_0.txt":"late"})"));  // a late bundle still counts
    EXPECT_EQ(r.Load("Data/CG/HARD/lst_0"), "late");

    WebResources offline;  // no page to ask: nothing is ever on its way
    EXPECT_FALSE(offline.Arriving("Data/CG/EASY/lst_0"));
}

// The site as the page serves it: the root bundle before start-up, each folder the game asks
// for answered afterwards from data/<folder>bundle.json (or not found).
struct SitePage {
    std::filesystem::path site;
    std::vector<std::string> asked;
    std::unique_ptr<WebResources> resources;
    explicit SitePage(std::filesystem::path s) : site(std::move(s)) {
        resources = std::make_unique<WebResources>(
            [this](const std::string& folder) { asked.push_back(folder); });
        resources->AddRootBundle(Bundle(""));
    }
    std::optional<std::string> Bundle(const std::string& folder) const {
        return test::ReadFile((site / "data" / (folder + "bundle.json")).string());
    }
    void AnswerAll() {
        for (const std::string& folder : asked) {
            if (auto text = Bundle(folder)) {
                resources->AddBundle(*text);
            } else {
                resources->BundleFailed(folder);
            }
        }
    }
};

TEST(WebResources, TheAssembledSiteCarriesThePackagedSettings) {
    test::ScratchDir dir;
    std::filesystem::path data = dir.Path() / "data", site = dir.Path() / "site";
    std::filesystem::create_directories(data / "Data/CG/EASY");
    std::filesystem::create_directories(site);
    std::filesystem::copy_file(QM_SETTINGS_SOURCE, data / "settings.json");
    test::WriteFile((data / "Data/CG/EASY/lst_0.txt").string(), "Life\nAnon\nHi\n\n0");
    for (const char* built : {"quillmark.js", "quillmark.wasm"}) {
        test::WriteFile((site / built).string(), "");
    }
    std::string cmd = "python3 " + std::string(QM_MAKE_SITE) + " --site " + site.string() +
                      " --static " + QM_WEB_STATIC + " --data " + data.string() + " > " +
                      (dir.Path() / "make_site.log").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    SitePage page(site);
    std::optional<std::string> settings = ReadSettings(page.resources.get());
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings, test::ReadFile(QM_SETTINGS_SOURCE));
    EXPECT_TRUE(page.resources->Arriving("Data/CG/EASY/lst_0"));
    page.AnswerAll();
    EXPECT_EQ(page.resources->Load("Data/CG/EASY/lst_0")->substr(0, 4), "Life");
    EXPECT_EQ(page.asked, (std::vector<std::string>{"Data/CG/EASY/"}));
    EXPECT_FALSE(
        logs.Contains("Settings: no settings.json among the packaged files, using the "
                      "built-in values"));

    // A site without the file: the built-in values, and one line that says so.
    std::filesystem::remove(site / "data/bundle.json");
    SitePage bare(site);
    EXPECT_FALSE(ReadSettings(bare.resources.get()));
    EXPECT_TRUE(bare.asked.empty());  // missing, not on its way
    EXPECT_TRUE(logs.Contains(
        "Settings: no settings.json among the packaged files, using the built-in values"));
}

}  // namespace
}  // namespace qm
