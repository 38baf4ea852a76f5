// The editor's rules over a quotation: one name per person, the rules of a printed page, what
// suits the first two packs, and the table of levels read by hand.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "packgen/Solver.h"

namespace qm::packgen {

enum class EntryVerdict;

// "variant<TAB>canonical[<TAB>crime]" lines; canonical "-" leaves the level out.
struct NameEntry {
    std::string canonical;  // empty: not a person, or a character with no writer named
    bool crime = false;     // known for a crime: never in the first two packs
};
using NameTable = std::map<std::string, NameEntry, std::less<>>;

std::optional<NameTable> ParseNameTable(std::string_view text, std::string* error = nullptr);

struct ResolvedAuthor {
    std::string name;
    bool crime = false;
};

// The name a level shows for an author as the corpus writes it, or the verdict that leaves it
// out: a table entry decides first; a title ("Dr.", "Senator") comes off when a full name is
// left; a single word (a bare surname) must be in the table.
std::optional<ResolvedAuthor> ResolveAuthor(std::string_view author, const NameTable& table,
                                            EntryVerdict* why = nullptr);

// The first rule of a printed page the quotation breaks, or Kept. `definitions`: the file is a
// glossary, so "Word: meaning" is its form. The lists, when given, judge words and capitals.
EntryVerdict PrintRuleOf(std::string_view content, bool definitions, const WordList* common,
                         const WordList* large);

// Whether a quotation suits the first two packs, the ones a child opens first: nothing of
// killing, crime, drugs or innuendo by our own word and phrase lists.
bool SuitsFamily(std::string_view content);

// Levels read by hand: "checksum<TAB>verdict<TAB>a few words". "keep" ships anywhere, "later"
// ships from the third pack on, "first" opens the first pack; any other verdict is the reason
// the level was left out.
struct ReviewEntry {
    std::string verdict;
    std::string note;
};
using ReviewTable = std::map<std::uint64_t, ReviewEntry>;

std::optional<ReviewTable> ParseReviewTable(std::string_view text, std::string* error = nullptr);

inline bool ShipsAnywhere(const ReviewEntry& e) {
    return e.verdict == "keep" || e.verdict == "first";
}
inline bool Ships(const ReviewEntry& e) {
    return ShipsAnywhere(e) || e.verdict == "later";
}

}  // namespace qm::packgen
