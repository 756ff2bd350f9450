// MainViewPending.cpp: the main view's operations whose behaviour is not built yet: camera
// selection, remote-UI commands, monitor configuration, layouts of wall monitors,
// colours, number entry. Each answers as an operation that could not
// act (false, none, nothing done), so that callers take their failure paths. The few built here are
// the ones the key routing and streaming rely on.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QMutexLocker>


// Number entry and the single-purpose keys.
bool CDUIMainWindowPlugin::NumberPressed(int number) {
  if (number >= 0) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  m_nNumberEntered = -1;
  return true;
}
void CDUIMainWindowPlugin::NumberEntered(int number) {
  QMutexLocker lock(&m_mainWindowMutex);
  m_nNumberEntered = number;
}
void CDUIMainWindowPlugin::HandleNumberAndKey(int /*number*/, int /*scriptKey*/, bool /*bVolume*/) {}
bool CDUIMainWindowPlugin::handleNumEnteredDynamicKeyPress(int /*eventKey*/) { return false; }
bool CDUIMainWindowPlugin::handleKeyRecord() { return RecordButtonPressed(); }
bool CDUIMainWindowPlugin::handleKeyLive() {
  LiveButtonPressed();
  return true;
}
bool CDUIMainWindowPlugin::handleKeyPlus() { return StartNextCameraNumber(true); }
bool CDUIMainWindowPlugin::handleKeyMinus() { return StartNextCameraNumber(false); }
bool CDUIMainWindowPlugin::handleKeyHelp() { return false; }
bool CDUIMainWindowPlugin::handleKeyCamera() { return false; }
bool CDUIMainWindowPlugin::handleKeyMonitor() { return false; }
bool CDUIMainWindowPlugin::handleKeyIris() { return false; }
bool CDUIMainWindowPlugin::handleKeyFocus() { return false; }
bool CDUIMainWindowPlugin::handleKeyAux(QKeyEvent* /*keyEvent*/) { return false; }
bool CDUIMainWindowPlugin::handleKeyLMenuRMenu() { return false; }

bool CDUIMainWindowPlugin::handleKeyQuickExport() {
  if (!m_eventMutex.tryLock()) return false;
  bool result = false;
  try {
    result = handleKeyQuickExportNoLock();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_eventMutex.unlock();
  return result;
}

bool CDUIMainWindowPlugin::handleKeyQuickExportNoLock() {
  if (CDataStore::Instance()->GetCurrentMediaWidget() == nullptr ||
      !CDataStore::Instance()->CheckAccess(QString::fromLatin1(mainview::kExportToken))) {
    return true;
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("VSrvDUIExportPlugin");
  if (plugin != nullptr) {
    static_cast<CVSrvDUIExportPlugin*>(plugin)->ShowQuickExportDialog();
    plugin->Release(-1);
  }
  return true;
}

bool CDUIMainWindowPlugin::handleKeyCycleLayout() {
  if (!m_eventMutex.tryLock()) return false;
  bool result = false;
  try {
    result = handleKeyCycleLayoutNoLock();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_eventMutex.unlock();
  return result;
}

bool CDUIMainWindowPlugin::handleKeyCycleLayoutNoLock() {
  const int current = CurrentLayout();
  ModeButtonPressed(current >= 4 ? 1 : current + 1);
  return true;
}
