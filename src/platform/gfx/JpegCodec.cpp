/*
 * Decodes and encodes JPEG files with libjpeg, turning the library's fatal errors into status
 * values. Such an error jumps out of the library to the setjmp in readJpeg or writeJpegRows,
 * skipping everything in between. Whatever has to be released therefore lives in a JpegRead or
 * JpegWrite owned by the caller of that function, which cleans up after success and failure alike.
 * Pixels pass through a buffer of one row, where samples are converted to or from 32-bit ARGB.
 */
#include "platform/gfx/JpegCodec.h"

#include "platform/gfx/AtomicFile.h"

#include <csetjmp>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <jpeglib.h>
#include <jerror.h>

namespace qvtx::gfx {

namespace {

// base must stay the first member: libjpeg only knows the address of base, and errorExit casts it
// back to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that this handler never returns. The jump runs no destructors, so the functions
// that call setjmp must not hold locals that need one.
void errorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void silent(j_common_ptr) {}

// Warnings are ignored except the one for data that ends early, which is treated as an error.
void emitMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings. At the end of its input the stdio source raises this one and
    // supplies an end marker itself, so decoding would otherwise carry on and succeed.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        errorExit(info);
}

void installErrorManager(ErrorManager* errors, jpeg_compress_struct* c, jpeg_decompress_struct* d)
{
    // jpeg_std_error fills in every handler, so the replacements have to come after it.
    jpeg_error_mgr* base = jpeg_std_error(&errors->base);
    base->error_exit = errorExit;
    base->output_message = silent;
    base->emit_message = emitMessage;
    if (c)
        c->err = base;
    if (d)
        d->err = base;
}

// A progressive file may hold any number of scans, each decoded over the whole picture; real
// files have about ten.
constexpr int kMaxScans = 500;
// Beyond the pixels themselves, a progressive picture of the largest accepted size needs some
// 400 MB of coefficients; more than this is refused.
constexpr long kMaxDecoderMemory = 512L << 20;

// libjpeg calls this repeatedly while it decodes. Scan 500 still passes and scan 501 ends the
// decoding. The cast holds because only readJpeg installs it, on a decompressor.
void limitScans(j_common_ptr info)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > kMaxScans)
        errorExit(info);
}

// failure starts as GenericError and is changed only just before a plain return, so an error that
// arrives by longjmp reports GenericError.
struct JpegRead {
    ErrorManager errors{};
    jpeg_decompress_struct info{};
    jpeg_progress_mgr progress{};
    std::uint32_t* pixels = nullptr;
    JSAMPLE* row = nullptr;
    Gdiplus::Status failure = Gdiplus::GenericError;
};

bool readJpeg(std::FILE* file, JpegRead* r, DecodedImage* out)
{
    // Has to come before the first libjpeg call, since even creating the decompressor can fail and
    // jump here.
    if (setjmp(r->errors.jump))
        return false;
    jpeg_create_decompress(&r->info);
    // Creation clears the structure and sets up its memory manager, so the memory limit and the
    // progress hook can only be set afterwards.
    r->info.mem->max_memory_to_use = kMaxDecoderMemory;
    r->progress.progress_monitor = limitScans;
    r->info.progress = &r->progress;
    jpeg_stdio_src(&r->info, file);
    if (jpeg_read_header(&r->info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!declaredSizeAcceptable(r->info.image_width, r->info.image_height)) {
        r->failure = Gdiplus::OutOfMemory;
        return false;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so these files are read as four inks and
    // combined in the loop below.
    const bool cmyk = r->info.jpeg_color_space == JCS_CMYK || r->info.jpeg_color_space == JCS_YCCK;
    r->info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&r->info);

    const JDIMENSION width = r->info.output_width;
    const JDIMENSION height = r->info.output_height;
    const int components = r->info.output_components;
    // The cast makes the product size_t arithmetic; JDIMENSION alone is only 32 bits wide.
    r->pixels = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    r->row = static_cast<JSAMPLE*>(std::malloc(static_cast<std::size_t>(width) * components));
    if (!r->pixels || !r->row) {
        r->failure = Gdiplus::OutOfMemory;
        return false;
    }
    while (r->info.output_scanline < height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        std::uint32_t* target = r->pixels + static_cast<std::size_t>(r->info.output_scanline) * width;
        JSAMPROW rows[1] = {r->row};
        if (jpeg_read_scanlines(&r->info, rows, 1) != 1)
            return false;
        const JSAMPLE* p = r->row;
        for (JDIMENSION x = 0; x < width; ++x, p += components) {
            std::uint32_t red, green, blue;
            if (cmyk) {
                // Files with CMYK data store the inks inverted, as the usual writers do.
                const std::uint32_t k = p[3];
                // With inverted inks 255 means no ink, so colour and black simply multiply: 200
                // with k = 128 gives 25600 / 255 = 100.
                red = p[0] * k / 255;
                green = p[1] * k / 255;
                blue = p[2] * k / 255;
            } else {
                red = p[0];
                green = p[1];
                blue = p[2];
            }
            target[x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    }
    // Reads on to the end marker and can still jump, so the pixels stay with r, where decodeJpeg
    // frees them, until this has returned.
    jpeg_finish_decompress(&r->info);
    out->pixels = r->pixels;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    // Passes ownership to out; without this decodeJpeg would free the pixels just handed over.
    r->pixels = nullptr;
    return true;
}

struct JpegWrite {
    ErrorManager errors{};
    jpeg_compress_struct info{};
    JSAMPLE* row = nullptr;
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
    int strideBytes = 0;
};

bool writeJpegRows(std::FILE* file, JpegWrite* w)
{
    if (setjmp(w->errors.jump))
        return false;
    jpeg_create_compress(&w->info);
    jpeg_stdio_dest(&w->info, file);
    w->info.image_width = static_cast<JDIMENSION>(w->width);
    w->info.image_height = static_cast<JDIMENSION>(w->height);
    w->info.input_components = 3;
    w->info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first, and the quality afterwards
    // adjusts the tables the defaults install.
    jpeg_set_defaults(&w->info);
    jpeg_set_quality(&w->info, 90, TRUE);
    jpeg_start_compress(&w->info, TRUE);
    while (w->info.next_scanline < w->info.image_height) {
        // The stride counts bytes and may exceed width * 4, so the row is found through a byte
        // pointer.
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(w->pixels) +
            static_cast<std::ptrdiff_t>(w->info.next_scanline) * w->strideBytes);
        JSAMPLE* out = w->row;
        for (int x = 0; x < w->width; ++x, out += 3) {
            out[0] = static_cast<JSAMPLE>(source[x] >> 16);
            out[1] = static_cast<JSAMPLE>(source[x] >> 8);
            out[2] = static_cast<JSAMPLE>(source[x]);
        }
        JSAMPROW rows[1] = {w->row};
        jpeg_write_scanlines(&w->info, rows, 1);
    }
    jpeg_finish_compress(&w->info);
    return true;
}

Gdiplus::Status writeJpegTo(std::FILE* file, void* context)
{
    auto* w = static_cast<JpegWrite*>(context);
    installErrorManager(&w->errors, &w->info, nullptr);
    w->row = static_cast<JSAMPLE*>(std::malloc(static_cast<std::size_t>(w->width) * 3));
    Gdiplus::Status status = Gdiplus::OutOfMemory;
    if (w->row)
        status = writeJpegRows(file, w) ? Gdiplus::Ok : Gdiplus::Win32Error;
    // Also reached when the row allocation failed and no compressor was created; the zeroed
    // structure then has a null memory manager, which libjpeg's destroy accepts.
    jpeg_destroy_compress(&w->info);
    std::free(w->row);
    w->row = nullptr;
    // Bytes still buffered by stdio may fail to reach the disk only now, for example when it is
    // full.
    if (status == Gdiplus::Ok && std::fflush(file) != 0)
        status = Gdiplus::Win32Error;
    return status;
}

} // namespace

Gdiplus::Status decodeJpeg(std::FILE* file, DecodedImage* out)
{
    JpegRead r;
    installErrorManager(&r.errors, nullptr, &r.info);
    const bool ok = readJpeg(file, &r, out);
    jpeg_destroy_decompress(&r.info);
    std::free(r.row);
    std::free(r.pixels);
    return ok ? Gdiplus::Ok : r.failure;
}

Gdiplus::Status writeJpeg(const std::string& pathUtf8, int width, int height, const std::uint32_t* premultipliedArgb,
                          int strideBytes)
{
    // 65500 is libjpeg's own limit on a side. It is tested before width * 4 is computed, which
    // therefore cannot overflow.
    if (width <= 0 || height <= 0 || width > 65500 || height > 65500 || !premultipliedArgb || strideBytes < width * 4)
        return Gdiplus::InvalidParameter;
    JpegWrite w;
    w.width = width;
    w.height = height;
    w.pixels = premultipliedArgb;
    w.strideBytes = strideBytes;
    return writeFileAtomically(pathUtf8, writeJpegTo, &w);
}

} // namespace qvtx::gfx
