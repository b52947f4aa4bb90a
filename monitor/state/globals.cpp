#include "monitor/state/globals.h"

#include "monitor/state/stored_port.h"

int g_nPort = kNoPortStored;
std::atomic<int> g_bLogging{0};
