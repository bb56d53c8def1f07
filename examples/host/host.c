/* A small host of libQVTXTextCtrl: a preview window on the library's desktop, a control made
 * from a template over it, one text changed and one area exported for a 1920-wide video.
 *
 *   host TEMPLATE TEXT OUT.png
 */
#include <QVTXTextCtrl.h>

#include <stdio.h>
#include <string.h>

/* The library takes UTF-16 text and paths; this turns UTF-8 into a terminated UTF-16 buffer.
 * Returns 0 when the text does not fit. */
static int to_utf16(const char* in, QVTX_WCHAR* out, size_t capacity)
{
    size_t n = 0;
    const unsigned char* p = (const unsigned char*)in;
    while (*p) {
        unsigned long cp = *p++;
        int extra = cp < 0x80 ? 0 : cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
        cp &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        while (extra-- > 0 && (*p & 0xC0) == 0x80)
            cp = (cp << 6) | (*p++ & 0x3F);
        if (n + (cp >= 0x10000 ? 2 : 1) >= capacity)
            return 0;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[n++] = (QVTX_WCHAR)(0xD800 + (cp >> 10));
            out[n++] = (QVTX_WCHAR)(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = (QVTX_WCHAR)cp;
        }
    }
    out[n] = 0;
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: host TEMPLATE TEXT OUT.png\n");
        return 2;
    }
    /* Paths and texts cross the API in buffers of 1024 units; an export may write a path back. */
    static QVTX_WCHAR templatePath[1024], text[1024], picture[1024];
    if (!to_utf16(argv[1], templatePath, 1024) || !to_utf16(argv[2], text, 1024) ||
        !to_utf16(argv[3], picture, 1024)) {
        fprintf(stderr, "host: an argument is too long\n");
        return 2;
    }
    printf("libQVTXTextCtrl %s\n", qvtxHostVersion());

    /* The host's preview window: 1280 x 720, showing a 16:9 video. */
    HWND preview = qvtxHostCreateWindow(0, 0, 1280, 720);
    SubtitleCtrl* ctrl = CreateTextWnd(preview, 16.0 / 9.0, templatePath, 1, 0);
    if (!ctrl) {
        fprintf(stderr, "host: cannot create the control from %s\n", argv[1]);
        qvtxHostDestroyWindow(preview);
        return 1;
    }

    /* The first text area gets the new text. */
    int index = -1;
    TextParam param;
    for (int i = 0; i < TextWndGetWindowCount(ctrl) && index < 0; ++i) {
        memset(&param, 0, sizeof param);
        if (TextWndGetTextParam(ctrl, i, &param) && param.nType == 0)
            index = i;
    }
    int status = 1;
    if (index < 0) {
        fprintf(stderr, "host: %s has no text\n", argv[1]);
    } else if (!TextWndUpdateText(ctrl, index, text)) {
        fprintf(stderr, "host: cannot change the text of area %d\n", index);
    } else {
        double left = 0, top = 0, right = 0, bottom = 0;
        TextWndGetShowRect(ctrl, index, &left, &top, &right, &bottom);
        printf("area %d: box %.3f %.3f %.3f %.3f of the frame\n", index, left, top, right, bottom);
        if (TextWndSaveImage2(ctrl, index, picture, 1920, 1080)) {
            printf("area %d: %s\n", index, argv[3]);
            status = 0;
        } else {
            perror(argv[3]);
        }
    }
    DestoryTextWnd(ctrl);
    qvtxHostDestroyWindow(preview);
    return status;
}
