// Opening damaged store files: never a crash, the backup or an empty store, the damage kept aside.
#include <gtest/gtest.h>

#include <filesystem>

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

// The two maps differ in the coin count and in the number of keys, so comparing Keys() shows which
// generation was loaded.
const PrefMap kGood = {{"TOTAL_COIN", 450}, {"CURR_DATA_DIR", std::string("Data/CG/EASY/lst_")}};
const PrefMap kOlder = {{"TOTAL_COIN", 300}};

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(std::size_t n) {
    Pcg32 rng(77);
    std::string s(n, '\0');
    for (auto& c : s) {
        c = static_cast<char>(rng.Next() & 0xFFu);
    }
    return s;
}

// Replaces the first match only. If the text is not found, std::string::replace throws, so a
// changed header breaks the test loudly instead of passing an undamaged store off as a damaged
// one.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

struct DamageCase {
    const char* name;
    std::string bytes;
};

std::vector<DamageCase> DamageCases() {
    const std::string good = EncodePrefs(kGood);
    std::string flipped = good;
    // One flipped bit near the end of the body leaves the length correct, so the checksum has to
    // catch it.
    flipped[flipped.size() - 3] ^= 0x01;
    // The cases fail at different stages. Twelve characters keep the ten of the first header line
    // and only two of the next, the body cut leaves fewer bytes than the header declares, and the
    // trailing entry is well formed but lies beyond the declared length.
    return {
        {"empty", ""},
        {"truncated in the body", good.substr(0, good.size() - 5)},
        {"truncated in the header", good.substr(0, 12)},
        {"zero-filled", std::string(4096, '\0')},
        {"random bytes", RandomBytes(3000)},
        {"foreign text", "[settings]\nvolume=3\nname=player one\n"},
        {"wrong version", Replace(good, "QMPREFS 1\n", "QMPREFS 2\n")},
        {"bad checksum", flipped},
        {"trailing bytes", good + "i 1:x 5\n"},
    };
}

class PrefsDamage : public ::testing::TestWithParam<bool> {};  // with a good backup or not

TEST_P(PrefsDamage, DamagedMainFileFallsBackAndIsKeptAside) {
    const bool withBackup = GetParam();
    for (const auto& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the numbering of damaged files at 1 and stops one
        // case's backup from serving the next.
        ScratchDir dir;
        const std::string path = dir.File("prefs");
        WriteFile(path, c.bytes);
        if (withBackup) {
            WriteFile(path + ".bak", EncodePrefs(kOlder));
        }
        MemoryLogSink log;
        ScopedLogSink scope(&log);
        FilePreferences prefs(path);

        // EmptyAfterLoss is kept apart from None, the result when no store file existed at all, so
        // a caller can tell lost data from a first start.
        EXPECT_EQ(prefs.Source(), withBackup ? PrefsSource::Backup : PrefsSource::EmptyAfterLoss);
        EXPECT_EQ(prefs.Keys(), withBackup ? kOlder : PrefMap{});
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_NE(lines[0].text.find("damaged"), std::string::npos) << lines[0].text;
        EXPECT_EQ(ReadFile(path + ".damaged-1"), c.bytes) << "damaged file kept byte for byte";

        // The next save writes a fresh main file and leaves the damaged one alone.
        prefs.SetInt("TOTAL_COIN", 5);
        ASSERT_TRUE(prefs.Save());
        // Reading through another store proves the new main file is whole, since a refused one
        // would give the backup's 300 or the fallback 0.
        EXPECT_EQ(FilePreferences(path).GetInt("TOTAL_COIN"), 5);
        EXPECT_EQ(ReadFile(path + ".damaged-1"), c.bytes);
    }
}

// The prefix names this suite Prefs/PrefsDamage, which keeps it separate from the plain
// PrefsDamage tests below that do not use the fixture class.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsDamage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "WithBackup" : "NoBackup";
                         });

// One opening gives one warning even when both files are lost. Each file is numbered under its own
// name, so both get the suffix 1.
TEST(PrefsDamage, BothGenerationsDamagedStartsEmptyAndKeepsBoth) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    WriteFile(path, std::string(100, '\0'));
    WriteFile(path + ".bak", "not a store");
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    FilePreferences prefs(path);
    EXPECT_EQ(prefs.Source(), PrefsSource::EmptyAfterLoss);
    EXPECT_TRUE(prefs.Keys().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadFile(path + ".damaged-1"), std::string(100, '\0'));
    EXPECT_EQ(ReadFile(path + ".bak.damaged-1"), "not a store");
}

TEST(PrefsDamage, MissingMainFileUsesTheBackup) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    WriteFile(path + ".bak", EncodePrefs(kOlder));
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    FilePreferences prefs(path);
    EXPECT_EQ(prefs.Source(), PrefsSource::Backup);
    EXPECT_EQ(prefs.Keys(), kOlder);
    EXPECT_EQ(log.Lines().size(), 1u);
    // Nothing new was written, yet a save must recreate the main file.
    ASSERT_TRUE(prefs.Save());
    // Comparing raw bytes works because encoding the same map gives the same text. This store must
    // count as unsaved although no setter ran, unlike one loaded from an intact main file.
    EXPECT_EQ(ReadFile(path), EncodePrefs(kOlder));
}

TEST(PrefsDamage, FreshInstallationIsQuietAndEmpty) {
    ScratchDir dir;
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    FilePreferences prefs(dir.File("prefs"));
    EXPECT_EQ(prefs.Source(), PrefsSource::None);
    EXPECT_TRUE(prefs.Keys().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// Opening moves the bad file away, which frees the path for the next one. The second opening finds
// suffix 1 taken and goes on to 2.
TEST(PrefsDamage, RepeatedDamageNeverOverwritesAnEarlierDamagedFile) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    WriteFile(path, "first");
    { FilePreferences prefs(path); }
    WriteFile(path, "second");
    { FilePreferences prefs(path); }
    EXPECT_EQ(ReadFile(path + ".damaged-1"), "first");
    EXPECT_EQ(ReadFile(path + ".damaged-2"), "second");
}

TEST(PrefsDamage, UnreadableMainFileIsTreatedAsDamaged) {
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    // Opening a folder for reading does not give file contents, so this reaches the read-error
    // path without changing permissions. A folder can still be renamed, which is why it ends up
    // under the damaged name.
    std::filesystem::create_directory(path);  // a folder where the file should be
    WriteFile(path + ".bak", EncodePrefs(kOlder));
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    FilePreferences prefs(path);
    EXPECT_EQ(prefs.Keys(), kOlder);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged-1"));
}

// Every proper prefix and every single-byte change of a good file is refused, without reading
// out of bounds (the sanitizer build checks that part).
TEST(PrefsDamage, DecoderSurvivesEveryTruncationAndByteFlip) {
    const std::string good = EncodePrefs(kGood);
    // The loop stops one short of the full size because the whole file is valid. It starts at
    // zero, so the empty file is covered too.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(DecodePrefs(good.substr(0, n)).values) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // Flipping this bit changes every byte and swaps the case of letters. A hex letter in the
        // checksum would keep its numeric value, so the decoder must be strict about case as well.
        bad[i] ^= 0x20;
        EXPECT_FALSE(DecodePrefs(bad).values) << i;
    }
}

}  // namespace
}  // namespace qm
