// MainViewJoystick.cpp: the console keyboard's joystick, jog and shuttle: a strong push moves the
// navigation to the neighbouring monitor; in digital zoom, and for the jog and shuttle, the tile gets
// a copy of the event.
#include "DUIMainWindowPlugin.h"

#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <cstdlib>

namespace {

// A push this strong or weaker is taken for the stick's rest position.
constexpr int kNavigationThreshold = 100;
constexpr int kNavigationAttempts = 10;

IVideoTile* CurrentTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget()); }

// Qt owns and deletes the event it delivered, so the tile gets a copy of its own.
void PostToTile(IVideoTile* tile, QEvent* copy) { QCoreApplication::postEvent(tile->MediaWidget(), copy); }

}  // namespace

bool CDUIMainWindowPlugin::handleJoystick(QObject* /*pObject*/, QEvent* event) {
  // A busy command lock drops the event: the next report carries the new position.
  if (!m_eventMutex.tryLock()) return true;
  try {
    const auto* stick = static_cast<const CKBTwoAxisEvent*>(event);
    if (m_nVideoMode == VIDEO_MODE_RAW_NAVIGATE) {
      ProcessJoystick(stick->x_value, stick->y_value);
    } else if (m_nVideoMode == VIDEO_MODE_RAW_ZOOM) {
      IVideoTile* tile = CurrentTile();
      if (tile != nullptr) {
        if (tile->GetFrameColorMode() == FRAME_COLOR_MODE_DIGITAL_ZOOM) {
          PostToTile(tile, new CKBTwoAxisEvent(stick->x_value, stick->y_value, stick->state));
        } else {
          ExitRawMode();
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {
    // Anything else is swallowed: a device event must not end the event loop.
  }
  m_eventMutex.unlock();
  return true;
}

bool CDUIMainWindowPlugin::ProcessJoystick(short x, short y) {
  QMutexLocker lock(&m_mainWindowMutex);
  if (std::abs(x) > kNavigationThreshold || std::abs(y) > kNavigationThreshold) {
    const int start = m_nNavCurrIndex;
    bool moved = false;
    // A failed move may leave the navigation on the monitor it tried, so the next attempt searches
    // on from there.
    for (int attempt = 0; attempt < kNavigationAttempts && !moved; ++attempt) {
      int index = start;
      int entry = LEFT_SIDE;
      if (NavigateMonitorWall(x, y, &index, &entry)) moved = MoveToMonitor(start, index, entry);
    }
    if (!moved) {
      m_nNavCurrIndex = start;
      CDataStore::Instance()->SetCurrentBoard(start);
    }
  }
  // One push makes one step; further pushes come as arrow keys in the devices' interface mode.
  ExitRawMode();
  return true;
}

bool CDUIMainWindowPlugin::handleJogShuttle(QObject* /*pObject*/, QEvent* event) {
  if (!m_eventMutex.tryLock()) return true;
  try {
    const auto* axis = static_cast<const CKBOneAxisEvent*>(event);
    IVideoTile* tile = CurrentTile();
    if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL) {
      // Camera control takes the raw events itself.
    } else if (tile != nullptr && tile->GetDigitalZoomMode()) {
      PostToTile(tile, new CKBOneAxisEvent(axis->value, axis->axis, axis->state));
    } else {
      ExitRawMode();
      if (axis->axis == CKBOneAxisEvent::Jog && (axis->state & Qt::ShiftModifier) != 0) {
        displayVolumeControl();
      } else if (axis->axis == CKBOneAxisEvent::Jog || axis->axis == CKBOneAxisEvent::Shuttle) {
        tile = CurrentTile();
        if (tile != nullptr) PostToTile(tile, new CKBOneAxisEvent(axis->value, axis->axis, axis->state));
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {
    // Anything else is swallowed: a device event must not end the event loop.
  }
  m_eventMutex.unlock();
  return true;
}

void CDUIMainWindowPlugin::ShuttleUpdate(int spos) {
  QMutexLocker lock(&m_mainWindowMutex);
  m_shuttleUpdateLastPos = spos;
  m_pShuttleUpdateTimer->setSingleShot(true);
  m_pShuttleUpdateTimer->start(m_shuttleUpdateTimeout);
}

// Only the proxy tile of a wall monitor follows the shuttle's last position, and the view keeps none
// (m_pVidWidget), so the timer changes nothing.
void CDUIMainWindowPlugin::ShuttleUpdateTimeout() {}
