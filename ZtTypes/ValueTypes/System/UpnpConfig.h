// UpnpConfig.h: the UPnP stack settings of a device that can be configured from outside.
#ifndef ZT_VALUETYPES_UPNPCONFIG_H
#define ZT_VALUETYPES_UPNPCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

class XMLElement;

/// Subscription renewal interval (1800), start-up interval (0), extra SSDP
/// ports and the UPnP thread pool (2, 60, 2, 5000), with the element names of
/// the framework runtime configuration. Its setters refuse what that one's
/// would normalise: CRkException -7, nothing changed.
///
/// The reader starts from the defaults (so `FromFile` does too), stores
/// intervals and thread-pool values as read, and adds every "port" element
/// of its subtree, inside "ssdp" or not, through `AddSsdpPort`: a port or
/// flags that read as 0 end the read with result 0, the ports before staying
/// and the thread pool keeping its defaults.
class ZTVALUETYPES_EXPORT UpnpConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// One extra SSDP port; flags: 1 in, 2 out, 4 search.
  struct SSDP_INFO {
    unsigned short port;
    unsigned char flags;
  };

  UpnpConfig();
  UpnpConfig(const UpnpConfig&) = delete;
  UpnpConfig& operator=(const UpnpConfig&) = delete;
  ~UpnpConfig() override;

  /// 24C1F6C7-0584-4b6d-AEB2-9DB4BAF0EDFD
  static CRkGuid Guid() { return CRkGuid(0x24C1F6C7u, 0x0584, 0x4B6D, 0xAEB29DB4BAF0EDFDull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Refuses an interval below 300.
  virtual void SetRenewInterval(unsigned int interval);
  virtual unsigned int GetRenewInterval();
  virtual void SetStartupInterval(unsigned int interval);
  virtual unsigned int GetStartupInterval();
  /// Refuses port 0 and flags 0.
  virtual void AddSsdpPort(unsigned short port, unsigned char flags);
  /// 1 and the record's values, or 0 (nothing written) past the end.
  virtual int GetSsdpPort(unsigned int index, unsigned short* port, unsigned char* flags);
  virtual unsigned int GetNumberOfPorts();
  /// Refuses minThreads 0 or above maxThreads, and any other 0.
  virtual void SetThreadPool(unsigned int minThreads, unsigned int maxThreads, unsigned int jobsPerThread,
                             unsigned int threadIdleTime);
  virtual void GetThreadPool(unsigned int* minThreads, unsigned int* maxThreads, unsigned int* jobsPerThread,
                             unsigned int* threadIdleTime);
  /// Restores the defaults and drops the ports.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  /// Writes a document with the root `root` to `path` safely (".wip", ".bak").
  virtual int ToFile(const char* path, const char* root);
  /// Reads the first element `root` of the file (or of its ".bak").
  virtual int FromFile(const char* path, const char* root);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, UpnpConfig& config);
  friend XMLElement& operator>>(XMLElement& element, UpnpConfig& config);

  unsigned int m_renewInterval;
  unsigned int m_startupInterval;
  unsigned int m_minThreads;
  unsigned int m_maxThreads;
  unsigned int m_jobsPerThread;
  unsigned int m_threadIdleTime;
  std::vector<SSDP_INFO> m_ports;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, UpnpConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, UpnpConfig& config);

#endif
