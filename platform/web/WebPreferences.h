// Preferences kept in the browser's storage: read once at start-up, each save written through.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Preferences.h"

namespace qm {

// The store lives in memory, loaded from the bytes the page read before the first scene. Save()
// hands the whole encoded store to commit, which starts an IndexedDB transaction and returns at
// once; the page holds the next frame and the input until it calls Answer() with the outcome
// (the transaction completed, or the failure's text). Only then is a save done: until the
// success answer Save() says false. Saves asked for while a commit is on its way make one more
// commit of everything once it has answered. A failed save (storage full, refused, private mode)
// logs one warning until a save succeeds again; the game goes on with its values in memory.
//
// Several tabs share the one record. Inside each commit's transaction the page reads the record
// as it is now and hands it to MergeStored, which merges it with this tab's changes since its
// last read (by the game's merge rule) and gives the bytes to write instead; the tab then plays
// on with the merged values. A record that is gone (site data cleared, the database deleted) or
// damaged is rewritten from what this tab holds.
class WebPreferences final : public MapPreferences {
  public:
    using CommitFn = std::function<void(const std::string& bytes)>;

    // stored: the bytes found in storage, or none for a first visit. damage: why the page
    // could not take the record as bytes (then the store starts empty, as with damaged bytes).
    WebPreferences(std::optional<std::string> stored, CommitFn commit, std::string damage = {});

    // The record's own key: which record this is, made anew whenever a tab writes a record that
    // was gone, so that a tab can tell a record it read from one another tab started afresh.
    // Kept in the stored bytes only; the game never sees it.
    static constexpr std::string_view kRecordKey = "qm.store.record";

    void SetMergeRule(PrefMergeRule rule) override { rule_ = std::move(rule); }
    // During a commit: the record as the transaction read it (none when absent or not bytes).
    // Returns the bytes to write; storedDamaged says the record could not be read, so that the
    // page keeps it aside.
    std::string MergeStored(const std::optional<std::string>& stored, bool* storedDamaged);

    // True when every write so far is in storage; otherwise starts (or queues) a commit and says
    // false.
    bool Save() override;
    // The page's answer for the commit on its way: none when its transaction completed.
    void Answer(std::optional<std::string> error);

    bool Committing() const { return committing_; }
    // Every write so far is in storage: the last commit's transaction completed and nothing was
    // written since.
    bool Persistent() const { return !committing_ && !dirty_ && loadedCleanly_ && !failing_; }
    // False when the stored bytes were damaged and the store started empty.
    bool LoadedCleanly() const { return loadedCleanly_; }

  private:
    void Fail(const std::string& error);

    CommitFn commit_;
    PrefMergeRule rule_;
    PrefMap base_;                       // the store as this tab last read or wrote it
    PrefMap writing_;                    // what the commit on its way writes
    std::optional<PrefMap> storedRead_;  // the record the commit's transaction read
    bool loadedCleanly_ = true;
    bool failing_ = false;
    bool committing_ = false;
    bool again_ = false;  // a save was asked for while a commit was on its way
};

}  // namespace qm
