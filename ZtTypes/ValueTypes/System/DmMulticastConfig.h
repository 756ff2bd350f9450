// DmMulticastConfig.h: the multicast address range handed out and the default lease time.
#ifndef ZT_VALUETYPES_DMMULTICASTCONFIG_H
#define ZT_VALUETYPES_DMMULTICASTCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The range of IPv4 multicast addresses to hand out (239.1.1.2 to
/// 239.239.239.238 by default) and the default lease time (2400). Address
/// numbers carry the first octet in their most significant byte; a text
/// that is no address becomes 255.255.255.255. Neither the multicast nature
/// nor the order of the ends is checked.
///
/// XML form: "range" with "minAddress" and "maxAddress", then
/// "defaultLeaseTime", always in full. The reader does not clear first and
/// finds names at any depth. Refused setter values throw CRkException -7
/// and change nothing; the XML and file operations answer 1 or 0.
class ZTVALUETYPES_EXPORT DmMulticastConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  DmMulticastConfig();
  DmMulticastConfig(const DmMulticastConfig&) = delete;
  DmMulticastConfig& operator=(const DmMulticastConfig&) = delete;
  ~DmMulticastConfig() override;

  /// 28709968-F606-4f7f-8032-F2796EC2E18E
  static CRkGuid Guid() { return CRkGuid(0x28709968u, 0xF606, 0x4F7F, 0x8032F2796EC2E18Eull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetRange(const char* minAddress, const char* maxAddress);
  virtual void GetRange(std::string& minAddress, std::string& maxAddress);
  virtual void SetRange(unsigned int minAddress, unsigned int maxAddress);
  virtual void GetRange(unsigned int* minAddress, unsigned int* maxAddress);
  virtual void SetDefaultLeaseTime(unsigned int leaseTime);
  virtual unsigned int GetDefaultLeaseTime();
  /// Restores the defaults.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  /// Writes a document with the root `root` to `path` safely (".wip", ".bak").
  virtual int ToFile(const char* path, const char* root);
  /// Reads the first element `root` of the file (or of its ".bak").
  virtual int FromFile(const char* path, const char* root);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, DmMulticastConfig& config);
  friend XMLElement& operator>>(XMLElement& element, DmMulticastConfig& config);

  unsigned int m_defaultLeaseTime;
  unsigned int m_minAddress;
  unsigned int m_maxAddress;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, DmMulticastConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, DmMulticastConfig& config);

#endif
