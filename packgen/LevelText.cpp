// Level file text and checksums.
#include "packgen/LevelText.h"

namespace qm::packgen {

// Builds the text of a level file and the checksums that tell files apart. MakeLevelText writes
// one code per character from the mask of shown letters; Fnv1a64 can carry on from an earlier
// hash, and Hex64 prints the sum.
std::string MakeLevelText(const std::string& topic, const std::string& author,
                          const std::string& content, LetterMask shown) {
    std::string codes;
    bool firstChar = true;
    for (char c : content) {
        if (c == ' ') {
            codes += '/';
            firstChar = true;
            continue;
        }
        // The underscore joins characters inside a word: "Hi a" with only h shown gives
        // "H_1_i_0/a_0".
        if (!firstChar) {
            codes += '_';
        }
        firstChar = false;
        char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        bool hidden = lower >= 'a' && lower <= 'z' && ((shown >> (lower - 'a')) & 1u) == 0;
        codes += c;
        codes += hidden ? "_0" : "_1";
    }
    return topic + "\n" + author + "\n" + content + "\n\n" + codes + "\n";
}

std::uint64_t Fnv1a64(std::string_view data, std::uint64_t hash) {
    for (unsigned char b : data) {
        hash ^= b;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string Hex64(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the right, so leading zeros stay: 255 ends in "ff".
    for (int k = 15; k >= 0; --k) {
        out[static_cast<std::size_t>(k)] = kDigits[value & 0xFu];
        value >>= 4;
    }
    return out;
}

}  // namespace qm::packgen
