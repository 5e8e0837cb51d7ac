/*
 * Turns the pixel rows into one-pixel-high rectangles, grouped into descriptions that each carry
 * their own bounds. Within a row the scan alternates between skipping pixels outside the region
 * and measuring a run inside it, so a run never continues into the next row.
 */
#include "gui/shaping/region_from_bitmap.h"

#include <algorithm>
#include <limits>

namespace {

// The bounds start inside out, so the first rectangle added sets all four edges through min and
// max.
RegionDescription EmptyDescription() {
    RegionDescription description;
    description.bounds = {std::numeric_limits<std::int32_t>::max(),
                          std::numeric_limits<std::int32_t>::max(), 0, 0};
    return description;
}

void AddRect(RegionDescription& description, const RegionRect& rect) {
    description.rects.push_back(rect);
    RegionRect& bounds = description.bounds;
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
}

}  // namespace

std::vector<RegionDescription> RegionFromBitmap(const PixelBuffer& bitmap, std::uint32_t keyColour,
                                                int flag, std::size_t flushCount) {
    std::vector<RegionDescription> descriptions;
    if (!bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0)
        return descriptions;
    const std::uint32_t key = keyColour & 0xFFFFFF;
    // With flag 1, pixel 0xFFFF00FF against key 0xFF00FF gives true != true, so it is outside.
    auto inside = [&](std::uint32_t pixel) { return ((pixel & 0xFFFFFF) == key) != (flag != 0); };

    RegionDescription description = EmptyDescription();
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* row = bitmap.pixels + std::size_t(y) * bitmap.stride;
        int x = 0;
        while (x < bitmap.width) {
            while (x < bitmap.width && !inside(row[x]))
                ++x;
            int x0 = x;
            while (x < bitmap.width && inside(row[x]))
                ++x;
            if (x > x0)
                AddRect(description, {x0, y, x, y + 1});
            if (description.rects.size() == flushCount) {
                descriptions.push_back(std::move(description));
                description = EmptyDescription();
            }
        }
    }
    // Appended even without rectangles, for instance when the last flush took them all; its bounds
    // are then still inside out.
    descriptions.push_back(std::move(description));
    return descriptions;
}
