// The port index stored per user: "port" in the application's registry
// key, section "Tessivane". 0 to 7 are COM1 to COM8.
#pragma once

// What a read gives when nothing was ever stored: the first run asks.
constexpr int kNoPortStored = 12;

int ReadStoredPort();
void StorePort(int portIndex);
