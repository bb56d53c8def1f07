#include "platform/gfx/IcuLineBreak.h"

#include "platform/gfx/Startup.h"

#include <unicode/ubrk.h>

#include <climits>

namespace Gdiplus {

namespace {

static_assert(sizeof(UChar) == sizeof(char16_t), "ICU's units are UTF-16 units");

// Opening a line iterator loads and compiles its rules; one is kept and given each paragraph.
UBreakIterator* lineIterator = nullptr;

void closeLineIterator()
{
    ubrk_close(lineIterator);
    lineIterator = nullptr;
}

UBreakIterator* iterator()
{
    if (!lineIterator) {
        UErrorCode status = U_ZERO_ERROR;
        lineIterator = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(lineIterator);
            lineIterator = nullptr;
            return nullptr;
        }
        registerShutdownHandler(closeLineIterator);
    }
    return lineIterator;
}

} // namespace

void lineBreakOpportunities(const char16_t* text, std::size_t length, std::vector<bool>* breaks)
{
    breaks->assign(length + 1, false);
    UBreakIterator* it = iterator();
    if (!it || length > std::size_t(INT32_MAX))
        return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(it, reinterpret_cast<const UChar*>(text), static_cast<int32_t>(length), &status);
    if (U_FAILURE(status))
        return;
    for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it))
        (*breaks)[std::size_t(p)] = true;
    // The iterator must not keep a pointer to text it does not own.
    status = U_ZERO_ERROR;
    ubrk_setText(it, nullptr, 0, &status);
}

} // namespace Gdiplus
