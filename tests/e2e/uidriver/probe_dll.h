#pragma once

// The probe DLL, which lies next to the driver. The driver loads it into
// another process to read what only that process can (its system menu),
// or hooks it into a thread there to watch a control from inside.

#include <string>

const char kProbeDll[] = "uidriver_probe.dll";

// The probe's path, from the driver's own.
std::string probeDllPath();
