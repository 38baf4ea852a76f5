// Reads level files and finds the faults that keep a grid from being built from them.
#include "puzzle/LevelInfo.h"

#include <charconv>
#include <limits>

namespace qm {

std::vector<std::string> BreakStr(const std::string& _str, char _c) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = _str.find(_c, start);
        if (at == std::string::npos) {
            pieces.emplace_back(_str, start);
            return pieces;
        }
        pieces.emplace_back(_str, start, at - start);
        start = at + 1;
    }
}

int Utf16Length(std::string_view utf8) {
    int n = 0;
    for (unsigned char b : utf8) {
        if ((b & 0xC0u) == 0x80u) {
            continue;  // continuation byte
        }
        // A four-byte sequence lies outside the basic plane and takes a surrogate pair.
        n += (b >= 0xF0u) ? 2 : 1;
    }
    return n;
}

namespace {

int CodePointCount(std::string_view utf8) {
    int n = 0;
    for (unsigned char b : utf8) {
        if ((b & 0xC0u) != 0x80u) {
            ++n;
        }
    }
    return n;
}

std::string Quoted(const std::string& s) {
    constexpr std::size_t kMax = 40;
    if (s.size() <= kMax) {
        return "\"" + s + "\"";
    }
    return "\"" + s.substr(0, kMax) + "...\"";
}

}  // namespace

std::optional<LevelInfo> ParseLevelText(std::string_view text) {
    std::vector<std::string> lines = BreakStr(std::string(text), '\n');
    if (lines.size() < 5) {
        return std::nullopt;
    }
    for (int k = 0; k < 5; ++k) {
        std::string& line = lines[static_cast<std::size_t>(k)];
        std::erase(line, '\n');
        std::erase(line, '\r');
    }
    LevelInfo info;
    info.topic = std::move(lines[0]);
    info.author = std::move(lines[1]);
    info.content = std::move(lines[2]);
    info.indiLst = BreakStr(info.content, ' ');
    info.codeStrLst = BreakStr(lines[4], '/');
    return info;
}

std::optional<int> ParseStatePiece(std::string_view piece) {
    std::string_view digits = piece;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    for (char ch : digits) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    if (negative) {
        value = -value;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<std::string> FindLevelFault(const LevelInfo& info) {
    // The grid is built from the quotation itself, so its words are the ones that need codes.
    std::vector<std::string> words = BreakStr(info.content, ' ');
    if (info.codeStrLst.size() < words.size()) {
        return "fewer word codes (" + std::to_string(info.codeStrLst.size()) + ") than words (" +
               std::to_string(words.size()) + ")";
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string where = "word " + std::to_string(w) + " " + Quoted(words[w]) + ": ";
        std::vector<std::string> pieces = BreakStr(info.codeStrLst[w], '_');
        std::string spelled;
        for (std::size_t l = 0; l < pieces.size(); l += 2) {
            const std::string& letter = pieces[l];
            if (letter.empty()) {
                continue;
            }
            if (l + 1 >= pieces.size()) {
                return where + "letter " + Quoted(letter) + " has no state";
            }
            if (!ParseStatePiece(pieces[l + 1])) {
                return where + "state " + Quoted(pieces[l + 1]) + " of letter " + Quoted(letter) +
                       " is not a decimal integer";
            }
            if (CodePointCount(letter) != 1) {
                return where + "letter piece " + Quoted(letter) + " is not one character";
            }
            spelled += letter;
        }
        if (spelled != words[w]) {
            return where + "code spells " + Quoted(spelled);
        }
    }
    return std::nullopt;
}

}  // namespace qm
