// The letter grid's one allocation: the row table, then the cells in reading order.
#include <algorithm>
#include <utility>

#include "puzzle/LetterInfo.h"

namespace qm {

namespace {

// The row table is padded so that the cells after it are aligned.
std::size_t RowBytes(std::size_t rows) {
    const std::size_t bytes = rows * sizeof(LetterRow);
    // Rounds up to the next multiple of the alignment: with an alignment of 8, 20 bytes become 24
    // and 48 stay 48.
    return (bytes + alignof(LetterInfo) - 1) / alignof(LetterInfo) * alignof(LetterInfo);
}

}  // namespace

LetterGrid::LetterGrid(const LetterGrid& other) {
    if (other.rowCount_ == 0 && other.cellCount_ == 0) {
        return;
    }
    // No destructor runs for an object whose constructor throws, so the cells made so far are
    // freed here. cellCount_ goes up only after a cell is complete, which keeps Release from
    // destroying one that was never made.
    try {
        Reserve(other.rowCount_, other.cellCount_);
        for (const LetterRow& row : other) {
            AddRow();
            for (const LetterInfo& cell : row) {
                new (cells_ + cellCount_) LetterInfo(cell);
                ++cellCount_;
                ++rows_[rowCount_ - 1].size_;
            }
        }
    } catch (...) {
        Release();
        throw;
    }
}

LetterGrid::LetterGrid(LetterGrid&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)),
      rows_(std::exchange(other.rows_, nullptr)),
      cells_(std::exchange(other.cells_, nullptr)),
      rowCount_(std::exchange(other.rowCount_, 0)),
      rowCapacity_(std::exchange(other.rowCapacity_, 0)),
      cellCount_(std::exchange(other.cellCount_, 0)),
      cellCapacity_(std::exchange(other.cellCapacity_, 0)) {}

LetterGrid& LetterGrid::operator=(const LetterGrid& other) {
    if (this != &other) {
        // Copying first means a throw leaves this grid as it was; the move after it cannot throw.
        LetterGrid copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LetterGrid& LetterGrid::operator=(LetterGrid&& other) noexcept {
    if (this != &other) {
        Release();
        store_ = std::exchange(other.store_, nullptr);
        rows_ = std::exchange(other.rows_, nullptr);
        cells_ = std::exchange(other.cells_, nullptr);
        rowCount_ = std::exchange(other.rowCount_, 0);
        rowCapacity_ = std::exchange(other.rowCapacity_, 0);
        cellCount_ = std::exchange(other.cellCount_, 0);
        cellCapacity_ = std::exchange(other.cellCapacity_, 0);
    }
    return *this;
}

LetterGrid::~LetterGrid() {
    Release();
}

void LetterGrid::clear() noexcept {
    // Only cells need destroying: a row holds just a pointer and a count, and AddRow makes it anew
    // over the old slot.
    for (std::size_t k = 0; k < cellCount_; ++k) {
        cells_[k].~LetterInfo();
    }
    cellCount_ = 0;
    rowCount_ = 0;
}

void LetterGrid::Release() noexcept {
    // Must come before the delete, which frees raw bytes and runs no cell destructors.
    clear();
    ::operator delete(store_);
    store_ = nullptr;
    rows_ = nullptr;
    cells_ = nullptr;
    rowCapacity_ = 0;
    cellCapacity_ = 0;
}

void LetterGrid::Reserve(std::size_t moreRows, std::size_t moreCells) {
    Grow(moreRows, moreCells);
}

void LetterGrid::AddRow() {
    if (rowCount_ == rowCapacity_) {
        Grow(1, 0);
    }
    LetterRow* row = new (rows_ + rowCount_) LetterRow;
    row->cells_ = cells_ + cellCount_;
    ++rowCount_;
}

// Rows and cells share one block, so running out of either moves both, and pointers or references
// to them go stale. The Builder reloads its cursor after growth for that reason.
void LetterGrid::Grow(std::size_t moreRows, std::size_t moreCells) {
    const std::size_t needRows = rowCount_ + moreRows;
    const std::size_t needCells = cellCount_ + moreCells;
    if (needRows <= rowCapacity_ && needCells <= cellCapacity_) {
        return;
    }
    // Exactly what is asked when reserving ahead; doubling when cells come one at a time.
    const std::size_t rowCapacity =
        needRows <= rowCapacity_ ? rowCapacity_ : std::max(needRows, 2 * rowCapacity_);
    // With 8 cells held in room for 8, one more gives max(9, 16) = 16, while 20 more give max(28,
    // 16) = 28.
    const std::size_t cellCapacity =
        needCells <= cellCapacity_ ? cellCapacity_ : std::max(needCells, 2 * cellCapacity_);
    void* store = ::operator new(RowBytes(rowCapacity) + cellCapacity * sizeof(LetterInfo));
    auto* rows = static_cast<LetterRow*>(store);
    auto* cells =
        reinterpret_cast<LetterInfo*>(static_cast<unsigned char*>(store) + RowBytes(rowCapacity));
    for (std::size_t k = 0; k < cellCount_; ++k) {
        new (cells + k) LetterInfo(std::move(cells_[k]));
        cells_[k].~LetterInfo();
    }
    for (std::size_t r = 0; r < rowCount_; ++r) {
        LetterRow* row = new (rows + r) LetterRow;
        // A row keeps its offset: one that began 12 cells into the old block begins 12 into the
        // new. The old rows_ and cells_ are still read here, so the fields change only after this
        // loop.
        row->cells_ = cells + (rows_[r].cells_ - cells_);
        row->size_ = rows_[r].size_;
    }
    ::operator delete(store_);
    store_ = store;
    rows_ = rows;
    cells_ = cells;
    rowCapacity_ = rowCapacity;
    cellCapacity_ = cellCapacity;
}

}  // namespace qm
