/*
 * Defines shared globals; the port starts as 12, outside 0 to 7.
 */
#include "app/globals.h"

#include "app/stored_port.h"

int g_nPort = kNoPortStored;
tessivane::LoggingSwitch g_bLogging;
