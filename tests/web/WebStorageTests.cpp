// Browser-side preferences (commit, failure, damage), pack bundles (lookup, late fetch) and the
// packaged settings read from the site the build assembles.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"
#include "platform/web/WebPreferences.h"
#include "platform/web/WebResources.h"
#include "tests/platform/TestFiles.h"

namespace qm {
namespace {

int Warnings(const MemoryLogSink& logs) {
    int n = 0;
    for (const auto& l : logs.Lines()) {
        n += l.level == LogLevel::Warning;
    }
    return n;
}

TEST(WebPreferences, SaveCommitsTheWholeStoreAndTheNextVisitReadsIt) {
    std::optional<std::string> storage;
    auto commit = [&](const std::string& bytes) -> std::optional<std::string> {
        storage = bytes;
        return std::nullopt;
    };
    WebPreferences first(std::nullopt, commit);
    first.SetInt("TOTAL_COIN", 205);
    first.SetString("CURR_DATA_DIR", "Data/CG/EASY/");
    EXPECT_FALSE(storage);  // nothing is written until Save
    ASSERT_TRUE(first.Save());
    ASSERT_TRUE(storage);

    WebPreferences second(storage, commit);
    EXPECT_TRUE(second.LoadedCleanly());
    EXPECT_EQ(second.GetInt("TOTAL_COIN"), 205);
    EXPECT_EQ(second.GetString("CURR_DATA_DIR"), "Data/CG/EASY/");
}

TEST(WebPreferences, RefusedStorageWarnsOnceAndTheGameKeepsItsValues) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    std::optional<std::string> failure = "storage is full";
    int commits = 0;
    WebPreferences p(std::nullopt, [&](const std::string&) {
        ++commits;
        return failure;
    });
    p.SetInt("TOTAL_COIN", 5);
    EXPECT_FALSE(p.Save());
    p.SetInt("TOTAL_COIN", 10);
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(
        logs.Contains("Preferences could not be saved in browser storage: storage is full"));
    EXPECT_EQ(p.GetInt("TOTAL_COIN"), 10);
    failure.reset();
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(commits, 3);
    EXPECT_TRUE(p.Save());  // nothing new: no trip to storage
    EXPECT_EQ(commits, 3);
    failure = "storage refused (SecurityError)";
    p.SetInt("TOTAL_COIN", 11);
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(Warnings(logs), 2);  // a new failure after a success is reported again
}

TEST(WebPreferences, DamagedStorageStartsEmptyAndIsReplacedByTheNextSave) {
    MemoryLogSink logs;
    ScopedLogSink scope(&logs);
    int commits = 0;
    WebPreferences p(std::string("QMPREFS 1\ngarbage"), [&](const std::string&) {
        ++commits;
        return std::optional<std::string>();
    });
    EXPECT_FALSE(p.LoadedCleanly());
    EXPECT_TRUE(p.Keys().empty());
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(p.Save());  // even with no write, the damaged bytes are replaced
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(p.LoadedCleanly());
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

TEST(WebResources, AFolderNotArrivedYetIsFetchedOnceAtOnce) {
    std::vector<std::string> asked;
    bool online = true;
    WebResources r([&](const std::string& folder) -> std::optional<std::string> {
        asked.push_back(folder);
        if (!online) {
            return std::nullopt;
        }
        return std::string(kEasy);
    });
    EXPECT_EQ(r.Load("Data/CG/EASY/lst_1"), "b");
    EXPECT_EQ(r.Load("Data/CG/EASY/lst_0")->substr(0, 4), "Life");
    EXPECT_EQ(asked, std::vector<std::string>{"Data/CG/EASY/"});

    online = false;
    EXPECT_FALSE(r.Load("Data/CG/HARD/lst_0"));
    EXPECT_FALSE(r.Load("Data/CG/HARD/lst_1"));  // a failed folder is not asked for again
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(r.HasFolder("Data/CG/HARD/"));
    ASSERT_TRUE(r.AddBundle(R"({"Data/CG/HARD/lst_0.txt":"late"})"));  // the background fetch
    EXPECT_EQ(r.Load("Data/CG/HARD/lst_0"), "late");
}

// The site's bundles as the page serves them: data/<folder>bundle.json, read at once.
WebResources SiteResources(const std::filesystem::path& site, std::vector<std::string>* asked) {
    return WebResources([site, asked](const std::string& folder) -> std::optional<std::string> {
        asked->push_back(folder);
        return test::ReadFile((site / "data" / (folder + "bundle.json")).string());
    });
}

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
    std::vector<std::string> asked;
    WebResources r = SiteResources(site, &asked);
    std::optional<std::string> settings = ReadSettings(&r);
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings, test::ReadFile(QM_SETTINGS_SOURCE));
    EXPECT_EQ(r.Load("Data/CG/EASY/lst_0")->substr(0, 4), "Life");
    EXPECT_EQ(asked, (std::vector<std::string>{"", "Data/CG/EASY/"}));
    EXPECT_FALSE(logs.Contains("Settings: no settings.json among the packaged files, using the "
                               "built-in values"));

    // A site without the file: the built-in values, and one line that says so.
    std::filesystem::remove(site / "data/bundle.json");
    WebResources bare = SiteResources(site, &asked);
    EXPECT_FALSE(ReadSettings(&bare));
    EXPECT_TRUE(logs.Contains(
        "Settings: no settings.json among the packaged files, using the built-in values"));
}

}  // namespace
}  // namespace qm
