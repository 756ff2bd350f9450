// ZentorrSecurity.h: the process's one message-security object and the value-types factory it holds.
#ifndef ZT_ZTCLIENT_ZENTORRSECURITY_H
#define ZT_ZTCLIENT_ZENTORRSECURITY_H

#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "ZtClientExport.h"

#include <atomic>
#include <string>

/// The message security of a process, one object of static lifetime (the
/// control point's class-wide `security`), made while the control point
/// library loads. It holds the value-types factory ("libZtValueTypes.so")
/// that the control point and its agents create value objects with, and the
/// security mode (bit 1 validate incoming messages, bit 2 sign outgoing ones).
///
/// No key pair is held yet, so nothing is signed: with signing on,
/// `InsertSecurityPragma` reports 0 and leaves the text as it was. A factory
/// that cannot be loaded at construction is logged at level 3; `GetFactory`
/// then answers null. Nothing here throws.
class ZTCLIENT_EXPORT ZentorrSecurity : public Zentorr<StaticRef<MultiLock>> {
 public:
  ZentorrSecurity();
  ~ZentorrSecurity() override;
  ZentorrSecurity(const ZentorrSecurity&) = delete;
  ZentorrSecurity& operator=(const ZentorrSecurity&) = delete;

  /// Back to mode 2 (signing on, validation off).
  virtual void Reset();
  virtual unsigned int GetMode();
  /// 1 when signing is off (the text unchanged) or the signed header line was
  /// inserted; 0 when the text could not be signed.
  virtual int InsertSecurityPragma(std::string& message);
  /// The value-types factory with one reference for the caller, or null.
  virtual ZentorrFactory* GetFactory();

 private:
  CZtAutoRef<ZentorrFactory> m_factory;
  std::atomic<unsigned int> m_mode;
};

#endif
