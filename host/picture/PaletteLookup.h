#pragma once
// The one lookup from attributes to pixels: each attribute (its low 4 bits) becomes the bytes of
// its entry in a 16-entry table. The table's layout is the output's: 4 bytes for 32-bit pixels
// (0x00RRGGBB words, or R G B A), 3 for packed R G B, 1 for a single component or the attribute.
// With SSSE3 or AVX2 a table's byte planes sit in vector registers and a byte shuffle looks up 16
// or 32 pixels at once.
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/picture/SimdPath.h"

namespace aw {

// The 16 pixels, kept both entry by entry and as byte planes (byte k of every entry, the form
// the vector paths load; planes past N are zero).
template <std::size_t N>
class PixelTable {
public:
    using Pixel = std::array<std::uint8_t, N>;

    constexpr PixelTable() = default;
    constexpr explicit PixelTable(const std::array<Pixel, 16>& entries) : entries_(entries) {
        for (int a = 0; a < 16; ++a)
            for (std::size_t k = 0; k < N; ++k) planes_[k][a] = entries[a][k];
    }

    constexpr const Pixel& operator[](int attribute) const { return entries_[attribute]; }
    constexpr const std::uint8_t* plane(int k) const { return planes_[k].data(); }

private:
    std::array<Pixel, 16> entries_{};
    alignas(16) std::array<std::array<std::uint8_t, 16>, 4> planes_{};
};

// Writes count pixels of N bytes each (N = 1, 3 or 4) to out, by the fastest path. The vector
// paths end a run with a block that overlaps the one before it, so out must not overlap the
// attributes.
template <std::size_t N>
void lookupPixels(const std::uint8_t* attributes, std::size_t count, const PixelTable<N>& table, std::uint8_t* out);
// The same by the path named (one of availableSimdPaths()).
template <std::size_t N>
void lookupPixels(SimdPath path, const std::uint8_t* attributes, std::size_t count, const PixelTable<N>& table,
                  std::uint8_t* out);

}  // namespace aw
