// Drives the level reader, validator and grid builder on arbitrary bytes, with and without the
// validator in front of the builder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "puzzle/CGPuzzle.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // First byte: row width (1 to 32) and whether the validator may turn the file away.
    const int width = 1 + (data[0] & 0x1F);
    const bool validate = (data[0] & 0x20) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    qm::Pcg32 rng(size);
    qm::CGPuzzle puzzle;
    puzzle.random = &rng;
    int lines = 0;
    puzzle.debugLog = [&lines](const std::string&) { ++lines; };
    puzzle.loadText = [&text](const std::string&) -> std::optional<std::string> { return text; };
    puzzle.cipherAlphabet = puzzle.MakeCipherAlphabet(puzzle.alphabet);

    std::optional<qm::LevelInfo> info;
    if (validate) {
        info = puzzle.GetLevelInfo("fuzz");
        Check(info.has_value() != (lines == 1));
    } else {
        info = qm::ParseLevelText(text);
        if (info) {
            (void)qm::FindLevelFault(*info);
        }
    }
    if (!info) {
        return 0;
    }

    puzzle.GetLetterInfo(puzzle.letterInfoLst, *info, puzzle.MAX_ROW, width);
    Check(static_cast<std::size_t>(puzzle.MAX_ROW) == puzzle.letterInfoLst.size());
    for (std::size_t r = 0; r < puzzle.letterInfoLst.size(); ++r) {
        const auto& row = puzzle.letterInfoLst[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const qm::LetterInfo& cell = row[c];
            Check(cell.i == static_cast<int>(r) && cell.j == static_cast<int>(c));
            Check((cell.bitInfo == qm::Hide) == (cell.optLst != nullptr));
        }
    }
    const int unfilled = puzzle.CountUnFilled();
    Check(static_cast<std::size_t>(unfilled) == puzzle.GetLstOfUnFilled().size());
    // A file may start a cell in any state, filled-by-player included; the answers must agree.
    Check((puzzle.CountFilledWrong() == 0) == puzzle.IsAllRight());
    return 0;
}
