#include "monitor/framework/win_thread.h"

#include <process.h>

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
    if (m_hThread != NULL) ::CloseHandle(m_hThread);
}

unsigned __stdcall CWinThread::ThreadEntry(void* pThread) {
    CWinThread* thread = static_cast<CWinThread*>(pThread);
    UINT exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
    delete thread;
    return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
                           UINT nStackSize, DWORD, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    CWinThread* thread = new CWinThread(pfnThreadProc, pParam);
    // Made suspended: the thread deletes the object when it ends, so the
    // object is complete before it runs.
    uintptr_t handle = ::_beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry,
                                        thread, CREATE_SUSPENDED, NULL);
    if (handle == 0) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    ::SetThreadPriority(thread->m_hThread, nPriority);
    ::ResumeThread(thread->m_hThread);
    return thread;
}
