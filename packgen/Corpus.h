// Reading the fortune-cookie corpus: entries, attributions, topics and the filters a quotation
// must pass before it can become a level.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::packgen {

struct Quote {
    std::string topic;
    std::string author;
    std::string content;  // one line, plain ASCII, single spaces
    std::string source;   // corpus file name, for the summary
};

// Why an entry was kept or left out; the summary counts each.
enum class EntryVerdict {
    Kept,
    Unattributed,      // no "-- Author" line: not a quotation
    Unparsable,        // an attribution with nothing before it, or text after it
    EmptyAuthor,       // "--" with nothing usable after it
    UnsuitableAuthor,  // an address, a chat handle (digits), or too long for the author line
    NotAscii,          // characters beyond what typographic quotes and dashes turn into
    BadCharacter,      // `_`, `/` or symbols the board does not suit (markup, code, art)
    Crude,             // a word of the crude list, in the quotation or the author
};
inline constexpr int kEntryVerdictCount = 8;
const char* VerdictName(EntryVerdict verdict);

struct ParsedEntry {
    EntryVerdict verdict = EntryVerdict::Unparsable;
    std::string author;
    std::string content;
};

struct CorpusStats {
    int filesRead = 0;
    int filesLeftOut = 0;  // topics not for a general audience, and subfolders
    int filesUnreadable = 0;
    int entries = 0;
    int byVerdict[kEntryVerdictCount] = {};
};

// Topic shown on the level: our own words for the known corpus files, else the name with its
// first letter capitalised and dashes read as "and".
std::string TopicForFile(std::string_view fileName);

// Files whose subject does not suit a general-audience game, or that hold no quotations
// (pictures, chat logs, code).
bool IsLeftOutFile(std::string_view fileName);

// Typographic quotes, dashes, ellipses and no-break spaces become plain ASCII; nullopt when any
// other non-ASCII character is left.
std::optional<std::string> ToPlainAscii(std::string_view utf8);

// Lines joined with one space, runs of spaces and tabs squeezed, ends trimmed.
std::string JoinLines(const std::vector<std::string>& lines);

// The author in an attribution: the text before any context (", \"Title\"", ", 1925", " (...)"),
// without enclosing quotes or a closing full stop.
std::string AuthorFromAttribution(std::string_view attribution);

// Whole words (letters only, any case) of our crude list; a few stems match as prefixes.
bool HasCrudeWord(std::string_view text);

// The entries of a fortune file: the text between lines that hold only "%".
std::vector<std::string> SplitEntries(std::string_view fileText);

ParsedEntry ParseEntry(std::string_view entryText);

// Parses every entry of one file's text into quotes, counting the verdicts.
void ReadFortuneText(std::string_view fileText, const std::string& fileName,
                     std::vector<Quote>& quotes, CorpusStats& stats);

// Every plain file of the folder in name order (no extension: .dat and .u8 are indexes and
// links); subfolders are not read.
std::vector<Quote> ReadCorpus(const std::filesystem::path& dir, CorpusStats& stats);

}  // namespace qm::packgen
