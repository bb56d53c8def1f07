/*
 * Turns the control's callbacks into compact JSON lines on stdout. Each callback builds one object
 * with a fixed event name and the area's index and hands it to printJsonLine, so the line is out
 * before the callback returns to the control. The change callback also gives an answer, which
 * depends on a flag the caller owns and shares through the user pointer. The cursor line comes
 * from a direct call and not from a callback.
 */
#include "HostEvents.h"

#include "Json.h"
#include "Output.h"
#include "Session.h"

namespace qvtxtool {

namespace {

// `user` points to the veto.
int onChange(int index, int kind, double left, double top, double right, double bottom, void* user)
{
    JsonWriter json(false);
    json.beginObject().value("event", "change").value("index", index).value("kind", kind);
    json.value("left", left).value("top", top).value("right", right).value("bottom", bottom).endObject();
    printJsonLine(json);
    // The flag is read at the moment of the move, so flipping it later takes effect without
    // registering again; 0 refuses the change.
    return kind == 1 && *static_cast<const bool*>(user) ? 0 : 1;
}

int onTextChange(int index, const char16_t* text, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "textChange").value("index", index).value("text", utf16ToUtf8(text)).endObject();
    printJsonLine(json);
    return 0;
}

int onMouse(int index, int event, int x, int y, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "mouse").value("index", index).value("kind", event);
    json.value("x", x).value("y", y).endObject();
    printJsonLine(json);
    return 0;
}

int onFocus(int index, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "focus").value("index", index).endObject();
    printJsonLine(json);
    return 0;
}

int onKillFocus(int index, void*)
{
    JsonWriter json(false);
    json.beginObject().value("event", "killFocus").value("index", index).endObject();
    printJsonLine(json);
    return 0;
}

} // namespace

void printHostEvents(SubtitleCtrl* ctrl, const bool* veto)
{
    // The cast is there because the slot takes a plain void pointer; onChange reads the flag as
    // const.
    TextWndSetChangeEventFun(ctrl, onChange, const_cast<bool*>(veto));
    TextWndSetTextChangeEventFun(ctrl, onTextChange, nullptr);
    TextWndSetFocusEventFun(ctrl, onFocus, nullptr);
    TextWndKillFocusEventFun(ctrl, onKillFocus, nullptr);
}

void printMouseEvents(SubtitleCtrl* ctrl)
{
    TextWndSetMouseEventFun(ctrl, onMouse, nullptr);
}

void printCursor(int id)
{
    JsonWriter json(false);
    printJsonLine(json.beginObject().value("event", "cursor").value("id", id).endObject());
}

} // namespace qvtxtool
