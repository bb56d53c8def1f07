// Running another program (ffmpeg, ffprobe) as a child process: its standard output read line by
// line as it comes, its standard error kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvtxtool {

struct ProcessResult {
    bool started = false; // false: the program could not be run (`error` says why)
    int status = -1;      // the exit status, or 128 + the signal that ended it
    std::string error;    // why it could not be started
    std::string stderrText;
};

// Runs `argv[0]` (looked up on PATH) with `argv`, calling `line` for each line of its standard
// output; standard input is empty.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::function<void(const std::string&)>& line);

} // namespace qvtxtool
