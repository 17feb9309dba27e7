// aw_pointer_shown: prints "shown" when the pointer's present image has any pixel that is not
// fully transparent, "hidden" otherwise (the tests run under Xvfb, where XFixes tells the image).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "aw_pointer_shown: cannot open the display\n");
        return 1;
    }
    int event = 0, error = 0;
    XFixesCursorImage* image = XFixesQueryExtension(display, &event, &error) ? XFixesGetCursorImage(display) : nullptr;
    if (!image) {
        std::fprintf(stderr, "aw_pointer_shown: the display tells no pointer image\n");
        XCloseDisplay(display);
        return 1;
    }
    bool shown = false;
    for (int i = 0; i < image->width * image->height; ++i) shown = shown || (image->pixels[i] >> 24) != 0;
    std::printf("%s\n", shown ? "shown" : "hidden");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
