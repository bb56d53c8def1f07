// The template of the boxes benchmarks: n text boxes laid over the frame in rows.
#pragma once

#include "BenchMain.h"

#include <fstream>
#include <string>

// A template of n text boxes of one size (a tenth of the frame across, a sixteenth down) laid over
// the frame in rows, each "Box i" fitted to its box, opaque white with a stroke. No box: the same
// template without text.
inline std::string BoxesTemplate(int n)
{
    const std::string path = TempPath("boxes-" + std::to_string(n) + ".json");
    std::ofstream out(path);
    out << "{\"name\":\"boxes\",\"width\":1,\"height\":1,\"centerX\":0.5,\"centerY\":0.5,\"text\":[";
    const double w = 0.1, h = 1.0 / 16;
    for (int i = 0; i < n; ++i) {
        const int cell = i % 150;
        const double left = (cell % 10) * w, top = (cell / 10) * h + (i / 150) * 0.01;
        out << (i ? "," : "") << "{\"textContent\":\"Box " << i << "\",\"fontName\":\"Liberation Sans\","
            << "\"fontSize\":0,\"alpha\":1,\"alignment\":\"center\",\"fontColor\":[255,255,255],\"strokeWidth\":1,"
            << "\"strokeColor\":[0,0,0],\"showRect\":[" << left << "," << top << "," << (1 - left - w) << ","
            << (1 - top - h) << "]}";
    }
    out << "]}";
    return path;
}
