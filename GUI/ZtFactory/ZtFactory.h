// ZtFactory.h: the framework's value-types factory handed out as the GUI plug-in "ZtFactory".
#ifndef ZT_ZTFACTORY_ZTFACTORY_H
#define ZT_ZTFACTORY_ZTFACTORY_H

#include "System/Factory.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"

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

/// A new value of the types factory's object id `objectId` through this plug-in, with one
/// reference for the caller; null when the plug-in, its types factory or the value cannot be had.
template <class T>
T* NewFactoryValue(int objectId) {
  GenericPluginParams params(STR_FACTORY_PLUGIN, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return nullptr;
  CZtAutoRef<IZtPlugin> held(plugin, 0);
  CZtAutoRef<ZentorrFactory> factory(AsZtFactory(plugin)->GetZentorrFactory(), 0);
  if (factory.IsEmpty()) return nullptr;
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(objectId, &object);
  return static_cast<T*>(object);
}

#endif
