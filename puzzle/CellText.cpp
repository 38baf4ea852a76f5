// The heap side of a cell's text, for the rare text too long to be held in place.
#include "puzzle/CellText.h"

#include <ostream>

namespace qm {

void CellText::SetHeap(std::string_view text) {
    const std::size_t n = text.size();
    char* block = new char[sizeof(std::size_t) + n + 1];
    std::memcpy(block, &n, sizeof(n));
    std::memcpy(block + sizeof(std::size_t), text.data(), n);
    block[sizeof(std::size_t) + n] = '\0';
    words_[0] = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block));
    words_[1] = ByteAt(7, kHeap);
}

void CellText::FreeHeap() noexcept {
    delete[] HeapBlock();
}

std::ostream& operator<<(std::ostream& out, const CellText& text) {
    return out << text.view();
}

}  // namespace qm
