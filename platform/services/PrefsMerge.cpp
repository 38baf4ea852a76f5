// The key-by-key merge of a store that two writers changed.
#include "platform/services/PrefsMerge.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace qm {

namespace {

// Merges two copies of a store against the base copy, one key at a time. MergePrefs walks the keys
// of mine and stored, looks each up in all three maps and picks a result by the rule's kind. A
// null pointer stands for an absent key, which keeps a removed key apart from a stored 0.
const PrefValue* Find(const PrefMap& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

// The integer held, 0 for an absent key; none for a string.
std::optional<std::int64_t> IntOr0(const PrefValue* v) {
    if (!v) {
        return 0;
    }
    if (const auto* i = std::get_if<std::int32_t>(v)) {
        return *i;
    }
    return std::nullopt;
}

bool Same(const PrefValue* a, const PrefValue* b) {
    return (!a && !b) || (a && b && *a == *b);
}

}  // namespace

PrefMap MergePrefs(const PrefMap& base, const PrefMap& mine, const PrefMap& stored,
                   const PrefMergeRule& rule) {
    PrefMap out;
    auto put = [&out](const std::string& key, const PrefValue* v) {
        if (v) {
            out.emplace(key, *v);
        }
    };
    auto merge = [&](const std::string& key) {
        // A key held by both maps comes round twice.
        if (out.count(key)) {
            return;
        }
        const PrefValue* b = Find(base, key);
        const PrefValue* m = Find(mine, key);
        const PrefValue* s = Find(stored, key);
        const PrefMerge kind = rule ? rule(key) : PrefMerge::Latest;
        auto bi = IntOr0(b), mi = IntOr0(m), si = IntOr0(s);
        if (kind == PrefMerge::Ledger && bi && mi && si) {
            if (!m && !s) {
                return;
            }
            // Worked in 64 bits so that it cannot overflow: base 10, mine 7 and stored 15 give 15
            // + (7 - 10) = 12.
            std::int64_t v = std::clamp<std::int64_t>(*si + (*mi - *bi), 0,
                                                      std::numeric_limits<std::int32_t>::max());
            out.emplace(key, static_cast<std::int32_t>(v));
            return;
        }
        if (kind == PrefMerge::Highest && mi && si && (m || s)) {
            put(key, !s || (m && *mi >= *si) ? m : s);
            return;
        }
        // When the chosen side lacks the key, put adds nothing and the key stays removed.
        put(key, Same(m, b) ? s : m);  // Latest: my value if I changed it, else storage's
    };
    for (const auto* m : {&mine, &stored}) {
        for (const auto& [key, value] : *m) {
            merge(key);
        }
    }
    return out;
}

}  // namespace qm
