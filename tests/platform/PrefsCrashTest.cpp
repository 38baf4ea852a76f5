// A child process saves in a loop and is killed at random moments; every kill must leave a whole
// save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/PrefsFormat.h"
#include "puzzle/RandomSource.h"
#include "tests/support/TestFiles.h"

namespace qm {
namespace {

// The whole store as save number seq writes it. Sizes change with seq, so a save that was cut
// short, or two saves mixed, can never pass for a whole one.
PrefMap SaveNumber(int seq) {
    PrefMap m;
    m["seq"] = seq;
    for (int i = 0; i < 8; ++i) {
        std::string key = "n";  // appended rather than "n" + ..., which trips a g++ 12 -O3 warning
        key += std::to_string(i);
        m[key] = seq * 7 + i;
    }
    m["text"] = std::string(static_cast<std::size_t>(500 + (seq * 997) % 6000),
                            static_cast<char>('a' + seq % 26));
    return m;
}

[[noreturn]] void SaveForever(const std::string& path, int reportFd) {
    FilePreferences prefs(path);
    int seq = prefs.GetInt("seq");
    for (;;) {
        ++seq;
        for (const auto& [key, value] : SaveNumber(seq)) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                prefs.SetInt(key, *i);
            } else {
                prefs.SetString(key, std::get<std::string>(value));
            }
        }
        if (!prefs.Save()) {
            _exit(3);
        }
        if (write(reportFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) {
            _exit(4);
        }
    }
}

int Iterations() {
    const char* env = std::getenv("QM_CRASH_ITERATIONS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 300;
}

TEST(PrefsCrash, KilledSavesLeaveTheLastOrThePreviousWholeSave) {
    test::ScratchDir dir;
    const std::string path = dir.File("prefs");
    Pcg32 rng(20240611);
    const int iterations = Iterations();
    int stored = 0;  // the save number the store held after the previous kill
    int killedMidSave = 0;
    int totalSaves = 0;
    for (int it = 0; it < iterations; ++it) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveForever(path, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(rng.Range(0, 4000)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";

        int reported = stored;
        int seq = 0;
        while (read(fds[0], &seq, sizeof seq) == static_cast<ssize_t>(sizeof seq)) {
            reported = seq;
            ++totalSaves;
        }
        close(fds[0]);
        if (std::filesystem::exists(path + ".tmp") || std::filesystem::exists(path + ".bak.tmp")) {
            ++killedMidSave;
        }

        MemoryLogSink log;
        ScopedLogSink scope(&log);
        FilePreferences prefs(path);
        const int now = prefs.GetInt("seq");
        ASSERT_TRUE(log.Lines().empty()) << "kill " << it << ": " << log.Lines()[0].text;
        ASSERT_EQ(prefs.Keys(), now == 0 ? PrefMap{} : SaveNumber(now)) << "kill " << it;
        // The save it reported last, or the one it was making when killed (reported or not).
        ASSERT_TRUE(now == reported || now == reported + 1)
            << "kill " << it << ": store holds save " << now << ", last reported " << reported;
        if (reported > 0) {
            ASSERT_NE(now, 0) << "empty after a save succeeded";
        }
        // The backup, when there is one, is a whole save too, never a newer one.
        if (auto backup = test::ReadFile(path + ".bak")) {
            auto decoded = DecodePrefs(*backup);
            ASSERT_TRUE(decoded.values) << "kill " << it << ": " << decoded.error;
            int b = std::get<std::int32_t>(decoded.values->at("seq"));
            ASSERT_EQ(*decoded.values, SaveNumber(b));
            ASSERT_LE(b, now);  // equal when killed between the two renames
        }
        stored = now;
    }
    std::printf("%d kills, %d saves reported done, %d kills left a temporary file (mid-save)\n",
                iterations, totalSaves, killedMidSave);
    RecordProperty("kills_mid_save", killedMidSave);
    EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace qm
