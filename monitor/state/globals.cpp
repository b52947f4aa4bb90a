#include "monitor/state/globals.h"

#include "monitor/state/stored_port.h"

int g_nPort = kNoPortStored;
tessivane::LoggingSwitch g_bLogging;
