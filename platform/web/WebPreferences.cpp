// The browser-side preferences store: the shared file format, committed through the page.
#include "platform/web/WebPreferences.h"

#include <cstdio>
#include <random>

#include "platform/Log.h"
#include "platform/services/PrefsFormat.h"
#include "platform/services/PrefsMerge.h"

namespace qm {

namespace {

std::string RecordId(const PrefMap& m) {
    auto it = m.find(WebPreferences::kRecordKey);
    const std::string* id = it == m.end() ? nullptr : std::get_if<std::string>(&it->second);
    return id ? *id : std::string();
}

std::string NewRecordId() {
    std::random_device entropy;
    char id[20];
    std::snprintf(id, sizeof id, "%08x%08x", entropy(), entropy());
    return id;
}

}  // namespace

WebPreferences::WebPreferences(std::optional<std::string> stored, CommitFn commit,
                               std::string damage)
    : commit_(std::move(commit)) {
    if (damage.empty() && stored) {
        auto decoded = DecodePrefs(*stored);
        if (decoded.values) {
            base_ = std::move(*decoded.values);
            values_ = base_;
            values_.erase(std::string(kRecordKey));  // the page's, not the game's
            return;
        }
        damage = decoded.error;
    }
    if (damage.empty()) {
        return;
    }
    // The damaged record stays in storage until the first successful save keeps it aside.
    loadedCleanly_ = false;
    Log::Warning("Preferences in browser storage are damaged (" + damage +
                 "); starting with an empty store");
}

std::string WebPreferences::MergeStored(const std::optional<std::string>& stored,
                                        bool* storedDamaged) {
    std::optional<PrefMap> now;
    if (stored) {
        auto decoded = DecodePrefs(*stored);
        now = std::move(decoded.values);
        if (!now && loadedCleanly_) {
            Log::Warning("Preferences in browser storage are damaged (" + decoded.error +
                         "); kept aside, this tab's values written in their place");
        }
    }
    if (storedDamaged) {
        *storedDamaged = stored && !now;
    }
    PrefMap merged;
    if (!now) {
        // A record that is gone or damaged holds nothing of another tab's: this tab's values
        // stand, as a record of its own.
        merged = writing_;
        merged[std::string(kRecordKey)] = NewRecordId();
    } else if (RecordId(base_).empty() || RecordId(*now) == RecordId(base_)) {
        // The record this tab read (none, on a first visit), with other tabs' changes since.
        merged = MergePrefs(base_, writing_, *now, rule_);
        if (RecordId(merged).empty()) {
            merged[std::string(kRecordKey)] = NewRecordId();
        }
    } else {
        // Another tab started the record afresh (after a delete) since this one read it: none
        // of this tab's values is a change since that record's start, and counts it shares
        // with that tab must not be added twice, so ledgers take the higher value.
        PrefMergeRule rule = [this](std::string_view key) {
            PrefMerge kind = rule_ ? rule_(key) : PrefMerge::Latest;
            return kind == PrefMerge::Ledger ? PrefMerge::Highest : kind;
        };
        merged = MergePrefs({}, writing_, *now, rule);
        merged[std::string(kRecordKey)] = (*now)[std::string(kRecordKey)];
    }
    // What was written since the commit started (nothing, while the page holds the frames)
    // stays on top.
    values_ = MergePrefs(writing_, values_, merged, rule_);
    if (auto id = values_.find(kRecordKey); id != values_.end()) {
        values_.erase(id);
    }
    writing_ = std::move(merged);
    storedRead_ = now ? std::move(now) : std::optional<PrefMap>(base_);
    return EncodePrefs(writing_);
}

bool WebPreferences::Save() {
    if (committing_) {
        again_ = true;
        return false;
    }
    if (Persistent()) {
        return true;
    }
    if (!commit_) {
        Fail("no storage");
        return false;
    }
    committing_ = true;
    dirty_ = false;  // a write from now on needs the next commit
    writing_ = values_;
    if (std::string id = RecordId(base_); !id.empty()) {
        writing_[std::string(kRecordKey)] = id;
    }
    storedRead_.reset();
    commit_(EncodePrefs(writing_));
    return false;
}

void WebPreferences::Answer(std::optional<std::string> error) {
    if (!committing_) {
        return;
    }
    committing_ = false;
    if (error) {
        Fail(*error);
        dirty_ = true;  // what that commit held is not in storage
        // Storage still holds what the transaction read: this tab's changes since then are
        // what the next commit brings.
        if (storedRead_) {
            base_ = std::move(*storedRead_);
        }
    } else {
        failing_ = false;
        loadedCleanly_ = true;
        base_ = writing_;
    }
    storedRead_.reset();
    if (again_) {
        again_ = false;
        Save();
    }
}

void WebPreferences::Fail(const std::string& error) {
    if (!failing_) {
        Log::Warning("Preferences could not be saved in browser storage: " + error);
    }
    failing_ = true;
}

}  // namespace qm
