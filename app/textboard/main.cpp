// quillmark-textboard: prints a level's board as text, blanks over their cipher letters.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "puzzle/CGPuzzle.h"

namespace {

// Our own sample, in the level file format, for when no file is given.
constexpr const char* kSampleLevel =
    "Evenings\n"
    "Quillmark\n"
    "Small lamps left on the porch guide late walkers home.\n"
    "\n"
    "S_0_m_0_a_0_l_1_l_1/l_1_a_0_m_0_p_1_s_0/l_1_e_0_f_0_t_0/o_0_n_0/t_0_h_1_e_0/"
    "p_1_o_0_r_0_c_0_h_1/g_1_u_0_i_0_d_0_e_0/l_1_a_0_t_0_e_0/w_0_a_0_l_1_k_0_e_0_r_0_s_0/"
    "h_1_o_0_m_0_e_0_._1\n";
// Goes to GetLevelInfo in place of a path. With no file given, loadText answers with kSampleLevel
// whatever path it is asked for.
constexpr const char* kSampleName = "(sample level)";

// The widest row the board ever tries.
constexpr int kWidestRow = 29;

void Usage() {
    std::cerr << "usage: quillmark-textboard [LEVEL_FILE] [--seed N] [--width W]\n"
                 "  prints the level's rows of tiles (blanks as _) with the cipher letters\n"
                 "  under the blanks; without a file it shows a sample level.\n";
}

// The whole text must be the number. "12x" returns false although out already holds 12, so callers
// must check the result before they use the value. from_chars also takes no leading space or plus
// sign.
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// An empty file gives an empty string; only a file that cannot be opened gives nullopt.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Called twice per row, for the tiles and for the cipher letters below them. Each cell adds one
// entry and a separating space in both calls, which keeps the columns aligned: a shown "a" and a
// blank with cipher letter "Q" give "a _" and then "Q" under the underscore.
std::string RowOfTiles(const qm::LetterRow& row, bool cipher) {
    std::string line;
    for (const qm::LetterInfo& cell : row) {
        if (!line.empty()) {
            line += ' ';
        }
        if (cell.bitInfo == qm::Space) {
            line += ' ';
        } else if (cell.bitInfo == qm::Show) {
            line += cipher ? std::string(" ") : cell.letter;
        } else if (cipher) {
            line += cell.cipherLetter.empty() ? std::string(" ") : cell.cipherLetter;
        } else {
            line += '_';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    std::optional<std::uint64_t> seed;
    int width = 14;
    for (int k = 1; k < argc; ++k) {
        std::string_view arg = argv[k];
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        }
        // An option that comes last has no value to read, so it falls through to the usage message
        // and status 2.
        if ((arg == "--seed" || arg == "--width") && k + 1 < argc) {
            std::string_view value = argv[++k];
            bool ok = true;
            if (arg == "--seed") {
                std::uint64_t s = 0;
                ok = ParseNumber(value, s);
                seed = s;
            } else {
                ok = ParseNumber(value, width) && width > 0;
            }
            if (!ok) {
                std::cerr << "quillmark-textboard: bad value for " << arg << ": " << value << "\n";
                return 2;
            }
        } else if (!arg.starts_with("--") && file.empty()) {
            // Only the first plain argument is taken as the file; a second one is refused with the
            // usage message.
            file = arg;
        } else {
            Usage();
            return 2;
        }
    }

    // random_device yields 32 bits a draw, so two draws fill the upper and lower halves of the
    // seed. A given --seed makes the draws repeatable.
    qm::Pcg32 rng(seed ? *seed
                       : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
    qm::CGPuzzle puzzle;
    // The puzzle keeps a pointer, so rng is declared first and outlives it.
    puzzle.random = &rng;
    // Log lines go to stderr, which leaves only the board on stdout.
    puzzle.debugLog = [](const std::string& line) { std::cerr << line << "\n"; };
    puzzle.loadText = [&file](const std::string& path) -> std::optional<std::string> {
        if (file.empty()) {
            return std::string(kSampleLevel);
        }
        return ReadFile(path);
    };

    puzzle.cipherAlphabet = puzzle.MakeCipherAlphabet(puzzle.alphabet);
    std::optional<qm::LevelInfo> info = puzzle.GetLevelInfo(file.empty() ? kSampleName : file);
    if (!info) {
        return 1;
    }
    // A word wider than the row would never be placed; start at its width instead, as the
    // board's wider retries would.
    for (const std::string& word : info->indiLst) {
        // The width only ever grows here: --width 5 with a word of 7 UTF-16 units becomes 7, while
        // the default 14 stays as it is.
        width = std::max(width, qm::Utf16Length(word));
    }
    puzzle.GetLetterInfo(puzzle.letterInfoLst, *info, puzzle.MAX_ROW, width);
    puzzle.MAX_COL = width;
    // This is only a note: a board 30 tiles wide is still printed in full.
    if (width > kWidestRow) {
        std::cerr << "note: rows of " << width << " tiles are wider than the board allows\n";
    }

    std::cout << info->topic << " / " << info->author << "\n\n";
    for (const auto& row : puzzle.letterInfoLst) {
        std::cout << RowOfTiles(row, false) << "\n" << RowOfTiles(row, true) << "\n\n";
    }
    std::cout << puzzle.CountUnFilled() << " letters to find, " << puzzle.MAX_ROW
              << " rows of up to " << width << " tiles\n";
    return 0;
}
