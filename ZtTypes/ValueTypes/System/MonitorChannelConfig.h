// MonitorChannelConfig.h: one video tile of a monitor: overlay places and font sizes, flags and its stream.
#ifndef ZT_VALUETYPES_MONITORCHANNELCONFIG_H
#define ZT_VALUETYPES_MONITORCHANNELCONFIG_H

#include "System/MonitorConfig.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// One channel (tile) of a monitor: its number (0), where the camera name
/// (upper left), date and time (lower right), alert text (lower left),
/// recording status (upper right) and metadata text (lower left) are drawn,
/// the font sizes of name, date and time and alert text (1 each), the
/// motion-detection and analytics-overlay flags (0), and the stream it
/// shows as two pairs of a device UDN and a service id: its output URI and
/// its source URI (empty).
///
/// XML form, in this order: "channelId", "nameStamping", "timeStamping",
/// "nameFontSize", "dateTimeFontSize", "alertFontSize", "motionDetection",
/// "showAnalyticsOverlay", "outputURI" and "sourceURI" (each "<UDN>/<service
/// id>", written only when both texts are set), "alertTextLocation",
/// "recordingStatusLocation", "metadataTextLocation". A URI is read by
/// splitting at its last "/"; a text without one leaves the pair as it was.
/// `FromXML` clears first. `ToXML`, `FromXML` and `ToStr` answer 0 for any
/// failure. The URI setters refuse null texts (CRkException -9) and throw -21
/// when a text cannot be copied, the UDN then already replaced. Takes no
/// lock.
class ZTVALUETYPES_EXPORT MonitorChannelConfig : public Zentorr<DynamicRef<MultiLock>>,
                                                 public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  MonitorChannelConfig();
  MonitorChannelConfig(const MonitorChannelConfig&) = delete;
  MonitorChannelConfig& operator=(const MonitorChannelConfig&) = delete;
  ~MonitorChannelConfig() override;

  /// 586EC29A-0C86-45a4-B2F9-152E8759BDFB
  static CRkGuid Guid() { return CRkGuid(0x586EC29Au, 0x0C86, 0x45A4, 0xB2F9152E8759BDFBull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetChannelId(int id);
  virtual int GetChannelId();
  virtual void SetNameStamping(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  virtual MONITOR_CONFIGURATION::STAMP_LOCATION GetNameStamping();
  virtual void SetTimeStamping(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  virtual MONITOR_CONFIGURATION::STAMP_LOCATION GetTimeStamping();
  virtual void SetMotionDetection(int on);
  virtual int GetMotionDetection();
  virtual void SetShowAnalyticsOverlay(int shown);
  virtual int GetShowAnalyticsOverlay();
  virtual void SetOutputURI(const char* udn, const char* serviceId);
  virtual void GetOutputURI(std::string& udn, std::string& serviceId);
  virtual void SetSourceURI(const char* udn, const char* serviceId);
  virtual void GetSourceURI(std::string& udn, std::string& serviceId);
  virtual void SetAlertTextLocation(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  virtual MONITOR_CONFIGURATION::STAMP_LOCATION GetAlertTextLocation();
  virtual void SetRecordingStatusLocation(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  virtual MONITOR_CONFIGURATION::STAMP_LOCATION GetRecordingStatusLocation();
  virtual void SetMetadataTextLocation(MONITOR_CONFIGURATION::STAMP_LOCATION location);
  virtual MONITOR_CONFIGURATION::STAMP_LOCATION GetMetadataTextLocation();
  virtual void SetNameFontSize(MONITOR_CONFIGURATION::FONT_SIZE size);
  virtual MONITOR_CONFIGURATION::FONT_SIZE GetNameFontSize();
  virtual void SetDateTimeFontSize(MONITOR_CONFIGURATION::FONT_SIZE size);
  virtual MONITOR_CONFIGURATION::FONT_SIZE GetDateTimeFontSize();
  virtual void SetAlertFontSize(MONITOR_CONFIGURATION::FONT_SIZE size);
  virtual MONITOR_CONFIGURATION::FONT_SIZE GetAlertFontSize();
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, MonitorChannelConfig& config);
  friend XMLElement& operator>>(XMLElement& element, MonitorChannelConfig& config);

  /// A device UDN and the id of one of its services.
  struct Uri {
    std::string udn;
    std::string serviceId;
  };

  static void SetUri(Uri& uri, const char* udn, const char* serviceId, const char* op);

  int m_channelId;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_nameStamping;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_timeStamping;
  int m_motionDetection;
  Uri m_outputUri;
  Uri m_sourceUri;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_alertTextLocation;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_recordingStatusLocation;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_metadataTextLocation;
  MONITOR_CONFIGURATION::FONT_SIZE m_nameFontSize;
  MONITOR_CONFIGURATION::FONT_SIZE m_dateTimeFontSize;
  MONITOR_CONFIGURATION::FONT_SIZE m_alertFontSize;
  int m_showAnalyticsOverlay;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through. The reader does not clear first.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, MonitorChannelConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, MonitorChannelConfig& config);

#endif
