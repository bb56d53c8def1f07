#include "render/RenderCache.h"

#include "render/TextRenderer.h"

#include <cstring>

bool RenderInputs::capture(const TextRenderView& view)
{
    if (!view.area || !view.layout || !view.lines)
        return false;
    width = ScaledSide(view.textWidth, view.imageScale);
    height = ScaledSide(view.textHeight, view.imageScale);
    imageScale = view.imageScale;
    caretPos = view.caretPos;
    editing = view.editing ? 1 : 0;
    caretActive = (view.editing || view.caretShow) ? 1 : 0;
    std::memcpy(&textArea, view.area, sizeof(TextArea));
    std::memcpy(&layoutArea, view.layout, sizeof(TextArea));
    const CStringArray& from = *view.lines;
    lines.resize(static_cast<std::size_t>(from.GetSize()));
    for (int i = 0; i < from.GetSize(); ++i)
        lines[static_cast<std::size_t>(i)] = from[i].str();
    return true;
}

bool RenderInputs::operator==(const RenderInputs& other) const
{
    return width == other.width && height == other.height && imageScale == other.imageScale &&
           caretPos == other.caretPos && editing == other.editing && caretActive == other.caretActive &&
           lines == other.lines && std::memcmp(&textArea, &other.textArea, sizeof(TextArea)) == 0 &&
           std::memcmp(&layoutArea, &other.layoutArea, sizeof(TextArea)) == 0;
}
