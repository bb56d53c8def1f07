// Areas and reference measurements shared by the layout tests. The tests use the installed faces
// Liberation Serif (what "Times New Roman" resolves to), DejaVu Sans and WenQuanYi Micro Hei, and
// skip when one is missing.
#pragma once

#include "platform/gfx/FontFamily.h"
#include "support/FontFaces.h"
#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/StringFormat.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Utf.h"
#include "template/TextArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

using qvtx::test::HasFace;

// Skips the tests of a suite when the faces they measure with are not installed.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing = qvtx::test::MissingFace({"Liberation Serif", "DejaVu Sans", "WenQuanYi Micro Hei"});
        if (!missing.empty())
            GTEST_SKIP() << "the font face \"" << missing << "\" is not installed (scripts/setup installs it)";
    }
};

// A zeroed text area with its text, font name and alignment set, at scale 1.
inline std::unique_ptr<TextArea> MakeArea(const std::u16string& text, const std::u16string& fontName = u"Liberation Serif",
                                          const std::u16string& alignment = u"left")
{
    auto area = std::make_unique<TextArea>();
    qvtx::win::wideCopy(area->szText, kTextCapacity, text.c_str());
    qvtx::win::wideCopy(area->szFontName, kNameCapacity, fontName.c_str());
    qvtx::win::wideCopy(area->szAlignment, kNameCapacity, alignment.c_str());
    area->fScale = 1.0;
    return area;
}

// Outline bounds straight from the drawing layer, with a format of near alignments.
inline Gdiplus::RectF PathBounds(const std::u16string& text, const char16_t* family, float emSize, int style = 0,
                                 bool vertical = false, bool typographic = false)
{
    Gdiplus::FontFamily fontFamily(family);
    Gdiplus::StringFormat format(vertical ? Gdiplus::StringFormatFlagsDirectionVertical : 0, 0);
    const Gdiplus::StringFormat* used = typographic ? Gdiplus::StringFormat::GenericTypographic() : &format;
    Gdiplus::GraphicsPath path;
    path.AddString(text.c_str(), -1, &fontFamily, style, emSize, Gdiplus::RectF(0, 0, 0, 0), used);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    return bounds;
}

// Collects the debugger output lines written while it lives.
class LogCapture {
public:
    LogCapture() { qvtx::win::setDebugSink(&LogCapture::sink, this); }
    ~LogCapture() { qvtx::win::setDebugSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    static void sink(const char* line, void* user) { static_cast<LogCapture*>(user)->lines.emplace_back(line); }
};

} // namespace layouttest
