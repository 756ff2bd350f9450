// ZtFactory.h: the framework's value-types factory handed out as the GUI plug-in "ZtFactory".
#ifndef ZT_ZTFACTORY_ZTFACTORY_H
#define ZT_ZTFACTORY_ZTFACTORY_H

#include "System/Factory.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_FACTORY_PLUGIN = "ZtFactory";

/// What the factory plug-in offers its callers beyond every plug-in's operations. It has no
/// out-of-line function, so each caller has its type information and the sanitizers' type check
/// follows a call through it without the plug-in's own class, which stays in the plug-in.
class IZtTypesFactoryPlugin : public IZtPlugin {
 public:
  /// The types factory with one reference for the caller; null when the library or its entry
  /// cannot be had (the next call tries again).
  virtual ZentorrFactory* GetZentorrFactory() = 0;
};

/// One instance per process (type "Factory"): loads the value-types library on the first request
/// that finds no factory cached, keeps its types factory with a reference of its own and hands it
/// out with one reference per caller. The library is never unloaded. GUI thread.
class ZtFactory : public ZtProcessWidePlugin<ZtFactory, IZtTypesFactoryPlugin> {
 public:
  ZtFactory() = default;
  ~ZtFactory() override;
  ZtFactory(const ZtFactory&) = delete;
  ZtFactory& operator=(const ZtFactory&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_FACTORY_PLUGIN); }
  QString GetPluginType() override { return QStringLiteral("Factory"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  ZentorrFactory* GetZentorrFactory() override;

 private:
  ZentorrFactory* m_pZentorrFactory = nullptr;
};

/// The plug-in the factory handed out for STR_FACTORY_PLUGIN, as what it offers.
inline IZtTypesFactoryPlugin* AsZtFactory(IZtPlugin* plugin) {
  return static_cast<IZtTypesFactoryPlugin*>(plugin);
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
