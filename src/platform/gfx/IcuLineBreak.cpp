#include "platform/gfx/IcuLineBreak.h"

#include "platform/gfx/IcuBreakText.h"

namespace Gdiplus {

void lineBreakOpportunities(const char16_t* text, std::size_t length, std::vector<bool>* breaks)
{
    breaks->assign(length + 1, false);
    const BreakText broken(UBRK_LINE, text, length);
    if (UBreakIterator* it = broken.iterator())
        for (int32_t p = ubrk_first(it); p != UBRK_DONE; p = ubrk_next(it))
            (*breaks)[std::size_t(p)] = true;
}

} // namespace Gdiplus
