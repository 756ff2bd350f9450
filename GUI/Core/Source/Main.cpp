// Main.cpp: the operator console program.
#include "ConsoleMain.h"

int main(int argc, char** argv) { ConsoleRun(argc, argv); }
