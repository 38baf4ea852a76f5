// Saves whose file operations fail at each step in turn: done, or the old file left untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/PrefsFormat.h"
#include "tests/platform/FaultyFileOps.h"
#include "tests/support/TestFiles.h"

namespace qm {
namespace {

using test::FaultyFileOps;
using test::FileOp;
using test::ReadFile;
using test::ScratchDir;

bool Mutates(FileOp op) {
    return op != FileOp::ReadAll && op != FileOp::Remove;
}

struct FaultKind {
    const char* name;
    int error;
    test::Fault fault;
    bool writesOnly;
};

const FaultKind kFaults[] = {
    {"I/O error", EIO, test::Fault::Error, false},
    {"disk full", ENOSPC, test::Fault::Error, false},
    {"short write then disk full", ENOSPC, test::Fault::ShortWrite, true},
    {"write makes no progress", 0, test::Fault::ZeroWrite, true},
};

// Runs one save of newValues over a store that holds oldValues (or nothing), failing the call
// at index failAt, and checks the outcome on disk matches what Save reported.
void CheckFaultAt(bool hadFile, int failAt, const FaultKind& kind, FileOp op) {
    SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(failAt) + " (" +
                 test::FileOpName(op) + ")" + (hadFile ? ", over an old file" : ", first save"));
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    if (hadFile) {
        FilePreferences seed(path);
        seed.SetInt("coins", 100);
        seed.SetString("dir", "Data/CG/EASY/lst_");
        ASSERT_TRUE(seed.Save());
        seed.SetInt("coins", 105);  // a second save so a backup generation exists too
        ASSERT_TRUE(seed.Save());
    }
    const std::optional<std::string> oldMain = ReadFile(path);
    const std::optional<std::string> oldBackup = ReadFile(path + ".bak");

    FaultyFileOps ops;
    FilePreferences prefs(path, &ops);
    prefs.SetInt("coins", 255);
    prefs.SetString("note", std::string(20000, 'n'));  // big enough to need several writes
    const PrefMap wanted = prefs.Keys();
    ops.Reset();
    ops.FailAt(failAt, kind.error, kind.fault);

    MemoryLogSink log;
    bool saved = false;
    {
        ScopedLogSink scope(&log);
        saved = prefs.Save();
    }
    if (saved) {
        EXPECT_EQ(ReadFile(path), EncodePrefs(wanted));
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_EQ(ReadFile(path), oldMain) << "the old file must be left byte for byte";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        // The backup is the previous generation or the one before: either way a whole save.
        if (auto backup = ReadFile(path + ".bak"); backup && backup != oldBackup) {
            EXPECT_EQ(backup, oldMain);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(prefs.TempPath()));
    EXPECT_TRUE(prefs.Dirty() != saved);

    // Once the disk recovers the next save starts over (a failed fsync is not taken as done).
    ops.Reset();
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(FilePreferences(path).Keys(), wanted);
}

TEST(PrefsFault, EverySaveStepCanFailWithoutHarm) {
    for (bool hadFile : {false, true}) {
        // A clean run tells which calls a save makes; then each is failed in turn.
        std::vector<FileOp> trace;
        {
            ScratchDir dir;
            const std::string path = dir.File("prefs");
            if (hadFile) {
                FilePreferences seed(path);
                seed.SetInt("coins", 100);
                ASSERT_TRUE(seed.Save());
            }
            FaultyFileOps ops;
            FilePreferences prefs(path, &ops);
            prefs.SetInt("coins", 255);
            ops.Reset();
            ASSERT_TRUE(prefs.Save());
            trace = ops.Trace();
        }
        std::vector<FileOp> kinds;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            if (!Mutates(trace[i])) {
                continue;
            }
            kinds.push_back(trace[i]);
            for (const auto& kind : kFaults) {
                if (kind.writesOnly && trace[i] != FileOp::Write) {
                    continue;
                }
                CheckFaultAt(hadFile, static_cast<int>(i), kind, trace[i]);
            }
        }
        // The save goes through every step the store promises.
        for (FileOp op :
             {FileOp::Open, FileOp::Write, FileOp::Sync, FileOp::Rename, FileOp::SyncDir}) {
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), op), kinds.end())
                << test::FileOpName(op);
        }
    }
}

TEST(PrefsFault, EachFailedStepIsReportedAsAFailedSave) {
    // Every step is needed for a durable save, so no failure may be reported as success.
    ScratchDir dir;
    const std::string path = dir.File("prefs");
    {
        FilePreferences seed(path);
        seed.SetInt("coins", 1);
        ASSERT_TRUE(seed.Save());
    }
    FaultyFileOps ops;
    FilePreferences prefs(path, &ops);
    for (int i = 0;; ++i) {
        prefs.SetInt("coins", 1000 + i);
        ops.Reset();
        ops.FailAt(i);
        MemoryLogSink log;
        ScopedLogSink scope(&log);
        bool saved = prefs.Save();
        if (static_cast<int>(ops.Trace().size()) <= i) {
            EXPECT_TRUE(saved);  // past the last call: nothing failed
            break;
        }
        bool failedCallMatters = Mutates(ops.Trace()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(saved, !failedCallMatters) << "call " << i;
    }
}

TEST(PrefsFault, FailedFsyncIsNotAskedAgain) {
    ScratchDir dir;
    FaultyFileOps ops;
    FilePreferences prefs(dir.File("prefs"), &ops);
    prefs.SetInt("coins", 3);
    ops.Reset();
    ASSERT_TRUE(prefs.Save());
    const auto clean = ops.Trace();
    const auto firstSync = std::find(clean.begin(), clean.end(), FileOp::Sync) - clean.begin();

    prefs.SetInt("coins", 4);
    ops.Reset();
    ops.FailAt(static_cast<int>(firstSync));
    MemoryLogSink log;
    ScopedLogSink scope(&log);
    EXPECT_FALSE(prefs.Save());
    const auto& trace = ops.Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), FileOp::Sync), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), FileOp::Rename), 0);
}

}  // namespace
}  // namespace qm
