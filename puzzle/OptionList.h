// The letters offered for a blank: kept as positions in the alphabet and turned into strings
// only when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/CellText.h"

namespace qm {

namespace detail {

struct OptionHead;

// The one allocation holding the option lists of a grid build: this header, the lists' heads,
// the alphabet's bytes and the lists' positions.
struct OptionStore {
    std::size_t refs = 0;  // handles, plus the block while it builds
    std::size_t lists = 0;
    std::size_t capacity = 0;
    std::size_t maxCount = 0;
    OptionHead* heads = nullptr;
    std::uint8_t* positions = nullptr;
    char alphabet[256] = {};  // the letter at each position
};

struct OptionHead {
    OptionStore* store;
    std::uint32_t first;  // where its positions start in the store's
    std::uint32_t count;
    CellText letter;                    // what OptionBlock::kSelf stands for
    std::vector<std::string>* strings;  // built on first use, or from the start
};

void FreeOptionStore(OptionStore* store) noexcept;

}  // namespace detail

// A shared handle to one option list, used like the pointer to a list of strings it replaces:
// null or not, compared by identity (blanks of one letter hold the same list), dereferenced to
// the list's strings. The lists of a grid build share one allocation; a handle keeps it alive.
// A list and its handles belong to one thread, as the grid that holds them does: the count of
// handles is not atomic and the strings are built on first use.
class OptionList {
  public:
    OptionList() noexcept = default;
    OptionList(std::nullptr_t) noexcept {}  // NOLINT: as a pointer is
    OptionList(const OptionList& other) noexcept : head_(other.head_) { Retain(); }
    OptionList(OptionList&& other) noexcept : head_(other.head_) { other.head_ = nullptr; }
    OptionList& operator=(const OptionList& other) noexcept {
        if (head_ != other.head_) {
            reset();
            head_ = other.head_;
            Retain();
        }
        return *this;
    }
    OptionList& operator=(OptionList&& other) noexcept {
        if (this != &other) {
            reset();
            head_ = other.head_;
            other.head_ = nullptr;
        }
        return *this;
    }
    ~OptionList() { reset(); }

    void reset() noexcept {
        if (head_ != nullptr) {
            detail::OptionStore* store = head_->store;
            head_ = nullptr;
            if (--store->refs == 0) {
                detail::FreeOptionStore(store);
            }
        }
    }
    explicit operator bool() const noexcept { return head_ != nullptr; }
    // The options as strings, built the first time any handle of the list asks.
    const std::vector<std::string>* get() const {
        if (head_ == nullptr) {
            return nullptr;
        }
        return head_->strings != nullptr ? head_->strings : Build();
    }
    const std::vector<std::string>& operator*() const { return *get(); }
    const std::vector<std::string>* operator->() const { return get(); }
    // The number of options, without building the strings.
    std::size_t size() const noexcept { return head_ != nullptr ? head_->count : 0; }

    friend bool operator==(const OptionList& a, const OptionList& b) noexcept {
        return a.head_ == b.head_;
    }
    friend bool operator==(const OptionList& a, std::nullptr_t) noexcept {
        return a.head_ == nullptr;
    }

  private:
    friend class OptionBlock;
    explicit OptionList(detail::OptionHead* head) noexcept : head_(head) { Retain(); }
    void Retain() noexcept {
        if (head_ != nullptr) {
            ++head_->store->refs;
        }
    }
    const std::vector<std::string>* Build() const;

    detail::OptionHead* head_ = nullptr;
};

// Makes the option lists of one grid build in one allocation. With an alphabet of at most 255
// one-byte letters a list is its positions, one byte each (kSelf for the letter itself); with
// any other alphabet the lists are kept as strings from the start.
class OptionBlock {
  public:
    static constexpr std::uint8_t kSelf = 0xFF;

    static bool HoldsPositions(const std::vector<std::string>& alphabet) noexcept;

    // Room for `lists` lists of up to `maxCount` options each.
    OptionBlock(std::size_t lists, std::size_t maxCount, const std::vector<std::string>& alphabet);
    ~OptionBlock();
    OptionBlock(const OptionBlock&) = delete;
    OptionBlock& operator=(const OptionBlock&) = delete;

    // Where the next list's positions go (room for maxCount of them), then the list made of
    // the first `count`; `letter` is what kSelf stands for. Only when HoldsPositions.
    std::uint8_t* NextPositions() noexcept {
        return store_->positions + store_->lists * store_->maxCount;
    }
    OptionList AddPositions(std::size_t count, const CellText& letter);
    // A list kept as strings.
    OptionList AddStrings(std::vector<std::string> options);

  private:
    detail::OptionHead* NewHead(std::size_t count, const CellText& letter,
                                std::vector<std::string>* strings);
    detail::OptionStore* store_ = nullptr;
};

}  // namespace qm
