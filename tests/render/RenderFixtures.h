// Text windows made directly for the render tests, and what the tests read off their pictures. The
// tests draw with the installed faces Liberation Sans and DejaVu Sans and skip when one is missing.
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontFamily.h"
#include "platform/gfx/ImageEncoders.h"
#include "support/BoxSetup.h"
#include "support/FontFaces.h"
#include "support/TestSupport.h"
#include "platform/win/Utf.h"
#include "template/TextArea.h"
#include "window/TextDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

using qvtx::test::HasFace;

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing = qvtx::test::MissingFace({"Liberation Sans", "DejaVu Sans"});
        if (!missing.empty())
            GTEST_SKIP() << "the font face \"" << missing << "\" is not installed (scripts/setup installs it)";
    }
};

// The style of a text area, as the tests set it.
struct TextStyle {
    std::u16string text = u"Hello";
    std::u16string fontName = u"Liberation Sans";
    int fontSize = 64;
    std::u16string alignment = u"left";
    COLORREF clrFont = 0x0000FF; // red
    double dAlpha = 1.0;
};

// A text window whose area copies are set up the way creation and sizing leave them.
class Window {
public:
    Window() : dlg_(std::make_unique<CTextDlg>())
    {
        TextArea area{};
        area.fScale = 1.0;
        area.dAlpha = 1.0;
        dlg_->ChangeAreas([&](AreaCopies& copies) {
            copies.m_pTextArea = area;
            copies.m_pTextListResult = area;
        });
    }

    CTextDlg& dlg() { return *dlg_; }
    CTextDlg* operator->() { return dlg_.get(); }

    // Applies `change` to both area copies, and counts the change as the window does.
    template <typename Change>
    void areas(Change&& change)
    {
        dlg_->ChangeAreas([&](AreaCopies& copies) {
            change(*copies.m_pTextArea);
            change(*copies.m_pTextListResult);
        });
    }

    // Sets text and style in both copies, the lines split at CR LF, and the box size.
    void setText(const TextStyle& style, int width, int height)
    {
        areas([&](TextArea& a) {
            qvtx::win::wideCopy(a.szText, kTextCapacity, style.text.c_str());
            qvtx::win::wideCopy(a.szFontName, kNameCapacity, style.fontName.c_str());
            qvtx::win::wideCopy(a.szAlignment, kNameCapacity, style.alignment.c_str());
            a.nType = kAreaText;
            a.nFontSize = style.fontSize;
            a.clrFont = style.clrFont;
            a.dAlpha = style.dAlpha;
        });
        dlg_->ChangeAreas([&](AreaCopies& copies) {
            copies.m_arrLines.RemoveAll();
            std::u16string::size_type start = 0;
            for (;;) {
                const auto end = style.text.find(u"\r\n", start);
                copies.m_arrLines.Add(CString(style.text.substr(start, end - start)));
                if (end == std::u16string::npos)
                    break;
                start = end + 2;
            }
        });
        setBox(width, height);
    }

    // The text box, as a sizing leaves it.
    void setBox(int width, int height)
    {
        qvtx::test::ChangeGeometry(*dlg_, [&](BoxGeometry& g) {
            g.m_nTextWidth = width;
            g.m_nTextHeight = height;
        });
    }

    int render() { return dlg_->apiDrawText2Graphic(); }
    // A render at an export's scale, which the picture keeps until the next render.
    int renderAt(float scale) { return dlg_->RenderAtScale(scale); }

    // The editing state, as the keyboard and mouse leave it.
    void edit(int caretPos, bool caretShow)
    {
        qvtx::test::ChangeEdit(*dlg_, [&](EditingState& e) {
            e.m_bEditing = 1;
            e.m_bCaretShow = caretShow ? 1 : 0;
            e.m_nCaretPos = caretPos;
        });
    }

    Gdiplus::Bitmap& bitmap() { return *dlg_->Picture().m_pBitmap; }

private:
    std::unique_ptr<CTextDlg> dlg_;
};

// Straight ARGB of one pixel.
inline std::uint32_t Pixel(const Gdiplus::Bitmap& bitmap, int x, int y)
{
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
}

inline int Alpha(std::uint32_t argb) { return int(argb >> 24); }
inline int Red(std::uint32_t argb) { return int((argb >> 16) & 0xFF); }
inline int Green(std::uint32_t argb) { return int((argb >> 8) & 0xFF); }
inline int Blue(std::uint32_t argb) { return int(argb & 0xFF); }

// The pixels as stored (premultiplied), for comparing whole pictures.
inline std::vector<std::uint32_t> Pixels(const Gdiplus::Bitmap& bitmap)
{
    const std::uint32_t* p = bitmap.pixels();
    return p ? std::vector<std::uint32_t>(p, p + std::size_t(bitmap.GetWidth()) * bitmap.GetHeight())
             : std::vector<std::uint32_t>();
}

// The box (left, top, right, bottom; right and bottom exclusive) of the pixels in rows
// [rowFrom, rowTo) whose alpha is at least `minAlpha`; empty (0, 0, 0, 0) when there are none.
struct InkBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Grows the box to hold the pixel (x, y); an empty box becomes that pixel.
    void include(int x, int y)
    {
        if (empty()) {
            *this = {x, y, x + 1, y + 1};
            return;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    bool operator==(const InkBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const InkBox& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, const InkBox& b)
{
    return os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

inline InkBox Ink(const Gdiplus::Bitmap& bitmap, int minAlpha = 1, int rowFrom = 0, int rowTo = -1)
{
    const int w = int(bitmap.GetWidth());
    const int h = int(bitmap.GetHeight());
    if (rowTo < 0 || rowTo > h)
        rowTo = h;
    InkBox box;
    for (int y = rowFrom; y < rowTo; ++y) {
        for (int x = 0; x < w; ++x) {
            if (int(bitmap.premultipliedPixel(x, y) >> 24) >= minAlpha)
                box.include(x, y);
        }
    }
    return box;
}

// Writes `bitmap` to `path` with the PNG encoder of the encoder list, as a host does.
inline void SavePng(Gdiplus::Bitmap& bitmap, const std::string& path)
{
    std::uint32_t count = 0, size = 0;
    ASSERT_EQ(Gdiplus::GetImageEncodersSize(&count, &size), Gdiplus::Ok);
    std::vector<unsigned char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    ASSERT_EQ(Gdiplus::GetImageEncoders(count, size, codecs), Gdiplus::Ok);
    for (std::uint32_t i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == u"image/png") {
            ASSERT_EQ(bitmap.Save(qvtx::test::toWide(path).c_str(), &codecs[i].Clsid), Gdiplus::Ok);
            return;
        }
    FAIL() << "no PNG encoder";
}

} // namespace rendertest
