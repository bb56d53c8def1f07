// The warnings of qvtx captions: on stderr as they come, each naming the track's line, and counted
// for the summary.
#pragma once

#include <cstdio>
#include <string>

namespace qvtxtool {

class Warnings {
public:
    explicit Warnings(std::string track) : track_(std::move(track)) {}
    void add(int line, const std::string& message)
    {
        std::fflush(stdout);
        if (line > 0)
            std::fprintf(stderr, "qvtx: warning: %s:%d: %s\n", track_.c_str(), line, message.c_str());
        else
            std::fprintf(stderr, "qvtx: warning: %s: %s\n", track_.c_str(), message.c_str());
        ++count_;
    }
    int count() const { return count_; }

private:
    std::string track_;
    int count_ = 0;
};

} // namespace qvtxtool
