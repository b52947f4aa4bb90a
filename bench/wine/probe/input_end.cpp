/*
 * A background thread drains stdin and raises a flag at its end, so that a polling loop can test
 * for the end without blocking on a read.
 */
#include "input_end.h"

#include <windows.h>

#include <cstdio>

namespace {

volatile LONG g_inputEnded = 0;

DWORD WINAPI readToEnd(LPVOID) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    InterlockedExchange(&g_inputEnded, 1);
    return 0;
}

}  // namespace

bool watchForEndOfInput() {
    const HANDLE reader = CreateThread(nullptr, 0, readToEnd, nullptr, 0, nullptr);
    if (!reader) return false;
    CloseHandle(reader);
    return true;
}

bool inputEnded() { return g_inputEnded != 0; }
