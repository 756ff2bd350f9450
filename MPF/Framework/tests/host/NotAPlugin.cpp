// NotAPlugin.cpp: a shared library in the plug-ins directory that exports no load entry.
extern "C" __attribute__((visibility("default"))) int FrameworkFixtureNotAPlugin() { return 42; }
