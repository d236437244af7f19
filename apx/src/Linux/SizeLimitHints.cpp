/*
 * Turns a window's answer about its size limits into a GDK mask and geometry, lifting each limit
 * to at least one pixel, and compares two such results field by field.
 */
#include "Linux/SizeLimitHints.h"

#include <algorithm>

namespace ZQ::APX::COCOA {

bool SizeLimitHints::operator==(const SizeLimitHints& other) const
{
    return mask == other.mask && geometry.min_width == other.geometry.min_width &&
           geometry.min_height == other.geometry.min_height &&
           geometry.max_width == other.geometry.max_width && geometry.max_height == other.geometry.max_height;
}

SizeLimitHints sizeLimitHints(const SizeLimitsEventData& answer, int above)
{
    SizeLimitHints hints;
    const bool minimum = answer.flags & SizeLimitsEventData::eMinimumGiven;
    const bool maximum = answer.flags & SizeLimitsEventData::eMaximumGiven;
    const int maxWidth = std::max(answer.maximumSize.x, 1);
    const int maxHeight = std::max(answer.maximumSize.y, 1);
    if (minimum) {
        int width = std::max(answer.minimumSize.x, 1);
        int height = std::max(answer.minimumSize.y, 1);
        // The clamp works on content sizes, before `above` is added to either limit: a minimum
        // height of 300 with a maximum of 200 and `above` 25 gives 225 for both, so the hints
        // never contradict each other.
        if (maximum) {
            width = std::min(width, maxWidth);
            height = std::min(height, maxHeight);
        }
        hints.mask = GdkWindowHints(hints.mask | GDK_HINT_MIN_SIZE);
        hints.geometry.min_width = width;
        hints.geometry.min_height = height + above;
    }
    if (maximum) {
        hints.mask = GdkWindowHints(hints.mask | GDK_HINT_MAX_SIZE);
        hints.geometry.max_width = maxWidth;
        hints.geometry.max_height = maxHeight + above;
    }
    return hints;
}

} // namespace ZQ::APX::COCOA
