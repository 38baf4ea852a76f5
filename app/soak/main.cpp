// quillmark-soak: its options, and the supervisor that kills the game process every K levels and
// starts it again from its saved file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Soak.h"
#include "puzzle/RandomSource.h"

namespace {

// Turns the command line into a SoakOptions and plays the soak either in this process or, when a
// kill interval is given, in forked children that run one after another. The ledger ties them
// together: it starts from the store, each fork copies it into the child, and the child sends it
// back as text through one pipe while a second pipe returns one-byte go-aheads. The last ledger
// received gives the summary and the exit status.
const char* kUsage =
    "usage: quillmark-soak [--levels N] [--seed S] [--prefs FILE] [--kill-every K] [--data DIR]\n"
    "                      [--memory] [--trace]\n"
    "  --levels N      levels to play, in pack order from the stored progress (default: all)\n"
    "  --seed S        the player's and the game's random draws\n"
    "  --prefs FILE    a real file store, reopened after every level (default: in memory)\n"
    "  --kill-every K  kill the game process (SIGKILL) every K levels and start it again from\n"
    "                  its saved file, checking that nothing stored is lost\n"
    "  --data DIR      the packaged data (default: the build's)\n"
    "  --memory        the peak resident memory of every 100 levels, on stderr\n"
    "  --trace         every step, on stderr\n";

// Accepts only a whole, non-negative decimal: "12x" stops at the x and "-1" fails the range test,
// so both are refused.
bool ParseCount(const char* s, long long* out) {
    if (!s || !*s) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number.
    errno = 0;
    *out = std::strtoll(s, &end, 10);
    return *end == '\0' && errno == 0 && *out >= 0;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "quillmark-soak: %s\n%s", why.c_str(), kUsage);
    return 2;
}

void SupervisorFault(qm::Ledger& ledger, const std::string& what) {
    ++ledger.faults;
    std::fprintf(stderr, "soak fault: after %ld levels, step %ld: %s\n", ledger.levels,
                 ledger.steps, what.c_str());
}

// Runs the soak in child processes. Each child reports its ledger after every step and waits for
// the go-ahead, so a kill lands between two steps and the file must hold exactly the last
// ledger reported.
void Supervise(qm::SoakOptions opts, qm::Ledger& ledger) {
    // Stays empty when the caller named a file, and so tells the end of the run whether the store
    // is ours to delete.
    std::string temp;
    if (!opts.prefs) {
        temp = "/tmp/quillmark-soak-" + std::to_string(::getpid()) + ".prefs";
        opts.prefs = temp;
    }
    ledger = qm::LedgerFromStore(opts.prefs);
    qm::Pcg32 rng(opts.seed, 0x6b696c6cULL);
    const long target = opts.levels < 0 ? 1L << 30 : opts.levels;
    // Another turn comes only after a kill, so generation counts the kills so far and gives each
    // child's RunSoak a different number.
    for (std::uint64_t generation = 0; ledger.levels < target && ledger.Next(); ++generation) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            SupervisorFault(ledger, "no pipe");
            break;
        }
        // Text still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t pid = ::fork();
        if (pid < 0) {
            SupervisorFault(ledger, "no fork");
            break;
        }
        // Each side closes the ends it does not use. If the child kept down[1] open, its read
        // would never see end of file and it would wait forever once the supervisor let go.
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            FILE* out = ::fdopen(up[1], "w");
            qm::StepReport report = [&](const qm::Ledger& l) {
                std::fprintf(out, "%s\n", l.Line().c_str());
                std::fflush(out);
                char go = 0;
                if (::read(down[0], &go, 1) != 1) {
                    ::_exit(3);
                }
            };
            qm::Ledger mine = ledger;
            qm::RunSoak(opts, mine, generation, report);
            std::fprintf(out, "end %s\n", mine.Line().c_str());
            std::fflush(out);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        FILE* in = ::fdopen(up[0], "r");
        const long started = ledger.levels;
        long killAt = -1;
        bool ended = false, killed = false;
        // A report and its newline must fit in 511 characters, since fgets hands over a longer
        // line in pieces.
        char buf[512];
        while (std::fgets(buf, sizeof buf, in)) {
            std::string line(buf);
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
            }
            bool end = line.rfind("end ", 0) == 0;
            auto l = qm::Ledger::Parse(end ? line.substr(4) : line);
            if (!l) {
                SupervisorFault(ledger, "a report that does not read: " + line);
                break;
            }
            ledger = *l;
            if (end) {
                ended = true;
                break;
            }
            // The kill point is drawn once per child. With killEvery 3 and a child started at
            // level 6, the first report of level 9 sets it; at step 400 a draw of 7 kills at the
            // first report from step 407 on.
            if (killAt < 0 && ledger.levels - started >= opts.killEvery) {
                killAt =
                    ledger.steps + static_cast<long>(rng.Below(25));  // somewhere in the next level
            }
            // Once the target is reached no kill is sent, so the child can finish and send its end
            // line.
            if (killAt >= 0 && ledger.steps >= killAt && ledger.levels < target) {
                ::kill(pid, SIGKILL);
                killed = true;
                break;
            }
            if (::write(down[1], "g", 1) != 1) {
                break;
            }
        }
        // Closing both pipes must come before waitpid. After an unreadable report the child still
        // waits for its go-ahead; now it reads end of file and exits with 3, where otherwise each
        // process would wait for the other.
        std::fclose(in);
        ::close(down[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (killed) {
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                SupervisorFault(ledger, "the game process did not die of its kill");
            }
            ++ledger.restarts;
            // The child has been reaped by now, so it cannot write to the file while it is
            // compared.
            if (std::string diff = qm::CompareStore(*opts.prefs, ledger); !diff.empty()) {
                diff.pop_back();
                SupervisorFault(ledger, "lost with the kill: " + diff);
            }
            continue;
        }
        // An unreadable report also ends up here, and so counts a second fault.
        if (!ended) {
            SupervisorFault(ledger,
                            "the game process ended by itself, status " + std::to_string(status));
        }
        break;  // the child played what it could
    }
    std::fprintf(stderr, "soak: %ld restarts of the game process from its saved file\n",
                 ledger.restarts);
    if (!temp.empty()) {
        for (const char* suffix : {"", ".bak", ".tmp"}) {
            std::remove((temp + suffix).c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qm::SoakOptions opts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--memory" || a == "--trace") {
            (a == "--memory" ? opts.memory : opts.trace) = true;
            continue;
        }
        // Takes the next argument as the value and steps over it, so options without a value must
        // be handled above. It is null when the option came last, which both kinds of option below
        // refuse.
        const char* v = i + 1 < argc ? argv[++i] : nullptr;
        long long n = 0;
        if (a == "--levels" || a == "--seed" || a == "--kill-every") {
            // Zero is refused for --kill-every because killEvery 0 means running without the
            // supervisor.
            if (!ParseCount(v, &n) || (a == "--kill-every" && n == 0)) {
                return Fail(a + " wants a number" + (a == "--kill-every" ? " above 0" : ""));
            }
            if (a == "--levels") {
                opts.levels = static_cast<long>(n);
            } else if (a == "--seed") {
                opts.seed = static_cast<std::uint64_t>(n);
            } else {
                opts.killEvery = static_cast<int>(std::min(n, 1LL << 20));
            }
        } else if (a == "--prefs" || a == "--data") {
            if (!v) {
                return Fail(a + " needs a value");
            }
            if (a == "--prefs") {
                opts.prefs = std::string(v);
            } else {
                opts.data = v;
            }
        } else {
            return Fail("unknown option " + a);
        }
    }
    qm::Ledger ledger;
    if (opts.killEvery > 0) {
        Supervise(opts, ledger);
    } else {
        ledger = qm::LedgerFromStore(opts.prefs);
        qm::RunSoak(opts, ledger, 0, {});
    }
    std::printf("%s\n", qm::SoakSummary(ledger).c_str());
    return ledger.faults == 0 ? 0 : 1;
}
