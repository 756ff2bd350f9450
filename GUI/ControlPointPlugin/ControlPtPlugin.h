// ControlPtPlugin.h: the GUI process's one control point, handed out as the GUI plug-in
// "ZentorrControlPoint".
#ifndef ZT_CONTROLPOINTPLUGIN_CONTROLPTPLUGIN_H
#define ZT_CONTROLPOINTPLUGIN_CONTROLPTPLUGIN_H

#include "System/ZentorrControlPoint.h"
#include "System/ZtPlugin.h"

#include <QMutex>

#include <atomic>

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_CTRLPOINT_PLUGIN = "ZentorrControlPoint";

/// A plug-in that is the control point itself: callers get it from the factory and call the
/// control point's operations on the same object. Plug-in holders and framework holders share one
/// count, the control point's own; AddRef and Release reached through either base land here. The
/// plug-in never starts the control point: its users do.
class ControlPtPlugin : public IZtPlugin, public ZentorrControlPoint {
 public:
  /// The one instance, made on first use.
  static ControlPtPlugin* Instance();

  ~ControlPtPlugin() override;

  RK_INT32 AddRef(RK_INT32 inc) override;
  /// Returns 1 and changes nothing while the factory is not running. At 0 the control point is
  /// destroyed, and the plug-in forgotten and its library unloaded by the factory.
  RK_INT32 Release(RK_INT32 dec) override;
  int RefCnt() override;
  IZtPlugin* Clone(IPluginParams* params) override;
  QString GetPluginName() override { return QLatin1String(STR_CTRLPOINT_PLUGIN); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  ControlPtPlugin(const ControlPtPlugin&) = delete;
  ControlPtPlugin& operator=(const ControlPtPlugin&) = delete;

 private:
  ControlPtPlugin() = default;

  static std::atomic<ControlPtPlugin*> s_instance;
  static QMutex s_createMutex;
  // Taken before the control point's own count lock by every change of the count.
  static QMutex s_refCntMutex;
  // The count as it stood after the last change.
  static std::atomic<int> s_ecpRefCnt;
};

/// The control point of the plug-in the factory handed out for STR_CTRLPOINT_PLUGIN, found by
/// dynamic_cast: the control point's type information is libZtClient's, which every caller links,
/// while this plug-in's own class stays in the plug-in. Null for none and for a plug-in under that
/// name that is not a control point, which callers take as missing.
inline ZentorrControlPoint* AsControlPoint(IZtPlugin* plugin) {
  return dynamic_cast<ZentorrControlPoint*>(plugin);
}

#endif
