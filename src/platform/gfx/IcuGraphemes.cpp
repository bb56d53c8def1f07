#include "platform/gfx/IcuGraphemes.h"

#include "platform/gfx/Startup.h"

#include <unicode/ubrk.h>

#include <climits>

namespace Gdiplus {

namespace {

static_assert(sizeof(UChar) == sizeof(char16_t), "ICU's units are UTF-16 units");

// Opening an iterator loads its rules; one is kept and given each text.
UBreakIterator* characterIterator = nullptr;

void closeCharacterIterator()
{
    ubrk_close(characterIterator);
    characterIterator = nullptr;
}

UBreakIterator* iterator()
{
    if (!characterIterator) {
        UErrorCode status = U_ZERO_ERROR;
        characterIterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(characterIterator);
            characterIterator = nullptr;
            return nullptr;
        }
        registerShutdownHandler(closeCharacterIterator);
    }
    return characterIterator;
}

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
    UBreakIterator* it = iterator();
    if (!it || length > std::size_t(INT32_MAX)) {
        codePointStarts(text, length, starts);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(it, reinterpret_cast<const UChar*>(text), static_cast<int32_t>(length), &status);
    if (U_FAILURE(status)) {
        codePointStarts(text, length, starts);
        return;
    }
    for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it))
        (*starts)[std::size_t(p)] = true;
    // The iterator must not keep a pointer to text it does not own.
    status = U_ZERO_ERROR;
    ubrk_setText(it, nullptr, 0, &status);
}

} // namespace Gdiplus
