// paneltest.cpp: the interactive panel test's entry.
#include "Tools.h"

#include <unistd.h>

int main() {
  RealHidSys sys;
  return RunPaneltest(sys, STDIN_FILENO, stdout);
}
