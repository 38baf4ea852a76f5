// Browser-side preferences (commit and its answer, failure, damage), pack bundles (lookup, a
// folder asked for and awaited) and the packaged settings read from the site the build assembles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Log.h"
#include "platform/web/WebPreferences.h"
#include "platform/web/WebResources.h"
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
    std::vector<std::string> asked;
    WebResources r([&](const std::string& folder) { asked.push_back(folder); });
    EXPECT_TRUE(r.Arriving("Data/CG/EASY/lst_1"));
    EXPECT_FALSE(r.Load("Data/CG/EASY/lst_0"));
    EXPECT_TRUE(r.Arriving("./Data/CG/EASY/lst_0"));
    EXPECT_EQ(asked, std::vector<std::string>{"Data/CG/EASY/"});
    EXPECT_FALSE(logs.Contains("Resource not found: Data/CG/EASY/lst_0.txt"));
    ASSERT_TRUE(r.AddBundle(kEasy));
    EXPECT_FALSE(r.Arriving("Data/CG/EASY/lst_1"));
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
    EXPECT_FALSE(logs.Contains("Settings: no settings.json among the packaged files, using the "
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
