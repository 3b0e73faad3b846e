/*
 * Builds and tests double-precision contact boxes: Around takes the bounds of two points and grows
 * them by the reach plus a slack that rises with the largest coordinate and the box's extent, and
 * Meets compares two boxes inclusively on both axes.
 */
#include "physics/ContactBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRelativeSlack = 1.0 / 65536.0;
// Keeps the slack above zero even for a zero-sized box at the origin.
constexpr double kAbsoluteSlack = 1.0 / 1024.0;

}  // namespace

double ContactBox::Slack(double magnitude, double extent) {
    return (magnitude + extent) * kRelativeSlack + kAbsoluteSlack;
}

ContactBox ContactBox::Around(Vector2 a, Vector2 b, double reach) {
    const double lowX = std::min<double>(a.x, b.x);
    const double lowY = std::min<double>(a.y, b.y);
    const double highX = std::max<double>(a.x, b.x);
    const double highY = std::max<double>(a.y, b.y);
    const double magnitude =
        std::max({std::abs(lowX), std::abs(lowY), std::abs(highX), std::abs(highY)});
    // For example, (0,0) and (4,2) with reach 1 give magnitude 4 and extent 4+1, so slack is
    // 9/65536 + 1/1024 ≈ 0.0011 and each side moves out by about 1.0011.
    const double grow = reach + Slack(magnitude, std::max(highX - lowX, highY - lowY) + reach);
    return {lowX - grow, lowY - grow, highX + grow, highY + grow};
}

bool ContactBox::IsFinite() const {
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) &&
           std::isfinite(maxY);
}

bool ContactBox::Meets(const ContactBox& other) const {
    return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
}
