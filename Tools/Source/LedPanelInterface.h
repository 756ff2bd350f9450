// LedPanelInterface.h: the LED front panel of an outside vendor, driven through hidraw.
#ifndef ZT_TOOLS_LEDPANELINTERFACE_H
#define ZT_TOOLS_LEDPANELINTERFACE_H

#include "Interface.h"

/// The LED front panel (product 0x21D): ten LEDs set by one 11-byte output
/// report (report id 0, then two halves of the blink period, one nibble per LED),
/// special functions, and two temperatures in its 10-byte input report.
/// Operations answer `HidResult` codes.
class CLedPanelInterface : public CRawInterface {
 public:
  using CRawInterface::CRawInterface;

  int SwitchToDownload() override;
  int FindFirst(unsigned* productId) override;
  int FindNext(unsigned* productId) override;

  /// LED 0 to 9, colour 0 to 3; mode 0 off, 1 steady, 2 blinking, another mode
  /// changes nothing. The other LEDs' entries are 0, which leaves them as they are.
  int SetLed(unsigned led, unsigned colour, unsigned mode);
  int AllLedsOff();
  int AllLedsOn();
  /// 0, or 1 when the report was not written whole.
  int SendSpecialFunction(int code);
  int ForceResponse();
  /// Temperature 0 (internal) or 1 (board) from the next input report.
  int GetTemperature(int* value, unsigned index);
  static const char* TemperatureName(unsigned index);

 private:
  static constexpr int kReportSize = 11;
  static constexpr int kInputSize = 10;
  /// True when the whole output report was written.
  bool WriteReport();

  unsigned char m_out[kReportSize] = {};
  unsigned char m_in[kInputSize] = {};
};

#endif
