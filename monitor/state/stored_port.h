// The port index stored per user: "port" in the application's registry
// key, section "Tessivane". 0 to 7 are COM1 to COM8.
#pragma once

#include <windows.h>

// What a read gives when nothing was ever stored: the first run asks.
constexpr int kNoPortStored = 12;

int ReadStoredPort();
// ERROR_SUCCESS, or the registry's reason why the index was not stored.
DWORD StorePort(int portIndex);
