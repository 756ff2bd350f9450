// AdminVirtualZtHelpers.h: what the virtual-event tab's two sources share: its names, the message
// buttons, and the neighbours it holds for one step (the agent, the facade, the paired-list helper),
// each released with its scope.
#ifndef ZT_ADMINVIEW_ADMINVIRTUALZTHELPERS_H
#define ZT_ADMINVIEW_ADMINVIRTUALZTHELPERS_H

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "AdminVirtualZtTab.h"

#include "System/DataStore.h"
#include "System/DMAbstractSlots.h"
#include "System/GuiVirtualEvAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QTime>
#include <QTreeWidgetItem>

namespace adminvz {
inline constexpr const char* kAgent = "GuiVirtualEvAg";
inline constexpr const char* kAlarmKind = "COnlineAlarmDeviceObj";
inline constexpr const char* kAlarmArrayKind = "COnlineAlarmArrayDeviceObj";
inline constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
inline constexpr const char* kPageName = "AdminEventGrpDlg";
inline constexpr const char* kEventIcon = "Packages/Resources/16x16TabStatusIcons/EventArbiter_16x16.png";
inline constexpr const char* kAlarmIcon = "Packages/Resources/Alarms/alarm_16x16.png";
using admincommon::kNo;
using admincommon::kOk;
using admincommon::kYes;
// One past Qt::UserRole, so the UDN kept under it cannot overwrite data stored under Qt::UserRole
// itself.
inline constexpr int kUdnRole = Qt::UserRole + 1;

enum MenuId : int {
  kMenuAdd = 2,
  kMenuDelete = 3,
  kMenuRename = 4,
  kMenuCopy = 6,
  kMenuPaste = 7,
  kMenuPasteNew = 8
};

// qobject_cast gives null for a null object as well as for one of another type, so a single null
// test by the caller covers both a name the form lacks and a widget of the wrong class.
template <class T>
T* Child(IZtUIBase* ui, QObject* page, const char* name) {
  return qobject_cast<T*>(ui->SlotGetChildObject(page, QString::fromLatin1(name)));
}

using admincommon::Caption;
using admincommon::WaitCursor;

// The agent for one step; none when the plug-in under its name is not the agent.
class Agent {
 public:
  Agent() { m_agent = AdminGetPlugin(kAgent); }
  IGuiVirtualEvAg* operator->() const { return m_agent.operator->(); }
  // To be tested before operator->, which forwards to the held reference without a check of its
  // own.
  explicit operator bool() const { return m_agent.IsEmpty() == 0; }

 private:
  CAdminPluginAs<IGuiVirtualEvAg> m_agent;
};

// Converts between a list of strings and the single string an event stores, as InitControls does
// for the cameras. Without the plug-in both directions give an empty result, not an error, so the
// caller cannot tell that case from an empty list.
class Facade {
 public:
  Facade() : m_plugin(AdminGetPlugin("DMAbstract"), 0) {}
  QString Join(const QStringList& list) {
    return m_plugin.IsEmpty() != 0 ? QString()
                                   : AdminNeighbour<IDMAbstract>(&*m_plugin)->ConvertStringListToString(list);
  }
  QStringList Split(const QString& text) {
    return m_plugin.IsEmpty() != 0 ? QStringList()
                                   : AdminNeighbour<IDMAbstract>(&*m_plugin)->ConvertStringToStringList(text);
  }

 private:
  mutable CZtAutoRef<IZtPlugin> m_plugin;
};

// Reaches the paired-list helper for the length of one scope. Neither operator-> nor Plugin tests
// for an empty reference, so the bool test has to come first.
class Pairs {
 public:
  Pairs() : m_plugin(AdminGetPlugin("ListViewPairHndlr"), 0) {}
  CListViewPairHndlr* operator->() const { return AdminNeighbour<CListViewPairHndlr>(&*m_plugin); }
  explicit operator bool() const { return m_plugin.IsEmpty() == 0; }
  IZtPlugin* Plugin() const { return &*m_plugin; }

 private:
  // Mutable lets the const accessors above reach the reference as a non-const object.
  mutable CZtAutoRef<IZtPlugin> m_plugin;
};

// Counts from midnight: 90 becomes 00:01:30. QTime wraps at a full day, so 86400 comes out as
// 00:00:00 again.
inline QTime Seconds(int seconds) { return QTime(0, 0).addSecs(seconds); }
// The inverse for whole seconds: 00:01:30 gives 0 * 3600 + 1 * 60 + 30 = 90. Milliseconds are
// dropped.
inline int Seconds(const QTime& time) { return time.hour() * 3600 + time.minute() * 60 + time.second(); }

inline QString DeviceName(const COnlineDeviceObj* device) {
  return device->GetAttribute(QStringLiteral("friendlyName"));
}
// An empty location is replaced by the unknown text, so the result can go straight to display; the
// device itself must not be null.
inline QString DeviceLocation(const COnlineDeviceObj* device) {
  const QString location = device->GetAttribute(QStringLiteral("SYS_PERM_Location"));
  return location.isEmpty() ? CUtility::GetUnknownText() : location;
}

// Turns the short name into a full service type through the data store, then looks for that type
// among the device's services. A name the store does not know, or one with an empty type, counts
// as not offered.
inline bool OffersService(const COnlineDeviceObj* device, const char* shortName) {
  QString type;
  if (!CDataStore::Instance()->GetServiceInfo(QString::fromLatin1(shortName), &type, nullptr) ||
      type.isEmpty())
    return false;
  const QString bare = CUtility::RemoveTypeVersionNum(type);
  // One local map supplies both iterators, so they belong to the same container.
  const ZtStringMap services = device->GetServices();
  for (auto it = services.cbegin(); it != services.cend(); ++it) {
    // The second comparison leaves the version number out on both sides, so a device offering
    // another version of the same service still matches.
    if (it.key() == type || CUtility::RemoveTypeVersionNum(it.key()) == bare) return true;
  }
  return false;
}

using admincommon::IsDisabled;

// Decided by the class name the data store reports, not by a cast; a null device is answered with
// false before the store is asked.
inline bool IsArray(COnlineDeviceObj* device) {
  return device != nullptr &&
         CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String("COnlineVAADeviceObj");
}

// The event of a list row; null for another row.
inline CVirtualZtItem* EventOf(QTreeWidgetItem* row) {
  // The cast gives null for a null row too, so callers may pass the result of a row lookup
  // unchecked.
  auto* item = dynamic_cast<CVirtualZtTreeItem*>(row);
  return item != nullptr ? item->m_pVirtualZtItem : nullptr;
}
}  // namespace adminvz

#endif
