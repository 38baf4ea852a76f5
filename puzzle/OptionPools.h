// The letters an option list is drawn from: the alphabet's positions not yet drawn, in order,
// of which the k-th is taken out at each draw.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {

// For alphabets of up to 32 letters, as the bits of a mask, with the count of bits set up to
// each of its bytes. The draws pick positions at random, so a branch or a copy whose length
// follows a drawn value would be mispredicted about every other time; finding the k-th position
// left by comparing the counts has neither, and keeps to registers.
class MaskPool {
  public:
    static constexpr std::size_t kMax = 32;

    explicit MaskPool(std::size_t size)
        : left_(size >= kMax ? ~std::uint32_t{0} : (std::uint32_t{1} << size) - 1) {
        std::uint32_t c = left_ - ((left_ >> 1) & 0x55555555u);
        c = (c & 0x33333333u) + ((c >> 2) & 0x33333333u);
        c = (c + (c >> 4)) & 0x0F0F0F0Fu;
        upTo_ = c * 0x01010101u;
    }
    void RemoveAt(std::size_t k) { Take(k); }
    // The k-th position left, taken out.
    int Take(std::size_t k) {
        // The high bit of each byte whose count passes k; no count exceeds 32, so the bytes do
        // not borrow from each other.
        const auto next = static_cast<std::uint32_t>(k) + 1;
        const std::uint32_t past = ((upTo_ | 0x80808080u) - next * 0x01010101u) & 0x80808080u;
        const int shift = std::countr_zero(past) & ~7;  // 8 times the byte's place
        const std::uint32_t before = ((upTo_ << 8) >> shift) & 0xFFu;
        const int position = shift + kBitOfByte[(left_ >> shift) & 0xFFu][next - 1 - before];
        left_ &= ~(std::uint32_t{1} << position);
        upTo_ -= 0x01010101u << shift;  // one fewer in its byte and those after
        return position;
    }

  private:
    // kBitOfByte[v][r]: the place of the r-th set bit of v.
    static constexpr std::array<std::array<std::uint8_t, 8>, 256> kBitOfByte = [] {
        std::array<std::array<std::uint8_t, 8>, 256> table{};
        for (unsigned v = 0; v < 256; ++v) {
            unsigned r = 0;
            for (unsigned bit = 0; bit < 8; ++bit) {
                if ((v >> bit) & 1u) {
                    table[v][r++] = static_cast<std::uint8_t>(bit);
                }
            }
        }
        return table;
    }();

    std::uint32_t left_;
    std::uint32_t upTo_;  // byte b: the bits set in bytes 0 to b of left_
};

#if defined(__SSE2__)
// The same as the positions themselves, a byte each, held in two vector registers: taking the
// k-th out replaces the bytes from it on by those after them, by shifts and a mask made ahead
// for each k. The next draw waits only for those few register steps (a copy through memory would
// make it wait for a load straddling two stores of the draw before).
class VectorPool {
  public:
    static constexpr std::size_t kMax = 32;

    explicit VectorPool(std::size_t /*size: positions past it are never asked for*/)
        : low_(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
          high_(_mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31)) {}
    void RemoveAt(std::size_t k) {
        const __m128i moveLow = _mm_load_si128(reinterpret_cast<const __m128i*>(kMoved[k].data()));
        const __m128i moveHigh =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kMoved[k].data() + 16));
        const __m128i nextLow = _mm_or_si128(_mm_srli_si128(low_, 1), _mm_slli_si128(high_, 15));
        const __m128i nextHigh = _mm_srli_si128(high_, 1);
        low_ = _mm_or_si128(_mm_and_si128(moveLow, nextLow), _mm_andnot_si128(moveLow, low_));
        high_ = _mm_or_si128(_mm_and_si128(moveHigh, nextHigh), _mm_andnot_si128(moveHigh, high_));
    }
    int Take(std::size_t k) {
        alignas(16) unsigned char bytes[kMax];
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes), low_);
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 16), high_);
        const int position = bytes[k];
        RemoveAt(k);
        return position;
    }

  private:
    // kMoved[k]: all ones in the bytes from k on, which take the byte after them.
    struct alignas(16) Moved : std::array<unsigned char, kMax> {};
    static constexpr std::array<Moved, kMax> kMoved = [] {
        std::array<Moved, kMax> table{};
        for (std::size_t k = 0; k < kMax; ++k) {
            for (std::size_t i = k; i < kMax; ++i) {
                table[k][i] = 0xFF;
            }
        }
        return table;
    }();

    __m128i low_;
    __m128i high_;
};
using SmallPool = VectorPool;
#else
using SmallPool = MaskPool;
#endif

// The same for any size, as a list of ints.
class LargePool {
  public:
    explicit LargePool(std::size_t size) : positions_(size) {
        for (std::size_t k = 0; k < size; ++k) {
            positions_[k] = static_cast<int>(k);
        }
    }
    void RemoveAt(std::size_t k) {
        positions_.erase(positions_.begin() + static_cast<std::ptrdiff_t>(k));
    }
    int Take(std::size_t k) {
        const int position = positions_[k];
        RemoveAt(k);
        return position;
    }

  private:
    std::vector<int> positions_;
};

}  // namespace qm
