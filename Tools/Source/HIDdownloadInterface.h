// HIDdownloadInterface.h: a console HID device in its boot loader, and the
// report protocol that loads a firmware image into it.
#ifndef ZT_TOOLS_HIDDOWNLOADINTERFACE_H
#define ZT_TOOLS_HIDDOWNLOADINTERFACE_H

#include "Interface.h"

#include <vector>

/// Any device type in its boot loader (product 0x20D; the device type is asked
/// for). Reports are 16 bytes in field 0: a command nibble and a length nibble,
/// then data. Operations answer `HidResult` codes unless said otherwise.
class CHIDdownloadInterface : public CHIDinterface {
 public:
  using CHIDinterface::CHIDinterface;

  int SwitchToDownload() override;
  int FindFirst(unsigned* productId) override;
  int FindNext(unsigned* productId) override;
  int SetFunctionSwitch(bool on) override;

  /// Searches from the first boot loader for one of device type `type`; 0 with it open, else 4.
  int FindType(unsigned short type);
  /// Continues that search after the current device.
  int FindTypeNext();
  int SendCommand(int command);
  int Exchange(int command);
  /// The boot loader's status, or -1.
  int GetStatus();
  /// The device type (its product id), or -1.
  int GetType();
  /// Loads `image`: 0, -1 bad status at start, -2 bad status at the end, -3 I/O error.
  int Download(const std::vector<unsigned char>& image);
  int SendCommand6();
  /// -1 when the exchange fails; else 1 when the count was at most 14, 0 otherwise.
  int ReadBack(void* out, int* n);
  /// 1 when the status after the block is 0, else 0.
  int WriteBlock(const void* data, int n);

  /// Set when the response wait may end without input (see Receive).
  bool m_reportMode = false;

 private:
  int Send();
  int Receive();
  /// Sets report mode for a search, where a failed flag setting selects it.
  int CheckType();

  unsigned short m_wantedType = 0;
  unsigned char m_inReport[16] = {};
  unsigned char m_outReport[16] = {};
};

#endif
