// VWOverlays.h: the overlay texts of a video tile (camera name, date and time, recording and speed,
// alert, connecting message), their places, colours and fonts, and the board's overlay record.
#ifndef ZT_GUIENGINE_VWOVERLAYS_H
#define ZT_GUIENGINE_VWOVERLAYS_H

#include "GuiEngineExport.h"
#include "System/MonitorEnums.h"

#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QWidget>

#include <mutex>
#include <utility>
#include <vector>

class QPainter;

/// The overlay settings of one board, as the main window keeps them and hands their address to the
/// board's tiles. Colours are 0xRRGGBB.
///
/// File form: the record is one element named after its section, a child of the file's root
/// element (other sections of the file are kept when it is saved), with one attribute per field
/// ("alertBlinkFrequency", "showMotion", "showAnalytics", "textColor", "textBackgroundColor",
/// "borderColor", "activeBorderColor", "alertTextColor", "alertTextBackgroundColor",
/// "timeStampLocation", "nameStampLocation", "alertTextLocation", "recordingStatusLocation",
/// "dateTimeFontSize", "nameFontSize", "alertFontSize"), decimal.
class GUIENGINE_EXPORT CRemoteUIMonitorConfig {
 public:
  CRemoteUIMonitorConfig() = default;
  virtual ~CRemoteUIMonitorConfig() = default;
  CRemoteUIMonitorConfig(const CRemoteUIMonitorConfig&) = default;
  CRemoteUIMonitorConfig& operator=(const CRemoteUIMonitorConfig&) = default;

  /// Reads the section of `file`: the loaded flag tells whether the section was found. A field
  /// missing from it, not a number, or a place or font size outside its range keeps its value.
  virtual void LoadFromXML(QString file, QString section);
  /// Writes the record as the section of `file`, creating the file and its folder when missing.
  /// False, the file untouched, when it exists but is not XML, or cannot be written.
  virtual bool SaveToXML(QString file, QString section);

  bool m_bLoaded = false;
  unsigned int m_nAlertBlinkFreq = 0;
  int m_nShowMotion = 0;
  int m_nShowAnalytics = 0;
  unsigned int m_nTextColor = 0xFFFFFF;
  unsigned int m_nTextBkgrdColor = 0x000000;
  unsigned int m_nBorderColor = 0xFFFFFF;
  unsigned int m_nActiveBorderColor = 0x00FF00;
  unsigned int m_nAlertTextColor = 0xFF0000;
  unsigned int m_nAlertTextBkgrdColor = 0xFFFFFF;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_timeStampLoc = MONITOR_CONFIGURATION::BOTTOM_LEFT;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_nameStampLoc = MONITOR_CONFIGURATION::TOP_LEFT;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_alertTextLoc = MONITOR_CONFIGURATION::BOTTOM_RIGHT;
  MONITOR_CONFIGURATION::STAMP_LOCATION m_recordingStatusLoc = MONITOR_CONFIGURATION::TOP_RIGHT;
  MONITOR_CONFIGURATION::FONT_SIZE m_dateTimeFontSize = MONITOR_CONFIGURATION::SMALLEST;
  MONITOR_CONFIGURATION::FONT_SIZE m_nameFontSize = MONITOR_CONFIGURATION::SMALLEST;
  MONITOR_CONFIGURATION::FONT_SIZE m_alertFontSize = MONITOR_CONFIGURATION::SMALLEST;
};

/// One overlay text as it is drawn: the text, its font and its colours (window: background,
/// window text: text).
struct CVW_Overlay {
  QString m_text;
  QFont m_font;
  QPalette m_palette;
};

/// The overlay texts of one tile, drawn as text over the tile's widget (so a snapshot of the widget
/// shows them). Setters run on the GUI thread; another thread posts with PostLabelText. Without a
/// board record the overlays keep their own places, colours and fonts; with one (not owned, it must
/// outlive the overlays or be taken back with null) they draw from the record, and the setters of
/// places, colours and fonts write into it.
class GUIENGINE_EXPORT CVW_Overlays {
 public:
  /// The labels, in drawing order.
  enum LABEL {
    CAMERA_LABEL = 0,
    DATETIME_LABEL = 1,
    RECORDING_LABEL = 2,
    ALERT_LABEL = 3,
    CONNECTING_MSG = 4
  };
  static constexpr int kLabelCount = 5;
  /// The icon of the recording label.
  enum PLAYBACK_ICON_TYPE {
    PLAYBACK_ICON = 0,
    FASTFOWARD_ICON = 1,
    REWIND_ICON = 2,
    PAUSE_ICON = 3,
    NONE = 4
  };
  /// The posted text change of PostLabelText.
  static constexpr int kLabelTextEvent = 2101;

  explicit CVW_Overlays(QWidget* widget);
  CVW_Overlays(const CVW_Overlays&) = delete;
  CVW_Overlays& operator=(const CVW_Overlays&) = delete;
  virtual ~CVW_Overlays() = default;

  void SetCameraLabel(const QString& text);
  void SetDateTimeLabel(const QString& text);
  QString GetDateTimeText() const { return m_labels[DATETIME_LABEL].m_text; }
  /// The recording label: the icon as text, followed by the speed when it is neither 0 nor 1.
  void SetRecordingLabels(PLAYBACK_ICON_TYPE icon, float speed);
  /// The recording label for a speed change: pause at 0, else play, fast forward or rewind.
  void UpdateSpeedOverlay(bool bForward, int nSpeed, QWidget* pControlBar);
  void SetAlertText(const QString& text);
  void ClearAlertText();
  /// The connecting message with its short form (for small tiles); shown until hidden.
  void SetConnectingMsg(const QString& text, const QString& brief);
  QString GetConnectingMsg() const { return m_labels[CONNECTING_MSG].m_text; }
  QString GetConnectingBriefMsg() const { return m_connectingBrief; }
  void HideConnectingMsg();
  bool IsConnectingMsgShown() const { return m_bConnectingShown; }
  QString GetLabelText(LABEL label) const;

  /// The label as drawn now (text, font from the size, colours).
  CVW_Overlay GetLabel(LABEL label) const;
  CVW_Overlay GetDateTimeLabel() const { return GetLabel(DATETIME_LABEL); }
  CVW_Overlay GetCameraNameLabel() const { return GetLabel(CAMERA_LABEL); }

  /// Places; a value outside NONE..BOTTOM_RIGHT is refused and the place stays.
  bool SetDateTimeLoc(int location);
  bool SetCameraNameLoc(int location);
  MONITOR_CONFIGURATION::STAMP_LOCATION GetDateTimeLoc() const;
  MONITOR_CONFIGURATION::STAMP_LOCATION GetCameraNameLoc() const;
  MONITOR_CONFIGURATION::STAMP_LOCATION GetLocation(LABEL label) const;

  /// Colours 0xRRGGBB (higher bits dropped).
  void SetOverlayTextColor(unsigned int colour);
  void SetOverlayTextBkgroundColor(unsigned int colour);
  void SetOverlayAlertTextColor(unsigned int colour);
  void SetOverlayAlertTextBkgroundColor(unsigned int colour);
  unsigned int GetOverlayTextColor() const;
  unsigned int GetOverlayTextBkgroundColor() const;
  unsigned int GetOverlayAlertTextColor() const;
  unsigned int GetOverlayAlertTextBkgroundColor() const;

  /// The tile's base size in points, which the main window chooses by the tile's place in its
  /// layout: each label is drawn at it scaled by its font size (SMALLEST draws at the base size);
  /// a value outside kMinPoints..kMaxPoints is refused and the size stays.
  bool SetFontSize(int points);
  static constexpr int kMinPoints = 1;
  static constexpr int kMaxPoints = 72;
  /// The base size before any is set: the point size of SMALLEST.
  static constexpr int kDefaultPoints = 8;
  /// The point size of a font size at the default base size.
  static int PointSize(MONITOR_CONFIGURATION::FONT_SIZE size);
  /// The point size of a font size at `points` base size.
  static int PointSize(MONITOR_CONFIGURATION::FONT_SIZE size, int points);

  /// The board's record, drawn from from now on; null returns to the overlays' own settings.
  void SetRemoteUIMonitorConfig(CRemoteUIMonitorConfig* config);
  CRemoteUIMonitorConfig* GetRemoteUIMonitorConfig() const { return m_pConfig; }

  /// The tile's size changed: the labels are laid out for it.
  void resizeEventHandler(int width, int height);
  /// Where a shown label lies in the tile; empty for a hidden one or one placed at NONE.
  QRect GetLabelRect(LABEL label) const;
  QRegion GetLabelsRegion() const;
  void PaintLabels(QPainter& painter) const;
  void HideLabels();
  void ShowLabels();
  /// The tile is hidden: so are its labels.
  void HideVW() { HideLabels(); }
  bool LabelsShown() const { return m_bLabelsShown; }

  /// Any thread: the label's text is changed on the GUI thread, through the tile's event queue.
  void PostLabelText(LABEL label, const QString& text);
  /// The tile's customEvent hands every event here first; true when it was the overlays' own.
  bool customEventHandler(QEvent* e);

 private:
  void Changed();
  void SetColour(unsigned int CRemoteUIMonitorConfig::*field, unsigned int colour);
  const CRemoteUIMonitorConfig& Settings() const { return m_pConfig != nullptr ? *m_pConfig : m_own; }
  CRemoteUIMonitorConfig& Settings() { return m_pConfig != nullptr ? *m_pConfig : m_own; }
  MONITOR_CONFIGURATION::FONT_SIZE FontSizeOf(LABEL label) const;

  // Set once: PostLabelText reads it from other threads.
  QWidget* const m_pWidget;
  CRemoteUIMonitorConfig m_own;
  CRemoteUIMonitorConfig* m_pConfig = nullptr;
  CVW_Overlay m_labels[kLabelCount];
  QString m_connectingBrief;
  bool m_bConnectingShown = false;
  int m_nPoints = kDefaultPoints;
  bool m_bLabelsShown = true;
  QSize m_size;
  // Texts handed over by other threads, drained by one posted event. A standard mutex: thread
  // checkers follow the hand-over through it.
  std::mutex m_pendingMutex;
  std::vector<std::pair<LABEL, QString>> m_pending;
};

#endif
