#include "system_menu.h"

#include <windows.h>

#include <cstring>

#include "command_arguments.h"
#include "command_error.h"
#include "probe_dll.h"
#include "system_menu_probe.h"

namespace {

const DWORD kRemoteThreadTimeoutMs = 5000;

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() {
        if (handle_ != nullptr) CloseHandle(handle_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A copy of a string in another process's memory, for LoadLibraryA there.
class RemoteString {
public:
    RemoteString(HANDLE process, const std::string& text)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, text.size() + 1, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE)) {
        if (address_ == nullptr ||
            !WriteProcessMemory(process, address_, text.c_str(), text.size() + 1, nullptr)) {
            throw CommandError{"cannot write to process"};
        }
    }
    ~RemoteString() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    RemoteString(const RemoteString&) = delete;
    RemoteString& operator=(const RemoteString&) = delete;
    void* address() const { return address_; }

private:
    HANDLE process_;
    void* address_;
};

LPTHREAD_START_ROUTINE asThreadStart(void* address) {
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(address);
}

void* kernel32Function(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name));
}

DWORD runRemoteThread(HANDLE process, void* start, void* argument) {
    ScopedHandle thread(
        CreateRemoteThread(process, nullptr, 0, asThreadStart(start), argument, 0, nullptr));
    if (thread.get() == nullptr) throw CommandError{"no remote thread"};
    if (WaitForSingleObject(thread.get(), kRemoteThreadTimeoutMs) != WAIT_OBJECT_0) {
        throw CommandError{"remote thread timeout"};
    }
    DWORD exitCode = 0;
    GetExitCodeThread(thread.get(), &exitCode);
    return exitCode;
}

// The probe's entry point lies at the same offset from the DLL's base in
// every process; only the base may differ.
ULONG_PTR probeEntryOffset(const std::string& path) {
    static HMODULE localProbe = LoadLibraryA(path.c_str());
    FARPROC entry = localProbe ? GetProcAddress(localProbe, kSystemMenuProbeExport) : nullptr;
    if (entry == nullptr) throw CommandError{"no probe " + escapeText(path)};
    return reinterpret_cast<ULONG_PTR>(entry) - reinterpret_cast<ULONG_PTR>(localProbe);
}

std::string readMapping(HANDLE mapping) {
    const char* view = static_cast<const char*>(
        MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kSystemMenuMappingSize));
    if (view == nullptr) throw CommandError{"cannot map answer"};
    const std::string payload(view, strnlen(view, kSystemMenuMappingSize));
    UnmapViewOfFile(view);
    return payload;
}

}  // namespace

std::string readSystemMenu(const Arguments& args) {
    HWND window = windowArgument(args, 1);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    ScopedHandle process(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                                         PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ,
                                     FALSE, processId));
    if (process.get() == nullptr) throw CommandError{"cannot open process"};
    ScopedHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            kSystemMenuMappingSize,
                                            systemMenuMappingName(processId).c_str()));
    if (mapping.get() == nullptr) throw CommandError{"cannot create shared memory"};

    const std::string path = probeDllPath();
    const ULONG_PTR entryOffset = probeEntryOffset(path);
    // kernel32 lies at the same address in every process of a session, so
    // its LoadLibraryA and FreeLibrary serve as remote thread start routines.
    const RemoteString remotePath(process.get(), path);
    const ULONG_PTR remoteBase =
        runRemoteThread(process.get(), kernel32Function("LoadLibraryA"), remotePath.address());
    if (remoteBase == 0) throw CommandError{"probe not loaded"};
    const DWORD status =
        runRemoteThread(process.get(), reinterpret_cast<void*>(remoteBase + entryOffset), window);
    runRemoteThread(process.get(), kernel32Function("FreeLibrary"),
                    reinterpret_cast<void*>(remoteBase));
    if (status == kProbeNoMenu) throw CommandError{"no system menu"};
    if (status != kProbeOk) throw CommandError{"probe failed " + decimal(status)};
    return readMapping(mapping.get());
}
