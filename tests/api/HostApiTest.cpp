// The host-side API: content, clock, input and capture as a host uses them.
#include "QVTXTextCtrl.h"
#include "platform/win/Desktop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class HostApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtx::win::resetPlatform();
        qvtxHostUseVirtualClock(1);
    }
    void TearDown() override { qvtx::win::resetPlatform(); }
};

TEST_F(HostApi, AHostWindowShowsItsContentOnTheScreen)
{
    // Straight alpha in: a half-transparent white pixel shows as mid grey over black.
    const std::uint32_t picture[] = {0xFFFF0000u, 0x80FFFFFFu, 0xFF0000FFu, 0xFF00FF00u};
    HWND host = qvtxHostCreateWindowWithContent(10, 20, 3, 2, picture, 2, 2);
    ASSERT_NE(host, nullptr);
    std::vector<std::uint32_t> shot(6);
    EXPECT_EQ(qvtxHostCaptureWindow(host, nullptr, 0), 6);
    ASSERT_EQ(qvtxHostCaptureWindow(host, shot.data(), 6), 6);
    EXPECT_EQ(shot, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF808080u, 0xFF000000u, 0xFF0000FFu, 0xFF00FF00u,
                                                0xFF000000u}));

    std::uint32_t corner[4];
    ASSERT_TRUE(qvtxHostCaptureScreen(9, 19, 2, 2, corner));
    EXPECT_EQ(corner[0], 0xFF000000u);
    EXPECT_EQ(corner[3], 0xFFFF0000u);

    ASSERT_TRUE(qvtxHostSetContent(host, nullptr, 0, 0));
    qvtxHostCaptureWindow(host, shot.data(), 6);
    EXPECT_EQ(shot[0], 0xFF000000u);
    EXPECT_FALSE(qvtxHostSetContent(host, picture, -1, 2));
    EXPECT_FALSE(qvtxHostSetContent(nullptr, picture, 2, 2));
    EXPECT_EQ(qvtxHostCaptureWindow(reinterpret_cast<HWND>(0x99), shot.data(), 6), 0);
}

TEST_F(HostApi, CapturesGoToPngFiles)
{
    qvtx::test::TempDir dir;
    HWND host = qvtxHostCreateWindow(0, 0, 16, 8);
    std::string path = dir.path() + "/host.png";
    ASSERT_TRUE(qvtxHostCapturePng(host, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(qvtxHostCapturePng(host, (dir.path() + "/missing/host.png").c_str()));
    EXPECT_FALSE(qvtxHostCapturePng(reinterpret_cast<HWND>(0x99), path.c_str()));
}

TEST_F(HostApi, InputReachesTheHostWindowOnTheVirtualClock)
{
    HWND host = qvtxHostCreateWindow(100, 100, 200, 100);
    EXPECT_EQ(qvtxHostClockNow(), 0);
    EXPECT_EQ(qvtxHostMouseMove(10, 10), QVTX_INPUT_NO_TARGET);
    EXPECT_EQ(qvtxHostMouseMove(150, 150), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostMouseDown(), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostMouseUp(), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostPump(0), 3);
    EXPECT_EQ(qvtxHostGetFocus(), host);
    EXPECT_EQ(qvtxHostGetCursorId(), 32512);
    EXPECT_EQ(qvtxHostKeyDown('A'), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostChar(0x4E2D), QVTX_INPUT_DELIVERED);
    EXPECT_EQ(qvtxHostPump(0), 3);  // key down, its character, the typed character

    qvtxHostAdvanceClock(250);
    EXPECT_EQ(qvtxHostPump(750), 0);
    EXPECT_EQ(qvtxHostClockNow(), 1000);
}

} // namespace
