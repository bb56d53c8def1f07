// The fields of an area, one line each: every copy of an area's record and every listing of its
// fields is made from this list (the public QvtxAreaState, the host's TextParam record, the JSON of
// `qvtx inspect` and `state`, the record fields `qvtx play` sets and the template keys `qvtx check`
// knows). The records themselves are declared in TextArea.h and the public header; the copies
// check at compile time that each declares exactly these fields, in this order.
//
// QVTX_AREA_FIELDS(X) calls X(member, kind, record, scope, key, alias, limit, low, high, meaning):
//   member   the field's name in TextArea, QvtxAreaState and TextParam
//   kind     Int, Flag (0 or 1), Real, Colour (red in the low byte), Rect (four floats), Text (UTF-16
//            array), Window (TextArea's own pointer to its window: in no public record) or Alignment
//            (the record's alignment code, derived from szAlignment: in TextParam alone)
//   record   what TextParam does with it: None (not in the record), Id (filled for every area,
//            never taken), ReadOnly (filled for every area, never taken, but a record may hold
//            another value), Every (filled and taken for every area), Text (filled and taken for a
//            text), ColourRect (filled and taken for a colour rectangle)
//   scope    the template's element lists whose objects hold it under `key`: None, Every, Text,
//            Image, Video, ColorRect
//   key      the template's key ("" for none)
//   alias    one more name a script may set it by ("" for none)
//   limit    for a template string, the units it may take with the terminator; 0 otherwise
//   low,high the range in which the library draws a template's number as written (low > high: any)
//   meaning  a few words that name it in messages
// The fields of TextParam come in this order in the host's record, whose layout is fixed.
#pragma once

// clang-format off
#define QVTX_AREA_FIELDS(X) \
    X(nType,           Int,       Id,         None,      "",               "",             0,    1, 0,          "kind") \
    X(nIndex,          Int,       Id,         None,      "",               "",             0,    1, 0,          "index") \
    X(pTextDlg,        Window,    None,       None,      "",               "",             0,    1, 0,          "window") \
    X(rtShow,          Rect,      None,       Every,     "showRect",       "",             0,    1, 0,          "show rectangle") \
    X(nMotion,         Int,       Every,      Every,     "motion",         "",             0,    1, 0,          "motion") \
    X(dMotionTime,     Real,      Every,      Every,     "motionTime",     "",             0,    1, 0,          "motion time") \
    X(dDelay,          Real,      Every,      Every,     "delay",          "",             0,    1, 0,          "delay") \
    X(dDuration,       Real,      ReadOnly,   Every,     "duration",       "",             0,    1, 0,          "duration") \
    X(dFadeInTime,     Real,      ReadOnly,   Every,     "fadeInTime",     "fadeIn",       0,    1, 0,          "fade-in time") \
    X(dFadeOutTime,    Real,      ReadOnly,   Every,     "fadeOutTime",    "fadeOut",      0,    1, 0,          "fade-out time") \
    X(szText,          Text,      Text,       Text,      "textContent",    "text",         1024, 1, 0,          "text") \
    X(szFontFile,      Text,      None,       Text,      "fontFile",       "",             64,   1, 0,          "font file") \
    X(szFontName,      Text,      Text,       Text,      "fontName",       "font",         64,   1, 0,          "font name") \
    X(nFontSize,       Int,       Text,       Text,      "fontSize",       "",             0,    0, 360,        "font size") \
    X(fScale,          Real,      None,       None,      "",               "",             0,    1, 0,          "display scale") \
    X(clrFont,         Colour,    Text,       Text,      "fontColor",      "",             0,    1, 0,          "font colour") \
    X(nMaxNum,         Int,       None,       Text,      "maxNum",         "",             0,    0, 2147483647, "character limit") \
    X(szAlignment,     Text,      None,       Text,      "alignment",      "",             64,   1, 0,          "alignment") \
    X(dAlpha,          Real,      Text,       Text,      "alpha",          "",             0,    0, 1,          "opacity") \
    X(nStrokeWidth,    Int,       Text,       Text,      "strokeWidth",    "",             0,    0, 2147483647, "outline width") \
    X(clrStroke,       Colour,    Text,       Text,      "strokeColor",    "",             0,    1, 0,          "outline colour") \
    X(nAngle,          Int,       None,       Text,      "angle",          "",             0,    1, 0,          "angle") \
    X(nShadow,         Int,       Text,       Text,      "shadow",         "",             0,    0, 2147483647, "shadow") \
    X(clrShadow,       Colour,    Text,       Text,      "shadowColor",    "",             0,    1, 0,          "shadow colour") \
    X(bMultiLine,      Flag,      None,       Text,      "multiLine",      "",             0,    0, 1,          "multi-line flag") \
    X(bBold,           Flag,      Text,       Text,      "bold",           "",             0,    0, 1,          "bold") \
    X(bItalic,         Flag,      Text,       Text,      "italic",         "",             0,    0, 1,          "italic") \
    X(bUnderline,      Flag,      Text,       None,      "",               "underline",    0,    1, 0,          "underline") \
    X(nAlignment,      Alignment, Text,       None,      "",               "alignment",    0,    1, 0,          "alignment code") \
    X(bVertical,       Flag,      Text,       Text,      "vertical",       "",             0,    0, 1,          "vertical writing") \
    X(bUseBackClr,     Flag,      Text,       Text,      "useBackClr",     "useBackColor", 0,    0, 1,          "background box") \
    X(clrBack,         Colour,    Text,       Text,      "backColor",      "",             0,    1, 0,          "background colour") \
    X(dBackColorAlpha, Real,      Text,       Text,      "backColorAlpha", "backAlpha",    0,    0, 1,          "background opacity") \
    X(clrRect,         Colour,    ColourRect, ColorRect, "color",          "rectColor",    0,    1, 0,          "rectangle colour") \
    X(szImagePath,     Text,      None,       Image,     "name",           "",             260,  1, 0,          "picture") \
    X(szVideoPath,     Text,      None,       Video,     "name",           "",             260,  1, 0,          "video") \
    X(szThumbPath,     Text,      None,       Video,     "thumb",          "",             260,  1, 0,          "thumbnail")
// clang-format on

// For X-macros that take only the fields of one record: QVTX_IN_<record>_<kind>(...) expands to its
// arguments for a field the record holds and to nothing otherwise.
#define QVTX_IN_AREA_Int(...) __VA_ARGS__
#define QVTX_IN_AREA_Flag(...) __VA_ARGS__
#define QVTX_IN_AREA_Real(...) __VA_ARGS__
#define QVTX_IN_AREA_Colour(...) __VA_ARGS__
#define QVTX_IN_AREA_Rect(...) __VA_ARGS__
#define QVTX_IN_AREA_Text(...) __VA_ARGS__
#define QVTX_IN_AREA_Window(...)
#define QVTX_IN_AREA_Alignment(...)
// The fields of TextArea: every area field and its window.
#define QVTX_IN_TEXTAREA_Int(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Flag(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Real(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Colour(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Rect(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Text(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Window(...) __VA_ARGS__
#define QVTX_IN_TEXTAREA_Alignment(...)
// The fields of TextParam, by their record column.
#define QVTX_IN_RECORD_None(...)
#define QVTX_IN_RECORD_Id(...) __VA_ARGS__
#define QVTX_IN_RECORD_ReadOnly(...) __VA_ARGS__
#define QVTX_IN_RECORD_Every(...) __VA_ARGS__
#define QVTX_IN_RECORD_Text(...) __VA_ARGS__
#define QVTX_IN_RECORD_ColourRect(...) __VA_ARGS__
