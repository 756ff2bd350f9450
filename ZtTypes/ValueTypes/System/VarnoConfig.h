// VarnoConfig.h: the settings a framework process runs its UPnP stack with, stored as the "Varno" section.
#ifndef ZT_VALUETYPES_VARNOCONFIG_H
#define ZT_VALUETYPES_VARNOCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <pthread.h>

#include <string>
#include <vector>

class XMLElement;

/// The framework runtime configuration: subscription renewal interval and
/// latency, start-up interval, shutdown watchdog time-out, SSDP time-to-live
/// and extra ports, the UPnP thread pool, NTP server, daylight-saving values,
/// system-manager address and the default, synced and system-update flags.
///
/// Several setters normalise their argument (see each); the reader stores
/// what it reads, except ports, which go through `AddSsdpPort`: a port that
/// reads as 0 ends the read with result 0, the fields after "ssdp" keeping
/// their defaults. The reader starts from the defaults, so `FromFile` does
/// too. Unsigned values are written as signed decimal (above 2147483647 they
/// come back as 0). Refused setter arguments throw CRkException -7.
///
/// The accessors take no lock; `GetLock` hands out a recursive mutex that
/// users hold around groups of reads and changes that belong together.
class ZTVALUETYPES_EXPORT VarnoConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// One extra SSDP port; flags: 1 in, 2 out, 4 search.
  struct SSDP_INFO {
    unsigned short port;
    unsigned char flags;
  };

  VarnoConfig();
  VarnoConfig(const VarnoConfig&) = delete;
  VarnoConfig& operator=(const VarnoConfig&) = delete;
  ~VarnoConfig() override;

  /// 9F01D170-667C-4ecf-B1C4-E17B0B2821A2
  static CRkGuid Guid() { return CRkGuid(0x9F01D170u, 0x667C, 0x4ECF, 0xB1C4E17B0B2821A2ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Below 300 becomes 300; a latency not below the interval becomes 60.
  virtual void SetRenewInterval(unsigned int interval);
  virtual unsigned int GetRenewInterval();
  /// Below 60 becomes 60, and so does a latency not below the interval.
  virtual void SetRenewLatency(unsigned int latency);
  virtual unsigned int GetRenewLatency();
  /// Below 60 becomes 60 unless `asGiven` is set.
  virtual void SetStartupInterval(unsigned int interval, int asGiven);
  virtual unsigned int GetStartupInterval();
  /// 1 to 9 become 10.
  virtual void SetShutdownWatchdogTimeout(unsigned int timeout);
  virtual unsigned int GetShutdownWatchdogTimeout();
  virtual void SetSsdpTTL(unsigned int ttl);
  virtual unsigned int GetSsdpTTL();
  /// Appends a port record; port 0 is refused, flags 0 add nothing.
  virtual void AddSsdpPort(unsigned short port, unsigned char flags);
  /// 1 and the record's values, or 0 (nothing written) past the end.
  virtual int GetSsdpPort(unsigned int index, unsigned short* port, unsigned char* flags);
  virtual unsigned int GetNumberOfPorts();
  /// Refuses minThreads 0 or above maxThreads, and any other 0.
  virtual void SetThreadPool(unsigned int minThreads, unsigned int maxThreads, unsigned int jobsPerThread,
                             unsigned int threadIdleTime);
  virtual void GetThreadPool(unsigned int* minThreads, unsigned int* maxThreads, unsigned int* jobsPerThread,
                             unsigned int* threadIdleTime);
  virtual void SetNtpAddress(const char* address);
  virtual std::string GetNtpAddress();
  /// "<DST change time>,<DST offset>,<GMT offset>".
  virtual std::string GetDstTimeValue();
  /// Reads up to three comma-separated numbers in that order and sets those
  /// read; their count, -1 for an empty text.
  virtual int SetDstTimeValue(const char* text);
  virtual void SetDstChangeTime(int time);
  virtual int GetDstChangeTime();
  virtual void SetDstOffset(int offset);
  virtual int GetDstOffset();
  virtual void SetGmtOffset(int offset);
  virtual int GetGmtOffset();
  virtual void SetDefault(int isDefault);
  virtual int IsDefault();
  virtual void SetSynced(int synced);
  virtual int IsSynced();
  virtual void SetAllowSystemUpdate(int allow);
  virtual int AllowSystemUpdate();
  virtual void SetUCN(const char* ucn);
  virtual std::string GetUCN();
  /// "<address>[:<port>]": an IPv4 address other than 0.0.0.0 and
  /// 255.255.255.255 is stored as "<address>:<port>" (port 60000 by
  /// default), anything else as empty. A bad port throws and changes nothing.
  virtual void SetSmIpAddr(const char* text);
  virtual std::string GetSmIpAddr() const;
  virtual pthread_mutex_t* GetLock();
  /// Restores the defaults and drops the ports.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  /// Writes a document with the root `root` to `path` safely (".wip", ".bak").
  virtual int ToFile(const char* path, const char* root);
  /// Reads the first element `root` of the file (or of its ".bak").
  virtual int FromFile(const char* path, const char* root);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  /// A latency not below the interval becomes 60.
  void EnsureRenewSettingsAreConsistent(unsigned int interval, unsigned int& latency);

 private:
  friend XMLElement& operator<<(XMLElement& element, VarnoConfig& config);
  friend XMLElement& operator>>(XMLElement& element, VarnoConfig& config);

  unsigned int m_renewInterval;
  unsigned int m_renewLatency;
  unsigned int m_startupInterval;
  unsigned int m_shutdownWatchdogTimeout;
  unsigned int m_ssdpTtl;
  unsigned int m_minThreads;
  unsigned int m_maxThreads;
  unsigned int m_jobsPerThread;
  unsigned int m_threadIdleTime;
  int m_dstChangeTime;
  int m_dstOffset;
  int m_gmtOffset;
  std::string m_ntpAddress;
  int m_isDefault;
  int m_isSynced;
  int m_allowSystemUpdate;
  std::vector<SSDP_INFO> m_ports;
  std::string m_ucn;
  std::string m_smIpAddr;
  pthread_mutex_t m_lock;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, VarnoConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, VarnoConfig& config);

#endif
