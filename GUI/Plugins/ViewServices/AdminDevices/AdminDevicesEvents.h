// AdminDevicesEvents.h: the events the devices tab posts to itself, so that every change of its tree
// runs on the GUI thread. Each carries the device's UDN beside the pointer: by the time an event is
// handled the store may have let the object go, and the handler then works from the copy and the
// pointer's value alone.
#ifndef ZT_ADMINDEVICES_ADMINDEVICESEVENTS_H
#define ZT_ADMINDEVICES_ADMINDEVICESEVENTS_H

#include "System/GuiEvents.h"
#include "System/OnlineDeviceObj.h"

#include <QEvent>
#include <QString>

#include <functional>
#include <utility>

class QTreeWidgetItem;

/// Place a device (added) or take its rows out of the tree.
class CUpdateViewServices : public QEvent {
 public:
  CUpdateViewServices(COnlineDeviceObj* device, const QString& udn, bool added)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminDeviceAddedRemoved)),
        m_pDevice(device),
        m_bAdded(added),
        m_strUdn(udn) {}
  COnlineDeviceObj* GetDevice() const { return m_pDevice; }
  bool IsAdded() const { return m_bAdded; }
  QString GetUdn() const { return m_strUdn; }

 private:
  COnlineDeviceObj* m_pDevice;
  bool m_bAdded;
  QString m_strUdn;
};

/// Select the row of the device shown again; the row is checked against the tree before use.
class CUpdateListViewItem : public QEvent {
 public:
  explicit CUpdateListViewItem(QTreeWidgetItem* item)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAdminUpdateListViewItem)), m_pListViewItem(item) {}
  QTreeWidgetItem* GetListViewItem() const { return m_pListViewItem; }

 private:
  QTreeWidgetItem* m_pListViewItem;
};

/// A call another thread hands to the tab, run by the tab on the GUI thread.
class CTabCall : public QEvent {
 public:
  explicit CTabCall(std::function<void()> call)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kGuiThreadCall)), m_call(std::move(call)) {}
  void Run() const { m_call(); }

 private:
  std::function<void()> m_call;
};

#endif
