// Image export of a box: at screen size, scaled to a video width, rotated, and the video areas
// that hand back their path instead.
#include "platform/gfx/Bitmap.h"
#include "render/ImageExport.h"
#include "support/BoxSetup.h"
#include "support/CleanPlatformTest.h"
#include "support/TestSupport.h"
#include "support/TextBoxFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using qvtx::test::LogCapture;
using qvtx::test::PlainAreaOf;
using qvtx::test::TempDir;
using qvtx::test::TextAreaOf;
using qvtx::test::TextBox;
using qvtx::test::toWide;

namespace {

// An exported picture of an unrotated box carries a transparent margin of 4 pixels on each side.
// Box pixel (x, y) is therefore found at (x + 4, y + 4) in the file, and a 200 x 50 box gives a
// file of 208 x 58.
class ImageExportTest : public qvtx::test::CleanPlatformTest {
protected:
    // A path buffer of the size the exports expect.
    struct PathBuffer {
        // The exports take a writable buffer, because for a video area they replace the requested
        // file path in it with the area's own path.
        explicit PathBuffer(const std::string& path)
        {
            std::u16string wide = toWide(path);
            // The copy writes no terminator. The zero-filled array, initialised before this body
            // runs, supplies it, so a path must stay shorter than 1024 units.
            wide.copy(units, wide.size());
        }
        char16_t units[1024] = {};
    };

    // A new fixture object is made for each test, so no test can find a file that another one
    // wrote.
    TempDir dir;
};

// A box filled with its opaque background colour, so that the picture shows where the box lies.
TextArea FilledText()
{
    TextArea area = TextAreaOf(u"Caption");
    // With an opaque background the alpha is 255 across the whole box, glyphs or not, so a single
    // pixel tells inside from outside.
    area.bUseBackClr = 1;
    area.clrBack = 0x00FF00;
    area.dBackColorAlpha = 1.0;
    return area;
}

// A 960-pixel video frame (host 960 x 540) with a 200 x 50 text box at (100, 100).
std::unique_ptr<TextBox> BoxOf200x50(const TextArea& area)
{
    auto box = std::make_unique<TextBox>(area, 960, 540);
    box->setBox(100, 100, 200, 50);
    // Drawn after the box is set, so that m_pBitmap has the 200 x 50 size the tests index into.
    box->dlg->apiDrawText2Graphic();
    return box;
}

std::unique_ptr<Gdiplus::Bitmap> Load(const std::string& path)
{
    auto picture = std::make_unique<Gdiplus::Bitmap>(toWide(path).c_str());
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded here and the picture is still returned.
    EXPECT_EQ(picture->GetLastStatus(), Gdiplus::Ok) << path;
    return picture;
}

int Alpha(const Gdiplus::Bitmap& picture, int x, int y)
{
    Gdiplus::Color c;
    picture.GetPixel(x, y, &c);
    return c.GetA();
}

} // namespace

TEST_F(ImageExportTest, ScaledExportOfA200x50Box)
{
    auto box = BoxOf200x50(FilledText());
    ASSERT_EQ(box->dlg->Geometry().m_video.width, 960);
    std::string file = dir.path() + "/scaled.png";
    PathBuffer path(file);
    LogCapture log;
    ASSERT_EQ(box->dlg->SaveImage2(path.units, 1920, 1080), 1);
    EXPECT_TRUE(log.has("TextWnd SaveImage2 IN! index:0 1920 x 1080"));
    EXPECT_TRUE(log.has(file));
    EXPECT_EQ(box->dlg->Picture().m_fImageScale, 1.0f);
    // The window keeps the bitmap of the export size until its next render.
    ASSERT_NE(box->dlg->Picture().m_pBitmap, nullptr);
    EXPECT_EQ(box->dlg->Picture().m_pBitmap->GetWidth(), 400u);
    EXPECT_EQ(box->dlg->Picture().m_pBitmap->GetHeight(), 100u);

    auto picture = Load(file);
    ASSERT_EQ(picture->GetWidth(), 408u);
    ASSERT_EQ(picture->GetHeight(), 108u);
    EXPECT_EQ(Alpha(*picture, 3, 3), 0);
    EXPECT_EQ(Alpha(*picture, 4, 4), 255);
    EXPECT_EQ(Alpha(*picture, 403, 103), 255);
    EXPECT_EQ(Alpha(*picture, 404, 104), 0);
}

TEST_F(ImageExportTest, AnExportAbove3840PixelsIsWrittenAtScreenSize)
{
    auto box = BoxOf200x50(FilledText());
    std::string file = dir.path() + "/huge.png";
    PathBuffer path(file);
    ASSERT_EQ(box->dlg->SaveImage2(path.units, 20 * 960, 20 * 540), 1);
    EXPECT_EQ(box->dlg->Picture().m_fImageScale, 1.0f);
    auto picture = Load(file);
    EXPECT_EQ(picture->GetWidth(), 208u);
    EXPECT_EQ(picture->GetHeight(), 58u);
}

TEST_F(ImageExportTest, ScreenSizeExportPlacesTheBoxInsideTheHandles)
{
    auto box = BoxOf200x50(FilledText());
    std::string file = dir.path() + "/screen.png";
    PathBuffer path(file);
    LogCapture log;
    ASSERT_EQ(box->dlg->SaveImage(path.units), 1);
    // This log line gives the picture size with the margin included, whereas the one of SaveImage2
    // gives the requested video size.
    EXPECT_TRUE(log.has("TextWnd SaveImage IN! index:0 208 x 58 parent: 960 x 540"));
    auto picture = Load(file);
    ASSERT_EQ(picture->GetWidth(), 208u);
    ASSERT_EQ(picture->GetHeight(), 58u);
    EXPECT_EQ(Alpha(*picture, 3, 3), 0);
    EXPECT_EQ(Alpha(*picture, 4, 4), 255);
    EXPECT_EQ(Alpha(*picture, 203, 53), 255);
    EXPECT_EQ(Alpha(*picture, 204, 54), 0);
}

TEST_F(ImageExportTest, ARotatedBoxExportsAsASquareTurnedAboutItsCentre)
{
    auto box = BoxOf200x50(FilledText());
    box->dlg->UpdateAngle(90);
    std::string file = dir.path() + "/rotated.png";
    PathBuffer path(file);
    ASSERT_EQ(box->dlg->SaveImage2(path.units, 1920, 1080), 1);
    auto picture = Load(file);
    // The diagonal of the 400 x 100 box at twice the size, plus the handles.
    ASSERT_EQ(picture->GetWidth(), 412u + 8u);
    ASSERT_EQ(picture->GetHeight(), 412u + 8u);
    // Turned a quarter: the box now stands upright about the canvas centre.
    EXPECT_EQ(Alpha(*picture, 210, 30), 255);
    EXPECT_EQ(Alpha(*picture, 210, 390), 255);
    EXPECT_EQ(Alpha(*picture, 30, 210), 0);
    EXPECT_EQ(Alpha(*picture, 390, 210), 0);
}

TEST_F(ImageExportTest, AVideoAreaHandsBackItsPath)
{
    TextArea area = PlainAreaOf(kAreaVideo, 0.1f, 0.1f, 0.5f, 0.5f);
    qvtx::win::wideCopy(area.szVideoPath, kPathCapacity, u"/media/clip.mp4");
    TextBox box(area);
    // Nothing is drawn for a video, so no frame size is asked for: also none at all.
    const struct {
        int width, height; // 0 x 0: SaveImage
        const char* what;
    } cases[] = {
        {0, 0, "SaveImage"},
        {1920, 1080, "SaveImage2 for 1920 x 1080"},
        {0, 1080, "SaveImage2 for a frame without width"},
        {1920, -1, "SaveImage2 for a frame of negative height"},
    };
    for (const auto& c : cases) {
        std::string file = dir.path() + "/video.png";
        PathBuffer path(file);
        const bool scaled = c.width != 0 || c.height != 0;
        int result = scaled ? box.dlg->SaveImage2(path.units, c.width, c.height) : box.dlg->SaveImage(path.units);
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_EQ(std::u16string(path.units), u"/media/clip.mp4") << c.what;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    }
}

TEST_F(ImageExportTest, AWindowWithoutABitmapGivesATransparentPicture)
{
    auto box = BoxOf200x50(FilledText());
    box->dlg->ReleasePicture();
    std::string file = dir.path() + "/empty.png";
    PathBuffer path(file);
    ASSERT_EQ(box->dlg->SaveImage(path.units), 1);
    auto picture = Load(file);
    ASSERT_EQ(picture->GetWidth(), 208u);
    ASSERT_EQ(picture->GetHeight(), 58u);
    for (int y = 0; y < 58; ++y) {
        for (int x = 0; x < 208; ++x)
            ASSERT_EQ(Alpha(*picture, x, y), 0) << x << "," << y;
    }
}

TEST_F(ImageExportTest, AnExportEndsEditingAndShowsNoCaret)
{
    auto box = BoxOf200x50(TextAreaOf(u"Caption"));
    CTextDlg* dlg = box->dlg;
    dlg->apiDrawText2Graphic();
    std::vector<int> plain;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 200; ++x)
            plain.push_back(Alpha(*dlg->Picture().m_pBitmap, x, y));
    }
    for (int scaled = 0; scaled < 2; ++scaled) {
        qvtx::test::ChangeEdit(*dlg, [&](EditingState& e) {
            e.m_bEditing = 1;
            e.m_bCaretShow = 1;
            e.m_nCaretPos = 3;
        });
        dlg->apiDrawText2Graphic();
        int caretPixels = 0;
        for (int y = 0, i = 0; y < 50; ++y) {
            for (int x = 0; x < 200; ++x, ++i)
                caretPixels += Alpha(*dlg->Picture().m_pBitmap, x, y) != plain[i];
        }
        ASSERT_GT(caretPixels, 0) << "the caret is in the window's picture while editing";

        std::string file = dir.path() + "/edit.png";
        PathBuffer path(file);
        ASSERT_EQ(scaled ? dlg->SaveImage2(path.units, 960, 540) : dlg->SaveImage(path.units), 1);
        EXPECT_EQ(dlg->Edit().m_bEditing, 0);
        EXPECT_EQ(dlg->Edit().m_bCaretShow, 0);
        auto picture = Load(file);
        for (int y = 0, i = 0; y < 50; ++y) {
            for (int x = 0; x < 200; ++x, ++i)
                ASSERT_EQ(Alpha(*picture, x + 4, y + 4), plain[i]) << x << "," << y;
        }
    }
}

TEST_F(ImageExportTest, APathInAMissingFolderFailsAndWritesNothing)
{
    auto box = BoxOf200x50(FilledText());
    std::string file = dir.path() + "/missing/area.png";
    LogCapture log;
    PathBuffer first(file);
    EXPECT_EQ(box->dlg->SaveImage(first.units), 0);
    EXPECT_TRUE(log.has("SaveImage Save Failed!"));
    PathBuffer second(file);
    EXPECT_EQ(box->dlg->SaveImage2(second.units, 1920, 1080), 0);
    EXPECT_TRUE(log.has("SaveImage2 failed! Save  1920 x 1080"));
    EXPECT_EQ(box->dlg->Picture().m_fImageScale, 1.0f);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/missing"));
}

TEST_F(ImageExportTest, EncoderLookUpMatchesTheMimeTypeExactly)
{
    Gdiplus::CLSID png{};
    // A match returns the index in the encoder list, which may be 0; a failed look-up returns -1.
    EXPECT_GE(GetEncoderClsid(u"image/png", &png), 0);
    EXPECT_EQ(qvtx::gfx::encoderFor(&png), qvtx::gfx::EncoderKind::Png);
    Gdiplus::CLSID other{};
    // Case counts, a type without an encoder is not found, and a mere prefix of "image/png" does
    // not match.
    EXPECT_EQ(GetEncoderClsid(u"image/PNG", &other), -1);
    EXPECT_EQ(GetEncoderClsid(u"image/bmp", &other), -1);
    EXPECT_EQ(GetEncoderClsid(u"image/pn", &other), -1);
}

TEST_F(ImageExportTest, TheScaledTextIsDrawnOnePixelSmallerAtTheBoxCorner)
{
    TextArea area = TextAreaOf(u"Caption", 48);
    auto box = BoxOf200x50(area);
    std::string file = dir.path() + "/text.png";
    PathBuffer path(file);
    ASSERT_EQ(box->dlg->SaveImage2(path.units, 1920, 1080), 1);
    Gdiplus::Bitmap* scaled = box->dlg->Picture().m_pBitmap;
    ASSERT_EQ(scaled->GetWidth(), 400u);

    // The same text in a box of the export size, at twice the size less one pixel.
    auto reference = std::make_unique<TextBox>(TextAreaOf(u"Caption", 2 * 48 - 1), 960, 540);
    reference->setBox(100, 100, 400, 100);
    reference->dlg->apiDrawText2Graphic();
    Gdiplus::Bitmap* expected = reference->dlg->Picture().m_pBitmap;

    auto picture = Load(file);
    int inked = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 400; ++x) {
            int want = Alpha(*expected, x, y);
            ASSERT_EQ(Alpha(*scaled, x, y), want) << x << "," << y;
            ASSERT_EQ(Alpha(*picture, x + 4, y + 4), want) << x << "," << y;
            inked += want > 0;
        }
    }
    EXPECT_GT(inked, 1000);
}
