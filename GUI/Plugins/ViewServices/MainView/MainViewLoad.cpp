// MainViewLoad.cpp: the main view's screens built from the data store's windows, its view services
// and services initialised, its sounds read, and the configuration resets asked for at start.
#include "DUIMainWindowPlugin.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtTabWidget.h"
#include "System/ZtViewService.h"

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace {

const char* const kResetFlag = "reset_configuration";

bool RemoveIfExists(const QString& path) { return !QFile::exists(path) || QFile::remove(path); }

// The alarm tab's list and the quick search's timeline together would take the dock to nearly half
// the screen, away from the live video: it starts at most a quarter of the screen tall, or as tall
// as its contents need at the least. Only the start is bounded; the operator can drag it taller.
class QuickSearchFrame : public QFrame {
 public:
  using QFrame::QFrame;
  QSize sizeHint() const override {
    QSize hint = QFrame::sizeHint();
    const QScreen* shown = screen();
    if (shown == nullptr) return hint;
    const int bound = std::max(minimumSizeHint().height(), shown->geometry().height() / 4);
    hint.setHeight(std::min(hint.height(), bound));
    return hint;
  }
};

// The quick search and the alarm tab build into this frame, and the media workspace toggles the dock
// by its name: both must exist before the view services are initialised. The dock starts shown, as
// its toggle starts checked; the search graph takes it away again where the operator may not search.
// The console has no menu that holds the toggle, so a dock closed here could not be opened again:
// it can be moved and floated, not closed.
void AddQuickSearchDock(QWidget* window) {
  auto* main = qobject_cast<QMainWindow*>(window);
  if (main == nullptr || main->findChild<QDockWidget*>(QStringLiteral("quickSearchDockWidget")) != nullptr)
    return;
  auto* dock = new QDockWidget(main);  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
  dock->setObjectName(QStringLiteral("quickSearchDockWidget"));
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* frame = new QuickSearchFrame(dock);  // NOLINT(cppcoreguidelines-owning-memory): the dock owns it
  frame->setObjectName(QStringLiteral("quickSearch"));
  dock->setWidget(frame);
  main->addDockWidget(Qt::BottomDockWidgetArea, dock);
}

}  // namespace

QString CDUIMainWindowPlugin::UserFolder() {
  const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
  if (!CDataStore::IsBareUserName(user)) {
    // The name becomes a directory of the paths below: anything but one bare part could reach
    // files of another user or outside the user folders.
    CMsgLogger::Instance()->LogText(
        QStringLiteral("MainWindow: the user name is not a bare file name; the user's files are left alone"),
        1);
    return QString();
  }
  return QStringLiteral("Packages/UserConfigs/") + user + QLatin1Char('/');
}

QHBoxLayout* CDUIMainWindowPlugin::MakeBoardLayout(QWidget* window) {
  // A main window keeps its own layout for docks and bars: the board goes on its central widget.
  QWidget* host = window;
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    if (main->centralWidget() == nullptr) {
      main->setCentralWidget(
          new QWidget(main));  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
    }
    host = main->centralWidget();
  }
  auto* layout = new QHBoxLayout(host);  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

void CDUIMainWindowPlugin::ForgetBoardWidgetsWithTheirWindow(int board) {
  // The console deletes the windows, and the boards' widgets with them, before it lets the view go:
  // the view must not take them down a second time.
  connect(TabWidget(board), &QObject::destroyed, this, [this, board] {
    m_pTabWidget[board] = nullptr;
    m_pLayout[board] = nullptr;
    if (board == 0) m_pMainScreenStack = nullptr;
  });
}

IZtPlugin* CDUIMainWindowPlugin::CreateTabWidget(QStackedWidget* stack) {
  GenericWidgetPluginParams params("ZtTabWidget", stack, "", Qt::FramelessWindowHint);
  IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
  if (plugin == nullptr) return nullptr;
  auto* tab = static_cast<CZtTabWidget*>(plugin);
  QPalette palette = tab->palette();
  palette.setBrush(QPalette::All, tab->backgroundRole(), QBrush(QColor(0, 0, 0, 255)));
  tab->setPalette(palette);
  tab->setAutoFillBackground(true);
  // The workspaces' tabs, their menu and tearing off are the main window's to offer.
  tab->SetPopupEnabled(1);
  tab->toggleTabBar();
  return plugin;
}

void CDUIMainWindowPlugin::ApplyBoardColours(int board) {
  LoadRemoteMonitorConfig(board);
  CRemoteUIMonitorConfig& config = m_RemoteUIConfig[board];
  config.m_nActiveBorderColor = 0x00FF00;
  SetBorderColor_Upnp(board, config.m_nBorderColor);
  SetActiveBorderColor_Upnp(board, config.m_nActiveBorderColor);
  SetTextColor_Upnp(board, config.m_nTextColor);
  SetTextBackgroundColor_Upnp(board, config.m_nTextBkgrdColor);
  SetAlertTextColor_Upnp(board, config.m_nAlertTextColor);
  SetAlertTextBackgroundColor_Upnp(board, config.m_nAlertTextBkgrdColor);
}

void CDUIMainWindowPlugin::BringUpBoard(int board, QWidget* window, QStackedWidget* stack) {
  CDataStore::Instance()->SetCurrentBoard(board);
  GenericPluginParams params("MediaWorkspace", nullptr);
  m_pMediaWorkspace[board] = static_cast<CMediaWorkspace*>(CFactory::Instance()->CreatePlugin(&params));
  InitScreen(board, stack, TabWidget(board));
  MoveToBoard(board, 0, true, false);
  ChangeMode(m_MonitorWall[board].nLayout, true);
  window->installEventFilter(this);
  window->setFocusPolicy(Qt::StrongFocus);
  ApplyBoardColours(board);
  stack->show();
}

QWidget* CDUIMainWindowPlugin::LoadView() {
  CDataStore* store = CDataStore::Instance();
  const QString userFolder = UserFolder();
  const QString factoryFlag = QString::fromLatin1(kResetFlag);
  const QString userFlag = userFolder.isEmpty() ? QString() : userFolder + QString::fromLatin1(kResetFlag);
  const QString workspacesFile =
      userFolder.isEmpty() ? QString() : userFolder + QStringLiteral("Workspaces.xml");

  const bool factoryReset = QFile::exists(factoryFlag);
  if (factoryReset) {
    if (!userFlag.isEmpty()) RemoveIfExists(userFlag);
  } else if (!userFlag.isEmpty() && QFile::exists(userFlag)) {
    RemoveIfExists(workspacesFile);
  }

  m_nNumLocalMonitors = static_cast<int>(QGuiApplication::screens().size());
  m_pMainWindow = store->GetScreenWindow(0);
  m_pMainWindow2 = store->GetScreenWindow(1);
  if (m_pMainWindow == nullptr) return nullptr;
  // The console deletes its windows before the factory lets the view go; a view service torn down
  // after them may still spin the event loop, and the tick must not reach the windows then.
  connect(m_pMainWindow, &QObject::destroyed, this, [this] {
    if (m_nLightTimer != 0) killTimer(m_nLightTimer);
    m_nLightTimer = 0;
    m_pMainWindow = nullptr;
  });
  if (m_pMainWindow2 != nullptr)
    connect(m_pMainWindow2, &QObject::destroyed, this, [this] { m_pMainWindow2 = nullptr; });

  m_pMainWindow->setObjectName(QString::fromLatin1(m_strMainWindowName));
  QPixmap icon;
  if (icon.load(QStringLiteral("Packages/Resources/AppIcon.png"), "PNG"))
    m_pMainWindow->setWindowIcon(QIcon(icon));
  m_pMainWindow->setCursor(QCursor(Qt::BlankCursor));
  m_pLayout[0] = MakeBoardLayout(m_pMainWindow);
  m_pScreenLayouts.append(m_pLayout[0]);

  m_pMainScreenStack = new QStackedWidget(m_pMainWindow);  // NOLINT(cppcoreguidelines-owning-memory)
  m_pTabWidget[0] = CreateTabWidget(m_pMainScreenStack);
  if (m_pTabWidget[0] == nullptr) return nullptr;
  m_pMainScreenStack->addWidget(TabWidget(0));
  ForgetBoardWidgetsWithTheirWindow(0);
  // Qt's box layouts no longer adopt the children of their widget by themselves.
  m_pLayout[0]->addWidget(m_pMainScreenStack);
  m_pScreenStacks.append(m_pMainScreenStack);
  CUtility::SetMainWidget(m_pMainWindow);
  store->SetMainView(this);
  AddQuickSearchDock(m_pMainWindow);

  Initialize();
  LoadViewServices();
  LoadMonitorWall();

  // Only two boards have room in the per-board members; further screens stay without a board.
  for (int i = 1; i < m_nNumLocalMonitors && i < 2; ++i) {
    QWidget* window = store->GetScreenWindow(i);
    if (window == nullptr) return nullptr;
    window->setObjectName(QStringLiteral("MainWindow2"));
    window->setCursor(QCursor(Qt::BlankCursor));
    m_pLayout[i] = MakeBoardLayout(window);
    m_pScreenLayouts.append(m_pLayout[i]);
    auto* stack = new QStackedWidget(window);  // NOLINT(cppcoreguidelines-owning-memory): the window owns it
    m_pTabWidget[i] = CreateTabWidget(stack);
    if (m_pTabWidget[i] == nullptr) return nullptr;
    stack->addWidget(TabWidget(i));
    ForgetBoardWidgetsWithTheirWindow(i);
    m_pLayout[i]->addWidget(stack);
    m_pScreenStacks.append(stack);
    BringUpBoard(i, window, stack);
    HighLightOff(-1);
  }

  BringUpBoard(0, m_pMainWindow, m_pMainScreenStack);
  UpdateKeyBoardBtns(true, true, 175);

  if (!factoryReset && !userFlag.isEmpty() && QFile::exists(userFlag)) {
    if (ResetConfiguration()) {
      RemoveIfExists(userFlag);
      MoveToBoard(0, 0, true, false);
      ChangeMode(m_MonitorWall[0].nLayout, true);
    }
  }
  if (factoryReset) {
    if (RestoreFactoryDefaults()) {
      RemoveIfExists(factoryFlag);
      if (!userFlag.isEmpty()) RemoveIfExists(userFlag);
      MoveToBoard(0, 0, true, false);
      ChangeMode(m_MonitorWall[0].nLayout, true);
    }
  }

  m_nLightTimer = startTimer(500, Qt::PreciseTimer);
  WatchClosingWindows();
  return m_pMainWindow;
}

void CDUIMainWindowPlugin::Initialize() {
  QObject* exitAction = SlotGetChildObject(m_pMainWindow, QString::fromLatin1(m_strFileExitName));
  if (exitAction != nullptr && exitAction->metaObject()->indexOfSignal("activated()") >= 0) {
    connect(exitAction, SIGNAL(activated()), this, SLOT(ExitApplication()));
  }
  GetViewAttributes();
  QList<IZtPlugin*> services = CFactory::Instance()->GetPluginsOfType("Service");
  try {
    for (IZtPlugin* plugin : services) {
      if (plugin != nullptr) static_cast<IZtService*>(plugin)->Initialize(m_pMainWindow);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  CFactory::Instance()->ReleasePluginList(services);
}

void CDUIMainWindowPlugin::LoadViewServices() {
  CFactory* factory = CFactory::Instance();
  GenericPluginParams parserParams("XMLParser", nullptr);
  IZtPlugin* parserPlugin = factory->CreatePlugin(&parserParams);
  QList<IZtPlugin*> viewServices = factory->GetPluginsOfType("ViewService");
  auto* parser = static_cast<IZtXmlParser*>(parserPlugin);
  try {
    ZtDomRoot root;
    QDomElement listElement;
    if (parser != nullptr && parser->LoadFileRoot(QString::fromLatin1(m_strMainWindowXML), root) &&
        parser->FindElement(QStringLiteral("ViewService"), root, listElement, 1, 1) != 0) {
      QDomElement current = listElement;
      while (true) {
        QDomElement pluginElement;
        if (parser->FindElement(QStringLiteral("Plugin"), current, pluginElement, 1, 1) == 0) break;
        const QString name = parser->GetAttribute(pluginElement, QStringLiteral("name"));
        if (!name.isEmpty()) {
          try {
            const QByteArray latin = name.toLatin1();
            GenericPluginParams params(latin.constData(), nullptr);
            IZtPlugin* created = factory->CreatePlugin(&params);
            if (created != nullptr) {
              const int at = static_cast<int>(viewServices.indexOf(created));
              if (at >= 0) {
                viewServices.removeAt(at);
                created->Release(-1);
                static_cast<IZtViewService*>(created)->Initialize(m_pMainWindow, nullptr);
              }
              created->Release(-1);
            }
          } catch (const CRkException& e) {
            CMsgLogger::Instance()->LogException(e, 1);
          }
        }
        const QDomNode next = parser->NextSibling(pluginElement);
        if (!next.isElement()) break;
        current = next.toElement();
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  factory->ReleasePluginList(viewServices);
  if (parserPlugin != nullptr) parserPlugin->Release(-1);
}

void CDUIMainWindowPlugin::GetViewAttributes() {
  GenericPluginParams params("XMLParser", nullptr);
  IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
  if (plugin == nullptr) return;
  auto* parser = static_cast<IZtXmlParser*>(plugin);
  ZtDomRoot root;
  if (parser->LoadFileRoot(QString::fromLatin1(m_strMainWindowXML), root)) {
    QDomElement sound;
    if (parser->FindElement(QStringLiteral("Sound"), root, sound, 1, 1) != 0) {
      if (sound.hasAttribute(QStringLiteral("alarm")))
        m_strAlarmSound = sound.attribute(QStringLiteral("alarm"));
      if (sound.hasAttribute(QStringLiteral("deviceonline"))) {
        m_strDeviceOnlineSound = sound.attribute(QStringLiteral("deviceonline"));
      }
      if (sound.hasAttribute(QStringLiteral("deviceoffline"))) {
        m_strDeviceOfflineSound = sound.attribute(QStringLiteral("deviceoffline"));
      }
    }
  }
  plugin->Release(-1);
}
