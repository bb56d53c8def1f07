#include "platform/gfx/IcuBreakText.h"

#include "platform/gfx/Startup.h"

#include <climits>

namespace Gdiplus {

namespace {

static_assert(sizeof(UChar) == sizeof(char16_t), "ICU's units are UTF-16 units");

// By kind: UBRK_CHARACTER, UBRK_WORD, UBRK_LINE.
UBreakIterator* kept[UBRK_LINE + 1] = {};

void closeIterators()
{
    for (UBreakIterator*& it : kept) {
        ubrk_close(it);
        it = nullptr;
    }
}

UBreakIterator* keptIterator(UBreakIteratorType kind)
{
    if (kind < 0 || kind > UBRK_LINE)
        return nullptr;
    if (!kept[kind]) {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* opened = ubrk_open(kind, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(opened);
            return nullptr;
        }
        registerShutdownHandler(closeIterators);
        kept[kind] = opened;
    }
    return kept[kind];
}

} // namespace

BreakText::BreakText(UBreakIteratorType kind, const char16_t* text, std::size_t length)
{
    UBreakIterator* it = keptIterator(kind);
    if (!it || length > std::size_t(INT32_MAX))
        return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(it, reinterpret_cast<const UChar*>(text), static_cast<int32_t>(length), &status);
    if (!U_FAILURE(status))
        iterator_ = it;
}

BreakText::~BreakText()
{
    if (!iterator_)
        return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator_, nullptr, 0, &status);
}

} // namespace Gdiplus
