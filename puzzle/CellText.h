// The text of a grid cell: held in the cell itself, as a letter is one or a few bytes.
#pragma once

#include <cstddef>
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

    CellText() noexcept : bytes_{}, tag_(0) {}
    // Implicit, so a literal and a cell's text can stand on the two sides of a choice.
    CellText(const char* text) : CellText(std::string_view(text)) {}  // NOLINT
    explicit CellText(std::string_view text) : bytes_{}, tag_(0) { Set(text); }
    CellText(const CellText& other) : bytes_{}, tag_(0) {
        if (other.tag_ != kHeap) {
            CopyFrom(other);
        } else {
            Set(other.view());
        }
    }
    CellText(CellText&& other) noexcept : bytes_{}, tag_(0) {
        CopyFrom(other);
        other.SetEmpty();
    }
    ~CellText() {
        if (tag_ == kHeap) {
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
            if (tag_ == kHeap) {
                FreeHeap();
            }
            CopyFrom(other);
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
    // A text made where it is returned to: one byte, the form nearly every cell takes, without
    // a library call.
    static CellText Of(char ch) noexcept { return CellText(OneByte{}, ch); }
    static CellText Of(std::string_view text) {
        return text.size() == 1 ? CellText(OneByte{}, text[0])
               : text.empty()   ? CellText()
                                : CellText(text);
    }

    CellText& operator=(char ch) noexcept {
        if (tag_ == kHeap) {
            FreeHeap();
        }
        bytes_[0] = ch;
        bytes_[1] = '\0';
        tag_ = 1;
        return *this;
    }

    std::size_t size() const noexcept { return tag_ != kHeap ? tag_ : HeapSize(); }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return tag_ == 0; }
    const char* data() const noexcept { return tag_ != kHeap ? bytes_ : HeapChars(); }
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
    friend bool operator==(const CellText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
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
    struct OneByte {};
    CellText(OneByte, char ch) noexcept : bytes_{ch}, tag_(1) {}

    // tag_ is the length of inline text, or kHeap when bytes_ holds a pointer to a block of
    // the length followed by the text and a terminating zero.
    static constexpr unsigned char kHeap = 0xFF;

    // Both whole: the object is its 16 bytes, copied or cleared in one move.
    void SetEmpty() noexcept { std::memset(static_cast<void*>(this), 0, sizeof(CellText)); }
    // The bytes as they are: inline text, or the pointer to a block whose ownership moves.
    void CopyFrom(const CellText& other) noexcept {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(CellText));
    }
    // Into an empty object (inline, zeroed).
    void Set(std::string_view text) {
        if (text.size() <= kInline) {
            if (!text.empty()) {
                std::memcpy(bytes_, text.data(), text.size());
            }
            tag_ = static_cast<unsigned char>(text.size());
        } else {
            SetHeap(text);
        }
    }
    void Assign(std::string_view text) {
        // Through a copy: the text may lie in this object.
        CellText copy(text);
        *this = std::move(copy);
    }
    void SetHeap(std::string_view text);
    void FreeHeap() noexcept;
    const char* HeapBlock() const noexcept {
        const char* block;
        std::memcpy(&block, bytes_, sizeof(block));
        return block;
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

    char bytes_[kInline + 1];  // inline text and its terminating zero
    unsigned char tag_;
};

static_assert(sizeof(CellText) == 16);

}  // namespace qm
