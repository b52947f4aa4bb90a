#include "probe_dll.h"

#include <windows.h>

std::string probeDllPath() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string probe = path;
    probe.erase(probe.find_last_of('\\') + 1);
    return probe + kProbeDll;
}
