// SmallViewsHost.h: what the small view services' tests share: the fixture catalogue and logon, a
// tile that records the lens and overlay calls instead of sending them, and a plug-in got by name.
#ifndef ZT_SMALLVIEWTESTS_SMALLVIEWSHOST_H
#define ZT_SMALLVIEWTESTS_SMALLVIEWSHOST_H

#include "VideoWidget.h"

#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace smallviews {

/// The operator with every right the plug-ins ask for ("op") and the one with none ("guest"); the
/// array right is granted to "op" for the relay array's UDN only, the camera audio right for the
/// audio camera's only.
constexpr const char* kRelayUdn = "uuid:relay-1";
constexpr const char* kArrayUdn = "uuid:relay-array-1";
/// The camera whose audio configuration "op" may see.
constexpr const char* kAudioCameraUdn = "uuid:camera-audio-1";

/// Once per process: the test script, the application, the fixture catalogue, the device manager's
/// availability. Then logs `user` on (none: nobody logged on). False when the display is missing.
bool Start(const char* user);

/// Records "focus <n>", "iris <n>", "autofocus <0|1>", "autoiris <0|1>", "motion <0|1>",
/// "analytics <0|1>" and the media parameters in calls; its overlay flags are its own.
class RecordingTile : public CVideoWidget {
 public:
  void SetCameraFocus(int value) override { calls << QStringLiteral("focus %1").arg(value); }
  void SetCameraIris(int value) override { calls << QStringLiteral("iris %1").arg(value); }
  void SetCameraAutoFocus(bool on) override { calls << QStringLiteral("autofocus %1").arg(on ? 1 : 0); }
  void SetCameraAutoIris(bool on) override { calls << QStringLiteral("autoiris %1").arg(on ? 1 : 0); }
  bool GetShowMotion() override { return motion; }
  bool GetShowAnalytics() override { return analytics; }
  void SetShowMotion(bool on) override {
    motion = on;
    calls << QStringLiteral("motion %1").arg(on ? 1 : 0);
  }
  void SetShowAnalytics(bool on) override {
    analytics = on;
    calls << QStringLiteral("analytics %1").arg(on ? 1 : 0);
  }
  /// "param <type> <object> <name> <value> <pause>".
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* object, QString name, QString value,
                           int pause) override {
    calls << QStringLiteral("param %1 %2 %3 %4 %5")
                 .arg(static_cast<int>(type))
                 .arg(QString::fromLatin1(object), name, value)
                 .arg(pause);
  }

  QStringList calls;
  bool motion = false;
  bool analytics = false;
};

/// A media widget that is not a video tile, as the search display is: the views take it for no tile.
class PlainMediaWidget : public IZtMediaWidget {
 public:
  QString GetPluginName() override { return QStringLiteral("PlainMediaWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
};

/// One reference to the plug-in `name` as `T`, given back at the end.
template <class T>
class Got {
 public:
  explicit Got(const char* name) {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName(name, &p) == 1) m_p = static_cast<T*>(p);
  }
  ~Got() {
    if (m_p != nullptr) m_p->Release(-1);
  }
  Got(const Got&) = delete;
  Got& operator=(const Got&) = delete;
  T* operator->() const { return m_p; }
  T* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

/// Runs the GUI thread's events, timers included, until `done` holds or `seconds` have passed; its
/// last answer.
bool Wait(const std::function<bool()>& done, int seconds);

/// The fixture events with `prefix` since the last call, others dropped.
QStringList Events(const QString& prefix);

}  // namespace smallviews

#endif
