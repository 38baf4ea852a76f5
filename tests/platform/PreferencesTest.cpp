// Preferences stores: exact round trips, generations on disk, and a model check against std::map.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/PrefsFormat.h"
#include "puzzle/RandomSource.h"
#include "tests/support/TestFiles.h"

namespace qm {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Keys and values that break naive line- or '='-based formats.
const std::vector<std::string>& AwkwardTexts() {
    // The order matters: the random-session test draws its keys from the first six entries, so new
    // texts belong at the end. The length 10 given with the nul text (3 + 1 + 6 characters) is
    // needed because a std::string built from a bare char pointer stops at the first nul.
    static const std::vector<std::string> texts = {
        "",
        " ",
        "plain",
        "with space",
        "a=b=c",
        "line\nbreak\r\n",
        "i 3:abc 4\n",
        std::string("nul\0inside", 10),
        "\xc3\xbc\xe2\x82\xac \xf0\x9f\x94\x91",
        "\xff\xfe not UTF-8",
        std::string(64 * 1024, 'x'),
    };
    return texts;
}

// Each text goes in twice, once as a value under an "s:" key and once as the key itself, so both
// sides of an entry meet the awkward bytes. No text starts with "s:", so the two entries never
// overwrite each other.
TEST(Preferences, EveryKeyAndValueRoundTripsThroughTheFile) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    PrefMap expected;
    {
        FilePreferences prefs(path);
        for (const auto& text : AwkwardTexts()) {
            prefs.SetString("s:" + text, text);
            prefs.SetString(text, "value of " + text);
            expected["s:" + text] = text;
            expected[text] = "value of " + text;
        }
        for (std::int32_t v : {0, 1, -1, INT_MAX, INT_MIN}) {
            prefs.SetInt("int " + std::to_string(v), v);
            expected["int " + std::to_string(v)] = v;
        }
        ASSERT_TRUE(prefs.Save());
    }
    // A second object has only the disk to learn from, so a value that lived just in the first
    // store's memory would be missing here.
    FilePreferences reopened(path);
    EXPECT_EQ(reopened.Source(), PrefsSource::Main);
    // Comparing whole maps also catches entries that were added, split or given the wrong type,
    // which looking up the expected keys one by one would miss.
    EXPECT_EQ(reopened.Keys(), expected);
    EXPECT_EQ(reopened.GetString(std::string(64 * 1024, 'x')),
              "value of " + std::string(64 * 1024, 'x'));
    EXPECT_EQ(reopened.GetInt("int " + std::to_string(INT_MIN)), INT_MIN);
}

// A key holds one value of one type. Reading it as the other type behaves as if the key were
// absent, although HasKey still reports it.
TEST(Preferences, TypesFallbacksAndReplacement) {
    MemoryPreferences prefs;
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetInt("k"), 0);
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    EXPECT_EQ(prefs.GetString("k"), std::nullopt);

    prefs.SetInt("k", 5);
    EXPECT_TRUE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetString("k"), std::nullopt) << "an integer is not read as a string";

    prefs.SetString("k", "");
    EXPECT_TRUE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetString("k"), "") << "an empty string is a value, not an absence";
    // The string replaced the integer 5 instead of being stored beside it, so the fallback comes
    // back.
    EXPECT_EQ(prefs.GetInt("k", -3), -3);
}

TEST(Preferences, MemoryStoreRecordsWhatEachSaveMadePersistent) {
    MemoryPreferences prefs;
    prefs.SetInt("a", 1);
    EXPECT_TRUE(prefs.Dirty());
    ASSERT_TRUE(prefs.Save());
    // From here the live value is 2 while the persistent one is 1. The failed save must leave that
    // gap: still dirty, still one counted save, and Saved() still holding 1.
    prefs.SetInt("a", 2);
    prefs.SetFailSaves(true);
    MemoryLogSink log;
    // Installed after the successful save, so the single line counted below belongs to the failed
    // one.
    ScopedLogSink scope(&log);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_EQ(prefs.SaveCount(), 1);
    EXPECT_EQ(prefs.Saved(), (PrefMap{{"a", 1}}));
}

// Three saves are the fewest that show the oldest generation being dropped: main ends at 3, the
// backup at 2, and 1 is gone.
TEST(Preferences, PreviousSaveIsKeptAsTheBackupGeneration) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    FilePreferences prefs(path);
    for (int i = 1; i <= 3; ++i) {
        prefs.SetInt("gen", i);
        ASSERT_TRUE(prefs.Save());
    }
    // A missing file becomes an empty text, which the decoder refuses, so the assertion below
    // fails cleanly before either result is dereferenced.
    auto main = DecodePrefs(ReadFile(path).value_or(""));
    auto backup = DecodePrefs(ReadFile(prefs.BackupPath()).value_or(""));
    ASSERT_TRUE(main.values && backup.values);
    EXPECT_EQ(*main.values, (PrefMap{{"gen", 3}}));
    EXPECT_EQ(*backup.values, (PrefMap{{"gen", 2}}));
    EXPECT_FALSE(std::filesystem::exists(prefs.TempPath()));
}

TEST(Preferences, LeftoverTemporaryFilesAreIgnoredAndReplaced) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    {
        FilePreferences prefs(path);
        prefs.SetInt("coins", 10);
        ASSERT_TRUE(prefs.Save());
    }
    // A whole, valid-looking store in the temporary file is still not a finished save.
    WriteFile(path + ".tmp", EncodePrefs({{"coins", 999}}));
    WriteFile(path + ".bak.tmp", "half a fi");
    // The sink must be in place before the store is built, because loading happens in the
    // constructor and leftovers must not cause a log line.
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    FilePreferences prefs(path);
    EXPECT_EQ(prefs.Source(), PrefsSource::Main);
    EXPECT_EQ(prefs.GetInt("coins"), 10);
    EXPECT_TRUE(log.Lines().empty());
    prefs.SetInt("coins", 11);
    // This save needs both temporary names that are already taken, so it shows that stale files do
    // not block a later save.
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(FilePreferences(path).GetInt("coins"), 11);
}

TEST(Preferences, SavingAnUnchangedStoreTouchesNothing) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    FilePreferences prefs(path);
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    auto before = std::filesystem::last_write_time(path);
    // The missing backup is a second witness beside the timestamp: a real save would turn the old
    // main file into a backup again, even if the clock were too coarse to show the rewrite.
    // Removing a file that does not exist is no error here.
    std::filesystem::remove(prefs.BackupPath());
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_FALSE(std::filesystem::exists(prefs.BackupPath()));
}

// Random writes, saves and reopenings; the store must match a plain map of what was written,
// and after a reopening, the map as of the last successful save.
TEST(Preferences, RandomSessionsMatchAPlainMap) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    const auto& texts = AwkwardTexts();
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // All seeds share one path. The backup has to go as well, since a store without a main
        // file loads its backup and would start with the previous seed's values.
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bak");
        Pcg32 rng(seed);
        auto prefs = std::make_unique<FilePreferences>(path);
        // The model follows each write at once, while saved changes only on a successful save.
        // With k=1 saved and k=2 written afterwards, a reopening must give k=1 again.
        PrefMap model;
        PrefMap saved;
        for (int step = 0; step < 120; ++step) {
            // Six keys over 120 steps make overwrites and type changes of the same key frequent.
            // The upper bound of Range is exclusive, as its use with texts.size() below requires.
            const std::string& key = texts[static_cast<std::size_t>(rng.Range(0, 6))];
            // Of the ten values, 0 to 3 write an integer, 4 to 6 a string, 7 and 8 save, and 9
            // reopens.
            int action = rng.Range(0, 10);
            if (action < 4) {
                auto v = static_cast<std::int32_t>(rng.Next());
                prefs->SetInt(key, v);
                model[key] = v;
            } else if (action < 7) {
                const std::string& v =
                    texts[static_cast<std::size_t>(rng.Range(0, static_cast<int>(texts.size())))];
                prefs->SetString(key, v);
                model[key] = v;
            } else if (action < 9) {
                ASSERT_TRUE(prefs->Save());
                saved = model;
            } else {
                // The new store is built from the file before the assignment destroys the old one,
                // so unsaved writes are dropped and the model must step back too.
                prefs = std::make_unique<FilePreferences>(path);
                model = saved;
            }
            ASSERT_EQ(prefs->Keys(), model) << "seed " << seed << " step " << step;
            // The probe is drawn separately from the key just written, so it often names an absent
            // key or one written long before.
            const std::string& probe = texts[static_cast<std::size_t>(rng.Range(0, 6))];
            auto it = model.find(probe);
            ASSERT_EQ(prefs->HasKey(probe), it != model.end());
            if (it != model.end()) {
                // The type held in the model picks the getter, so a value that came back as the
                // other type fails here.
                if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
                    ASSERT_EQ(prefs->GetInt(probe), *i);
                } else {
                    ASSERT_EQ(prefs->GetString(probe), std::get<std::string>(it->second));
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm
