// SlotClient.cpp: the slot client's calls, each through a pointer of the base that declares the
// operation, with what each call changed read back from the plug-in.
#include "SlotClient.h"

#include "AdminPlugin.h"

#include "System/OnlineDeviceObj.h"
#include "System/ZtViewService.h"

#include <QTabWidget>
#include <QWidget>

namespace adminslots {

namespace {

// The cast is unchecked, so the plug-in passed in must really be a CAdminPlugin; a null pointer
// stays null and Transcript dereferences it at once.
CAdminPlugin* AsAdmin(IZtPlugin* plugin) { return static_cast<CAdminPlugin*>(plugin); }

// Gives -1 for a null pointer or a widget that is no QTabWidget, which keeps both apart from a tab
// widget with 0 tabs.
int TabCount(QWidget* tabs) {
  auto* widget = qobject_cast<QTabWidget*>(tabs);
  return widget != nullptr ? widget->count() : -1;
}

}  // namespace

// Runs one fixed sequence on a live plug-in and returns one line per note. The order matters:
// later lines depend on the dialog shown midway, and the plug-in has been through ExitMainWindow
// on return.
QStringList Transcript(IZtPlugin* plugin, COnlineDeviceObj* device) {
  CAdminPlugin* admin = AsAdmin(plugin);
  // Fetched once and used by every note, so the record has to stay valid past ExitMainWindow, up
  // to the last line.
  admintabs::Record* record = admin->DialogObject()->TabRecord();
  QStringList out;
  // The result argument is evaluated before the body runs, so calls recorded while computing it
  // land on the same line. With result "1" and calls a and b, the line for X reads "X: 1 [a, b]";
  // with no calls it is just "X: 1".
  auto note = [&](const char* call, const QString& result) {
    const QStringList calls = record->Take();
    out.append(QString::fromLatin1(call) + QStringLiteral(": ") + result +
               (calls.isEmpty()
                    ? QString()
                    : QStringLiteral(" [") + calls.join(QStringLiteral(", ")) + QLatin1Char(']')));
  };

  IZtPlugin* asPlugin = plugin;
  note("GetPluginName", asPlugin->GetPluginName());
  note("GetPluginType", asPlugin->GetPluginType());
  note("GetPluginSubType", asPlugin->GetPluginSubType());

  IZtViewService* service = admin;
  service->Initialize(nullptr, nullptr);
  note("Initialize", QString());
  service->SetShutDownFlag();
  note("GetShutDownFlag", service->GetShutDownFlag() ? QStringLiteral("1") : QStringLiteral("0"));

  IZtViewServiceBase* notices = admin;
  notices->DeviceOnline(device);
  note("DeviceOnline", QString());
  notices->DeviceOffline(device, true);
  note("DeviceOffline", QString());
  notices->DeviceModified(device, MODIFIED_LOCALLY);
  note("DeviceModified", QString());
  notices->DeviceListUpdated(ZT_ALL_TYPES);
  note("DeviceListUpdated", QString());

  // The administration's own, in the order of its class.
  note("IsSetAssocDlgShown", admin->IsSetAssocDlgShown() ? QStringLiteral("1") : QStringLiteral("0"));
  note("GetDlgPtr before", admin->GetDlgPtr() != nullptr ? QStringLiteral("dialog") : QStringLiteral("none"));
  admin->ShowDlg();
  // Fetched only after ShowDlg, and kept for the comparison with the dialog object's own pointer
  // further down.
  QWidget* dialog = admin->GetDlgPtr();
  note("ShowDlg", dialog != nullptr && dialog->isVisible() ? dialog->objectName() : QStringLiteral("hidden"));
  note("GetTabWidget", QString::number(TabCount(admin->GetTabWidget())));
  note("CheckToSaveTab", QString::number(admin->CheckToSaveTab(2)));
  note("Is24HoursSchedule",
       admin->Is24HoursSchedule(QStringLiteral("uuid:cam")) ? QStringLiteral("1") : QStringLiteral("0"));
  // Two different non-zero start values: if the call leaves them alone the line reads "3 4", so
  // untouched totals can't pass for zeros.
  int continuous = 3;
  int event = 4;
  admin->GetScheduleWeeklyTotals(QStringLiteral("uuid:cam"), true, continuous, event);
  note("GetScheduleWeeklyTotals", QStringLiteral("%1 %2").arg(continuous).arg(event));
  admin->SetNVREntryDeleteFlag(nullptr);
  note("SetNVREntryDeleteFlag", QString());
  admin->AddVirtualZtFromArbiter(nullptr);
  note("AddVirtualZtFromArbiter", QString());
  admin->ShowSysLogDlg();
  note("ShowSysLogDlg", QString());
  admin->UpdateSysTabUserList();
  note("UpdateSysTabUserList", QString());
  admin->UpdateEstimatedStorage(device);
  note("UpdateEstimatedStorage", QString());

  // The dialog object through its shared base, then its own tab building after the base's slots.
  CAdminPluginMain* main = admin->DialogObject();
  note("main GetDlgPtr", main->GetDlgPtr() == dialog ? QStringLiteral("same") : QStringLiteral("other"));
  main->UpdateSysTabUserList();
  note("main UpdateSysTabUserList", QString());
  note("main CheckToSaveTab", QString::number(main->CheckToSaveTab(1)));
  CAdminPluginLin* lin = admin->DialogObject();
  // Counted before InitializeTabs so that only the growth is reported: 5 tabs becoming 8 gives "3
  // more tabs".
  const int before = TabCount(lin->GetTabWidget());
  lin->InitializeTabs();
  note("InitializeTabs", QStringLiteral("%1 more tabs").arg(TabCount(lin->GetTabWidget()) - before));
  service->ExitMainWindow(nullptr);
  // Asks for the pointer again, since the local dialog variable keeps its old address whatever
  // ExitMainWindow does.
  note("ExitMainWindow", admin->GetDlgPtr() == nullptr ? QStringLiteral("closed") : QStringLiteral("open"));
  return out;
}

}  // namespace adminslots
