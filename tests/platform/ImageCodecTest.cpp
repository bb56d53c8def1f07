#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageEncoders.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngWriter.h"
#include "platform/gfx/Premultiply.h"
#include "platform/win/DebugOutput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;
using qvtx::test::TempDir;
using qvtx::test::toWide;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The CRC that PNG chunks carry, computed bit by bit from the low end. Subtracting the low bit
// from 0 gives a mask of all ones or all zeros, so the polynomial is applied only when that bit is
// set.
std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    // The unsigned type matters: a signed char above 0x7F would be sign-extended and spoil the
    // upper bits of the sum.
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. An IEND chunk therefore has length 0 and a checksum over its four letters.
std::string chunk(const std::string& type, const std::string& data)
{
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A PNG whose header declares width × height, followed by a few bytes of image data only.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The explicit length is needed because the literal contains zero bytes. It brings the header
    // to 13 bytes: two sizes, then depth 8, colour type 6 (RGBA) and three zero method fields.
    const std::string ihdr = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    // The chunks have correct checksums, so the header is believed; the data holds just a zlib
    // header and an empty stored block, too little for a picture of any size.
    return signature + chunk("IHDR", ihdr) + chunk("IDAT", std::string("\x78\x01\x01\x00\x00\xff\xff", 7)) +
           chunk("IEND", "");
}

// Image data as a zlib stream of one stored (uncompressed) block.
std::string storedZlib(const std::string& data)
{
    // These two sums form the Adler-32 checksum that ends a zlib stream: a starts at 1 and adds
    // the bytes, b adds up the values of a, both modulo 65521.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // One stored block has a 16-bit length, so the data must not exceed 65535 bytes. The length
    // goes out low byte first, followed by its complement: 3 bytes give 03 00 FC FF.
    const auto length = static_cast<std::uint16_t>(data.size());
    std::string out("\x78\x01\x01", 3);
    out += char(length & 0xFF);
    out += char(length >> 8);
    out += char(~length & 0xFF);
    out += char((~length >> 8) & 0xFF);
    return out + data + bigEndian((b << 16) | a);
}

// A whole PNG of the given colour type and depth; `rows` holds the filtered scan lines.
std::string pngOf(std::uint32_t width, std::uint32_t height, int depth, int colourType, const std::string& rows,
                  const std::string& extraChunks = "")
{
    // Each scan line in the rows must already start with its filter byte. The extra chunks go
    // between IHDR and IDAT, where the format wants a palette and its transparency.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr = bigEndian(width) + bigEndian(height);
    ihdr += char(depth);
    ihdr += char(colourType);
    ihdr += std::string(3, '\0');
    return signature + chunk("IHDR", ihdr) + extraChunks + chunk("IDAT", storedZlib(rows)) + chunk("IEND", "");
}

// Asks for the size first, then fills a buffer of that size. The strings sit in that buffer and go
// with it on return, so only the CLSID is handed out, by value.
CLSID encoderClsid(const char16_t* mimeType)
{
    std::uint32_t count = 0, size = 0;
    EXPECT_EQ(GetImageEncodersSize(&count, &size), Ok);
    std::vector<std::uint8_t> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    EXPECT_EQ(GetImageEncoders(count, size, codecs), Ok);
    for (std::uint32_t i = 0; i < count; ++i)
        if (std::u16string(codecs[i].MimeType) == mimeType)
            return codecs[i].Clsid;
    // The ASSERT macros need a function returning void, so this records a failure and returns a
    // zeroed CLSID.
    ADD_FAILURE() << "no encoder";
    return CLSID{};
}

// A 4 × 2 picture of straight colours with varied alpha.
std::unique_ptr<Bitmap> sample()
{
    auto bitmap = std::make_unique<Bitmap>(4, 2);
    const ARGB colours[8] = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40123456,
                             0xFFFFFFFF, 0x01FFFFFF, 0xC0808080, 0xFF000000};
    for (int i = 0; i < 8; ++i)
        bitmap->SetPixel(i % 4, i / 4, Color(colours[i]));
    return bitmap;
}

} // namespace

TEST(ImageCodec, EncoderListHoldsPngAndJpegRecords)
{
    std::uint32_t count = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    ASSERT_EQ(count, 2u);
    std::vector<std::uint8_t> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    // One byte short must be refused, since the size covers the records and their strings.
    EXPECT_EQ(GetImageEncoders(count, size - 1, codecs), InvalidParameter);
    ASSERT_EQ(GetImageEncoders(count, size, codecs), Ok);
    EXPECT_EQ(std::u16string(codecs[0].MimeType), u"image/png");
    EXPECT_EQ(std::u16string(codecs[1].MimeType), u"image/jpeg");
    EXPECT_NE(codecs[0].Clsid, codecs[1].Clsid);
    // The strings live inside the caller's buffer.
    const auto* begin = reinterpret_cast<const char*>(buffer.data());
    // The second record's string is tested for lying between the start of the buffer and its end.
    const auto* mime = reinterpret_cast<const char*>(codecs[1].MimeType);
    EXPECT_GE(mime, begin);
    EXPECT_LT(mime, begin + size);
}

TEST(ImageCodec, PngRoundTripKeepsStraightAlpha)
{
    TempDir dir;
    const std::string path = dir.path() + "/sample.png";
    auto bitmap = sample();
    const CLSID png = encoderClsid(u"image/png");
    ASSERT_EQ(bitmap->Save(toWide(path).c_str(), &png), Ok);

    Bitmap loaded(toWide(path).c_str());
    ASSERT_EQ(loaded.GetLastStatus(), Ok);
    ASSERT_EQ(loaded.GetWidth(), 4u);
    ASSERT_EQ(loaded.GetHeight(), 2u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            Color before, after;
            // The comparison uses what the source bitmap reads back, not the constants in
            // sample(), because storing premultiplied pixels already loses colour at low alpha:
            // 0x000000FF has no colour left.
            bitmap->GetPixel(x, y, &before);
            loaded.GetPixel(x, y, &after);
            EXPECT_EQ(after.GetValue(), before.GetValue()) << x << "," << y;
        }
    }
    // The half-transparent red pixel: straight on disk, premultiplied in memory.
    Color red;
    loaded.GetPixel(0, 0, &red);
    EXPECT_EQ(red.GetValue(), 0x80FF0000u);
    EXPECT_EQ(loaded.premultipliedPixel(0, 0), 0x80800000u);
}

TEST(ImageCodec, WritePngFromARawBufferWithStride)
{
    TempDir dir;
    const std::string path = dir.path() + "/raw.png";
    // Two rows of three pixels, stride of four: the padding must not be written.
    const std::uint32_t pixels[8] = {0xFF0000FF, 0x80008000, 0, 0xDEADBEEF, 0xFFFFFFFF, 0xFF000000, 0x40404040, 0};
    // The stride is in bytes: 16 is four pixels, so row 1 starts at index 4 and the word at index
    // 3 is padding. The values are premultiplied already and must come back unchanged.
    ASSERT_EQ(qvtx::gfx::writePng(path, 3, 2, pixels, 16), Ok);
    Bitmap loaded(toWide(path).c_str());
    ASSERT_EQ(loaded.GetWidth(), 3u);
    EXPECT_EQ(loaded.premultipliedPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(loaded.premultipliedPixel(1, 0), 0x80008000u);
    EXPECT_EQ(loaded.premultipliedPixel(0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(loaded.premultipliedPixel(2, 1), 0x40404040u);
    // Three pixels need 12 bytes, so a stride of 8 would make the rows overlap and is refused.
    EXPECT_EQ(qvtx::gfx::writePng(path, 3, 2, pixels, 8), InvalidParameter);
}

namespace {

// Premultiplied pixels of every alpha, colours up to their alpha, with transparent and opaque runs
// as exported boxes have them.
std::vector<std::uint32_t> variedPixels(int width, int height)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t n = std::uint32_t(x * 7 + y * 131);
            std::uint32_t a = (x / 8 + y) % 3 == 0 ? 0 : (x / 8 + y) % 3 == 1 ? 255 : n % 256;
            auto c = [&](std::uint32_t k) { return a ? (n * k + y) % (a + 1) : 0; };
            pixels[std::size_t(y) * width + x] = (a << 24) | (c(3) << 16) | (c(5) << 8) | c(11);
        }
    }
    return pixels;
}

} // namespace

TEST(ImageCodec, WrittenPngsReadBackIdenticallyHereAndElsewhere)
{
    TempDir dir;
    // ImageMagick decodes with a reader of its own build: what it reads is what any viewer shows.
    const bool outside = std::system("command -v convert >/dev/null 2>&1") == 0;
    if (!outside)
        std::printf("ImageCodec: ImageMagick's convert is not installed: only the library's reader checks the files\n");
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{1, 1}, Case{3, 300}, Case{257, 5}, Case{640, 90}}) {
        const std::vector<std::uint32_t> pixels = variedPixels(c.width, c.height);
        const std::string path = dir.path() + "/varied.png";
        ASSERT_EQ(qvtx::gfx::writePng(path, c.width, c.height, pixels.data(), c.width * 4), Ok);
        Bitmap loaded(toWide(path).c_str());
        ASSERT_EQ(loaded.GetLastStatus(), Ok);
        ASSERT_EQ(int(loaded.GetWidth()), c.width);
        ASSERT_EQ(int(loaded.GetHeight()), c.height);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), loaded.pixels())) << c.width << "x" << c.height;
        if (!outside)
            continue;
        // Straight RGBA bytes, as the file holds them.
        const std::string raw = dir.path() + "/varied.rgba";
        ASSERT_EQ(std::system(("convert " + path + " -depth 8 RGBA:" + raw).c_str()), 0);
        const std::string bytes = readAll(raw);
        ASSERT_EQ(bytes.size(), pixels.size() * 4) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t straight = qvtx::gfx::unpremultiply(pixels[i]);
            const std::uint32_t seen = (std::uint32_t(std::uint8_t(bytes[i * 4 + 3])) << 24) |
                                       (std::uint32_t(std::uint8_t(bytes[i * 4])) << 16) |
                                       (std::uint32_t(std::uint8_t(bytes[i * 4 + 1])) << 8) |
                                       std::uint8_t(bytes[i * 4 + 2]);
            // A transparent pixel's colour is of no meaning to a reader that does not premultiply.
            if (seen >> 24 || straight >> 24) {
                ASSERT_EQ(seen, straight) << c.width << "x" << c.height << " pixel " << i;
            }
        }
    }
}

TEST(ImageCodec, AbsurdDeclaredSizesAreRefusedBeforeDecoding)
{
    TempDir dir;
    // 8192 by 8193 passes each side's limit but comes to 67,117,056 pixels, so it tests the limit
    // on the total. 16385 by 1 has few pixels and tests the side alone.
    struct Case {
        std::uint32_t width, height;
    };
    // 16000 × 16000, one side too long, too many pixels in all.
    for (const Case& c : {Case{16000, 16000}, Case{16385, 1}, Case{1, 16385}, Case{8192, 8193}}) {
        const std::string path = dir.write("big.png", pngDeclaring(c.width, c.height));
        Image image(toWide(path).c_str());
        EXPECT_EQ(image.GetLastStatus(), OutOfMemory) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetWidth(), 0u);
        EXPECT_EQ(image.pixels(), nullptr);
    }
    // Within the limits the same file is decoded, and fails only for its missing data.
    Image small(toWide(dir.write("small.png", pngDeclaring(16384, 2))).c_str());
    // 16384 by 2 is allowed, so the different status shows that decoding was reached.
    EXPECT_EQ(small.GetLastStatus(), GenericError);

    // The same for a JPEG whose frame header is patched to 16000 × 16000.
    const std::string jpegPath = dir.path() + "/real.jpg";
    auto bitmap = sample();
    ASSERT_EQ(qvtx::gfx::writeJpeg(jpegPath, 4, 2, bitmap->pixels(), bitmap->stride()), Ok);
    std::string bytes = readAll(jpegPath);
    // FF C0 marks a baseline frame header. After the two marker bytes come two of length and one
    // of precision, so the height is at offsets 5 and 6 and the width at 7 and 8.
    const std::size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // 16000 is 0x3E80, written high byte first as 3E 80 for both sides.
    bytes[sof + 5] = bytes[sof + 7] = char(16000 >> 8);
    bytes[sof + 6] = bytes[sof + 8] = char(16000 & 0xFF);
    Image big(toWide(dir.write("big.jpg", bytes)).c_str());
    EXPECT_EQ(big.GetLastStatus(), OutOfMemory);
}

TEST(ImageCodec, DamagedFilesFailCleanly)
{
    TempDir dir;
    auto bitmap = std::make_unique<Bitmap>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            bitmap->SetPixel(x, y, Color(255, std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(x ^ y)));
    const std::string pngPath = dir.path() + "/good.png";
    const std::string jpegPath = dir.path() + "/good.jpg";
    ASSERT_EQ(qvtx::gfx::writePng(pngPath, 64, 64, bitmap->pixels(), bitmap->stride()), Ok);
    ASSERT_EQ(qvtx::gfx::writeJpeg(jpegPath, 64, 64, bitmap->pixels(), bitmap->stride()), Ok);
    const std::string png = readAll(pngPath);
    const std::string jpeg = readAll(jpegPath);

    // The undamaged file must load first, so that the failures below can be put down to the
    // damage.
    Image goodJpeg(toWide(jpegPath).c_str());
    ASSERT_EQ(goodJpeg.GetLastStatus(), Ok);
    EXPECT_EQ(goodJpeg.GetWidth(), 64u);

    std::string flipped = png;
    // XOR with a nonzero value is sure to change the byte, whatever it was.
    flipped[png.size() / 2] ^= 0x5A;
    std::string jpegGarbage = jpeg;
    // The first half, with the headers, and the last two bytes, the end marker, stay intact. The
    // file still looks complete and only its compressed data is wrong.
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() - 2; ++i)
        jpegGarbage[i] = char(0xFF);
    struct Case {
        const char* name;
        std::string bytes;
        Status expected;
    };
    // The expected status depends on the first bytes. Eight bytes of PNG or three of JPEG are
    // enough to be recognised, and what follows then fails as GenericError; content with neither
    // signature is UnknownImageFormat.
    const Case cases[] = {
        {"png cut in its data", png.substr(0, png.size() / 2), GenericError},
        {"png cut in its header", png.substr(0, 20), GenericError},
        {"png with a damaged byte", flipped, GenericError},
        {"png signature only", png.substr(0, 8), GenericError},
        {"jpeg cut in its data", jpeg.substr(0, jpeg.size() / 2), GenericError},
        {"jpeg cut in its header", jpeg.substr(0, 40), GenericError},
        {"jpeg with markers in its data", jpegGarbage, GenericError},
        {"jpeg start marker only", jpeg.substr(0, 3), GenericError},
        {"empty file", "", UnknownImageFormat},
        {"text", "not a picture at all", UnknownImageFormat},
    };
    for (const Case& c : cases) {
        // The name has no extension, so the format can be told only from the content.
        Image image(toWide(dir.write("bad", c.bytes)).c_str());
        EXPECT_EQ(image.GetLastStatus(), c.expected) << c.name;
        EXPECT_EQ(image.GetWidth(), 0u) << c.name;
        EXPECT_EQ(image.pixels(), nullptr) << c.name;
    }
    Image missing(toWide(dir.path() + "/missing.png").c_str());
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
}

TEST(ImageCodec, JpegKeepsColoursWithinItsLoss)
{
    TempDir dir;
    auto bitmap = std::make_unique<Bitmap>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap->SetPixel(x, y, x < 8 ? Color(255, 200, 40, 40) : Color(255, 30, 60, 220));
    const std::string path = dir.path() + "/colours.jpg";
    const CLSID jpeg = encoderClsid(u"image/jpeg");
    ASSERT_EQ(bitmap->Save(toWide(path).c_str(), &jpeg), Ok);
    Bitmap loaded(toWide(path).c_str());
    ASSERT_EQ(loaded.GetLastStatus(), Ok);
    Color left, right;
    // The samples at x = 2 and x = 13 keep clear of the colour edge at x = 8, where JPEG loss is
    // greatest. The tolerance of 8 covers rounding and quantisation in the flat areas.
    loaded.GetPixel(2, 8, &left);
    loaded.GetPixel(13, 8, &right);
    EXPECT_EQ(left.GetA(), 255);
    EXPECT_NEAR(left.GetR(), 200, 8);
    EXPECT_NEAR(left.GetB(), 40, 8);
    EXPECT_NEAR(right.GetR(), 30, 8);
    EXPECT_NEAR(right.GetB(), 220, 8);
}

TEST(ImageCodec, FailedSavesLeaveNoFileBehind)
{
    TempDir dir;
    auto bitmap = sample();
    const CLSID png = encoderClsid(u"image/png");
    EXPECT_EQ(bitmap->Save(toWide(dir.path() + "/missing/folder/out.png").c_str(), &png), Win32Error);
    // A folder in the way of the file.
    std::filesystem::create_directory(dir.path() + "/taken");
    EXPECT_EQ(bitmap->Save(toWide(dir.path() + "/taken").c_str(), &png), Win32Error);
    // A folder without write permission (unless the tests run with the power to ignore it).
    const std::string locked = dir.path() + "/locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A user with the power to ignore permissions, such as root, gets write access here anyway,
    // and the save would succeed; the check is then left out.
    const bool enforced = access(locked.c_str(), W_OK) != 0;
    if (enforced) {
        EXPECT_EQ(bitmap->Save(toWide(locked + "/out.png").c_str(), &png), Win32Error);
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

    // Only regular files count, because the test itself made the folders. The search is recursive
    // and by type, so a partly written file under another name would be found too.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file())
            left.push_back(entry.path().string());
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();

    // A CLSID that belongs to no encoder is refused, as is a bitmap without pixels, and neither
    // may create x.png.
    const CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(bitmap->Save(toWide(dir.path() + "/x.png").c_str(), &unknown), InvalidParameter);
    Bitmap empty(0, 0);
    EXPECT_NE(empty.Save(toWide(dir.path() + "/x.png").c_str(), &png), Ok);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.png"));

    // A successful save replaces an existing file whole.
    const std::string path = dir.write("existing.png", "old content");
    EXPECT_EQ(bitmap->Save(toWide(path).c_str(), &png), Ok);
    // The old content was no picture, so a width of 4 can only come from the newly saved sample.
    EXPECT_EQ(Image(toWide(path).c_str()).GetWidth(), 4u);
}

// A save puts a new picture where the host asked and keeps what was there: a name as long as the
// file system allows, the old file's mode, owner and other names. What is no regular file (a link,
// a FIFO) is refused and left alone, and nothing is left behind.
TEST(ImageCodec, SavesKeepWhatIsThere)
{
    TempDir dir;
    auto bitmap = sample();
    const CLSID png = encoderClsid(u"image/png");
    auto save = [&](const std::string& path) { return bitmap->Save(toWide(path).c_str(), &png); };
    auto width = [](const std::string& path) { return Image(toWide(path).c_str()).GetWidth(); };

    const std::string longest = dir.path() + "/" + std::string(NAME_MAX - 4, 'n') + ".png";
    EXPECT_EQ(save(longest), Ok) << "a name of NAME_MAX bytes";

    const std::string privateFile = dir.write("private.png", "old");
    chmod(privateFile.c_str(), 0600);
    ASSERT_EQ(save(privateFile), Ok);
    struct stat info {};
    ASSERT_EQ(stat(privateFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(privateFile.c_str(), 65534, 65534), 0);
        ASSERT_EQ(save(privateFile), Ok);
        ASSERT_EQ(stat(privateFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u) << "root keeps the owner";
    }

    const std::string linked = dir.write("linked.png", "old");
    const std::string other = dir.path() + "/other-name.png";
    ASSERT_EQ(link(linked.c_str(), other.c_str()), 0);
    ASSERT_EQ(save(linked), Ok);
    EXPECT_EQ(width(other), 4u) << "the other name sees the new picture";

    static std::vector<std::string> lines;
    qvtx::win::setDebugSink([](const char* line, void*) { lines.emplace_back(line); }, nullptr);
    const std::string fifo = dir.path() + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(save(fifo), Win32Error);
    EXPECT_EQ(errno, EEXIST);
    qvtx::win::setDebugSink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "cannot write " + fifo + ": it is a FIFO, not a regular file, and is left as it is");
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO stays";

    const std::string target = dir.write("target.png", "not to be written");
    const std::string symbolic = dir.path() + "/symbolic.png";
    ASSERT_EQ(symlink(target.c_str(), symbolic.c_str()), 0);
    EXPECT_EQ(save(symbolic), Win32Error);
    EXPECT_EQ(errno, ELOOP);
    ASSERT_EQ(lstat(symbolic.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not to be written");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 7u) << "no temporary file is left";
}

TEST(ImageCodec, WidePathsReachTheFileSystemAsUtf8)
{
    TempDir dir;
    // The name mixes three-byte UTF-8 sequences with a four-byte one, which takes a surrogate pair
    // in UTF-16. Checking the original byte string afterwards shows that the conversion back is
    // exact.
    const std::string path = dir.path() + "/\xE5\xAD\x97\xE5\xB9\x95 \xF0\x9F\x8E\xAC.png";
    auto bitmap = sample();
    const CLSID png = encoderClsid(u"image/png");
    ASSERT_EQ(bitmap->Save(toWide(path).c_str(), &png), Ok);
    EXPECT_TRUE(std::filesystem::exists(path));
    // FromFile returns a pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<Image> loaded(Image::FromFile(toWide(path).c_str()));
    EXPECT_EQ(loaded->GetLastStatus(), Ok);
    EXPECT_EQ(loaded->GetHeight(), 2u);
}

TEST(ImageCodec, PngColourTypesDecodeToArgb)
{
    TempDir dir;
    using std::string;
    struct Case {
        const char* name;
        string file;
        ARGB first, second; // straight ARGB of the two pixels
    };
    // Each scan line starts with a filter byte, 0 for none, and the explicit lengths keep the zero
    // bytes. At depth 1, 0x80 is the bits 1 and 0: white, then black. The tRNS chunk has one
    // entry, so palette colour 1 stays opaque. The last case uses filter 2, which adds the row
    // above: 10 20 30 plus 01 01 01 gives 11 21 31.
    const Case cases[] = {
        {"gray 8", pngOf(2, 1, 8, 0, string("\0\x10\xF0", 3)), 0xFF101010, 0xFFF0F0F0},
        {"gray 16", pngOf(2, 1, 16, 0, string("\0\x80\x00\xFF\xFF", 5)), 0xFF808080, 0xFFFFFFFF},
        {"gray 1", pngOf(2, 1, 1, 0, string("\0\x80", 2)), 0xFFFFFFFF, 0xFF000000},
        {"gray alpha", pngOf(2, 1, 8, 4, string("\0\x40\x80\xFF\x00", 5)), 0x80404040, 0x00000000},
        {"rgb 8", pngOf(2, 1, 8, 2, string("\0\x01\x02\x03\xFA\xFB\xFC", 7)), 0xFF010203, 0xFFFAFBFC},
        {"rgba 16", pngOf(2, 1, 16, 6, string("\0\xFF\xFF\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 17)),
         0x80FF0000, 0xFF000000},
        {"palette with transparency",
         pngOf(2, 1, 8, 3, string("\0\x00\x01", 3),
               chunk("PLTE", string("\xFF\x00\x00\x00\x00\xFF", 6)) + chunk("tRNS", string("\x80", 1))),
         0x80FF0000, 0xFF0000FF},
        {"rgb with up filter on a second row", pngOf(1, 2, 8, 2, string("\0\x10\x20\x30\x02\x01\x01\x01", 8)),
         0xFF102030, 0xFF112131},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(qvtx::test::toWide(dir.write("colour.png", c.file)).c_str());
        ASSERT_EQ(bitmap.GetLastStatus(), Ok) << c.name;
        Color first, second;
        // The last case is one pixel wide and two high, so its second pixel lies below the first
        // instead of beside it.
        const bool wide = bitmap.GetWidth() == 2;
        bitmap.GetPixel(0, 0, &first);
        bitmap.GetPixel(wide ? 1 : 0, wide ? 0 : 1, &second);
        EXPECT_EQ(first.GetValue(), c.first) << c.name;
        EXPECT_EQ(second.GetValue(), c.second) << c.name;
    }
}
