// Reads fortune files into quotations and applies the text filters.
#include "packgen/Corpus.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "packgen/LevelText.h"
#include "packgen/Parallel.h"

namespace qm::packgen {

namespace {

// Plain comparisons instead of the <cctype> functions: the locale plays no part, and a byte above
// 0x7F, which is negative where char is signed, simply compares false instead of being an invalid
// argument. A newline does not count as space here, because SplitLines has taken newlines out
// before the lines are looked at.
bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Bytes of a UTF-8 sequence are never letters here, so the word splitters below end a word at
// them. JudgeQuotation runs ToPlainAscii before it looks at words, so accented text is turned away
// there and not cut into pieces.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes A to Z and leaves every other byte as it is, so a lowered copy has the same length as
// its source. KnownWord relies on that when it cuts the same two characters off both forms.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Cuts at newlines and gives back copies, so the result may outlive the text. A newline at the
// very end adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", "" and "b".
// ParseEntry needs those blanks to recognise headings.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive, so a text that ends in a newline comes round once more with start
    // equal to its size. The find then fails, the inner test adds nothing and the loop ends.
    while (start <= text.size()) {
        std::size_t at = text.find('\n', start);
        if (at == std::string_view::npos) {
            if (start < text.size()) {
                lines.emplace_back(text.substr(start));
            }
            break;
        }
        lines.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    // Carriage returns go from anywhere in a line, not just its end. Without this a file with CRLF
    // line ends would hold "%\r" lines, which SplitEntries would not see as separators, and the
    // whole file would read as one entry.
    for (std::string& line : lines) {
        std::erase(line, '\r');
    }
    return lines;
}

// Punctuation a tile can show well; anything else (markup, code, pictures) leaves the entry out.
bool IsQuoteCharacter(char c) {
    // Digits pass here although JudgeQuotation refuses them a little later. That gives them a
    // verdict of their own in the counts and keeps them apart from markup and the like. Tabs and
    // backticks need no place in the set, since JoinLines and the quote clean-up have replaced
    // them by then.
    if (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ' ') {
        return true;
    }
    static constexpr std::string_view kPunctuation = ".,;:!?'\"-()&$%";
    return kPunctuation.find(c) != std::string_view::npos;
}

// Digits left after the context is cut belong to handles and addresses, not to names.
bool IsAuthorCharacter(char c) {
    // Commas, parentheses, semicolons and colons are left out on purpose: AuthorFromAttribution
    // cuts the context at the first two and strips the others from the end, so one that is still
    // there means the line did not reduce to a plain name.
    if (IsAsciiLetter(c) || c == ' ') {
        return true;
    }
    static constexpr std::string_view kPunctuation = ".'-&\"";
    return kPunctuation.find(c) != std::string_view::npos;
}

// The author line of the board is one short line.
constexpr std::size_t kMaxAuthorLength = 40;

// Pairs a file name, as it stands in the corpus folder with no extension, with the topic its
// quotations get. Both are views of string literals, so they stay valid for the whole run.
struct TopicName {
    std::string_view file;
    std::string_view topic;
};

// Looked up by exact file name in TopicForFile. A file missing here still gets a topic built from
// its own name, so an entry is needed just where that result would read badly: "goedel" would
// become "Goedel" instead of "Logic". For catch-all files the keyword topic replaces the one given
// here.
constexpr std::array kTopics = {
    TopicName{"art", "Art"},
    TopicName{"computers", "Computers"},
    TopicName{"cookie", "Fortune cookies"},
    TopicName{"definitions", "Definitions"},
    TopicName{"drugs", "Drugs"},
    TopicName{"education", "Education"},
    TopicName{"ethnic", "Peoples"},
    TopicName{"food", "Food"},
    TopicName{"fortunes", "Fortunes"},
    TopicName{"goedel", "Logic"},
    TopicName{"humorists", "Humorists"},
    TopicName{"kids", "Children"},
    TopicName{"law", "Law"},
    TopicName{"literature", "Literature"},
    TopicName{"love", "Love"},
    TopicName{"magic", "Magic"},
    TopicName{"medicine", "Medicine"},
    TopicName{"men-women", "Men and women"},
    TopicName{"miscellaneous", "Miscellany"},
    TopicName{"news", "News"},
    TopicName{"paradoxum", "Paradoxes"},
    TopicName{"people", "People"},
    TopicName{"pets", "Pets"},
    TopicName{"platitudes", "Platitudes"},
    TopicName{"politics", "Politics"},
    TopicName{"pratchett", "Fantasy"},
    TopicName{"riddles", "Riddles"},
    TopicName{"science", "Science"},
    TopicName{"songs-poems", "Songs and poems"},
    TopicName{"sports", "Sports"},
    TopicName{"startrek", "Space travel"},
    TopicName{"tao", "The Way"},
    TopicName{"wisdom", "Wisdom"},
    TopicName{"work", "Work"},
    TopicName{"zippy", "Nonsense"},
};

// Whole file names, compared exactly by IsLeftOutFile. The array size is written out, so it must
// change with the list: one entry too many does not compile, and one too few leaves an empty name
// at the end.
constexpr std::array<std::string_view, 11> kLeftOutFiles = {
    // Subjects not for a general audience.
    "drugs", "ethnic", "men-women",
    // No quotations to speak of: pictures, chat logs, code and in-jokes of one community.
    "ascii-art", "debian", "knghtbrd", "linux", "linuxcookie", "perl", "translate-me",
    "disclaimer"};

// Whole words; kept short and plain so that it is easy to extend.
constexpr std::array<std::string_view, 62> kCrudeWords = {
    "ass",     "asses",   "arse",    "arsehole", "asshole",  "assholes", "bastard",  "bastards",
    "bitch",   "bitches", "bitchy",  "bollocks", "boob",     "boobs",    "breasts",  "butt",
    "butts",   "cock",    "cocks",   "condom",   "condoms",  "crap",     "crappy",   "cunt",
    "damn",    "damned",  "dick",    "dicks",    "dildo",    "dyke",     "erection", "fag",
    "faggot",  "fags",    "goddamn", "horny",    "hooker",   "hookers",  "incest",   "nigger",
    "niggers", "nude",    "nudity",  "penis",    "piss",     "pissed",   "prick",    "pussy",
    "queer",   "rape",    "raped",   "retard",   "screwing", "semen",    "sex",      "sexual",
    "sexy",    "slut",    "sluts",   "tits",     "vagina",   "whore"};

// Stems that are crude in every word they start.
constexpr std::array<std::string_view, 10> kCrudeStems = {
    "fuck", "shit", "masturbat", "orgasm", "porn", "whore", "wank", "testic", "bullshit", "rapist"};

// Files of every kind of subject: their levels get a topic from the keyword table.
constexpr std::array<std::string_view, 3> kCatchAllFiles = {"cookie", "fortunes", "miscellaneous"};

// Files whose speakers are characters of a story, never the writer.
constexpr std::array<std::string_view, 1> kCharacterFiles = {"startrek"};

// The topic of a catch-all quotation no keyword topic clearly fits.
constexpr std::string_view kNeutralTopic = "Sayings";

// One row of the keyword table. The words go to InWordList, which compares them with lower-case
// text, so an entry with a capital would never match.
struct KeywordTopic {
    std::string_view topic;
    std::string_view words;  // space-separated; a trailing "*" matches as a prefix
};

// Our keyword table for the catch-all files; the topic with the most matching words wins, the
// first in the table on a tie. Topic names shared with the files merge with them.
constexpr std::array kKeywordTopics = {
    KeywordTopic{"Computers",
                 "computer* program* software hardware unix bug bugs byte* hacker* network* "
                 "internet keyboard database* algorithm* compiler*"},
    KeywordTopic{"Work",
                 "work* job jobs boss* office* employ* career* meeting* manager* "
                 "management committee* business* salary"},
    KeywordTopic{"Money",
                 "money rich riches poor poverty dollar* cash wealth* price* pay paid "
                 "bank* debt* tax taxes budget* cost costs economy economist*"},
    KeywordTopic{"Love",
                 "love* lover* romance romantic marry married marriage* wife wives "
                 "husband* wedding* darling"},
    KeywordTopic{"Politics",
                 "politic* government* vote* voter* president* congress senator* "
                 "democracy democrat* republican* election* nation* king kings "
                 "war wars"},
    KeywordTopic{"Science",
                 "science* scientist* theory theories physics universe experiment* "
                 "atom* mathemat* chemist* research*"},
    KeywordTopic{"Law", "law laws lawyer* judge* court* crime* criminal* police justice"},
    KeywordTopic{"Education",
                 "school* teacher* teach* learn* student* educat* college* "
                 "university professor* lesson*"},
    KeywordTopic{"Literature",
                 "book books write writer* writing written read reading reader* "
                 "poet* poem* novel* author*"},
    KeywordTopic{"Friendship", "friend* enemy enemies neighbor* neighbour*"},
    KeywordTopic{"Truth", "truth* true lie lies liar* honest* fact facts"},
    KeywordTopic{"Happiness", "happy happiness joy* smile* laugh* fun pleasure* cheer*"},
    KeywordTopic{"Time", "hour* minute* tomorrow yesterday today future past clock*"},
    KeywordTopic{"Food",
                 "food eat eating ate dinner* lunch* breakfast* cook* kitchen* bread "
                 "wine* coffee tea"},
    KeywordTopic{"Life", "life alive age aging youth born death die dies dying"},
    KeywordTopic{"Mind",
                 "mind* think* thought* idea* wisdom wise fool* stupid* intelligen* "
                 "genius brain*"},
};

// Speakers that are characters of a story; the entry must name the writer instead.
constexpr std::array<std::string_view, 31> kCharacters = {"Lazarus Long",
                                                          "Snoopy",
                                                          "Charlie Brown",
                                                          "Linus",
                                                          "Lucy",
                                                          "Pogo",
                                                          "Calvin",
                                                          "Hobbes",
                                                          "Zippy",
                                                          "Kermit the Frog",
                                                          "Miss Piggy",
                                                          "Yoda",
                                                          "Gandalf",
                                                          "Bilbo",
                                                          "Frodo",
                                                          "Sherlock Holmes",
                                                          "Hamlet",
                                                          "Polonius",
                                                          "Falstaff",
                                                          "Bugs Bunny",
                                                          "Homer Simpson",
                                                          "Bart Simpson",
                                                          "Granny Weatherwax",
                                                          "Rincewind",
                                                          "Vimes",
                                                          "The Doctor",
                                                          "Winnie the Pooh",
                                                          "Garfield",
                                                          "Dilbert",
                                                          "Mr. Spock",
                                                          "Doctor Who"};

// Names of things, not people, that the corpus gives as authors.
constexpr std::array<std::string_view, 16> kNotPersons = {"National Lampoon",
                                                          "Datamation",
                                                          "Sniglets",
                                                          "Spaceballs",
                                                          "Kodak",
                                                          "Brazil",
                                                          "Apollo",
                                                          "Hawkwind",
                                                          "Monty Python",
                                                          "Firesign Theatre",
                                                          "Grateful Dead",
                                                          "Rocky and Bullwinkle",
                                                          "Beyond the Fringe",
                                                          "Murphy's Law",
                                                          "Saturday Night Live",
                                                          "Reader's Digest"};

// Lower-case words that belong inside people's names.
constexpr std::array<std::string_view, 17> kNameParticles = {
    "de",  "da", "di", "du",  "del", "della", "der", "den", "van",
    "von", "la", "le", "ibn", "bin", "al",    "y",   "ten"};

// One theme and what gives it away. Single words are tested with InWordList and phrases with
// HasPhrase. Words that are harmless alone, such as "high" or "bed", belong in a phrase, because
// one match of either kind refuses the quotation.
struct ThemeList {
    EntryVerdict verdict;
    std::string_view words;    // whole words; a trailing "*" matches as a prefix
    std::string_view phrases;  // "|"-separated runs of whole words
};

// Our own short lists of themes a general audience would not expect in a word game.
constexpr std::array kThemes = {
    ThemeList{EntryVerdict::ThemeSelfHarm, "suicid* overdose overdosed",
              "kill myself|kill yourself|killed himself|killed herself|kill himself|"
              "kill herself|hang myself|hanged himself|slit my wrists|shoot myself|"
              "end it all|self harm|blow my brains out|blow his brains out|slit his wrists|"
              "slash my wrists|jump off a bridge"},
    ThemeList{EntryVerdict::ThemeSexual,
              "adulter* aphrodisiac* bordello* brothel* celiba* chastity copulat* coitus "
              "concubine* erotic* foreplay fornicat* genital* gigolo* harlot* intercourse kinky "
              "lecher* libido* lust lusts lusty lustful naked nymph* orgy orgies promiscu* "
              "prostitut* seduc* sensual* striptease stripper* virgin virgins virginity "
              "voluptuous lingerie panties nipple* undress* bra bras brassiere* mistress "
              "mistresses bedroom* lewd* obscen* kinky sodom* seduct* bosom* buttock* nudist* "
              "topless erotica harem* courtesan* bedded",
              "go to bed with|went to bed with|gone to bed with|sleep with|slept with|"
              "sleeping with|make love|making love|made love|in bed with|one night stand|"
              "bed with"},
    ThemeList{EntryVerdict::ThemeDrugs,
              "drug drugs drugged cocaine heroin marijuana cannabis hashish opium lsd narcotic* "
              "dope doped stoned junkie* amphetamine* barbiturate* hallucinogen* psychedelic* "
              "mescaline peyote methadone morphine reefer* pothead* stoner* ludes quaalude* coke "
              "hemp opiate*",
              "smoke pot|smoking pot|get high|getting high|got high|acid trip|get stoned|"
              "shoot up|shooting up"},
    ThemeList{EntryVerdict::ThemeViolentDeath,
              "murder* kill kills killed killing killings killer* homicid* massacre* slaughter* "
              "assassin* executioner* strangl* behead* decapitat* genocide* corpse* tortur* "
              "lynch* gallows hanged gunman gunmen stabbed shooting shoot shoots gunned bullet "
              "bullets bloodshed",
              "shot dead|shot him|shot her|shoot him|shoot her|put to death|firing squad|"
              "violent death|be shot|was shot|were shot|get shot|got shot|publisher shot|"
              "hit that guy|hit man"},
};

}  // namespace

// Returns a view into the caller's text, so that text must outlive the result. Blank input gives
// an empty view. Newlines are not stripped, which does not matter for single lines from
// SplitLines.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsSpaceOrTab(s.front()) || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (IsSpaceOrTab(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The switch has no default label, so a compiler that checks enum switches can point out a new
// verdict that has no text yet. The "?" after it is reached just for a value outside the cases.
const char* VerdictName(EntryVerdict verdict) {
    switch (verdict) {
        case EntryVerdict::Kept:
            return "kept";
        case EntryVerdict::Unattributed:
            return "without attribution";
        case EntryVerdict::Unparsable:
            return "not parsable";
        case EntryVerdict::EmptyAuthor:
            return "empty author";
        case EntryVerdict::UnsuitableAuthor:
            return "unsuitable author";
        case EntryVerdict::AuthorDescription:
            return "author a description";
        case EntryVerdict::AuthorTitle:
            return "author a title";
        case EntryVerdict::AuthorInitials:
            return "author initials only";
        case EntryVerdict::AuthorCharacter:
            return "author a character";
        case EntryVerdict::NotAscii:
            return "not plain ASCII";
        case EntryVerdict::BadCharacter:
            return "unsuitable character";
        case EntryVerdict::Unbalanced:
            return "unbalanced marks";
        case EntryVerdict::Editorial:
            return "editorial marker";
        case EntryVerdict::Heading:
            return "heading in the text";
        case EntryVerdict::Fragment:
            return "fragment";
        case EntryVerdict::JoinedVerse:
            return "joined verse";
        case EntryVerdict::SpeakerLabels:
            return "speaker labels";
        case EntryVerdict::Digits:
            return "digits";
        case EntryVerdict::NotEnglish:
            return "not English";
        case EntryVerdict::Misspelt:
            return "misspelt word";
        case EntryVerdict::Crude:
            return "crude word";
        case EntryVerdict::ThemeSexual:
            return "theme: sexual";
        case EntryVerdict::ThemeDrugs:
            return "theme: drugs";
        case EntryVerdict::ThemeViolentDeath:
            return "theme: violent death";
        case EntryVerdict::ThemeSelfHarm:
            return "theme: self-harm";
        case EntryVerdict::HandList:
            return "left out by hand";
        case EntryVerdict::AuthorNotPerson:
            return "author no person";
        case EntryVerdict::AuthorIncomplete:
            return "author title/surname";
        case EntryVerdict::Dash:
            return "dash as -- or -";
        case EntryVerdict::DotRun:
            return "run of dots";
        case EntryVerdict::NoFinalMark:
            return "no final mark";
        case EntryVerdict::Ampersand:
            return "ampersand";
        case EntryVerdict::DoubledMark:
            return "doubled !! or ??";
        case EntryVerdict::CapitalWords:
            return "words in capitals";
        case EntryVerdict::CapitalInside:
            return "capital inside";
        case EntryVerdict::UnlistedWord:
            return "word in no list";
        case EntryVerdict::Glossary:
            return "glossary entry";
        case EntryVerdict::EmptyQuotation:
            return "empty quotation";
        case EntryVerdict::DialogueTag:
            return "dialogue fragment";
    }
    return "?";
}

// The table is tried first. Otherwise the name is split at "-" and "_", joined as a spoken list
// and given a capital: "tea-cake-milk" has three parts, so the second gets ", " before it and the
// last " and ", which makes "Tea, cake and milk". A name of separators alone gives an empty topic.
std::string TopicForFile(std::string_view fileName) {
    for (const TopicName& t : kTopics) {
        if (t.file == fileName) {
            return std::string(t.topic);
        }
    }
    std::vector<std::string> parts;
    std::string part;
    for (char c : fileName) {
        if (c == '-' || c == '_') {
            // Two separators in a row, or one at the start, leave the part empty. Skipping it
            // keeps stray commas out of the topic.
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    std::string topic;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) {
            topic += (k + 1 == parts.size()) ? " and " : ", ";
        }
        topic += parts[k];
    }
    if (!topic.empty() && topic[0] >= 'a' && topic[0] <= 'z') {
        topic[0] = static_cast<char>(topic[0] - 'a' + 'A');
    }
    return topic;
}

// ReadCorpus asks this before it opens a file, so a left-out file is counted but its text is never
// read. The comparison is exact and case-sensitive.
bool IsLeftOutFile(std::string_view fileName) {
    return std::find(kLeftOutFiles.begin(), kLeftOutFiles.end(), fileName) != kLeftOutFiles.end();
}

// Decodes UTF-8 by hand and maps typographic quotes, dashes, the ellipsis and the no-break space
// to ASCII. Any other character above 0x7F, or a malformed sequence, gives nullopt, which refuses
// the whole quotation instead of dropping a letter silently. The result can be longer in
// characters than the source, since one ellipsis becomes three stops.
std::optional<std::string> ToPlainAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t k = 0;
    while (k < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[k]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++k;
            continue;
        }
        // The high bits of the first byte give the length of the sequence. Zero marks a stray
        // continuation byte or an invalid lead, and the test below also refuses a sequence cut off
        // by the end of the text, so the inner loop never reads past it.
        int len = (b & 0xE0u) == 0xC0u   ? 2
                  : (b & 0xF0u) == 0xE0u ? 3
                  : (b & 0xF8u) == 0xF0u ? 4
                                         : 0;
        if (len == 0 || k + static_cast<std::size_t>(len) > utf8.size()) {
            return std::nullopt;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For
        // E2 80 99 the lead gives 0x2, the next byte makes 0x80 and the last makes 0x2019, a
        // closing single quote, which comes out as a plain apostrophe.
        char32_t cp = b & (len == 2 ? 0x1Fu : len == 3 ? 0x0Fu : 0x07u);
        for (int m = 1; m < len; ++m) {
            auto cb = static_cast<unsigned char>(utf8[k + static_cast<std::size_t>(m)]);
            if ((cb & 0xC0u) != 0x80u) {
                return std::nullopt;
            }
            cp = (cp << 6) | (cb & 0x3Fu);
        }
        k += static_cast<std::size_t>(len);
        switch (cp) {
            case 0x2018:
            case 0x2019:
            case 0x201A:
            case 0x201B:
            case 0x2032:
                out += '\'';
                break;
            case 0x201C:
            case 0x201D:
            case 0x201E:
            case 0x2033:
                out += '"';
                break;
            case 0x2010:
            case 0x2011:
            case 0x2012:
            case 0x2013:
            case 0x2014:
            case 0x2015:
            case 0x2212:
                out += '-';
                break;
            case 0x2026:
                out += "...";
                break;
            case 0x00A0:
                out += ' ';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Puts the lines on one line with single spaces: a run of blanks, a line end or an empty line all
// become one space, and none is left at either end. Blank lines leave no trace in the result, so a
// check that depends on line structure must look at the original lines, as JudgeQuotation does.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (IsSpaceOrTab(c) || c == '\r') {
                // The test for an empty result drops leading blanks, and the test of the last
                // character folds a run into one.
                if (!out.empty() && out.back() != ' ') {
                    out += ' ';
                }
            } else {
                out += c;
            }
        }
        if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Strips an attribution down to the bare name in a fixed order: context, trailing marks, closing
// stop, enclosing quotes. For example "Jane Roe, in a letter (1900)" is cut at the comma and gives
// "Jane Roe". The result may be empty, and callers have to test for that.
std::string AuthorFromAttribution(std::string_view attribution) {
    std::string_view a = Trim(attribution);
    // Context follows a comma or an opening parenthesis.
    std::size_t cut = a.find_first_of(",(");
    if (cut != std::string_view::npos) {
        a = Trim(a.substr(0, cut));
    }
    // This comes before the full stop is looked at, so that a stop hidden behind a semicolon or
    // colon is still found.
    while (!a.empty() && (a.back() == ';' || a.back() == ':')) {
        a = Trim(a.substr(0, a.size() - 1));
    }
    // A closing full stop goes, but not the stop of a final initial ("Harry S.").
    if (a.size() >= 3 && a.back() == '.' && a[a.size() - 3] != ' ' && a[a.size() - 3] != '.') {
        // The character two places before the stop tells an initial from a word. "Smith." has "t"
        // followed by "h" there and loses its stop; "Harry S." has a space and "J.R." another
        // stop, so both keep theirs.
        a = Trim(a.substr(0, a.size() - 1));
    }
    // The quotes go, and with them the sign that the name was a title. JudgeQuotation therefore
    // tells ClassifyAuthor separately whether the attribution began with a quote.
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
        a = Trim(a.substr(1, a.size() - 2));
    }
    return std::string(a);
}

// Gathers lower-case runs of letters and tests each one when it ends. Whole-word matching keeps
// "class" and "button" clear of the list although shorter listed words are inside them. An
// apostrophe ends a word here, unlike in LowerWords, so a listed word is also found in front of
// "'s".
bool HasCrudeWord(std::string_view text) {
    std::string word;
    auto check = [&]() {
        if (word.empty()) {
            return false;
        }
        if (std::find(kCrudeWords.begin(), kCrudeWords.end(), word) != kCrudeWords.end()) {
            return true;
        }
        // An empty stem would be a prefix of every word and refuse every text, so the written size
        // of kCrudeStems must match its number of entries: slots left over in the array are empty
        // views.
        for (std::string_view stem : kCrudeStems) {
            if (word.starts_with(stem)) {
                return true;
            }
        }
        return false;
    };
    for (char c : text) {
        if (IsAsciiLetter(c)) {
            word += Lower(c);
            continue;
        }
        if (check()) {
            return true;
        }
        word.clear();
    }
    // The last word has no character after it to end it, so it is tested here. Without this a
    // crude word that closes the text would pass.
    return check();
}

// A separator is a line that holds exactly "%"; "% " or "%%" stays part of the text. The final
// entry needs no separator after it.
std::vector<std::string> SplitEntries(std::string_view fileText) {
    std::vector<std::string> entries;
    std::string current;
    // Tells whether a line was seen since the last separator, so two separators in a row, or one
    // at the start of the file, produce no entry. A stretch of blank lines does count as an entry,
    // and ParseEntry still returns a result for it.
    bool any = false;
    for (const std::string& line : SplitLines(fileText)) {
        if (line == "%") {
            if (any) {
                entries.push_back(current);
            }
            current.clear();
            any = false;
            continue;
        }
        current += line;
        current += '\n';
        any = true;
    }
    if (any) {
        entries.push_back(current);
    }
    return entries;
}

// Lower-case words of a text, letters and inner apostrophes only, split at everything else.
std::vector<std::string> LowerWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&]() {
        // Apostrophes are accepted inside a word as they come, so a closing one can only be
        // recognised at the end. "dogs'" becomes "dogs" while "don't" stays whole.
        while (!word.empty() && word.back() == '\'') {
            word.pop_back();
        }
        if (!word.empty()) {
            words.push_back(word);
        }
        word.clear();
    };
    for (char c : text) {
        if (IsAsciiLetter(c)) {
            // An apostrophe before the first letter is dropped, since the word is still empty
            // then: "'tis" gives "tis". A hyphen splits, which lets a phrase written with a space
            // also match hyphenated text.
            word += Lower(c);
        } else if (c == '\'' && !word.empty()) {
            word += c;
        } else {
            flush();
        }
    }
    flush();
    return words;
}

// Whether `word` matches one entry of a space-separated list ("*" at an entry's end: a prefix).
bool InWordList(std::string_view list, std::string_view word) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(' ', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) {
            continue;
        }
        // A starred entry is compared without its star, so "work*" matches "work", "works" and
        // "worker". A star on its own would leave an empty prefix and match everything. Both sides
        // must be lower case already.
        if (entry.back() == '*' ? word.starts_with(entry.substr(0, entry.size() - 1))
                                : word == entry) {
            return true;
        }
    }
    return false;
}

// Whether the words hold one of the "|"-separated phrases as a run of whole words.
bool HasPhrase(const std::vector<std::string>& words, std::string_view phrases) {
    std::size_t start = 0;
    while (start < phrases.size()) {
        std::size_t end = phrases.find('|', start);
        if (end == std::string_view::npos) {
            end = phrases.size();
        }
        // Each phrase is split by the same function as the text, so both follow the same rules.
        // That is why "self-harm" in a quotation, split into "self" and "harm", meets the listed
        // "self harm".
        std::vector<std::string> phrase = LowerWords(phrases.substr(start, end - start));
        start = end + 1;
        if (phrase.empty() || phrase.size() > words.size()) {
            continue;
        }
        // Slides the phrase over the words one place at a time. For "he was shot dead" the phrase
        // "shot dead" matches at the third word. Comparing whole words keeps "be shot" from
        // matching inside "maybe shot".
        for (std::size_t k = 0; k + phrase.size() <= words.size(); ++k) {
            if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<long>(k))) {
                return true;
            }
        }
    }
    return false;
}

// Splits at spaces and tabs and keeps punctuation on the words. The tokens are views into the
// text, which must stay alive and unchanged while they are used. No token is ever empty, and
// callers rely on that when they take front() or back() without a test.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && IsSpaceOrTab(text[start])) {
            ++start;
        }
        std::size_t end = start;
        while (end < text.size() && !IsSpaceOrTab(text[end])) {
            ++end;
        }
        if (end > start) {
            out.push_back(text.substr(start, end - start));
        }
        start = end;
    }
    return out;
}

namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

// The leading letters of a token, as written ("Don't" -> "Don", "(Well," -> "Well").
std::string_view LeadingWord(std::string_view token) {
    // Marks before the first letter are skipped, and the word ends at the first character that is
    // not a letter. A token with no letters gives an empty view.
    while (!token.empty() && !IsAsciiLetter(token.front())) {
        token.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < token.size() && IsAsciiLetter(token[n])) {
        ++n;
    }
    return token.substr(0, n);
}

namespace {

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = Lower(c);
    }
    return out;
}

// A word the larger list knows, as a word, a name, a contraction or a possessive.
bool KnownWord(std::string_view asWritten, const WordList& list) {
    // The list has separate questions for words and for names: words are asked in lower case and
    // names as written, so the original capitals must be passed in.
    std::string lower = LowerCopy(asWritten);
    if (list.Contains(lower) || list.ContainsName(asWritten)) {
        return true;
    }
    // A possessive is known when its stem is: "dog's" is looked up as "dog". The size test keeps a
    // bare "'s" from being looked up as an empty word.
    if (lower.size() > 2 && lower.ends_with("'s")) {
        return list.Contains(lower.substr(0, lower.size() - 2)) ||
               list.ContainsName(asWritten.substr(0, asWritten.size() - 2));
    }
    return false;
}

// Speaker labels open lines: one to three capitalised words and a colon ("KIRK:", "Q:",
// "Dr. Jones:"), on two lines or more; one such lead-in is a dictionary entry or a heading
// word ("Modesty: The gentle art of...").
bool HasSpeakerLabel(const std::vector<std::string>& lines) {
    int labels = 0;
    for (const std::string& line : lines) {
        std::vector<std::string_view> tokens = Tokens(line);
        // The label must end within the first three tokens. The first must open with a capital,
        // while the second and third need just a letter, so "Man in black:" counts as well as "Dr.
        // Jones:". A token with other marks, such as a comma, ends the search on that line.
        for (std::size_t k = 0; k < tokens.size() && k < 3; ++k) {
            std::string_view t = tokens[k];
            if (!IsUpper(t.front()) && !(k > 0 && IsAsciiLetter(t.front()))) {
                break;
            }
            if (t.back() == ':') {
                ++labels;
                break;
            }
            if (!std::all_of(t.begin(), t.end(),
                             [](char c) { return IsAsciiLetter(c) || c == '.' || c == '\''; })) {
                break;
            }
        }
    }
    // One label can be a dictionary entry or a heading, so at least two lines must carry one. They
    // need not be next to each other or name different speakers.
    return labels >= 2;
}

// Words that open verse lines; inside a line, one of them with a capital after a lower-case
// word is a line break that was joined ("the lamp And the moon").
constexpr std::string_view kVerseOpeners =
    "and but or nor for yet so the to in on with of that when where who what as if is my your "
    "his her our their we you he she they it its this these those all no not from by at";

// A capital after a lower-case word with no sentence mark: verse lines joined into one. At a
// line break (a comma or semicolon there still runs on) any capitalised list word counts,
// unless it starts a name of several words ("the / United States", "the / Bank of England");
// inside a line only the words that open verse lines count, since prose keeps capitals for
// names and titles. "I" and its contractions never count.
bool HasJoinedVerse(const std::vector<std::string>& lines, const WordList& list) {
    // All lines go into one sequence, so that the word before a line break and the word after it
    // can be compared. The flag remembers where the breaks were. The tokens are views into
    // `lines`.
    std::vector<std::pair<std::string_view, bool>> tokens;  // token, first of its line
    for (const std::string& line : lines) {
        bool first = true;
        for (std::string_view token : Tokens(line)) {
            tokens.emplace_back(token, first);
            first = false;
        }
    }
    auto capitalised = [](std::string_view t) { return !t.empty() && IsUpper(t.front()); };
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        const auto [token, atBreak] = tokens[k];
        if (!IsUpper(token.front())) {
            continue;
        }
        std::string_view word = LeadingWord(token);
        // Needs a lower-case letter somewhere in the word, because a word all in capitals is an
        // abbreviation or emphasis and says nothing about a line break.
        if (word.size() < 2 || !std::any_of(word.begin(), word.end(), IsLowerLetter) ||
            token.starts_with("I'")) {
            continue;  // "I", "I'm", "A", "UNIX"
        }
        const char end = tokens[k - 1].first.back();
        // The previous token decides whether the sentence is still running. A lower-case letter at
        // its end means yes anywhere; a comma or semicolon means yes just at a line break, because
        // inside a line a name often follows a comma.
        const bool open = IsLowerLetter(end) || (atBreak && (end == ',' || end == ';'));
        const std::string lower = LowerCopy(word);
        // A word the list does not hold is taken for a name, and a capital is expected there.
        if (!open || !list.Contains(lower)) {
            continue;
        }
        if (!atBreak) {
            if (InWordList(kVerseOpeners, lower)) {
                return true;
            }
            continue;
        }
        // Punctuation directly after the word closes it, so a capital that follows cannot belong
        // to the same name. "the / United States" goes on and is passed over, while "the / Moon,
        // Stars" does not go on and counts as verse when "moon" is in the list.
        const bool wordEnds = token.size() > word.size() && !IsAsciiLetter(token[word.size()]);
        std::string_view next = k + 1 < tokens.size() ? tokens[k + 1].first : std::string_view();
        std::string_view afterNext =
            k + 2 < tokens.size() ? tokens[k + 2].first : std::string_view();
        const bool nameGoesOn =
            !wordEnds && (capitalised(next) || (next == "of" && capitalised(afterNext)));
        if (!nameGoesOn) {
            return true;
        }
    }
    return false;
}

// Slips of the keyboard: a letter tripled or doubled by mistake, a double typed single, two
// letters swapped. Only words of five letters or more, so that short words are not guessed.
bool LooksMisspelt(const std::string& lower, const WordList& list) {
    // CheckWords calls this after KnownWord has failed, so the word is already known to be
    // unlisted. Words with an apostrophe are left alone, since the slips tried here are about
    // letters.
    if (lower.size() < 5 || !std::all_of(lower.begin(), lower.end(), IsLowerLetter)) {
        return false;
    }
    // Tries three repairs at each position and asks the list about each. In "assasination"
    // doubling the second single "s" gives "assassination", and in "recieve" swapping "i" and "e"
    // gives "receive". A rare but correct word that is one such step from a listed one is refused
    // too, so the result depends on how complete the list is.
    for (std::size_t k = 0; k < lower.size(); ++k) {
        std::string dropped = lower.substr(0, k) + lower.substr(k + 1);
        if (k > 0 && lower[k] == lower[k - 1] && list.Contains(dropped)) {
            return true;  // "vacuuum", "lettter"
        }
        std::string doubled = lower.substr(0, k + 1) + lower.substr(k);
        if (list.Contains(doubled)) {
            return true;  // "assasination"
        }
        if (k + 1 < lower.size() && lower[k] != lower[k + 1]) {
            std::string swapped = lower;
            std::swap(swapped[k], swapped[k + 1]);
            if (list.Contains(swapped)) {
                return true;  // "recieve"
            }
        }
    }
    return false;
}

// Words the large list does not know, two in a row (Latin, dialect, sound words), or a word one
// slip away from a list word. Capitalised words inside a sentence are names and always known.
EntryVerdict CheckWords(std::string_view content, const WordList& list) {
    // Counts unknown words in a row. A single one is tolerated, and a known word or a name between
    // two of them sets the count back to zero. A token without letters, such as a lone dash,
    // leaves the count as it was.
    int run = 0;
    bool sentenceStart = true;
    for (std::string_view token : Tokens(content)) {
        std::string_view core = token;
        while (!core.empty() && !IsAsciiLetter(core.front())) {
            core.remove_prefix(1);
        }
        while (!core.empty() && !IsAsciiLetter(core.back())) {
            core.remove_suffix(1);
        }
        // The flag for this token is saved before it is worked out for the next one. The update
        // looks at the raw token and comes before the test for an empty core, so a "..." standing
        // alone still lets the next word open a sentence.
        const bool startsSentence = sentenceStart;
        const char end = token.back();
        sentenceStart = end == '.' || end == '!' || end == '?' || end == ':' || end == '"';
        if (core.empty()) {
            continue;
        }
        std::size_t from = 0;
        bool firstPart = true;
        // Takes a hyphenated word part by part, so "well-read" is looked up as "well" and "read".
        // At the last part `dash` is the size of the core, which puts `from` one past it and ends
        // the loop. The empty part that "--" inside a token leaves is skipped.
        while (from <= core.size()) {
            std::size_t dash = core.find('-', from);
            if (dash == std::string_view::npos) {
                dash = core.size();
            }
            std::string_view part = core.substr(from, dash - from);
            from = dash + 1;
            const bool opensSentence = startsSentence && firstPart;
            firstPart = false;
            if (part.empty() || !IsAsciiLetter(part.front())) {
                continue;
            }
            // A capital proves nothing at the start of a sentence, so there the word has to be in
            // the list like any other. Just the first part of a hyphenated word can open the
            // sentence; a capital in a later part still marks a name.
            const bool name = IsUpper(part.front()) && !opensSentence;
            if (name || KnownWord(part, list) || !std::all_of(part.begin(), part.end(), [](char c) {
                    return IsAsciiLetter(c) || c == '\'';
                })) {
                run = 0;
                continue;
            }
            // Asked before the run is counted, so one misspelt word is enough to refuse the text,
            // while an unknown word with no close neighbour in the list needs a second one after
            // it.
            if (LooksMisspelt(LowerCopy(part), list)) {
                return EntryVerdict::Misspelt;
            }
            if (++run >= 2) {
                return EntryVerdict::NotEnglish;
            }
        }
    }
    return EntryVerdict::Kept;
}

// The depth may not drop below zero on the way, so ")(" fails although its counts agree. Double
// quotes look the same at both ends, so just an even number can be asked of them. Single quotes
// are not counted, because they are also apostrophes.
bool Balanced(std::string_view content) {
    int depth = 0;
    int quotes = 0;
    for (char c : content) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        quotes += c == '"' ? 1 : 0;
        if (depth < 0) {
            return false;
        }
    }
    return depth == 0 && quotes % 2 == 0;
}

// Plain substring search with capitals as written, not whole words. A short new marker could
// therefore match inside ordinary words.
bool HasEditorialMarker(std::string_view content) {
    static constexpr std::array<std::string_view, 7> kMarkers = {
        "QOTD", "(sic)", "attr.", "Ed.", "ed. note", "Ibid", "[ditto"};
    return std::any_of(kMarkers.begin(), kMarkers.end(), [&](std::string_view m) {
        return content.find(m) != std::string_view::npos;
    });
}

// A space after an ellipsis that runs into the next word ("go...There").
std::string RepairEllipses(const std::string& content, int& repairs) {
    std::string out;
    for (std::size_t k = 0; k < content.size(); ++k) {
        out += content[k];
        // The tests for k run before the subtractions that depend on them. At the last stop of
        // "go...There" the next character is a letter and the one before the stops is "o", so a
        // space goes in. An ellipsis that opens the text or follows a space belongs to the next
        // word and stays attached.
        if (k >= 2 && content.compare(k - 2, 3, "...") == 0 && k + 1 < content.size() &&
            IsAsciiLetter(content[k + 1]) && k >= 3 && content[k - 3] != ' ') {
            out += ' ';
            ++repairs;
        }
    }
    return out;
}

// A dictionary entry's part of speech before its colon: "Liar, n.: A lawyer..." reads
// "Liar: A lawyer...".
std::string DropPartOfSpeech(const std::string& content, int& repairs) {
    static constexpr std::array<std::string_view, 12> kMarks = {
        ", n.:",     ", v.:",    ", adj.:",  ", adv.:", ", vt.:", ", vi.:",
        ", n. pl.:", ", pl.n.:", ", prep.:", ", n:",    ", v:",   ", adj:"};
    // Just the first colon is looked at, since a part of speech stands right before the one that
    // ends the headword. A colon later in the text never causes a cut.
    const std::size_t colon = content.find(':');
    if (colon == std::string::npos) {
        return content;
    }
    for (std::string_view mark : kMarks) {
        // When the mark is longer than the text up to the colon this subtraction wraps round,
        // which is defined for unsigned values. The length test on the next line comes first, so
        // compare() is never given such a position, for which it would throw.
        const std::size_t at = colon + 1 - mark.size();
        if (colon + 1 >= mark.size() && content.compare(at, mark.size(), mark) == 0) {
            ++repairs;
            // Keeps the part before the mark and goes on from the colon itself. In "Liar, n.: A
            // lawyer" the colon is at 8 and the mark has 5 characters, so the cut starts at 4 and
            // leaves "Liar" and ": A lawyer".
            return content.substr(0, at) + content.substr(colon);
        }
    }
    return content;
}

// Accepts "--" but not a rule of three or more dashes. An indented "--" counts whatever follows
// it; at the margin a lower-case word after it means the text runs on. "-- Mark Twain" at the
// margin is therefore an attribution and "-- he hates it" is not.
bool IsAttributionLine(std::string_view line) {
    std::string_view t = Trim(line);
    if (!t.starts_with("--") || t.starts_with("---")) {
        return false;
    }
    // A dash at the margin before a lower-case word continues the text ("-- he hates all...").
    std::string_view rest = Trim(t.substr(2));
    return line.empty() || IsSpaceOrTab(line.front()) || rest.empty() ||
           !IsLowerLetter(rest.front());
}

// A writer named beside a character or a title: "..., in \"Book\" by Writer Name" or
// "\"Book\", Writer Name".
std::string WriterInAttribution(std::string_view attribution) {
    std::string_view a = Trim(attribution);
    // The first " by " wins and is tried before the quoted-title form, so a title that itself
    // contains " by " is cut there. An empty result means that neither form was found, and the
    // caller then keeps its refusal.
    std::size_t by = a.find(" by ");
    if (by != std::string_view::npos) {
        return AuthorFromAttribution(a.substr(by + 4));
    }
    if (a.starts_with("\"")) {
        std::size_t close = a.find('"', 1);
        if (close != std::string_view::npos) {
            std::string_view rest = Trim(a.substr(close + 1));
            if (rest.starts_with(",")) {
                return AuthorFromAttribution(rest.substr(1));
            }
        }
    }
    return {};
}

// More than six words before the colon read as a sentence that leads into the quotation and not as
// a heading. ParseEntry also asks for a blank line after it.
bool EndsWithColonHeading(std::string_view line) {
    std::string_view t = Trim(line);
    return !t.empty() && t.back() == ':' && Tokens(t).size() <= 6;
}

ParsedEntry JudgeQuotation(std::vector<std::string> body, std::vector<std::string> attribution,
                           const CorpusContext& context, bool characters, bool headed,
                           bool definitions) {
    ParsedEntry result;
    // Outer blank lines go first, so that a blank line found later in the body must lie between
    // lines of text. The Heading check below depends on this.
    while (!body.empty() && Trim(body.front()).empty()) {
        body.erase(body.begin());
    }
    while (!body.empty() && Trim(body.back()).empty()) {
        body.pop_back();
    }
    std::string joinedBody = JoinLines(body);
    if (joinedBody.empty()) {
        result.verdict = EntryVerdict::Unparsable;
        return result;
    }
    // The text and its attribution are both converted, and a failure in either refuses the
    // quotation. `attr` below is a view into the converted attribution, which therefore has to
    // stay alive until the end of the function.
    std::optional<std::string> content = ToPlainAscii(joinedBody);
    std::optional<std::string> attributionText = ToPlainAscii(JoinLines(attribution));
    if (!content || !attributionText) {
        result.verdict = EntryVerdict::NotAscii;
        return result;
    }
    // TeX-style and backtick quoting, common in the corpus, read as plain quotes.
    std::string plain;
    // A pair of backticks or of single quotes becomes one double quote and uses up both
    // characters; a single backtick becomes an apostrophe. This must come before the character
    // check, which refuses backticks, and before Balanced, which counts double quotes.
    for (std::size_t k = 0; k < content->size(); ++k) {
        char c = (*content)[k];
        char next = k + 1 < content->size() ? (*content)[k + 1] : '\0';
        if ((c == '`' && next == '`') || (c == '\'' && next == '\'')) {
            plain += '"';
            ++k;
        } else {
            plain += (c == '`') ? '\'' : c;
        }
    }
    std::string_view attr = Trim(*attributionText);
    for (std::string_view prefix : {std::string_view("attr. "), std::string_view("attributed to "),
                                    std::string_view("by ")}) {
        // The prefixes are tried once each, in this order, so "attr. by Jane Roe" loses both and
        // counts two repairs. They are case-sensitive and include the space after them.
        if (attr.starts_with(prefix)) {
            attr = Trim(attr.substr(prefix.size()));
            ++result.repairs;
        }
    }
    std::string author = AuthorFromAttribution(attr);
    if (author.empty() || std::none_of(author.begin(), author.end(), IsAsciiLetter)) {
        result.verdict = EntryVerdict::EmptyAuthor;
        return result;
    }
    if (author.size() > kMaxAuthorLength ||
        !std::all_of(author.begin(), author.end(), IsAuthorCharacter)) {
        result.verdict = EntryVerdict::UnsuitableAuthor;
        return result;
    }
    // Whether the attribution opens with a quote is read from `attr`, because `author` may have
    // lost its quotes already.
    EntryVerdict who = ClassifyAuthor(author, attr.starts_with("\""), context.large);
    // In a file of story characters a name that looks like a person is still a speaker. Setting
    // the verdict here sends it through the search for a writer below, so a quotation that also
    // names its writer can be kept.
    if (who == EntryVerdict::Kept && characters) {
        who = EntryVerdict::AuthorCharacter;
    }
    // A second chance for lines that name a character or a title and then the writer. The writer
    // must pass the same length, character and person checks as any author. Initials are not tried
    // again.
    if (who != EntryVerdict::Kept && who != EntryVerdict::AuthorInitials) {
        std::string writer = WriterInAttribution(attr);
        if (!writer.empty() && writer.size() <= kMaxAuthorLength &&
            std::all_of(writer.begin(), writer.end(), IsAuthorCharacter) &&
            ClassifyAuthor(writer, false, context.large) == EntryVerdict::Kept) {
            author = writer;
            who = EntryVerdict::Kept;
        }
    }
    if (who != EntryVerdict::Kept) {
        result.verdict = who;
        return result;
    }
    // Every later refusal goes through this, so a refused entry has a verdict but no author or
    // content. The checks run in order and the first that fails decides what is counted; moving
    // one changes the statistics even when the same quotations are kept.
    auto refuse = [&](EntryVerdict v) {
        result.verdict = v;
        return result;
    };
    bool crime = false;
    // Without a name table the author stays as written and the crime flag stays false. With one,
    // an author it cannot resolve is refused with the reason left in `why`, and a resolved one
    // takes the table's spelling.
    if (context.names != nullptr) {
        EntryVerdict why = EntryVerdict::AuthorNotPerson;
        std::optional<ResolvedAuthor> name = ResolveAuthor(author, *context.names, &why);
        if (!name) {
            return refuse(why);
        }
        author = name->name;
        crime = name->crime;
    }
    if (!std::all_of(plain.begin(), plain.end(), IsQuoteCharacter) ||
        std::none_of(plain.begin(), plain.end(), IsAsciiLetter)) {
        return refuse(EntryVerdict::BadCharacter);
    }
    // The whole attribution is tested and not just the author, so a crude word in a book title
    // also refuses the entry.
    if (HasCrudeWord(plain) || HasCrudeWord(attr)) {
        return refuse(EntryVerdict::Crude);
    }
    if (std::any_of(plain.begin(), plain.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return refuse(EntryVerdict::Digits);
    }
    if (!Balanced(plain)) {
        return refuse(EntryVerdict::Unbalanced);
    }
    if (HasEditorialMarker(plain)) {
        return refuse(EntryVerdict::Editorial);
    }
    // Looks at the lines of the body because JoinLines has removed the blank ones from `plain`. A
    // blank line in the middle means a heading or several pieces of text under one attribution.
    if (headed || std::any_of(body.begin(), body.end(),
                              [](const std::string& l) { return Trim(l).empty(); })) {
        return refuse(EntryVerdict::Heading);
    }
    {
        // Past opening quotes: "...and so" or "gurmlish: the red flag" start mid-thought.
        std::size_t first = plain.find_first_not_of("\"'( ");
        if (first != std::string::npos &&
            (plain.compare(first, 3, "...") == 0 || IsLowerLetter(plain[first]))) {
            return refuse(EntryVerdict::Fragment);
        }
    }
    // Needs the separate lines too, since a label is recognised by its place at the start of a
    // line.
    if (HasSpeakerLabel(body)) {
        return refuse(EntryVerdict::SpeakerLabels);
    }
    // The larger list is preferred and the common one stands in for it. With neither, this check
    // and the word check below are skipped.
    if (const WordList* list = context.large ? context.large : context.common) {
        if (HasJoinedVerse(body, *list)) {
            return refuse(EntryVerdict::JoinedVerse);
        }
    }
    if (EntryVerdict theme = ThemeOf(plain); theme != EntryVerdict::Kept) {
        return refuse(theme);
    }
    if (const WordList* list = context.large ? context.large : context.common) {
        if (EntryVerdict words = CheckWords(plain, *list); words != EntryVerdict::Kept) {
            return refuse(words);
        }
    }
    // The repairs come after the checks on the raw wording and before the print rules, so those
    // rules judge the text as it will be stored.
    plain = RepairEllipses(plain, result.repairs);
    plain = DropPartOfSpeech(plain, result.repairs);
    if (EntryVerdict page = PrintRuleOf(plain, definitions, context.common, context.large);
        page != EntryVerdict::Kept) {
        return refuse(page);
    }
    // The key is taken from the repaired text. Removing a part of speech removes letters, so
    // "Liar, n.: ..." and "Liar: ..." have different sums, and a hand list must hold the sum of
    // the second form.
    if (context.handList && context.handList->count(QuoteKeySum(plain)) > 0) {
        return refuse(EntryVerdict::HandList);
    }
    // This reads `plain`, so it has to stay before the move below. A crime mark on the author
    // rules out the family flag whatever the text says.
    result.family = !crime && SuitsFamily(plain);
    result.verdict = EntryVerdict::Kept;
    result.author = std::move(author);
    result.content = std::move(plain);
    return result;
}

}  // namespace

// Themes are tried in table order and the first match names the verdict. Self-harm stands first
// because its phrases contain words of a later theme: "kill myself" would otherwise be reported as
// violent death because of "kill". Kept means that no theme matched.
EntryVerdict ThemeOf(std::string_view text) {
    const std::vector<std::string> words = LowerWords(text);
    for (const ThemeList& theme : kThemes) {
        for (const std::string& w : words) {
            if (InWordList(theme.words, w)) {
                return theme.verdict;
            }
        }
        if (HasPhrase(words, theme.phrases)) {
            return theme.verdict;
        }
    }
    return EntryVerdict::Kept;
}

// Keeps letters and digits in lower case and drops everything else, so copies that differ in
// punctuation, spacing or capitals share a key: "Don't panic!" and "dont panic" both give
// "dontpanic". Text without letters or digits gives an empty key.
std::string QuoteKey(std::string_view content) {
    std::string key;
    for (char c : content) {
        if (IsAsciiLetter(c) || (c >= '0' && c <= '9')) {
            key += Lower(c);
        }
    }
    return key;
}

// The sum is taken of the key and not of the text, so a hand list still matches after a comma is
// changed. A change to QuoteKey would alter the sums and make existing lists miss their
// quotations.
std::uint64_t QuoteKeySum(std::string_view content) {
    return Fnv1a64(QuoteKey(content));
}

// One line holds a checksum, blanks and a reason; blank lines and lines that start with "#" are
// skipped. A single bad line rejects the whole list, so a typing slip cannot quietly let a
// quotation back in. `error` may be null.
std::optional<HandList> ParseHandList(std::string_view text, std::string* error) {
    HandList list;
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        // Counted before blank and comment lines are skipped, so the number in the message is the
        // line's real place in the file.
        ++number;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::size_t tab = line.find_first_of(" \t");
        std::string_view sum = line.substr(0, tab);
        std::string_view reason = tab == std::string_view::npos ? "" : Trim(line.substr(tab));
        // The sum needs all sixteen digits, with leading zeros and in lower case. This check also
        // ensures that std::stoull below finds digits and cannot overflow 64 bits, so it does not
        // throw.
        const bool hex = sum.size() == 16 && std::all_of(sum.begin(), sum.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                         });
        if (!hex || reason.empty() || !std::all_of(reason.begin(), reason.end(), IsAsciiLetter)) {
            if (error) {
                *error = "line " + std::to_string(number) +
                         ": want a 16-digit hex checksum and "
                         "a one-word reason";
            }
            return std::nullopt;
        }
        // When a sum is listed twice the later reason replaces the earlier one. "00000000000000ff"
        // is stored under 255.
        list[std::stoull(std::string(sum), nullptr, 16)] = std::string(reason);
    }
    return list;
}

bool IsCatchAllFile(std::string_view fileName) {
    return std::find(kCatchAllFiles.begin(), kCatchAllFiles.end(), fileName) !=
           kCatchAllFiles.end();
}

std::string TopicFromKeywords(std::string_view content) {
    const std::vector<std::string> words = LowerWords(content);
    std::string_view best = kNeutralTopic;
    int bestHits = 0;
    int secondHits = 0;
    for (const KeywordTopic& t : kKeywordTopics) {
        // A set of the words as written, so repeats count once but different forms of one stem
        // count separately: "worker" and "works" are two hits for "work*".
        std::set<std::string> hit;  // "work, work, work" is one match
        for (const std::string& w : words) {
            if (InWordList(t.words, w)) {
                hit.insert(w);
            }
        }
        const int hits = static_cast<int>(hit.size());
        // Keeps the best and the second-best count in one pass. When a topic takes the lead, the
        // old leader becomes second; a topic that equals the leader goes to the other branch and
        // raises the second count to the same value, which the final test reads as a tie.
        if (hits > bestHits) {
            secondHits = bestHits;
            best = t.topic;
            bestHits = hits;
        } else if (hits > secondHits) {
            secondHits = hits;
        }
    }
    // Only a clear match: two words of one topic, more than any other topic has.
    return std::string(bestHits >= 2 && bestHits > secondHits ? best : kNeutralTopic);
}

// Runs from the surest signs to the weakest, and the first that applies gives the verdict. `large`
// may be null, in which case the test for one-word names is left out. Kept means just that the
// name has the form of a person's; the name table is asked separately.
EntryVerdict ClassifyAuthor(std::string_view author, bool quoted, const WordList* large) {
    std::vector<std::string_view> tokens = Tokens(author);
    if (tokens.empty()) {
        return EntryVerdict::EmptyAuthor;
    }
    // A quote anywhere in the name marks a title. `quoted` covers the case where
    // AuthorFromAttribution has already removed a pair around the whole name.
    if (quoted || author.find('"') != std::string_view::npos) {
        return EntryVerdict::AuthorTitle;
    }
    for (std::string_view c : kCharacters) {
        if (author == c) {
            return EntryVerdict::AuthorCharacter;
        }
    }
    for (std::string_view n : kNotPersons) {
        if (author == n) {
            return EntryVerdict::AuthorTitle;
        }
    }
    if (!IsUpper(tokens.front().front())) {
        return EntryVerdict::AuthorDescription;
    }
    // Names of bands, shows and books open with words no name opens with ("The Cars", "They
    // Might Be Giants", "Who Slew Auntie Roo").
    if (tokens.size() > 1 && (tokens.front() == "A" || tokens.front() == "An" ||
                              InWordList(kVerseOpeners, LowerCopy(tokens.front())))) {
        return EntryVerdict::AuthorTitle;
    }
    // A possessive points to a work, a law or a relation of somebody and not to the speaker. The
    // second form, with its space, catches plurals such as "the Smiths' Guide".
    if (author.find("'s") != std::string_view::npos ||
        author.find("s' ") != std::string_view::npos) {
        return EntryVerdict::AuthorDescription;  // "Baker's Third Law", "Cook's Guide"
    }
    // The first token has been checked for its capital, so this starts at the second. A later
    // lower-case word must be a name particle, or "of" or "the" with something after it; in
    // "Chinese proverb" the second word is neither, so the whole is a description.
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        std::string_view t = tokens[k];
        if (IsUpper(t.front()) || !IsAsciiLetter(t.front())) {
            continue;
        }
        const bool particle =
            std::find(kNameParticles.begin(), kNameParticles.end(), t) != kNameParticles.end();
        // "Joan of Arc", "Pliny the Elder"
        const bool epithet = (t == "of" || t == "the") && k + 1 < tokens.size();
        if (!particle && !epithet) {
            return EntryVerdict::AuthorDescription;  // "Chinese proverb", "Kirk to Rand"
        }
    }
    // True when no token has a lower-case letter, which also catches a full name typed in
    // capitals.
    const bool initialsOnly = std::none_of(tokens.begin(), tokens.end(), [](std::string_view t) {
        return std::any_of(t.begin(), t.end(), IsLowerLetter);
    });
    if (initialsOnly) {
        return EntryVerdict::AuthorInitials;  // "RLG", "T. K.", "DEC"
    }
    if (tokens.size() == 1 && large != nullptr) {
        // One word: a name unless the list knows it only as a common word ("Voltaire" and
        // "Homer", not "Traffic" or "Anonymous").
        std::string_view word = tokens.front();
        if (large->Contains(LowerCopy(word)) && !large->ContainsName(word)) {
            return EntryVerdict::AuthorDescription;  // "Anonymous", "Proverbs"
        }
    }
    return EntryVerdict::Kept;
}

// Walks through the lines once and gathers a body until an attribution line closes it, so one
// entry can yield several quotations. The result is never empty: text left over after the last
// attribution becomes an Unattributed item, and an entry of blank lines still yields one default
// item.
std::vector<ParsedEntry> ParseEntry(std::string_view entryText, const CorpusContext& context,
                                    bool characters, bool definitions) {
    std::vector<std::string> lines = SplitLines(entryText);
    while (!lines.empty() && Trim(lines.back()).empty()) {
        lines.pop_back();
    }
    // An entry that opens with "Heading:" and a blank line collects several under a heading.
    bool headed = false;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        // Just the first line with text can be the heading. The flag then applies to each
        // quotation of the entry, since any of them may need the heading to make sense.
        if (!Trim(lines[k]).empty()) {
            headed = EndsWithColonHeading(lines[k]) && Trim(lines[k + 1]).empty();
            break;
        }
    }
    std::vector<ParsedEntry> out;
    std::vector<std::string> body;
    std::size_t k = 0;
    while (k < lines.size()) {
        if (!IsAttributionLine(lines[k])) {
            body.push_back(lines[k++]);
            continue;
        }
        // The attribution, and the indented lines that continue it.
        std::vector<std::string> attribution = {std::string(Trim(lines[k]).substr(2))};
        ++k;
        // A continuation is indented, not blank and not an attribution itself. The order of the
        // tests matters: the index is checked before the line is read, and the blank test before
        // front(), which an empty line does not have.
        auto continues = [&](std::size_t at) {
            return at < lines.size() && !Trim(lines[at]).empty() &&
                   IsSpaceOrTab(lines[at].front()) && !IsAttributionLine(lines[at]);
        };
        while (continues(k)) {
            attribution.push_back(lines[k++]);
        }
        // "--" lines in a row are a list, or two attributions of one text: no clear author.
        bool listed = false;
        // Reads past the whole run of attributions with their continuation lines, so that none of
        // them ends up in the body of the next quotation.
        while (k < lines.size() && IsAttributionLine(lines[k])) {
            listed = true;
            ++k;
            while (continues(k)) {
                ++k;
            }
        }
        if (listed) {
            // The body and its attributions become a single Unparsable item, so the count shows
            // one lost quotation however long the list was.
            ParsedEntry e;
            e.verdict = EntryVerdict::Unparsable;
            out.push_back(e);
        } else {
            out.push_back(
                JudgeQuotation(body, attribution, context, characters, headed, definitions));
        }
        // Without this the text of one quotation would be carried into the next one of the same
        // entry.
        body.clear();
    }
    if (std::any_of(body.begin(), body.end(),
                    [](const std::string& l) { return !Trim(l).empty(); })) {
        ParsedEntry e;
        e.verdict = EntryVerdict::Unattributed;
        out.push_back(e);
    }
    if (out.empty()) {
        out.push_back(ParsedEntry{});  // nothing but blank lines
    }
    return out;
}

void ReadFortuneText(std::string_view fileText, const std::string& fileName,
                     std::vector<Quote>& quotes, CorpusStats& stats, const CorpusContext& context) {
    // Topic, catch-all and character flags depend on the file name alone, so they are worked out
    // once for all entries. Quotes are appended and counters added to, so the caller may pass in
    // containers that already hold something.
    const std::string fileTopic = TopicForFile(fileName);
    const bool catchAll = IsCatchAllFile(fileName);
    const bool characters = std::find(kCharacterFiles.begin(), kCharacterFiles.end(), fileName) !=
                            kCharacterFiles.end();
    for (const std::string& entry : SplitEntries(fileText)) {
        ++stats.entries;
        std::vector<ParsedEntry> parsed =
            ParseEntry(entry, context, characters, fileName == "definitions");
        stats.quotations += static_cast<int>(parsed.size());
        // Unattributed leftovers are not counted, so an entry counts as split just when two or
        // more attributed pieces came out of it.
        const auto attributed = std::count_if(
            parsed.begin(), parsed.end(),
            [](const ParsedEntry& e) { return e.verdict != EntryVerdict::Unattributed; });
        stats.splitEntries += attributed > 1 ? 1 : 0;
        for (ParsedEntry& e : parsed) {
            // The verdict is used as an index, so its enumerators have to fit the size of the
            // counter array. Each item is counted, kept or not, which makes the verdict counts add
            // up to the number of quotations.
            ++stats.byVerdict[static_cast<int>(e.verdict)];
            if (e.verdict != EntryVerdict::Kept) {
                continue;
            }
            // Repairs made on a quotation that was refused afterwards are not counted, because of
            // the test above.
            stats.repairs += e.repairs;
            std::string topic = fileTopic;
            if (catchAll) {
                // The topic is taken from the content before the content is moved into the quote
                // below. The counter rises for each kept catch-all quotation, also when the
                // neutral topic is the result.
                topic = TopicFromKeywords(e.content);
                ++stats.keywordTopics;
            }
            quotes.push_back(
                {std::move(topic), std::move(e.author), std::move(e.content), fileName, e.family});
        }
    }
}

std::vector<Quote> ReadCorpus(const std::filesystem::path& dir, CorpusStats& stats,
                              const CorpusContext& context) {
    std::vector<Quote> quotes;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // If the folder cannot be opened the iterator starts at its end and `ec` is set. The loop then
    // does nothing, and the folder is counted below as one unreadable item.
    for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
        files.push_back(item.path());
    }
    if (ec) {
        ++stats.filesUnreadable;
        return quotes;
    }
    // Directory order is the file system's; name order makes the output repeatable. Files are
    // read apart and joined in that order.
    std::sort(files.begin(), files.end());
    struct FileResult {
        std::vector<Quote> quotes;
        CorpusStats stats;
    };
    // One slot for each file, created before the work starts. A task writes just to the slot of
    // its own index, so the tasks need no lock and the vector is never resized while they run.
    std::vector<FileResult> results(files.size());
    ParallelFor(files.size(), context.threads, [&](std::size_t k) {
        const std::filesystem::path& path = files[k];
        CorpusStats& fileStats = results[k].stats;
        const std::string name = path.filename().string();
        // Fortune files have no extension; what has one, such as a ".dat" index, is passed over
        // without being counted. The second test is needed because a name like ".hidden" has no
        // extension in std::filesystem's terms.
        if (path.has_extension() || name.starts_with(".")) {
            return;
        }
        // A local error code selects the overload that reports failure through it. If the type
        // cannot be read, the path is not treated as a folder and goes on to the open, which
        // reports the failure.
        std::error_code sec;
        if (std::filesystem::is_directory(path, sec)) {
            ++fileStats.filesLeftOut;  // e.g. the offensive collection lives in a subfolder
            return;
        }
        if (IsLeftOutFile(name)) {
            ++fileStats.filesLeftOut;
            return;
        }
        // Binary mode leaves the line ends as they are on every platform; SplitLines removes the
        // carriage returns itself.
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            ++fileStats.filesUnreadable;
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The open can succeed and the read still fail. Such a file adds no quotations at all,
        // because this test comes before the text is parsed.
        if (in.bad()) {
            ++fileStats.filesUnreadable;
            return;
        }
        ++fileStats.filesRead;
        ReadFortuneText(text.str(), name, results[k].quotes, fileStats, context);
    });
    // Joins the slots in the order of the sorted names, whatever order the tasks finished in, so
    // the thread count does not change the output. A new counter in CorpusStats has to be added
    // here as well, or its values stay in the slots and are lost.
    for (FileResult& r : results) {
        for (Quote& q : r.quotes) {
            quotes.push_back(std::move(q));
        }
        stats.filesRead += r.stats.filesRead;
        stats.filesLeftOut += r.stats.filesLeftOut;
        stats.filesUnreadable += r.stats.filesUnreadable;
        stats.entries += r.stats.entries;
        stats.quotations += r.stats.quotations;
        stats.splitEntries += r.stats.splitEntries;
        stats.repairs += r.stats.repairs;
        stats.keywordTopics += r.stats.keywordTopics;
        for (int v = 0; v < kEntryVerdictCount; ++v) {
            stats.byVerdict[v] += r.stats.byVerdict[v];
        }
    }
    return quotes;
}

}  // namespace qm::packgen
