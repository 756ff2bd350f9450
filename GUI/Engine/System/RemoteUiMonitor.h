// RemoteUiMonitor.h: the event that carries one remote-UI action from the console's device services
// to the main view, and what the main view's hand-over reports back.
#ifndef ZT_GUIENGINE_REMOTEUIMONITOR_H
#define ZT_GUIENGINE_REMOTEUIMONITOR_H

#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/RkTypes.h"

#include <QEvent>
#include <QString>

/// How the main view's hand-over of one event ended, so that a service can answer an error instead
/// of success.
enum ZT_REMOTEUI_RESULT : int {
  /// The GUI thread carried the action out.
  ZT_REMOTEUI_HANDLED = 0,
  /// Posted from the GUI thread, which never waits: handled later by its event loop.
  ZT_REMOTEUI_QUEUED = 1,
  /// Not carried out: no event, the device list not loaded yet, or the application not running.
  ZT_REMOTEUI_DROPPED = 2,
  /// Not carried out: the requester may not do it.
  ZT_REMOTEUI_REFUSED = 3,
  /// The GUI thread did not finish the action within the bounded wait.
  ZT_REMOTEUI_TIMED_OUT = 4
};

/// One remote-UI action (type 1963). The event owns one reference of each configuration it carries:
/// the setters take it over (releasing one held before), `Take...` hands it on, and whatever is
/// still held when the event is destroyed (delivered or dropped) is released then.
class CRemoteUiMonitor : public QEvent {
 public:
  enum ZT_REMOTEUI_ACTIONS : int {
    ZT_REMOTEUI_IDENTIFY = 0,
    ZT_REMOTEUI_SETMONITORLAYOUT = 1,
    ZT_REMOTEUI_SETACTIVECHANNEL = 2,
    ZT_REMOTEUI_SETMONITORCONFIG = 3,
    ZT_REMOTEUI_SETCHANNELCONFIG = 4,
    ZT_REMOTEUI_UPDATEOVERLAYS = 5,
    ZT_REMOTEUI_CLEARALERT = 6,
    ZT_REMOTEUI_SETVOLUME = 7,
    ZT_REMOTEUI_CONNECT = 8,
    ZT_REMOTEUI_DISCONNECT = 9,
    ZT_REMOTEUI_FRAMEREV = 10,
    ZT_REMOTEUI_FRAMEFWD = 11,
    ZT_REMOTEUI_SEEK = 12,
    ZT_REMOTEUI_REVERSE = 13,
    ZT_REMOTEUI_PAUSE = 14,
    ZT_REMOTEUI_PLAY = 15,
    ZT_REMOTEUI_SEEKEVENT = 16,
    ZT_REMOTEUI_SHIFTZOOM = 17,
    ZT_REMOTEUI_ZOOM = 18,
    ZT_REMOTEUI_ALARM_ACK = 19,
    ZT_REMOTEUI_ALARM_SNOOZE = 20,
    ZT_REMOTEUI_RESETMONITORCONFIG = 21,
    ZT_REMOTEUI_CAMERAMENU = 22,
    ZT_REMOTEUI_RECALL = 23
  };

  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 963);

  explicit CRemoteUiMonitor(ZT_REMOTEUI_ACTIONS action) : QEvent(kType), m_nAction(action) {}
  CRemoteUiMonitor(const CRemoteUiMonitor&) = delete;
  CRemoteUiMonitor& operator=(const CRemoteUiMonitor&) = delete;
  ~CRemoteUiMonitor() override {
    if (m_MonitorConfig != nullptr) m_MonitorConfig->Release(-1);
    if (m_ChannelConfig != nullptr) m_ChannelConfig->Release(-1);
  }

  ZT_REMOTEUI_ACTIONS GetAction() const { return m_nAction; }
  void SetAction(ZT_REMOTEUI_ACTIONS action) { m_nAction = action; }
  QString GetDisplayTx() const { return m_strDisplayTx; }
  void SetDisplayTx(const QString& text) { m_strDisplayTx = text; }
  int GetLayout() const { return m_nLayout; }
  void SetLayout(int layout) { m_nLayout = layout; }
  void GetLayout(int& board, int& layout) const {
    board = m_nBoard;
    layout = m_nLayout;
  }
  void SetLayout(int board, int layout) {
    m_nBoard = board;
    m_nLayout = layout;
  }
  int GetActiveChannel() const { return m_nChannel; }
  void SetActiveChannel(int channel) { m_nChannel = channel; }
  void GetActiveChannel(int& board, int& channel, bool& focus) const {
    board = m_nBoard;
    channel = m_nChannel;
    focus = m_bFocus;
  }
  void SetActiveChannel(int board, int channel, bool focus) {
    m_nBoard = board;
    m_nChannel = channel;
    m_bFocus = focus;
  }
  int GetVolume() const { return m_nVolume; }
  void SetVolume(int volume) { m_nVolume = volume; }
  QString GetDeviceUID() const { return m_strUID; }
  void SetDeviceUID(const QString& uid) { m_strUID = uid; }
  QString GetSeekTime() const { return m_strSeekTime; }
  void SetSeekTime(const QString& time) { m_strSeekTime = time; }
  float GetReverseSpeed() const { return m_nReverseSpeed; }
  void SetReverseSpeed(float speed) { m_nReverseSpeed = speed; }
  float GetPlaySpeed() const { return m_nPlaySpeed; }
  void SetPlaySpeed(float speed) { m_nPlaySpeed = speed; }
  bool GetNextEventFlag() const { return m_bNextEvent; }
  void SetNextEventFlag(bool next) { m_bNextEvent = next; }
  QString GetShiftZoomX() const { return m_ShiftZoomX; }
  QString GetShiftZoomY() const { return m_ShiftZoomY; }
  void SetShiftZoomDirection(const QString& x, const QString& y) {
    m_ShiftZoomX = x;
    m_ShiftZoomY = y;
  }
  QString GetZoomDirection() const { return m_ZoomDirection; }
  void SetZoomDirection(const QString& direction) { m_ZoomDirection = direction; }

  /// The configuration the event holds; the reference stays the event's.
  MonitorConfig* GetMonitorConfig() const { return m_MonitorConfig; }
  void GetMonitorConfig(int& board, MonitorConfig*& config) const {
    board = m_nBoard;
    config = m_MonitorConfig;
  }
  /// Takes over the caller's reference of `config`.
  void SetMonitorConfig(MonitorConfig* config) {
    if (config == m_MonitorConfig) return;
    if (m_MonitorConfig != nullptr) m_MonitorConfig->Release(-1);
    m_MonitorConfig = config;
  }
  void SetMonitorConfig(int board, MonitorConfig* config) {
    m_nBoard = board;
    SetMonitorConfig(config);
  }
  /// Hands the event's reference to the caller; the event holds none afterwards.
  MonitorConfig* TakeMonitorConfig() {
    MonitorConfig* config = m_MonitorConfig;
    m_MonitorConfig = nullptr;
    return config;
  }
  MonitorChannelConfig* GetChannelConfig() const { return m_ChannelConfig; }
  void GetChannelConfig(int& board, MonitorChannelConfig*& config) const {
    board = m_nBoard;
    config = m_ChannelConfig;
  }
  void SetChannelConfig(MonitorChannelConfig* config) {
    if (config == m_ChannelConfig) return;
    if (m_ChannelConfig != nullptr) m_ChannelConfig->Release(-1);
    m_ChannelConfig = config;
  }
  void SetChannelConfig(int board, MonitorChannelConfig* config) {
    m_nBoard = board;
    SetChannelConfig(config);
  }
  MonitorChannelConfig* TakeChannelConfig() {
    MonitorChannelConfig* config = m_ChannelConfig;
    m_ChannelConfig = nullptr;
    return config;
  }

  RK_UINT32 GetAlarmTime() const { return m_timeT; }
  void SetAlarmTime(RK_UINT32 time) { m_timeT = time; }
  RK_UINT32 GetAlarmKey() const { return m_nKey; }
  void SetAlarmKey(RK_UINT32 key) { m_nKey = key; }
  RK_UINT32 GetAlarmSnooze() const { return m_snoozeSec; }
  void SetAlarmSnooze(RK_UINT32 seconds) { m_snoozeSec = seconds; }
  int GetBoard() const { return m_nBoard; }
  void SetBoard(int board) { m_nBoard = board; }
  bool GetFocus() const { return m_bFocus; }
  void SetFocus(bool focus) { m_bFocus = focus; }
  QString GetUserID() const { return m_strUserID; }
  void SetUserID(const QString& userId) { m_strUserID = userId; }
  QString GetUCN() const { return m_strUCN; }
  void SetUCN(const QString& ucn) { m_strUCN = ucn; }

 private:
  ZT_REMOTEUI_ACTIONS m_nAction;
  QString m_strDisplayTx;
  int m_nLayout = 0;
  int m_nChannel = 0;
  int m_nVolume = 0;
  QString m_strUID;
  QString m_strSeekTime;
  float m_nReverseSpeed = 0.0F;
  float m_nPlaySpeed = 0.0F;
  bool m_bNextEvent = false;
  QString m_ShiftZoomX;
  QString m_ShiftZoomY;
  QString m_ZoomDirection;
  MonitorConfig* m_MonitorConfig = nullptr;
  MonitorChannelConfig* m_ChannelConfig = nullptr;
  RK_UINT32 m_timeT = 0;
  RK_UINT32 m_nKey = 0;
  RK_UINT32 m_snoozeSec = 0;
  int m_nBoard = 0;
  bool m_bFocus = false;
  QString m_strUserID = QLatin1String("");
  QString m_strUCN = QLatin1String("");
};

#endif
