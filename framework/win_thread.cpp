/*
 * Starts worker threads through the C runtime, each tied to a heap object. AfxBeginThread fills in
 * the handle and id while the thread is suspended; ThreadEntry then runs the function and, by
 * default, deletes the object, whose destructor closes the handle.
 */
#include "framework/win_thread.h"

#include <process.h>

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
    if (m_hThread != NULL) ::CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

unsigned __stdcall CWinThread::ThreadEntry(void* pThread) {
    CWinThread* thread = static_cast<CWinThread*>(pThread);
    UINT exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
    // Read only after the function returns, so the function's own change to the flag still counts.
    if (thread->m_bAutoDelete) delete thread;
    return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
                           UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    CWinThread* thread = new CWinThread(pfnThreadProc, pParam);
    // Made suspended in any case: the thread may delete the object as soon as
    // it runs, so the object is complete before it does.
    unsigned threadId = 0;
    uintptr_t handle = ::_beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry,
                                        thread, dwCreateFlags | CREATE_SUSPENDED, &threadId);
    // No thread exists to delete the object, and its m_hThread is still NULL, so the destructor
    // closes nothing.
    if (handle == 0) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = threadId;
    ::SetThreadPriority(thread->m_hThread, nPriority);
    // Nothing after this may touch the object's members.
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0) ::ResumeThread(thread->m_hThread);
    return thread;
}
