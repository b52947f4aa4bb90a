#include "monitor/framework/wnd.h"

#include <map>

namespace {
// Which object each of our windows belongs to, for this process only: a
// window property would cost a request to the window server on every
// message routed. Windows of any thread are looked up, so it is locked.
class PermanentMap {
public:
    PermanentMap() { InitializeCriticalSection(&lock_); }
    PermanentMap(const PermanentMap&) = delete;
    PermanentMap& operator=(const PermanentMap&) = delete;

    CWnd* find(HWND hWnd) {
        EnterCriticalSection(&lock_);
        const auto found = objects_.find(hWnd);
        CWnd* object = found != objects_.end() ? found->second : nullptr;
        LeaveCriticalSection(&lock_);
        return object;
    }

    void set(HWND hWnd, CWnd* object) {
        EnterCriticalSection(&lock_);
        objects_[hWnd] = object;
        LeaveCriticalSection(&lock_);
    }

    void remove(HWND hWnd) {
        EnterCriticalSection(&lock_);
        objects_.erase(hWnd);
        LeaveCriticalSection(&lock_);
    }

private:
    CRITICAL_SECTION lock_;
    std::map<HWND, CWnd*> objects_;
};

PermanentMap& permanentMap() {
    static PermanentMap map;
    return map;
}
}  // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (hWnd == NULL) return nullptr;
    return permanentMap().find(hWnd);
}

void CWnd::AttachPermanent(HWND hWnd) {
    m_hWnd = hWnd;
    permanentMap().set(hWnd, this);
}

void CWnd::DetachPermanent() {
    permanentMap().remove(m_hWnd);
    m_hWnd = NULL;
}

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessageA(
        m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

void CWnd::OnDestroy() { Default(); }

LRESULT CWnd::Default() {
    if (m_pCurrentMsg == nullptr) return 0;
    return DefaultProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam);
}

LRESULT CWnd::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

namespace {
// Makes a message the current one for Default() while its handler runs;
// handlers may send further messages to the same window.
class CurrentMessageScope {
public:
    CurrentMessageScope(const MSG*& current, const MSG* msg) : current_(current), outer_(current) {
        current_ = msg;
    }
    ~CurrentMessageScope() { current_ = outer_; }

private:
    const MSG*& current_;
    const MSG* outer_;
};
}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    MSG msg = {m_hWnd, message, wParam, lParam, 0, {0, 0}};
    CurrentMessageScope scope(m_pCurrentMsg, &msg);
    *pResult = 0;
    if (message == WM_COMMAND) {
        // Menus and accelerators (lParam 0) send plain commands.
        UINT code = lParam != 0 ? HIWORD(wParam) : 0;
        return OnCmdMsg(LOWORD(wParam), code);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (entry == nullptr) return FALSE;
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}
