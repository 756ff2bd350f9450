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

// The decoder panel is real.
#include "DeviceDecoderCtrls.h"

#include "DeviceWirelessCtrls.h"

#include "DeviceUniversalCtrls.h"

// The relay array panel is real.
#include "DeviceRelayArrayCtrls.h"

// The system logger panel is real.
#include "DeviceSystemLoggerCtrls.h"

#endif
