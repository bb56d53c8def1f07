#include "platform/gfx/IcuWords.h"

#include "platform/gfx/Startup.h"

#include <unicode/ubrk.h>

#include <climits>

namespace Gdiplus {

namespace {

static_assert(sizeof(UChar) == sizeof(char16_t), "ICU's units are UTF-16 units");

// Opening an iterator loads its rules and dictionaries; one is kept and given each text.
UBreakIterator* wordIterator = nullptr;

void closeWordIterator()
{
    ubrk_close(wordIterator);
    wordIterator = nullptr;
}

UBreakIterator* iterator()
{
    if (!wordIterator) {
        UErrorCode status = U_ZERO_ERROR;
        wordIterator = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(wordIterator);
            wordIterator = nullptr;
            return nullptr;
        }
        registerShutdownHandler(closeWordIterator);
    }
    return wordIterator;
}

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
    UBreakIterator* it = iterator();
    if (!it || length > std::size_t(INT32_MAX)) {
        asciiWords(text, length, words);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(it, reinterpret_cast<const UChar*>(text), static_cast<int32_t>(length), &status);
    if (U_FAILURE(status)) {
        asciiWords(text, length, words);
        return;
    }
    // Each boundary's rule status tells what the segment before it is.
    for (int32_t start = ubrk_first(it), end = ubrk_next(it); end != UBRK_DONE; start = end, end = ubrk_next(it))
        if (ubrk_getRuleStatus(it) >= UBRK_WORD_NONE_LIMIT)
            words->push_back({std::size_t(start), std::size_t(end)});
    // The iterator must not keep a pointer to text it does not own.
    status = U_ZERO_ERROR;
    ubrk_setText(it, nullptr, 0, &status);
}

} // namespace Gdiplus
