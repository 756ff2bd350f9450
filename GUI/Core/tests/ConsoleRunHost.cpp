// ConsoleRunHost.cpp: the console's run inside a test program: the fixture plug-ins' events and a
// snapshot of the engine's state go to the file "ZT_CONSOLE_TRACE" names, one line each, written
// at once (the console ends with _exit); with "ZT_CONSOLE_TRACE_TIMES" set each line starts with
// the monotonic clock's time. With "ZT_CONSOLE_VIEW_DUMP" set, once the event loop runs and the main
// view's windows are on the screen, they are described, one "window:" line each, the main view's
// three sounds in one "sounds:" line, a picture of every screen is written into "ZT_CONSOLE_PNG_DIR",
// and "host:shown" follows. The scenarios "message-box", "toolbar-rights", "monitor-wall" and
// "identify" are told below.
#include "ConsoleMain.h"
#include "ControlPtPlugin.h"
#include "System/ZentorrDevice.h"
#include "System/DUIInformationBar.h"
#include "System/DUIToolbar.h"
#include "System/DUIMessageBox.h"
#include "System/DUIMonWallCreator.h"
#include "System/DUIMonitorIdentify.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/PtzLockDefaults.h"
#include "System/SysCfgPreferences.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "stdsoap2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMetaObject>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Line(const QString& text) {
  static const int fd = [] {
    const QByteArray path = qgetenv("ZT_CONSOLE_TRACE");
    return path.isEmpty() ? -1 : open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }();
  if (fd < 0) return;
  // The monotonic clock in nanoseconds before each line, when the benchmark asks for it.
  static const bool timed = qEnvironmentVariableIsSet("ZT_CONSOLE_TRACE_TIMES");
  QByteArray bytes;
  if (timed) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    bytes = QByteArray::number(static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec) + ' ';
  }
  bytes += text.toUtf8() + '\n';
  (void)!write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// "window:<name> screen:<n> stack:<pages> tab:<black 1|0>" for each shown top-level window.
void DescribeView() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->objectName().isEmpty()) continue;
    // A screen window is a main window: its board sits on the central widget.
    auto* main = qobject_cast<QMainWindow*>(window);
    QWidget* board = main != nullptr && main->centralWidget() != nullptr ? main->centralWidget() : window;
    auto* stack = board->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* tab = stack != nullptr ? qobject_cast<QTabWidget*>(stack->widget(0)) : nullptr;
    const bool black = tab != nullptr && tab->isVisible() &&
                       tab->palette().color(tab->backgroundRole()) == QColor(0, 0, 0, 255);
    Line(QStringLiteral("window:%1 screen:%2 stack:%3 tab:%4")
             .arg(window->objectName())
             .arg(screens.indexOf(window->screen()))
             .arg(stack != nullptr ? stack->count() : -1)
             .arg(black ? 1 : 0));
  }
  IZtMainView* view = nullptr;
  CFactory::Instance()->GetPlugin("MainWindow", &view);
  if (view != nullptr) {
    Line(QStringLiteral("sounds:%1|%2|%3")
             .arg(view->GetAlarmSound(), view->GetDeviceOnlineSound(), view->GetDeviceOfflineSound()));
    view->Release(-1);
  }
  const QString dir = QString::fromLocal8Bit(qgetenv("ZT_CONSOLE_PNG_DIR"));
  for (int s = 0; s < screens.size() && !dir.isEmpty(); ++s)
    screens[s]->grabWindow(0).save(dir + QStringLiteral("/console-real-main-view-screen%1.png").arg(s));
  Line(QStringLiteral("host:shown"));
}

// Whether the main view has a window shown and every shown window of it is exposed.
bool ViewOnScreen() {
  int shown = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->objectName().isEmpty()) continue;
    if (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) return false;
    ++shown;
  }
  return shown > 0;
}

// "control-point:<active 1|0> <UDN>" of the console's one control point.
void DescribeControlPoint() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (plugin == nullptr) return;
  ZentorrControlPoint* cp = AsControlPoint(plugin);
  Line(QStringLiteral("control-point:%1 %2")
           .arg(cp->IsActive() != 0 ? 1 : 0)
           .arg(QString::fromStdString(cp->GetDeviceUDN())));
  plugin->Release(-1);
}

// What the system manager would ask of the console's running device, by scenario: a new
// configuration or a software update.
void AskTheDevice() {
  const QByteArray scenario = qgetenv("ZT_CONSOLE_SCENARIO");
  ZentorrDevice* root = ZentorrDevice::rootPtr;
  if (root == nullptr) return;
  if (scenario == "device-reload") {
    Line(QStringLiteral("host:reload"));
    root->ReloadConfiguration();
  } else if (scenario == "device-update") {
    Line(QStringLiteral("host:update"));
    root->UpdateAvailable();
  }
}

// Runs the events, those of the window system too, until `done` holds or `ms` have passed.
bool Pump(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Scenario "message-box": a widget asks the console's message box for a message ("msgbox:up <focus>"
// once it waits, the test confirms it through the control socket, "msgbox:closed focus:<widget>"),
// then the information bar shows the toolbar's hints ("infobar:hints:<n> gap:<px above the bottom of
// screen 0> centred:<1|0>", a picture of it); the console then ends.
void MessageBoxThenInformationBar() {
  auto* asker = new QLineEdit();  // NOLINT(cppcoreguidelines-owning-memory): deleted below
  asker->setObjectName(QStringLiteral("asker"));
  asker->show();
  asker->activateWindow();
  asker->setFocus();
  Pump([asker] { return asker->hasFocus(); }, 5000);
  auto* box = static_cast<CDUIMessageBox*>(CFactory::Instance()->GetPlugin("CDUIMessageBox"));
  if (box != nullptr) {
    box->SetParentWidget(asker);
    QTimer watch;
    bool told = false;
    QObject::connect(&watch, &QTimer::timeout, [&told] {
      QWidget* focus = QApplication::focusWidget();
      QWidget* modal = QApplication::activeModalWidget();
      if (told || modal == nullptr || focus == nullptr || focus->window() != modal) return;
      told = true;
      Line(QStringLiteral("msgbox:up ") + focus->objectName());
    });
    watch.start(10);
    box->SetMessage(QStringLiteral("Console"), QStringLiteral("Confirm with F3"));
    watch.stop();
    Pump([asker] { return asker->hasFocus(); }, 5000);
    QWidget* focus = QApplication::focusWidget();
    Line(QStringLiteral("msgbox:closed focus:") +
         (focus != nullptr ? focus->objectName() : QStringLiteral("-")));
    box->Release(-1);
  }
  auto* bar =
      static_cast<CDUIInformationBar*>(CFactory::Instance()->GetPlugin("VSrvDUIInformationBarPlugin"));
  if (bar != nullptr) {
    bar->ApplyInfoTemplate(QStringLiteral("ToolbarScreen"));
    bar->ShowDlg();
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("DuiInformationBar")) dialog = w;
    }
    if (dialog != nullptr) {
      Pump([dialog] { return dialog->windowHandle() != nullptr && dialog->windowHandle()->isExposed(); },
           5000);
      const QRect screen = CMonitorDisplay::GetScreenRect(0);
      int hints = 0;
      for (QLabel* label : dialog->findChildren<QLabel*>()) hints += label->text().isEmpty() ? 0 : 1;
      const int centre = (screen.left() + screen.right()) / 2;
      Line(QStringLiteral("infobar:hints:%1 gap:%2 centred:%3")
               .arg(hints)
               .arg(screen.bottom() - dialog->y())
               .arg(qAbs(dialog->x() + dialog->width() / 2 - centre) <= 1 ? 1 : 0));
      const QString dir = QString::fromLocal8Bit(qgetenv("ZT_CONSOLE_PNG_DIR"));
      if (!dir.isEmpty()) {
        dialog->grab().save(dir + QStringLiteral("/console-information-bar.png"));
        dialog->screen()->grabWindow(0).save(dir + QStringLiteral("/console-information-bar-screen0.png"));
      }
    }
    bar->Release(-1);
  }
  delete asker;
  Line(QStringLiteral("host:done"));
  QCoreApplication::exit(0);
}

// The operator's clock change in the options plug-in's date and time dialog, by scenario: another
// zone (America/Argentina/Buenos Aires) and another date and time (4 March 2027, 05:06:07), then
// F3 (OK).
void ChangeTheClock() {
  if (qgetenv("ZT_CONSOLE_SCENARIO") != "options-reboot") return;
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("LMXOptions");
  if (plugin == nullptr) {
    Line(QStringLiteral("host:no-options"));
    return;
  }
  static_cast<LMXOptionsPI*>(plugin)->ShowDateTimeDialog();
  plugin->Release(-1);
  QWidget* dialog = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String("duiDateTimeTZDlg") && window->isVisible()) dialog = window;
  auto* regions =
      dialog != nullptr ? dialog->findChild<QComboBox*>(QStringLiteral("comboTimeZoneRegion")) : nullptr;
  if (regions == nullptr) {
    Line(QStringLiteral("host:no-date-dialog"));
    return;
  }
  regions->setCurrentIndex(regions->findText(QStringLiteral("America")));
  emit regions->activated(regions->currentIndex());
  auto* zones = dialog->findChild<QComboBox*>(QStringLiteral("comboTimeZone"));
  auto* date = dialog->findChild<QDateEdit*>(QStringLiteral("dateEditSystemDate"));
  auto* time = dialog->findChild<QTimeEdit*>(QStringLiteral("dateEditSystemTime"));
  if (zones == nullptr || date == nullptr || time == nullptr) {
    Line(QStringLiteral("host:no-date-controls"));
    return;
  }
  zones->setCurrentIndex(zones->findText(QStringLiteral("Argentina/Buenos Aires")));
  emit zones->activated(zones->currentIndex());
  date->setDate(QDate(2027, 3, 4));
  time->setTime(QTime(5, 6, 7));
  Line(QStringLiteral("host:date-dialog %1/%2").arg(regions->currentText(), zones->currentText()));
  QCoreApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier));
  QCoreApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier));
}

// Scenario "toolbar-rights": the toolbar made as the main window makes its view services, for the
// user the fixture rights table describes: "toolbar:hidden <names>" lists the buttons and labels its
// wiring hid, in name order; then the key lights of the main page (a step back there refreshes
// them) and of the cameras page, reached with F1, reach the recording input-device manager
// ("hid:" lines), each page's before its "toolbar:page <n>".
void ToolbarForTheUsersRights() {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName("DUIToolbar", &plugin) != 1 || plugin == nullptr) {
    Line(QStringLiteral("host:no-toolbar"));
    QCoreApplication::exit(0);
    return;
  }
  auto* toolbar = static_cast<CDUIToolbarPlugin*>(plugin);
  toolbar->Initialize(nullptr, CUtility::MainWidget());
  QWidget* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("DUIToolbar")) dialog = w;
  if (dialog != nullptr) {
    QStringList hidden;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      const bool named =
          (qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QLabel*>(w) != nullptr) &&
          !w->objectName().isEmpty();
      if (named && w->isHidden()) hidden << w->objectName();
    }
    hidden.sort();
    Line(QStringLiteral("toolbar:hidden ") + hidden.join(QLatin1Char(',')));
  }
  const auto page = [toolbar] {
    int n = -1;
    QMetaObject::invokeMethod(toolbar, "CurrentPage", Qt::DirectConnection, Q_RETURN_ARG(int, n));
    Line(QStringLiteral("toolbar:page %1").arg(n));
  };
  toolbar->ShowDlg();
  Line(QStringLiteral("toolbar:shown"));
  toolbar->GoBackOnePage();
  page();
  toolbar->ActivateKeyPress(Qt::Key_F1);
  page();
  toolbar->HideDlg();
  plugin->Release(-1);
  Line(QStringLiteral("host:done"));
  QCoreApplication::exit(0);
}

// Scenario "monitor-wall": the monitor-wall creator with two monitors and a camera listed (fixture
// device objects: the installation has no monitors), driven by the keys the test sends through the
// control socket. "monwall:list <names>" once its dialog is on the screen; then, each time it
// changes, "monwall:types shown|hidden" of the type dialog, "monwall:focus <object name>" of the
// focus widget and "monwall:cover <r0-r1,c0-c1;...>",
// the grid cells each picture covers in the order they were placed, with a picture of the dialog.
// The creator's dialogs are windows of their own; the window of the step at hand is activated so
// that the keys reach it, as the operator's click would.
CDUIMonWallCreator* AsMonWallCreator(IZtPlugin* plugin) { return static_cast<CDUIMonWallCreator*>(plugin); }

QString Cover(QGridLayout* grid, QWidget* w) {
  const int index = grid->indexOf(w);
  if (index < 0) return QStringLiteral("none");
  int r = 0;
  int c = 0;
  int rs = 0;
  int cs = 0;
  grid->getItemPosition(index, &r, &c, &rs, &cs);
  return QStringLiteral("%1-%2,%3-%4").arg(r).arg(r + rs - 1).arg(c).arg(c + cs - 1);
}

void MonitorWall() {
  for (const auto& [uid, kind, name] : {std::make_tuple("uuid:mon-1", "Monitor", "Wall left"),
                                        std::make_tuple("uuid:cam-1", "Camera", "Door"),
                                        std::make_tuple("uuid:mon-2", "Monitor", "Wall right")}) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(name));
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(name));
    COnlineDeviceObj* device =
        COnlineDeviceObj::CreateBaseDevice(QString::fromUtf8(uid), QString(), attributes, ZtStringMap());
    device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:%1:1").arg(QLatin1String(kind)));
    device->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, device);
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("VSrvDUIMonWallCreatorPlugin");
  if (plugin == nullptr) {
    Line(QStringLiteral("host:no-monitor-wall"));
    QCoreApplication::exit(0);
    return;
  }
  CDUIMonWallCreator* creator = AsMonWallCreator(plugin);
  creator->Initialize(nullptr, nullptr);
  creator->ShowDlg();
  QWidget* dialog = nullptr;
  QWidget* types = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("DUIMonWallCreator")) dialog = w;
    if (w->objectName() == QLatin1String("MonitorTypes")) types = w;
  }
  auto* list = dialog != nullptr ? dialog->findChild<QTreeWidget*>(QStringLiteral("monListView")) : nullptr;
  auto* map = dialog != nullptr ? dialog->findChild<QFrame*>(QStringLiteral("mapFrame")) : nullptr;
  auto* grid = map != nullptr ? qobject_cast<QGridLayout*>(map->layout()) : nullptr;
  auto* typeList = types != nullptr ? types->findChild<QListWidget*>(QStringLiteral("monTypeList")) : nullptr;
  if (list == nullptr || grid == nullptr || typeList == nullptr) {
    Line(QStringLiteral("host:no-monitor-wall-dialog"));
    plugin->Release(-1);
    QCoreApplication::exit(0);
    return;
  }
  Pump([dialog] { return dialog->windowHandle() != nullptr && dialog->windowHandle()->isExposed(); }, 5000);
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  Line(QStringLiteral("monwall:list ") + names.join(QLatin1Char(',')));
  list->setCurrentItem(list->topLevelItem(0));
  list->setFocus();
  // Until the console ends: the state the test waits for, polled from the event loop.
  auto* poll = new QTimer(dialog);  // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
  auto focus = std::make_shared<QString>();
  auto cover = std::make_shared<QString>();
  auto typesShown = std::make_shared<bool>(false);
  QObject::connect(poll, &QTimer::timeout, dialog,
                   [dialog, types, typeList, map, grid, focus, cover, typesShown] {
                     QWidget* step = types->isVisible() ? types : dialog;
                     if (types->isVisible() && !*typesShown) {
                       // The type list opens on its first entry.
                       typeList->setCurrentRow(0);
                       typeList->setFocus();
                     }
                     if (types->isVisible() != *typesShown)
                       Line(QStringLiteral("monwall:types ") +
                            (types->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
                     *typesShown = types->isVisible();
                     if (!step->isActiveWindow()) step->activateWindow();
                     QWidget* now = QApplication::focusWidget();
                     const QString name = now != nullptr ? now->objectName() : QStringLiteral("-");
                     if (name != *focus) {
                       *focus = name;
                       Line(QStringLiteral("monwall:focus ") + name);
                     }
                     QStringList covers;
                     for (QLabel* cell : map->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                       covers << Cover(grid, cell);
                     const QString text = covers.join(QLatin1Char(';'));
                     if (text != *cover) {
                       *cover = text;
                       QCoreApplication::processEvents();
                       const QString dir = QString::fromLocal8Bit(qgetenv("ZT_CONSOLE_PNG_DIR"));
                       if (!dir.isEmpty())
                         dialog->grab().save(dir + QStringLiteral("/console-monitor-wall.png"));
                       Line(QStringLiteral("monwall:cover ") + text);
                     }
                   });
  poll->start(20);
  // The creator stays with the console: the dialog goes with the plug-in at the end.
  plugin->Release(-1);
}

// Scenario "identify", with the installed main view: the monitor identify windows shown on the
// first two screens and hidden again. "identify:<monitor> screen:<n> label:<text> centred:<1|0>" for
// each shown window, with a picture of each screen, then "identify:hidden <windows still shown>";
// the console then ends.
void IdentifyTheMonitors() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("VSrvDUIMonitorIdentifyPlugin");
  if (plugin == nullptr) {
    Line(QStringLiteral("host:no-identify"));
    QCoreApplication::exit(0);
    return;
  }
  auto* identify = static_cast<CDUIMonitorIdentify*>(plugin);
  identify->Initialize(nullptr, nullptr);
  const QList<QScreen*> screens = QGuiApplication::screens();
  std::vector<QWidget*> windows;
  for (int s = 0; s < 2 && s < screens.size(); ++s) {
    QWidget* main = CDataStore::Instance()->GetScreenWindow(s);
    windows.push_back(main != nullptr ? main->findChild<QDialog*>(QStringLiteral("DuiMonitorIdentify"),
                                                                  Qt::FindDirectChildrenOnly)
                                      : nullptr);
    identify->ShowDlg(s, QStringLiteral("Monitor %1").arg(s + 1));
  }
  const auto all = [&windows](const std::function<bool(QWidget*)>& holds) {
    for (QWidget* w : windows)
      if (w == nullptr || !holds(w)) return false;
    return true;
  };
  Pump(
      [&all] {
        return all([](QWidget* w) { return w->windowHandle() != nullptr && w->windowHandle()->isExposed(); });
      },
      5000);
  const QString dir = QString::fromLocal8Bit(qgetenv("ZT_CONSOLE_PNG_DIR"));
  for (std::size_t s = 0; s < windows.size(); ++s) {
    QWidget* w = windows[s];
    if (w == nullptr) continue;
    const QRect area = w->screen()->geometry();
    const QPoint off = w->frameGeometry().center() - area.center();
    auto* label = w->findChild<QLabel*>(QStringLiteral("MonitorIDLabel"));
    Line(QStringLiteral("identify:%1 screen:%2 label:%3 centred:%4")
             .arg(s)
             .arg(screens.indexOf(w->screen()))
             .arg(label != nullptr ? label->text() : QStringLiteral("-"))
             .arg(w->isVisible() && off.manhattanLength() <= 4 ? 1 : 0));
    if (!dir.isEmpty())
      w->screen()->grabWindow(0).save(dir + QStringLiteral("/console-identify-screen%1.png").arg(s));
  }
  for (std::size_t s = 0; s < windows.size(); ++s) identify->HideDlg(static_cast<int>(s));
  Pump([&all] { return all([](QWidget* w) { return w->isHidden(); }); }, 5000);
  int shown = 0;
  for (QWidget* w : windows) shown += w != nullptr && w->isVisible() ? 1 : 0;
  Line(QStringLiteral("identify:hidden %1").arg(shown));
  plugin->Release(-1);
  Line(QStringLiteral("host:done"));
  QCoreApplication::exit(0);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int GuiFixtureHook(const char* event) {
  if (std::strcmp(event, "snapshot") != 0) {
    Line(QString::fromUtf8(event));
    // Once the loop runs: the console's control point, which its device shares.
    if (std::strcmp(event, "view:shown") == 0) {
      DescribeControlPoint();
      AskTheDevice();
      if (qgetenv("ZT_CONSOLE_SCENARIO") == "message-box") {
        auto* next = new QTimer(qApp);  // NOLINT(cppcoreguidelines-owning-memory): the application owns it
        next->setSingleShot(true);
        QObject::connect(next, &QTimer::timeout, qApp, [next] {
          next->deleteLater();
          MessageBoxThenInformationBar();
        });
        next->start(0);
      }
      ChangeTheClock();
      if (qgetenv("ZT_CONSOLE_SCENARIO") == "monitor-wall") {
        auto* next = new QTimer(qApp);  // NOLINT(cppcoreguidelines-owning-memory): the application owns it
        next->setSingleShot(true);
        QObject::connect(next, &QTimer::timeout, qApp, [next] {
          next->deleteLater();
          MonitorWall();
        });
        next->start(0);
      }
    }
    // The installed main view tells nothing when it is shown: the toolbar comes once the loop runs.
    if (std::strcmp(event, "export:CleanupLeftoverFiles") == 0 &&
        qgetenv("ZT_CONSOLE_SCENARIO") == "toolbar-rights") {
      auto* next = new QTimer(qApp);  // NOLINT(cppcoreguidelines-owning-memory): the application owns it
      next->setSingleShot(true);
      QObject::connect(next, &QTimer::timeout, qApp, [next] {
        next->deleteLater();
        ToolbarForTheUsersRights();
      });
      next->start(0);
    }
    // The start-up's last step: the event loop runs next.
    if (std::strcmp(event, "export:CleanupLeftoverFiles") == 0 &&
        qEnvironmentVariableIsSet("ZT_CONSOLE_VIEW_DUMP")) {
      auto* poll = new QTimer(qApp);  // NOLINT(cppcoreguidelines-owning-memory): the application owns it
      QElapsedTimer waited;
      waited.start();
      // In short steps from the event loop; after ten seconds the description is made all the same,
      // and shows what was on the screen by then.
      QObject::connect(poll, &QTimer::timeout, qApp, [poll, waited] {
        if (!ViewOnScreen() && waited.elapsed() < 10000) return;
        poll->stop();
        poll->deleteLater();
        DescribeView();
        if (qgetenv("ZT_CONSOLE_SCENARIO") == "identify") IdentifyTheMonitors();
      });
      poll->start(10);
    }
    return 0;
  }
  for (const QString& line : CMsgLogger::Instance()->Ring()) Line(QStringLiteral("log:") + line);
  Line(QStringLiteral("notices:") + CDataStore::Instance()->Notices().join(QLatin1Char(',')));
  Line(QStringLiteral("web-api:") + QString::fromLatin1(ztsoap::ServiceNamespaces()[4].ns));
  Line(QStringLiteral("running:%1").arg(CUtility::IsRunning() ? 1 : 0));
  Line(QStringLiteral("smtp:") + CSysCfgPreferences::Instance()->GetSMTPServer());
  Line(QStringLiteral("ptz-lock:%1,%2")
           .arg(ZtPtzLockDefaults::GetLockTime())
           .arg(ZtPtzLockDefaults::GetLockUnit()));
  struct sigaction abortAction = {};
  sigaction(SIGABRT, nullptr, &abortAction);
  Line(QStringLiteral("crash-handler:%1").arg(abortAction.sa_handler != SIG_DFL ? 1 : 0));
  return 0;
}

int main(int argc, char** argv) { ConsoleRun(argc, argv); }
