// Key helpers and store access of Common.
#include "progress/Common.h"

#include <limits>

#include "platform/Log.h"
#include "platform/services/Preferences.h"

namespace qm {

namespace {
// Plain pointers to objects owned elsewhere: whoever installs them must keep them alive while they
// are set.
Preferences* g_prefs = nullptr;
Runtime* g_runtime = nullptr;
}  // namespace

void Common::SetRuntime(Runtime* runtime) {
    g_runtime = runtime;
}

Runtime* Common::GetRuntime() {
    return g_runtime;
}

void Common::SetPrefs(Preferences* prefs) {
    g_prefs = prefs;
    // Each installed store gets the merge rule here; passing null just uninstalls, and Prefs()
    // then turns to its fallback.
    if (prefs) {
        prefs->SetMergeRule(&Common::MergeOf);
    }
}

PrefMerge Common::MergeOf(std::string_view key) {
    // The prefix "qm.stat." is 8 characters long; substr shortens itself for a shorter key, so any
    // key can be tested.
    if (key == KEY_TOTAL_COIN || key == KEY_COUNT_NEW_GAME || key == KEY_COUNT_SHOW_ALERT ||
        key == KEY_REWARD_COUNT || key.substr(0, 8) == "qm.stat.") {
        return PrefMerge::Ledger;
    }
    if (key == KEY_CG_HAND_GUESTURE) {
        return PrefMerge::Highest;
    }
    // Per-pack keys are rebuilt from the tables and compared whole, so a pack added to kPacks is
    // covered without a change here. The ids stay within the tables, so PackName logs nothing.
    for (std::size_t g = 0; g < packNames.size(); ++g) {
        const int game = static_cast<int>(g);
        if (key == GetKeyFirstPlayStr(game)) {
            return PrefMerge::Highest;
        }
        for (std::size_t p = 0; p < packNames[g].size(); ++p) {
            const int pack = static_cast<int>(p);
            if (key == GetKeyCurrLevel(game, pack) || key == GetKeyPackDoneAll(game, pack)) {
                return PrefMerge::Highest;
            }
        }
    }
    return PrefMerge::Latest;
}

Preferences& Common::Prefs() {
    // The fallback is one static store shared by all callers. What was written to it is not
    // carried over when a real store is installed later.
    if (!g_prefs) {
        static MemoryPreferences fallback;
        static bool told = false;
        if (!told) {
            told = true;
            Log::Info("Common: no preferences store installed, using one in memory");
        }
        return fallback;
    }
    return *g_prefs;
}

// The game id is checked before it is used as an index. The pack is measured against row 0, which
// serves for each game because the rows of the array have one length.
std::string_view Common::PackName(int _gameId, int _pack) {
    if (_gameId < 0 || static_cast<std::size_t>(_gameId) >= packNames.size() || _pack < 0 ||
        static_cast<std::size_t>(_pack) >= packNames[0].size()) {
        Log::Info("Common: no pack " + std::to_string(_pack) + " in game " +
                  std::to_string(_gameId));
        return {};
    }
    return packNames[static_cast<std::size_t>(_gameId)][static_cast<std::size_t>(_pack)];
}

// A pack named EASY in game 0 gives "Data/CG/EASY", with no closing slash. A bad game id gives an
// empty string, a bad pack just the game's root.
std::string Common::GetCurrDir(int _gameId, int _pack) {
    std::string_view root = (_gameId >= 0 && static_cast<std::size_t>(_gameId) < DirArr.size())
                                ? DirArr[static_cast<std::size_t>(_gameId)]
                                : "";
    return std::string(root) + std::string(PackName(_gameId, _pack));
}

// A pack named EASY in game 0 gives "0_EASY". These strings are the stored keys themselves, so
// renaming a pack would leave its saved progress under the old key.
std::string Common::GetKeyCurrLevel(int _gameId, int _pack) {
    return std::to_string(_gameId) + "_" + std::string(PackName(_gameId, _pack));
}

int Common::GetCurrLevel(int _gameId, int _pack) {
    return GetInt(GetKeyCurrLevel(_gameId, _pack));
}

std::string Common::GetKeyPackDoneAll(int _gameId, int _pack) {
    return GetKeyCurrLevel(_gameId, _pack) + "_done_all";
}

// Only a stored 1 counts as done; an absent key or another number does not.
bool Common::IsCurrPackDoneAll(int _gameId, int _pack) {
    std::string key = GetKeyPackDoneAll(_gameId, _pack);
    return Prefs().HasKey(key) && Prefs().GetInt(key) == 1;
}

std::string Common::GetKeyFirstPlayStr(int _gameId) {
    return "FIRST_PLAY_" + std::to_string(_gameId);
}

int Common::GetInt(std::string_view key) {
    Preferences& p = Prefs();
    return p.HasKey(key) ? p.GetInt(key) : 0;
}

std::optional<std::string> Common::GetString(std::string_view key) {
    return Prefs().GetString(key);
}

// Returns the new count even when the save fails, since the result of Save() is not passed on.
int Common::CountUp(std::string_view key) {
    Preferences& p = Prefs();
    // A counter at the integer limit stays there instead of wrapping round to negative.
    int stored = p.HasKey(key) ? p.GetInt(key) : 0;
    int next = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
    p.SetInt(key, next);
    p.Save();
    return next;
}

// False speaks of the save alone: the value is already set in the store. WebPreferences also
// answers false when it has only just started or queued the commit.
bool Common::SetIntAndSave(std::string_view key, int value) {
    Prefs().SetInt(key, value);
    return Prefs().Save();
}

bool Common::SetStringAndSave(std::string_view key, std::string_view value) {
    Prefs().SetString(key, value);
    return Prefs().Save();
}

}  // namespace qm
