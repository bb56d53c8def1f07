// CTextDlg: the window of one area and all of its interaction state.
#pragma once

#include "QVTXTextCtrl.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/String.h"
#include "render/LayerCompositor.h"
#include "render/RenderCache.h"
#include "resources/Resource.h"
#include "template/TextArea.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

// The slot a window of an interactive control holds RaiseAllWindows in; its being set marks the
// control as interactive.
using RaiseAllProc = int (*)(int index, SubtitleCtrl* control);

class CTextDlg : public CDialog {
    DECLARE_DYNAMIC(CTextDlg)
public:
    CTextDlg();
    ~CTextDlg() override;

    // Window object, hot keys and paint (TextDlg.cpp).
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnHotKey(UINT id, UINT modifiers, UINT key);
    void OnPaint();

    // Box geometry and hit testing (BoxGeometry.cpp).
    void GetInnerRect(RECT* rect);
    void RotatePoint(POINT* point);
    void UpdateCornerRotatePoint();
    int IsPointInBox(POINT point);
    int CheckMouseStaus(POINT point);
    int PlaceWindow();
    int UpdateVisibleRect(const RECT& rect);

    // Timers: following the host window, the caret blink (WindowTimers.cpp).
    void OnTimer(UINT_PTR id);
    void FollowHost();

    // Mouse manipulation (MouseManipulation.cpp).
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnLButtonDblClk(UINT flags, CPoint point);
    int SetLBottomDownEvenet(POINT point);
    int SetLBottomMove(POINT point);
    int SetLBottomUp(POINT point);
    int SetLBottomDblClk(POINT point);
    void ResizeBy(int code, POINT screenPoint);
    void EnterEditing(bool takeFocus);

    // Scale, angle and show rectangle (ShowRect.cpp).
    int SetScale(float scale);
    int UpdateAngle(int angle);
    int GetShowRect(double* left, double* top, double* right, double* bottom);
    int GetShowRect2(double* left, double* top, double* right, double* bottom);
    int GetShowRectOf(const RECT& rect, double* left, double* top, double* right, double* bottom);
    int SetShowRect(double left, double top, double right, double bottom);

    // Focus (FocusCoordination.cpp).
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);

    // Rendering and export, drawn by render/ (BoxPicture.cpp, BoxExport.cpp).
    int apiDrawText2Graphic();
    int apiDrawEffectText2Graphic();
    int UpdateTextWndLayer();
    int SaveImage(WCHAR* path);
    int SaveImage2(WCHAR* path, int width, int height);

    // Keyboard editing (KeyboardEditing.cpp).
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void KeyDown(UINT key);

    int m_bVertical = 0;
    int m_bHasFocus = 0;
    int m_bCaretShow = 0;
    CStringArray m_arrLines;
    int m_nCaretPos = -1;
    int m_bEditing = 0;
    CString m_strText;
    POINT m_pCornerLeft[4]{};
    POINT m_pCornerTop[4]{};
    POINT m_pCornerRight[4]{};
    POINT m_pCornerBottom[4]{};
    POINT m_pCornerClient[4]{};
    int m_nAngle = 0;
    int m_bFixed = 0;
    TextArea* m_pTextArea = nullptr;
    int m_bHasTextArea = 0;
    BgRecord* m_pBackground = nullptr;
    int m_nBgCount = 0;
    double m_dAspectRatio = 0;
    float m_fWidth = 0;
    float m_fHeight = 0;
    float m_fCenterX = 0;
    float m_fCenterY = 0;
    int m_nBgBoxWidth = 0;
    int m_nBgBoxHeight = 0;
    int m_nVideoWidth = 0;
    int m_nVideoHeight = 0;
    int m_nVideoLeft = 0;
    int m_nVideoTop = 0;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    double m_dInsetX = 0;
    double m_dInsetY = 0;
    double m_dBgScale = 1.0;
    int m_rtStretchPx[4]{};
    TextArea* m_pTextListResult = nullptr;
    float (*m_pAreaRects)[4] = nullptr;
    int (*m_pAreaSizes)[2] = nullptr;
    int m_nMaxAreaWidth = 0;
    int m_nMaxAreaHeight = 0;
    HDC m_hMemDC = nullptr;
    Gdiplus::Graphics* m_pGraphics = nullptr;
    Gdiplus::Bitmap* m_pBitmap = nullptr;
    HWND m_hParentWnd = nullptr;
    CRect m_rtParent;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_bKeepAspect = 1;
    HCURSOR m_hCursor = nullptr;
    int m_nHitTest = 0;
    CPoint m_ptLButtonDown;
    CRect m_rtMoveStart;
    CRect m_rtSizeStart;
    int m_bMoving = 0;
    CRect m_rtVideo;
    int m_bSelected = 0;
    int m_nClipX = 0;
    int m_nClipY = 0;
    int m_nClipWidth = 0;
    int m_nClipHeight = 0;
    int m_nHandleSize = 8;
    float m_fImageScale = 1.0f;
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
    SubtitleCtrl* m_pCtrl = nullptr;
    // The first half of a surrogate pair typed, until its second half comes; 0 for none.
    int m_nHighSurrogate = 0;
    // Whether the window's first picture could be made and presented (OnInitDialog); a window
    // without one is not kept.
    int m_bFirstPicture = 0;
    // The renderer's text picture without the caret, reused while only the caret phase changes.
    std::unique_ptr<RenderCache> m_pRenderCache;
    // Counts the changes of the area copies and the lines, which the renderer's cache compares:
    // whatever changes them counts the change.
    std::uint64_t m_nAreaChanges = 0;
    // Counts the renders into m_pBitmap, which the turned picture kept in the layered window compares.
    std::uint64_t m_nPictureChanges = 0;
    // What the layered window's picture was turned from, while it still shows that turn.
    std::optional<LayerInputs> m_keptTurnedLayer;
    // The template's folder with its links resolved, which every picture the window draws must lie
    // in; none for a window made without a template.
    std::optional<std::string> m_strMediaFolder;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()
};
