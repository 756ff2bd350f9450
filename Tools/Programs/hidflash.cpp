// hidflash.cpp: the firmware downloader's entry.
#include "Tools.h"

int main(int argc, char** argv) {
  RealHidSys sys;
  return RunHidflash(argc, argv, sys, stdout);
}
