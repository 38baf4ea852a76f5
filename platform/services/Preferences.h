// The persistent key-value store of integers and strings, with an explicit save.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/services/FileOps.h"

namespace qm {

// A stored value is either a 32-bit integer or a string; writing a key replaces its type.
using PrefValue = std::variant<std::int32_t, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// What a key's value means when two writers changed it.
enum class PrefMerge {
    Latest,   // a setting: the writer that changed it last wins
    Highest,  // progress that only moves forward (a level index, a done flag): the higher wins
    Ledger,   // a balance or a counter: every writer's change since it last read is applied
};
using PrefMergeRule = std::function<PrefMerge(std::string_view key)>;

class Preferences {
  public:
    virtual ~Preferences() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // The integer under key; fallback when the key is absent or holds a string.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    // The string under key; nullopt when the key is absent or holds an integer.
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Makes every write so far persistent. False (and one log line) when that could not be done.
    // A store whose storage answers later (the browser's) starts the write and says false until
    // the answer has come; a failure's line comes with the answer. True is never said early.
    virtual bool Save() = 0;
    // Every key with its value, in key order (the headless state dump reads this).
    virtual PrefMap Keys() const = 0;
    // How the game's keys merge when another writer shares the storage (the browser's tabs);
    // a store with one writer has no use for it.
    virtual void SetMergeRule(PrefMergeRule /*rule*/) {}
};

// The shared map-backed part of both stores; Save is left to the concrete store.
class MapPreferences : public Preferences {
  public:
    bool HasKey(std::string_view key) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    PrefMap Keys() const override { return values_; }

    // True when a write happened since the last successful save.
    bool Dirty() const { return dirty_; }

  protected:
    PrefMap values_;
    bool dirty_ = false;
};

// In-memory store for tests and the headless driver. Counts saves and can be told to fail them.
class MemoryPreferences final : public MapPreferences {
  public:
    MemoryPreferences() = default;
    explicit MemoryPreferences(PrefMap initial) { values_ = std::move(initial); }

    bool Save() override;

    int SaveCount() const { return saveCount_; }
    // What the last successful save made persistent.
    const PrefMap& Saved() const { return saved_; }
    void SetFailSaves(bool fail) { failSaves_ = fail; }

  private:
    PrefMap saved_;
    int saveCount_ = 0;
    bool failSaves_ = false;
};

// Where a FilePreferences found its contents when it opened.
enum class PrefsSource {
    None,           // no file yet: a fresh store
    Main,           // the main file
    Backup,         // the main file was missing or damaged; the backup generation was used
    EmptyAfterLoss  // both generations missing or damaged: started empty
};

// A store kept in one file, saved crash-safely:
//   1. the whole store is written to <path>.tmp, every write checked, then fsync'd;
//   2. the current good file's bytes go to <path>.bak the same way (the backup generation);
//   3. <path>.tmp is renamed over <path>, and the folder is fsync'd.
// Only then does Save report true. Any failed step reports false with one log line and leaves
// <path> as it was; a failed folder fsync (after the rename) puts the previous file back from
// its exact copy in the backup. A failed fsync is never retried: the next Save starts over.
// A damaged file found on opening is renamed aside to
// <path>.damaged-<n> (never overwritten) and the backup, or an empty store, is used instead.
class FilePreferences final : public MapPreferences {
  public:
    // Opens (and reads) the store at path. ops defaults to the real file system.
    explicit FilePreferences(std::string path, FileOps* ops = nullptr);

    bool Save() override;

    const std::string& Path() const { return path_; }
    std::string BackupPath() const { return path_ + ".bak"; }
    std::string TempPath() const { return path_ + ".tmp"; }
    PrefsSource Source() const { return source_; }
    // Files this store renamed aside as damaged when it opened.
    const std::vector<std::string>& KeptAside() const { return keptAside_; }

  private:
    void Load();
    std::optional<std::string> KeepAside(const std::string& file);
    bool WriteDurably(const std::string& file, const std::string& bytes, std::string* error);
    void RollBack(std::string* note);

    std::string path_;
    FileOps* ops_;
    PrefsSource source_ = PrefsSource::None;
    std::vector<std::string> keptAside_;
    // The bytes of the good file at path_, when there is one: they become the backup.
    std::optional<std::string> mainBytes_;
};

}  // namespace qm
