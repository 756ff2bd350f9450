// ZentorrConfig.h: named sections of an XML configuration file, read and written under one process-wide lock.
#ifndef ZT_VALUETYPES_ZENTORRCONFIG_H
#define ZT_VALUETYPES_ZENTORRCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ZtMutex.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

class IXMLSerializable;

/// Stores serialisable objects as sections of a configuration file: a root
/// "configurations" holding one "configuration" element per section, named
/// by its attribute "section". Files are written in safe mode (".wip",
/// ".bak"); a file that holds the device's security settings (a "security"
/// element or section, or a private key) is written owner-only (mode 0600),
/// its ".wip" and ".bak" included.
///
/// All three operations hold `configAccessMutex`, so writers of different
/// sections of one file in a process do not lose each other's changes; the
/// mutex is recursive, so a stored object may use this class again from its
/// own `ToXML` or `FromXML`. Every failure (null argument, unreadable file,
/// XML error, failed write) is logged at level 3 and answered with 0; nothing
/// is thrown. The object holds no state between calls.
class ZTVALUETYPES_EXPORT ZentorrConfig : public Zentorr<DynamicRef<MultiLock>> {
 public:
  ZentorrConfig();
  ZentorrConfig(const ZentorrConfig&) = delete;
  ZentorrConfig& operator=(const ZentorrConfig&) = delete;
  ~ZentorrConfig() override;

  /// 35C01E5E-FA37-4111-A670-5AD1D1A95168
  static CRkGuid Guid() { return CRkGuid(0x35C01E5Eu, 0xFA37, 0x4111, 0xA6705AD1D1A95168ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  /// Writes `configuration` as the section `sectionName` of `fileName`,
  /// replacing every earlier section of that name; the new section goes
  /// before a "security" element of the root, else last. A file without a
  /// "configurations" element is replaced by one holding only this section.
  /// 1, or 0 (also when a section of that name lies elsewhere than directly
  /// under "configurations": the file is then left as it is).
  virtual int SetConfiguration(const char* sectionName, IXMLSerializable* configuration,
                               const char* fileName);
  /// Reads the first section `sectionName` of `fileName` into
  /// `configuration`: the result of its `FromXML`, or 0 when the file or the
  /// section is missing (nothing logged then) or on failure.
  virtual int GetConfiguration(const char* sectionName, IXMLSerializable* configuration,
                               const char* fileName);
  /// Makes sure `fileName` is a configuration file: creates it with an empty
  /// "configurations" root, or adds that root to a file that has none. 1 or 0.
  virtual int ToFile(const char* fileName);

  /// With `on` set, every file name must be a relative path that resolves
  /// inside the working directory (the device directory), symbolic links
  /// followed; any other name fails the operation. For names that come from
  /// a service's caller.
  void ConfineToDeviceDirectory(int on);

  /// Serialises configuration-file access of the whole process; recursive.
  static ZtMutex configAccessMutex;

 private:
  int m_confined;
};

#endif
