// The drawing layer runs between a start-up and a shutdown, as the application object runs it; the
// shutdown releases faces, caches and the font configuration, so leak checkers see a clean exit.
#include "platform/gfx/Startup.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class DrawingLayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

private:
    std::uintptr_t token_ = 0;
};

const auto* const drawingLayer = ::testing::AddGlobalTestEnvironment(new DrawingLayerEnvironment);

} // namespace
