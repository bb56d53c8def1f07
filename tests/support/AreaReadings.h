// What a host reads of a control's areas through the exports and through qvtxHostGetState, to
// compare before and after a call that failed: a failed call must change none of it.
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

// Everything qvtxHostGetState tells of the control and of each area with its window, as bytes (the
// snapshot is zeroed before it is filled, so equal states give equal bytes): index -1 first, then
// every area in order.
inline std::vector<std::vector<unsigned char>> ReadStates(SubtitleCtrl* ctrl)
{
    std::vector<std::vector<unsigned char>> states;
    for (int i = -1; i < TextWndGetWindowCount(ctrl); ++i) {
        std::vector<unsigned char> bytes(sizeof(QvtxState), 0);
        auto* state = reinterpret_cast<QvtxState*>(bytes.data());
        state->size = sizeof(QvtxState);
        if (qvtxHostGetState(ctrl, i, state))
            states.push_back(std::move(bytes));
    }
    return states;
}

} // namespace qvtx::test
