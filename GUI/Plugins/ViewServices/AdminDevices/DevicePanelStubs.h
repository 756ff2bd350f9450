// DevicePanelStubs.h: the panels of the device kinds whose pages come later. Each is attached and
// filled like the others; its fill applies the kind's rights to the attribute area and its save
// answers true, so that the save chain goes on to the panel of the device shown.
#ifndef ZT_ADMINDEVICES_DEVICEPANELSTUBS_H
#define ZT_ADMINDEVICES_DEVICEPANELSTUBS_H

#include "DevicePanel.h"
#include "DeviceAlarmArrayCtrls.h"
#include "DeviceAlarmCtrls.h"
#include "DeviceEncoderCtrls.h"
#include "DeviceMonitorCtrls.h"
#include "DeviceRecorderCtrls.h"

#include <QStringList>

class CDeviceDecoderCtrls : public CDeviceStubCtrls {
 public:
  CDeviceDecoderCtrls()
      : CDeviceStubCtrls("Decoder#DecoderConfiguration#SetConfiguration",
                         "Decoder#DecoderConfiguration#GetConfiguration") {}
  void InitDecoderPage(QPushButton* pApplyBtn) { InitStubPage(pApplyBtn); }
  bool InitDecoderCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) { return InitStubCtrls(pDevice, bInitCfg); }
  /// The TXR kind has rights of its own.
  bool InitTXRDecoderCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
    return InitStubCtrls(pDevice, bInitCfg, "WXR#WXRConfiguration#SetConfiguration",
                         "SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue");
  }
  void EnableDecoderControls(bool /*bEnabled*/) {}
  bool SaveDecoderDeviceProperties(COnlineDeviceObj* /*pDevice*/, bool /*bSaveAlways*/) { return true; }
  bool SaveTXRDecoderDeviceProperties(COnlineDeviceObj* /*pDevice*/, bool /*bSaveAlways*/) { return true; }
};

#include "DeviceWirelessCtrls.h"

#include "DeviceUniversalCtrls.h"

// The relay array panel is real.
#include "DeviceRelayArrayCtrls.h"

// The system logger panel is real.
#include "DeviceSystemLoggerCtrls.h"

#endif
