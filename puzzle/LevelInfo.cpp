// Reads level files and finds the faults that keep a grid from being built from them.
#include "puzzle/LevelInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace qm {

namespace {

std::vector<std::string> Split(std::string_view text, char c) {
    std::vector<std::string> pieces;
    pieces.reserve(CountOf(text, c) + 1);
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

namespace {

// Lines 0 to 4 of a level text, as views of it; only these are read, so the rest of the text
// need not be split. False when the text has fewer than five lines.
bool FindFiveLines(std::string_view text, std::string_view (&lines)[5]) {
    std::size_t pos = 0;
    for (int k = 0; k < 5; ++k) {
        if (pos > text.size()) {
            return false;
        }
        std::size_t at = text.find('\n', pos);
        if (at == std::string_view::npos) {
            at = text.size();
        }
        lines[k] = text.substr(pos, at - pos);
        pos = at + 1;
    }
    return true;
}

// A line as the record holds it, without carriage returns (line feeds cannot be left after the
// split); copied only when it has one.
class CleanLine {
  public:
    explicit CleanLine(std::string_view line) : view_(line) {
        if (line.find('\r') != std::string_view::npos) {
            copy_.assign(line);
            std::erase(copy_, '\r');
            view_ = copy_;
        }
    }
    std::string_view view() const { return view_; }

  private:
    std::string copy_;
    std::string_view view_;
};

LevelInfo MakeLevelInfo(const std::string_view (&lines)[5], std::string_view content,
                        std::string_view codes) {
    LevelInfo info;
    info.topic = CleanLine(lines[0]).view();
    info.author = CleanLine(lines[1]).view();
    info.content = content;
    info.indiLst = Split(content, ' ');
    info.codeStrLst = Split(codes, '/');
    return info;
}

std::optional<std::string> FindFault(std::string_view content, std::string_view codes);

}  // namespace

std::optional<LevelInfo> ParseLevelText(std::string_view text) {
    std::string_view lines[5];
    if (!FindFiveLines(text, lines)) {
        return std::nullopt;
    }
    return MakeLevelInfo(lines, CleanLine(lines[2]).view(), CleanLine(lines[4]).view());
}

std::optional<LevelInfo> ParseCheckedLevelText(std::string_view text, std::string* fault) {
    std::string_view lines[5];
    if (!FindFiveLines(text, lines)) {
        *fault = "fewer than five lines";
        return std::nullopt;
    }
    const CleanLine content(lines[2]);
    const CleanLine codes(lines[4]);
    if (std::optional<std::string> found = FindFault(content.view(), codes.view())) {
        *fault = std::move(*found);
        return std::nullopt;
    }
    return MakeLevelInfo(lines, content.view(), codes.view());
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

// The pieces of a text split at a character, one after the other (as BreakStr gives them), or
// the strings of a list: the two forms the check reads words and codes in.
class TextPieces {
  public:
    TextPieces(std::string_view text, char c) : rest_(text), c_(c) {}
    std::size_t size() const { return CountOf(rest_, c_) + 1; }
    std::string_view Next() {
        const std::size_t at = FindByte(rest_, c_);
        const std::string_view piece = rest_.substr(0, at);
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
        return piece;
    }

  private:
    std::string_view rest_;
    char c_;
};

class ListPieces {
  public:
    explicit ListPieces(const std::vector<std::string>& list) : list_(list) {}
    std::size_t size() const { return list_.size(); }
    std::string_view Next() { return list_[next_++]; }

  private:
    const std::vector<std::string>& list_;
    std::size_t next_ = 0;
};

// The bytes that can be a letter of the plain form: not a separator, and not inside a longer
// character.
constexpr std::array<bool, 256> MakePlainLetters() {
    std::array<bool, 256> plain{};
    for (unsigned b = 0; b < 256; ++b) {
        plain[b] = b != '_' && b != '/' && b != ' ' && (b & 0xC0u) != 0x80u;
    }
    return plain;
}
constexpr std::array<bool, 256> kPlainLetter = MakePlainLetters();

// True when every word's code is pairs of a one-byte letter (not inside a longer character) and
// a one-digit state that spell the word exactly, as in every prepared file: then the level is
// sound. The quotation and the codes line are walked together, byte by byte, without splitting
// either; anything else is left to the full check.
[[gnu::noinline]] bool SpellsPlainly(std::string_view content, std::string_view codes) {
    const char* w = content.data();
    const char* const wordsEnd = w + content.size();
    const char* p = codes.data();
    const char* const end = p + codes.size();
    for (;;) {
        // One word and its code: "x_0" pairs joined by '_'; after the last pair the code ends
        // at '/' or the end, with or without a '_' (an empty piece, no pair) before it.
        for (;;) {
            if (end - p < 3 || w == wordsEnd || *w != p[0] ||
                !kPlainLetter[static_cast<unsigned char>(p[0])] || p[1] != '_' ||
                static_cast<unsigned char>(p[2] - '0') > 9) {
                return false;
            }
            ++w;
            p += 3;
            if (p == end || *p == '/') {
                break;
            }
            if (*p != '_') {
                return false;  // a longer state
            }
            ++p;
            if (p == end || *p == '/') {
                break;
            }
        }
        if (w == wordsEnd) {
            return true;  // every word spelled; codes past the last word are not read
        }
        if (*w != ' ' || p == end) {
            return false;  // the code ended inside its word, or the codes before the words
        }
        ++w;
        ++p;
    }
}

// What is wrong with one word's code, the pairs read one by one; nullopt when it is sound.
std::optional<std::string> FindWordFault(std::string_view word, std::string_view code) {
    std::optional<std::string> fault;
    std::size_t spelledTo = 0;  // how much of the word the pairs have spelled so far
    bool spells = true;
    ForEachCodePair(code, [&](std::string_view letter, std::string_view state, bool hasState) {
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
        ForEachCodePair(code, [&](std::string_view letter, std::string_view, bool) {
            spelled += letter;
            return true;
        });
        fault = "code spells " + Quoted(spelled);
    }
    return fault;
}

// The check of FindLevelFault over the quotation's words and the word codes, however they are
// held.
template <typename Words, typename Codes>
std::optional<std::string> FindFaultIn(Words words, Codes codes) {
    const std::size_t wordCount = words.size();
    const std::size_t codeCount = codes.size();
    if (codeCount < wordCount) {
        return "fewer word codes (" + std::to_string(codeCount) + ") than words (" +
               std::to_string(wordCount) + ")";
    }
    for (std::size_t w = 0; w < wordCount; ++w) {
        const std::string_view word = words.Next();
        const std::string_view code = codes.Next();
        if (std::optional<std::string> fault = FindWordFault(word, code)) {
            return "word " + std::to_string(w) + " " + Quoted(std::string(word)) + ": " + *fault;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindFault(std::string_view content, std::string_view codes) {
    if (SpellsPlainly(content, codes)) {
        return std::nullopt;
    }
    return FindFaultIn(TextPieces(content, ' '), TextPieces(codes, '/'));
}

}  // namespace

std::optional<std::string> FindLevelFault(const LevelInfo& info) {
    // The grid is built from the quotation itself, so its words are the ones that need codes.
    return FindFaultIn(TextPieces(info.content, ' '), ListPieces(info.codeStrLst));
}

}  // namespace qm
