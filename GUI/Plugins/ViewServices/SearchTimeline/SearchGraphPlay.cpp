// SearchGraphPlay.cpp: playing the recording under the quick search's slider in a tile (or on an external
// monitor) and queueing it with the export manager: both write the times into the device's stream session.
#include "SearchGraphTab.h"
#include "VideoMonitorPlugin.h"

#include "System/DataStore.h"
#include "System/ExportItem.h"
#include "System/ExportManager.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/Interval.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtIsoText.h"
#include "System/ZtMediaWidget.h"

#include <QPushButton>
#include <QTimer>

#include <string>

namespace {

/// Nothing is recorded at the slider's time.
constexpr RK_UINT32 kMsgNoRecording = 0x03013894;
constexpr const char* kMessageCaption = "Ostrel";

/// "%s.%03u": the text of a whole-second time with the milliseconds the recorder wrote.
QString WithMilliseconds(const QDateTime& utc, int msec) {
  return ZtIsoText(utc) + QLatin1Char('.') + QStringLiteral("%1").arg(msec, 3, 10, QLatin1Char('0'));
}

/// Whether `utc` stands on `interval`'s start: the whole second, or the instant the recorder wrote,
/// where the timeline's lock test leaves a slider put on the start.
bool OnStart(CInterval* interval, const QDateTime& utc) {
  const QDateTime start = interval->GetStartTimeUTC();
  return utc == start || utc == start.addMSecs(interval->GetStartMSec());
}

/// Writes the texts into `device`'s stream session (an empty end is left alone); nothing without
/// parameters or a session.
void WriteSession(COnlineDeviceObj* device, const QString& start, const QString& end) {
  StreamParameters* parameters = device->GetStreamParameters();
  StreamSession* session = parameters != nullptr ? parameters->GetStreamSession() : nullptr;
  if (session != nullptr) {
    session->SetStartTime(start.toStdString().c_str());
    if (!end.isEmpty()) session->SetEndTime(end.toStdString().c_str());
    parameters->SetStreamSession(session);
    session->Release(-1);
  }
  if (parameters != nullptr) parameters->Release(-1);
}

}  // namespace

void CSearchGraphTab::ShowNoRecording() {
  QString words;
  if (CRkText* text = CRkText::MfiMsg(kMsgGUIGen, kMsgNoRecording)) {
    std::string out;
    {
      CRkTextEvaluator evaluator;
      text->Eval(&evaluator, out, nullptr);
    }
    text->Release(-1);
    words = QString::fromUtf8(out.c_str());
  }
  if (words.isEmpty()) words = QStringLiteral("0x%1").arg(kMsgNoRecording, 8, 16, QLatin1Char('0'));
  CMsgLogger::Instance()->DisplayMessage(words, QLatin1String(kMessageCaption));
}

void CSearchGraphTab::PlayBtnTimerSlot() {
  if (m_pPlay != nullptr) m_pPlay->setEnabled(true);
  if (m_pPlayBtnTimer != nullptr) m_pPlayBtnTimer->stop();
}

void CSearchGraphTab::SlotPlayClicked() {
  if (m_pPlay != nullptr) m_pPlay->setEnabled(false);
  if (m_pPlayBtnTimer != nullptr) {
    m_pPlayBtnTimer->stop();
    m_pPlayBtnTimer->start(kPlayBtnDelayMs);
  }
  CInterval* interval = nullptr;
  QDateTime time;
  if (m_pSearchGraph != nullptr && m_pSearchGraph->GetData() != nullptr) {
    time = m_pSearchGraph->GetSelectedTimeUTC();
    // The look-up may move its argument into the recording's first second: it gets a copy.
    QDateTime lookedUp = time;
    interval = m_pSearchGraph->GetData()->GetIntervalUTC(lookedUp);
    if (interval != nullptr && OnStart(interval, time)) time = interval->GetStartTimeUTC();
    const int msec = time.time().msec();
    if (msec > 0) time = time.addMSecs(1000 - msec);
  }
  if (interval != nullptr) {
    PlayInterval(interval, time);
    return;
  }
  ShowNoRecording();
  PlayBtnTimerSlot();
}

void CSearchGraphTab::PlayInterval(CInterval* interval, QDateTime selectedTimeUTC) {
  if (interval == nullptr || interval->GetDevice() == nullptr) return;
  COnlineDeviceObj* device = interval->GetDevice();
  const QDateTime start = interval->GetStartTimeUTC();
  selectedTimeUTC = selectedTimeUTC.toUTC();
  if (selectedTimeUTC < start) selectedTimeUTC.setTime(start.time());
  const QString startText = OnStart(interval, selectedTimeUTC)
                                ? WithMilliseconds(start, interval->GetStartMSec())
                                : ZtIsoText(selectedTimeUTC);
  WriteSession(device, startText, QString());

  if (PlayHandledByExtMonitor(device)) return;
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* tile = store->GetCurrentMediaWidget();
  if (tile == nullptr) return;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("MediaWorkspace");
    if (plugin != nullptr) {
      auto* workspace = static_cast<CMediaWorkspace*>(plugin);
      bool placed = true;
      if (tile->GetScreenNum() == -1) {
        tile = workspace->GetCurrentWorkspaceVW();
        if (tile == nullptr) {
          placed = false;
        } else {
          // Selecting the tile must not start a quick search of its camera.
          m_bQuickSearchOff = true;
          store->SetCurrentMediaWidget(tile);
          m_bQuickSearchOff = false;
        }
      }
      if (placed) {
        // Binding alone leaves the tile's old stream on the screen: what it shows is let go first,
        // and a shown tile connects the recording at once.
        if (tile->GetDevice() != nullptr) tile->ReleaseDevice(false);
        tile->SetNewDevice(device, false);
        if (tile->GetDevice() != nullptr && tile->IsActive() && !tile->isHidden()) tile->InitDevice(false);
        workspace->SetCurrentWorkspaceActive();
      }
    }
  } catch (const CRkException& e) {
    m_bQuickSearchOff = false;
    CMsgLogger::Instance()->LogException(e, 1);
    PlayBtnTimerSlot();
  }
  if (plugin != nullptr) plugin->Release(-1);
}

bool CSearchGraphTab::PlayHandledByExtMonitor(COnlineDeviceObj* device) {
  IZtPlugin* plugin = nullptr;
  bool handled = false;
  try {
    plugin = CFactory::Instance()->GetPlugin("VMPlugin");
    if (plugin != nullptr) {
      auto* monitor = static_cast<IZtVideoMonitorPlugin*>(plugin);
      if (monitor->TakesPlayback()) {
        monitor->PlayDevice(device);
        handled = true;
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    handled = false;
  }
  if (plugin != nullptr) plugin->Release(-1);
  return handled;
}

CInterval* CSearchGraphTab::GetInterval() {
  if (m_pSearchGraph == nullptr || m_pSearchGraph->GetData() == nullptr) return nullptr;
  return m_pSearchGraph->GetData()->GetExportIntervalUTC(m_pSearchGraph->GetSelectedTimeUTC());
}

CInterval* CSearchGraphTab::GetExportInterval() {
  CInterval* interval = GetInterval();
  if (interval == nullptr) {
    ShowNoRecording();
    return nullptr;
  }
  if (COnlineDeviceObj* device = interval->GetDevice()) {
    WriteSession(device, WithMilliseconds(interval->GetStartTimeUTC(), interval->GetStartMSec()),
                 ZtIsoText(interval->GetEndTimeUTC()) + QStringLiteral(".000"));
  }
  return interval;
}

void CSearchGraphTab::SlotExportMgr() {
  CInterval* interval = GetExportInterval();
  if (interval == nullptr || interval->GetDevice() == nullptr) return;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("ExportManager");
    if (plugin != nullptr) {
      // The manager's listeners take the item.
      static_cast<CExportManager*>(plugin)->AddItemToExportList(
          new CExportItem(interval->GetDevice(), m_pSearchGraph->GetSelectedTimeUTC()));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}
