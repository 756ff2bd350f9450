// MainViewBoards.cpp: each board's workspace, the monitor wall of the local boards and the screen
// control's monitors, the identities of the local monitors, and the navigation to a board or a
// monitor of the wall.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/DUIScreenControl.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/UserSettings.h"
#include "System/ZtTabWidget.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>
#include <QtDebug>

#include <functional>

namespace {

int LayoutNumber(const QString& name) {
  static const char* const kNames[] = {"1x1", "2x2", "3x3", "4x4", "1x5", "1x12", "2x8", "4x3", "3x2"};
  for (int i = 0; i < 9; ++i) {
    if (name == QLatin1String(kNames[i])) return i + 1;
  }
  return 0;
}

/// The first child element `tag` of `parent`.
QDomElement Child(const QDomElement& parent, const char* tag) {
  return parent.firstChildElement(QString::fromLatin1(tag));
}

}  // namespace

void CDUIMainWindowPlugin::InitScreen(int board, QWidget* parent, CZtTabWidget* tabWidget) {
  if (board != 0 && board != 1) return;
  QMutexLocker lock(&m_mainWindowMutex);
  CMediaWorkspace* workspace = m_pMediaWorkspace[board];
  if (workspace == nullptr) return;
  try {
    workspace->Initialize(parent, tabWidget);
    CWorkspaceData* data = workspace->GetWorkspace(m_strWorkspace[board]);
    if (data == nullptr) {
      const QString folder = UserFolder();
      if (!folder.isEmpty()) {
        const QString older = folder + (board == 0 ? QStringLiteral("MonitorConfig1.xml")
                                                   : QStringLiteral("MonitorConfig2.xml"));
        workspace->RemoveWorkspaceFromFile(older);
        if (QFile::exists(older)) QFile::remove(older);
      }
      const QString configName = QStringLiteral("MonitorConfig_%1.xml").arg(board + 1);
      if (!folder.isEmpty() && QFile::exists(folder + configName)) QFile::remove(folder + configName);
      QString layout = QStringLiteral("1x1");
      if (CDataStore::Instance()->GetLayoutFollowsVChannels()) {
        const int n = getNumVChannels();
        if (n == 4) layout = QStringLiteral("2x2");
        if (n == 8) layout = QStringLiteral("3x3");
        if (n == 16) layout = QStringLiteral("4x4");
      }
      workspace->RemoveWorkspaceFromFile(folder + configName);
      workspace->CreateNewWorkspace(m_strWorkspace[board], layout,
                                    QStringLiteral("Packages/Resources/workspace.ico"));
      data = workspace->GetWorkspace(m_strWorkspace[board]);
      if (data == nullptr) return;
    }
    const int number = LayoutNumber(data->m_Layout);
    if (number != 0) m_MonitorWall[board].nLayout = number;
    SetRemoteUIMonitorConfig(board, data);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CDUIMainWindowPlugin::LoadMonitorWall() {
  QMutexLocker lock(&m_mainWindowMutex);
  CDataStore* store = CDataStore::Instance();
  const int arrangement = store->GetMonitorWallLayout();
  m_nNavCurrIndex = 0;
  store->SetCurrentBoard(0);
  m_nNavPrevIndex = 0;
  m_nMonitorCount = 0;
  m_nMonitorLast = 0;
  m_MonitorIndex.clear();
  m_MonitorIndex.insert(0, 0);
  for (int i = 0; i < 256; ++i) {
    DUI_MONITOR_INFO& entry = m_MonitorWall[i];
    entry.nMonitorID = i + 1;
    entry.strUID.clear();
    entry.strMonitorName = QStringLiteral("<Monitor %1>").arg(i + 1);
    ResetWallEntry(i);
    entry.bNavigable = false;
    if (i >= 2) entry.nLayout = 1;
    entry.nVW = 0;
    entry.nPos = 0;
    entry.dHeight = entry.dWidth = 100.0;
    entry.dCenter[0] = 512.0;
    entry.dCenter[1] = 4096.0;
    m_MonitorConfig[i].bValid = 0;
    m_MonitorConfig[i].frameColorMode = FRAME_COLOR_MODE_NOT_SELECTED;
    m_MonitorConfig[i].videoState = VIDEO_STATE_UNKNOWN;
  }
  GetLocalMonitorUIDs();
  m_MonitorWall[0].strUID = m_strUIDLocal[0];
  m_MonitorWall[1].strUID = m_strUIDLocal[1];

  bool board0Found = false;
  if (arrangement < 0) {
    CDUIScreenControl* control = nullptr;
    try {
      control = static_cast<CDUIScreenControl*>(CFactory::Instance()->GetPlugin("DUIMediaWorkspace"));
    } catch (const CRkException& e) {
      qDebug("Create DUIMediaWorkspace failed!!!");
      CMsgLogger::Instance()->LogException(e, 1);
      control = nullptr;
    }
    if (control != nullptr) {
      control->GetMonitorLayout();
      int nextExternal = 2;
      for (int j = 0; j < control->GetMonitorCount(); ++j) {
        CMonitorMap* m = control->FindMonitorByIndex(m_nMonitorCount);
        if (m == nullptr) continue;
        int index = 0;
        if (m->m_sUID == m_strUIDLocal[0]) {
          index = 0;
        } else if (m->m_sUID == m_strUIDLocal[1]) {
          index = 1;
        } else {
          // Room for 254 monitors besides the local boards: the rest are left out.
          if (nextExternal > 255) continue;
          index = nextExternal++;
        }
        DUI_MONITOR_INFO& entry = m_MonitorWall[index];
        if (m->m_nMonitorID > 0) {
          m_MonitorIndex[m->m_nMonitorID] = index;
          entry.nMonitorID = m->m_nMonitorID;
        }
        if (m->m_sMonitorName.isEmpty()) {
          if (m->m_nMonitorID > 0) entry.strMonitorName = QStringLiteral("<Monitor %1>").arg(m->m_nMonitorID);
        } else {
          entry.strMonitorName = m->m_sMonitorName;
        }
        entry.bInUse = entry.bNavigable = true;
        entry.dHeight = m->m_nHeight;
        entry.dWidth = m->m_nWidth;
        entry.dCenter[0] = m->m_nX + m->m_nWidth * 0.5;
        entry.dCenter[1] = m->m_nY + m->m_nHeight * 0.5;
        entry.strUID = m->m_sUID;
        ++m_nMonitorCount;
        if (index == 0) {
          board0Found = true;
        } else if (index > m_nMonitorLast) {
          m_nMonitorLast = index;
        }
      }
      control->Release(-1);
    }
  }
  if (m_nMonitorCount == 0) {
    static const double kCentres[4][2][2] = {
        {{50, 150}, {150, 150}}, {{150, 150}, {50, 150}}, {{50, 50}, {50, 150}}, {{50, 250}, {50, 150}}};
    m_nMonitorCount = m_nNumLocalMonitors;
    m_nMonitorLast = m_nNumLocalMonitors - 1;
    for (int k = 0; k < 2; ++k) {
      DUI_MONITOR_INFO& entry = m_MonitorWall[k];
      m_MonitorIndex[k + 1] = k;
      entry.strUID = m_strUIDLocal[k];
      entry.dHeight = entry.dWidth = 100.0;
      if (arrangement >= 0 && arrangement <= 3) {
        entry.dCenter[0] = kCentres[arrangement][k][0];
        entry.dCenter[1] = kCentres[arrangement][k][1];
      } else {
        entry.dCenter[0] = k == 0 ? 50.0 : 150.0;
        entry.dCenter[1] = 50.0;
      }
      if (k < m_nNumLocalMonitors) entry.bInUse = entry.bNavigable = true;
    }
  } else if (!board0Found) {
    DUI_MONITOR_INFO& entry = m_MonitorWall[0];
    entry.bInUse = true;
    entry.bNavigable = false;
    entry.strUID = m_strUIDLocal[0];
    entry.dHeight = entry.dWidth = 100.0;
    entry.dCenter[0] = 512.0;
    entry.dCenter[1] = 4096.0;
    ++m_nMonitorCount;
  }
  for (int i = 0; i < 256; ++i) {
    if (!m_MonitorWall[i].bNavigable) continue;
    qDebug("Monitor Wall[%d] = %s (%s)", i, qPrintable(m_MonitorWall[i].strMonitorName),
           qPrintable(m_MonitorWall[i].strUID));
  }
  LoadMonitorIDs(true);
  CUserSettings::SaveUserPreferences();
  return true;
}

bool CDUIMainWindowPlugin::GetLocalMonitorUIDs() {
  QMutexLocker lock(&m_mainWindowMutex);
  m_strUIDLocal[0].clear();
  m_strUIDLocal[1].clear();
  int counter = 0;
  QDomDocument doc;
  QFile file(QString::fromLatin1(m_strRemoteUIXML));
  if (file.open(QIODevice::ReadOnly)) doc.setContent(&file);
  const QDomElement root = doc.documentElement().tagName() == QLatin1String("device")
                               ? doc.documentElement()
                               : Child(doc.documentElement(), "device");
  if (root.isNull()) return false;
  static const char* const kTypes[3] = {"urn:schemas-varno-com:device:Varno:1",
                                        "urn:schemas-varno-com:device:Decoder:1",
                                        "urn:schemas-varno-com:device:Monitor:1"};
  // Each level walks the devices of its parent's device list; false when one has no type.
  std::function<bool(const QDomElement&, int)> walk = [&](const QDomElement& parent, int level) -> bool {
    const QDomElement list = Child(parent, "deviceList");
    for (QDomElement device = Child(list, "device"); !device.isNull();
         device = device.nextSiblingElement(QStringLiteral("device"))) {
      const QDomElement type = Child(device, "deviceType");
      if (type.isNull()) return false;
      if (type.text() != QLatin1String(kTypes[level])) continue;
      if (level < 2) {
        if (!walk(device, level + 1)) return false;
      } else if (counter < 2) {
        m_strUIDLocal[counter++] = Child(device, "UDN").text();
      }
    }
    return true;
  };
  return walk(root, 0);
}

bool CDUIMainWindowPlugin::LoadMonitorIDs(bool bToScreen) {
  QMutexLocker lock(&m_mainWindowMutex);
  bool result = false;
  CDataStore* store = CDataStore::Instance();
  try {
    ZtOnlineListLocker listLock(store->GetOnlineListMutex());
    for (int at = 0; at < store->m_onlineDeviceList.count(); ++at) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(at);
      if (device == nullptr || device->GetState() != ONLINE) continue;
      if (store->GetDeviceObjClassName(device) != QLatin1String("COnlineMonitorDeviceObj")) continue;
      const int number = mainview::MonitorNumber(device);
      const int type = mainview::MonitorType(device);
      const QString udn = device->GetUdn();
      const QString name = mainview::FriendlyName(device);
      if (bToScreen)
        qDebug("Monitor %s (%s) Number = %d, Type = %d", qPrintable(name), qPrintable(udn), number, type);
      for (int i = 0; i <= m_nMonitorLast && i < 256; ++i) {
        DUI_MONITOR_INFO& entry = m_MonitorWall[i];
        if (entry.strUID != udn) continue;
        entry.strMonitorName = name;
        if (number > 0) {
          m_MonitorIndex[number] = i;
          entry.nMonitorID = number;
          if (entry.strMonitorName.isEmpty()) entry.strMonitorName = QStringLiteral("Monitor %1").arg(number);
          if (bToScreen)
            qDebug("Monitor %s: Number = %d, Type = %d", qPrintable(entry.strMonitorName), number, type);
          result = true;
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return result;
}

bool CDUIMainWindowPlugin::GetScreenNumber(int* pScreenNum) {
  int n = -1;
  IZtMediaWidget* tile = CDataStore::Instance()->GetCurrentVideoWidget();
  QScreen* screen =
      tile != nullptr ? static_cast<QWidget*>(tile)->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) n = static_cast<int>(QGuiApplication::screens().indexOf(screen));
  const bool ok = n == 0 || n == 1;
  if (pScreenNum != nullptr) *pScreenNum = ok ? n : 0;
  return ok;
}

bool CDUIMainWindowPlugin::GetBoardNumber(int* pBoardNum) {
  const int n = CDataStore::Instance()->GetCurrentBoard();
  const bool ok = n == 0 || n == 1;
  if (pBoardNum != nullptr) *pBoardNum = ok ? n : 0;
  return ok;
}

bool CDUIMainWindowPlugin::MoveToBoard(int boardNum, int channelNum, bool update, bool bRemote) {
  if (boardNum != 0 && boardNum != 1) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  try {
    if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL) {
      SetVideoControlMode(false, false);
    } else if (m_nVideoMode == VIDEO_MODE_RAW_ZOOM) {
      ExitRawMode();
    }
    CDataStore::Instance()->SetCurrentBoard(boardNum);
    if (m_pMediaWorkspace[boardNum] == nullptr) return false;
    const int old = m_nNavCurrIndex;
    m_nNavPrevIndex = old;
    m_nNavCurrIndex = boardNum;
    if (old >= 2 && old <= 255) {
      SetActiveChannel(-1, m_MonitorWall[old].strUID);
    } else if (old <= 1 && !bRemote) {
      SetActiveChannel(old, -1, false, false);
    }
    DUI_MONITOR_INFO& entry = m_MonitorWall[boardNum];
    if (channelNum >= 0 && channelNum <= 15) {
      if (entry.nLayout != 1) entry.nVW = channelNum;
      entry.nPos = channelNum;
    }
    QStackedWidget* stack = m_pScreenStacks.at(boardNum);
    if (stack != nullptr) {
      stack->activateWindow();
      stack->setFocus(Qt::OtherFocusReason);
    }
    SetCurrentMediaWidget(true);
    CZtTabWidget* tab = TabWidget(boardNum);
    if (update && tab != nullptr && tab->currentWidget() != nullptr) {
      m_pMediaWorkspace[boardNum]->TabChanged(tab->currentWidget());
      entry.nVW = 0;
      entry.nPos = 0;
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CDUIMainWindowPlugin::MoveToMonitor(int prevIndex, int newIndex, int navEntry) {
  QMutexLocker lock(&m_mainWindowMutex);
  if (newIndex != m_nNavCurrIndex) {
    if (newIndex < 0 || newIndex > 255) return false;
    if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL || m_nVideoMode == VIDEO_MODE_RAW_ZOOM) {
      SetVideoControlMode(false, false);
    }
    const int old = m_nNavCurrIndex;
    m_nNavCurrIndex = newIndex;
    CDataStore::Instance()->SetCurrentBoard(newIndex);
    if (newIndex >= 2 && !GetMonitorConfiguration(m_MonitorWall[newIndex].strUID, false)) {
      qDebug("GetMonitorConfiguration(%s) failed!!!", qPrintable(m_MonitorWall[newIndex].strUID));
      return false;
    }
    const int navChannel = GetNavChannel(old, newIndex, navEntry);
    if (newIndex < m_nNumLocalMonitors) {
      m_nNavCurrIndex = prevIndex;
      CDataStore::Instance()->SetCurrentBoard(prevIndex);
      MoveToBoard(newIndex, navChannel, false, false);
    } else if (newIndex >= 2) {
      m_nNavPrevIndex = prevIndex;
      if (prevIndex >= 0 && prevIndex <= 1) {
        HighLightOff(prevIndex);
      } else if (prevIndex >= 2 && prevIndex <= 255) {
        SetActiveChannel(-1, m_MonitorWall[prevIndex].strUID);
      }
      DUI_MONITOR_INFO& entry = m_MonitorWall[newIndex];
      if (entry.nLayout != 1) {
        SetActiveChannel(navChannel, entry.strUID);
        entry.nPos = navChannel;
      } else {
        SetActiveChannel(-2, entry.strUID);
        entry.nPos = 0;
      }
    }
  }
  // A board without a screen cannot be navigated to: the previous monitor loses its highlight.
  if ((newIndex == 0 || newIndex == 1) && newIndex >= m_nNumLocalMonitors) {
    if (prevIndex >= 0 && prevIndex <= 1) {
      HighLightOff(0);
    } else if (prevIndex >= 2 && prevIndex <= 255) {
      SetActiveChannel(-1, m_MonitorWall[prevIndex].strUID);
    }
    return false;
  }
  return true;
}

bool CDUIMainWindowPlugin::FollowClickedTile(QWidget* tile) {
  if (tile == nullptr) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  for (int board = 0; board <= 1 && board < m_nNumLocalMonitors; ++board) {
    for (int channel = 0; channel <= 15; ++channel) {
      if (static_cast<QWidget*>(GetMediaWidget(board, channel)) != tile) continue;
      const DUI_MONITOR_INFO& entry = m_MonitorWall[board];
      if (board == m_nNavCurrIndex && channel == entry.nVW) return true;
      // Only a tile the layout shows is clicked; the single layout shows its active tile alone.
      const int shown = entry.nLayout >= 1 && entry.nLayout <= 9 ? layoutMaxChannels[entry.nLayout] : 0;
      if (channel >= shown || (entry.nLayout == 1 && channel != entry.nVW)) return false;
      return MoveToBoard(board, channel, false, false);
    }
  }
  return false;
}

void CDUIMainWindowPlugin::cleanupWidgetStack() {
  for (int board = 0; board < 2; ++board) {
    CZtTabWidget* tab = TabWidget(board);
    if (tab == nullptr) continue;
    QStackedWidget* stack = m_pScreenStacks.at(board);
    if (m_pMediaWorkspace[board] != nullptr) m_pMediaWorkspace[board]->ExitMainWindow(stack);
    delete m_pLayout[board];
    m_pLayout[board] = nullptr;
    if (stack != nullptr) stack->removeWidget(tab);
    delete tab;
    m_pTabWidget[board] = nullptr;
    delete stack;
    if (board == 0) m_pMainScreenStack = nullptr;
  }
  m_pScreenLayouts.clear();
  m_pScreenStacks.clear();
}
