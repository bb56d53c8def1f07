/* A small host of libQVTXTextCtrl: a preview window on the library's desktop, a control made
 * from a template held in memory (as a project file would hold it) over it, one text changed and
 * one area exported for a 1920-wide video.
 *
 *   host TEMPLATE TEXT OUT.png
 *
 * docs/host-guide.md explains every call used here.
 */
#include <QVTXTextCtrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The whole file at `path` as a terminated string, or null. */
static char* read_file(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return NULL;
    char* text = NULL;
    size_t size = 0;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
        char* grown = realloc(text, size + got + 1);
        if (!grown) {
            free(text);
            fclose(file);
            return NULL;
        }
        text = grown;
        memcpy(text + size, chunk, got);
        size += got;
    }
    fclose(file);
    if (!text)
        text = calloc(1, 1);
    else
        text[size] = 0;
    return text;
}

/* The folder part of a path ("." when it has none), in `folder` of `capacity` bytes. */
static void folder_of(const char* path, char* folder, size_t capacity)
{
    const char* slash = strrchr(path, '/');
    size_t n = slash ? (size_t)(slash - path) : 0;
    if (!slash || n + 1 > capacity) {
        snprintf(folder, capacity, ".");
        return;
    }
    memcpy(folder, path, n ? n : 1);
    folder[n ? n : 1] = 0;
}

/* The library takes UTF-16 text and paths: UTF-8 in a new buffer of at least `minimum` units. */
static QVTX_WCHAR* to_utf16(const char* utf8, int minimum)
{
    int needed = qvtxHostUtf8ToUtf16(utf8, NULL, 0);
    if (needed <= 0)
        return NULL;
    QVTX_WCHAR* wide = calloc((size_t)(needed > minimum ? needed : minimum), sizeof *wide);
    if (wide)
        qvtxHostUtf8ToUtf16(utf8, wide, needed);
    return wide;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: host TEMPLATE TEXT OUT.png\n");
        return 2;
    }
    char* json = read_file(argv[1]);
    if (!json) {
        perror(argv[1]);
        return 2;
    }
    char folder[1024];
    folder_of(argv[1], folder, sizeof folder);
    /* An export may write a video's path back into its path argument: that buffer holds 1024 units. */
    QVTX_WCHAR* text = to_utf16(argv[2], 0);
    QVTX_WCHAR* picture = to_utf16(argv[3], 1024);
    if (!text || !picture || qvtxHostUtf8ToUtf16(argv[3], NULL, 0) > 1024) {
        fprintf(stderr, "host: an argument cannot be taken\n");
        return 2;
    }
    printf("libQVTXTextCtrl %s\n", qvtxHostVersion());

    /* The host's preview window: 1280 x 720, showing a 16:9 video. */
    HWND preview = qvtxHostCreateWindow(0, 0, 1280, 720);
    SubtitleCtrl* ctrl = qvtxHostCreateTextWndFromJson(preview, 16.0 / 9.0, json, folder, 1, 0);
    free(json);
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
        char shown[4096];
        TextWndGetTextParam(ctrl, index, &param);
        if (qvtxHostUtf16ToUtf8(param.szText, shown, sizeof shown) <= (int)sizeof shown)
            printf("area %d: text \"%s\" in %d px\n", index, shown, param.nFontSize);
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
    free(text);
    free(picture);
    return status;
}
