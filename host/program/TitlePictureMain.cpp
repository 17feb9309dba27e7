// aw_title_picture OUT.ppm: writes the show's finished title picture as a PPM file, for the
// page's app icons (built by the web build and run under node at build time).
#include <cstdint>
#include <cstdio>

#include "host/run/TitlePicture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: aw_title_picture OUT.ppm\n");
        return 2;
    }
    const aw::RgbPicture title = aw::finishedTitlePicture();
    if (title.rgb.empty()) {
        std::fprintf(stderr, "aw_title_picture: the title was not drawn\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", title.width, title.height);
    for (std::uint32_t c : title.rgb) {
        const unsigned char bytes[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                        static_cast<unsigned char>(c)};
        std::fwrite(bytes, 1, 3, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
