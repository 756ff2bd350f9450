// NoEntry.cpp: a library in the catalogue without the plug-in entry.
extern "C" __attribute__((visibility("default"))) int NotTheEntry() { return 1; }
