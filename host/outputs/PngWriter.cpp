#include "host/outputs/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "host/outputs/PendingFile.h"

namespace aw {

namespace {

// How a kind of picture is stored: its PNG colour type and depth, and how it is deflated.
struct PngFormat {
    int colourType, bitDepth, channels;
    int level;
    // Each row unfiltered, or Up where it repeats the row above (a run of zeros, as most rows of
    // a picture scaled up are), at the plain deflate strategy; else libpng's adaptive choice.
    bool noneOrUpOnRepeat;
};

// The screen's pictures are wide flat areas and one-pixel lines in at most 16 colours. Over the
// whole show's snapshots, unfiltered rows beat Sub, Up and libpng's adaptive choice in size at
// every level (a flat area's packed nibbles already repeat); repeated rows stored Up make the
// pictures of --snapshot-scale 8 a quarter of their unfiltered size; level 2 comes within 15 % of
// level 6's size in a third of its time.
constexpr PngFormat kIndexed{PNG_COLOR_TYPE_PALETTE, 4, 1, 2, true};
// Pictures of any colours: level 6 and libpng's adaptive filters.
constexpr PngFormat kRgb{PNG_COLOR_TYPE_RGB, 8, 3, 6, false};

// The encoded file, gathered in memory and written in one piece, and the first thing that went
// wrong: libpng's own complaints are kept here instead of being printed, so a failure gives one
// message, the caller's.
struct PngOutput {
    std::string bytes;
    std::string path;
    std::string error;

    bool append(const png_byte* data, std::size_t size) noexcept {
        try {
            bytes.append(reinterpret_cast<const char*>(data), size);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
    auto* out = static_cast<PngOutput*>(png_get_error_ptr(png));
    if (out->error.empty()) out->error = "cannot encode " + out->path + ": " + message;
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

// png_error jumps out of this function, past any destructor: nothing here may own memory.
extern "C" void appendPngData(png_structp png, png_bytep data, png_size_t size) {
    if (!static_cast<PngOutput*>(png_get_io_ptr(png))->append(data, size)) png_error(png, "out of memory");
}

extern "C" void flushPngData(png_structp) {}

// Fills one row of the file's pixels (rowBytes long) for picture row y.
using RowFill = std::function<void(int y, png_bytep row)>;

// Writes the picture through libpng into out.bytes, each row filled into rows[y % 2] (rowBytes
// each; the other one holds the row above). libpng's errors longjmp back to the setjmp here, past
// this frame: it holds only plain values, so nothing is left undestroyed and nothing is clobbered.
bool writeImage(PngOutput& out, int width, int height, const PngFormat& format, const png_color* colours,
                png_bytep const rows[2], std::size_t rowBytes, const RowFill& fill) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendPngData, flushPngData);
    png_set_compression_level(png, format.level);
    if (format.noneOrUpOnRepeat) {
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        // Both filters from the start, so that libpng keeps the row above; each row picks one below.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), format.bitDepth,
                 format.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colours) png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_bytep row = rows[y % 2];
        fill(y, row);
        if (format.noneOrUpOnRepeat && y > 0) {
            const bool repeats = std::memcmp(row, rows[(y + 1) % 2], rowBytes) == 0;
            png_set_filter(png, PNG_FILTER_TYPE_BASE, repeats ? PNG_FILTER_UP : PNG_FILTER_NONE);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Encodes the picture into out.bytes; false (with out.error) when libpng failed.
bool encode(PngOutput& out, int width, int height, const PngFormat& format, const std::uint32_t* palette,
            const RowFill& fill) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * format.channels * format.bitDepth + 7) / 8;
    std::vector<png_byte> buffer(2 * rowBytes);
    png_bytep const rows[2] = {buffer.data(), buffer.data() + rowBytes};
    png_color colours[16];
    if (palette) {
        for (int i = 0; i < 16; ++i) {
            colours[i] = {static_cast<png_byte>(palette[i] >> 16), static_cast<png_byte>(palette[i] >> 8),
                          static_cast<png_byte>(palette[i])};
        }
    }
    if (writeImage(out, width, height, format, palette ? colours : nullptr, rows, rowBytes, fill)) return true;
    if (out.error.empty()) out.error = "cannot encode " + out.path;
    return false;
}

std::string writeFile(const std::string& path, int width, int height, const PngFormat& format,
                      const std::uint32_t* palette, const RowFill& fill) {
    PendingFile file;
    // The run names its pictures itself: whatever entry has the name is replaced, never followed.
    if (auto e = file.create(path, PendingFile::Link::replace); !e.empty()) return e;
    PngOutput out;
    out.path = path;
    if (!encode(out, width, height, format, palette, fill)) return out.error;  // the temporary file goes with `file`
    if (auto e = file.write(out.bytes.data(), out.bytes.size()); !e.empty()) return e;
    return file.commit();
}

// The packed 4-bit rows of an indexed picture.
RowFill indexedRows(const IndexedPicture& picture) {
    return [&picture](int y, png_bytep row) {
        const int width = picture.width;
        const std::uint8_t* src = picture.indices + static_cast<std::size_t>(y) * width;
        int x = 0;
        for (; x + 1 < width; x += 2) row[x / 2] = static_cast<png_byte>((src[x] & 15) << 4 | (src[x + 1] & 15));
        if (x < width) row[x / 2] = static_cast<png_byte>((src[x] & 15) << 4);
    };
}

}  // namespace

std::string writeIndexedPng(const std::string& path, const IndexedPicture& picture) {
    return writeFile(path, picture.width, picture.height, kIndexed, picture.palette.data(), indexedRows(picture));
}

void encodeIndexedPng(const IndexedPicture& picture, std::string& bytes) {
    PngOutput out;
    out.bytes = std::move(bytes);
    out.bytes.clear();
    if (!encode(out, picture.width, picture.height, kIndexed, picture.palette.data(), indexedRows(picture))) out.bytes.clear();
    bytes = std::move(out.bytes);
}

std::string writePng(const std::string& path, int width, int height, const std::uint32_t* rgb) {
    return writeFile(path, width, height, kRgb, nullptr, [&](int y, png_bytep row) {
        const std::uint32_t* src = rgb + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<png_byte>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x]);
        }
    });
}

}  // namespace aw
