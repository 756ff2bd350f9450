// SystemInfo.cpp: the information pages.
#include "SystemInfo.h"

#include "GuiDiagnosticReportingAg.h"
#include "OptionsCommon.h"
#include "OptionsSystem.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiDiagnosticReportingAg.h"
#include "System/IRkDiagThresholds.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/OstrelKeys.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "ZtTimeZone.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// Runs two modal console pages, one of system values and one of text, which share their key
// handling and key lights. Show builds the form the first time, fills or binds its widgets and
// then runs the dialog, so one form serves later calls too. Device values travel one path: the
// factory's plug-in gives the console device, that gives a UDN, and the data store turns the UDN
// into the online object that is asked. A step that yields nothing ends that look-up, while the
// rest of the page is still filled.
constexpr const char* kDiagnosticsToken =
    "urn:schemas-varno-com#action#Varno#DiagnosticReporting#GetRkDiagnostics";
constexpr const char* kDeviceUdnPermission = "SYS_PERM_DeviceUdn";
constexpr int kStatesQueryId = 20030;
constexpr int kTemperatureId = 20140;
// The current reading among a diagnostic's values.
constexpr unsigned int kCurrentValue = 2;

/// The console's device plug-in from the factory, with the factory's reference.
CZtAutoRef<CAppDevice> AppDevice() {
  return CZtAutoRef<CAppDevice>(static_cast<CAppDevice*>(CFactory::Instance()->GetPlugin("ZentorrDevice")),
                                0);
}

/// The embedded device of the store's device kind `key`, with the reference the look-up took.
CZtAutoRef<ZentorrDevice> SubDevice(ZentorrDevice* console, const char* key) {
  // The store's type name gets the suffix ":1" before the look-up. The bytes are kept in a named
  // variable because constData() must stay valid until GetSubDevice has returned.
  const QByteArray type =
      (CDataStore::Instance()->GetDeviceTypeByKey(QLatin1String(key)) + QStringLiteral(":1")).toUtf8();
  return CZtAutoRef<ZentorrDevice>(console->GetSubDevice(type.constData(), 1), 0);
}

// Order matters: the template puts all lights out first, F3 is then lit on top of it, and Apply
// comes last to cover both steps. Returns 0 when there is no HID manager and 1 otherwise.
RK_BOOL InfoLights(HIDManager* hid) {
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(Ostrel::AllOff);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
  hid->Apply();
  return 1;
}

void SetLabel(ZtDlgBase* page, const char* name, const QString& text) {
  QLabel* label = page->getLabelPtr(name);
  if (label != nullptr) label->setText(text);
}

}  // namespace

// Called from both pages' eventFilter. True means the event ends here; everything but a closing
// key press goes on to the base class, also after the lights or the focus were set.
bool InfoPageEvent(ZtDlgBase* page, QObject* watched, QEvent* event, const char* buttonName) {
  switch (event->type()) {
    case QEvent::FocusIn:
      page->setKeyboardLightsOnEnter();
      break;
    case QEvent::WindowActivate: {
      QPushButton* button = page->getButtonPtr(buttonName);
      if (button != nullptr) button->setFocus();
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Qt reports the main Return key and the keypad's Enter as two different keys, so both are
      // named. The key is consumed even when the dialog pointer is null.
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
        if (page->dialogPtr() != nullptr) page->dialogPtr()->close();
        return true;
      }
      break;
    }
    default:
      break;
  }
  // The qualified name is needed: a plain eventFilter call would dispatch to the page's own
  // override, which calls this function again, without end.
  return page->ZtDlgBase::eventFilter(watched, event);
}

LMXSystemInfo::LMXSystemInfo(QWidget* parent) : ZtDlgBase(parent) {
  m_AppDevice = AppDevice();
  try {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    // Only a result of 1 with a pointer hands the object to m_halManager, which then owns that
    // reference. A pointer that comes with another result is released by hand below, since no
    // holder has it.
    if (ZentorrLoader::LoadClass(CRkHALManager::Guid(), &made, 1) == 1 && made != nullptr) {
      m_halManager.RawPtrAssign(static_cast<CRkHALManager*>(made), 0);
    } else if (made != nullptr) {
      made->Release(-1);
    }
  } catch (...) {
    // An installation without the hardware manager: the page goes without it.
  }
  if (m_halManager.IsEmpty() == 0) {
    try {
      // This has a try of its own, so that a throw here neither leaves the constructor nor takes
      // away the manager already held.
      m_halManager->LoadComponent("HcNetwork", nullptr, 1);
    } catch (...) {
      // What the manager makes of its network component is its own affair.
    }
  }
}

LMXSystemInfo::~LMXSystemInfo() {
  if (m_pDlg != nullptr) m_pDlg->close();
}

int LMXSystemInfo::Show() {
  if (isSet() == 0) {
    // The names are held in local arrays because Initialize takes writable buffers, which a string
    // literal cannot give.
    QByteArray form("LMXSystemInfo");
    QByteArray name("LMXSystemInfo");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() == 0) return 0;
  }
  Fill();
  ZtDlgBase::Show(true);
  return 0;
}

// May be called without Show, but does nothing until the form exists. Each call reads the values
// again.
void LMXSystemInfo::Fill() {
  if (m_pDlg == nullptr) return;
  OptionsCommon::KeepCornersRound(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  // Runs once per object, although Fill runs at each Show: a repeated connect would add a second
  // connection and call close twice per click.
  if (!m_loaded) {
    m_loaded = true;
    QPushButton* okay = getButtonPtr("btnOkay");
    if (okay != nullptr) {
      QObject::connect(okay, &QPushButton::clicked, m_pDlg, &QDialog::close);
      okay->installEventFilter(this);
    }
    m_pDlg->installEventFilter(this);
  }
  if (CUtility::GetDeviceModel() == LMX2600) {
    std::string text;
    if (CUtility::GetIPAddress(text)) SetLabel(this, "lblIPAddressText", QString::fromStdString(text));
    text.clear();
    if (CUtility::GetMACAddress(text)) SetLabel(this, "lblHWAddressText", QString::fromStdString(text));
  }
  SetLabel(this, "lblVersionText", CUtility::GetImageVersion());
  fillModel();
  SetLabel(this, "lblUserText", CDataStore::Instance()->GetPreferences()->GetUserName());
  QTime time = QTime::currentTime();
  // Rebuilt from hour, minute and second to drop the milliseconds: 14:05:09.730 becomes 14:05:09.
  time = QTime(time.hour(), time.minute(), time.second());
  const QDateTime now(QDate::currentDate(), time);
  // A fresh object per call, so a zone changed since the last Show is read again. Get gives an
  // empty string for a name without a zone file, which blanks the label.
  ZtTimeZone zone(OptionsSystem::Paths().zoneDirectory);
  SetLabel(this, "lblTimeZoneText", zone.Get());
  SetLabel(this, "lblTimeText", now.time().toString(Qt::ISODate));
  SetLabel(this, "lblDateText", now.date().toString(Qt::ISODate));
  fillTemperature();
  setKeyboardLightsOnEnter();
}

// Works in two stages. Until the access check has passed, an early return leaves the labels
// hidden; after that they are visible, and a missing agent or reading leaves "---" in place.
void LMXSystemInfo::fillTemperature() {
  QLabel* value = getLabelPtr("lblTempText");
  if (value == nullptr) return;
  // Hidden first because the form is reused: an earlier call may have shown the labels, and the
  // right or the device may be gone by now.
  for (const char* name : {"lblTemp", "lblTempText", "lblTempText_2"}) {
    QLabel* label = getLabelPtr(name);
    if (label != nullptr) label->hide();
  }
  value->setText(QStringLiteral("---"));

  CZtAutoRef<CAppDevice> plugin = AppDevice();
  // The console pointer has no holder of its own here; the plug-in is held until the function
  // ends, past the last use of the pointer.
  ZentorrDevice* console = plugin.IsEmpty() == 0 ? plugin->GetZentorrDevice() : nullptr;
  if (console == nullptr) return;
  CZtAutoRef<ZentorrDevice> base = SubDevice(console, "VARNO_BASE");
  CZtAutoRef<ZentorrDevice> remote = SubDevice(console, "REMOTE_UI");
  if (base.IsEmpty() != 0 || remote.IsEmpty() != 0) return;
  const std::string baseUdn = base->GetDeviceUDN();
  const std::string remoteUdn = remote->GetDeviceUDN();
  const QString baseText = QString::fromStdString(baseUdn);
  COnlineDeviceObj* device = CDataStore::Instance()->GetOnlineDevice(baseText);
  if (device == nullptr) return;
  // The right is checked for the base device's UDN, the same one the online object was found by,
  // and before anything becomes visible.
  if (!CDataStore::Instance()->CheckAccess(QLatin1String(kDiagnosticsToken),
                                           QLatin1String(kDeviceUdnPermission), baseText))
    return;
  for (const char* name : {"lblTemp", "lblTempText", "lblTempText_2"}) {
    QLabel* label = getLabelPtr(name);
    if (label != nullptr) label->show();
  }

  CZtAutoRef<IZtPlugin> held(CFactory::Instance()->GetPlugin(STR_DIAGREPORTING_AGENT), 0);
  // A plug-in under the agent's name that is not the agent is given back with the holder.
  IGuiDiagnosticReportingAg* agent = AsDiagnosticReportingAgent(held.Raw());
  if (agent == nullptr) return;
  CZtAutoRef<CRkDiagStatesQuery> query;
  ZtPtrList<CRkDiagnostic> diagnostics;
  try {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    if (ZentorrLoader::LoadClass(kStatesQueryId, &made, 1) == 1 && made != nullptr) {
      query.RawPtrAssign(static_cast<CRkDiagStatesQuery*>(made), 0);
      if (!remoteUdn.empty()) query->Add(kTemperatureId, remoteUdn.c_str());
      if (!baseUdn.empty()) query->Add(kTemperatureId, baseUdn.c_str());
    }
    agent->GetRkDiagnostics(device, query.Raw(), &diagnostics);
    // The first diagnostic that yields a current value wins and ends the loop. Null entries, and
    // those without the thresholds interface, are passed over.
    for (int i = 0; i < diagnostics.count(); ++i) {
      CRkDiagnostic* diagnostic = diagnostics.at(i);
      if (diagnostic == nullptr) continue;
      void* part = nullptr;
      if (diagnostic->QueryInterface(IRkDiagThresholds::Guid(), &part) != 1 || part == nullptr) continue;
      double reading = 0.0;
      if (static_cast<IRkDiagThresholds*>(part)->DthGet(kCurrentValue, &reading) != 0) {
        // The cast cuts the fraction off and does not round: 41.9 is shown as 41.
        value->setText(QString::number(static_cast<int>(reading)));
        break;
      }
    }
  } catch (CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The list holds plain pointers, so their references are given back here. It stands after the
  // try block, so a logged CRkException does not skip it.
  for (int i = 0; i < diagnostics.count(); ++i) {
    if (diagnostics.at(i) != nullptr) diagnostics.at(i)->Release(-1);
  }
}

// Goes by the root device's UDN, not the base's as the temperature does. When a step finds
// nothing, the label keeps its earlier text.
void LMXSystemInfo::fillModel() {
  CZtAutoRef<CAppDevice> plugin = AppDevice();
  ZentorrDevice* console = plugin.IsEmpty() == 0 ? plugin->GetZentorrDevice() : nullptr;
  if (console == nullptr) return;
  CZtAutoRef<ZentorrDevice> root(console->GetRootDevice(), 0);
  if (root.IsEmpty() != 0) return;
  COnlineDeviceObj* device =
      CDataStore::Instance()->GetOnlineDevice(QString::fromStdString(root->GetDeviceUDN()));
  if (device != nullptr)
    SetLabel(this, "lblModelText", device->GetAttribute(QStringLiteral("SYS_UpnpModelName")));
}

RK_BOOL LMXSystemInfo::setKeyboardLightsOnEnter() { return InfoLights(getHIDManager()); }

bool LMXSystemInfo::eventFilter(QObject* watched, QEvent* event) {
  return InfoPageEvent(this, watched, event, "btnOkay");
}

LMXTextInfo::LMXTextInfo(QWidget* parent) : ZtDlgBase(parent) {}

LMXTextInfo::~LMXTextInfo() {
  if (m_pDlg != nullptr) m_pDlg->close();
  delete m_pMap;
}

int LMXTextInfo::Show() {
  if (isSet() == 0) {
    QByteArray form("LMXTextInfo");
    QByteArray name("LMXTextInfo");
    // Takes the default flags and clears a single bit, leaving the others as they are. The cast is
    // needed because the bit operation gives an integer, not the enum.
    ZtDlgBase::Initialize(
        reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
        static_cast<ZT_DLG_INIT_FLAG>(ZTDLGINIT_Default & ~ZTDLGINIT_RespectRunningFlagInEventFilter),
        QStringLiteral("lmx_opts"), QString());
    if (isSet() == 0) return 0;
  }
  Bind();
  setKeyboardLightsOnEnter();
  ZtDlgBase::Show(true);
  return 0;
}

// May run at each Show: the widget pointers are fetched again, while the wiring below is done
// once.
bool LMXTextInfo::Bind() {
  OptionsCommon::KeepCornersRound(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  m_pButton = getQ3ButtonPtr("btnOkay");
  m_pTextFrame = getFramePtr("textFrame");
  m_pTextBrowser = qobject_cast<QTextBrowser*>(getItemPtr("textBrowser"));
  if (m_pButton == nullptr || m_pTextFrame == nullptr || m_pTextBrowser == nullptr) return false;
  // The map doubles as the mark that the wiring is done. A call that missed a widget returned
  // earlier and left it null, so a later call can still do the wiring.
  if (m_pMap == nullptr) {
    m_pMap = new WidgetMap();
    m_pMap->add(m_pTextFrame, 0, 0, 1, 1);
    m_pMap->add(m_pButton, 1, 0, 1, 1);
    // Focus given to the frame lands in the browser, which is also where the event filter listens
    // for keys.
    m_pTextFrame->setFocusProxy(m_pTextBrowser);
    m_pTextBrowser->installEventFilter(this);
    m_pButton->installEventFilter(this);
    QObject::connect(m_pButton, &QAbstractButton::clicked, m_pDlg, &QDialog::close);
  }
  return true;
}

RK_BOOL LMXTextInfo::setKeyboardLightsOnEnter() { return InfoLights(getHIDManager()); }

bool LMXTextInfo::eventFilter(QObject* watched, QEvent* event) {
  return InfoPageEvent(this, watched, event, "btnOkay");
}
