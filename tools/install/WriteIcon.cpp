// aw_icon FILE.png: writes the program's icon (drawn from the show's title picture) for the
// desktop entry that `make install` installs.
#include <iostream>

#include "host/outputs/PngWriter.h"
#include "host/run/TitlePicture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: aw_icon FILE.png\n";
        return 2;
    }
    const aw::IconPicture icon = aw::titleIcon();
    if (auto e = aw::writePng(argv[1], icon.size, icon.size, icon.rgb.data()); !e.empty()) {
        std::cerr << "aw_icon: " << e << "\n";
        return 1;
    }
    return 0;
}
