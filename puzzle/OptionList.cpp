// The option lists of a grid build in one allocation, and their strings on first use.
#include "puzzle/OptionList.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace qm {

namespace detail {

// Heads lie inside the store's own block, so they are destroyed in place, up to lists (the number
// really made) and not capacity. Only the built strings are separate allocations.
void FreeOptionStore(OptionStore* store) noexcept {
    for (std::size_t k = 0; k < store->lists; ++k) {
        delete store->heads[k].strings;
        store->heads[k].~OptionHead();
    }
    store->~OptionStore();
    ::operator delete(static_cast<void*>(store));
}

}  // namespace detail

// Leaves the strings in the head, which keeps them until FreeOptionStore. Call it only while
// head.strings is null, since the pointer is overwritten without a delete.
const std::vector<std::string>* OptionList::Build() const {
    detail::OptionHead& head = *head_;
    const detail::OptionStore& store = *head.store;
    auto strings = std::make_unique<std::vector<std::string>>();
    strings->reserve(head.count);
    const std::uint8_t* positions = store.positions + head.first;
    for (std::size_t k = 0; k < head.count; ++k) {
        // With the alphabet a, b, c and the list's letter x, positions 2, 0, kSelf give c, a, x.
        if (positions[k] == OptionBlock::kSelf) {
            strings->push_back(head.letter.str());
        } else {
            strings->emplace_back(1, store.alphabet[positions[k]]);
        }
    }
    head.strings = strings.release();
    return head.strings;
}

bool OptionBlock::HoldsPositions(const std::vector<std::string>& alphabet) noexcept {
    // Positions run from 0 to size - 1 and must stay below kSelf, which marks the list's own
    // letter.
    if (alphabet.size() >= kSelf) {
        return false;
    }
    for (const std::string& letter : alphabet) {
        if (letter.size() != 1) {
            return false;
        }
    }
    return true;
}

OptionBlock::OptionBlock(std::size_t lists, std::size_t maxCount,
                         const std::vector<std::string>& alphabet) {
    const bool positions = HoldsPositions(alphabet);
    const std::size_t headBytes = lists * sizeof(detail::OptionHead);
    const std::size_t positionBytes = positions ? lists * maxCount : 0;
    void* memory = ::operator new(sizeof(detail::OptionStore) + headBytes + positionBytes);
    store_ = new (memory) detail::OptionStore;
    auto* bytes = static_cast<unsigned char*>(memory);
    store_->refs = 1;
    store_->capacity = lists;
    // Without positions there are no slots to hand out, so options have to come in through
    // AddStrings.
    store_->maxCount = positions ? maxCount : 0;
    store_->heads = reinterpret_cast<detail::OptionHead*>(bytes + sizeof(detail::OptionStore));
    store_->positions = positions ? bytes + sizeof(detail::OptionStore) + headBytes : nullptr;
    if (positions) {
        for (std::size_t k = 0; k < alphabet.size(); ++k) {
            store_->alphabet[k] = alphabet[k][0];
        }
    }
}

OptionBlock::~OptionBlock() {
    // Drops the reference the constructor set; the store outlives the block while others remain.
    if (--store_->refs == 0) {
        detail::FreeOptionStore(store_);
    }
}

detail::OptionHead* OptionBlock::NewHead(std::size_t count, const CellText& letter,
                                         std::vector<std::string>* strings) {
    if (store_->lists == store_->capacity) {
        throw std::logic_error("OptionBlock: more lists than the room made for them");
    }
    // Each list gets maxCount slots, used or not: with maxCount 4, the list at index 3 starts at
    // position 12.
    detail::OptionHead* head = new (store_->heads + store_->lists)
        detail::OptionHead{store_, static_cast<std::uint32_t>(store_->lists * store_->maxCount),
                           static_cast<std::uint32_t>(count), letter, strings};
    ++store_->lists;
    return head;
}

OptionList OptionBlock::AddPositions(std::size_t count, const CellText& letter) {
    return OptionList(NewHead(count, letter, nullptr));
}

OptionList OptionBlock::AddStrings(std::vector<std::string> options) {
    auto strings = std::make_unique<std::vector<std::string>>(std::move(options));
    const std::size_t count = strings->size();
    detail::OptionHead* head = NewHead(count, CellText(), strings.get());
    // Given up only once the head owns the vector: had NewHead thrown, the unique_ptr would still
    // free it.
    strings.release();
    return OptionList(head);
}

}  // namespace qm
