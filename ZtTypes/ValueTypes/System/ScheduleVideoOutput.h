// ScheduleVideoOutput.h: one video stream that a recording schedule records, and how it is recorded.
#ifndef ZT_VALUETYPES_SCHEDULEVIDEOOUTPUT_H
#define ZT_VALUETYPES_SCHEDULEVIDEOOUTPUT_H

#include "System/MediaEnums.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// One recorded stream of a schedule entry or schedule query: the output URI
/// (two parts joined by "/"), a friendly name, location and group, the
/// pre-alarm time, format, resolution, frame rate, bit rate and duration, a
/// script and the deletion priority (2 after `Clear`). Nothing is checked;
/// units are those of the recording services.
///
/// XML form, in order: "outputURI" (only when both parts are set),
/// "friendlyName", "location", "group" (when not empty), "preAlarm"
/// (always), "format", "resolution" (when not empty), "framerate",
/// "bitrate" (when not 0), "duration" (always), "script" (when not empty)
/// and "deletionPriority" (always, signed). The reader clears first and takes
/// each field from the first element of its name anywhere below the given
/// element; malformed numbers read as 0.
///
/// `SetFriendlyName(null)` throws CRkException -7; the other text setters
/// throw -6 for a null text or a failed copy and keep the old value. The
/// getters of the URI answer empty texts instead of throwing; `ToXML` and
/// `FromXML` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScheduleVideoOutput : public Zentorr<DynamicRef<MultiLock>>,
                                                public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScheduleVideoOutput();
  ScheduleVideoOutput(const ScheduleVideoOutput&) = delete;
  ~ScheduleVideoOutput() override;

  /// B10FD66B-F44E-4f4e-8312-C072BA9D43F7
  static CRkGuid Guid() { return CRkGuid(0xB10FD66Bu, 0xF44E, 0x4F4E, 0x8312C072BA9D43F7ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Every field to its cleared value; never throws.
  virtual void Clear();
  virtual void SetOutputURI(const char* first, const char* second);
  virtual void GetOutputURI(std::string& first, std::string& second) const;
  /// Splits at the last "/"; a text without one changes neither part.
  virtual void SetOutputURI(const char* uri);
  /// First part, "/", second part, also when they are empty.
  virtual std::string GetOutputURI() const;
  virtual void SetFriendlyName(const char* name);
  virtual std::string GetFriendlyName() const;
  virtual void SetLocation(const char* location);
  virtual std::string GetLocation() const;
  virtual void SetGroup(const char* group);
  virtual std::string GetGroup() const;
  virtual void SetPreAlarm(unsigned int preAlarm);
  virtual unsigned int GetPreAlarm() const;
  virtual void SetFormat(const char* format);
  virtual std::string GetFormat() const;
  virtual void SetResolution(const char* resolution);
  virtual std::string GetResolution() const;
  virtual void SetBitrate(unsigned int bitrate);
  virtual unsigned int GetBitrate() const;
  virtual void SetFramerate(unsigned int framerate);
  virtual unsigned int GetFramerate() const;
  virtual void SetDuration(unsigned int duration);
  virtual unsigned int GetDuration() const;
  virtual void SetScript(std::string script);
  virtual std::string GetScript() const;
  virtual void SetDeletionPriority(MEDIA::DELETION_PRIORITY priority);
  virtual MEDIA::DELETION_PRIORITY GetDeletionPriority();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Copies every field.
  virtual ScheduleVideoOutput& operator=(const ScheduleVideoOutput& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScheduleVideoOutput& output);
  friend XMLElement& operator>>(XMLElement& element, ScheduleVideoOutput& output);

  std::string m_uriFirst;
  std::string m_uriSecond;
  std::string m_friendlyName;
  std::string m_location;
  std::string m_group;
  unsigned int m_preAlarm;
  std::string m_format;
  std::string m_resolution;
  unsigned int m_bitrate;
  unsigned int m_framerate;
  unsigned int m_duration;
  std::string m_script;
  MEDIA::DELETION_PRIORITY m_deletionPriority;
};

/// The element writer and reader behind ToXML and FromXML; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScheduleVideoOutput& output);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScheduleVideoOutput& output);
/// The XML text of an element "scheduleVideoOutput" holding the output.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScheduleVideoOutput& output);
/// Reads the first "scheduleVideoOutput" of the text; without one the output
/// is only cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScheduleVideoOutput& output);

#endif
