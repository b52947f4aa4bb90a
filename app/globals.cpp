/*
 * Both start from constants: no port chosen, logging off.
 */
#include "app/globals.h"

#include "app/stored_port.h"

int g_nPort = kNoPortStored;
std::atomic<int> g_bLogging{0};
