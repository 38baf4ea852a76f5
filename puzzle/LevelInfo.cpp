// Reads level files and finds the faults that keep a grid from being built from them.
#include "puzzle/LevelInfo.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qm {

namespace {

std::vector<std::string> Split(std::string_view text, char c) {
    std::vector<std::string> pieces;
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), c)) + 1);
    ForEachPiece(text, c, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

}  // namespace

std::vector<std::string> BreakStr(const std::string& _str, char _c) {
    return Split(_str, _c);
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
    // Only lines 0 to 4 are read; the rest of the text need not be split.
    std::string_view lines[5];
    std::size_t pos = 0;
    for (int k = 0; k < 5; ++k) {
        if (pos > text.size()) {
            return std::nullopt;  // fewer than five lines
        }
        std::size_t at = text.find('\n', pos);
        if (at == std::string_view::npos) {
            at = text.size();
        }
        lines[k] = text.substr(pos, at - pos);
        pos = at + 1;
    }
    auto clean = [](std::string_view line, std::string& out) {
        out.assign(line);
        std::erase(out, '\r');  // line feeds cannot be left after the split
    };
    LevelInfo info;
    clean(lines[0], info.topic);
    clean(lines[1], info.author);
    clean(lines[2], info.content);
    info.indiLst = Split(info.content, ' ');
    if (lines[4].find('\r') == std::string_view::npos) {
        info.codeStrLst = Split(lines[4], '/');  // no copy of the line to clean
    } else {
        std::string codes;
        clean(lines[4], codes);
        info.codeStrLst = Split(codes, '/');
    }
    return info;
}

std::optional<int> ParseLongStatePiece(std::string_view piece) {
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

namespace {

// The check of FindLevelFault over the quotation's words, however they are held.
template <typename Words>
std::optional<std::string> FindFaultInWords(const LevelInfo& info, const Words& words) {
    if (info.codeStrLst.size() < words.size()) {
        return "fewer word codes (" + std::to_string(info.codeStrLst.size()) + ") than words (" +
               std::to_string(words.size()) + ")";
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string_view word = words[w];
        std::optional<std::string> fault;
        std::size_t spelledTo = 0;  // how much of the word the pairs have spelled so far
        bool spells = true;
        ForEachCodePair(info.codeStrLst[w], [&](std::string_view letter, std::string_view state,
                                                bool hasState) {
            // One byte and one digit, as every prepared file holds: sound, so only the spelling
            // is left to follow.
            if (hasState && letter.size() == 1 && state.size() == 1 && state[0] >= '0' &&
                state[0] <= '9' && (static_cast<unsigned char>(letter[0]) & 0xC0u) != 0x80u) {
                if (spells && spelledTo < word.size() && word[spelledTo] == letter[0]) {
                    ++spelledTo;
                } else {
                    spells = false;
                }
                return true;
            }
            if (!hasState) {
                fault = "letter " + Quoted(std::string(letter)) + " has no state";
            } else if (!ParseStatePiece(state)) {
                fault = "state " + Quoted(std::string(state)) + " of letter " +
                        Quoted(std::string(letter)) + " is not a decimal integer";
            } else if (CodePointCount(letter) != 1) {
                fault = "letter piece " + Quoted(std::string(letter)) + " is not one character";
            } else if (spells && word.substr(spelledTo, letter.size()) == letter) {
                spelledTo += letter.size();
            } else {
                spells = false;
            }
            return !fault;
        });
        if (!fault && (!spells || spelledTo != word.size())) {
            std::string spelled;
            ForEachCodePair(info.codeStrLst[w],
                            [&](std::string_view letter, std::string_view, bool) {
                                spelled += letter;
                                return true;
                            });
            fault = "code spells " + Quoted(spelled);
        }
        if (fault) {
            return "word " + std::to_string(w) + " " + Quoted(std::string(word)) + ": " + *fault;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindLevelFault(const LevelInfo& info) {
    // The grid is built from the quotation itself, so its words are the ones that need codes.
    std::vector<std::string_view> words;
    words.reserve(
        static_cast<std::size_t>(std::count(info.content.begin(), info.content.end(), ' ')) + 1);
    ForEachPiece(info.content, ' ', [&](std::string_view word) { words.push_back(word); });
    return FindFaultInWords(info, words);
}

std::optional<std::string> FindParsedLevelFault(const LevelInfo& info) {
    return FindFaultInWords(info, info.indiLst);
}

}  // namespace qm
