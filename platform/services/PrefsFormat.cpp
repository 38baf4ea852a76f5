// Writing and strictly checking the preferences file format.
#include "platform/services/PrefsFormat.h"

#include <array>
#include <charconv>
#include <limits>

namespace qm {

namespace {

// Turns a preferences map into one checked byte string and back. EncodePrefs builds the body
// first, because the header carries the body's length and CRC-32. DecodePrefs goes through the
// header, the length and the checksum in that order, and parses entries only once all of them
// agree. The reading helpers share one cursor, pos, and move it past what they accept, so their
// calls must follow the layout's order. A mismatch ends decoding with a reason and no values,
// never with a partial map.
constexpr std::string_view kMagic = "QMPREFS ";

// Entry i is what eight single-bit steps, low bit first, make of byte i, so that Crc32 can take a
// whole byte with one lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

// Reads an unsigned decimal of at most maxDigits digits at pos; leading zeros are refused
// so that each store has exactly one encoding.
std::optional<std::uint64_t> ReadCount(std::string_view s, std::size_t& pos, int maxDigits) {
    // The callers ask for at most 12 digits, so the value fits 64 bits easily and the result of
    // from_chars needs no check. A longer run stops at the limit, and the caller's Expect then
    // fails on the next digit.
    std::size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' &&
           pos - start < static_cast<std::size_t>(maxDigits)) {
        ++pos;
    }
    // A lone 0 passes, since an empty key or value is written as "0:"; "07" does not.
    if (pos == start || (s[start] == '0' && pos - start > 1)) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    std::from_chars(s.data() + start, s.data() + pos, v);
    return v;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// "<n>:<bytes>" at pos.
std::optional<std::string_view> ReadSized(std::string_view s, std::size_t& pos) {
    auto n = ReadCount(s, pos, 10);
    // Expect has already moved pos past the colon, so the subtraction is exactly the bytes left
    // and cannot wrap. The comparison is made in 64 bits, before the casts to a size_t that may be
    // narrower.
    if (!n || !Expect(s, pos, ':') || *n > s.size() - pos) {
        return std::nullopt;
    }
    std::string_view out = s.substr(pos, static_cast<std::size_t>(*n));
    pos += static_cast<std::size_t>(*n);
    return out;
}

void AppendSized(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

}  // namespace

// Starts from all ones and inverts at the end, as standard CRC-32 does; empty data gives 0.
std::uint32_t Crc32(std::string_view data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) {
        c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::string EncodePrefs(const PrefMap& values) {
    std::string body;
    // The map's key order makes equal stores encode to equal bytes. The integer 5 under "lvl"
    // becomes "i 3:lvl 5" and a newline, 10 bytes.
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            body += "i ";
            AppendSized(body, key);
            body += ' ';
            body += std::to_string(*i);
        } else {
            body += "s ";
            AppendSized(body, key);
            body += ' ';
            AppendSized(body, std::get<std::string>(value));
        }
        body += '\n';
    }
    char crc[9];
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint32_t c = Crc32(body);
    // Filled from the last digit back, four bits at a time, so a small sum keeps its leading
    // zeros: 0x1F is written 0000001f.
    for (int k = 7; k >= 0; --k) {
        crc[k] = kHex[c & 0xFu];
        c >>= 4;
    }
    crc[8] = '\0';
    std::string out;
    out.reserve(body.size() + 32);
    out += kMagic;
    out += std::to_string(kPrefsFormatVersion);
    out += '\n';
    out += std::to_string(body.size());
    out += ' ';
    out += crc;
    out += '\n';
    out += body;
    return out;
}

PrefsDecodeResult DecodePrefs(std::string_view s) {
    auto fail = [](std::string why) { return PrefsDecodeResult{std::nullopt, std::move(why)}; };
    if (s.empty()) {
        return fail("empty file");
    }
    if (s.substr(0, kMagic.size()) != kMagic) {
        return fail("not a preferences file");
    }
    std::size_t pos = kMagic.size();
    auto version = ReadCount(s, pos, 9);
    if (!version || !Expect(s, pos, '\n')) {
        return fail("bad header");
    }
    // Tested before the length and checksum are read, so a store of another version is reported by
    // its number.
    if (*version != static_cast<std::uint64_t>(kPrefsFormatVersion)) {
        return fail("format version " + std::to_string(*version) + ", expected " +
                    std::to_string(kPrefsFormatVersion));
    }
    auto length = ReadCount(s, pos, 12);
    if (!length || !Expect(s, pos, ' ')) {
        return fail("bad header");
    }
    std::uint32_t crc = 0;
    for (int k = 0; k < 8; ++k, ++pos) {
        if (pos >= s.size()) {
            return fail("bad header");
        }
        char h = s[pos];
        int digit = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : -1;
        if (digit < 0) {
            return fail("bad header");
        }
        crc = (crc << 4) | static_cast<std::uint32_t>(digit);
    }
    if (!Expect(s, pos, '\n')) {
        return fail("bad header");
    }
    std::string_view body = s.substr(pos);
    // Sizes are compared before the checksum, so that a cut-off file is reported with its byte
    // counts.
    if (body.size() < *length) {
        return fail("truncated: " + std::to_string(body.size()) + " of " + std::to_string(*length) +
                    " bytes");
    }
    if (body.size() > *length) {
        return fail("trailing bytes after the store");
    }
    if (Crc32(body) != crc) {
        return fail("bad checksum");
    }

    PrefMap values;
    // From here pos counts from the start of body, not of s.
    pos = 0;
    while (pos < body.size()) {
        char kind = body[pos++];
        if ((kind != 'i' && kind != 's') || !Expect(body, pos, ' ')) {
            return fail("bad entry");
        }
        auto key = ReadSized(body, pos);
        if (!key || !Expect(body, pos, ' ')) {
            return fail("bad entry");
        }
        PrefValue value;
        if (kind == 'i') {
            std::size_t end = pos;
            // An integer has no length prefix, so the newline ends it and from_chars must use up
            // everything before that: "12x" stops early and 2147483648 is out of range, and both
            // are refused.
            while (end < body.size() && body[end] != '\n') {
                ++end;
            }
            std::int32_t v = 0;
            auto [ptr, ec] = std::from_chars(body.data() + pos, body.data() + end, v);
            if (ec != std::errc() || ptr != body.data() + end || end == pos) {
                return fail("bad integer");
            }
            value = v;
            pos = end;
        } else {
            auto text = ReadSized(body, pos);
            if (!text) {
                return fail("bad entry");
            }
            value = std::string(*text);
        }
        if (!Expect(body, pos, '\n')) {
            return fail("bad entry");
        }
        if (!values.emplace(std::string(*key), std::move(value)).second) {
            return fail("duplicate key");
        }
    }
    return PrefsDecodeResult{std::move(values), {}};
}

}  // namespace qm
