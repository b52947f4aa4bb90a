// Worker threads that delete their CWinThread object when they end.
#pragma once

#include "monitor/framework/afx_base.h"

typedef UINT (*AFX_THREADPROC)(LPVOID pParam);

class CWinThread;

// Starts pfnThreadProc(pParam) on a new thread that runs at once (the
// classic signature's dwCreateFlags takes 0 only); its exit code is the
// function's result. NULL when the thread cannot be made. The object
// deletes itself when the function returns, so it may be gone as soon as
// the thread runs.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

class CWinThread {
public:
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

private:
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread();  // closes m_hThread
    static unsigned __stdcall ThreadEntry(void* pThread);

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    HANDLE m_hThread = NULL;

    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD,
                                      LPSECURITY_ATTRIBUTES);
};
