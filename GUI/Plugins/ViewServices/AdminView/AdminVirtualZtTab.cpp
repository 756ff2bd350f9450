// AdminVirtualZtTab.cpp: the virtual-event tab object's calls until its body lands; each is
// reported as the other tabs' are (AdminTabs.h).
#include "AdminVirtualZtTab.h"

#include "AdminTabs.h"

#include "System/OnlineDeviceObj.h"

namespace {
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QStringLiteral("-"); }
}  // namespace

void CAdminVirtualZtTab::DeviceOnline(COnlineDeviceObj* device) {
  Report(QStringLiteral("tab:virtual:online ") + Udn(device));
}
void CAdminVirtualZtTab::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  Report(QStringLiteral("tab:virtual:offline ") + Udn(device) + QStringLiteral(" ") +
         QString::number(deleted ? 1 : 0));
}
void CAdminVirtualZtTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  Report(QStringLiteral("tab:virtual:modified ") + Udn(device) + QStringLiteral(" ") +
         QString::number(static_cast<int>(state)));
}
void CAdminVirtualZtTab::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  Report(QStringLiteral("tab:virtual:listupdated ") + QString::number(static_cast<int>(type)));
}
void CAdminVirtualZtTab::AddVirtualZtFromArbiter(CVirtualZtItem* item) {
  Report(item != nullptr ? QStringLiteral("tab:virtual:arbiter") : QStringLiteral("tab:virtual:arbiter -"));
}
void CAdminVirtualZtTab::SetNewCameraAssoc(QStringList cameras) {
  Report(QStringLiteral("tab:virtual:assoc ") + cameras.join(QLatin1Char(',')));
}
