// Values the windows and the reader share for the whole run.
#pragma once

#include "acquisition/logging_switch.h"

// The port index read at start; the port dialog's OK replaces it. The
// reader takes it once, when it starts.
extern int g_nPort;

// On while the user has logging switched on; the reader turns it off at its
// start and when the log fails. Both threads write it, unlocked.
extern tessivane::LoggingSwitch g_bLogging;
