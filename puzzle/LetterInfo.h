// One cell of the letter grid, the states a cell can be in, and the grid of rows of cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "puzzle/CellText.h"
#include "puzzle/OptionList.h"

namespace qm {

// Stored in cells as a plain int, so the values are part of the level format.
enum BitInfo : int { Hide = 0, Show = 1, Space = 2, RevealedByHint = 3, FilledByPlayer = 4 };

struct LetterInfo {
    int i = 0;
    int j = 0;
    CellText letter;
    CellText cipherLetter;
    CellText fillingLetter;
    int bitInfo = Hide;
    // Blanks of one letter share this one list, so a fill of any of them offers the same choice.
    OptionList optLst;
    // Runtime object id of the cell's tile; 0 while it has none.
    std::uint64_t inst = 0;
};

// One row of the grid: its cells, used as a vector of them is (size, index, range for). Rows
// live in their grid and are not copied out of it.
class LetterRow {
  public:
    using value_type = LetterInfo;
    using size_type = std::size_t;
    using iterator = LetterInfo*;
    using const_iterator = const LetterInfo*;

    LetterRow(const LetterRow&) = delete;
    LetterRow& operator=(const LetterRow&) = delete;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    LetterInfo& operator[](std::size_t k) noexcept { return cells_[k]; }
    const LetterInfo& operator[](std::size_t k) const noexcept { return cells_[k]; }
    LetterInfo* begin() noexcept { return cells_; }
    LetterInfo* end() noexcept { return cells_ + size_; }
    const LetterInfo* begin() const noexcept { return cells_; }
    const LetterInfo* end() const noexcept { return cells_ + size_; }
    LetterInfo& front() noexcept { return cells_[0]; }
    LetterInfo& back() noexcept { return cells_[size_ - 1]; }
    const LetterInfo& front() const noexcept { return cells_[0]; }
    const LetterInfo& back() const noexcept { return cells_[size_ - 1]; }
    LetterInfo* data() noexcept { return cells_; }
    const LetterInfo* data() const noexcept { return cells_; }

  private:
    friend class LetterGrid;
    LetterRow() noexcept = default;
    LetterInfo* cells_ = nullptr;
    std::size_t size_ = 0;
};

// The rows of cells, used as a vector of rows is (size, index, range for, clear), held in one
// allocation: the row table, then every cell in reading order. Copies are deep; clearing keeps
// the room for the next build.
class LetterGrid {
  public:
    using value_type = LetterRow;
    using size_type = std::size_t;
    using iterator = LetterRow*;
    using const_iterator = const LetterRow*;

    LetterGrid() noexcept = default;
    LetterGrid(const LetterGrid& other);
    LetterGrid(LetterGrid&& other) noexcept;
    LetterGrid& operator=(const LetterGrid& other);
    LetterGrid& operator=(LetterGrid&& other) noexcept;
    ~LetterGrid();

    std::size_t size() const noexcept { return rowCount_; }
    bool empty() const noexcept { return rowCount_ == 0; }
    LetterRow& operator[](std::size_t r) noexcept { return rows_[r]; }
    const LetterRow& operator[](std::size_t r) const noexcept { return rows_[r]; }
    LetterRow* begin() noexcept { return rows_; }
    LetterRow* end() noexcept { return rows_ + rowCount_; }
    const LetterRow* begin() const noexcept { return rows_; }
    const LetterRow* end() const noexcept { return rows_ + rowCount_; }
    LetterRow& front() noexcept { return rows_[0]; }
    LetterRow& back() noexcept { return rows_[rowCount_ - 1]; }
    const LetterRow& front() const noexcept { return rows_[0]; }
    const LetterRow& back() const noexcept { return rows_[rowCount_ - 1]; }
    void clear() noexcept;

    // Room for `moreRows` rows and `moreCells` cells past those held, so that adding them
    // moves nothing.
    void Reserve(std::size_t moreRows, std::size_t moreCells);

    // Adds rows, and cells to the last row, each made in place from make(), which returns it.
    // The cursor is its own, apart from the grid's fields, which the cells' byte stores could
    // otherwise alias (forcing them to be read again after every cell); the grid counts the
    // cells of a row as the next row starts, at Finish and when the builder ends.
    class Builder {
      public:
        explicit Builder(LetterGrid& grid) noexcept : grid_(grid) { Reload(); }
        ~Builder() { Count(); }
        // The cells counted into the grid now, before it is read.
        void Finish() noexcept { Count(); }
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;

        void AddRow() {
            Count();
            grid_.AddRow();
            Reload();
        }
        template <typename Make>
        void AddCell(Make&& make) {
            Room(1);
            new (next_) LetterInfo(make());
            ++next_;
        }
        // Room for n cells at the cursor, returned; the caller makes up to n cells there in
        // order and hands back the place after the last with Advance.
        LetterInfo* Room(std::size_t n) {
            if (static_cast<std::size_t>(end_ - next_) < n) {
                Count();
                grid_.Grow(0, n);
                Reload();
            }
            return next_;
        }
        void Advance(LetterInfo* to) noexcept { next_ = to; }
        // A cell by its place among the grid's cells, which stays as the grid grows.
        std::size_t Index(const LetterInfo* at) const noexcept {
            return static_cast<std::size_t>(at - grid_.cells_);
        }
        LetterInfo& At(std::size_t index) noexcept { return grid_.cells_[index]; }

      private:
        void Reload() noexcept {
            next_ = grid_.cells_ + grid_.cellCount_;
            end_ = grid_.cells_ + grid_.cellCapacity_;
        }
        void Count() noexcept {
            const auto n = static_cast<std::size_t>(next_ - (grid_.cells_ + grid_.cellCount_));
            if (n > 0) {
                grid_.cellCount_ += n;
                grid_.rows_[grid_.rowCount_ - 1].size_ += n;
            }
        }

        LetterGrid& grid_;
        LetterInfo* next_ = nullptr;
        LetterInfo* end_ = nullptr;
    };

  private:
    void AddRow();
    void Grow(std::size_t moreRows, std::size_t moreCells);
    void Release() noexcept;

    void* store_ = nullptr;
    LetterRow* rows_ = nullptr;
    LetterInfo* cells_ = nullptr;
    std::size_t rowCount_ = 0;
    std::size_t rowCapacity_ = 0;
    std::size_t cellCount_ = 0;
    std::size_t cellCapacity_ = 0;
};

}  // namespace qm
