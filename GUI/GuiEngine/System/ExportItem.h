// ExportItem.h: one request to export a camera's recording, as the search views hand it to the export
// manager's listeners: the device, whose stream session holds the range, and the instant it was made at.
#ifndef ZT_GUIENGINE_EXPORTITEM_H
#define ZT_GUIENGINE_EXPORTITEM_H

#include "System/OnlineDeviceObj.h"

#include <QDateTime>

#include <memory>

/// Holds a copy of the device given (sharing its stream parameters), so that the request outlives the
/// search model whose interval the device came from. Whoever takes the item from the export manager
/// owns it.
class CExportItem {
 public:
  CExportItem(COnlineDeviceObj* device, const QDateTime& timeUTC)
      : m_device(device != nullptr ? device->Clone() : nullptr), m_timeUTC(timeUTC.toUTC()) {}
  CExportItem(const CExportItem&) = delete;
  CExportItem& operator=(const CExportItem&) = delete;
  ~CExportItem() = default;

  COnlineDeviceObj* GetDevice() const { return m_device.get(); }
  QDateTime GetTimeUTC() const { return m_timeUTC; }

 private:
  std::unique_ptr<COnlineDeviceObj> m_device;
  QDateTime m_timeUTC;
};

#endif
