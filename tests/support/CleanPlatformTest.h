// The fixture of the suites that draw Liberation Sans on the virtual desktop: each test is skipped
// when the face is not installed, and starts and ends with the platform reset (the desktop, the
// hooks, the allocation faults and the real clock).
#pragma once

#include "platform/win/Desktop.h"
#include "support/FontFaces.h"

#include <gtest/gtest.h>

#include <string>

namespace qvtx::test {

class CleanPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingFace({"Liberation Sans"});
        if (!missing.empty())
            GTEST_SKIP() << "the font face \"" << missing << "\" is not installed (scripts/setup installs it)";
        qvtx::win::resetPlatform();
    }
    void TearDown() override { qvtx::win::resetPlatform(); }
};

} // namespace qvtx::test
