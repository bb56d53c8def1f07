// What a host reads of a control's areas through the exports, to compare before and after a call
// that failed: a failed call must change none of it.
#pragma once

#include "QVTXTextCtrl.h"

#include <cstring>
#include <vector>

namespace qvtx::test {

// Each area's record (its bytes), scale, angle and both show rectangles, in area order.
struct AreaReadings {
    std::vector<std::vector<unsigned char>> records;
    std::vector<float> scales;
    std::vector<int> angles;
    std::vector<std::vector<double>> rects;

    bool operator==(const AreaReadings& o) const
    {
        return records == o.records && scales == o.scales && angles == o.angles && rects == o.rects;
    }
};

inline AreaReadings ReadAreas(SubtitleCtrl* ctrl)
{
    AreaReadings readings;
    for (int i = 0; i < TextWndGetWindowCount(ctrl); ++i) {
        TextParam p;
        std::memset(&p, 0, sizeof p);
        TextWndGetTextParam(ctrl, i, &p);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
        readings.records.emplace_back(bytes, bytes + sizeof p);
        readings.scales.push_back(TextWndGetScale(ctrl, i));
        readings.angles.push_back(TextWndGetAngle(ctrl, i));
        double r[8] = {};
        TextWndGetShowRect(ctrl, i, &r[0], &r[1], &r[2], &r[3]);
        TextWndGetShowRect2(ctrl, i, &r[4], &r[5], &r[6], &r[7]);
        readings.rects.emplace_back(r, r + 8);
    }
    return readings;
}

} // namespace qvtx::test
