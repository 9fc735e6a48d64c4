// orvane-x-grab X Y WIDTH HEIGHT SCALE OUT
//
// Writes that part of the screen ($DISPLAY's root window), each pixel made SCALE times as
// large, to OUT: grey levels when OUT ends in .pgm (for OCR, which reads small text better
// enlarged), colours when it ends in .ppm, and a PNG picture (to look at) for .png.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "PngFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: orvane-x-grab X Y WIDTH HEIGHT SCALE OUT.pgm|OUT.ppm|OUT.png\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]), scale = std::atoi(argv[5]);
    const std::string out = argv[6];
    auto endsWith = [&out](const char *suffix) {
        const std::string s = suffix;
        return out.size() > s.size() && out.compare(out.size() - s.size(), s.size(), s) == 0;
    };
    const bool grey = endsWith(".pgm"), png = endsWith(".png");
    if (width <= 0 || height <= 0 || scale <= 0) {
        std::fprintf(stderr, "orvane-x-grab: an empty area\n");
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "orvane-x-grab: cannot open the display\n");
        return 1;
    }
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "orvane-x-grab: that area is not on the screen\n");
        return 1;
    }
    // Pixels are read as 0xRRGGBB, as on the tests' Xvfb (-screen 0 WxHx24).
    if (image->red_mask != 0xff0000 || image->green_mask != 0xff00 || image->blue_mask != 0xff) {
        std::fprintf(stderr, "orvane-x-grab: the screen is not 24-bit true colour\n");
        return 1;
    }

    const int channels = grey ? 1 : 3;
    std::vector<unsigned char> row(size_t(width * scale * channels));
    FILE *file = std::fopen(out.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "orvane-x-grab: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!png)
        std::fprintf(file, "P%d\n%d %d\n255\n", grey ? 5 : 6, width * scale, height * scale);
    std::vector<unsigned char> picture; // a PNG's rows, written once all are read
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py);
            const unsigned char r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            for (int s = 0; s < scale; ++s) {
                unsigned char *to = &row[size_t((px * scale + s) * channels)];
                if (grey)
                    to[0] = (unsigned char)((r * 299 + g * 587 + b * 114) / 1000);
                else
                    to[0] = r, to[1] = g, to[2] = b;
            }
        }
        for (int s = 0; s < scale; ++s) {
            if (png)
                picture.insert(picture.end(), row.begin(), row.end());
            else
                std::fwrite(row.data(), 1, row.size(), file);
        }
    }
    if (png)
        WritePng(file, width * scale, height * scale, picture);
    const bool written = std::ferror(file) == 0 && std::fclose(file) == 0;
    XDestroyImage(image);
    XCloseDisplay(display);
    return written ? 0 : 1;
}
