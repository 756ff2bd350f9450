// panelleds.cpp: the panel LED tool's entry.
#include "Tools.h"

int main(int argc, char** argv) {
  RealHidSys sys;
  return RunPanelleds(argc, argv, sys);
}
