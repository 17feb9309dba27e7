#include "host/terminal/ImageEncoders.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/outputs/PngWriter.h"
#include "host/picture/IndexedSampling.h"

namespace aw {

namespace {

void appendNumber(std::string& out, unsigned n) {
    char buf[12];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

// A sixel colour channel is a percentage.
unsigned percent(std::uint32_t channel) { return (channel * 100 + 127) / 255; }

// One band of one colour: a sixel character per column, runs of four or more as !count.
void appendSixelRun(std::string& out, char ch, unsigned run) {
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
    grid_.prepare(frame.width, frame.height, width, height);
    bits_.assign(static_cast<std::size_t>(16) * width, 0);
    out += "\x1bP0;1;0q\"1;1;";
    appendNumber(out, static_cast<unsigned>(width));
    out += ';';
    appendNumber(out, static_cast<unsigned>(height));
    const auto rgb = frame.rgb();
    for (unsigned a = 0; a < 16; ++a) {
        out += '#';
        appendNumber(out, a);
        out += ";2;";
        appendNumber(out, percent(rgb[a] >> 16));
        out += ';';
        appendNumber(out, percent((rgb[a] >> 8) & 255));
        out += ';';
        appendNumber(out, percent(rgb[a] & 255));
    }
    const int* columns = grid_.columns();
    const std::vector<int>& rows = grid_.rows();
    for (int top = 0; top < height; top += 6) {
        unsigned used = 0;
        for (int d = 0; d < 6 && top + d < height; ++d) {
            const std::uint8_t* src = frame.pixels + static_cast<std::size_t>(rows[top + d]) * frame.width;
            const std::uint8_t bit = static_cast<std::uint8_t>(1 << d);
            for (int x = 0; x < width; ++x) {
                const unsigned a = src[columns[x]] & 15;
                bits_[a * width + x] |= bit;
                used |= 1u << a;
            }
        }
        if (top > 0) out += '-';
        bool firstColour = true;
        for (unsigned a = 0; a < 16; ++a) {
            if (!(used & (1u << a))) continue;
            std::uint8_t* line = &bits_[a * width];
            int end = width;
            while (end > 0 && line[end - 1] == 0) --end;
            if (!firstColour) out += '$';
            firstColour = false;
            out += '#';
            appendNumber(out, a);
            for (int x = 0; x < end;) {
                const std::uint8_t v = line[x];
                int run = 1;
                while (x + run < end && line[x + run] == v) ++run;
                appendSixelRun(out, static_cast<char>(63 + v), static_cast<unsigned>(run));
                x += run;
            }
            std::memset(line, 0, static_cast<std::size_t>(width));
        }
    }
    out += "\x1b\\";
}

const std::string& PngImage::encode(const FrameView& frame, int width, int height) {
    const std::vector<std::uint8_t> indices = renderScaledIndices(frame, width, height);
    IndexedPicture picture{width, height, indices.data(), {}};
    const auto rgb = frame.rgb();
    std::copy(rgb.begin(), rgb.end(), picture.palette.begin());
    encodeIndexedPng(picture, png_);
    return png_;
}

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

void appendKittyImage(const std::string& png, std::string& out) {
    std::string data;
    appendBase64(data, reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    out += kKittyDeleteImage;
    constexpr std::size_t kChunk = 4096;  // the protocol's largest chunk
    for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        const bool last = at + kChunk >= data.size();
        out += at == 0 ? "\x1b_Ga=T,f=100,i=1,p=1,q=2,C=1," : "\x1b_G";
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
    }
}

void appendItermImage(const std::string& png, int width, int height, std::string& out) {
    out += "\x1b]1337;File=inline=1;size=";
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
