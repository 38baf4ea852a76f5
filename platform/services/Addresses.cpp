// The one rule for addresses handed to an opener.
#include "platform/services/Addresses.h"

namespace qm {

namespace {

// Decides whether an address may be opened: first every byte is checked, then the start is
// compared with three schemes. The prefix must already be lower case, since only the address's
// letters are folded.
bool StartsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    if (s.size() < lowerPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsOpenableAddress(std::string_view url) {
    for (char c : url) {
        // Unsigned, so UTF-8 bytes of 128 and up are not negative and pass.
        auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u == 127) {
            return false;
        }
    }
    for (std::string_view scheme : {"https://", "http://", "market:"}) {
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace qm
