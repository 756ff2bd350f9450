// ModuleInfo.h: one module (a library or program file) of a software package or of an installation.
#ifndef ZT_VALUETYPES_MODULEINFO_H
#define ZT_VALUETYPES_MODULEINFO_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A module's name (by which the modules of two catalogs are matched), its
/// version (major, minor, patch -1 when unset, build), tag, path and force
/// flag. The name survives `Clear`, the reader and `operator=`; everything
/// else returns to its default there. The version setters answer the object,
/// so that the loader's module query can fill it.
///
/// XML form: the attribute "force" on the element, then "name", "major",
/// "minor", "patch", "build", "tag" and "path", always all of them. The
/// reader clears first (keeping the name when the element has none).
/// `ToXML`, `FromXML` and `ToStr` answer 0 for any failure; the text setters
/// refuse null (CRkException -7). Takes no lock.
///
/// A module is data: whether to act on an update it describes is decided by
/// the services that verify where it came from.
class ZTVALUETYPES_EXPORT ModuleInfo : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ModuleInfo();
  ModuleInfo(const ModuleInfo&) = delete;
  ~ModuleInfo() override;

  /// 2FDFC44F-EB56-4db0-886D-60565CDCA4B4
  static CRkGuid Guid() { return CRkGuid(0x2FDFC44Fu, 0xEB56, 0x4DB0, 0x886D60565CDCA4B4ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetName(const char* name);
  virtual std::string GetName();
  virtual void SetForceUpdate(int force);
  virtual int GetForceUpdate();
  virtual ModuleInfo& SetMajorVersion(unsigned int major);
  virtual unsigned int GetMajorVersion();
  virtual ModuleInfo& SetMinorVersion(unsigned int minor);
  virtual unsigned int GetMinorVersion();
  virtual ModuleInfo& SetBuildNumber(unsigned int build);
  virtual unsigned int GetBuildNumber();
  virtual void SetTag(const char* tag);
  virtual std::string GetTag();
  virtual void SetPath(const char* path);
  virtual std::string GetPath();
  /// 1 when `candidate` (same name) is forced or of a higher major, or the
  /// same major and a higher minor version; patch and build play no part.
  /// 0 for a null candidate.
  virtual int NeedsUpdate(ModuleInfo* candidate);
  /// Everything but the name back to its default.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Clears, then copies everything but the name from `source` (nothing
  /// when it is this object).
  virtual ModuleInfo& operator=(ModuleInfo& source);
  virtual void SetPatchNumber(int patch);
  virtual int GetPatchNumber();

 private:
  friend XMLElement& operator<<(XMLElement& element, ModuleInfo& module);
  friend XMLElement& operator>>(XMLElement& element, ModuleInfo& module);

  std::string m_name;
  unsigned int m_major;
  unsigned int m_minor;
  int m_patch;
  unsigned int m_build;
  std::string m_tag;
  std::string m_path;
  int m_force;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through. The reader clears first.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ModuleInfo& module);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ModuleInfo& module);

#endif
