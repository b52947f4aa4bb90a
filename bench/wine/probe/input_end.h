#pragma once

// The host program ends a probe by closing its stdin.

// Starts a thread that reads stdin to its end.
bool watchForEndOfInput();

// Whether stdin has ended.
bool inputEnded();
