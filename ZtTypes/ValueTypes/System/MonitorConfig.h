// MonitorConfig.h: how one monitor presents video: display, colours, indicators, layouts and resolutions.
#ifndef ZT_VALUETYPES_MONITORCONFIG_H
#define ZT_VALUETYPES_MONITORCONFIG_H

#include "System/MonitorEnums.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

class XMLElement;

/// The display type (0), colours of tile borders (white, green for the
/// active tile), overlay text (white on 0x50000000) and alert text (red on
/// white) as full 32-bit values, the alert blink frequency (8), the time
/// display mode (1), the zoom, status and audio flags (0), and the lists of
/// the layout codes and resolution texts the monitor offers (duplicates
/// allowed, in the order added).
///
/// XML form: the twelve single fields in that order ("displayType",
/// "borderColor", "activeBorderColor", "textColor", "textBackgroundColor",
/// "alertTextColor", "alertTextBackgroundColor", "alertTextBlinkFrequency",
/// "timeDisplayMode", "zoomIndicator", "statusIndicator", "audioEnable"),
/// then "layouts" with one "layout" and "resolutions" with one "resolution"
/// per entry, always all of them. The free reader appends the entries found
/// in the first "layouts" and "resolutions" to the lists; `FromXML` clears
/// first, so it replaces them. Flags read as 1 only from the text of the
/// number 1.
///
/// The indexed getters refuse an index past the end (CRkException -7); a
/// list that cannot grow or an entry that cannot be copied throws -21 (-6
/// for any other foreign failure) and leaves the list as it was. `ToXML`,
/// `FromXML` and `ToStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT MonitorConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  MonitorConfig();
  MonitorConfig(const MonitorConfig&) = delete;
  MonitorConfig& operator=(const MonitorConfig&) = delete;
  ~MonitorConfig() override;

  /// D8D8AF99-12B5-4034-AF32-B533BAEC0903
  static CRkGuid Guid() { return CRkGuid(0xD8D8AF99u, 0x12B5, 0x4034, 0xAF32B533BAEC0903ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetDisplayType(MONITOR_CONFIGURATION::DISPLAY_TYPE type);
  virtual MONITOR_CONFIGURATION::DISPLAY_TYPE GetDisplayType();
  virtual void SetBorderColor(unsigned int color);
  virtual unsigned int GetBorderColor();
  virtual void SetActiveBorderColor(unsigned int color);
  virtual unsigned int GetActiveBorderColor();
  virtual void SetTextColor(unsigned int color);
  virtual unsigned int GetTextColor();
  virtual void SetTextBackgroundColor(unsigned int color);
  virtual unsigned int GetTextBackgroundColor();
  virtual void SetAlertTextColor(unsigned int color);
  virtual unsigned int GetAlertTextColor();
  virtual void SetAlertTextBackgroundColor(unsigned int color);
  virtual unsigned int GetAlertTextBackgroundColor();
  virtual void SetAlertTextBlinkFrequency(unsigned int frequency);
  virtual unsigned int GetAlertTextBlinkFrequency();
  virtual void SetTimeDisplayMode(MONITOR_CONFIGURATION::TIME_DISPLAY_MODE mode);
  virtual MONITOR_CONFIGURATION::TIME_DISPLAY_MODE GetTimeDisplayMode();
  virtual void SetZoomIndicator(int shown);
  virtual int GetZoomIndicator();
  virtual void SetStatusIndicator(int shown);
  virtual int GetStatusIndicator();
  virtual void SetAudioEnable(int enabled);
  virtual int GetAudioEnable();
  virtual void AddResolution(std::string resolution);
  /// A copy of the text at the 0-based index.
  virtual std::string GetResolution(unsigned int index);
  virtual unsigned int GetNumberOfResolutions();
  virtual void AddLayout(MONITOR_CONFIGURATION::LAYOUT layout);
  /// The code at the 0-based index.
  virtual MONITOR_CONFIGURATION::LAYOUT GetLayout(unsigned int index);
  virtual unsigned int GetNumberOfLayouts();
  /// The defaults, both lists emptied.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, MonitorConfig& config);
  friend XMLElement& operator>>(XMLElement& element, MonitorConfig& config);

  MONITOR_CONFIGURATION::DISPLAY_TYPE m_displayType;
  unsigned int m_borderColor;
  unsigned int m_activeBorderColor;
  unsigned int m_textColor;
  unsigned int m_textBackgroundColor;
  unsigned int m_alertTextColor;
  unsigned int m_alertTextBackgroundColor;
  unsigned int m_alertTextBlinkFrequency;
  MONITOR_CONFIGURATION::TIME_DISPLAY_MODE m_timeDisplayMode;
  int m_zoomIndicator;
  int m_statusIndicator;
  int m_audioEnable;
  std::vector<MONITOR_CONFIGURATION::LAYOUT> m_layouts;
  std::vector<std::string> m_resolutions;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through. The reader appends to the lists.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, MonitorConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, MonitorConfig& config);

#endif
