// CTextDlg: the window of one area, and the one owner of its state (window/BoxState.h).
#pragma once

#include "QVTXTextCtrl.h"
#include "edit/Composition.h"
#include "edit/EditTable.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/String.h"
#include "render/LayerCompositor.h"
#include "render/RenderCache.h"
#include "resources/Resource.h"
#include "template/TextArea.h"
#include "window/BoxState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

class UpdateRollback;
struct BoxUpdate;

// The window's picture: the bitmap of its last render with the surface on it, the memory context
// a turned box is composed through, what a caret blink reuses, and the turned picture the layered
// window keeps. The renderers draw into it; the window owns it.
struct WindowPicture {
    HDC m_hMemDC = nullptr;
    Gdiplus::Graphics* m_pGraphics = nullptr;
    Gdiplus::Bitmap* m_pBitmap = nullptr;
    // The renderer's text picture without the caret, reused while only the caret phase changes.
    std::unique_ptr<RenderCache> m_pRenderCache;
    // Counts the renders into m_pBitmap, which the turned picture kept in the layered window compares.
    std::uint64_t m_nPictureChanges = 0;
    // What the layered window's picture was turned from, while it still shows that turn.
    std::optional<LayerInputs> m_keptTurnedLayer;
    // 1 on the screen; an export's scale for the one render it asks for.
    float m_fImageScale = 1.0f;
    // Whether the window's first picture could be made and presented (OnInitDialog); a window
    // without one is not kept.
    int m_bFirstPicture = 0;
};

// The polygons of a turned box's edge bands and body, in screen pixels, as hit testing finds them.
struct HitBands {
    POINT m_pCornerLeft[4]{};
    POINT m_pCornerTop[4]{};
    POINT m_pCornerRight[4]{};
    POINT m_pCornerBottom[4]{};
    POINT m_pCornerClient[4]{};
};

class CTextDlg : public CDialog {
    DECLARE_DYNAMIC(CTextDlg)
public:
    CTextDlg();
    ~CTextDlg() override;

    // What the window holds, read only.
    const BoxState& State() const { return m_box; }
    const BoxGeometry& Geometry() const { return m_box.geometry; }
    const AreaCopies& Areas() const { return m_box.areas; }
    const BackgroundLayout& Background() const { return m_box.background; }
    const EditingState& Edit() const { return m_box.edit; }
    const InputState& Input() const { return m_input; }
    const HostCallbacks& Callbacks() const { return m_callbacks; }
    const HostLink& Host() const { return m_host; }
    const WindowPicture& Picture() const { return m_picture; }
    // The host window's rectangle when the box last followed it.
    const CRect& FollowedHost() const { return m_rtParent; }

    // Creation (control creation and whoever makes a box by hand): the host, the area, the
    // background the box shows, the callbacks.
    void AttachTo(HostLink host);
    void SetTextArea(const TextArea& area);
    void SetBackground(const BgRecord& background, int count, float width, float height, float centerX,
                       float centerY);
    void SetCallbacks(const HostCallbacks& callbacks);
    // The whole value state at once, counted as a change of the area copies: the rollback puts a
    // saved state back this way, and a box is set up in a given state without going through its
    // handlers. The geometry or the edit state alone leave the area copies as they are.
    void SetState(const BoxState& state);
    void SetGeometry(const BoxGeometry& geometry) { m_box.geometry = geometry; }
    void SetEdit(const EditingState& edit) { m_box.edit = edit; }
    // Changes the area copies and the lines, and counts the change.
    template <typename Change>
    void ChangeAreas(Change&& change)
    {
        change(m_box.areas);
        ++m_nAreaChanges;
    }

    // Window object, hot keys and paint (TextDlg.cpp).
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnHotKey(UINT id, UINT modifiers, UINT key);
    void OnPaint();

    // Box geometry and hit testing (BoxGeometry.cpp).
    void GetInnerRect(RECT* rect);
    void RotatePoint(POINT* point);
    HitBands UpdateCornerRotatePoint();
    int IsPointInBox(POINT point);
    int CheckMouseStaus(POINT point);
    int PlaceWindow();
    int UpdateVisibleRect(const RECT& rect);
    // The offsets from the host window and the anchor, from the window rectangle `r`; a frame
    // without a size leaves the anchor as it is (BoxMotion.cpp).
    void KeepOffsets(const RECT& r);
    void KeepCentre(const RECT& r);
    // Makes the box's present centre its anchor (TextUpdate.cpp), or the centre of `r` in a frame of
    // that size on the screen (ShowRect.cpp).
    void AnchorAtPresentCentre();
    void AnchorAtCentreOf(const CRect& r, double frameWidth, double frameHeight);

    // Sizing (TextWndSizing.cpp): the video frame of the host, the two sizings, and the sizing
    // again after a change (the background window with its own).
    void PlaceVideoFrame();
    int CalcTextWndSizeMulti(int nInit);
    int CalcTextWndSizeBg(int nInit);
    int ResizeTextWindow();

    // The update chain and its rollback (UpdateChain.cpp).
    int RunUpdateChain(const BoxUpdate& update, UpdateRollback& rollback);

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
    void ShowCaretAtCursor();
    void MoveAsked(const CRect& r, bool keepCentre);
    int KeepAspect(int keep);

    // Scale, angle and show rectangle (ShowRect.cpp).
    int SetScale(float scale);
    int UpdateAngle(int angle);
    int GetShowRect(double* left, double* top, double* right, double* bottom);
    int GetShowRect2(double* left, double* top, double* right, double* bottom);
    int GetShowRectOf(const RECT& rect, double* left, double* top, double* right, double* bottom);
    int SetShowRect(double left, double top, double right, double bottom);

    // Text and style (TextUpdate.cpp): the area's TextParam record (index 1, the window's one area;
    // 0 for a bad index, no area or a null record; an update does not look at the index), a new text
    // for a text area (null: empty; 0 for a text of 1024 units or more) and vertical writing. Each
    // change ends in the update chain; 0 when a step fails, the box then staying as it was.
    int GetTextWndTextParam(int index, TextParam* out);
    int UpdateTextWndTextParam(int index, const TextParam* param);
    int UpdateText(int index, const WCHAR* text);
    // The host's new text (TextWndUpdateText): as UpdateText, and the edits to undo, the selection
    // and any composition are forgotten.
    int SetTextFromHost(const WCHAR* text);
    int SetVertical(int vertical);

    // Selection, editing and the caret (FocusCoordination.cpp). ShowAgain shows (or hides) the window
    // as it was before a change, and gives it back the keyboard focus it had, without coming forward
    // and without the handling of a new focus.
    void ShowAgain(bool visible, bool focus);
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);
    int SetFocusStatus(int focus);
    int UpdateCurSel(int position);
    void Select();
    void DeselectWindow();
    void EndEditing();

    // Rendering and export, drawn by render/ (BoxPicture.cpp, BoxExport.cpp).
    int apiDrawText2Graphic();
    int apiDrawEffectText2Graphic();
    int RenderTextWindow();
    int RenderAtScale(float scale);
    int UpdateTextWndLayer();
    int SaveImage(WCHAR* path);
    int SaveImage2(WCHAR* path, int width, int height);
    // Gives up the picture, as the window is before its first render.
    void ReleasePicture();
    // The caret of an upright box being edited as its last render placed it, on the screen; false
    // (and an empty rectangle) when there is none.
    bool CaretOnScreen(RECT* out) const;

    // Keyboard editing (KeyboardEditing.cpp): a character, and a key with the modifiers held (the
    // window's own key messages read them as of the message, the keyboard hook as they are now).
    // Every change of the text ends in the update chain and, stored, tells the host once.
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void KeyDown(UINT key, const Modifiers& held);
    // Selects the whole text of the box being edited (Ctrl+A); 0 when the box is not edited.
    int SelectAllText();
    // Forgets the edits to undo, the selection and the composition: editing ended, or the host set
    // the text.
    void ForgetEdits();

    // The input method's composition at the caret (BoxComposition.cpp). Showing one sizes and draws
    // the box with it and tells the host nothing; committing inserts the text as one edit, which
    // the host hears of once; cancelling shows the box without it. Each returns 1, or 0 with a line
    // naming `call` and why.
    int ShowComposition(const Composition& composition, const char* call);
    int CommitComposition(const std::optional<std::u16string>& text, const char* call);
    int CancelComposition();
    // What the box shows while it composes: its text with the composition at the caret, and its
    // area with that text, which the sizing lays out.
    std::optional<ComposedText> Composed() const;
    std::optional<TextArea> ComposedArea() const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    // Runs `render`, which draws into the bitmap, so that the pixels the layered window shows stay as
    // they are until the next picture is presented (BoxPicture.cpp).
    int DrawAsideShownPicture(int (*render)(CTextDlg&));
    // The renders themselves, behind apiDrawText2Graphic and apiDrawEffectText2Graphic.
    int DrawText2Graphic();
    int DrawEffectText2Graphic();
    // The text of the box's own area, empty without one.
    std::u16string_view StoredText() const;
    // The text, caret and selection as an undo step holds them.
    EditState EditedText() const;
    // Applies what a keystroke did: stores a new text, caret or selection, copies, undoes or redoes.
    void ApplyEdit(const EditState& before, const EditOutcome& outcome);
    // Stores a text with the caret and selection it leaves through the update chain and, stored,
    // tells the host; 0 when the update refuses it, the box then staying as it was.
    int StoreEdit(const std::u16string& text, int caret, int anchor);
    // Sizes and draws the box again for the composition it shows (or no longer shows), telling the
    // host nothing.
    int LayOutComposition();

    BoxState m_box;
    InputState m_input;
    HostCallbacks m_callbacks;
    HostLink m_host;
    CRect m_rtParent;
    WindowPicture m_picture;
    // Counts the changes of the area copies and the lines, which the renderer's cache compares.
    std::uint64_t m_nAreaChanges = 0;
    // Set while ShowAgain gives the window back its focus.
    bool m_bRegainingFocus = false;
};
