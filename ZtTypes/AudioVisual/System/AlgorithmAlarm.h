// AlgorithmAlarm.h: the alarm state of one running video-analytics profile.
#ifndef ZT_AVTYPES_ALGORITHMALARM_H
#define ZT_AVTYPES_ALGORITHMALARM_H

#include "System/AlgorithmModes.h"
#include "System/RkText.h"
#include "System/ZtAutoRef.h"

namespace ALARM {
/// The severity of an alarm, carried as its number.
enum ALARM_SEVERITY : int {};
}  // namespace ALARM

namespace VIDEO_ANALYTICS {
const char* const XML_ATTRIB_PROFILE_NAME = "name";
const char* const XML_TAG_ALARM_STATE = "alarmState";
const char* const XML_TAG_ROI_ALARM = "roiAlarm";
const char* const XML_TAG_ROI_ALARM_STATE = "roiAlarmState";
const char* const XML_TAG_ALARM_SEVERITY = "alarmSeverity";
const char* const XML_TAG_ROI = "roi";
const char* const XML_TAG_ALARM_MSG = "alarmMsg";
}  // namespace VIDEO_ANALYTICS

/// A mode id, a profile name and region alarms (region, state, severity and
/// a shared message text). XML: attributes "type" and "name" on the caller's
/// element, "alarmState" (the OR of all states), then one "roiAlarm" per
/// alarm. The reader takes the element itself or its first child, whichever
/// carries "type"; a state other than 0 or 1, or a severity that is no
/// unsigned number, fails the read. Assignment replaces the alarms. ToXML,
/// FromXML, ToStr and FromStr answer 0 instead of throwing. Not locked.
class ZTAVTYPES_EXPORT AlgorithmAlarm : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  struct RoiAlarm {
    std::string roi;
    int state = 0;
    ALARM::ALARM_SEVERITY severity{};
    CZtAutoRef<CRkText> message;
  };

  AlgorithmAlarm();
  AlgorithmAlarm(AlgorithmAlarm& other);
  ~AlgorithmAlarm() override;

  /// 03E19297-7EBD-4433-9B1A-3319BBC18C2A
  static CRkGuid Guid() { return CRkGuid(0x03E19297u, 0x7EBD, 0x4433, 0x9B1A3319BBC18C2Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Takes the other's texts and alarms in place of its own; assigning the
  /// object to itself changes nothing.
  virtual AlgorithmAlarm& operator=(const AlgorithmAlarm& other);
  /// Empties the alarms; the mode id and profile name stay.
  virtual void Clear();
  virtual int GetSize() const;
  virtual std::string GetModeId() const;
  virtual std::string GetProfileName() const;
  virtual void SetModeId(const std::string& id);
  virtual void SetProfileName(const std::string& name);
  virtual void AddAlarm(const RoiAlarm& alarm);
  virtual void AddAlarm(const std::string& roi, int state, ALARM::ALARM_SEVERITY severity,
                        const CRkText* message);
  virtual RoiAlarm GetAlarm(unsigned int index) const;
  /// The message comes with a reference for the caller (null for none).
  virtual int GetAlarm(unsigned int index, std::string& roi, int& state, ALARM::ALARM_SEVERITY& severity,
                       CRkText** message) const;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int ToStr(const char* root, std::string& text) const;
  virtual int FromStr(const std::string& text);

 private:
  std::string m_modeId;
  std::string m_profileName;
  std::vector<RoiAlarm> m_alarms;
};

ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, const AlgorithmAlarm& alarm);
ZTAVTYPES_EXPORT const XMLElement& operator>>(const XMLElement& element, AlgorithmAlarm& alarm);

#endif
