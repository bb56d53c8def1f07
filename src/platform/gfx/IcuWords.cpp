#include "platform/gfx/IcuWords.h"

#include "platform/gfx/IcuBreakText.h"

namespace Gdiplus {

namespace {

bool asciiWordUnit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

void asciiWords(const char16_t* text, std::size_t length, std::vector<WordSpan>* words)
{
    for (std::size_t i = 0; i < length;) {
        if (!asciiWordUnit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < length && asciiWordUnit(text[i]))
            ++i;
        words->push_back({start, i});
    }
}

} // namespace

void wordSpans(const char16_t* text, std::size_t length, std::vector<WordSpan>* words)
{
    words->clear();
    const BreakText broken(UBRK_WORD, text, length);
    UBreakIterator* it = broken.iterator();
    if (!it) {
        asciiWords(text, length, words);
        return;
    }
    // Each boundary's rule status tells what the segment before it is.
    for (int32_t start = ubrk_first(it), end = ubrk_next(it); end != UBRK_DONE; start = end, end = ubrk_next(it))
        if (ubrk_getRuleStatus(it) >= UBRK_WORD_NONE_LIMIT)
            words->push_back({std::size_t(start), std::size_t(end)});
}

} // namespace Gdiplus
