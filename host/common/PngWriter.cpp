#include "host/common/PngWriter.h"

#include <png.h>

#include <vector>

#include "host/common/PendingFile.h"

namespace aw {

namespace {

// Where libpng's output goes, and the first thing that went wrong: libpng's own complaints are
// kept here instead of being printed, so a failure gives one message, the caller's.
struct PngOutput {
    PendingFile file;
    std::string error;
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
    auto* out = static_cast<PngOutput*>(png_get_error_ptr(png));
    if (out->error.empty()) out->error = "cannot encode " + out->file.finalPath() + ": " + message;
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

// Keeps the reason of a failed write; false when there is one.
bool writeTo(PngOutput& out, png_bytep data, png_size_t size) {
    out.error = out.file.write(data, size);
    return out.error.empty();
}

// png_error jumps out of this function, past any destructor: nothing here may own memory.
extern "C" void writePngData(png_structp png, png_bytep data, png_size_t size) {
    if (!writeTo(*static_cast<PngOutput*>(png_get_io_ptr(png)), data, size)) png_error(png, "write failed");
}

extern "C" void flushPngData(png_structp) {}

}  // namespace

std::string writePng(const std::string& path, int width, int height, const std::uint32_t* rgb) {
    PngOutput out;
    // The run names its pictures itself: whatever entry has the name is replaced, never followed.
    if (auto e = out.file.create(path, PendingFile::Link::replace); !e.empty()) return e;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return out.error.empty() ? "cannot encode " + path : out.error;  // the temporary file goes with `out`
    }
    png_set_write_fn(png, &out, writePngData, flushPngData);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = rgb[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.file.commit();
}

}  // namespace aw
