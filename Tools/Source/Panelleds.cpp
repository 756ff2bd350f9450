// Panelleds.cpp: sets the LED front panel's LEDs from the command line; only the
// exit status tells the outcome.
#include "LedPanelInterface.h"
#include "Tools.h"

#include <cstdlib>

namespace {

bool ParseNumber(const char* text, unsigned long* value) {
  char* end = nullptr;
  *value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int RunPanelleds(int argc, char** argv, HidSys& sys) {
  unsigned long led = 0;
  unsigned long colour = 0;
  unsigned long mode = 0;
  // Text that is no number would otherwise act on LED 0.
  if (argc != 4 || !ParseNumber(argv[1], &led) || !ParseNumber(argv[2], &colour) ||
      !ParseNumber(argv[3], &mode))
    return 1;
  CLedPanelInterface panel(sys);
  unsigned product = 0;
  if (panel.FindFirst(&product) != kHidOk) return 4;
  if (panel.Open() != kHidOk) return 2;
  if (led == 10) return panel.AllLedsOff();
  if (led == 11) return panel.AllLedsOn();
  // Numbers past what unsigned holds must not wrap into a valid LED or colour.
  const unsigned kTooBig = 0xFFFFFFFFu;
  return panel.SetLed(led > 11 ? kTooBig : static_cast<unsigned>(led),
                      colour > 3 ? kTooBig : static_cast<unsigned>(colour),
                      static_cast<unsigned>(mode > kTooBig ? kTooBig : mode));
}
