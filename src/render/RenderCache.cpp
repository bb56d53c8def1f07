#include "render/RenderCache.h"

#include "window/TextDlg.h"
#include "platform/win/Numeric.h"

#include <cstring>

bool RenderInputs::capture(const CTextDlg& dlg)
{
    if (!dlg.m_pTextArea || !dlg.m_pTextListResult)
        return false;
    width = qvtx::truncToInt(static_cast<float>(dlg.m_nTextWidth) * dlg.m_fImageScale);
    height = qvtx::truncToInt(static_cast<float>(dlg.m_nTextHeight) * dlg.m_fImageScale);
    imageScale = dlg.m_fImageScale;
    caretPos = dlg.m_nCaretPos;
    editing = dlg.m_bEditing;
    caretActive = (dlg.m_bEditing || dlg.m_bCaretShow) ? 1 : 0;
    std::memcpy(&textArea, dlg.m_pTextArea, sizeof(TextArea));
    std::memcpy(&layoutArea, dlg.m_pTextListResult, sizeof(TextArea));
    lines.resize(static_cast<std::size_t>(dlg.m_arrLines.GetSize()));
    for (int i = 0; i < dlg.m_arrLines.GetSize(); ++i)
        lines[static_cast<std::size_t>(i)] = dlg.m_arrLines[i].str();
    return true;
}

bool RenderInputs::operator==(const RenderInputs& other) const
{
    return width == other.width && height == other.height && imageScale == other.imageScale &&
           caretPos == other.caretPos && editing == other.editing && caretActive == other.caretActive &&
           lines == other.lines && std::memcmp(&textArea, &other.textArea, sizeof(TextArea)) == 0 &&
           std::memcmp(&layoutArea, &other.layoutArea, sizeof(TextArea)) == 0;
}

void RenderCacheDeleter::operator()(RenderCache* cache) const
{
    delete cache;
}
