// ConsoleMain.cpp: the console's start-up, event loop and shut-down, in their fixed order.
#include "ConsoleMain.h"

#include "ConsoleStop.h"
#include "ControlPtPlugin.h"
#include "RkFoundation/RkException.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "StartupTrace.h"
#include "System/AlarmSub.h"
#include "System/AppEventFilter.h"
#include "System/ConsolePlugins.h"
#include "System/ConsoleServices.h"
#include "System/DUIInformationBar.h"
#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/DebugUtility.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/GuiMessages.h"
#include "System/InfoBar.h"
#include "System/LoginDialogPlugin.h"
#include "System/MsgLogger.h"
#include "System/QtCleanup.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/SysCfgStartDefaults.h"
#include "System/XAutoRepeat.h"
#include "System/UserSettings.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtUIBase.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSplashScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QtDebug>

#include <X11/Xlib.h>

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

// The compiled-in resource bundle.
int qInitResources_LMX();

namespace {

// Step 5 appends this to the directory in VARNO_DEVICE_DIR; the last-login file below is relative
// to the working directory instead.
const char* const DEVICE_FILE = "Packages/Views/LMX/StyleSheet";
const char* const LAST_LOGIN_FILE = "Packages/ViewServices/lastlogin.xml";
const char* const STR_AVPlayer = "AVPlayer";
const char* const kSource = "Core";
// The standard Ok button's code.
constexpr int kOkButton = 0x400;

// The text of catalogue message `id`, with its one argument when it takes one.
QString MsgText(RK_UINT32 id, const QString& arg = QString()) {
  // Held in a named variable so that the pointer given to MfiMsg stays valid until the text has
  // been evaluated.
  const QByteArray utf8 = arg.toUtf8();
  // The top four bits of the id tell whether the message takes an argument: 0x10000005 >> 28 is 1,
  // so the argument is passed; 0x00000005 gives 0 and `arg` is ignored.
  CRkText* text =
      (id >> 28) != 0 ? CRkText::MfiMsg(kMsgGUIGen, id, utf8.constData()) : CRkText::MfiMsg(kMsgGUIGen, id);
  if (text == nullptr) return QString();
  std::string words;
  {
    // The inner block ends the evaluator's life before the text it worked on is released.
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

void Log(RK_UINT32 id, int flag, const QString& arg = QString()) {
  CMsgLogger::Instance()->LogText(MsgText(id, arg), flag);
}

// The caller gets a reference and must give it back with Release. Null means that the factory
// supplied no plug-in; a CRkException from the factory passes through to the caller.
template <class T>
T* GetPlugin(const char* name) {
  T* p = nullptr;
  CFactory::Instance()->GetPlugin(name, &p);
  return p;
}

// Accepts null, so callers need no check of their own. The reference may be the last one, so the
// pointer must not be used afterwards.
void Release(IZtPlugin* p) {
  if (p != nullptr) p->Release(-1);
}

// Whether the console's message box plug-in can be had.
bool HasConsoleMessageBox() {
  // Creates a box only to see whether that works and gives it back at once. An exception counts as
  // having no box.
  IZtPlugin* box = nullptr;
  try {
    GenericPluginParams params("LMXMessageBox", nullptr);
    CFactory::Instance()->CreatePlugin(&params, &box);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    box = nullptr;
  }
  Release(box);
  // Only compared with null here; the box itself has already been released.
  return box != nullptr;
}

// Step 13.4.
void SetDUIStyle() {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // Stays null when the wrapper is missing, its creation call throws or the style name is unknown
  // to Qt; the application then keeps the style it has.
  QStyle* style = nullptr;
  if (prefs->IsDUIStyle()) {
    auto* wrapper = GetPlugin<CDUI_StyleWrpr>("DUIStyle");
    if (wrapper != nullptr) {
      try {
        style = wrapper->CreateDUIStyle();
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
        style = nullptr;
      }
      Release(wrapper);
    }
  } else {
    style = QStyleFactory::create(prefs->GetStyleName());
  }
  // QApplication takes ownership of the style, so nothing here deletes it.
  if (style != nullptr) QApplication::setStyle(style);
}

// Step 13.
void lmxInitialize(QApplication* app) {
  if (app == nullptr) return;
  // One guard covers the whole sequence: a CRkException in any step skips the steps after it, is
  // logged, and start-up goes on.
  try {
    // Affects widgets created from here on, so it has to come before the message box, the
    // information bar and the main view.
    QCoreApplication::setAttribute(Qt::AA_NativeWindows, true);
    // Replaces the cursor that step 8 pushed instead of pushing a second one, so a single
    // restoreOverrideCursor still brings the pointer back.
    QApplication::changeOverrideCursor(QCursor(Qt::BlankCursor));
    CDataStore::Instance()->GuiStartNotice();
    SetDUIStyle();
    GenericPluginParams params("CDUIMessageBox", nullptr);
    IZtPlugin* box = nullptr;
    CFactory::Instance()->CreatePlugin(&params, &box);
    if (box != nullptr) {
      static_cast<CDUIMessageBox*>(box)->Initialize(nullptr, nullptr);
      Release(box);
    }
    IZtPlugin* bar = nullptr;
    CFactory::Instance()->CreatePluginByName("VSrvDUIInformationBarPlugin", &bar);
    if (bar != nullptr) {
      static_cast<CDUIInformationBar*>(bar)->Initialize(nullptr, nullptr);
      Release(bar);
    }
    LMXInfoBar::constructInfoBar();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Has the factory load the player early and drops the reference at once; step 23 takes the one
// that is kept. An exception from here reaches step 17's handler and ends the start-up.
void loadAVPlayer() { Release(CFactory::Instance()->GetPlugin(STR_AVPlayer)); }

// Step 32.
bool InitDevice(CAppDevice** device) {
  // Returns true only for a device that has started. On false `*device` may still be set: Run
  // keeps the pointer, stops the device at S4 and releases it at S10.
  try {
    *device = GetPlugin<CAppDevice>("ZentorrDevice");
    if (*device == nullptr) return false;
    (*device)->RunDevice();
    // The device either starts or its thread ends without it (no description, or it did not come
    // up): the console then goes on without its device.
    while (!(*device)->m_bDeviceStarted.load() && !(*device)->m_bDeviceFailed.load()) usleep(100000);
    // The loop above polls ten times a second and has no time limit, so start-up waits here until
    // the device's side sets one of the two flags.
    if (!(*device)->m_bDeviceStarted.load()) return false;
    (*device)->AddOwnStatusAgent();
    return true;
  } catch (const CRkException& e) {
    qDebug("Core Main Unable to create AppDevice:\n%s", e.ToStr("Exception").c_str());
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void handleInitDevice(CAppDevice** device) {
  if (InitDevice(device)) {
    // Once, as the device starts: the operator learns that the installation's multicast does not
    // reach this console, which the log alone would keep from him.
    if (qApp != nullptr && !(*device)->HearsSystemCommands())
      CMsgLogger::Instance()->DisplayMessage(MsgText(MSG_ERROR_MULTICAST_UNHEARD_0),
                                             QStringLiteral("Ostrel"));
    return;
  }
  if (qApp == nullptr) return;
  // The pointer is still blanked from start-up; the operator needs it back to deal with the
  // message.
  QApplication::restoreOverrideCursor();
  CMsgLogger::Instance()->DisplayMessage(MsgText(MSG_ERROR_REMOTE_UI_FAILED_0), QStringLiteral("Ostrel"));
}

// Returns a splash that the caller must delete. The device model matters only with the DUI style:
// an EXN610R without it shows the plain splashscreen.png.
QSplashScreen* showSplash() {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  QString image = QStringLiteral("Packages/Resources/splashscreen.png");
  if (prefs->IsDUIStyle()) {
    switch (CUtility::GetDeviceModel()) {
      case LMX2600:
        image = QStringLiteral("Packages/Resources/splashscreen_dui_login.png");
        break;
      case EXN610R:
        image = QStringLiteral("Packages/Resources/splashscreen_exn610r.png");
        break;
      default:
        image = QStringLiteral("Packages/Resources/rdx2200StartAppScreen.png");
        break;
    }
  }
  auto* splash = new QSplashScreen(QPixmap(image), Qt::WindowFlags());  // NOLINT: deleted at step 34
  splash->setWindowOpacity(0.9);
  if (prefs->GetUserLanguage() == QLatin1String("ar")) splash->setLayoutDirection(Qt::RightToLeft);
  splash->show();
  // Draws at once, because the event loop that would deliver an ordinary paint is not running yet.
  splash->repaint();
  return splash;
}

// Deleting null does nothing, so callers pass their pointer whether or not a splash was shown.
void deleteSplashScreen(QSplashScreen* splash) { delete splash; }

void removeLastLoginFile() {
  if (QFile::exists(QString::fromLatin1(LAST_LOGIN_FILE)))
    QFile::remove(QString::fromLatin1(LAST_LOGIN_FILE));
}

// The two export services' checks of step 27, each in a guard of its own.
template <class Service>
void ValidateExport(const char* name, QString* dir, QString* format) {
  // Both strings are input and output. With no service they keep the preference values; if the
  // format check throws, the directory already holds its checked value.
  try {
    auto* service = GetPlugin<Service>(name);
    if (service == nullptr) return;
    *dir = service->ValidateDefaultExportDir(*dir);
    *format = service->ValidateDefaultExportFormat(*format);
    Release(service);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Runs the whole life of the console. `retVal` steers it: -1 for a failed start or view, 10 for an
// abandoned log-in, otherwise the event loop's result. Each of these paths falls through to the
// shut-down from S1 on, which therefore has to cope with plug-ins, device and widget that were
// never obtained. The function ends in _exit and never returns; an exception that no local guard
// catches leaves for ConsoleRun and skips the shut-down.
[[noreturn]] void Run(int argc, char** argv) {
  StartupTrace::Step("main");
  // Xlib requires this before any other Xlib call when several threads use it, hence before
  // QApplication opens the display.
  XInitThreads();                                                                                 // 1
  qInitResources_LMX();                                                                           // 2
  if (CUtility::GetDeviceModel() != RDX2200) CDebugUtility::Instance()->installSignalHandler(1);  // 3
  // QApplication keeps a reference to `argc`, which stays valid because Run never returns
  // normally.
  QApplication* app = new QApplication(argc, argv);  // 4; NOLINT: the process ends without deleting it
  ConsoleStop::Install();
  StartupTrace::Step("4 application");
  // The proxies' namespace table is built from the web-API base by the first proxy a plug-in makes.
  const QByteArray webApiBase = qgetenv("VARNO_WEB_API_BASE");
  if (!webApiBase.isEmpty() && !ztsoap::SetWebApiBase(webApiBase.constData()))
    CMsgLogger::Instance()->LogText(
        QStringLiteral("VARNO_WEB_API_BASE is no http or https URL; the default is used"), 1);

  {  // 5
    // With the variable unset the path starts at the root: "/Packages/Views/LMX/StyleSheet".
    QFile sheet(QString::fromLocal8Bit(qgetenv("VARNO_DEVICE_DIR")) + QLatin1Char('/') +
                QString::fromLatin1(DEVICE_FILE));
    // Stays empty when the file cannot be opened, and the application then runs with an empty
    // style sheet.
    QString text;
    if (sheet.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = sheet.readAll();
      // The sheet ends at its first zero byte: for "a{}", a zero byte and "xyz", `end` is 3 and
      // "a{}" is used. Without a zero byte indexOf gives -1 and the whole file counts.
      const qsizetype end = bytes.indexOf('\0');
      text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
      sheet.close();
    }
    app->setStyleSheet(text);
  }
  // Static, so that an exception unwinding Run does not destroy the filter while the application
  // still exists.
  static AppEventFilter f;  // 6
  app->installEventFilter(&f);
  Log(MSG_INFO_APPSTARTING_0, 0);                                     // 7
  // Pushes the blank cursor that stays up during start-up and the log-in; step 34 or one of the
  // failure messages takes it off.
  QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));          // 8
  QFont appFont(QStringLiteral("Univers Condensed"), 12, -1, false);  // 9
  appFont.setStyleStrategy(QFont::PreferAntialias);
  QApplication::setFont(appFont);

  // Declared before anything can fail, so that the shut-down can test each one; null means there
  // is nothing to undo.
  IZtPlugin* pZentorrControlPoint = nullptr;  // 10
  IZtLoginDialog* pLoginDlg = nullptr;
  IZtXmlParser* pXMLParser = nullptr;
  IZtDeviceManagerSeam* pDMAbstract = nullptr;
  CAppDevice* pAppDevice = nullptr;
  // Turns null by itself if the widget is deleted elsewhere, which keeps S7 from deleting it
  // twice.
  QPointer<QWidget> pMainWidget;
  QSplashScreen* pSplash = nullptr;
  CZtAutoRef<IZtPlugin> avp;
  int retVal = -1;
  bool loggedIn = false;
  QString strLanguage;
  QString strUsername;
  // Has to come before the first plug-in request, which is the control point at step 12.
  CFactory::Instance()->Initialize();
  StartupTrace::Step("10 factory");
  CDataStore* store = CDataStore::Instance();
  CPreferences* prefs = store->GetPreferences();

  CUtility::SetLoadingFlag();  // 11
  CUserSettings::GetTempAppPreferences();
  // Discovery decides at its start whether it tracks a system manager at all.
  prefs->ReadUseDM();
  store->m_nDMMode.store(prefs->GetUseDM());
  StartupTrace::Step("11 application preferences");
  // Only fetched here, since the plug-in does not start the control point itself. It is kept as a
  // plain plug-in and converted with AsControlPoint when it is to be stopped.
  pZentorrControlPoint = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);  // 12
  StartupTrace::Step("12 control point");
  lmxInitialize(app);  // 13
  StartupTrace::Step("13 style, message box, information bar");
  {  // 14
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The middle of the primary screen. QRect's right and bottom are the last pixels inside, so
    // 1920 by 1080 at the origin gives (0 + 1919) / 2 = 959 and (0 + 1079) / 2 = 539.
    QCursor::setPos((screen.left() + screen.right()) / 2, (screen.top() + screen.bottom()) / 2);
  }
  pLoginDlg = GetPlugin<IZtLoginDialog>("LoginDialog");  // 15
  StartupTrace::Step("15 login dialog");
  pXMLParser = GetPlugin<IZtXmlParser>("XMLParser");
  StartupTrace::Step("15 XML parser");
  pDMAbstract = GetPlugin<IZtDeviceManagerSeam>("DMAbstract");
  StartupTrace::Step("15 device manager");
  if (pXMLParser != nullptr) pXMLParser->Prepare();  // 16
  if (pDMAbstract != nullptr) pDMAbstract->StartRegistration();
  StartupTrace::Step("16 registration started");
  // A missing parser is no failure: the package version is left alone and the player is still
  // loaded. Only a CRkException stops the start-up here.
  try {  // 17
    if (pXMLParser != nullptr) {
      ZtDomRoot root;
      pXMLParser->LoadFileRoot(QStringLiteral("./public/Manifest.xml"), root);
      QDomElement version;
      pXMLParser->FindElement(QStringLiteral("packageVersion"), root, version, 1, 1);
      // A manifest without the element gives an empty version.
      store->SetPackageVersion(version.isNull() ? QString() : version.text());
    }
    StartupTrace::Step("17 package version");
    loadAVPlayer();
    StartupTrace::Step("17 AV player");
    // Reached only if nothing above threw; until then the initial -1 stands.
    retVal = 0;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    retVal = -1;
  }
  // Placed after the guard so that the parser is given back on success and on failure alike.
  Release(pXMLParser);  // 18
  pXMLParser = nullptr;

  // Skips the log-in and goes straight to the shut-down, where S18 turns -1 into exit code 10.
  if (retVal != 0) {  // 19
    retVal = -1;
  } else {
    ConsoleStop::SetPhase(ConsoleStop::Login);  // 20
    StartupTrace::Step("20 login");
    // A stop requested during start-up is honoured before the log-in begins and is then handled
    // like an abandoned log-in.
    const bool continued = !ConsoleStop::Requested() && store->Login(60);
    ConsoleStop::SetPhase(ConsoleStop::StartUp);
    if (!continued) {
      store->LoginAbandoned(1, 1);
      CDebugUtility::Instance()->SetExitValue(10);
      // Being non-zero, this survives S3. `loggedIn` stays false, so S2 logs nobody off.
      retVal = 10;
    } else {
      loggedIn = true;
      StartupTrace::Step("20 logged in");
      // The preferences are read for the user only now, after the log-in. The language also
      // decides the main view's layout direction at step 29.
      strLanguage = prefs->GetUserLanguage();  // 21
      CMsgLogger::Instance()->SetLanguage(strLanguage);
      strUsername = prefs->GetUserName();
      // The search views and docks are offered only to a user who may search recorded video.
      CUtility::SetSearchHasAccess(
          store->HasTokenAccess(QLatin1String(IZtMediaWidget::kSearchPlaybackToken)));
      CUserSettings::GetTempUserPreferences();
      if (prefs->GetShowSplash()) pSplash = showSplash();   // 22
      // This reference is held for the whole session and cleared explicitly on both ways out,
      // because _exit runs no destructors of Run's locals.
      avp = CFactory::Instance()->GetPlugin(STR_AVPlayer);  // 23
      store->BeforeMainViewNotice();                        // 24
      StartupTrace::Step("24 before the main view");
      const char* viewName = "MainWindow";  // 25
      // Common end for the three ways the view can fail: no plug-in, no widget, or an exception.
      // It tells the operator, then sets `retVal` to -1 and the widget to null, which the test
      // after the guard relies on.
      const auto viewNotFound = [&](const QString& cause) {
        CMsgLogger::Instance()->LogText(
            QStringLiteral("The main view %1 was not found: %2").arg(QLatin1String(viewName), cause), 1);
        // Gives the pointer back before a box appears that has to be clicked.
        QApplication::restoreOverrideCursor();
        qDebug("View [%s] was not found", viewName);
        if (HasConsoleMessageBox()) {
          ZtMessageBox::critical(nullptr, QStringLiteral("Error"), QStringLiteral("View was not found!"),
                                 kOkButton);
        } else {
          // Without the console's own box the operator would be told nothing before the console ends.
          QMessageBox::critical(nullptr, QStringLiteral("Error"), QStringLiteral("View was not found!"));
        }
        retVal = -1;
        pMainWidget = nullptr;
      };
      try {
        auto* view = GetPlugin<IZtMainView>(QByteArray(viewName).constData());
        if (view != nullptr) {
          pMainWidget = view->LoadView();
          // The view plug-in is needed only to build the widget; its reference is given back even
          // when no widget came.
          Release(view);
          // A view that gives no widget has failed as much as one that is missing; ending with
          // the session's code would report the failure as a normal end.
          if (pMainWidget.isNull()) viewNotFound(QStringLiteral("the view gave no main widget"));
        } else {
          viewNotFound(QStringLiteral("no such plug-in is installed"));
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
        viewNotFound(QStringLiteral("creating or loading it failed"));
      }
      // Steps 26 to 36 are skipped, but the user is logged in by now, so the shut-down still logs
      // him off.
      if (pMainWidget.isNull()) {
        avp.Clear();
        deleteSplashScreen(pSplash);
        pSplash = nullptr;
      } else {
        // 26
        QString exportDir = prefs->GetExportDirectory();
        QString exportFormat = prefs->GetExportFormat();
        QString imageDir = prefs->GetImageExportDirectory();
        QString imageFormat = prefs->GetImageExportFormat();
        ValidateExport<CSrvVideoExport>("SrvVideoExport", &exportDir, &exportFormat);  // 27
        ValidateExport<CVSrvExportImagePlugin>("VSrvExportImagePlugin", &imageDir, &imageFormat);
        // Written back only after both services have had their say, so that the preferences hold
        // checked values before the main view is used.
        prefs->SetExportDirectory(CFileDialogHelper::FormatAsDirectoryName(exportDir));  // 28
        prefs->SetExportFormat(exportFormat);
        prefs->SetImageExportDirectory(CFileDialogHelper::FormatAsDirectoryName(imageDir));
        prefs->SetImageExportFormat(imageFormat);
        if (strLanguage == QLatin1String("ar")) pMainWidget->setLayoutDirection(Qt::RightToLeft);  // 29
        // Plug-ins created from here on can ask CUtility for the main widget, so it is set before
        // the devices, keyboard and front panel are brought up.
        CUtility::SetMainWidget(pMainWidget.data());                                               // 30
        CUtility::SetRunningFlag();
        if (pDMAbstract != nullptr) pDMAbstract->LoadDevices();  // 31
        // Read once the devices are in: recording, the administration pages and the commands ask
        // this flag whether the system manager answers, and nothing else sets it.
        CUtility::SetDMIsAvailable();
        // The mail server and the PTZ lock defaults are the installation's from the start, not only
        // once the system page has been opened.
        ZtSysCfgStartDefaults::Load(pDMAbstract);
        IZtPlugin* audio = nullptr;
        // Audio is optional: whatever is thrown, the console starts without it. The keyboard and
        // the front panel below are treated the same way, each in its own guard so that one
        // failing does not hold back the others.
        try {
          audio = CFactory::Instance()->GetPlugin("AudioManager");
        } catch (...) {
          audio = nullptr;
        }
        Release(audio);
        // The console keyboard: once created it opens its units as they are found and hands their
        // keys to the input-device manager; nothing else creates it.
        IZtPlugin* keyboard = nullptr;
        try {
          keyboard = CFactory::Instance()->GetPlugin("LMXKb");
        } catch (...) {
          keyboard = nullptr;
        }
        Release(keyboard);
        // The recorder's front panel likewise: it opens its one node if the machine has it.
        IZtPlugin* frontPanel = nullptr;
        try {
          frontPanel = CFactory::Instance()->GetPlugin("DVRCtrl");
        } catch (...) {
          frontPanel = nullptr;
        }
        Release(frontPanel);
        // Blocks until the device has started or failed; the splash stays up meanwhile. A failure
        // is shown to the operator and start-up goes on.
        handleInitDevice(&pAppDevice);  // 32
        // A log-in is the session's normal course, not a fault: information.
        Log(MSG_INFO_USER_LOGIN_1, 0, strUsername);  // 33
        store->PostStartNotice();
        deleteSplashScreen(pSplash);  // 34
        pSplash = nullptr;
        // Takes off step 8's blank cursor. If a failed device start has already done so, the stack
        // is empty and this does nothing.
        QApplication::restoreOverrideCursor();
        // Neither the file clean-up nor the alarm subscription may keep the console from reaching
        // its event loop, so every exception is dropped.
        try {  // 35
          auto* exporter = GetPlugin<CSrvVideoExport>("SrvVideoExport");
          if (exporter != nullptr) {
            exporter->CleanupLeftoverFiles();
            Release(exporter);
          }
          CAlarmSub::Instance()->Start();
        } catch (...) {
        }
        ConsoleStop::SetPhase(ConsoleStop::EventLoop);  // 36
        StartupTrace::Step("36 event loop");
        // Blocks for the whole session and returns the code given to the application's exit, 0 for
        // quit.
        retVal = QApplication::exec();
        ConsoleStop::SetPhase(ConsoleStop::ShutDown);
        CDebugUtility::Instance()->SetExitValue(retVal);
        // The player has to be let go before S14 unloads the plug-ins.
        avp.Clear();
      }
    }
  }
  // Repeated for the paths that never reached the event loop.
  ConsoleStop::SetPhase(ConsoleStop::ShutDown);

  StartupTrace::Step("S1 shut-down");
  // The toolbar switches the display-wide key auto-repeat off while it shows; it never stays off.
  setX11AutoRepeat(true);
  Log(MSG_INFO_APPCLOSING_0, 0);  // S1
  CUtility::SetClosingFlag();
  store->ClosingNotice();
  if (loggedIn) {  // S2
    if (pDMAbstract != nullptr) pDMAbstract->LogoutUser(prefs->GetUserID());
    Log(MSG_INFO_USER_LOGOFF_1, 0, prefs->GetUserName());
  }
  // Only a normal end takes the store's code: a result of 0 with a stored code of 3 ends as 3,
  // while 10 or -1 keeps its own meaning.
  if (retVal == 0) {  // S3
    retVal = store->GetExitCode();
    CDebugUtility::Instance()->SetExitValue(retVal);
  }
  StartupTrace::Step("S3 logged out");
  // Stopped here but released only at S10, after the main view is gone and the factory has had its
  // notice.
  if (pAppDevice != nullptr) pAppDevice->StopDevice();  // S4
  StartupTrace::Step("S4 console device stopped");
  // Null for a missing plug-in and for one that is no control point; both the stop and the
  // five-second pause are then skipped.
  if (ZentorrControlPoint* cp = AsControlPoint(pZentorrControlPoint)) {  // S5
    cp->Stop();
    usleep(5000000);
  }
  StartupTrace::Step("S5 control point stopped, paused");
  Release(pLoginDlg);  // S6
  pLoginDlg = nullptr;
  // Deleted while the plug-ins are still loaded, since the widget came from one of them and its
  // destructor may be that plug-in's code.
  if (!pMainWidget.isNull()) {  // S7
    if (pMainWidget->parentWidget() != nullptr) pMainWidget->setParent(nullptr);
    delete pMainWidget.data();
  }
  // Once the factory stops running, ControlPtPlugin::Release returns 1 and leaves its count alone,
  // so the release at S11 no longer destroys the control point.
  CFactory::Instance()->ShutdownNotice(retVal);  // S9 (S8's font reset has no effect in Qt 6)
  StartupTrace::Step("S9 shut-down notice");
  Release(pAppDevice);  // S10
  pAppDevice = nullptr;
  if (pZentorrControlPoint != nullptr) {  // S11
    // A second stop, after the one at S5 and before the reference is given up.
    if (ZentorrControlPoint* cp = AsControlPoint(pZentorrControlPoint)) cp->Stop();
    Release(pZentorrControlPoint);
    pZentorrControlPoint = nullptr;
  }
  StartupTrace::Step("S11 control point released");
  if (pDMAbstract != nullptr) {  // S12
    // Stopped before its reference goes, then given half a second before the files and plug-ins
    // are cleared away.
    pDMAbstract->Stop();
    Release(pDMAbstract);
    pDMAbstract = nullptr;
    usleep(500000);
  }
  StartupTrace::Step("S12 device manager stopped, paused");
  removeLastLoginFile();               // S13
  // Every plug-in pointer held by Run has been released or cleared by now; none may be used after
  // this.
  CFactory::Instance()->UnloadAll();   // S14
  IZtUIBase::FlushTranslationFiles();  // S15
  CQtCleanup::QtCleanup();             // S16
  CUtility::CleanUpStrings();          // S17
  StartupTrace::Step("S17 plug-ins unloaded, Qt cleaned up");
  // An exit status keeps only the low eight bits, so -1 would appear as 255; it is reported as 10,
  // the same code as an abandoned log-in. Other values pass unchanged.
  const int exitCode = retVal == -1 ? 10 : retVal;    // S18
  CDebugUtility::Instance()->SetExitValue(exitCode);  // S19
  // _exit does not flush stdio, so buffered output would be lost without these two calls.
  std::fflush(stdout);                                // S20
  std::fflush(stderr);
  // Ends the process without exit handlers or static destructors, which could otherwise run
  // against plug-ins that are already unloaded.
  _exit(exitCode);
}

}  // namespace

// Wraps Run, which comes back only by an exception. The handlers print what they can and rethrow,
// so the caller still sees the original exception. The two RK types come before std::exception so
// that their source positions and chained causes are printed.
void ConsoleRun(int argc, char** argv) {
  try {
    Run(argc, argv);
  } catch (CRkException& e) {
    std::printf("%s(%d): CZtException:\n", kSource, __LINE__);
    // Flushed after each print, because the rethrown exception may end the process without
    // flushing stdio.
    std::fflush(stdout);
    // Starts with the caught exception and follows its chain to the end, one entry for each link.
    for (CRkException* p = &e; p != nullptr; p = p->GetNext()) {
      std::printf("-----> %s(%u): %s", p->GetThrowSrcFile(), p->GetThrowLine(), p->ToStr(nullptr).c_str());
      std::fflush(stdout);
    }
    // A bare throw passes on the same object with its full type and chain.
    throw;
  } catch (RK_BASE::RkException& e) {
    std::printf("%s(%d): RkException:\n", kSource, __LINE__);
    std::fflush(stdout);
    for (RK_BASE::RkException* p = &e; p != nullptr; p = p->GetNext()) {
      std::printf("-----> %s(%d): %s", p->GetSrcFile(), p->GetLineNum(), p->GetMsg());
      std::fflush(stdout);
    }
    throw;
  } catch (std::exception& e) {
    std::printf("%s(%d): std::exception: %s\n", kSource, __LINE__, e.what());
    std::fflush(stdout);
    throw;
  } catch (...) {
    std::printf("%s(%d): Unknown Exception\n", kSource, __LINE__);
    std::fflush(stdout);
    throw;
  }
  // Not reached: Run does not return and each handler rethrows.
  std::terminate();
}
