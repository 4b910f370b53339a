/*
 * Converts game counts to pixel sizes in floating point, clamping before truncation so that
 * out-of-range counts stay within the meter.
 */
#include "PanelMeters.h"

#include <algorithm>

namespace PanelMeters
{

int32_t EnemyMeter(int32_t hits, int32_t maxHits)
{
    // 3 hits of 10 give 0.3 x 34 = 10.2, so 10 pixels.
    const double ratio = static_cast<double>(hits) / std::max(maxHits, 1);
    const double width = std::clamp(ratio * kEnemyMeterWidth, 0.0, double{kEnemyMeterWidth});
    return static_cast<int32_t>(width);
}

int32_t PaintMeterHidden(int32_t paint)
{
    // Paint 25 gives 0.5 x 91 = 45.5, so 45 pixels are hidden.
    const double hidden = (1.0 - paint * 0.02) * kPaintMeterHeight;
    return static_cast<int32_t>(std::clamp(hidden, 0.0, double{kPaintMeterHeight}));
}

} // namespace PanelMeters
