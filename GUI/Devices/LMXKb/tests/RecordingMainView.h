// RecordingMainView.h: the main view as the console keyboard's tests see it: it records the
// generic messages posted to it, which tell of the key unit coming and going.
#ifndef ZT_TESTS_RECORDING_MAIN_VIEW_H
#define ZT_TESTS_RECORDING_MAIN_VIEW_H

#include "System/GenericMsg.h"
#include "System/ZtPlugin.h"

#include <QEvent>
#include <QString>

#include <vector>

class RecordingMainView : public IZtMainView {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams*) override { return this; }
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QWidget* LoadView() override { return nullptr; }
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }
  bool event(QEvent* e) override {
    if (e->type() == CGenericMsg::Type()) actions.push_back(static_cast<CGenericMsg*>(e)->GetAction());
    return QObject::event(e);
  }
  /// The actions of the generic messages, in the order they came.
  std::vector<int> actions;
};

#endif
