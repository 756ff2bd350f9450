// ZtFactory.h: the framework's value-types factory handed out as the GUI plug-in "ZtFactory".
#ifndef ZT_ZTFACTORY_ZTFACTORY_H
#define ZT_ZTFACTORY_ZTFACTORY_H

#include "System/ZtPlugin.h"

class ZentorrFactory;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_FACTORY_PLUGIN = "ZtFactory";

/// One instance per process (type "Factory"): loads the value-types library on the first request
/// that finds no factory cached, keeps its types factory with a reference of its own and hands it
/// out with one reference per caller. The library is never unloaded. GUI thread.
class ZtFactory : public ZtProcessWidePlugin<ZtFactory> {
 public:
  ZtFactory() = default;
  ~ZtFactory() override;
  ZtFactory(const ZtFactory&) = delete;
  ZtFactory& operator=(const ZtFactory&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_FACTORY_PLUGIN); }
  QString GetPluginType() override { return QStringLiteral("Factory"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  /// The types factory with one reference for the caller; null when the library or its entry
  /// cannot be had (the next call tries again).
  virtual ZentorrFactory* GetZentorrFactory();

 private:
  ZentorrFactory* m_pZentorrFactory = nullptr;
};

/// The plug-in the factory handed out as this class. Its type information lives in the plug-in
/// only, so the sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline ZtFactory* AsZtFactory(IZtPlugin* plugin) {
  return static_cast<ZtFactory*>(plugin);
}

#endif
