// The preferences file format: a versioned header with a CRC-32, then length-prefixed entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Preferences.h"

namespace qm {

// Layout:  "QMPREFS 1\n" "<body bytes> <crc32 of body, 8 hex digits>\n" body
// body:    one entry a line, "i <n>:<key> <decimal>\n" or "s <n>:<key> <m>:<value>\n",
//          where n and m are byte counts, so keys and values may hold any bytes at all.
inline constexpr int kPrefsFormatVersion = 1;

std::uint32_t Crc32(std::string_view data);

std::string EncodePrefs(const PrefMap& values);

struct PrefsDecodeResult {
    std::optional<PrefMap> values;  // nullopt when the bytes are not a whole, good store
    std::string error;              // why, for the log line
};

// Never throws and never reads outside bytes, whatever they hold.
PrefsDecodeResult DecodePrefs(std::string_view bytes);

}  // namespace qm
