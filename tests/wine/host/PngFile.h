#pragma once

#include <cstdio>
#include <vector>

// Writes 8-bit RGB rows as a PNG file (stored, not compressed: screenshots of a test are
// looked at, not kept), so a picture of the screen opens in any viewer.
bool WritePng(std::FILE *file, int width, int height, const std::vector<unsigned char> &rgbRows);
