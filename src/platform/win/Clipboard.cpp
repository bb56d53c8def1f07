#include "platform/win/Clipboard.h"

#include "platform/win/Limits.h"

namespace qvtx::win {

namespace {

std::u16string text;
std::uint64_t changes = 0;

} // namespace

bool setClipboardText(std::u16string_view t)
{
    if (t.size() > kMaxClipboardUnits)
        return false;
    text.assign(t);
    ++changes;
    return true;
}

const std::u16string& clipboardText()
{
    return text;
}

std::uint64_t clipboardChanges()
{
    return changes;
}

void resetClipboard()
{
    text.clear();
    text.shrink_to_fit();
    ++changes;
}

} // namespace qvtx::win
