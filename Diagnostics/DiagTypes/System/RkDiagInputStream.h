// RkDiagInputStream.h: one media input stream of an input streams diagnostic.
#ifndef DIAGTYPES_SYSTEM_RKDIAGINPUTSTREAM_H
#define DIAGTYPES_SYSTEM_RKDIAGINPUTSTREAM_H

#include "DiagTypesExport.h"
#include "System/IRkDiagInputStreams.h"

#include <string>

class XMLElement;

/// One stream, keyed by its media type and id, with a hardware id, a
/// channel id, its current state and the state before its last reported
/// change. Has-set flags tell which fields were given (1 id, 2 media type, 4
/// hardware id, 8 channel id, 16 states). The key is set once: a second id
/// or media type is ignored, and `Clear` keeps it.
///
/// A null text throws CRkException -7 (0x23007530 of "System/MsgSystemGen");
/// a text that cannot be copied throws -21 (0x03007532). Not a framework
/// object: its owner creates and destroys it.
class DIAGTYPES_EXPORT CRkDiagInputStream {
 public:
  CRkDiagInputStream();
  CRkDiagInputStream(const CRkDiagInputStream& other);
  virtual ~CRkDiagInputStream();

  /// Nothing for itself; otherwise `Clear`, then the given fields of
  /// `other` through the setters, its states and its flags. A failure clears
  /// the stream and passes.
  virtual CRkDiagInputStream& operator=(const CRkDiagInputStream& other);
  virtual int operator==(const CRkDiagInputStream& other) const;
  virtual int operator!=(const CRkDiagInputStream& other) const;
  virtual int GetHasSetFlags() const;
  virtual void SetId(const char* id);
  virtual const std::string& GetId() const;
  virtual void SetMediaType(MEDIA::MEDIA_TYPE mediaType);
  virtual MEDIA::MEDIA_TYPE GetMediaType() const;
  virtual void SetHardwareId(const char* hardwareId);
  virtual const std::string& GetHardwareId() const;
  virtual void SetChannelId(const char* channelId);
  virtual const std::string& GetChannelId() const;
  /// The first state of an unset stream (5, 5) sets both states; afterwards
  /// previous becomes the old current.
  virtual void SetState(RK_DIAG::INPUT_STREAM_STATE state);
  virtual RK_DIAG::INPUT_STREAM_STATE GetState() const;
  virtual RK_DIAG::INPUT_STREAM_STATE GetPrevState() const;
  /// The given fields as children of an "entry" element; 1, or 0 for any
  /// failure.
  virtual int ToXML(XMLElement& entry) const;
  /// `Clear`, then `FromXmlAux`; 0 for any exception.
  virtual int FromXML(XMLElement& entry);
  /// Empties hardware and channel id and the states; the key stays.
  virtual void Clear();
  virtual int ToXmlAux(XMLElement& entry) const;
  /// Reads the children of "entry" in order. 0 for a malformed number or a
  /// state outside 0 to 5, or when "id" or "mediaType" is missing, or
  /// "stateCur" comes without "statePrev"; an entry without children is a
  /// keyless stream and reads well.
  virtual int FromXmlAux(XMLElement& entry);

 private:
  int m_flags;
  std::string m_id;
  MEDIA::MEDIA_TYPE m_mediaType;
  std::string m_hardwareId;
  std::string m_channelId;
  RK_DIAG::INPUT_STREAM_STATE m_cur;
  RK_DIAG::INPUT_STREAM_STATE m_prev;
};

#endif
