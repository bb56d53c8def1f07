#include "render/RenderCache.h"

#include "render/TextRenderer.h"

#include <algorithm>
#include <iterator>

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
    areaChanges = view.areaChanges;
    const int drawn[6] = {view.selectionStart, view.selectionEnd, view.underlineStart,
                          view.underlineEnd,   view.segmentStart,  view.segmentEnd};
    std::copy(std::begin(drawn), std::end(drawn), std::begin(ranges));
    return true;
}

bool RenderInputs::operator==(const RenderInputs& other) const
{
    return width == other.width && height == other.height && imageScale == other.imageScale &&
           caretPos == other.caretPos && editing == other.editing && caretActive == other.caretActive &&
           areaChanges == other.areaChanges && std::equal(std::begin(ranges), std::end(ranges), std::begin(other.ranges));
}
