// Depth-first search with forward checking over pattern-indexed candidates, the most
// constrained word first.
#include "packgen/Solver.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace qm::packgen {

namespace {

// Turns a quotation into a constraint problem and counts the letter substitutions that solve it.
// ConstrainedWords picks the words that count, SolveAgainst makes a Slot of each one that still
// hides a letter and fills it with candidates from the WordList bucket of the same pattern, and
// Search assigns letters until the slots agree, writing into one SolveResult. DeductionTrials
// takes another way over the same buckets: it writes in whole words and never backtracks. A
// WordList must be filled before it is searched, because slots keep pointers into its buckets.
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
    return IsLower(c) || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The views point into `content`, so the caller's string must outlive them. Only the space
// character separates; runs of spaces give no empty pieces.
std::vector<std::string_view> SplitWords(std::string_view content) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find(' ', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        if (end > start) {
            out.push_back(content.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

// One word of the quotation that still hides a letter. `initial` holds indices into `bucket`, not
// words, so the two belong together and the bucket must not change while a search runs.
struct Slot {
    std::string word;         // the true plain word; only its shown letters are read
    std::vector<int> symbol;  // per position: hidden letter index, or -1 when shown
    const std::vector<std::string>* bucket = nullptr;
    std::vector<std::uint32_t> initial;  // candidates matching the shown letters
};

// Backtracking state for one search. `assign_` and `usedBy_` are inverse maps and must change
// together: if hidden n (13) reads as g (6), then assign_[13] is 6 and usedBy_[6] is 13. One
// object serves one Run, since `seen_` is not cleared in between.
class Search {
  public:
    Search(std::vector<Slot>& slots, const SolverLimits& limits, SolveResult& result)
        : slots_(slots), limits_(limits), result_(result) {
        // -1 means free; 0 would not do, as it stands for the letter a.
        assign_.fill(-1);
        usedBy_.fill(-1);
    }

    void Run() {
        std::vector<int> open;
        std::vector<std::vector<std::uint32_t>> lists;
        for (std::size_t s = 0; s < slots_.size(); ++s) {
            open.push_back(static_cast<int>(s));
            lists.push_back(slots_[s].initial);
        }
        complete_ = true;
        // With no slots at all the root node records one solution at once, so a quotation without
        // hidden list words comes out as Unique.
        Node(open, lists);
        // Two solutions settle the matter even when the search stopped early, so this test comes
        // before `complete_` is looked at. A finished search that found no solution falls through
        // to Undecided as well.
        if (result_.solutions >= 2) {
            result_.verdict = Verdict::Ambiguous;
        } else if (complete_ && result_.solutions == 1) {
            result_.verdict = Verdict::Unique;
        } else {
            result_.verdict = Verdict::Undecided;
        }
        for (int k = 0; k < 26; ++k) {
            result_.valuesSeen[static_cast<std::size_t>(k)] =
                static_cast<int>(seen_[static_cast<std::size_t>(k)].size());
        }
    }

  private:
    bool Stop() const { return result_.solutions >= limits_.solutionCap || !complete_; }

    // Checks only the hidden positions against the current assignment. Shown letters were matched
    // when `initial` was built, and repeated letters agree because word and candidate share a
    // pattern.
    bool Fits(const Slot& slot, const std::string& cand) const {
        for (std::size_t p = 0; p < slot.symbol.size(); ++p) {
            int s = slot.symbol[p];
            if (s < 0) {
                continue;
            }
            int c = cand[p] - 'a';
            int a = assign_[static_cast<std::size_t>(s)];
            // An assigned symbol must meet its own letter again; a free symbol may only take a
            // letter that no other symbol holds. This second half is what keeps the substitution
            // one-to-one across words.
            if (a >= 0 ? a != c : usedBy_[static_cast<std::size_t>(c)] >= 0) {
                return false;
            }
        }
        return true;
    }

    bool FullyAssigned(const Slot& slot) const {
        return std::all_of(slot.symbol.begin(), slot.symbol.end(), [&](int s) {
            return s < 0 || assign_[static_cast<std::size_t>(s)] >= 0;
        });
    }

    // Filters the open words against the current assignment, then branches on one of them. `open`
    // and `lists` run in parallel: lists[k] holds the candidates left for slot open[k]. Both
    // belong to the caller and stay as they are, so backtracking has only the letters to undo.
    void Node(const std::vector<int>& open, const std::vector<std::vector<std::uint32_t>>& lists) {
        // Each call costs one node. With a budget of 20000 the 20001st call gives up; solutions
        // found before that still count.
        if (++result_.nodes > limits_.nodeBudget) {
            complete_ = false;
            return;
        }
        std::vector<int> nextOpen;
        std::vector<std::vector<std::uint32_t>> nextLists;
        nextOpen.reserve(open.size());
        nextLists.reserve(open.size());
        std::size_t best = 0;
        for (std::size_t k = 0; k < open.size(); ++k) {
            const Slot& slot = slots_[static_cast<std::size_t>(open[k])];
            std::vector<std::uint32_t> kept;
            for (std::uint32_t c : lists[k]) {
                if (Fits(slot, (*slot.bucket)[c])) {
                    kept.push_back(c);
                }
            }
            // Some word can no longer be read, so this branch is dead. Nothing was assigned in
            // this call yet, so there is nothing to take back.
            if (kept.empty()) {
                return;
            }
            // Must come after the empty test: a word whose letters were all settled by other words
            // still has to be in the list, and only a surviving candidate proves that.
            if (FullyAssigned(slot)) {
                continue;  // holds a word of the list; nothing left to choose
            }
            // Fewest candidates first; on a tie the longer word settles more letters.
            if (!nextOpen.empty()) {
                // `best` indexes nextOpen and nextLists, not `open`, because settled words are
                // left out of the new vectors.
                const std::size_t b = best;
                const Slot& bs = slots_[static_cast<std::size_t>(nextOpen[b])];
                if (kept.size() < nextLists[b].size() ||
                    (kept.size() == nextLists[b].size() && slot.word.size() > bs.word.size())) {
                    best = nextOpen.size();
                }
            }
            nextOpen.push_back(open[k]);
            nextLists.push_back(std::move(kept));
        }
        // Every word is settled and each one passed the candidate filter, so the assignment is a
        // solution.
        if (nextOpen.empty()) {
            Record();
            return;
        }
        const Slot& slot = slots_[static_cast<std::size_t>(nextOpen[best])];
        const std::vector<std::uint32_t> choices = nextLists[best];
        for (std::uint32_t c : choices) {
            const std::string& cand = (*slot.bucket)[c];
            // The symbols this candidate assigned itself. Those set higher up in the search must
            // survive the undo. A letter repeated in the word is entered once, as its second
            // position already finds it assigned.
            std::vector<int> fresh;
            for (std::size_t p = 0; p < slot.symbol.size(); ++p) {
                int s = slot.symbol[p];
                if (s >= 0 && assign_[static_cast<std::size_t>(s)] < 0) {
                    assign_[static_cast<std::size_t>(s)] = cand[p] - 'a';
                    usedBy_[static_cast<std::size_t>(cand[p] - 'a')] = s;
                    fresh.push_back(s);
                }
            }
            // Passes on the filtered lists, so deeper nodes test only the survivors again.
            Node(nextOpen, nextLists);
            for (int s : fresh) {
                // usedBy_ has to be cleared first, because its index is read from assign_.
                usedBy_[static_cast<std::size_t>(assign_[static_cast<std::size_t>(s)])] = -1;
                assign_[static_cast<std::size_t>(s)] = -1;
            }
            // Checked after the undo, so the maps are back to their state on entry even when the
            // search is cut short.
            if (Stop()) {
                return;
            }
        }
    }

    void Record() {
        // Stopping at the cap leaves the rest unsearched: one solution is then not known unique.
        if (++result_.solutions >= limits_.solutionCap) {
            complete_ = false;
        }
        // Stays true when each assigned symbol reads as its own letter, which is the quotation
        // itself and no alternative.
        bool itself = true;
        for (int s = 0; s < 26; ++s) {
            const int a = assign_[static_cast<std::size_t>(s)];
            if (a >= 0) {
                seen_[static_cast<std::size_t>(s)].insert(a);
                itself = itself && a == s;
            }
        }
        if (itself) {
            return;
        }
        // Only the first alternative has its words spelled out; later ones are just counted.
        if (result_.alternatives++ == 0) {
            for (const Slot& slot : slots_) {
                std::string read = slot.word;
                for (std::size_t p = 0; p < read.size(); ++p) {
                    if (slot.symbol[p] >= 0) {
                        read[p] = static_cast<char>(
                            'a' + assign_[static_cast<std::size_t>(slot.symbol[p])]);
                    }
                }
                if (read != slot.word) {
                    result_.alternativeWords.push_back(read);
                }
            }
        }
    }

    std::vector<Slot>& slots_;
    const SolverLimits& limits_;
    SolveResult& result_;
    std::array<int, 26> assign_{};  // hidden symbol -> letter
    std::array<int, 26> usedBy_{};  // letter -> hidden symbol
    std::array<std::set<int>, 26> seen_;
    bool complete_ = true;
};

}  // namespace

// Letters are numbered by first appearance and written from 'A' on, so "didn't" gives "ABAC'D".
// Equal keys mean equal length, apostrophes at the same places and the same repeats, which lets
// the solver compare words position by position without checking lengths.
std::string PatternKey(std::string_view lowerWord) {
    std::string key;
    std::array<int, 128> first{};
    first.fill(-1);
    int next = 0;
    for (char ch : lowerWord) {
        if (ch == '\'') {
            key += ch;
            continue;
        }
        auto c = static_cast<unsigned char>(ch) & 0x7Fu;
        if (first[c] < 0) {
            first[c] = next++;
        }
        key += static_cast<char>('A' + first[c]);
    }
    return key;
}

// Looking at word[k - 1] is in range because the first character is already known to be a letter.
// The same look back refuses two apostrophes in a row.
bool IsListForm(std::string_view word) {
    if (word.empty() || !IsLower(word.front()) || word.back() == '\'') {
        return false;
    }
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (!IsLower(word[k]) && !(word[k] == '\'' && word[k - 1] != '\'')) {
            return false;
        }
    }
    return true;
}

void WordList::Add(const std::string& entry) {
    std::string word = entry;
    if (word.size() > 1 && word.starts_with("I'")) {
        word[0] = 'i';  // "I'm", "I'll": the pronoun is the one capital a contraction keeps
    } else if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z') {
        // Names never reach the pattern index, so they are never candidates. The entry "I" alone
        // also ends up here.
        names_.insert(word);
        return;
    }
    if (!IsListForm(word)) {
        return;
    }
    // Only a first insertion reaches the bucket. This keeps candidates free of duplicates, which
    // would be counted as separate fits, and keeps `words` and `letters` parallel.
    if (words_.insert(word).second) {
        Bucket& bucket = byPattern_[PatternKey(word)];
        bucket.words.push_back(word);
        bucket.letters.push_back(LettersOf(word));
    }
}

std::optional<WordList> WordList::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in.is_open()) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    WordList list;
    // One reservation up front instead of a rehash every time the sets double.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    list.words_.reserve(lines);
    list.byPattern_.reserve(lines / 4);
    std::size_t start = 0;
    std::string line;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        line.assign(text, start, end - start);
        // Lines ending in CR LF would otherwise keep the CR and fail IsListForm. Blank lines are
        // refused there too.
        std::erase(line, '\r');
        list.Add(line);
        start = end + 1;
    }
    return list;
}

WordList WordList::FromWords(const std::vector<std::string>& words) {
    WordList list;
    for (const std::string& w : words) {
        list.Add(w);
    }
    return list;
}

bool WordList::Contains(std::string_view lowerWord) const {
    return words_.count(std::string(lowerWord)) > 0;
}

bool WordList::ContainsName(std::string_view name) const {
    return names_.count(std::string(name)) > 0;
}

const WordList::Bucket* WordList::SamePatternBucket(std::string_view lowerWord) const {
    auto it = byPattern_.find(PatternKey(lowerWord));
    return it == byPattern_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* WordList::SamePattern(std::string_view lowerWord) const {
    const Bucket* bucket = SamePatternBucket(lowerWord);
    return bucket == nullptr ? nullptr : &bucket->words;
}

std::vector<std::string> ConstrainedWords(const std::string& content, const WordList& words) {
    std::vector<std::string> out;
    auto add = [&](const std::string& part) {
        if (std::find(out.begin(), out.end(), part) == out.end()) {
            out.push_back(part);
        }
    };
    for (std::string_view token : SplitWords(content)) {
        // Trims byte by byte, so multi-byte quotation marks and dashes at the edges go as well.
        // Inside a piece such bytes make IsListForm refuse the part.
        while (!token.empty() && !IsLetter(token.front())) {
            token.remove_prefix(1);
        }
        while (!token.empty() && !IsLetter(token.back())) {
            token.remove_suffix(1);
        }
        std::string piece;
        for (char c : token) {
            piece += Lower(c);
        }
        std::size_t from = 0;
        // `from` may equal the size, which yields one last empty part that IsListForm refuses; the
        // step past the end then stops the loop. "well-known" gives "well" and "known".
        while (from <= piece.size()) {
            std::size_t dash = piece.find('-', from);
            if (dash == std::string::npos) {
                dash = piece.size();
            }
            std::string part = piece.substr(from, dash - from);
            from = dash + 1;
            if (!IsListForm(part)) {
                continue;
            }
            if (words.Contains(part)) {
                add(part);
            } else if (part.size() > 2 && part.ends_with("'s") &&
                       words.Contains(part.substr(0, part.size() - 2))) {
                add(part.substr(0, part.size() - 2));
            }
        }
    }
    return out;
}

LetterMask LettersOf(std::string_view text) {
    LetterMask mask = 0;
    for (char c : text) {
        if (IsLetter(c)) {
            mask |= 1u << (Lower(c) - 'a');
        }
    }
    return mask;
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Unique:
            return "unique";
        case Verdict::Ambiguous:
            return "ambiguous";
        case Verdict::Undecided:
            return "undecided";
    }
    return "?";
}

SolveResult SolveAgainst(const std::string& content, LetterMask shown, const WordList& slotWords,
                         const WordList& candidates, const SolverLimits& limits) {
    SolveResult result;
    std::vector<Slot> slots;
    std::array<std::size_t, 26> fewest{};
    fewest.fill(~std::size_t{0});
    // Stands in for a missing bucket, so that slot.bucket is never null. Such a slot has no
    // candidates, and the root node fails at once.
    static const std::vector<std::string> kNone;
    for (const std::string& word : ConstrainedWords(content, slotWords)) {
        Slot slot;
        slot.word = word;
        bool anyHidden = false;
        for (char c : word) {
            if (c == '\'') {
                slot.symbol.push_back(-1);  // a mark, shown like a shown letter
                continue;
            }
            int k = c - 'a';
            bool isShown = (shown >> k) & 1u;
            slot.symbol.push_back(isShown ? -1 : k);
            if (!isShown) {
                anyHidden = true;
                result.decidable |= 1u << k;
            }
        }
        // A word with all its letters shown holds no unknown and would constrain nothing, so it
        // gets no slot.
        if (!anyHidden) {
            continue;
        }
        const WordList::Bucket* bucket = candidates.SamePatternBucket(word);
        slot.bucket = bucket == nullptr ? &kNone : &bucket->words;
        // With the same pattern, a candidate fits when it holds the word's shown letters at
        // their places and no other shown letter: its shown letters are then the word's.
        const LetterMask wordShown = LettersOf(word) & shown;
        for (std::uint32_t c = 0; bucket != nullptr && c < bucket->words.size(); ++c) {
            // With e shown and the word "the", this mask test drops "cat", which has no e, while
            // "eat" passes it and falls only to the position check below. "toe" passes both.
            if ((bucket->letters[c] & shown) != wordShown) {
                continue;
            }
            const std::string& cand = bucket->words[c];
            bool ok = true;
            for (std::size_t p = 0; p < word.size() && ok; ++p) {
                ok = slot.symbol[p] >= 0 || cand[p] == word[p];
            }
            if (ok) {
                slot.initial.push_back(c);
            }
        }
        for (int s : slot.symbol) {
            if (s < 0) {
                continue;
            }
            auto& best = fewest[static_cast<std::size_t>(s)];
            std::string& by = result.decidedBy[static_cast<std::size_t>(s)];
            // Fewest fits first; on a tie the longer word, then the first in the quotation.
            if (slot.initial.size() < best ||
                (slot.initial.size() == best && word.size() > by.size())) {
                best = slot.initial.size();
                by = word;
            }
        }
        slots.push_back(std::move(slot));
    }
    Search(slots, limits, result).Run();
    return result;
}

SolveResult SolveCryptogram(const std::string& content, LetterMask shown, const WordList& words,
                            const SolverLimits& limits) {
    // With one list on both sides each word is among its own candidates, so the quotation itself
    // is always a solution, and a search that runs to its end finds at least one.
    return SolveAgainst(content, shown, words, words, limits);
}

namespace {

// List words of `word`'s pattern that a person could write in, knowing the letters of `known`:
// the known letters where the word has them, and no known letter anywhere else. Counted up to
// `limit`.
int CountFits(const std::string& word, const WordList::Bucket& bucket, LetterMask known,
              int limit) {
    // The limit saves time: 2 is enough to tell a forced word from an open one. With a known, the
    // word "cat" admits "hat" but not "ant", which puts a known letter in an unknown place.
    int n = 0;
    for (const std::string& cand : bucket.words) {
        bool fits = true;
        for (std::size_t p = 0; p < word.size() && fits; ++p) {
            const char c = word[p];
            if (c == '\'') {
                continue;
            }
            const bool placed = (known >> (c - 'a')) & 1u;
            fits = placed ? cand[p] == c : ((known >> (cand[p] - 'a')) & 1u) == 0;
        }
        if (fits && ++n >= limit) {
            break;
        }
    }
    return n;
}

}  // namespace

// `known` only gains letters of the real words, so the true word always fits and each count is at
// least 1. Each round that does not return adds at least one letter, which is why the loop ends.
int DeductionTrials(const std::string& content, LetterMask shown, const WordList& words) {
    struct Open {
        std::string word;
        const WordList::Bucket* bucket;
        LetterMask letters;
    };
    std::vector<Open> open;
    for (const std::string& w : ConstrainedWords(content, words)) {
        if (const WordList::Bucket* b = words.SamePatternBucket(w)) {
            open.push_back({w, b, LettersOf(w)});
        }
    }
    LetterMask known = shown;
    int trials = 0;
    for (;;) {
        bool placed = false;
        bool left = false;
        for (const Open& o : open) {
            if ((o.letters & ~known) == 0) {
                continue;
            }
            left = true;
            if (CountFits(o.word, *o.bucket, known, 2) == 1) {
                known |= o.letters;  // written in at once: later words see its letters
                placed = true;
            }
        }
        // `left` describes the state during the pass. If the pass wrote in the last open word, one
        // more round is needed to see that none remain.
        if (!left) {
            return trials;
        }
        if (placed) {
            continue;
        }
        // No word forces a letter: try the word with the fewest fits (the longer on a tie), as
        // a person would, and go on as if the try was right.
        constexpr int kCountCap = 1000;
        const Open* best = nullptr;
        int bestFits = 0;
        for (const Open& o : open) {
            if ((o.letters & ~known) == 0) {
                continue;
            }
            const int fits = CountFits(o.word, *o.bucket, known, kCountCap);
            if (best == nullptr || fits < bestFits ||
                (fits == bestFits && o.word.size() > best->word.size())) {
                best = &o;
                bestFits = fits;
            }
        }
        // `best` is set by now: the pass above saw an open word and placed none, so `known` has
        // not changed and that word was met again here.
        known |= best->letters;
        ++trials;
    }
}

}  // namespace qm::packgen
