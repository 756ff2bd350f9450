// MainViewStatusBar.cpp: the options plug-in's status bar shown, hidden and filled with the monitor
// under navigation, the current tile's video information and the recording mark.
#include "DUIMainWindowPlugin.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

void CDUIMainWindowPlugin::ShowStatusBar(bool show) {
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("LMXOptions");
    if (plugin != nullptr) {
      LMXStatusBar* bar = static_cast<LMXOptionsPI*>(plugin)->GetStatusBarPtr();
      if (bar != nullptr) {
        const bool showing = bar->IsShowing();
        if (show && !showing) bar->Show();
        if (!show && showing) bar->Hide();
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

void CDUIMainWindowPlugin::updateStatusBar() {
  // An update that finds another one running skips its turn instead of waiting.
  if (!m_statusBarMutex.tryLock()) return;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("LMXOptions");
    auto* tile = AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget());
    LMXStatusBar* bar = plugin != nullptr ? static_cast<LMXOptionsPI*>(plugin)->GetStatusBarPtr() : nullptr;
    if (bar != nullptr) {
      const int index = CurrentWallIndex();
      QString text = QString::number(m_MonitorWall[index].nMonitorID);
      COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
      COnlineDeviceObj* camera = getCameraDevice(device);
      bar->SetDevice(camera);
      const QString info = tile != nullptr ? tile->GetVideoInfo() : QString();
      if (!info.isEmpty()) text += QStringLiteral(" ,   ") + info;
      if (camera != device || m_MonitorConfig[index].frameColorMode == FRAME_COLOR_MODE_PLAYBACK) {
        text += QStringLiteral(",  REC");
      }
      bar->SetStatusText(text, kDefaultText);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the bar is only a display; the next update repaints it
  }
  m_statusBarMutex.unlock();
  if (plugin != nullptr) plugin->Release(-1);
}

void CDUIMainWindowPlugin::killStatusBar() {
  if (m_InfoBar == LMXInfoBar::INVALID_INFO_BAR_ID) return;
  LMXInfoBar::close(m_InfoBar);
  m_InfoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
}

void CDUIMainWindowPlugin::updateStatusMsg(QString& /*msg*/, int /*option*/) {}
