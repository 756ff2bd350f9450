// DUIScreenControl.h: the interface of the screen control "DUIMediaWorkspace" (type "Workspace"): the
// monitors of the console's desktop as its layout file lists them. Reached through this table only.
#ifndef ZT_GUIENGINE_DUISCREENCONTROL_H
#define ZT_GUIENGINE_DUISCREENCONTROL_H

#include "System/ZtViewService.h"

#include <QString>
#include <QWidget>

/// One monitor of the layout file. A record only: made without a parent and never shown. Owned by
/// the screen control's list, which deletes it at its next read.
class CMonitorMap : public QWidget {
 public:
  explicit CMonitorMap(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {})
      : QWidget(parent, f) {
    if (name != nullptr) setObjectName(QString::fromLatin1(name));
  }

  int m_nMonitorID = 0;
  QString currentScreen;
  QString m_sMonitorName;
  QString m_sUID;
  int m_nX = 0;
  int m_nY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

/// The screen control, one per process. The records it hands out live until its next
/// GetMonitorLayout or its end.
class CDUIScreenControl : public IZtViewService {
 public:
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// The first record whose monitor number is `id`; none when no record has it.
  virtual QWidget* FindMonitorByID(int id) = 0;
  /// The record at list position `index`; none outside the list.
  virtual CMonitorMap* FindMonitorByIndex(int index) = 0;
  /// Reads the layout file again; a failed read keeps the records of the last one.
  virtual void GetMonitorLayout() = 0;
  virtual int GetMonitorCount() = 0;
};

#endif
