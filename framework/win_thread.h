// Worker threads that delete their CWinThread object when they end.
#pragma once

#include "framework/afx_base.h"

typedef UINT (*AFX_THREADPROC)(LPVOID pParam);

class CWinThread;

// Starts pfnThreadProc(pParam) on a new thread, whose exit code is the
// function's result; with CREATE_SUSPENDED it waits for ResumeThread.
// NULL when the thread cannot be made.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

class CWinThread {
public:
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    ~CWinThread();  // closes m_hThread

    // Starts a thread made with CREATE_SUSPENDED; returns the previous suspend
    // count, or 0xFFFFFFFF on failure.
    DWORD ResumeThread();

    HANDLE m_hThread = NULL;
    DWORD m_nThreadID = 0;
    // TRUE: the thread deletes this object when its function returns, so the
    // object may be gone as soon as the thread runs. To keep it, start the
    // thread suspended and set FALSE before ResumeThread.
    BOOL m_bAutoDelete = TRUE;

private:
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    static unsigned __stdcall ThreadEntry(void* pThread);

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD,
                                      LPSECURITY_ATTRIBUTES);
};
