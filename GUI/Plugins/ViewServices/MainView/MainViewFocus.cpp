// MainViewFocus.cpp: the keyboard focus given back to the window that should have it after a
// dialog, a bar or a tile took it, or when a window that held it closes, and the video mode repaired
// when it disagrees with the focus.
#include "DUIMainWindowPlugin.h"

#include "System/GuiThreadPost.h"
#include "System/Utility.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QtDebug>

/// Watches the application's windows closing. Without a window manager nobody hands the keyboard
/// on when a window that holds it closes: the display gives it to its root window, and until the
/// view's tick repairs the focus on its third check, a second and more later, a key goes to
/// whatever window is under the pointer, or to none. The view hands the keyboard on at once
/// instead, to the window its repair would choose.
class CKeyboardHandOn : public QObject {
 public:
  explicit CKeyboardHandOn(CDUIMainWindowPlugin* view);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDUIMainWindowPlugin* m_view;
};

namespace {

QString NameOf(const QObject* object) {
  return object != nullptr ? object->objectName() : QStringLiteral("NULL");
}

bool IsOneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == QLatin1String(n)) return true;
  }
  return false;
}

void FocusMainWidget() {
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) return;
  main->activateWindow();
  main->setFocus(Qt::OtherFocusReason);
}

}  // namespace

QWidget* CDUIMainWindowPlugin::KeyboardTarget(bool* numberEntry) const {
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* alarm = nullptr;
  QWidget* toolbar = nullptr;
  QWidget* candidate = nullptr;
  *numberEntry = false;
  const QWidgetList widgets = QApplication::allWidgets();
  for (QWidget* w : widgets) {
    if (!w->isVisible() || !w->isEnabled() || w->windowType() == Qt::Desktop) continue;
    const QString name = w->objectName();
    const bool takesPart = w->focusPolicy() != Qt::NoFocus || w->focusWidget() != nullptr ||
                           name == QLatin1String("LMXSystemInfo");
    if (takesPart) {
      if (m_bDebugFocus) {
        if (w->isWindow()) {
          qDebug("DB_FOCUS 08: TopLevel visible widget:  %s", qPrintable(name));
        } else {
          qDebug("DB_FOCUS 09: Non-TopLevel visible widget:  %s", qPrintable(name));
        }
      }
      if (name == QLatin1String("DUI_AlarmDlg")) {
        alarm = w;
      } else if (name == QLatin1String("DUIToolbar")) {
        toolbar = w;
      } else if (w->isWindow() &&
                 !IsOneOf(name, {"MainWindow", "MainWindow2", "desktop", "unnamed", "lmxStatusBar",
                                 "lmxInfoBar", "VideoWidget", "DUIInformationBar"})) {
        candidate = w;
      }
    }
    if (name == QLatin1String("lmxNumberEntryDlg")) {
      candidate = w;
      *numberEntry = true;
    }
  }
  QWidget* target = modal;
  if (target == nullptr) {
    target = alarm != nullptr && m_nVideoMode != VIDEO_MODE_RAW_CONTROL ? alarm : candidate;
    if (target == nullptr && m_nVideoMode == VIDEO_MODE_RAW_CONTROL) target = alarm;
    if (target == nullptr) target = toolbar;
  }
  return target;
}

void CDUIMainWindowPlugin::HandKeyboardOn() {
  if (CUtility::GetAppState() == APP_STATES_CLOSING) return;
  // A window that took the keyboard since keeps it.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active->isVisible()) return;
  bool numberEntry = false;
  QWidget* target = KeyboardTarget(&numberEntry);
  if (target == nullptr) {
    QWidget* main = CUtility::MainWidget();
    if (main == nullptr) return;
    main->activateWindow();
    // A widget of the main window that was given the focus (the tile of a camera's own menu) keeps it.
    if (main->focusWidget() == nullptr) main->setFocus(Qt::OtherFocusReason);
    return;
  }
  target->raise();
  target->activateWindow();
}

void CDUIMainWindowPlugin::WatchClosingWindows() {
  if (m_pKeyboardHandOn != nullptr || QCoreApplication::instance() == nullptr) return;
  m_pKeyboardHandOn = new CKeyboardHandOn(this);
  QCoreApplication::instance()->installEventFilter(m_pKeyboardHandOn);
}

CKeyboardHandOn::CKeyboardHandOn(CDUIMainWindowPlugin* view) : QObject(view), m_view(view) {}

bool CKeyboardHandOn::eventFilter(QObject* watched, QEvent* event) {
  // The receiver first: the filter sees every event of the application, and one that another
  // thread posted to a non-widget (a read handed to the GUI thread) is not this thread's to read
  // until its receiver has taken it.
  if (!watched->isWidgetType() || event->type() != QEvent::Hide) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
    return false;
  // Only a window that held the keyboard, or one that closes while none holds it, hands it on.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != window) return false;
  // Once the hide is done: the window that should have the keyboard is then known.
  PostToGuiThread(QCoreApplication::instance(), [view = QPointer<CDUIMainWindowPlugin>(m_view)] {
    if (view) view->HandKeyboardOn();
  });
  return false;
}

bool CDUIMainWindowPlugin::FocusLost() {
  if (!qgetenv("DUI_DEVEL").isNull()) return false;
  if (!m_focusMutex.tryLock()) return false;
  // Each counts calls in a row and acts on its third.
  static int nNoActiveWindowTimer = 0;
  static int nInvalidFocusCount = 0;
  static int nInvalidStateCount = 0;

  bool result = false;
  QWidget* fw = QApplication::focusWidget();
  QWidget* aw = QApplication::activeWindow();
  QWidget* judged = fw != nullptr ? fw : aw;
  if (m_bDebugFocus) {
    if (fw != nullptr && aw != nullptr) {
      qDebug("DB_FOCUS 01: FocusWindow is %s (ActiveWindow is %s)", qPrintable(NameOf(fw)),
             qPrintable(NameOf(aw)));
    } else if (fw != nullptr) {
      qDebug("DB_FOCUS 02: FocusWindow is %s", qPrintable(NameOf(fw)));
    } else if (aw != nullptr) {
      qDebug("DB_FOCUS 03: ActiveWindow is %s", qPrintable(NameOf(aw)));
    }
  }

  bool scan = true;
  if (judged == nullptr) {
    if (m_bDebugFocus) qDebug("DB_FOCUS 04: No window is active. [%d]", nNoActiveWindowTimer);
    if (++nNoActiveWindowTimer < 3) {
      m_focusMutex.unlock();
      return false;
    }
    nNoActiveWindowTimer = 0;
  } else {
    nNoActiveWindowTimer = 0;
    const QString name = judged->objectName();
    bool restore = false;
    if (IsOneOf(name, {"lmxStatusBar", "lmxInfoBar", "DUIInformationBar"})) {
      restore = true;
    } else if (name == QLatin1String("VideoWidget")) {
      if (m_nVideoMode == VIDEO_MODE_UI) {
        if (++nInvalidFocusCount >= 3) {
          if (m_bDebugFocus) {
            qDebug("DB_FOCUS 05: Focus is VideoWidget, m_nVideoMode == VIDEO_MODE_UI ==> exiting PTZ mode");
          }
          SetVideoControlMode(false, false);
          nInvalidFocusCount = 0;
          restore = true;
        }
      } else {
        nInvalidFocusCount = 0;
      }
    } else if (name == QLatin1String("MainWindow")) {
      if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL) {
        if (++nInvalidStateCount >= 3) {
          if (m_bDebugFocus) {
            qDebug(
                "DB_FOCUS 06: Focus is MainWindow, m_nVideoMode == VIDEO_MODE_RAW_CONTROL ==> entering PTZ "
                "mode");
          }
          SetVideoControlMode(true, true);
          nInvalidStateCount = 0;
        }
      } else {
        nInvalidStateCount = 0;
      }
    }
    if (restore && CUtility::MainWidget() != nullptr) {
      if (m_bDebugFocus) qDebug("DB_FOCUS 07: Setting focus back to mainWindow");
      FocusMainWidget();
      scan = false;
    }
  }

  if (scan) {
    bool numberEntry = false;
    QWidget* target = KeyboardTarget(&numberEntry);
    if (target == nullptr) {
      const bool fwCounts = fw != nullptr && fw->focusPolicy() != Qt::NoFocus;
      const bool awCounts =
          aw != nullptr && (aw->focusPolicy() != Qt::NoFocus || aw->focusWidget() != nullptr);
      if (!fwCounts && !awCounts) {
        QWidget* main = CUtility::MainWidget();
        if (main != nullptr) {
          if (m_bDebugFocus) {
            qDebug("DB_FOCUS 13: activateWindow:: %s", qPrintable(NameOf(main)));
            qDebug("DB_FOCUS 13: SetFocus:: %s", qPrintable(NameOf(main)));
          }
          FocusMainWidget();
        }
      } else if (!fwCounts && awCounts) {
        if (aw->focusPolicy() != Qt::NoFocus) {
          if (m_bDebugFocus) qDebug("DB_FOCUS 14: SetFocus:: %s", qPrintable(NameOf(aw)));
          aw->setFocus(Qt::OtherFocusReason);
        } else {
          if (m_bDebugFocus) qDebug("DB_FOCUS 15: Raise:: %s", qPrintable(NameOf(aw)));
          aw->raise();
        }
      }
    } else {
      result = true;
      if (!numberEntry) {
        if (m_nVideoMode == VIDEO_MODE_RAW_CONTROL) {
          SetVideoControlMode(false, false);
        } else {
          ExitRawMode();
        }
      }
      const bool active = target->isActiveWindow();
      const bool hasPolicy = target->focusPolicy() != Qt::NoFocus;
      const bool hasFocusWidget = target->focusWidget() != nullptr;
      if (m_bDebugFocus) {
        qDebug("DB_FOCUS --: pWidget = %s, pFWidget = %s, pAWidget = %s [NA %d VI %d EN %d FP %d FW %d]",
               qPrintable(NameOf(target)), qPrintable(NameOf(fw)), qPrintable(NameOf(aw)), active ? 0 : 1,
               target->isVisible() ? 1 : 0, target->isEnabled() ? 1 : 0, hasPolicy ? 1 : 0,
               hasFocusWidget ? 1 : 0);
      }
      if (target->isVisible() && target->isEnabled()) {
        if (!active && (hasPolicy || hasFocusWidget)) {
          if (m_bDebugFocus) qDebug("DB_FOCUS 10: activateWindow:: %s", qPrintable(NameOf(target)));
          target->raise();
          target->activateWindow();
        } else {
          if (fw == nullptr) {
            if (m_bDebugFocus) qDebug("DB_FOCUS 11: Raise:: %s", qPrintable(NameOf(target)));
            target->raise();
          } else {
            // An open combo-box list stays above its dialog.
            if (qstrcmp(fw->metaObject()->className(), "QComboBoxListView") != 0) target->raise();
            if (m_bDebugFocus) qDebug("DB_FOCUS 11: Raise:: %s [FOCUS WIDGET]", qPrintable(NameOf(fw)));
            fw->raise();
          }
          if (IsOneOf(target->objectName(), {"PTZLockCtrlDlg", "LMXSystemInfo"}) &&
              !target->isActiveWindow()) {
            if (m_bDebugFocus) qDebug("DB_FOCUS 12: activateWindow::%s", qPrintable(NameOf(target)));
            target->activateWindow();
          }
        }
      }
    }
  }
  m_focusMutex.unlock();
  return result;
}
