#include "host/terminal/ImageEncoders.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "host/terminal/CompactPng.h"

namespace aw {

namespace {

void appendNumber(std::string& out, unsigned n) {
    // Twelve characters hold the ten digits of the largest 32-bit value, so to_chars has room; no
    // terminating zero is written or needed.
    char buf[12];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

// A sixel colour channel is a percentage.
unsigned percent(std::uint32_t channel) { return (channel * 100 + 127) / 255; }

// One band of one colour: a sixel character per column, runs of four or more as !count.
void appendSixelRun(std::string& out, char ch, unsigned run) {
    // A counted run of up to nine takes three characters, so four is the shortest run that gains:
    // "!4~" against "~~~~".
    if (run >= 4) {
        out += '!';
        appendNumber(out, run);
        out += ch;
    } else {
        out.append(run, ch);
    }
}

}  // namespace

void SixelImage::encode(const FrameView& frame, int width, int height, std::string& out) {
    encode(frame, width, height, PixelBox{{0, width}, {0, height}}, out);
}

bool SixelImage::encode(const FrameView& frame, int width, int height, PixelBox box, std::string& out,
                        const ScreenPicture* before) {
    const std::size_t start = out.size();
    bool painted = false;
    grid_.prepare(frame.width, frame.height, width, height);
    const int w = box.columns.size();
    bits_.assign(static_cast<std::size_t>(16) * w, 0);
    kept_.assign(static_cast<std::size_t>(w), 0);
    rest_.assign(static_cast<std::size_t>(w), 0);
    out += "\x1bP0;1;0q\"1;1;";
    appendNumber(out, static_cast<unsigned>(w));
    out += ';';
    appendNumber(out, static_cast<unsigned>(box.rows.size()));
    rgb_ = frame.rgb();
    defined_ = 0;
    const int* columns = grid_.columns() + box.columns.first;
    const std::vector<int>& rows = grid_.rows();
    for (int top = box.rows.first; top < box.rows.end; top += 6) {
        std::array<int, 16> count{};
        unsigned used = 0;
        for (int d = 0; d < 6 && top + d < box.rows.end; ++d) {
            const std::size_t row = static_cast<std::size_t>(rows[top + d]) * frame.width;
            const std::uint8_t* src = frame.pixels + row;
            const std::uint8_t bit = static_cast<std::uint8_t>(1 << d);
            for (int x = 0; x < w; ++x) {
                const unsigned a = src[columns[x]] & 15;
                bits_[a * w + x] |= bit;
                used |= 1u << a;
                if (before && before->rgb[before->attributes[row + columns[x]] & 15] == rgb_[a]) {
                    kept_[x] |= bit;
                } else {
                    rest_[x] |= bit;
                    ++count[a];
                }
            }
        }
        if (top > box.rows.first) out += '-';
        for (int n : count) painted = painted || n > 0;
        appendBand(w, count, used, out);
    }
    if (!painted) {
        out.resize(start);
        return false;
    }
    out += "\x1b\\";
    return true;
}

// A register is defined where it is first chosen, so a piece defines only the colours it shows. A
// definition does not choose the register (xterm keeps the colour chosen before), so it is chosen
// after it.
void SixelImage::choose(unsigned a, std::string& out) {
    if (!(defined_ & (1u << a))) {
        defined_ |= 1u << a;
        out += '#';
        appendNumber(out, a);
        out += ";2;";
        appendNumber(out, percent(rgb_[a] >> 16));
        out += ';';
        appendNumber(out, percent((rgb_[a] >> 8) & 255));
        out += ';';
        appendNumber(out, percent(rgb_[a] & 255));
    }
    out += '#';
    appendNumber(out, a);
}

void SixelImage::appendBand(int width, const std::array<int, 16>& count, unsigned used, std::string& out) {
    // The colours that paint the most pixels first: each may light, besides its own pixels, those
    // of the colours still to come, which paint over it, and those of its own that keep it.
    std::array<unsigned, 16> order{};
    int colours = 0;
    for (unsigned a = 0; a < 16; ++a)
        if (count[a] > 0) order[colours++] = a;
    std::stable_sort(order.begin(), order.begin() + colours, [&](unsigned a, unsigned b) { return count[a] > count[b]; });
    // rest_ holds the rows that the colours still to come must paint; each colour takes its own out.
    for (int k = 0; k < colours; ++k) {
        std::uint8_t* all = &bits_[order[k] * width];
        int end = width;
        while (end > 0 && (all[end - 1] & ~kept_[end - 1]) == 0) --end;
        if (k > 0) out += '$';
        choose(order[k], out);
        // A run goes on while one value lies between every column's rows that must be painted and
        // the rows it may light.
        for (int x = 0; x < end;) {
            std::uint8_t must = all[x] & ~kept_[x], may = rest_[x] | (all[x] & kept_[x]);
            int run = 1;
            while (x + run < end) {
                const int at = x + run;
                const std::uint8_t m = must | (all[at] & ~kept_[at]), y = may & (rest_[at] | (all[at] & kept_[at]));
                if ((m & ~y) != 0) break;
                must = m, may = y;
                ++run;
            }
            appendSixelRun(out, static_cast<char>(63 + must), static_cast<unsigned>(run));
            x += run;
        }
        for (int x = 0; x < end; ++x) rest_[x] &= static_cast<std::uint8_t>(~all[x]);
    }
    for (unsigned a = 0; a < 16; ++a)
        if (used & (1u << a)) std::memset(&bits_[a * width], 0, static_cast<std::size_t>(width));
    std::memset(kept_.data(), 0, static_cast<std::size_t>(width));  // rest_ is empty again
}

const std::string& PngImage::encode(const FrameView& frame, int width, int height) {
    return encode(frame, width, height, PixelBox{{0, width}, {0, height}});
}

const std::string& PngImage::encode(const FrameView& frame, int width, int height, PixelBox box) {
    grid_.prepare(frame.width, frame.height, width, height);
    const int w = box.columns.size();
    indices_.resize(static_cast<std::size_t>(w) * box.rows.size());
    const int* columns = grid_.columns() + box.columns.first;
    grid_.eachRow(
        indices_.data(), w, static_cast<std::size_t>(w),
        [&](std::uint8_t* dst, int sourceRow) {
            const std::uint8_t* src = frame.pixels + static_cast<std::size_t>(sourceRow) * frame.width;
            for (int x = 0; x < w; ++x) dst[x] = src[columns[x]] & 15;
        },
        box.rows);
    encodeCompactPng(indices_.data(), w, box.rows.size(), frame.rgb(), png_);
    return png_;
}

// Three bytes make four digits of six bits each: "Man" (4D 61 6E) becomes "TWFu".
void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left over; missing bits count as zero and '=' fills the group to four,
    // so a lone 4D gives "TQ==".
    if (i < size) {
        const std::uint32_t v = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < size ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// Image 1, placement 1 of the show, with no replies (q=2) and the cursor left where it was (C=1).
const char kKittyDeleteImage[] = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

namespace {

// The base64 of `png` in the protocol's chunks, the first with `control`.
void appendKittyChunks(const std::string& png, const std::string& control, std::string& out) {
    std::string data;
    appendBase64(data, reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    constexpr std::size_t kChunk = 4096;  // the protocol's largest chunk
    for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        const bool last = at + kChunk >= data.size();
        out += "\x1b_G";
        if (at == 0) out += control + ",";
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
    }
}

}  // namespace

void appendKittyImage(const std::string& png, std::string& out) {
    out += kKittyDeleteImage;
    appendKittyChunks(png, "a=T,f=100,i=1,p=1,q=2,C=1", out);
}

// Frame 1 of image 1 edited in place (r=1), the piece's pixels replacing what was there (X=1).
void appendKittyPiece(const std::string& png, int x, int y, std::string& out) {
    appendKittyChunks(png, "a=f,i=1,r=1,X=1,f=100,q=2,x=" + std::to_string(x) + ",y=" + std::to_string(y), out);
}

void appendItermImage(const std::string& png, int width, int height, std::string& out) {
    out += "\x1b]1337;File=inline=1;size=";
    // The size is that of the PNG bytes before base64.
    appendNumber(out, static_cast<unsigned>(png.size()));
    out += ";width=";
    appendNumber(out, static_cast<unsigned>(width));
    out += "px;height=";
    appendNumber(out, static_cast<unsigned>(height));
    out += "px;preserveAspectRatio=0:";
    appendBase64(out, reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    out += '\a';
}

}  // namespace aw
