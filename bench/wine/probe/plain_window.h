#pragma once

// The least a program can do to show a window: a top-level window with this
// caption holding an edit control with this id, shown at once; it runs
// until closed. The yardstick for the monitor's start.
int showPlainWindow(const char* caption, int controlId);
