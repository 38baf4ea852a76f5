// Reading the fortune-cookie corpus: entries, attributions, topics and the filters a quotation
// must pass before it can become a level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packgen/Editorial.h"
#include "packgen/Solver.h"

namespace qm::packgen {

struct Quote {
    std::string topic;
    std::string author;
    std::string content;  // one line, plain ASCII, single spaces
    std::string source;   // corpus file name, for the summary
    bool family = true;   // suits the first two packs: its text and its author
};

// Why a quotation was kept or left out; the summary counts each.
enum class EntryVerdict {
    Kept,
    Unattributed,       // no "-- Author" line: not a quotation
    Unparsable,         // an attribution with nothing before it, or a list of "--" lines
    EmptyAuthor,        // "--" with nothing usable after it
    UnsuitableAuthor,   // an address, a chat handle (digits), or too long for the author line
    AuthorDescription,  // "an anonymous programmer", "Baker's Third Law", "Chinese proverb"
    AuthorTitle,        // a book, film, paper or band: quoted, "The ...", or on our list
    AuthorInitials,     // "RLG", "T.K."
    AuthorCharacter,    // a character speaking, not the writer
    NotAscii,           // characters beyond what typographic quotes and dashes turn into
    BadCharacter,       // `_`, `/` or symbols the board does not suit (markup, code, art)
    Unbalanced,         // double quotes or brackets that do not pair
    Editorial,          // "QOTD:", "(sic)", "attr." left in the text
    Heading,            // a heading or a paragraph break inside the text
    Fragment,           // opens mid-sentence: an ellipsis or a lower-case letter first
    JoinedVerse,        // a capital after a lower-case word with no sentence mark
    SpeakerLabels,      // "KIRK: ...", "Q: ... A: ..."
    Digits,             // numbers and dates carry the meaning but are never decoded
    NotEnglish,         // two unknown words in a row: Latin, dialect, sound words
    Misspelt,           // a word one slip away from a list word ("vacuuum")
    Crude,              // a word of the crude list, in the quotation or the author
    ThemeSexual,        // themes a general audience would not expect, from our own lists
    ThemeDrugs,
    ThemeViolentDeath,
    ThemeSelfHarm,
    HandList,          // left out by hand after a review
    AuthorNotPerson,   // the name table: a band, a paper, a show, a character with no writer
    AuthorIncomplete,  // a bare surname or a title the name table does not complete
    Dash,              // "--" or " - " for a dash
    DotRun,            // two dots, four or more, or an editor's "[...]"
    NoFinalMark,       // no full stop, question or exclamation mark at the end, or "..."
    Ampersand,         // "&"
    DoubledMark,       // "!!", "??"
    CapitalWords,      // a word in capitals other than an acronym or "I"
    CapitalInside,     // a capital on a common noun inside a sentence
    UnlistedWord,      // a word in neither list, names aside
    Glossary,          // "Head word: ..." outside the definitions
    EmptyQuotation,    // quotes around nothing to solve
    DialogueTag,       // a speaker's tag between spoken lines
};
inline constexpr int kEntryVerdictCount = 39;
const char* VerdictName(EntryVerdict verdict);

struct ParsedEntry {
    EntryVerdict verdict = EntryVerdict::Unparsable;
    std::string author;
    std::string content;
    int repairs = 0;  // spaces put after an ellipsis, "attr." taken off an author
    bool family = true;
};

// Quotations left out by hand: the checksum of the normalised text (QuoteKeySum) and a one-word
// reason, so a reviewed level can be removed without touching the code.
using HandList = std::map<std::uint64_t, std::string>;

// "checksum<TAB>reason" lines (hex checksums; "#" starts a comment); nullopt with the faulty
// line when one does not read.
std::optional<HandList> ParseHandList(std::string_view text, std::string* error = nullptr);

// What the word-based checks need; any of them may be absent (those checks are then skipped).
struct CorpusContext {
    const WordList* common = nullptr;  // the solver's list
    const WordList* large = nullptr;   // the larger list: English or not, misspelt or not
    const HandList* handList = nullptr;
    const NameTable* names = nullptr;  // one name per person; without it names pass as written
    int threads = 0;  // files read at once; 0: one per core. The output does not depend on it
};

struct CorpusStats {
    int filesRead = 0;
    int filesLeftOut = 0;  // topics not for a general audience, and subfolders
    int filesUnreadable = 0;
    int entries = 0;        // between "%" lines
    int quotations = 0;     // after splitting at every attribution
    int splitEntries = 0;   // entries that held more than one attributed quotation
    int repairs = 0;        // repairs on kept quotations
    int keywordTopics = 0;  // catch-all entries given a topic by keyword
    int byVerdict[kEntryVerdictCount] = {};
};

// Letters and digits lower-cased, nothing else: two quotations with the same key are the same
// whatever their case and punctuation.
std::string QuoteKey(std::string_view content);
std::uint64_t QuoteKeySum(std::string_view content);

// Topic shown on the level: our own words for the known corpus files, else the name with its
// first letter capitalised and dashes read as "and".
std::string TopicForFile(std::string_view fileName);

// Files whose subject does not suit a general-audience game, or that hold no quotations
// (pictures, chat logs, code).
bool IsLeftOutFile(std::string_view fileName);

// Files of every kind of subject, whose name says nothing about the quotation.
bool IsCatchAllFile(std::string_view fileName);

// A topic from our keyword table for a quotation of a catch-all file when two of its words
// match and no other topic matches as many, else "Sayings".
std::string TopicFromKeywords(std::string_view content);

// Typographic quotes, dashes, ellipses and no-break spaces become plain ASCII; nullopt when any
// other non-ASCII character is left.
std::optional<std::string> ToPlainAscii(std::string_view utf8);

// Spaces, tabs and carriage returns taken off both ends.
std::string_view Trim(std::string_view s);

// Lines joined with one space, runs of spaces and tabs squeezed, ends trimmed.
std::string JoinLines(const std::vector<std::string>& lines);

// The author in an attribution: the text before any context (", \"Title\"", ", 1925", " (...)"),
// without enclosing quotes or a closing full stop.
std::string AuthorFromAttribution(std::string_view attribution);

// Whether an author is a person's name (Kept) or which kind of not-a-name it is. `quoted`: the
// attribution gave it in quotes. The large list, when given, tells common words from names.
EntryVerdict ClassifyAuthor(std::string_view author, bool quoted, const WordList* large);

// Whole words (letters only, any case) of our crude list; a few stems match as prefixes.
bool HasCrudeWord(std::string_view text);

// The theme verdict of a text by our own word and phrase lists, or Kept.
EntryVerdict ThemeOf(std::string_view text);

// The entries of a fortune file: the text between lines that hold only "%".
std::vector<std::string> SplitEntries(std::string_view fileText);

// The quotations of one entry, split at every attribution line, each read, cleaned and judged.
// `characters`: the file's speakers are characters, not writers; `definitions`: the file is a
// glossary.
std::vector<ParsedEntry> ParseEntry(std::string_view entryText, const CorpusContext& context = {},
                                    bool characters = false, bool definitions = false);

// Parses every entry of one file's text into quotes, counting the verdicts.
void ReadFortuneText(std::string_view fileText, const std::string& fileName,
                     std::vector<Quote>& quotes, CorpusStats& stats,
                     const CorpusContext& context = {});

// Text helpers the editor's rules share. Lower-case words, letters and inner apostrophes only;
// whether a word matches a space-separated list ("*" at an entry's end: a prefix); whether the
// words hold one of the "|"-separated phrases; the space-separated tokens; the leading letters
// of a token as written ("(Well," -> "Well").
std::vector<std::string> LowerWords(std::string_view text);
bool InWordList(std::string_view list, std::string_view word);
bool HasPhrase(const std::vector<std::string>& words, std::string_view phrases);
std::vector<std::string_view> Tokens(std::string_view text);
std::string_view LeadingWord(std::string_view token);

// Every plain file of the folder in name order (no extension: .dat and .u8 are indexes and
// links); subfolders are not read.
std::vector<Quote> ReadCorpus(const std::filesystem::path& dir, CorpusStats& stats,
                              const CorpusContext& context = {});

}  // namespace qm::packgen
