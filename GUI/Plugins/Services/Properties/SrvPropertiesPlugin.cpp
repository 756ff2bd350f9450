// SrvPropertiesPlugin.cpp: the properties dialog, filled from the service's copy of the device.
#include "SrvPropertiesPlugin.h"

#include "System/AdvPropertiesDlg.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelKeys.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPopupMenu.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr const char* kAppIcon = "Packages/Resources/AppIcon.png";
constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr RK_UINT16 kAllOff = 11;
constexpr unsigned char kBrightness = 175;
constexpr int kAllDevices = -1;

// The input-device manager is of the engine's interface, which every module has.
HIDManager* AsHid(IZtPlugin* plugin) { return static_cast<HIDManager*>(plugin); }

bool IsDui() { return CDataStore::Instance()->GetPreferences()->IsDUIStyle(); }

template <class T>
T* Child(IZtUIBase* ui, QObject* parent, const char* name) {
  return qobject_cast<T*>(ui->SlotGetChildObject(parent, QLatin1String(name)));
}

void SetText(QLabel* label, const QString& text) {
  if (label != nullptr) label->setText(text);
}

/// The device's own attribute, else the one the registry keeps under "SYS_Upnp<Name>".
QString Described(const COnlineDeviceObj* device, const char* own, const char* registry) {
  const QString value = device->GetAttribute(QLatin1String(own));
  return value.isEmpty() ? device->GetAttribute(QLatin1String(registry)) : value;
}

}  // namespace

CSrvPropertiesPlugin::~CSrvPropertiesPlugin() { delete m_pDevice; }

QString CSrvPropertiesPlugin::Shortened(const QString& text) {
  if (text.size() <= kLongestShown) return text;
  return text.left(30) + QStringLiteral("...") + text.right(10);
}

void CSrvPropertiesPlugin::TakeCopy(COnlineDeviceObj* device) {
  delete m_pDevice;
  m_pDevice = device != nullptr ? device->Clone() : nullptr;
}

void CSrvPropertiesPlugin::Initialize(QWidget* mainWindow) {
  if (m_pPropTab != nullptr) {
    LMXStyle::setWidgetOpacity(m_pPropTab, 0);
    return;
  }
  const bool dui = IsDui();
  QWidget* parent = mainWindow;
  QString form = QLatin1String(m_strPropertiesTabUI);
  if (dui) {
    const int format = CDataStore::Instance()->GetVideoOutputFormat();
    m_strDUIPropertiesUI = format == 1 || format == 3   ? QStringLiteral("fDUI_NTSC_PropertiesDlg.ui")
                           : format == 2 || format == 4 ? QStringLiteral("fDUI_PAL_PropertiesDlg.ui")
                                                        : QStringLiteral("fDUI_PropertiesDlg.ui");
    form = m_strDUIPropertiesUI;
    parent = nullptr;
  }
  QWidget* loaded = SlotLoadDialog(form, parent, QLatin1String(m_strPropTabName),
                                   QStringLiteral("properties"), QString(), QString());
  m_pPropTab = qobject_cast<QDialog*>(loaded);
  if (m_pPropTab == nullptr) {
    delete loaded;
    return;
  }
  CUtility::ReparentDlg(parent, m_pPropTab, QLatin1String(kAppIcon), true);
  LMXStyle::setColorPalette(m_pPropTab, 1);
  LMXStyle::setChildColorPalettes(m_pPropTab, 1);
  LMXStyle::roundCorners(m_pPropTab);
  m_pPropTab->installEventFilter(this);
  m_pNameEdit = Child<QLabel>(this, m_pPropTab, "nameEdit");
  m_pLocationEdit = Child<QLabel>(this, m_pPropTab, "locationEdit");
  m_pTypeEdit = Child<QLabel>(this, m_pPropTab, "typeEdit");
  m_pManufacturerEdit = Child<QLabel>(this, m_pPropTab, "manufacturerEdit");
  m_pModelEdit = Child<QLabel>(this, m_pPropTab, "modelEdit");
  m_pModelNumEdit = Child<QLabel>(this, m_pPropTab, "modelNumEdit");
  m_pModelDescEdit = Child<QLabel>(this, m_pPropTab, "modelDescEdit");
  m_pSerialNum = Child<QLabel>(this, m_pPropTab, "serialNumber");
  m_pIPAddress = Child<QLabel>(this, m_pPropTab, "ipAddress");
  m_pOKButton = Child<QPushButton>(this, m_pPropTab, "okButton");
  if (m_pOKButton != nullptr) {
    connect(m_pOKButton, SIGNAL(clicked()), this, SLOT(SlotOKButton()));
    m_pOKButton->installEventFilter(this);
  }
  if (!dui) {
    m_pAdvancedBtn = Child<QPushButton>(this, m_pPropTab, "advancedBtn");
    if (m_pAdvancedBtn != nullptr)
      connect(m_pAdvancedBtn, SIGNAL(clicked()), this, SLOT(SlotAdvancedButton()));
    m_pDiagnosticBtn = Child<QPushButton>(this, m_pPropTab, "diagnosticBtn");
    if (m_pDiagnosticBtn != nullptr)
      connect(m_pDiagnosticBtn, SIGNAL(clicked()), this, SLOT(SlotDiagnosticButton()));
  }
  LMXStyle::setWidgetOpacity(m_pPropTab, 0);
}

bool CSrvPropertiesPlugin::AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool /*mediaWidget*/) {
  if (menu == nullptr) return false;
  TakeCopy(nullptr);
  if (m_strPropertiesCMTr.isEmpty())
    m_strPropertiesCMTr =
        SlotGetResource(QStringLiteral("Labels"), QStringLiteral("CM_PROPERTIES"), QStringLiteral("text"));
  TakeCopy(device);
  menu->insertItem(m_strPropertiesCMTr, this, SLOT(LoadPropertiesInfo()));
  return true;
}

void CSrvPropertiesPlugin::DisplayProperties(QWidget* parent, COnlineDeviceObj* device, bool modal) {
  TakeCopy(nullptr);
  if (m_pPropTab != nullptr && m_pPropTab->parentWidget() != parent && !IsDui())
    CUtility::ReparentDlg(parent, m_pPropTab, QLatin1String(kAppIcon), true);
  TakeCopy(device);
  LoadPropertiesInfo(modal);
}

void CSrvPropertiesPlugin::FillButtons() {
  if ((m_pAdvancedBtn == nullptr && m_pDiagnosticBtn == nullptr) || m_pDevice == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  QString parentUdn = m_pDevice->GetParentUdn();
  if (parentUdn.isEmpty() &&
      m_pDevice->GetDeviceType() == store->GetDeviceTypeByKey(QStringLiteral("VARNO_BASE")))
    parentUdn = m_pDevice->GetUdn();
  const bool online = m_pDevice->GetState() == ONLINE && !parentUdn.isEmpty();
  // A console without the dialog (no diagnostics dialog is delivered) shows its button disabled, as
  // for a right the operator lacks, rather than one that does nothing.
  CFactory* factory = CFactory::Instance();
  if (m_pAdvancedBtn != nullptr) {
    m_pAdvancedBtn->setEnabled(
        online && factory->IsCatalogued(kAdvancedDialog) &&
        store->CheckAccess(QLatin1String(kAdvancedRight), QLatin1String(kPermAttribute), parentUdn));
  }
  if (m_pDiagnosticBtn != nullptr) {
    COnlineDeviceObj* parent = online ? store->FindOnlineDevice(parentUdn) : nullptr;
    m_pDiagnosticBtn->setEnabled(
        parent != nullptr && factory->IsCatalogued(kDiagnosticsDialog) &&
        store->CheckAccess(QLatin1String(kDiagnosticsRight), QLatin1String(kPermAttribute), parentUdn) &&
        parent->GetServices().contains(QLatin1String(kDiagnosticService)));
  }
}

void CSrvPropertiesPlugin::LoadPropertiesInfo(bool bModal) {
  UpdateStatus();
  if (m_pPropTab == nullptr || m_pDevice == nullptr) return;
  SetText(m_pNameEdit, Shortened(m_pDevice->GetName()));
  SetText(m_pLocationEdit, Shortened(m_pDevice->GetLocationList().join(QLatin1Char('/'))));
  SetText(m_pTypeEdit, m_pDevice->GetTypeName());
  SetText(m_pManufacturerEdit, Described(m_pDevice, "manufacturer", "SYS_UpnpManufacturer"));
  SetText(m_pSerialNum, Described(m_pDevice, "serialNumber", "SYS_UpnpSerialNumber"));
  SetText(m_pIPAddress, m_pDevice->GetIPAddress());
  SetText(m_pModelEdit, Described(m_pDevice, "modelName", "SYS_UpnpModelName"));
  SetText(m_pModelNumEdit, Described(m_pDevice, "modelNumber", "SYS_UpnpModelNumber"));
  SetText(m_pModelDescEdit, Described(m_pDevice, "modelDescription", "SYS_UpnpModelDescription"));

  // An offline IP camera that reports its recorder's address shows nothing of the recorder as its own.
  if (m_pDevice->GetState() == OFFLINE &&
      CDataStore::Instance()->IsDeviceObjClass(QLatin1String(kCameraKind), m_pDevice->GetDeviceType()) &&
      m_pDevice->GetClassName() == QLatin1String(kCameraKind) &&
      static_cast<COnlineCameraDeviceObj*>(m_pDevice)->GetIPCamera()) {
    COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(m_pDevice->GetNVRUdn());
    if (recorder != nullptr && recorder->GetIPAddress() == m_pDevice->GetIPAddress()) {
      for (QLabel* label : {m_pIPAddress, m_pModelEdit, m_pModelNumEdit, m_pModelDescEdit})
        SetText(label, QString());
    }
  }
  FillButtons();
  if (!IsDui()) {
    m_pPropTab->adjustSize();
    // The rounded outline was cut to the empty form's size; the values have changed that size.
    LMXStyle::roundCorners(m_pPropTab);
  }
  m_bModal = bModal;
  if (bModal) {
    m_pPropTab->exec();
    return;
  }
  QWidget* main = CUtility::MainWidget();
  if (main != nullptr && m_pPropTab->parentWidget() != main && !IsDui())
    CUtility::ReparentDlg(main, m_pPropTab, QLatin1String(kAppIcon), true);
  m_pPropTab->raise();
  m_pPropTab->show();
  m_pPropTab->activateWindow();
}

void CSrvPropertiesPlugin::OpenDialogPlugin(const char* name) {
  if (m_pDevice == nullptr) return;
  IZtPlugin* plugin = nullptr;
  try {
    GenericPluginParams params(name, nullptr);
    plugin = CFactory::Instance()->CreatePlugin(&params);
    if (CAdvPropertiesDlg* dialog = AsAdvPropertiesDlg(plugin))
      dialog->Initialize(m_pPropTab, m_pDevice, m_bModal);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

void CSrvPropertiesPlugin::SlotAdvancedButton() { OpenDialogPlugin(kAdvancedDialog); }

void CSrvPropertiesPlugin::SlotDiagnosticButton() { OpenDialogPlugin(kDiagnosticsDialog); }

void CSrvPropertiesPlugin::UpdateStatus() {
  try {
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("HIDManager", &plugin) != 1 || plugin == nullptr) return;
    CZtAutoRef<HIDManager> hid(AsHid(plugin), 0);
    hid->ApplyLightTemplate(kAllOff);
    hid->SetLightOn(Ostrel::Key_F1, 0, false);
    hid->SetLightOn(Ostrel::Key_F2, 0, false);
    hid->SetLightOn(Ostrel::Key_F3, 2, false);
    hid->SetLightOn(Ostrel::Key_F4, 0, false);
    hid->SetDeviceBrightness(kBrightness, kAllDevices);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CSrvPropertiesPlugin::SlotOKButton() {
  QWidget* main = CUtility::MainWidget();
  if (main != nullptr && IsDui()) {
    QCoreApplication::postEvent(main, new QEvent(static_cast<QEvent::Type>(kResetKeyBoardEvent)));
    main->activateWindow();
    main->setFocus(Qt::OtherFocusReason);
  }
  if (m_pPropTab != nullptr) m_pPropTab->hide();
}

bool CSrvPropertiesPlugin::eventFilter(QObject* object, QEvent* event) {
  if (object == nullptr || event == nullptr) return false;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
      SlotOKButton();
      return true;
    }
  } else if (event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kConsoleButton)) {
    const auto* button = static_cast<CGKBDBtnEvent*>(event);
    if (button->iControlID == kCloseButton) {
      if (button->iValue == 1) SlotOKButton();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn && IsDui() && m_pPropTab != nullptr) {
    m_pPropTab->raise();
    m_pPropTab->activateWindow();
    if (qstrcmp(object->metaObject()->className(), "QPushButton") == 0)
      TooglePushButtonFocus(static_cast<QPushButton*>(object));
    UpdateStatus();
  }
  return QObject::eventFilter(object, event);
}

bool CSrvPropertiesPlugin::IsPropertiesDlgBlockingRect(QRect btnRect) {
  if (m_pPropTab == nullptr || m_pPropTab->isHidden()) return false;
  const QRect dialog = m_pPropTab->geometry();
  return dialog.contains(btnRect.topLeft()) || dialog.contains(btnRect.topRight()) ||
         dialog.contains(btnRect.bottomLeft()) || dialog.contains(btnRect.bottomRight());
}
