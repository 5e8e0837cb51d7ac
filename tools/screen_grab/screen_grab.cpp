// screen-grab FILE.png: saves what the X display shows, the whole screen, as a PNG. Used by the
// demo and the desktop program's tests under Xvfb, where no screenshot tool is installed.

#include <QImage>
#include <cstdio>

#include <X11/Xlib.h>  // after Qt: Xlib defines macros (Status, None) that Qt's headers use
#include <X11/Xutil.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen-grab FILE.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen-grab: no X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* pixels =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!pixels) {
        std::fprintf(stderr, "screen-grab: cannot read the screen\n");
        return 1;
    }
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long pixel = XGetPixel(pixels, x, y);
            image.setPixel(
                x, y,
                qRgb(int((pixel & pixels->red_mask) >> 16), int((pixel & pixels->green_mask) >> 8),
                     int(pixel & pixels->blue_mask)));
        }
    XDestroyImage(pixels);
    XCloseDisplay(display);
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "screen-grab: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
