// RkDiagInputStreams.h: the diagnostic state of the media input streams of a device.
#ifndef DIAGTYPES_SYSTEM_RKDIAGINPUTSTREAMS_H
#define DIAGTYPES_SYSTEM_RKDIAGINPUTSTREAMS_H

#include "DiagTypesExport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagInputStreams.h"
#include "System/RkDiagInputStream.h"
#include "System/RkDiagnostic.h"

#include <set>
#include <string>
#include <vector>

/// The input streams of a device, each found by media type and id and read
/// through a handle (its address), which stays valid while other streams
/// come and go. A fixed per-state table says which states are alarms (an
/// unset stream, 5, is one) and which changes are reported; a stream that
/// vanishes from an update is reported, a new one only when it arrives in
/// alarm. A state outside 0 to 5 set in code counts as in alarm, any change to
/// or from it reports, and the report text passes over it.
///
/// A null id throws CRkException -7 (0x23007530 of "System/MsgSystemGen");
/// a stream that cannot be made throws -5 (0x23007533), one that cannot be
/// added -21 (0x03007532); the object is unchanged then. Reading XML keeps
/// the streams read before a failing one.
class DIAGTYPES_EXPORT CRkDiagInputStreams : public CRkDiagnostic,
                                             public IRkDiagAlarm,
                                             public IRkDiagInputStreams {
 public:
  using CRkDiagnostic::QueryInterface;
  using CRkDiagnostic::operator=;
  using CRkDiagnostic::operator==;
  using CRkDiagnostic::operator!=;
  using CRkDiagnostic::Delete;

  CRkDiagInputStreams();
  CRkDiagInputStreams(const CRkDiagInputStreams& other);
  ~CRkDiagInputStreams() override;

  /// 73B2DC45-720F-40db-8ABF-200CD38B46D0
  static CRkGuid Guid() { return CRkGuid(0x73B2DC45u, 0x720F, 0x40DB, 0x8ABF200CD38B46D0ull); }

  /// -9 for a null `out`; the alarm and input-streams faces; else the
  /// base's.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  OBJECT_ID GetObjId() const override { return 20160; }
  CRkGuid ObjGuid() const override { return Guid(); }
  int ReportNeeded(const CRkDiagnostic& other) override;
  void Assign(const CRkDiagnostic& other) override;
  /// Streams in state 4 first, then 1, 3, 5; otherwise the normal text.
  int GetMsg(CRkTextFm& text) const override;
  void Clear() override;
  /// Every stream's previous state becomes its current one.
  void OnReported() override;
  /// Base elements, then "entries" with one "entry" per stream; nothing
  /// more without streams.
  int ToXmlAux(XMLElement& element) override;
  /// Adds one stream per "entry" of every "entries"; a second stream of a
  /// key already read is dropped.
  int FromXmlAux(XMLElement& element) override;

  virtual CRkDiagInputStreams& operator=(const CRkDiagInputStreams& other);
  virtual int operator==(const CRkDiagInputStreams& other) const;
  virtual int operator!=(const CRkDiagInputStreams& other) const;
  virtual int InAlarm() const;
  virtual int GetHasSetFlags() const;
  /// Appends the handle of every stream; `handles` is not emptied first.
  virtual void GetHandles(std::vector<void*>& handles);
  /// The stream of that key, made and added when missing.
  virtual void* Get(const char* id, MEDIA::MEDIA_TYPE mediaType);
  /// The stream of that key, or null.
  virtual void* GetExisting(const char* id, MEDIA::MEDIA_TYPE mediaType);
  virtual std::string& GetId(void* handle, std::string& out) const;
  virtual MEDIA::MEDIA_TYPE GetMediaType(void* handle) const;
  virtual void SetHardwareId(void* handle, const char* hardwareId);
  virtual std::string& GetHardwareId(void* handle, std::string& out) const;
  virtual void SetChannelId(void* handle, const char* channelId);
  virtual std::string& GetChannelId(void* handle, std::string& out) const;
  virtual void SetState(void* handle, RK_DIAG::INPUT_STREAM_STATE state);
  virtual RK_DIAG::INPUT_STREAM_STATE GetState(void* handle) const;
  virtual RK_DIAG::INPUT_STREAM_STATE GetPrevState(void* handle) const;
  virtual unsigned int GetCount() const;
  /// Destroys the stream with the handle's key; 1 when there was one.
  virtual int Delete(void* handle);
  virtual int Delete(const char* id, MEDIA::MEDIA_TYPE mediaType);
  /// A new default stream, owned by the caller until it is added.
  virtual CRkDiagInputStream* AllocStream();
  virtual void ClearStreams();

  int DaInAlarm() const override;
  int DisGetHasSetFlags() const override;
  void DisGetHandles(std::vector<void*>& handles) override;
  std::string& DisGetId(void* handle, std::string& out) const override;
  MEDIA::MEDIA_TYPE DisGetMediaType(void* handle) const override;
  std::string& DisGetHardwareId(void* handle, std::string& out) const override;
  std::string& DisGetChannelId(void* handle, std::string& out) const override;
  RK_DIAG::INPUT_STREAM_STATE DisGetState(void* handle) const override;
  RK_DIAG::INPUT_STREAM_STATE DisGetPrevState(void* handle) const override;
  unsigned int DisGetCount() const override;

  /// The table's alarm flag of `state`; any state outside 0 to 5 is one.
  virtual int IsInAlarm(RK_DIAG::INPUT_STREAM_STATE state) const;
  /// Whether this object's stream `mine` against the update's stream of the
  /// same key (or a default stream when it has none) is to be reported.
  virtual int IsReportNeeded(const CRkDiagInputStream& mine, const CRkDiagInputStream& theirs) const;
  /// Reads the "entry" children of one "entries"; false at the first stream
  /// that fails, which is destroyed.
  virtual int FromXmlEntries(XMLElement& entries);

 private:
  struct ByKey {
    bool operator()(const CRkDiagInputStream* a, const CRkDiagInputStream* b) const;
  };
  typedef std::set<CRkDiagInputStream*, ByKey> Streams;

  /// Adds a stream made here; destroys it and throws -21 when it cannot be
  /// added. False (and the stream destroyed) when its key is taken.
  bool Insert(CRkDiagInputStream* stream);

  // A node-based set: a stream's address must survive other streams coming
  // and going, since handles are those addresses.
  Streams m_streams;
};

#endif
