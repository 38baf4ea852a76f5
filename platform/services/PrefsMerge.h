// How two writers of one stored record meet: a three-way merge of the store, key by key.
#pragma once

#include "platform/services/Preferences.h"

namespace qm {

// The store to write when this writer read `base`, holds `mine` now, and storage holds `stored`
// (another writer's changes since `base`). A key whose values are not all integers merges as
// Latest. Ledger results never go below 0 (two writers spending the same coins leave none, not
// a debt). Without a rule every key is Latest.
PrefMap MergePrefs(const PrefMap& base, const PrefMap& mine, const PrefMap& stored,
                   const PrefMergeRule& rule);

}  // namespace qm
