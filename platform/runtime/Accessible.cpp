// The accessibility tree's text: nodes as JSON, written without building a document.
#include "platform/runtime/Accessible.h"

#include <cstdio>

namespace qm {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    // Bytes are read as unsigned because a plain char may be signed, and a negative value would
    // spoil the shifts and comparisons below.
    const auto b = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte such as 0x80 matches no case and gives 0.
    const std::size_t n = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    // Rejects a sequence cut off by the end of the text before its later bytes are read, and the
    // leads 0xC0 and 0xC1, which could only start overlong forms.
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) >> 6) != 2) {
            return 0;
        }
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((n == 3 && c == 0xE0 && b(i + 1) < 0xA0) || (n == 3 && c == 0xED && b(i + 1) >= 0xA0) ||
        (n == 4 && c == 0xF0 && b(i + 1) < 0x90) ||
        (n == 4 && (c > 0xF4 || (c == 0xF4 && b(i + 1) >= 0x90)))) {
        return 0;
    }
    return n;
}

// A JSON string; text that is not UTF-8 (a damaged level) gets replacement characters, so the
// tree always reads.
void Quoted(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const std::size_t n = Utf8Length(s, i);
        // Only one byte is skipped, so reading picks up again at the next possible lead byte; a
        // three-byte sequence cut after two bytes becomes two replacement characters.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
            out += esc;
        } else {
            out.append(s, i, n);
        }
        i += n;
    }
    out += '"';
}

}  // namespace

// Puts a comma before every node of a list but its first, using the innermost open list's flag.
// Outside any list nothing is added.
void AccessWriter::Separate() {
    if (!open_.empty()) {
        if (open_.back()) {
            out_ += ',';
        }
        open_.back() = true;
    }
}

void AccessWriter::Begin(std::uint64_t id, std::string_view role, std::string_view name,
                         const Rect* rect, unsigned flags) {
    Separate();
    out_ += "{\"id\":" + std::to_string(id);
    Open(role, name, rect, flags);
}

void AccessWriter::Begin(std::string_view id, std::string_view role, std::string_view name,
                         const Rect* rect, unsigned flags) {
    Separate();
    out_ += "{\"id\":";
    Quoted(out_, id);
    Open(role, name, rect, flags);
}

void AccessWriter::Open(std::string_view role, std::string_view name, const Rect* rect,
                        unsigned flags) {
    out_ += ",\"role\":";
    Quoted(out_, role);
    if (!name.empty()) {
        out_ += ",\"name\":";
        Quoted(out_, name);
    }
    if (rect) {
        char r[96];
        std::snprintf(r, sizeof r, ",\"rect\":[%.1f,%.1f,%.1f,%.1f]", static_cast<double>(rect->x),
                      static_cast<double>(rect->y), static_cast<double>(rect->w),
                      static_cast<double>(rect->h));
        out_ += r;
    }
    if (flags & kOff) {
        out_ += ",\"off\":true";
    }
    if (flags & kOn) {
        out_ += ",\"on\":true";
    }
    // Each node begun pushes one entry here and End pops it, so every Begin needs its End. The
    // entry turns true once Kids opens a list.
    hasKids_.push_back(false);
}

// Call it at most once per node, after Begin and before the first child; the new list starts with
// no node written, so its first child gets no comma.
void AccessWriter::Kids() {
    out_ += ",\"kids\":[";
    hasKids_.back() = true;
    open_.push_back(false);
}

// Closes the innermost node, and its list of kids first if Kids opened one, which keeps both
// stacks in step with the brackets written.
void AccessWriter::End() {
    if (hasKids_.back()) {
        out_ += ']';
        open_.pop_back();
    }
    hasKids_.pop_back();
    out_ += '}';
}

}  // namespace qm
