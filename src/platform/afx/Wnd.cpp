#include "platform/afx/Wnd.h"

#include "platform/win/Desktop.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

#include <memory>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// The object attached to each handle, and stand-ins for windows the framework did not create.
std::unordered_map<HWND, CWnd*> permanentMap;
// Owns its objects, whereas permanentMap only points at objects owned elsewhere.
std::unordered_map<HWND, std::unique_ptr<CWnd>> temporaryMap;

// The object waiting for its window, between HookWindowCreate and the first message of a handle
// that is not in permanentMap.
CWnd* creatingWnd = nullptr;

// The messages being handled, innermost last, for Default().
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<SentMessage> sentMessages;

void pruneTemporaries()
{
    for (auto it = temporaryMap.begin(); it != temporaryMap.end();) {
        if (IsWindow(it->first))
            ++it;
        else
            it = temporaryMap.erase(it);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd()
{
    // A window that outlives its object gets no more messages through it. Stand-ins for windows
    // the framework did not create leave their window alone.
    bool attached = m_hWnd && FromHandlePermanent(m_hWnd) == this;
    // The test above must come first, since Detach clears what it reads. Detaching before the
    // window is destroyed sends its last messages to the default procedure and not to an object
    // whose derived part is already gone.
    HWND hwnd = Detach();
    if (attached && IsWindow(hwnd))
        ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    auto it = permanentMap.find(hwnd);
    return it == permanentMap.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    // Done before the reference below is taken, because it erases from the same map.
    pruneTemporaries();
    auto& temporary = temporaryMap[hwnd];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = hwnd;
    }
    return temporary.get();
}

BOOL CWnd::Attach(HWND hwnd)
{
    // Keeps the pairing one to one: an object that has a handle and a handle that has an object
    // are both refused.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    permanentMap[hwnd] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd) {
        auto it = permanentMap.find(hwnd);
        if (it != permanentMap.end() && it->second == this)
            permanentMap.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Copied because destroying an attached window clears m_hWnd through WM_NCDESTROY before the
    // call returns.
    HWND hwnd = m_hWnd;
    BOOL done = ::DestroyWindow(hwnd);
    // A window the framework did not attach is not detached by WM_NCDESTROY.
    if (m_hWnd == hwnd && !IsWindow(hwnd))
        Detach();
    return done;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

void CWnd::HookWindowCreate(CWnd* wnd)
{
    creatingWnd = wnd;
}

void CWnd::UnhookWindowCreate()
{
    creatingWnd = nullptr;
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd && creatingWnd) {
        wnd = creatingWnd;
        // Cleared before any handler runs, so that a window created inside one does not claim the
        // same object.
        creatingWnd = nullptr;
        wnd->Attach(hwnd);
    }
    if (!wnd)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // Handlers can send further messages, so each call pushes its own entry and removes it
    // afterwards.
    sentMessages.push_back(SentMessage{hwnd, msg, wParam, lParam});
    LRESULT result = wnd->WindowProc(msg, wParam, lParam);
    sentMessages.pop_back();
    // Looked up again because the handler may have detached or deleted the object; only the
    // pointer's value is compared. PostNcDestroy comes last, and nothing touches the object after
    // it, so an override may delete it there.
    if (msg == WM_NCDESTROY && FromHandlePermanent(hwnd) == wnd) {
        wnd->Detach();
        wnd->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(msg, wParam, lParam, &result))
        result = DefWindowProc(msg, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Goes from the object's own class towards the root and stops at the first match. A derived
    // entry therefore hides the base's, and the earlier of two entries for one message in a table
    // wins.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfnThunk; ++entry) {
            if (entry->nMessage == msg) {
                *result = entry->pfnThunk(this, wParam, lParam);
                return TRUE;
            }
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

LRESULT CWnd::Default()
{
    if (sentMessages.empty())
        return 0;
    // Repeats the message with the parameters it arrived with, even if the handler changed its
    // own. They are passed by value, as a nested message may push to the vector and move its
    // storage.
    const SentMessage& m = sentMessages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::GetWindowRect(RECT* rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(POINT* point) const
{
    ::ClientToScreen(m_hWnd, point);
}

// Treats left/top and right/bottom as two points, which relies on RECT keeping its fields in that
// order.
void CWnd::ClientToScreen(RECT* rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(POINT* point) const
{
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(RECT* rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

// The platform takes a size, not a far corner: {10, 20, 110, 70} becomes 100 by 50.
void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Null means the top of the Z order, so a caller that wants the order kept must pass
    // SWP_NOZORDER.
    HWND after = insertAfter ? insertAfter->m_hWnd : HWND_TOP;
    return ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Returns once the message has been handled, whereas PostMessage only queues it.
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

// The base handlers from here on ignore their arguments, because Default() takes the original ones
// from the stack.
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnMouseLeave()
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    // The default's answer is handed back, since the message's result decides whether the search
    // for a cursor goes on.
    return static_cast<BOOL>(Default());
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

void CWnd::OnHotKey(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnPaint()
{
    // Default painting validates the update region; while it stays invalid, WM_PAINT keeps coming.
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
