// The shared constants, game tables and storage keys of the game, and the small key helpers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Color.h"
#include "progress/PackList.h"
#include "puzzle/BoardGeometry.h"

namespace qm {

class Preferences;
enum class PrefMerge;
class Runtime;

// Whether Rate may hand this address to the opener: http, https or the store's market: scheme.
bool IsRateAddress(std::string_view url);

class Common {
  public:
    Common() = delete;

    // Constants shared by several screens.
    static constexpr float TOP_BAR_HEIGHT = BoardGeometry::kTopBarHeight;  // of a 1334-pixel screen
    static constexpr int ALERT_SHOW_COUNT = 12;
    static constexpr int NEW_GAME_COUNT = 8;
    static constexpr float TIME_SCENE_TRANSITION = 0.3f;
    static constexpr float TIME_SWITCH = 0.1f;
    static constexpr int COIN_REWARD = 150;
    static constexpr int COIN_PER_HINT = 150;
    static constexpr int COIN_BONUS = 5;
    static constexpr Color32 blackColor{0, 0, 0, 255};

    enum GameLst : int { CG = 0 };
    enum PlayerAction : int { MoreCoin = 0, Hint = 1, Guide = 2, CWAlert = 3, CGAlert = 4 };

    // Game tables, indexed by game id, then by pack index.
    static constexpr std::array<std::string_view, 1> gameNames_Long{"CRYPTOGRAM - QUILLMARK"};
    static constexpr std::array<std::array<std::string_view, kPacks.size()>, 1> packNames{[] {
        std::array<std::string_view, kPacks.size()> names{};
        for (std::size_t p = 0; p < kPacks.size(); ++p) {
            names[p] = kPacks[p].name;
        }
        return names;
    }()};
    static constexpr std::array<std::array<int, kPacks.size()>, 1> maxLevels{[] {
        std::array<int, kPacks.size()> levels{};
        for (std::size_t p = 0; p < kPacks.size(); ++p) {
            levels[p] = kPacks[p].levels;
        }
        return levels;
    }()};
    static constexpr std::array<std::string_view, 1> DirArr{"Data/CG/"};
    // The game's store page, opened to rate it. A setting: the front ends overwrite this
    // placeholder from their settings file (data/settings.json, which a test holds to the same
    // placeholder) before the first screen.
    static constexpr std::string_view kStoreAddressPlaceholder =
        "https://store.invalid/PLACEHOLDER-quillmark-cryptogram";
    static inline std::string androidURL{kStoreAddressPlaceholder};

    // Fixed storage keys.
    static constexpr std::string_view KEY_TOTAL_COIN = "TOTAL_COIN";
    static constexpr std::string_view KEY_CURRENT_GAME_ID = "CURRENT_GAME_ID";
    static constexpr std::string_view KEY_CURRENT_PACK = "CURRENT_PACK";
    static constexpr std::string_view KEY_CURR_DATA_DIR = "CURR_DATA_DIR";
    static constexpr std::string_view KEY_LAST_SCENE = "LAST_SCENE";
    static constexpr std::string_view KEY_COUNT_NEW_GAME = "COUNT_NEW_GAME";
    static constexpr std::string_view KEY_COUNT_SHOW_ALERT = "COUNT_SHOW_ALERT";
    static constexpr std::string_view KEY_REWARD_COUNT = "REWARD_COUNT";
    static constexpr std::string_view KEY_CG_HAND_GUESTURE = "CG_HAND_GUESTURE";

    // How each stored key merges when two tabs of the page write the store: the balance and
    // the counters (also every key under "qm.stat.") as ledgers of changes, the level keys, done
    // flags and seen-guide flags by the higher value, every other key (the current pack and
    // scene, settings under "qm.", keys of a later version) by the last writer.
    static PrefMerge MergeOf(std::string_view key);

    // Per-pack keys and their readers. An id outside the tables gives an empty pack name
    // (and one log line) rather than reading past a table.
    static std::string GetCurrDir(int _gameId, int _pack);
    static std::string GetKeyCurrLevel(int _gameId, int _pack);
    static int GetCurrLevel(int _gameId, int _pack);
    static std::string GetKeyPackDoneAll(int _gameId, int _pack);
    static bool IsCurrPackDoneAll(int _gameId, int _pack);
    static std::string GetKeyFirstPlayStr(int _gameId);

    // Store access: every write is followed at once by a save.
    static int GetInt(std::string_view key);  // 0 when absent
    static std::optional<std::string> GetString(std::string_view key);
    static int CountUp(std::string_view key);  // absent -> 1, else + 1; stored and saved
    static bool SetIntAndSave(std::string_view key, int value);
    static bool SetStringAndSave(std::string_view key, std::string_view value);

    // The store the front end installs before the first screen. Without one, an in-memory store
    // is used (and said once in the log) so nothing reads through a null pointer.
    static void SetPrefs(Preferences* prefs);
    static Preferences& Prefs();
    // The runtime the game is installed on, for facades without an object of their own.
    static void SetRuntime(Runtime* runtime);
    static Runtime* GetRuntime();

    // Facades: sounds, rating and the layout helper (CommonFacades.cpp). The advert facades are
    // the adverts' own (ads/CommonAds.h).
    static void PlayClick();
    static void TouchSound();
    static void Rate();
    // The screen y (pixels from the bottom) that lies d design pixels below the top bar on a
    // screen screenHeight pixels high.
    static float GetTopYExtraInGame(float d, float screenHeight);

  private:
    static std::string_view PackName(int _gameId, int _pack);
};

}  // namespace qm
