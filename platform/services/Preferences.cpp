// The map-backed store shared by the memory and file preferences.
#include "platform/services/Preferences.h"

#include "platform/Log.h"

namespace qm {

// Keeps typed values in one map, values_, which the file store fills when loading and encodes when
// saving. Setters change only memory and raise dirty_; a successful Save clears it. Lookups use
// the string_view key, and a string is built only to insert a new one.
bool MapPreferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t MapPreferences::GetInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    const auto* v = std::get_if<std::int32_t>(&it->second);
    // A value stored as another type reads like a missing key, with no conversion.
    return v ? *v : fallback;
}

void MapPreferences::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // Replaces a value of the other type too. dirty_ is raised even when the value is
        // unchanged.
        it->second = value;
    }
    dirty_ = true;
}

std::optional<std::string> MapPreferences::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

void MapPreferences::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        it->second = std::string(value);
    }
    dirty_ = true;
}

// A failed save returns before anything changes, so saved_ keeps the last successful copy and
// dirty_ stays as it was.
bool MemoryPreferences::Save() {
    if (failSaves_) {
        Log::Error("Preferences: save failed (memory store told to fail)");
        return false;
    }
    ++saveCount_;
    saved_ = values_;
    dirty_ = false;
    return true;
}

}  // namespace qm
