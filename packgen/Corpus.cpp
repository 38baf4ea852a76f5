// Reads fortune files into quotations and applies the text filters.
#include "packgen/Corpus.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace qm::packgen {

namespace {

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsSpaceOrTab(s.front()) || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (IsSpaceOrTab(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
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
    for (std::string& line : lines) {
        std::erase(line, '\r');
    }
    return lines;
}

// Punctuation a tile can show well; anything else (markup, code, pictures) leaves the entry out.
bool IsQuoteCharacter(char c) {
    if (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ' ') {
        return true;
    }
    static constexpr std::string_view kPunctuation = ".,;:!?'\"-()&$%";
    return kPunctuation.find(c) != std::string_view::npos;
}

// Digits left after the context is cut belong to handles and addresses, not to names.
bool IsAuthorCharacter(char c) {
    if (IsAsciiLetter(c) || c == ' ') {
        return true;
    }
    static constexpr std::string_view kPunctuation = ".'-&\"";
    return kPunctuation.find(c) != std::string_view::npos;
}

// The author line of the board is one short line.
constexpr std::size_t kMaxAuthorLength = 40;

struct TopicName {
    std::string_view file;
    std::string_view topic;
};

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

}  // namespace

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
        case EntryVerdict::NotAscii:
            return "not plain ASCII";
        case EntryVerdict::BadCharacter:
            return "unsuitable character";
        case EntryVerdict::Crude:
            return "crude word";
    }
    return "?";
}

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

bool IsLeftOutFile(std::string_view fileName) {
    return std::find(kLeftOutFiles.begin(), kLeftOutFiles.end(), fileName) != kLeftOutFiles.end();
}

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
        int len = (b & 0xE0u) == 0xC0u   ? 2
                  : (b & 0xF0u) == 0xE0u ? 3
                  : (b & 0xF8u) == 0xF0u ? 4
                                         : 0;
        if (len == 0 || k + static_cast<std::size_t>(len) > utf8.size()) {
            return std::nullopt;
        }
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

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (IsSpaceOrTab(c) || c == '\r') {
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

std::string AuthorFromAttribution(std::string_view attribution) {
    std::string_view a = Trim(attribution);
    // Context follows a comma or an opening parenthesis.
    std::size_t cut = a.find_first_of(",(");
    if (cut != std::string_view::npos) {
        a = Trim(a.substr(0, cut));
    }
    while (!a.empty() && (a.back() == ';' || a.back() == ':')) {
        a = Trim(a.substr(0, a.size() - 1));
    }
    // A closing full stop goes, but not the stop of a final initial ("Harry S.").
    if (a.size() >= 3 && a.back() == '.' && a[a.size() - 3] != ' ' && a[a.size() - 3] != '.') {
        a = Trim(a.substr(0, a.size() - 1));
    }
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') {
        a = Trim(a.substr(1, a.size() - 2));
    }
    return std::string(a);
}

bool HasCrudeWord(std::string_view text) {
    std::string word;
    auto check = [&]() {
        if (word.empty()) {
            return false;
        }
        if (std::find(kCrudeWords.begin(), kCrudeWords.end(), word) != kCrudeWords.end()) {
            return true;
        }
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
    return check();
}

std::vector<std::string> SplitEntries(std::string_view fileText) {
    std::vector<std::string> entries;
    std::string current;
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

ParsedEntry ParseEntry(std::string_view entryText) {
    ParsedEntry result;
    std::vector<std::string> lines = SplitLines(entryText);
    while (!lines.empty() && Trim(lines.back()).empty()) {
        lines.pop_back();
    }
    // The attribution is the last line that begins with "--"; lines after it continue it.
    int at = -1;
    for (int k = static_cast<int>(lines.size()) - 1; k >= 0; --k) {
        std::string_view t = Trim(lines[static_cast<std::size_t>(k)]);
        if (t.starts_with("--") && !t.starts_with("---")) {
            at = k;
            break;
        }
    }
    if (at < 0) {
        result.verdict = EntryVerdict::Unattributed;
        return result;
    }
    std::vector<std::string> body(lines.begin(), lines.begin() + at);
    std::vector<std::string> attribution(lines.begin() + at, lines.end());
    attribution[0] = std::string(Trim(attribution[0]).substr(2));
    for (std::size_t k = 1; k < attribution.size(); ++k) {
        if (attribution[k].empty() || !IsSpaceOrTab(attribution[k][0])) {
            result.verdict = EntryVerdict::Unparsable;  // text after the attribution
            return result;
        }
    }
    std::string joinedBody = JoinLines(body);
    if (joinedBody.empty()) {
        result.verdict = EntryVerdict::Unparsable;
        return result;
    }
    std::optional<std::string> content = ToPlainAscii(joinedBody);
    std::optional<std::string> attributionText = ToPlainAscii(JoinLines(attribution));
    if (!content || !attributionText) {
        result.verdict = EntryVerdict::NotAscii;
        return result;
    }
    // TeX-style and backtick quoting, common in the corpus, read as plain quotes.
    std::string plain;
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
    std::string author = AuthorFromAttribution(*attributionText);
    if (author.empty() || std::none_of(author.begin(), author.end(), IsAsciiLetter)) {
        result.verdict = EntryVerdict::EmptyAuthor;
        return result;
    }
    if (author.size() > kMaxAuthorLength ||
        !std::all_of(author.begin(), author.end(), IsAuthorCharacter)) {
        result.verdict = EntryVerdict::UnsuitableAuthor;
        return result;
    }
    if (!std::all_of(plain.begin(), plain.end(), IsQuoteCharacter) ||
        std::none_of(plain.begin(), plain.end(), IsAsciiLetter)) {
        result.verdict = EntryVerdict::BadCharacter;
        return result;
    }
    if (HasCrudeWord(plain) || HasCrudeWord(*attributionText)) {
        result.verdict = EntryVerdict::Crude;
        return result;
    }
    result.verdict = EntryVerdict::Kept;
    result.author = std::move(author);
    result.content = std::move(plain);
    return result;
}

void ReadFortuneText(std::string_view fileText, const std::string& fileName,
                     std::vector<Quote>& quotes, CorpusStats& stats) {
    const std::string topic = TopicForFile(fileName);
    for (const std::string& entry : SplitEntries(fileText)) {
        ++stats.entries;
        ParsedEntry parsed = ParseEntry(entry);
        ++stats.byVerdict[static_cast<int>(parsed.verdict)];
        if (parsed.verdict == EntryVerdict::Kept) {
            quotes.push_back(
                {topic, std::move(parsed.author), std::move(parsed.content), fileName});
        }
    }
}

std::vector<Quote> ReadCorpus(const std::filesystem::path& dir, CorpusStats& stats) {
    std::vector<Quote> quotes;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
        files.push_back(item.path());
    }
    if (ec) {
        ++stats.filesUnreadable;
        return quotes;
    }
    // Directory order is the file system's; name order makes the output repeatable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        const std::string name = path.filename().string();
        if (path.has_extension() || name.starts_with(".")) {
            continue;
        }
        std::error_code sec;
        if (std::filesystem::is_directory(path, sec)) {
            ++stats.filesLeftOut;  // e.g. the offensive collection lives in a subfolder
            continue;
        }
        if (IsLeftOutFile(name)) {
            ++stats.filesLeftOut;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            ++stats.filesUnreadable;
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) {
            ++stats.filesUnreadable;
            continue;
        }
        ++stats.filesRead;
        ReadFortuneText(text.str(), name, quotes, stats);
    }
    return quotes;
}

}  // namespace qm::packgen
