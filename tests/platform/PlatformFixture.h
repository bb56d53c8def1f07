// A clean virtual desktop on the virtual clock, with windows that record the messages they receive.
#pragma once

#include "platform/win/Clock.h"
#include "platform/win/Desktop.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvtx::test {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A recording popup at (x, y); `classStyle` CS_DBLCLKS asks for double clicks.
    HWND popup(int x, int y, int width, int height, DWORD exStyle = 0, UINT classStyle = 0);

    // The messages received so far of the given kinds, in order; clears the record when asked.
    std::vector<Received> received(std::initializer_list<UINT> kinds) const;
    void clearReceived();

public:
    // Everything the recording windows (and recording hooks) saw.
    static std::vector<Received> log;
};

} // namespace qvtx::test
