/*
 * Lays out numbered, named thumbnails on one sheet held in memory. Each picture is shrunk by area
 * averaging in two passes, first along rows and then down columns, with both passes driven by
 * precomputed weights. Colours are turned into linear light before averaging and back to 8-bit
 * sRGB only at the end. Text and frames are drawn straight into the sheet's pixels and clipped at
 * its edges, while thumbnails are copied unclipped and rely on the sheet's computed size.
 */
#include "tools/gallery/ContactSheet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "display/Font.h"

namespace aw::gallery {

namespace {

constexpr std::uint32_t kSheetColour = 0x1C1C1C;
constexpr std::uint32_t kFrameColour = 0x555555;
constexpr std::uint32_t kNameColour = 0xAAAAAA;
constexpr std::uint32_t kNumberColour = 0xFFFF55;
constexpr std::uint32_t kHeadingColour = 0xFFFFFF;
constexpr int kGlyphWidth = 8, kGlyphHeight = 14;

// Holds the sRGB decoding curve for the 256 possible channel values, so the costly pow runs once
// per value and not per pixel. The table is built on the first call and lives until the program
// ends, so the returned reference stays valid.
const std::array<float, 256>& toLinear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// The inverse of the table above. Clamping first keeps the rounded result within 0 to 255, so the
// narrowing cast can't wrap a slight overshoot round to black.
std::uint8_t toSrgb(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    const double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(c * 255));
}

// For each output index, the source indices it covers and their weights (summing to one).
struct Span {
    // weights[k] belongs to source index first + k, so the covered indices must be contiguous.
    int first;
    std::vector<double> weights;
};

// Both sizes must be positive. Going from 350 to 240, the step is about 1.458, so output 0 takes
// all of source 0 and 0.458 of source 1, giving weights of about 0.686 and 0.314. When growing, an
// output pixel that lies inside one source pixel gets the single weight 1.
std::vector<Span> coverage(int sourceSize, int outSize) {
    std::vector<Span> spans(outSize);
    const double step = static_cast<double>(sourceSize) / outSize;
    for (int o = 0; o < outSize; ++o) {
        const double lo = o * step, hi = (o + 1) * step;
        Span& s = spans[o];
        s.first = static_cast<int>(std::floor(lo));
        // The bound on sourceSize matters for the last output pixel, where rounding can put hi
        // just past the end of the source.
        for (int i = s.first; i < sourceSize && i < hi; ++i) {
            const double w = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
            if (w > 0) s.weights.push_back(w / step);
            else if (s.weights.empty()) ++s.first;
        }
    }
    return spans;
}

// Sets only the lit pixels of each glyph, so the background shows through. Bit 0x80 is the
// leftmost pixel of a row.
void drawText(Picture& sheet, int left, int top, const std::string& text, std::uint32_t colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* rows = glyphRows(static_cast<unsigned char>(text[i]), kGlyphHeight);
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                if (!(rows[y] & (0x80 >> x))) continue;
                const int px = left + static_cast<int>(i) * kGlyphWidth + x, py = top + y;
                // Without the check on px, text too long for the sheet would carry on at the left
                // edge of the next pixel row.
                if (px >= 0 && py >= 0 && px < sheet.width && py < sheet.height) sheet.rgb[py * sheet.width + px] = colour;
            }
        }
    }
}

void fill(Picture& sheet, int left, int top, int w, int h, std::uint32_t colour) {
    for (int y = std::max(0, top); y < std::min(sheet.height, top + h); ++y)
        for (int x = std::max(0, left); x < std::min(sheet.width, left + w); ++x) sheet.rgb[y * sheet.width + x] = colour;
}

}  // namespace

// Splitting the average into two passes gives the same result as weighting the whole rectangle,
// with far fewer reads. Half black and half white averages to 0.5 in linear light, which is stored
// as 188, not 128.
Picture resample(const Picture& source, int width, int height) {
    const auto& linear = toLinear();
    const auto columns = coverage(source.width, width);
    const auto rows = coverage(source.height, height);
    // Horizontal pass into linear light, then vertical.
    std::vector<std::array<double, 3>> across(static_cast<std::size_t>(width) * source.height);
    // The intermediate picture already has the new width but still the source's height. It stays
    // in doubles, so rounding to 8 bits happens once, at the very end.
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{};
            const Span& s = columns[x];
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const std::uint32_t p = source.rgb[static_cast<std::size_t>(y) * source.width + s.first + k];
                sum[0] += s.weights[k] * linear[(p >> 16) & 255];
                sum[1] += s.weights[k] * linear[(p >> 8) & 255];
                sum[2] += s.weights[k] * linear[p & 255];
            }
            across[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    Picture out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const Span& s = rows[y];
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{};
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const auto& a = across[static_cast<std::size_t>(s.first + k) * width + x];
                for (int c = 0; c < 3; ++c) sum[c] += s.weights[k] * a[c];
            }
            out.rgb[static_cast<std::size_t>(y) * width + x] =
                (static_cast<std::uint32_t>(toSrgb(sum[0])) << 16) | (static_cast<std::uint32_t>(toSrgb(sum[1])) << 8) | toSrgb(sum[2]);
        }
    }
    return out;
}

// Needs at least one column and positive thumbnail sizes. With the default layout, 26 pictures
// give 7 rows and a sheet of 1360 x 1978. Pictures are stretched to the thumbnail's shape whatever
// their own proportions.
Picture composeSheet(const std::string& heading, const std::vector<Picture>& pictures,
                     const std::vector<std::string>& names, const SheetLayout& layout) {
    const int count = static_cast<int>(pictures.size());
    // Rounds up so that a partly filled last row gets its space: (26 + 3) / 4 is 7.
    const int rowsOfThumbs = (count + layout.columns - 1) / layout.columns;
    const int labelHeight = kGlyphHeight + 6;
    const int headingHeight = kGlyphHeight + layout.gap;
    const int cellW = layout.thumbWidth + layout.gap;
    const int cellH = layout.thumbHeight + labelHeight + layout.gap;
    Picture sheet;
    // Each cell includes the gap to its right, so one more gap is added for the left margin.
    sheet.width = layout.gap + layout.columns * cellW;
    sheet.height = layout.gap + headingHeight + rowsOfThumbs * cellH;
    sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height, kSheetColour);

    drawText(sheet, layout.gap, layout.gap, heading, kHeadingColour);
    for (int i = 0; i < count; ++i) {
        const int left = layout.gap + (i % layout.columns) * cellW;
        const int top = layout.gap + headingHeight + (i / layout.columns) * cellH;
        // A solid rectangle one pixel larger on each side; the thumbnail copied over it leaves
        // just the border, so this must come first.
        fill(sheet, left - 1, top - 1, layout.thumbWidth + 2, layout.thumbHeight + 2, kFrameColour);
        const Picture thumb = resample(pictures[i], layout.thumbWidth, layout.thumbHeight);
        for (int y = 0; y < thumb.height; ++y)
            std::copy_n(&thumb.rgb[static_cast<std::size_t>(y) * thumb.width], thumb.width,
                        &sheet.rgb[static_cast<std::size_t>(top + y) * sheet.width + left]);
        const std::string number = std::to_string(i + 1);
        // The 5 pixels above the label and its 14 rows use 19 of the 20 reserved in labelHeight.
        const int labelTop = top + layout.thumbHeight + 5;
        drawText(sheet, left, labelTop, number, kNumberColour);
        // A list of names shorter than the pictures is allowed; the rest show their number alone.
        const std::string name = i < static_cast<int>(names.size()) ? names[i] : std::string();
        // The extra 1 leaves a blank glyph after the number, so the name beside "12" starts 24
        // pixels in.
        drawText(sheet, left + static_cast<int>(number.size() + 1) * kGlyphWidth, labelTop, name, kNameColour);
    }
    return sheet;
}

}  // namespace aw::gallery
