// StreamSession.h: one running media session between a device's media service and a client.
#ifndef ZT_AVTYPES_STREAMSESSION_H
#define ZT_AVTYPES_STREAMSESSION_H

#include "System/MediaQuality.h"

namespace STREAM_SESSION {
const char* const STREAM_TYPE_RFC_3984 = "RFC_3984";
const char* const STREAM_TYPE_BYTE_STREAM = "BYTE_STREAM";
}  // namespace STREAM_SESSION

/// Element name of the H.264 stream type.
const char* const gkTagH264StreamType = "H264StreamType";

/// The session's id, its source, output and control URIs (UDN and service
/// id each), transport URL, state, I-frame delivery, time span, clients,
/// refresh interval, deletion priority and H.264 stream type. XML: one child
/// per field that differs from empty or zero (the state and the priority
/// from their defaults "INVALID" and 2); the reader clears first. Refused
/// stream types throw CRkException -7; ToXML and FromXML answer 0 instead of
/// throwing. Not locked.
class ZTAVTYPES_EXPORT StreamSession : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  StreamSession();
  ~StreamSession() override;

  /// 69CAD928-5244-4a56-8EB3-D436A38B99FD
  static CRkGuid Guid() { return CRkGuid(0x69CAD928u, 0x5244, 0x4A56, 0x8EB3D436A38B99FDull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetSessionId(const char* id);
  virtual std::string GetSessionId();
  virtual void SetSourceURI(const char* udn, const char* serviceId);
  virtual void GetSourceURI(std::string& udn, std::string& serviceId);
  virtual void SetOutputURI(const char* udn, const char* serviceId);
  virtual void GetOutputURI(std::string& udn, std::string& serviceId);
  virtual void SetControlURI(const char* udn, const char* serviceId);
  virtual void GetControlURI(std::string& udn, std::string& serviceId);
  virtual void SetTransportURL(const char* url);
  virtual std::string GetTransportURL();
  virtual void SetStartTime(const char* time);
  virtual std::string GetStartTime();
  virtual void SetEndTime(const char* time);
  virtual std::string GetEndTime();
  virtual void SetIFrameOnly(int iFrameOnly, unsigned int secsPerIFrame);
  virtual int GetIFrameOnly();
  virtual unsigned int GetSecsPerIFrame();
  virtual void SetStreamState(const char* state);
  virtual std::string GetStreamState();
  virtual void SetClients(unsigned int clients);
  virtual unsigned int GetClients();
  virtual void SetRefreshInterval(unsigned int seconds);
  virtual unsigned int GetRefreshInterval();
  virtual void SetDeletionPriority(MEDIA::DELETION_PRIORITY priority);
  virtual MEDIA::DELETION_PRIORITY GetDeletionPriority();
  virtual void SetTransportUrlUseSourceAddress(int use);
  virtual int GetTransportUrlUseSourceAddress();
  /// Only "", "RFC_3984" and "BYTE_STREAM"; anything else, null included,
  /// throws -7 and keeps the value.
  virtual void SetH264StreamType(const char* type);
  virtual std::string GetH264StreamType();
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int operator==(StreamSession& other);
  virtual StreamSession& operator=(StreamSession& other);
  virtual void Assign(const StreamSession& other);
  virtual int Compare(StreamSession& other);
  virtual StreamSession* Clone(StreamSession& source);
  virtual StreamSession* Clone();

  friend XMLElement& operator<<(XMLElement& element, StreamSession& session);
  friend XMLElement& operator>>(XMLElement& element, StreamSession& session);

 private:
  StreamSession(const StreamSession&) = delete;

  std::string m_sourceUdn;
  std::string m_sourceServiceId;
  std::string m_outputUdn;
  std::string m_outputServiceId;
  std::string m_controlUdn;
  std::string m_controlServiceId;
  std::string m_transportURL;
  std::string m_sessionId;
  int m_iFrameOnly;
  RK_UINT32 m_secsPerIFrame;
  std::string m_startTime;
  std::string m_endTime;
  std::string m_streamState;
  RK_UINT32 m_clients;
  RK_UINT32 m_refreshInterval;
  MEDIA::DELETION_PRIORITY m_deletionPriority;
  int m_transportUrlUseSourceAddress;
  std::string m_h264StreamType;
};

/// The writer behind ToXML; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, StreamSession& session);
/// The reader behind FromXML (clears first); throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator>>(XMLElement& element, StreamSession& session);

#endif
