// ModuleCatalog.h: the manifest of a software package or of an installation: its target and its modules.
#ifndef ZT_VALUETYPES_MODULECATALOG_H
#define ZT_VALUETYPES_MODULECATALOG_H

#include "System/ModuleInfo.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The model name, platform, operating system and version text of a
/// package, its force-update flag, fail interval and result URL, and its
/// modules. The catalog holds one reference to each module and shares the
/// module objects with whoever added them or takes them out.
///
/// An installed catalog compares itself with a newer one: `NeedsUpdate`
/// answers whether the newer one calls for an update, `GetHigherModules`
/// which of its modules are newer. The catalog is data only: a downloaded
/// catalog, and its force flag, may be acted on only once the software
/// update service has verified its signature; nothing here starts an update.
///
/// XML form: "modules" (one "module" per module, always), then "modelName",
/// "failInterval", "forceUpdate" (always), "platform", "os",
/// "packageVersion" and "resultURL", the others only when not empty or 0.
/// The reader clears first and takes every "module" element of the subtree,
/// inside "modules" or not. `ToXML`, `FromXML`, `ToStr`, `FromStr`, `ToFile`
/// and `FromFile` answer 0 for any failure; the text setters refuse null
/// (CRkException -7), `GetModule` an index past the end (-7). Takes no lock.
class ZTVALUETYPES_EXPORT ModuleCatalog : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ModuleCatalog();
  ModuleCatalog(const ModuleCatalog&) = delete;
  ModuleCatalog& operator=(const ModuleCatalog&) = delete;
  ~ModuleCatalog() override;

  /// F689B9B2-0B27-4a3a-B355-90F3A2438027
  static CRkGuid Guid() { return CRkGuid(0xF689B9B2u, 0x0B27, 0x4A3A, 0xB35590F3A2438027ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetModelName(const char* modelName);
  virtual std::string GetModelName();
  virtual void SetFailInterval(unsigned int interval);
  virtual unsigned int GetFailInterval();
  virtual void SetForceUpdate(int force);
  virtual int GetForceUpdate();
  virtual void SetPlatform(const char* platform);
  virtual std::string GetPlatform();
  virtual void SetOS(const char* os);
  virtual std::string GetOS();
  virtual void SetPackageVersion(const char* version);
  virtual std::string GetPackageVersion();
  /// Releases every module; the other fields stay.
  virtual void ClearModules();
  virtual void SetResultURL(const char* url);
  virtual std::string GetResultURL();
  /// Appends `module`, which the catalog then shares (the caller keeps its
  /// own reference); refuses null (-9).
  virtual void AddModule(ModuleInfo* module);
  /// The module at the 0-based index with one reference for the caller,
  /// also stored through `out` when it is not null.
  virtual ModuleInfo* GetModule(unsigned int index, ModuleInfo** out);
  /// 1 and the first module of exactly that name (one reference for the
  /// caller) through `out`; 0, `out` untouched, when there is none.
  virtual int GetModuleByName(std::string name, ModuleInfo** out);
  virtual unsigned int GetNumberOfModules();
  /// Clears `result`, then adds to it (shared) each module of `candidate`
  /// that this catalog lacks or has with a lower major, minor or build
  /// number; 1, or 0 when a step failed (the modules added stay) or an
  /// argument is null.
  virtual int GetHigherModules(ModuleCatalog* candidate, ModuleCatalog* result);
  /// 1 when `candidate` is forced, or has a module this catalog lacks or
  /// whose installed module needs it; 0 otherwise and for null.
  virtual int NeedsUpdate(ModuleCatalog* candidate);
  /// Every field back to its default, the modules released.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  /// Reads the first element `root` of the XML text.
  virtual int FromStr(const char* root, std::string& text);
  /// Writes a document with the root `root` to `path` safely (".wip", ".bak").
  virtual int ToFile(const char* path, const char* root);
  /// Reads the first element `root` of the file (or of its ".bak").
  virtual int FromFile(const char* path, const char* root);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, ModuleCatalog& catalog);
  friend XMLElement& operator>>(XMLElement& element, ModuleCatalog& catalog);

  std::string m_modelName;
  unsigned int m_failInterval;
  int m_forceUpdate;
  std::string m_resultURL;
  std::string m_platform;
  std::string m_os;
  std::string m_packageVersion;
  SerializableList<ModuleInfo> m_modules;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through. The reader clears first.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ModuleCatalog& catalog);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ModuleCatalog& catalog);

#endif
