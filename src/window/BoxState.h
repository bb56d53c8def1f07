// A box's state as values: what its window (CTextDlg, window/TextDlg.h) holds privately, each value
// with those who may change it. Everyone else reads them through the window's accessors and changes
// them through its methods.
#pragma once

#include "QVTXTextCtrl.h"
#include "edit/Composition.h"
#include "edit/UndoHistory.h"
#include "layout/WindowSizing.h"
#include "platform/afx/Geometry.h"
#include "platform/afx/String.h"
#include "template/TextArea.h"

#include <optional>
#include <string>

// Where the box stands and how large it is: its text box, the video frame it was placed in, its
// anchor, its turned square's insets, the part of its window inside the frame, its offsets from the
// host window and its angle. The sizing, the placement and the update chain change it, and what
// ends in the chain: text and parameter updates, scale, show rectangle, angle, mouse moves and
// resizes, nudges and the host-follow timer.
struct BoxGeometry {
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    // The side of a handle, and the band between window and text box.
    int m_nHandleSize = 8;
    // The video frame in the host window's client area, where the last sizing or host move found it.
    VideoFrame m_video;
    // The anchor a text update grows the box about, as fractions of the frame (above 1: not yet set).
    float m_fCenterX = 0;
    float m_fCenterY = 0;
    // A turned box's text box inside its square, as fractions of the square.
    double m_dInsetX = 0;
    double m_dInsetY = 0;
    // The part of the window inside the video frame, in window pixels.
    int m_nClipX = 0;
    int m_nClipY = 0;
    int m_nClipWidth = 0;
    int m_nClipHeight = 0;
    // The window's place relative to the host window.
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    // As the host gave it; the box is turned only while it is above 0.
    int m_nAngle = 0;
    // The show rectangle starts at the frame's corner: the box takes no clicks.
    int m_bFixed = 0;
    int m_bVertical = 0;
};

// The box's copies of its area and the lines the renderers draw. Only CTextDlg::ChangeAreas changes
// them, and counts each change for the renderer's cache.
struct AreaCopies {
    // The box's own area, changed by the host's calls and by editing.
    std::optional<TextArea> m_pTextArea;
    // The working copy the sizing leaves, which the renderers draw and the caret search reads: one
    // record, in both the text and the background sizing.
    std::optional<TextArea> m_pTextListResult;
    // The working copy's text split at CR LF.
    CStringArray m_arrLines;
};

// The window over a stretched background: the background record and template box creation gives
// it, and what the background sizing leaves.
struct BackgroundLayout {
    std::optional<BgRecord> m_pBackground;
    // Non-zero for the window over a background.
    int m_nBgCount = 0;
    // The template box, as fractions of the frame.
    float m_fWidth = 0;
    float m_fHeight = 0;
    // The scale the first sizing settled on, used by every later one.
    double m_dBgScale = 1.0;
    int m_nBgBoxWidth = 0;
    int m_nBgBoxHeight = 0;
    int m_rtStretchPx[4]{};
    // The area's rectangle and size in box pixels.
    float m_fAreaRect[4]{};
    int m_nAreaSize[2]{};
    int m_nMaxAreaWidth = 0;
    int m_nMaxAreaHeight = 0;
};

// What the user does with the box: its selection, editing, the caret and the phase of its blink,
// the selected text, the first half of a surrogate pair typed until its second half comes, the
// edits to undo and the input method's composition. The mouse and keyboard handlers, the focus, the
// host's selection, caret, text and composition calls change it.
struct EditingState {
    int m_bSelected = 0;
    int m_bEditing = 0;
    // UTF-16 units into the text; -1: no caret.
    int m_nCaretPos = -1;
    // The other end of the selected text, in the same units: the text between it and the caret is
    // selected. At the caret (or -1): nothing is.
    int m_nAnchorPos = -1;
    int m_bCaretShow = 0;
    int m_nHighSurrogate = 0;
    // The edits made since editing began, to undo and redo; empty while the box is not edited.
    // Saved and put back with the rest when a change fails, so that a refused edit leaves it as
    // it was.
    UndoHistory m_history;
    // The composition shown at the caret while the input method has one; the stored text does not
    // hold it.
    std::optional<Composition> m_composition;
};

// What a failed change puts back as one value: the update chain saves it before a change and
// assigns it again when a step fails (UpdateRollback, window/UpdateChain.h).
struct BoxState {
    BoxGeometry geometry;
    AreaCopies areas;
    BackgroundLayout background;
    EditingState edit;
};

// The pointer over the box and the keyboard focus: the mouse and focus handlers alone change it.
struct InputState {
    int m_bHasFocus = 0;
    // The zone a resize drag holds (0: none), and whether the box is being moved.
    int m_nHitTest = 0;
    int m_bMoving = 0;
    // Where a drag started: the pointer on the screen, and the window then.
    CPoint m_ptLButtonDown;
    CRect m_rtMoveStart;
    CRect m_rtSizeStart;
    HCURSOR m_hCursor = nullptr;
    // Whether dragging an edge or corner keeps the box's aspect ratio (TextWndKeepAspect).
    int m_bKeepAspect = 1;
};

// The slot a window of an interactive control holds RaiseAllWindows in; its being set marks the
// control as interactive.
using RaiseAllProc = int (*)(int index, SubtitleCtrl* control);

// The host's callbacks with their user pointers: set at creation and by the TextWnd...EventFun
// exports, heard through the Fire functions of window/BoxMotion.h.
struct HostCallbacks {
    MouseEventProc m_pfnMouseEvent = nullptr;
    void* m_pMouseEventUser = nullptr;
    FocusEventProc m_pfnFocusEvent = nullptr;
    void* m_pFocusEventUser = nullptr;
    KillFocusEventProc m_pfnKillFocusEvent = nullptr;
    void* m_pKillFocusEventUser = nullptr;
    RaiseAllProc m_pfnRaiseAll = nullptr;
    SubtitleCtrl* m_pRaiseAllUser = nullptr;
    TextChangeEventProc m_pfnTextChangeEvent = nullptr;
    void* m_pTextChangeEventUser = nullptr;
    ChangeEventProc m_pfnChangeEvent = nullptr;
    void* m_pChangeEventUser = nullptr;
};

// Where the box lives, given once at creation (CTextDlg::AttachTo): its host window, the video's
// aspect ratio, its control and the folder every picture it draws must lie in (with its links
// resolved; none for a window made without a template).
struct HostLink {
    HWND m_hParentWnd = nullptr;
    double m_dAspectRatio = 0;
    SubtitleCtrl* m_pCtrl = nullptr;
    std::optional<std::string> m_strMediaFolder;
};
