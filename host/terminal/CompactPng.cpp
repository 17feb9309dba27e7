/*
 * Builds a palette PNG in memory: the attributes in use are renumbered without gaps, the rows
 * packed at the smallest depth that holds them, compressed as one block and wrapped in chunks.
 */
#include "host/terminal/CompactPng.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace aw {

namespace {

void appendBigEndian(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

// A chunk: its length, type, data and the CRC of type and data.
void appendChunk(std::string& out, const char type[5], const std::uint8_t* data, std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t at = out.size();
    out.append(type, 4);
    out.append(reinterpret_cast<const char*>(data), size);
    // Taken only after both appends, since they may move the string's buffer.
    const auto* typed = reinterpret_cast<const Bytef*>(out.data() + at);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(size + 4))));
}

}  // namespace

void encodeCompactPng(const std::uint8_t* attributes, int width, int height, const std::array<std::uint32_t, 16>& rgb,
                      std::string& png) {
    png.clear();
    // The colours shown, in the order of their attributes.
    std::array<int, 16> index{};
    index.fill(-1);
    std::vector<std::uint8_t> palette;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        const int a = attributes[i] & 15;
        // Only marks the attribute as shown; the loop below gives the real numbers, so attributes
        // 0, 4 and 14 become 0, 1 and 2.
        if (index[a] < 0) index[a] = 0;
    }
    int colours = 0;
    for (int a = 0; a < 16; ++a) {
        if (index[a] < 0) continue;
        index[a] = colours++;
        palette.insert(palette.end(), {static_cast<std::uint8_t>(rgb[a] >> 16), static_cast<std::uint8_t>(rgb[a] >> 8),
                                       static_cast<std::uint8_t>(rgb[a])});
    }
    const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : 4;
    // Rounded up to whole bytes: 5 pixels at 2 bits are 10 bits, so 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * depth + 7) / 8;

    // The filtered rows: a filter byte, then the packed indices (or, for Up, zeros where they repeat).
    std::vector<std::uint8_t> raw((rowBytes + 1) * height, 0), row(rowBytes), above(rowBytes);
    for (int y = 0; y < height; ++y) {
        // The swap below leaves an older row here, and the packing only ORs bits in.
        std::fill(row.begin(), row.end(), 0);
        const std::uint8_t* src = attributes + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int bit = x * depth;
            // The leftmost pixel takes the highest bits: at depth 2, x = 3 gives bit 6 and shift
            // 0, the lowest two bits of byte 0.
            row[bit / 8] |= static_cast<std::uint8_t>(index[src[x] & 15] << (8 - depth - bit % 8));
        }
        std::uint8_t* out = &raw[(rowBytes + 1) * y];
        // After the swap, above holds the previous row's packed bytes, not its filtered ones. It
        // starts as zeros, which the test on y keeps the first row from matching.
        if (y > 0 && row == above) {
            out[0] = 2;  // Up: every byte the one above, plus 0
        } else {
            // The filter byte stays 0, unfiltered, from raw's initial fill.
            std::memcpy(out + 1, row.data(), rowBytes);
        }
        std::swap(row, above);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    // On failure png stays empty, as cleared at the start; on success packedSize has shrunk from
    // the bound to the bytes written.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return;

    png.append("\x89PNG\r\n\x1a\n", 8);
    std::uint8_t header[13] = {};
    for (int k = 0; k < 4; ++k) {
        header[k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (24 - 8 * k));
        header[4 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (24 - 8 * k));
    }
    header[8] = static_cast<std::uint8_t>(depth);
    header[9] = 3;  // palette indices
    appendChunk(png, "IHDR", header, sizeof header);
    appendChunk(png, "PLTE", palette.data(), palette.size());
    appendChunk(png, "IDAT", packed.data(), packedSize);
    appendChunk(png, "IEND", nullptr, 0);
}

}  // namespace aw
