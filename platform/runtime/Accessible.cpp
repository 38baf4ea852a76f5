// The accessibility tree's text: nodes as JSON, written without building a document.
#include "platform/runtime/Accessible.h"

#include <cstdio>

namespace qm {

namespace {

void Quoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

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
    hasKids_.push_back(false);
}

void AccessWriter::Kids() {
    out_ += ",\"kids\":[";
    hasKids_.back() = true;
    open_.push_back(false);
}

void AccessWriter::End() {
    if (hasKids_.back()) {
        out_ += ']';
        open_.pop_back();
    }
    hasKids_.pop_back();
    out_ += '}';
}

}  // namespace qm
