#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The outline of a skin: the rectangles of a window region built from a bitmap, one per
// horizontal run of pixels, without any toolkit.

// A 32-bit pixel buffer: rows from top to bottom, each pixel 0xAARRGGBB.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels from one row to the next
    const std::uint32_t* pixels = nullptr;
};

struct RegionRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;  // exclusive
    std::int32_t bottom = 0;
};

// The rectangles of one region creation and their bounding rectangle.
struct RegionDescription {
    std::vector<RegionRect> rects;
    RegionRect bounds;
};

// Rectangles are handed to one region creation at most this many at a time.
inline constexpr std::size_t kRegionFlushCount = 2000;

// Magenta, the colour of the holes in a skin.
inline constexpr std::uint32_t kSkinKeyColour = 0xFF00FF;

// Walks the rows from the top, each from the left, and makes a rectangle one pixel high of every
// run of pixels inside the region: with flag 1 the pixels whose colour differs from the key
// colour, with flag 0 the pixels of the key colour (red, green and blue compared exactly, alpha
// ignored). Every flushCount rectangles, and once at the end, the collected rectangles are
// closed as one description; the region is the union of the descriptions' regions. An empty
// buffer gives no description.
std::vector<RegionDescription> RegionFromBitmap(const PixelBuffer& bitmap, std::uint32_t keyColour,
                                                int flag,
                                                std::size_t flushCount = kRegionFlushCount);
