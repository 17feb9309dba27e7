/*
 * Turns a frame of palette indices into an output picture with scanlines, mask, softness, glow and
 * darkened corners. prepare() builds the tables that hold for a pair of sizes, settle() those that
 * follow from the look and the palette, and shade() hands both to shadeCrtRow() a row at a time.
 * The order matters: settle() reads prepare()'s tables, and shade() reads the rows that makeGlow()
 * widened. redraw() works on what the last drawing left in the members and in the output, and
 * falls back to draw() when the sizes or the look differ.
 */
#include "host/crt/CrtCpuLook.h"

#include <algorithm>
#include <cmath>

#include "host/crt/CrtSampling.h"
#include "host/picture/PictureSampling.h"

namespace aw {

namespace {

// The settings in kCrtParameters' order.
enum Setting { kScanlines, kMask, kMaskType, kGlow, kSoftness, kCurvature, kCorners };
constexpr float kGap = 1.0f / 3.0f;  // the share of a source line that its gap takes

float overlap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0)); }

}  // namespace

bool CrtCpuLook::draws(const LookChoice& look) { return look.value(kCurvature) <= kCrtParameters[kCurvature].low; }

void CrtCpuLook::prepare(int sourceWidth, int sourceHeight, int width, int height) {
    if (sourceWidth == sw_ && sourceHeight == sh_ && width == ow_ && height == oh_) return;
    sw_ = sourceWidth, sh_ = sourceHeight, ow_ = width, oh_ = height;
    // A width of 642 gives 648. Entries past the real width stay zero in the tables below.
    padded_ = (width + 7) / 8 * 8;
    glowW_ = (sourceWidth + kCrtGlowDivisor - 1) / kCrtGlowDivisor;
    glowH_ = (sourceHeight + kCrtGlowDivisor - 1) / kCrtGlowDivisor;
    columns_.assign(padded_, 0);
    atX_.assign(padded_, 0);
    glowColumn_.assign(padded_, 0);
    glowRight_.assign(padded_, 0);
    rows_.resize(height);
    atY_.resize(height);
    inGap_.resize(height);
    glowRow_.resize(height);
    glowBelow_.resize(height);
    const float sw = static_cast<float>(sourceWidth), sh = static_cast<float>(sourceHeight);
    for (int x = 0; x < width; ++x) {
        columns_[x] = sourceIndex(x, width, sourceWidth);
        atX_[x] = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * sw;
        int right = 0;
        linearTaps(atX_[x] / sw, glowW_, glowColumn_[x], right, glowRight_[x]);
        // makeGlow() takes the texel after glowColumn_ as the right one. Where both taps are the
        // same texel, a weight left here would blend in a neighbour that the sampling did not ask
        // for.
        if (right == glowColumn_[x]) glowRight_[x] = 0;
    }
    for (int y = 0; y < height; ++y) {
        rows_[y] = sourceIndex(y, height, sourceHeight);
        atY_[y] = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * sh;
        int below = 0;
        linearTaps(atY_[y] / sh, glowH_, glowRow_[y], below, glowBelow_[y]);
        // As for the columns: shade() takes the row after glowRow_ as the one below.
        if (below == glowRow_[y]) glowBelow_[y] = 0;
    }
    // Each row's span within its source line (the rows the line owns by the sampling rule), and the
    // share of it in the gap at the foot of this line or of the line above.
    for (int first = 0; first < height;) {
        int end = first;
        while (end < height && rows_[end] == rows_[first]) ++end;
        const float rows = static_cast<float>(end - first);
        for (int y = first; y < end; ++y) {
            const float u0 = static_cast<float>(y - first) / rows, u1 = u0 + 1.0f / rows;
            // A line shown by four rows gets shares 0, 0, 1/3 and 1. Their mean is kGap, which is
            // what lets settle() compute scanMean_ without looking at the rows.
            inGap_[y] = (overlap(u0, u1, 1.0f - kGap, 1.0f) + overlap(u0, u1, -kGap, 0.0f)) / (u1 - u0);
        }
        first = end;
    }
    colour_.assign(static_cast<std::size_t>(padded_) * 6, 0);
    masks_.assign(static_cast<std::size_t>(padded_) * 12, 0);
    softWeight_.assign(padded_, 0);
    neighbour_.assign(padded_, 0);
    cornerColumns_.assign(padded_, 0);
    glowPicture_.assign(static_cast<std::size_t>(glowW_) * glowH_ * 3, 0);
    glowRows_.assign(static_cast<std::size_t>(padded_) * glowH_ * 3, 0);
}

void CrtCpuLook::draw(const FrameView& frame, const LookChoice& look, int width, int height, std::uint32_t* out,
                      std::ptrdiff_t pitch) {
    prepare(frame.width, frame.height, width, height);
    settle(frame, look);
    if (glow_ > 0) {
        // Marks every source row, so that makeGlow() leaves no glow row from an earlier frame or
        // look.
        changedRows_.assign(frame.height, 1);
        makeGlow(frame, glow_);
    }
    shade(frame, {0, 0, width, height}, out, pitch);
    drawnLook_ = look.set;
    drawnSoft_ = look.soft;
    drawn_ = true;
}

void CrtCpuLook::redraw(const FrameView& frame, const LookChoice& look, int width, int height, std::uint32_t* out,
                        std::ptrdiff_t pitch, std::span<const CrtBox> changed, std::vector<CrtBox>& drawn) {
    drawn.clear();
    // The palette is not compared, so `changed` has to cover the pixels whose colours a new
    // palette alters.
    const bool same = drawn_ && frame.width == sw_ && frame.height == sh_ && width == ow_ && height == oh_ &&
                      look.set == drawnLook_ && look.soft == drawnSoft_;
    if (!same) {
        draw(frame, look, width, height, out, pitch);
        drawn.push_back({0, 0, width, height});
        return;
    }
    // The changes within the picture.
    boxes_.clear();
    for (CrtBox box : changed) {
        box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, frame.width), std::min(box.y1, frame.height)};
        if (box.x0 < box.x1 && box.y0 < box.y1) boxes_.push_back(box);
    }
    if (boxes_.empty()) return;
    // The look is the same, but the frame may bring other colours, and shade() takes them from the
    // table made here.
    settle(frame, look);
    // The glow of every change first: a change's output reads the glow that others' may change.
    if (glow_ > 0) {
        changedRows_.assign(frame.height, 0);
        for (const CrtBox& box : boxes_) std::fill(changedRows_.begin() + box.y0, changedRows_.begin() + box.y1, 1);
        makeGlow(frame, glow_);
    }
    // The first output position whose table entry is at least `value`, or `end` if there is none.
    // The search needs rising entries, so it stops at `end`: the zeros that pad the column tables
    // would break the order.
    auto firstAt = [](const std::vector<int>& v, int end, int value) {
        return static_cast<int>(std::lower_bound(v.begin(), v.begin() + end, value) - v.begin());
    };
    // Each output row's columns to draw: those that show the changed pixels or their neighbours
    // (softness), and those whose glow reads the glow texels that they changed.
    rowSpans_.assign(height, {width, 0});
    for (const CrtBox& box : boxes_) {
        // With two columns to a source pixel, a box over pixels 10 and 11 (x0 = 10, x1 = 12)
        // reaches columns 18 to 25, which show pixels 9 to 12. The extra pixel on either side is
        // there because softness blends with the next one.
        CrtBox reach{firstAt(columns_, width, box.x0 - 1), firstAt(rows_, height, box.y0),
                     firstAt(columns_, width, box.x1 + 1), firstAt(rows_, height, box.y1)};
        if (glow_ > 0) {
            // A glow texel reads 5 pixels to either side and its filtering one more; the 8 and the
            // further texel leave room for rounding.
            const int firstColumn = std::max(0, (box.x0 - 8) * glowW_ / frame.width - 1);
            const int lastColumn = std::min(glowW_ - 1, (box.x1 + 8) * glowW_ / frame.width + 1);
            int firstRow = 0, lastRow = 0;
            glowRowsReached(box.y0, box.y1, firstRow, lastRow);
            // An output column blends two texels, so one that starts at the texel before the first
            // changed one reads the change too.
            reach.x0 = std::min(reach.x0, firstAt(glowColumn_, width, firstColumn - 1));
            reach.x1 = std::max(reach.x1, firstAt(glowColumn_, width, lastColumn + 1));
            reach.y0 = std::min(reach.y0, firstAt(glowRow_, height, firstRow - 1));
            reach.y1 = std::max(reach.y1, firstAt(glowRow_, height, lastRow + 1));
        }
        for (int y = reach.y0; y < reach.y1; ++y) {
            // Two boxes on one row share a span that also takes in the columns between them: {8,
            // 16} and {40, 48} give {8, 48}. The starting {width, 0} is empty and gives way to the
            // first box.
            rowSpans_[y] = {std::min(rowSpans_[y].first, reach.x0), std::max(rowSpans_[y].second, reach.x1)};
        }
    }
    // Rows with the same span drawn as one box.
    for (int y = 0; y < height;) {
        const auto span = rowSpans_[y];
        int end = y + 1;
        while (end < height && rowSpans_[end] == span) ++end;
        if (span.first < span.second) {
            const CrtBox box{span.first / 8 * 8, y, span.second, end};  // whole vectors: the planes hold them
            shade(frame, box, out, pitch);
            drawn.push_back(box);
        }
        y = end;
    }
}

// Needs prepare() to have run for this frame's size, as it reads ow_, atX_ and columns_.
void CrtCpuLook::settle(const FrameView& frame, const LookChoice& look) {
    const int width = ow_;
    s_ = static_cast<float>(look.value(kScanlines));
    const float m = static_cast<float>(look.value(kMask));
    slots_ = look.value(kMaskType) > kCrtParameters[kMaskType].low;
    glow_ = look.value(kGlow) > 0 ? static_cast<float>(look.value(kGlow)) : 0.0f;
    softness_ = static_cast<float>(look.value(kSoftness));
    corners_ = static_cast<float>(look.value(kCorners));

    // The mask over its mean, for each of the slot pattern's four rows (one without slots).
    scanMean_ = 1.0f - s_ * kGap;
    // One of three stripes is at full strength and two are at 1 - m; slots dim one row in four by
    // 1 - m as well. With m = 0.3 that is 0.8 * 0.925 = 0.74.
    maskMean_ = (1.0f - 2.0f * m / 3.0f) * (slots_ ? 1.0f - m / 4.0f : 1.0f);
    for (int phase = 0; phase < (slots_ ? 4 : 1); ++phase) {
        for (int x = 0; x < width; ++x) {
            const int stripe = x % 3;
            // Neighbouring groups of three columns have their gaps two rows apart: phase 3 for
            // even groups, phase 1 for odd ones.
            const bool slotGap = slots_ && (phase + 2 * ((x / 3) % 2)) % 4 == 3;
            for (int k = 0; k < 3; ++k) {
                const float mask = (stripe == k ? 1.0f : 1.0f - m) * (slotGap ? 1.0f - m : 1.0f);
                plane(masks_, phase * 3 + k)[x] = mask / maskMean_;
            }
        }
    }
    if (softness_ > 0) {
        for (int x = 0; x < width; ++x) {
            const float t = atX_[x] - static_cast<float>(columns_[x]);
            // Half of the neighbour's colour at the edge between two source pixels, falling to
            // none at half of softness_ away from it. With softness 0.5 and t = 0.1 the weight is
            // 0.5 - 0.2 = 0.3.
            softWeight_[x] = std::clamp(0.5f - std::min(t, 1.0f - t) / softness_, 0.0f, 0.5f);
            // At the picture's sides the neighbour is the pixel itself, so the blend changes
            // nothing there.
            neighbour_[x] = std::clamp(columns_[x] + (t < 0.5f ? -1 : 1), 0, frame.width - 1);
        }
    }
    if (corners_ > 0) {
        for (int x = 0; x < width; ++x) {
            const float q = atX_[x] / static_cast<float>(frame.width);
            // The base is 1 at the middle and falls towards 0 at the sides; q = 0.1 gives 0.36
            // before the power.
            cornerColumns_[x] = std::pow(4.0f * q * (1.0f - q), corners_);
        }
    }
    const std::array<std::uint32_t, 16> rgb = frame.rgb();
    for (int a = 0; a < 16; ++a) {
        for (int k = 0; k < 3; ++k) colours_[a * 3 + k] = static_cast<float>((rgb[a] >> (16 - 8 * k)) & 0xFF) / 255.0f;
    }
}

void CrtCpuLook::shade(const FrameView& frame, CrtBox box, std::uint32_t* out, std::ptrdiff_t pitch) {
    const int x0 = box.x0;
    CrtRow row;
    row.width = box.x1 - x0;
    // How far a pixel with full scanline and full mask rises above 1 once both are divided by
    // their means: means of 0.8 and 0.74 give about 0.69.
    row.peakLess1 = 1.0f / (scanMean_ * maskMean_) - 1.0f;
    // The beam's part of the light, on the same 0 to 255 scale that makeGlow() has already put
    // into the glow rows.
    row.keep = (1.0f - glow_) * 255.0f;
    for (int k = 0; k < 3; ++k) {
        // The row's pointers start at the box's first column. Those for softness and corners are
        // set only when the setting is above zero, since their planes are not filled otherwise.
        row.colour[k] = plane(colour_, k) + x0;
        if (softness_ > 0) row.neighbour[k] = plane(colour_, 3 + k) + x0;
    }
    row.softWeight = softWeight_.data() + x0;
    if (corners_ > 0) row.cornerColumn = cornerColumns_.data() + x0;
    // No source line has this number, so the first row gathers its colours.
    int gathered = -1;
    for (int y = box.y0; y < box.y1; ++y) {
        // The beam's colours, gathered once for the rows that show the same source line.
        if (rows_[y] != gathered) {
            gathered = rows_[y];
            const std::uint8_t* source = frame.pixels + static_cast<std::size_t>(gathered) * frame.width;
            float* planes[6] = {plane(colour_, 0), plane(colour_, 1), plane(colour_, 2),
                                plane(colour_, 3), plane(colour_, 4), plane(colour_, 5)};
            for (int x = x0; x < box.x1; ++x) {
                // The mask keeps the index within the 16 colours of the table.
                const float* c = &colours_[(source[columns_[x]] & 15) * 3];
                planes[0][x] = c[0], planes[1][x] = c[1], planes[2][x] = c[2];
            }
            if (softness_ > 0) {
                for (int x = x0; x < box.x1; ++x) {
                    const float* c = &colours_[(source[neighbour_[x]] & 15) * 3];
                    planes[3][x] = c[0], planes[4][x] = c[1], planes[5][x] = c[2];
                }
            }
        }
        // Dividing by the mean keeps the picture's brightness: with s_ = 0.6, a line of three rows
        // gets 1.25, 1.25 and 0.5, which average 1.
        row.scan = (1.0f - s_ * inGap_[y]) / scanMean_;
        // Counted from the top of the picture, not of the box, so that a part drawn again lines up
        // with the slots around it.
        const int phase = slots_ ? y % 4 : 0;
        for (int k = 0; k < 3; ++k) row.mask[k] = plane(masks_, phase * 3 + k) + x0;
        if (glow_ > 0) {
            // The last glow row has none below it and is blended with itself.
            const int above = glowRow_[y], below = std::min(above + 1, glowH_ - 1);
            for (int k = 0; k < 3; ++k) {
                row.glow[0][k] = plane(glowRows_, above * 3 + k) + x0;
                row.glow[1][k] = plane(glowRows_, below * 3 + k) + x0;
            }
            row.glowBelow = glowBelow_[y];
        }
        if (corners_ > 0) {
            const float q = atY_[y] / static_cast<float>(frame.height);
            row.cornerRow = std::pow(4.0f * q * (1.0f - q), corners_);
        }
        row.out = out + y * pitch + x0;
        shadeCrtRow(path_, row);
    }
}

}  // namespace aw
