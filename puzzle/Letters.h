// Letter comparison as the game does it: one-character strings compared after lower-casing.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// ASCII only: the level files carry plain ASCII letters, and a locale must not change the game.
inline char LowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

inline std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& ch : out) {
        ch = LowerAscii(ch);
    }
    return out;
}

inline bool SameLetter(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (LowerAscii(a[k]) != LowerAscii(b[k])) {
            return false;
        }
    }
    return true;
}

}  // namespace qm
