#pragma once

#include <cstdint>

// The side panels' meters in pixels: how far the other team's characters are covered in paint,
// and how much of the local team's paint is used up.
namespace PanelMeters
{

inline constexpr int32_t kEnemyMeterWidth = 34;
inline constexpr int32_t kPaintMeterHeight = 91;
inline constexpr int32_t kFullPaint = 50;

// The width of an enemy meter: hits / maximum hits x 34, truncated, within 0 to 34. A maximum
// below 1 counts as 1, the least a character can take.
int32_t EnemyMeter(int32_t hits, int32_t maxHits);
// The paint meter's height hidden from the top: (1 - paint x 0.02) x 91, truncated, within 0 to
// 91, for paint from 0 (all hidden) to 50 (none hidden).
int32_t PaintMeterHidden(int32_t paint);

} // namespace PanelMeters
