// Text resources: confinement to the data root, the ".txt" suffix, missing files.
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Log.h"
#include "tests/support/TestFiles.h"

namespace qm {
namespace {

// The disk and memory loads are both compared with this whole text, so the blank fourth line and
// the final newline must come back unchanged.
const std::string kLevel = "Travel\nAnon\nGo far.\n\n1-0,1-1\n";

// Each refused path names a file that exists, so only the refusal can keep it from loading.
const std::vector<std::string> kRefused = {
    "/etc/secret",
    "../secret",
    "..",
    "Data/../../secret",
    "Data/CG/..",
    "Data/CG/../../../secret",
    "Data\\CG\\EASY\\lst_0",
    std::string("Data/CG/EASY/lst_0\0../x", 23),
    "",
    "./",
};

// Load adds ".txt" itself, so each secret is stored with the suffix: were "../secret" not refused,
// the lookup would find "../secret.txt" and return "secret" instead of no value.
TextResources::FileMap FilesWithSecrets() {
    TextResources::FileMap files{{"Data/CG/EASY/lst_0.txt", kLevel}};
    for (const auto& p : kRefused) {
        files[p + ".txt"] = "secret";
    }
    return files;
}

// A missing file also gives no value and one log line, so the word "refused" is what tells a
// refusal from a failed lookup. The sink is new for each path, which makes the count per path.
void ExpectRefusals(const TextResources& resources) {
    for (const auto& p : kRefused) {
        SCOPED_TRACE(p);
        MemoryLogSink log;
        ScopedLogSink scope(&log);
        EXPECT_EQ(resources.Load(p), std::nullopt);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("refused"), std::string::npos);
    }
}

TEST(Resources, PathsThatCouldLeaveTheRootAreRefused) {
    ExpectRefusals(TextResources::FromMap(FilesWithSecrets()));

    test::ScratchDir dir;
    // The data root is a subdirectory, so "Data/CG/../../../secret" climbs to secret.txt beside
    // it, a real file still inside the scratch directory. Data/CG must exist for the system to
    // walk back through its ".." parts.
    std::filesystem::create_directories(dir.Path() / "root/Data/CG");
    test::WriteFile(dir.File("secret.txt"), "secret");
    test::WriteFile(dir.File("root/Data/CG.txt"), "secret");
    ExpectRefusals(TextResources(dir.Path() / "root"));
}

TEST(Resources, LoadsByGamePathWithTheSuffixAdded) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.Path() / "Data/CG/EASY");
    test::WriteFile(dir.File("Data/CG/EASY/lst_0.txt"), kLevel);
    // Two dots matter only as a whole path component: "Data/CG/.." is refused, while "a..b" is an
    // ordinary name.
    test::WriteFile(dir.File("Data/CG/EASY/a..b.txt"), "dots inside a name are fine");
    TextResources disk(dir.Path());
    TextResources memory = TextResources::FromMap(FilesWithSecrets());

    for (const TextResources* r : {&disk, &memory}) {
        EXPECT_EQ(r->Load("Data/CG/EASY/lst_0"), kLevel);
        EXPECT_EQ(r->Load("./Data/CG/EASY/lst_0"), kLevel);
    }
    EXPECT_EQ(disk.Load("Data/CG/EASY/a..b"), "dots inside a name are fine");
}

TEST(Resources, MissingFileIsNoValueAndOneLogLine) {
    test::ScratchDir dir;
    TextResources disk(dir.Path());
    TextResources memory = TextResources::FromMap(FilesWithSecrets());
    for (const TextResources* r : {&disk, &memory}) {
        // The second path gets the suffix again and becomes "lst_0.txt.txt", so it misses even in
        // the map, which does hold "lst_0.txt". The third names a directory prefix, not an entry.
        for (const char* p : {"Data/CG/EASY/lst_324", "Data/CG/EASY/lst_0.txt", "Data/CG"}) {
            SCOPED_TRACE(p);
            MemoryLogSink log;
            ScopedLogSink scope(&log);
            EXPECT_EQ(r->Load(p), std::nullopt);
            EXPECT_EQ(log.Lines().size(), 1u);
        }
    }
}

// Only regular files of a sane size are read, and the refusal names its rule: a FIFO would
// block the game, a link to a device would read without end.
TEST(Resources, SpecialAndOversizedFilesAreRefusedByName) {
    test::ScratchDir dir;
    // This comes first because it also creates Data, which the files below need as their parent.
    std::filesystem::create_directories(dir.Path() / "Data/dir.txt");
    ASSERT_EQ(::mkfifo(dir.File("Data/fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("Data/zero.txt"));
    test::WriteFile(dir.File("Data/big.txt"), std::string(kMaxResourceBytes + 1, 'a'));
    // Together with big.txt this pins the limit as inclusive: exactly kMaxResourceBytes loads, one
    // byte more is refused.
    test::WriteFile(dir.File("Data/full.txt"), std::string(kMaxResourceBytes, 'a'));
    TextResources disk(dir.Path());
    struct Case {
        const char* path;
        const char* rule;
    };
    for (Case c : {Case{"Data/fifo", "not a regular file"}, Case{"Data/zero", "not a regular file"},
                   Case{"Data/dir", "not a regular file"}, Case{"Data/big", "larger than"}}) {
        SCOPED_TRACE(c.path);
        MemoryLogSink log;
        ScopedLogSink scope(&log);
        EXPECT_EQ(disk.Load(c.path), std::nullopt);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(c.rule), std::string::npos) << log.Lines()[0].text;
    }
    EXPECT_EQ(disk.Load("Data/full").value_or("").size(), kMaxResourceBytes);
}

}  // namespace
}  // namespace qm
