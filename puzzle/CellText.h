// The text of a grid cell: held in the cell itself, as a letter is one or a few bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qm {

// Reads like a std::string where the board uses one (compared with, converted to, assigned from
// and appended to strings), but up to 14 bytes live in the 16 of the object, so a cell owns no
// heap text. Longer text, which only a faulty level file or an odd fill gives, goes to the heap.
class CellText {
  public:
    static constexpr std::size_t kInline = 14;

    CellText() noexcept : words_{0, 0} {}
    // Implicit, so a literal and a cell's text can stand on the two sides of a choice.
    CellText(const char* text) : CellText(std::string_view(text)) {}  // NOLINT
    explicit CellText(std::string_view text) : words_{0, 0} { Set(text); }
    CellText(const CellText& other) : words_{other.words_[0], other.words_[1]} {
        if (other.Tag() == kHeap) {
            words_[0] = 0;
            words_[1] = 0;
            Set(other.view());
        }
    }
    CellText(CellText&& other) noexcept : words_{other.words_[0], other.words_[1]} {
        other.SetEmpty();
    }
    ~CellText() {
        if (Tag() == kHeap) {
            FreeHeap();
        }
    }

    CellText& operator=(const CellText& other) {
        if (this != &other) {
            Assign(other.view());
        }
        return *this;
    }
    CellText& operator=(CellText&& other) noexcept {
        if (this != &other) {
            if (Tag() == kHeap) {
                FreeHeap();
            }
            words_[0] = other.words_[0];
            words_[1] = other.words_[1];
            other.SetEmpty();
        }
        return *this;
    }
    CellText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    CellText& operator=(const std::string& text) {
        Assign(text);
        return *this;
    }
    CellText& operator=(const char* text) {
        Assign(text);
        return *this;
    }
    CellText& operator=(char ch) noexcept {
        if (Tag() == kHeap) {
            FreeHeap();
        }
        words_[0] = ByteAt(0, static_cast<unsigned char>(ch));
        words_[1] = ByteAt(7, 1);
        return *this;
    }

    // A text made where it is returned to: one byte, the form nearly every cell takes, without
    // a library call.
    static CellText Of(char ch) noexcept { return CellText(OneByte{}, ch); }
    static CellText Of(std::string_view text) {
        return text.size() == 1 ? CellText(OneByte{}, text[0])
               : text.empty()   ? CellText()
                                : CellText(text);
    }

    std::size_t size() const noexcept { return Tag() != kHeap ? Tag() : HeapSize(); }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return Tag() == 0; }
    const char* data() const noexcept {
        return Tag() != kHeap ? reinterpret_cast<const char*>(words_) : HeapChars();
    }
    const char* c_str() const noexcept { return data(); }
    const char& operator[](std::size_t k) const noexcept { return data()[k]; }
    const char& front() const noexcept { return data()[0]; }
    const char& back() const noexcept { return data()[size() - 1]; }
    std::string_view view() const noexcept { return {data(), size()}; }
    std::string str() const { return std::string(data(), size()); }

    operator std::string_view() const noexcept { return view(); }  // NOLINT
    operator std::string() const { return str(); }                 // NOLINT

    friend bool operator==(const CellText& a, const CellText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const CellText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const CellText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const CellText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }

    friend std::string operator+(const CellText& a, const CellText& b) { return Join(a, b); }
    friend std::string operator+(const CellText& a, const std::string& b) { return Join(a, b); }
    friend std::string operator+(const std::string& a, const CellText& b) { return Join(a, b); }
    friend std::string operator+(const CellText& a, const char* b) { return Join(a, b); }
    friend std::string operator+(const char* a, const CellText& b) { return Join(a, b); }
    friend std::string operator+(const CellText& a, char b) { return Join(a, {&b, 1}); }
    friend std::string operator+(char a, const CellText& b) { return Join({&a, 1}, b); }

    friend std::ostream& operator<<(std::ostream& out, const CellText& text);

  private:
    // The 16 bytes, held as two words: inline text from byte 0 with its terminating zero, and
    // in byte 15 the tag, the length of inline text or kHeap when word 0 holds the address of
    // a block of the length followed by the text and a terminating zero. Words rather than
    // chars: a store through a char may change any value in memory as far as the compiler
    // knows, so building a grid of char texts would reload everything after every cell.
    static constexpr unsigned char kHeap = 0xFF;
    static constexpr bool kLittle = std::endian::native == std::endian::little;

    // Byte k (0 to 7) of a word holding the value v.
    static constexpr std::uint64_t ByteAt(unsigned k, unsigned char v) noexcept {
        return std::uint64_t{v} << (kLittle ? 8 * k : 56 - 8 * k);
    }
    unsigned char Tag() const noexcept {
        return static_cast<unsigned char>(words_[1] >> (kLittle ? 56 : 0));
    }

    struct OneByte {};
    CellText(OneByte, char ch) noexcept
        : words_{ByteAt(0, static_cast<unsigned char>(ch)), ByteAt(7, 1)} {}

    void SetEmpty() noexcept {
        words_[0] = 0;
        words_[1] = 0;
    }
    // Into an empty object.
    void Set(std::string_view text) {
        if (text.size() > kInline) {
            SetHeap(text);
            return;
        }
        char bytes[sizeof(words_)] = {};
        if (!text.empty()) {
            std::memcpy(bytes, text.data(), text.size());
        }
        bytes[sizeof(bytes) - 1] = static_cast<char>(text.size());
        std::memcpy(words_, bytes, sizeof(bytes));
    }
    void Assign(std::string_view text) {
        // Through a copy: the text may lie in this object.
        CellText copy(text);
        *this = std::move(copy);
    }
    void SetHeap(std::string_view text);
    void FreeHeap() noexcept;
    const char* HeapBlock() const noexcept {
        return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(words_[0]));
    }
    std::size_t HeapSize() const noexcept {
        std::size_t n;
        std::memcpy(&n, HeapBlock(), sizeof(n));
        return n;
    }
    const char* HeapChars() const noexcept { return HeapBlock() + sizeof(std::size_t); }
    static std::string Join(std::string_view a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a);
        out.append(b);
        return out;
    }

    std::uint64_t words_[2];
};

static_assert(sizeof(CellText) == 16);

}  // namespace qm
