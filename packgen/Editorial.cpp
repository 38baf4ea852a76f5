// The editor's rules: names, the printed page, the first packs' audience, the review table.
#include "packgen/Editorial.h"

#include <algorithm>
#include <array>

#include "packgen/Corpus.h"

namespace qm::packgen {

namespace {

// Plain ranges give the same answer in every locale, and they take a negative char, for which
// isalpha has no defined result. Bytes outside ASCII are not letters here.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLowerCase(char c) {
    return c >= 'a' && c <= 'z';
}
std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = IsUpperLetter(c) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// The pieces of text between separators (an empty text is one empty piece).
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The test is <= so that a separator at the very end still yields its empty last piece: "a,"
    // split at ',' gives "a" and "". After the last piece start is size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
    return Split(text, '\n');
}

// The trimmed fields are views into the caller's text, so they must not outlive it. Split returns
// at least one piece, so f[0] exists for both table parsers whatever the line holds.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out = Split(line, '\t');
    for (std::string_view& f : out) {
        f = Trim(f);
    }
    return out;
}

// Words before a name that say what the person was, not who.
constexpr std::array<std::string_view, 27> kTitles = {
    "Dr.",      "Admiral",   "Gen.",      "General",  "President",  "Senator", "Sen.",
    "Governor", "Prof.",     "Professor", "Rev.",     "Reverend",   "Pastor",  "Comedian",
    "Actor",    "Physicist", "Captain",   "Corporal", "Lieutenant", "Mr.",     "Mrs.",
    "Miss",     "Ms.",       "Mme",       "Judge",    "Justice",    "Chief"};

// Acronyms a printed page sets in capitals.
constexpr std::string_view kAcronyms =
    "tv usa un fbi cia nasa ibm unix ok am pm bc ad uk ussr iq dna id mit ucla irs ceo nato "
    "cobol fortran lisp apl ascii cpu ram rom dec gm mba vcr ufo ibm's unix's os mcp pc pcs "
    "ai rsvp";

// No entry ends in "*", so the listed forms alone match: "says" marks a tag, "saying" does not.
constexpr std::string_view kSpeechVerbs =
    "said says asked asks replied replies answered cried shouted whispered added continued "
    "remarked explained told muttered exclaimed screamed";

// The first packs' lists: whole words ("*" at the end: a prefix) and runs of words.
constexpr std::string_view kFamilyWords =
    "kill* murder* violen* weapon* gun guns gunfire gunman gunmen pistol* rifle* shoot* shot "
    "shots bullet* bomb* stab stabbed stabbing strangl* hanged hanging blood bloody bloodshed "
    "war wars warfare corpse* grave graves coffin* "
    "crime* criminal* steal* stole stolen thief thieves theft rob robs robbed robber* "
    "burglar* prison* jail* convict* gangster* mafia mob mobster* cheat* fraud* swindl* crook* "
    "outlaw* arrest* illegal* smuggl* brib* kidnap* ransom loot* pickpocket* "
    "drug* drunk* drink* booze* beer* whisk* liquor* vodka gin wine* alcohol* hangover* "
    "smok* cigar* tobacco bar bars pub pubs saloon* "
    "bed beds bedroom kiss* affair affairs flirt* lover lovers honeymoon* undress* seduc* "
    "tempt* passion* desire* sin sins sinful sinner*";
// Phrases for words that are harmless apart: "hit" passes the word list, "hit man" is caught here.
constexpr std::string_view kFamilyPhrases =
    "hit man|hit that guy|get high|got high|one night|sleep together|slept together";

}  // namespace

// Reads one name per line into a table from the written form to the shown name and a crime flag,
// then adds the shown names as keys of their own. The first faulty line ends the parse and no
// partial table is returned.
std::optional<NameTable> ParseNameTable(std::string_view text, std::string* error) {
    NameTable table;
    int number = 0;
    for (std::string_view raw : Lines(text)) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // line's place in the file.
        ++number;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string_view> f = Fields(line);
        // The third field takes the one word "crime"; any other text there fails the line, so a
        // misspelt flag is reported instead of being dropped.
        const bool crime = f.size() == 3 && f[2] == "crime";
        if (f.size() < 2 || f.size() > 3 || f[0].empty() || f[1].empty() ||
            (f.size() == 3 && !crime)) {
            if (error) {
                *error = "line " + std::to_string(number) +
                         ": want a name, a tab, the name to show or \"-\", and optionally "
                         "\"crime\"";
            }
            return std::nullopt;
        }
        // "-" is stored as an empty canonical name, which ResolveAuthor reads as "not a person". A
        // name given twice keeps its later line.
        table[std::string(f[0])] = {f[1] == "-" ? std::string() : std::string(f[1]), crime};
    }
    // A canonical name stands for itself, with what its variants say of the person.
    std::vector<std::pair<std::string, NameEntry>> selves;
    // Gathered first and added after the loop, so the table does not change while it is walked.
    // "-" entries have no name to add, and a canonical name with a line of its own keeps that
    // line.
    for (const auto& [variant, entry] : table) {
        if (!entry.canonical.empty() && table.find(entry.canonical) == table.end()) {
            selves.emplace_back(entry.canonical, entry);
        }
    }
    // emplace leaves an existing key alone, so when several variants share a canonical name the
    // first one gathered supplies the entry.
    for (auto& [name, entry] : selves) {
        table.emplace(name, entry);
    }
    return table;
}

// Tries the table with the author as written, then again with leading titles taken off, and last
// accepts an unlisted name if it looks complete. `why` is written on a refusal and otherwise left
// as it was.
std::optional<ResolvedAuthor> ResolveAuthor(std::string_view author, const NameTable& table,
                                            EntryVerdict* why) {
    auto refuse = [&](EntryVerdict v) -> std::optional<ResolvedAuthor> {
        if (why) {
            *why = v;
        }
        return std::nullopt;
    };
    // Two layers of optional keep three answers apart: an empty outer one means the name is not in
    // the table, an empty inner one that the table refuses it, a full one that it resolves.
    // Callers therefore return *found as it is, and a refusal ends the search too.
    auto lookUp = [&](std::string_view name) -> std::optional<std::optional<ResolvedAuthor>> {
        auto it = table.find(name);
        if (it == table.end()) {
            return std::nullopt;
        }
        if (it->second.canonical.empty()) {
            return refuse(EntryVerdict::AuthorNotPerson);
        }
        return ResolvedAuthor{it->second.canonical, it->second.crime};
    };
    if (auto found = lookUp(author)) {
        return *found;
    }
    std::string_view rest = Trim(author);
    bool titled = false;
    // Repeats until a full pass finds no title, because titles stack in any order: "Rev. Dr. Ann
    // Lee" loses "Rev." in the first pass and "Dr." in the second. The space required after the
    // title keeps longer words that merely begin like one, and a title standing alone stays.
    for (bool again = true; again;) {
        again = false;
        for (std::string_view title : kTitles) {
            if (rest.size() > title.size() && rest.starts_with(title) &&
                rest[title.size()] == ' ') {
                rest = Trim(rest.substr(title.size()));
                titled = again = true;
            }
        }
    }
    if (titled) {
        // The second look-up lets one table line for a bare surname serve its titled forms, and it
        // must come before the completeness test, which would refuse that surname.
        if (auto found = lookUp(rest)) {
            return *found;
        }
    }
    // Left: a first name (not an initial) and a surname at least.
    const std::size_t space = rest.find(' ');
    const std::string_view first = rest.substr(0, space);
    const bool initial = first.size() == 2 && first[1] == '.';
    // "Dr. Smith" leaves one word and "Dr. J. Smith" leaves an initial, so both are refused; "J.
    // Smith" written without a title passes. An author accepted below has no table entry, hence no
    // crime flag.
    if (space == std::string_view::npos || (titled && initial)) {
        return refuse(EntryVerdict::AuthorIncomplete);
    }
    return ResolvedAuthor{std::string(rest), false};
}

// Returns the first rule the text breaks, so the order of the checks decides which verdict gets
// counted. Marks are judged on the whole text first, then words token by token. Either list may be
// null, and the checks that need it are then skipped.
EntryVerdict PrintRuleOf(std::string_view content, bool definitions, const WordList* common,
                         const WordList* large) {
    // A hyphen inside a word passes; it counts as a dash when doubled, when spaced on both sides,
    // or when set apart at either end of the text.
    if (content.find("--") != std::string_view::npos ||
        content.find(" - ") != std::string_view::npos || content.starts_with("- ") ||
        content.ends_with(" -")) {
        return EntryVerdict::Dash;
    }
    // Closing quotes and brackets stand after the final mark.
    std::size_t last = content.find_last_not_of("\"') ");
    // Covers an empty text and one made of quotes, brackets and spaces; past this point
    // content[last] can be read.
    if (last == std::string_view::npos) {
        return EntryVerdict::NoFinalMark;
    }
    for (std::size_t k = 0; k < content.size();) {
        if (content[k] != '.') {
            ++k;
            continue;
        }
        std::size_t run = 1;
        while (k + run < content.size() && content[k + run] == '.') {
            ++run;
        }
        // Runs of one and three are the lengths allowed, a full stop and an ellipsis.
        if (run == 2 || run > 3) {
            return EntryVerdict::DotRun;
        }
        if (run == 3) {
            // True when the ellipsis is the last thing before closing quotes. In "Well..." the run
            // starts at 4 and last is 6, so 7 > 6 refuses it; in "Well...?" last is 7 and the text
            // goes on.
            if (k + run > last) {
                return EntryVerdict::NoFinalMark;  // trails off
            }
            if ((k > 0 && (content[k - 1] == '[' || content[k - 1] == '(')) ||
                (k + 3 < content.size() && (content[k + 3] == ']' || content[k + 3] == ')'))) {
                return EntryVerdict::DotRun;  // an editor's cut
            }
        }
        k += run;
    }
    const char end = content[last];
    if (end != '.' && end != '!' && end != '?') {
        return EntryVerdict::NoFinalMark;
    }
    if (content.find('&') != std::string_view::npos) {
        return EntryVerdict::Ampersand;
    }
    if (content.find("!!") != std::string_view::npos ||
        content.find("??") != std::string_view::npos) {
        return EntryVerdict::DoubledMark;
    }
    // A pair of quotes around nothing to read.
    for (std::size_t open = content.find('"'); open != std::string_view::npos;) {
        const std::size_t close = content.find('"', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        std::string_view inside = content.substr(open + 1, close - open - 1);
        if (std::none_of(inside.begin(), inside.end(), IsLetter)) {
            return EntryVerdict::EmptyQuotation;
        }
        open = content.find('"', close + 1);
    }
    const std::vector<std::string_view> tokens = Tokens(content);
    if (!definitions) {
        // A colon on one of the first three tokens reads as a head word; from the fourth on it is
        // ordinary punctuation. Glossary files skip this, since that form is what they hold.
        for (std::size_t k = 0; k < tokens.size() && k < 3; ++k) {
            if (tokens[k].back() == ':') {
                return EntryVerdict::Glossary;  // "Head word: ..."
            }
        }
    }
    // A speaker's tag between spoken lines: "...," he said.
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        std::string_view t = tokens[k];
        if (t.size() < 2 || t.back() != '"' ||
            (t[t.size() - 2] != ',' && t[t.size() - 2] != '?' && t[t.size() - 2] != '!')) {
            continue;
        }
        // The verb may stand up to three tokens after the closing quote, so both `"No," he said`
        // and `"No," said he` are found. Speech closed by a full stop was passed over above.
        for (std::size_t j = k + 1; j < tokens.size() && j <= k + 3; ++j) {
            if (InWordList(kSpeechVerbs, Lowered(LeadingWord(tokens[j])))) {
                return EntryVerdict::DialogueTag;
            }
        }
    }
    bool sentenceStart = true;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        std::string_view token = tokens[k];
        const bool startsSentence = sentenceStart || token.front() == '"' || token.front() == '(';
        const char tail = token.back();
        // Set for the next token before any `continue` below, so a token without letters, such as
        // "1984.", still opens a new sentence. A colon counts as an opening too.
        sentenceStart = tail == '.' || tail == '!' || tail == '?' || tail == ':' ||
                        (token.size() > 1 && tail == '"' &&
                         (token[token.size() - 2] == '.' || token[token.size() - 2] == '?' ||
                          token[token.size() - 2] == '!'));
        std::string_view core = token;
        while (!core.empty() && !IsLetter(core.front())) {
            core.remove_prefix(1);
        }
        while (!core.empty() && !IsLetter(core.back())) {
            core.remove_suffix(1);
        }
        if (core.empty()) {
            continue;
        }
        // Words in capitals: only acronyms and the pronoun.
        const auto letters = std::count_if(core.begin(), core.end(), IsLetter);
        const auto uppers = std::count_if(core.begin(), core.end(), IsUpperLetter);
        // One-letter words such as "I" and "A" fall below the two-letter limit and need no entry
        // among the acronyms.
        if (letters >= 2 && uppers == letters && !InWordList(kAcronyms, Lowered(core))) {
            return EntryVerdict::CapitalWords;
        }
        // The majority test spares names with an inner capital: "O'Brien" has 2 capitals in 6
        // letters, and 4 > 6 is false.
        if (letters >= 2 && uppers >= 2 && uppers * 2 > letters &&
            core.find('\'') != std::string_view::npos) {
            return EntryVerdict::CapitalWords;  // "I'D"
        }
        // Each part of a hyphenated word is judged alone, so "well-known" needs "well" and "known"
        // in the lists, not the compound.
        for (std::size_t from = 0; from <= core.size();) {
            std::size_t dash = core.find('-', from);
            if (dash == std::string_view::npos) {
                dash = core.size();
            }
            std::string_view part = core.substr(from, dash - from);
            const bool firstPart = from == 0;
            // Moved on before the checks, since their `continue` would otherwise meet the same
            // part for ever.
            from = dash + 1;
            // Parts with a digit or a dot inside are not words the lists could answer for, so they
            // are passed over.
            if (part.empty() || !std::all_of(part.begin(), part.end(),
                                             [](char c) { return IsLetter(c) || c == '\''; })) {
                continue;
            }
            const std::string lower = Lowered(part);
            // The text before the apostrophe lets "dog's" pass as "dog"; without an apostrophe,
            // find gives npos and the stem is the whole word.
            const std::string stem = lower.substr(0, lower.find('\''));
            auto listed = [&](const WordList* list) {
                return list != nullptr && (list->Contains(lower) || list->Contains(stem));
            };
            if (IsLowerCase(part.front())) {
                // Either list is enough to accept a word, and with neither given nothing is
                // refused.
                if ((common || large) && !listed(common) && !listed(large)) {
                    return EntryVerdict::UnlistedWord;
                }
                continue;
            }
            // A capital inside a sentence on a common noun ("a state of Mind"); names of
            // several words ("the White House") and names the lists know stay.
            if (!firstPart || startsSentence || part == "I" || lower.starts_with("i'") ||
                common == nullptr) {
                continue;
            }
            auto capitalised = [&](std::size_t at) {
                if (at >= tokens.size()) {
                    return false;
                }
                std::string_view w = LeadingWord(tokens[at]);
                return !w.empty() && IsUpperLetter(w.front());
            };
            // A capitalised neighbour makes the word part of a name, but a comma or full stop
            // after it cuts it off from the next one. In "a state of Mind." the word before is
            // lower-case and the stop rules out the word after, so inName is false.
            const bool inName = (k > 0 && capitalised(k - 1) && !startsSentence) ||
                                (token.back() != ',' && token.back() != '.' && capitalised(k + 1));
            const std::string_view asWritten = part.substr(0, part.find('\''));
            const bool name = common->ContainsName(asWritten) ||
                              (large != nullptr && large->ContainsName(asWritten));
            // The word must be in the common list to be refused, so a capitalised word no list
            // knows passes as a name.
            if (!inName && !name && common->Contains(stem)) {
                return EntryVerdict::CapitalInside;
            }
        }
    }
    return EntryVerdict::Kept;
}

// One listed word or phrase is enough to fail. Entries without "*" match whole words, so "bar"
// does not touch "bargain", while "kill*" also catches "killer".
bool SuitsFamily(std::string_view content) {
    const std::vector<std::string> words = LowerWords(content);
    for (const std::string& w : words) {
        if (InWordList(kFamilyWords, w)) {
            return false;
        }
    }
    return !HasPhrase(words, kFamilyPhrases);
}

// Follows ParseNameTable in skipping blank and "#" lines, counting every line for the error, and
// giving up at the first faulty one.
std::optional<ReviewTable> ParseReviewTable(std::string_view text, std::string* error) {
    ReviewTable table;
    int number = 0;
    for (std::string_view raw : Lines(text)) {
        ++number;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::vector<std::string_view> f = Fields(line);
        const std::string_view sum = f[0];
        // Exactly 16 lower-case hex digits: this keeps stoull below from throwing, as the text is
        // always a number and 16 digits fit in 64 bits. Capital A to F are refused.
        const bool hex = sum.size() == 16 && std::all_of(sum.begin(), sum.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                         });
        // The verdict must be lower-case letters throughout, so a space, digit or capital in the
        // second field fails the line.
        if (!hex || f.size() < 2 || f[1].empty() ||
            !std::all_of(f[1].begin(), f[1].end(), IsLowerCase)) {
            if (error) {
                *error = "line " + std::to_string(number) +
                         ": want a 16-digit hex checksum, a tab, a one-word verdict and a note";
            }
            return std::nullopt;
        }
        // The note may be missing and is then empty; fields after the third are ignored. A
        // checksum listed twice keeps its later line.
        table[std::stoull(std::string(sum), nullptr, 16)] = {
            std::string(f[1]), f.size() > 2 ? std::string(f[2]) : std::string()};
    }
    return table;
}

}  // namespace qm::packgen
