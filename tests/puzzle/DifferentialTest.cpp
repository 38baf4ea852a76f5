// The level start against its frozen reference over thousands of random levels: same draws,
// same alphabet, same read or refusal, same cells and option lists, same sharing of the lists.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/CGPuzzle.h"
#include "tests/puzzle/reference/ReferencePuzzle.h"

namespace qm {
namespace {

// Pcg32 behind the plain interface, so the builder's path for other sources is compared too.
class OtherSource final : public RandomSource {
  public:
    explicit OtherSource(std::uint64_t seed) : rng_(seed) {}
    int Range(int a, int b) override { return rng_.Range(a, b); }
    std::uint64_t State() const { return rng_.State(); }

  private:
    Pcg32 rng_;
};

// The random stream of one side: the game's generator, the same behind the interface, or none.
struct Stream {
    enum Kind { Game, Other, None };
    Stream(Kind k, std::uint64_t seed) : kind(k), game(seed), other(seed) {}
    RandomSource* Source() {
        return kind == Game ? static_cast<RandomSource*>(&game) : kind == Other ? &other : nullptr;
    }
    std::uint64_t State() const { return kind == Game ? game.State() : other.State(); }
    Kind kind;
    Pcg32 game;
    OtherSource other;
};

// Draws for the generator of levels, apart from the streams under test.
struct Maker {
    Pcg32 rng;
    explicit Maker(std::uint64_t seed) : rng(seed, 77) {}
    int Below(int n) { return rng.Range(0, n); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T>
    T Pick(std::initializer_list<T> items) {
        return items.begin()[Below(static_cast<int>(items.size()))];
    }
};

// One character of a word: mostly lower-case letters, then capitals, punctuation, digits and
// characters of two to four bytes.
std::string Character(Maker& m) {
    static const char* const kOdd[] = {",",
                                       ".",
                                       "'",
                                       "!",
                                       "?",
                                       "-",
                                       ";",
                                       ":",
                                       "\"",
                                       "(",
                                       ")",
                                       "0",
                                       "7",
                                       "\xC3\xA9",
                                       "\xE2\x82\xAC",
                                       "\xF0\x9F\x98\x80"};
    const int roll = m.Below(100);
    if (roll < 70) {
        return std::string(1, static_cast<char>('a' + m.Below(26)));
    }
    if (roll < 85) {
        return std::string(1, static_cast<char>('A' + m.Below(26)));
    }
    return kOdd[m.Below(static_cast<int>(std::size(kOdd)))];
}

// A level text: a quotation of random words and their codes, most of them sound, some with the
// faults a damaged file could hold.
std::string LevelText(Maker& m) {
    const bool faulty = m.Chance(25);
    const int words = 1 + m.Below(m.Chance(80) ? 45 : 8);
    const int hidePercent = m.Pick({0, 30, 60, 100});
    std::string content;
    std::string codes;
    for (int w = 0; w < words; ++w) {
        std::string word;
        std::string code;
        const int length = (faulty && m.Chance(3)) ? 0 : 1 + m.Below(m.Chance(90) ? 8 : 20);
        for (int k = 0; k < length; ++k) {
            std::string ch = Character(m);
            if (faulty && m.Chance(2)) {
                ch = m.Pick({"_", "/", "ab", ""});
            }
            word += ch;
            if (!code.empty()) {
                code += '_';
            }
            std::string state = m.Chance(hidePercent) ? "0" : "1";
            if (faulty && m.Chance(4)) {
                state = m.Pick({"", "x", "+1", "-0", "12", "2", "3", "4", "007", "1 "});
            }
            code += ch;
            if (!(faulty && m.Chance(2))) {
                code += "_" + state;
            }
        }
        if (faulty && m.Chance(3)) {
            code += m.Pick({"_", "__", "_q_0", "_Q", "x"});
        }
        if (w > 0) {
            content += (faulty && m.Chance(3)) ? "  " : " ";
            if (!(faulty && m.Chance(3))) {
                codes += '/';
            }
        }
        content += word;
        codes += code;
    }
    if (faulty && m.Chance(20)) {
        codes += m.Pick({"/", "/z_0", "/_"});
    }
    const std::string eol = m.Chance(15) ? "\r\n" : "\n";
    std::string text = "Topic" + eol + "Author" + eol + content + eol + "line three" + eol + codes;
    if (m.Chance(50)) {
        text += eol + "a sixth line";
    }
    if (faulty && m.Chance(10)) {
        text = text.substr(0, static_cast<std::size_t>(m.Below(static_cast<int>(text.size()))));
    }
    return text;
}

// The alphabet both sides play with: the game's own for most levels, odd ones for the rest.
std::vector<std::string> Alphabet(Maker& m) {
    std::vector<std::string> out;
    for (char ch = 'a'; ch <= 'z'; ++ch) {
        out.emplace_back(1, ch);
    }
    switch (m.Below(20)) {
        case 0:
            out.resize(static_cast<std::size_t>(1 + m.Below(6)));
            break;
        case 1:
            out.push_back("\xC3\xA9");
            out.push_back("ab");
            out.push_back("Q");
            break;
        case 2:
            for (int k = 0; k < 14 + m.Below(300); ++k) {
                out.push_back("x" + std::to_string(k));
            }
            break;
        case 3:
            std::swap(out[0], out[25]);
            out.push_back("a");  // the same letter twice
            break;
        default:
            break;
    }
    return out;
}

// Everything a cell shows, as text; the option list as its letters, or "-" for none.
template <typename Cell>
std::string Describe(const Cell& c) {
    std::string out = std::to_string(c.i) + "," + std::to_string(c.j) + " [" +
                      std::string(c.letter) + "|" + std::string(c.cipherLetter) + "|" +
                      std::string(c.fillingLetter) + "] " + std::to_string(c.bitInfo) + " " +
                      std::to_string(c.inst) + " ";
    if (!c.optLst) {
        return out + "-";
    }
    for (const std::string& o : *c.optLst) {
        out += o + " ";
    }
    return out;
}

// Where a cell's option list was first held in the grid, in reading order (the lists seen so
// far are kept in `seen`), or -1 for a cell without one: the sharing of lists, compared
// between the two sides without building their strings.
template <typename Lists, typename List>
int FirstHolder(Lists& seen, const List& list, int cell) {
    if (!list) {
        return -1;
    }
    for (const auto& [held, at] : seen) {
        if (held == list) {
            return at;
        }
    }
    seen.emplace_back(list, cell);
    return cell;
}

// The first cell in which the grids differ, described on both sides, or "" when they agree.
template <typename ModelGrid, typename RefGrid>
std::string FirstDifference(const ModelGrid& model, const RefGrid& ref) {
    if (model.size() != ref.size()) {
        return "rows " + std::to_string(model.size()) + " and " + std::to_string(ref.size());
    }
    std::vector<std::pair<OptionList, int>> modelSeen;
    std::vector<std::pair<std::shared_ptr<std::vector<std::string>>, int>> refSeen;
    int cell = 0;
    for (std::size_t r = 0; r < model.size(); ++r) {
        if (model[r].size() != ref[r].size()) {
            return "row " + std::to_string(r) + ": " + std::to_string(model[r].size()) + " and " +
                   std::to_string(ref[r].size()) + " cells";
        }
        for (std::size_t c = 0; c < model[r].size(); ++c, ++cell) {
            const auto& a = model[r][c];
            const auto& b = ref[r][c];
            const bool same =
                a.i == b.i && a.j == b.j && a.letter == b.letter &&
                a.cipherLetter == b.cipherLetter && a.fillingLetter == b.fillingLetter &&
                a.bitInfo == b.bitInfo && a.inst == b.inst &&
                FirstHolder(modelSeen, a.optLst, cell) == FirstHolder(refSeen, b.optLst, cell) &&
                (!a.optLst || *a.optLst == *b.optLst);
            if (!same) {
                return "cell " + std::to_string(r) + "," + std::to_string(c) + ":\n  " +
                       Describe(a) + "\n  " + Describe(b);
            }
        }
    }
    return "";
}

template <typename Info>
std::vector<std::string> DescribeInfo(const std::optional<Info>& info) {
    if (!info) {
        return {"no level"};
    }
    std::vector<std::string> out{info->topic, info->author, info->content};
    out.push_back(std::to_string(info->indiLst.size()) + " words");
    out.insert(out.end(), info->indiLst.begin(), info->indiLst.end());
    out.push_back(std::to_string(info->codeStrLst.size()) + " codes");
    out.insert(out.end(), info->codeStrLst.begin(), info->codeStrLst.end());
    return out;
}

template <typename Puzzle>
std::vector<std::string> DescribeQueries(const Puzzle& p) {
    std::vector<std::string> out{std::to_string(p.CountUnFilled()),
                                 std::to_string(p.CountFilledWrong()),
                                 std::to_string(p.IsAllRight())};
    for (const INDEX& at : p.GetLstOfUnFilled()) {
        out.push_back(std::to_string(at.i) + "," + std::to_string(at.j));
    }
    return out;
}

// One side of the comparison, the model or the reference, set up the same way.
template <typename Puzzle>
struct Side {
    Stream stream;
    Puzzle puzzle;
    std::vector<std::string> log;
    std::string text;

    Side(Stream::Kind kind, std::uint64_t seed, const std::vector<std::string>& alphabet,
         const std::string& level, int maxOpt)
        : stream(kind, seed), text(level) {
        puzzle.random = stream.Source();
        puzzle.debugLog = [this](const std::string& line) { log.push_back(line); };
        puzzle.loadText = [this](const std::string&) -> std::optional<std::string> { return text; };
        puzzle.alphabet = alphabet;
        puzzle.MAX_OPT = maxOpt;
    }
};

TEST(Differential, LevelStartMatchesTheReference) {
    constexpr int kLevels = 3000;
    int built = 0;
    int refused = 0;
    for (int n = 0; n < kLevels; ++n) {
        Maker m(static_cast<std::uint64_t>(n));
        const std::string text = LevelText(m);
        const std::vector<std::string> alphabet = Alphabet(m);
        const int maxOpt = m.Chance(90) ? 16 : m.Pick({0, 1, 2, 5, 30});
        const Stream::Kind kind = m.Chance(70)   ? Stream::Game
                                  : m.Chance(70) ? Stream::Other
                                                 : Stream::None;
        const auto seed = static_cast<std::uint64_t>(1000 + n);
        Side<CGPuzzle> model(kind, seed, alphabet, text, maxOpt);
        Side<reference::CGPuzzle> ref(kind, seed, alphabet, text, maxOpt);
        SCOPED_TRACE("level " + std::to_string(n) + ":\n" + text);
        auto sameStream = [&] {
            if (kind != Stream::None) {
                ASSERT_EQ(model.stream.State(), ref.stream.State());
            }
        };

        // The substitution, or none yet: a build before it gives letters without cipher.
        if (m.Chance(95)) {
            model.puzzle.cipherAlphabet = model.puzzle.MakeCipherAlphabet(alphabet);
            ref.puzzle.cipherAlphabet = ref.puzzle.MakeCipherAlphabet(alphabet);
            ASSERT_EQ(model.puzzle.cipherAlphabet, ref.puzzle.cipherAlphabet);
            ASSERT_NO_FATAL_FAILURE(sameStream());
            if (m.Chance(5)) {
                const auto keep = static_cast<std::size_t>(
                    m.Below(static_cast<int>(model.puzzle.cipherAlphabet.size())));
                model.puzzle.cipherAlphabet.resize(keep);
                ref.puzzle.cipherAlphabet.resize(keep);
            }
        }

        // The read: the record, or the refusal and its one line.
        std::optional<LevelInfo> info = model.puzzle.GetLevelInfo("Data/CG/EASY/lst_3");
        std::optional<reference::LevelInfo> refInfo = ref.puzzle.GetLevelInfo("Data/CG/EASY/lst_3");
        ASSERT_EQ(DescribeInfo(info), DescribeInfo(refInfo));
        ASSERT_EQ(model.log, ref.log);
        // The builder must also take what the reader refuses, as a faulty caller could give it.
        if (!info && m.Chance(60)) {
            info = ParseLevelText(text);
            refInfo = reference::ParseLevelText(text);
            ASSERT_EQ(DescribeInfo(info), DescribeInfo(refInfo));
            if (info) {
                ASSERT_EQ(FindLevelFault(*info), reference::FindLevelFault(*refInfo));
            }
        }
        if (!info) {
            ++refused;
            continue;
        }
        ++built;

        // One build, or several: cleared in between, as the board's row fitting rebuilds at
        // wider and wider rows, or into the same grid, as a caller that does not clear.
        const int builds = m.Chance(20) ? 2 + m.Below(3) : 1;
        for (int b = 0; b < builds; ++b) {
            if (b > 0 && m.Chance(60)) {
                model.puzzle.letterInfoLst.clear();
                ref.puzzle.letterInfoLst.clear();
            }
            const int width = m.Chance(80) ? 10 + m.Below(12) : 1 + m.Below(40);
            model.puzzle.GetLetterInfo(model.puzzle.letterInfoLst, *info, model.puzzle.MAX_ROW,
                                       width);
            ref.puzzle.GetLetterInfo(ref.puzzle.letterInfoLst, *refInfo, ref.puzzle.MAX_ROW, width);
            ASSERT_EQ(model.puzzle.MAX_ROW, ref.puzzle.MAX_ROW);
            ASSERT_EQ(FirstDifference(model.puzzle.letterInfoLst, ref.puzzle.letterInfoLst), "");
            ASSERT_EQ(model.log, ref.log);
            ASSERT_NO_FATAL_FAILURE(sameStream());
            ASSERT_EQ(model.puzzle.DeliverStrs(info->content, width),
                      ref.puzzle.DeliverStrs(refInfo->content, width));
            ASSERT_EQ(model.log, ref.log);
        }
        const int maxRow = m.Chance(80) ? model.puzzle.MAX_ROW : m.Below(20) - 2;
        model.puzzle.MAX_ROW = maxRow;
        ref.puzzle.MAX_ROW = maxRow;
        ASSERT_EQ(DescribeQueries(model.puzzle), DescribeQueries(ref.puzzle));
    }
    // The generator must reach both outcomes often, or the comparison proves little.
    EXPECT_GT(built, kLevels / 2);
    EXPECT_GT(refused, kLevels / 20);
}

// The option lists alone over odd alphabets and sizes, for both kinds of source.
TEST(Differential, OptionListsMatchTheReference) {
    for (int n = 0; n < 400; ++n) {
        Maker m(static_cast<std::uint64_t>(50000 + n));
        const std::vector<std::string> alphabet = Alphabet(m);
        const Stream::Kind kind = m.Chance(50) ? Stream::Game : Stream::Other;
        Stream mine(kind, static_cast<std::uint64_t>(n));
        Stream theirs(kind, static_cast<std::uint64_t>(n));
        CGPuzzle p;
        reference::CGPuzzle r;
        p.random = mine.Source();
        r.random = theirs.Source();
        const std::string letter = m.Chance(50) ? Character(m) : alphabet.back();
        const std::string cipher =
            m.Chance(80)
                ? alphabet[static_cast<std::size_t>(m.Below(static_cast<int>(alphabet.size())))]
                : "";
        const int count = m.Pick({0, 1, 2, 15, 16, 17, 40});
        ASSERT_EQ(p.GetOptLst(alphabet, letter, cipher, count),
                  r.GetOptLst(alphabet, letter, cipher, count))
            << n;
        ASSERT_EQ(mine.State(), theirs.State()) << n;
    }
}

}  // namespace
}  // namespace qm
