#include "platform/gfx/IcuGraphemes.h"

#include "platform/gfx/IcuBreakText.h"

namespace Gdiplus {

namespace {

void codePointStarts(const char16_t* text, std::size_t length, std::vector<bool>* starts)
{
    for (std::size_t i = 1; i < length; ++i)
        (*starts)[i] = !(text[i] >= 0xDC00 && text[i] <= 0xDFFF && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF);
}

// Below U+0300 no character extends or joins the one before it: only CR LF stays together.
bool plainStarts(const char16_t* text, std::size_t length, std::vector<bool>* starts)
{
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] >= 0x300)
            return false;
    for (std::size_t i = 1; i < length; ++i)
        (*starts)[i] = !(text[i - 1] == u'\r' && text[i] == u'\n');
    return true;
}

} // namespace

void graphemeStarts(const char16_t* text, std::size_t length, std::vector<bool>* starts)
{
    starts->assign(length + 1, false);
    (*starts)[0] = true;
    (*starts)[length] = true;
    if (plainStarts(text, length, starts))
        return;
    const BreakText broken(UBRK_CHARACTER, text, length);
    UBreakIterator* it = broken.iterator();
    if (!it) {
        codePointStarts(text, length, starts);
        return;
    }
    for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it))
        (*starts)[std::size_t(p)] = true;
}

} // namespace Gdiplus
