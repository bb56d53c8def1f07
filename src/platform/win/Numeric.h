// Conversions of numbers that may come from outside: a template, a host call, a picture. Each keeps
// the system's rule (float to int truncates toward zero) and is defined for every input.
#pragma once

#include "platform/win/Limits.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace qvtx {

// Truncates toward zero, saturating at the int range; NaN gives 0.
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Narrows to float, saturating at the largest finite floats; NaN and infinities stay what they are.
inline float toFloat(double value)
{
    if (value > static_cast<double>(FLT_MAX) && !std::isinf(value))
        return FLT_MAX;
    if (value < -static_cast<double>(FLT_MAX) && !std::isinf(value))
        return -FLT_MAX;
    return static_cast<float>(value);
}

// A screen coordinate or pixel size: truncated, and pulled into +-kMaxCoordinate; NaN gives 0.
inline int toPixel(double value)
{
    if (std::isnan(value))
        return 0;
    const double limit = kMaxCoordinate;
    return static_cast<int>(value < -limit ? -limit : value > limit ? limit : value);
}

// A 64-bit integer result narrowed to int, saturating.
inline int clampToInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The absolute value of an int, INT_MIN included (it gives INT_MAX).
inline int absInt(int value)
{
    return value < 0 ? (value == INT_MIN ? INT_MAX : -value) : value;
}

} // namespace qvtx
