// Fuzzes the preferences file decoder: any bytes are refused or give a store that re-encodes alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/PrefsFormat.h"

namespace {

void Check(std::string_view bytes) {
    auto decoded = qm::DecodePrefs(bytes);
    if (decoded.values) {
        auto again = qm::DecodePrefs(qm::EncodePrefs(*decoded.values));
        if (!again.values || *again.values != *decoded.values) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // The same bytes as a body under a correct header, so the entry parser is reached too.
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(qm::Crc32(bytes)));
    std::string framed = "QMPREFS 1\n" + std::to_string(size) + " " + crc + "\n";
    framed += bytes;
    Check(framed);
    return 0;
}
