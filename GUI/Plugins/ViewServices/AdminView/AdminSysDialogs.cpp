// AdminSysDialogs.cpp: the register-devices dialog, the recorder association view, the advanced
// options dialog and the renderer list.
#include "AdminSysDialogs.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SysCfgPreferences.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <utility>

namespace {

constexpr const char* kAppIcon = "Packages/Resources/AppIcon.png";
constexpr const char* kSysCfgSetRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr const char* kUnknownName = "???";

bool Granted(const char* token) {
  return CDataStore::Instance()->CheckAccess(QLatin1String(token), QString(), QString());
}

// The facade for one operation; empty when it cannot be had.
class DeviceManager {
 public:
  DeviceManager() : m_plugin(AdminGetPlugin("DMAbstract"), 0) {}
  IDMAbstract* get() { return m_plugin.IsEmpty() != 0 ? nullptr : AdminNeighbour<IDMAbstract>(&*m_plugin); }

 private:
  CZtAutoRef<IZtPlugin> m_plugin;
};

template <class T>
T* Child(IZtUIBase* base, QObject* parent, const char* name) {
  return qobject_cast<T*>(base->SlotGetChildObject(parent, QLatin1String(name)));
}

QDialog* LoadDialog(IZtUIBase* base, const char* form, QWidget* parent, const char* name) {
  QWidget* loaded = base->SlotLoadDialog(QLatin1String(form), parent, QLatin1String(name),
                                         QStringLiteral("admin"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(loaded);
  if (dialog == nullptr) {
    delete loaded;
    return nullptr;
  }
  dialog->setObjectName(QLatin1String(name));
  CUtility::ReparentDlg(parent, dialog, QLatin1String(kAppIcon), true);
  return dialog;
}

bool Ask(IZtUIBase* base, const char* key) {
  const QString text =
      base->SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text")) +
      QLatin1Char('\n') + CUtility::GetQuesContinueText();
  return ZtMessageBox::question(nullptr, admincommon::Caption(), text, admincommon::kYes, admincommon::kNo) ==
         admincommon::kYes;
}

QString Named(const QString& name) { return name.isEmpty() ? QLatin1String(kUnknownName) : name; }

QIcon IconOf(const COnlineDeviceObj* device) {
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(device->GetOnlineBM(), pixmap);
  return QIcon(pixmap);
}

}  // namespace

// ---- Register devices ----

CRegisterDeviceDlg::~CRegisterDeviceDlg() { delete m_pDlg; }

bool CRegisterDeviceDlg::build(QWidget* parent) {
  if (m_pDlg != nullptr) return true;
  m_pDlg = LoadDialog(this, "fregisterdevicesdlg.ui", parent, "RegisterDevicesDlg");
  if (m_pDlg == nullptr) return false;
  m_pDevBox = Child<QGroupBox>(this, m_pDlg, "regDevicesBox");
  m_pDevList = Child<QTreeWidget>(this, m_pDlg, "regDevicesLV");
  if (m_pDevList != nullptr) {
    m_pDevList->setColumnCount(2);
    m_pDevList->setHeaderLabels(
        {SlotGetResource(QStringLiteral("Labels"), QStringLiteral("NAME_HEADER"), QStringLiteral("text")),
         SlotGetResource(QStringLiteral("Labels"), QStringLiteral("ID_HEADER"), QStringLiteral("text"))});
    QObject::connect(m_pDevList, &QTreeWidget::itemSelectionChanged, this, [this] { DevListViewCurChgd(); });
  }
  m_pRegBtn = Child<QPushButton>(this, m_pDlg, "regBtn");
  if (m_pRegBtn != nullptr)
    QObject::connect(m_pRegBtn, &QPushButton::clicked, this, [this] { RegButtonSlot(); });
  m_pStateCB = Child<QComboBox>(this, m_pDlg, "regStateCB");
  if (m_pStateCB != nullptr)
    QObject::connect(m_pStateCB, &QComboBox::activated, this, [this](int index) { RegStateSlot(index); });
  m_pOkBtn = Child<QPushButton>(this, m_pDlg, "okButton");
  if (m_pOkBtn != nullptr)
    QObject::connect(m_pOkBtn, &QPushButton::clicked, this, [this] { OKButtonSlot(); });
  return true;
}

void CRegisterDeviceDlg::Initialize(QWidget* parent) {
  m_bInit = false;
  if (!build(parent)) return;
  InitControls();
  m_pDlg->exec();
}

void CRegisterDeviceDlg::InitControls() {
  m_bInit = false;
  DeviceManager dm;
  // Opening the window and accepting keys change who may join the installation: both need their
  // own rights besides the one to read the keys.
  if (m_pStateCB != nullptr) m_pStateCB->setEnabled(Granted(kKeyWindowRight));
  if (m_pDevBox != nullptr) m_pDevBox->setEnabled(Granted(kKeyAcceptRight));
  if (IDMAbstract* manager = dm.get()) {
    RK_UINT32 state = 0;
    manager->GetKeyRegWinState(&state);
    if (m_pStateCB != nullptr) m_pStateCB->setCurrentIndex(state != 0 ? 0 : 1);
  }
  if (m_pDevList != nullptr) {
    m_pDevList->clear();
    if (IDMAbstract* manager = dm.get()) {
      ZtStringMap devices;
      manager->GetUnRegisteredDevices(&devices);
      for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        new QTreeWidgetItem(m_pDevList, QStringList{it.value(), it.key()});
    }
    DevListViewCurChgd();
  }
  m_bInit = true;
}

void CRegisterDeviceDlg::DevListViewCurChgd() {
  if (m_pRegBtn == nullptr) return;
  bool selected = false;
  if (m_pDevList != nullptr) {
    for (QTreeWidgetItem* row = m_pDevList->topLevelItem(0); row != nullptr && !selected;
         row = CUtility::GetNextItem(row))
      selected = row->isSelected();
  }
  m_pRegBtn->setEnabled(m_pDevBox != nullptr && m_pDevBox->isEnabled() && selected);
}

void CRegisterDeviceDlg::RegButtonSlot() {
  QMap<QString, bool> accept;
  if (m_pDevList != nullptr) {
    for (QTreeWidgetItem* row = m_pDevList->topLevelItem(0); row != nullptr;
         row = CUtility::GetNextItem(row)) {
      if (row->isSelected()) accept.insert(row->text(1), true);
    }
  }
  if (!accept.isEmpty() && Granted(kKeyAcceptRight)) {
    DeviceManager dm;
    if (IDMAbstract* manager = dm.get()) manager->SetKeyAcceptState(&accept);
  }
  InitControls();
}

void CRegisterDeviceDlg::RegStateSlot(int index) {
  if (!Granted(kKeyWindowRight)) return;
  if (index == 0 && m_bInit && !Ask(this, "OPEN_REGISTER_WINDOW")) {
    if (m_pStateCB != nullptr) m_pStateCB->setCurrentIndex(1);
    return;
  }
  if (index != 0 && m_bInit && !Ask(this, "CLOSE_REGISTER_WINDOW")) {
    if (m_pStateCB != nullptr) m_pStateCB->setCurrentIndex(0);
    return;
  }
  DeviceManager dm;
  if (IDMAbstract* manager = dm.get()) manager->SetKeyRegWinState(index == 0 ? 1 : 0);
}

void CRegisterDeviceDlg::OKButtonSlot() {
  if (m_pDevList != nullptr) m_pDevList->clear();
  if (m_pDlg != nullptr) m_pDlg->hide();
}

// ---- Recorder association ----

CNVRAssocDlg::~CNVRAssocDlg() { delete m_pDlg; }

void CNVRAssocDlg::Initialize(QWidget* parent) {
  if (m_pDlg == nullptr) {
    const admincommon::WaitCursor wait;
    m_pDlg = LoadDialog(this, "fNVRAssocDlg.ui", parent, "NVRAssocDlg");
    if (m_pDlg == nullptr) return;
    m_pList = Child<QTreeWidget>(this, m_pDlg, "nvrListView");
    if (m_pList != nullptr) {
      m_pList->setColumnCount(2);
      m_pList->setHeaderLabels(
          {SlotGetResource(QStringLiteral("Labels"), QStringLiteral("NAME_HEADER"), QStringLiteral("text")),
           SlotGetResource(QStringLiteral("Labels"), QStringLiteral("DEVICEID_HEADER"),
                           QStringLiteral("text"))});
      m_pList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    m_pRefreshBtn = Child<QPushButton>(this, m_pDlg, "refreshButton");
    if (m_pRefreshBtn != nullptr)
      QObject::connect(m_pRefreshBtn, &QPushButton::clicked, this, [this] { RefreshButtonSlot(); });
    m_pOkBtn = Child<QPushButton>(this, m_pDlg, "okButton");
    if (m_pOkBtn != nullptr)
      QObject::connect(m_pOkBtn, &QPushButton::clicked, this, [this] { OKButtonSlot(); });
  }
  InitControls();
  m_pDlg->show();
}

QTreeWidgetItem* CNVRAssocDlg::FindNVRFolder(const QString& udn) const {
  if (m_pList == nullptr) return nullptr;
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pList->topLevelItem(i);
    if (row->text(1) == udn) return row;
  }
  return nullptr;
}

void CNVRAssocDlg::InitControls() {
  if (m_pList == nullptr) return;
  const admincommon::WaitCursor wait;
  m_pList->clear();
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    const ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  try {
    for (;;) {
      // Held per device: the device manager's threads change the list between two of them.
      const ZtOnlineListLocker lock(mutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      ++*it;
      if (device->GetState() == DS_DELETED) continue;
      if (!store->IsDeviceObjClass(QLatin1String(kCameraKind), device->GetDeviceType()) &&
          device->GetClassName() != QLatin1String(kCameraKind))
        continue;
      const QString recorderUdn = device->GetNVRUdn();
      QTreeWidgetItem* folder = FindNVRFolder(recorderUdn);
      if (folder == nullptr) {
        COnlineDeviceObj* recorder = recorderUdn.isEmpty() ? nullptr : store->FindOnlineDevice(recorderUdn);
        folder = new QTreeWidgetItem(
            m_pList,
            QStringList{Named(recorder != nullptr ? recorder->GetDeviceName() : QString()), recorderUdn});
        if (recorder != nullptr) folder->setIcon(0, IconOf(recorder));
      }
      auto* row = new QTreeWidgetItem(folder, QStringList{Named(device->GetDeviceName()), device->GetUdn()});
      row->setIcon(0, IconOf(device));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  const ZtOnlineListLocker lock(mutex);
  it.reset();
}

void CNVRAssocDlg::OKButtonSlot() {
  if (m_pDlg != nullptr) m_pDlg->hide();
}

// ---- Renderers ----

void CRendererSelection::CreateRendererList() {
  if (m_bCreatedRendererList) return;
  CFactory* factory = CFactory::Instance();
  QList<IZtPlugin*> plugins;
  try {
    plugins = factory->GetPluginsOfType("Render");
    QStringList names;
    QStringList texts;
    for (IZtPlugin* plugin : std::as_const(plugins)) {
      if (plugin == nullptr) continue;
      const QString name = plugin->GetPluginName();
      names << name;
      texts << SlotGetResource(QStringLiteral("Labels"), name, QStringLiteral("text"));
    }
    m_rendererArray = names;
    m_rendererTrArray = texts;
    m_bCreatedRendererList = true;
  } catch (const CRkException&) {
    // The list stays unbuilt and is asked for again next time.
  }
  factory->ReleasePluginList(plugins);
}

void CRendererSelection::InitComboBox(QWidget* dialog, QObject* receiver, const QString& comboName) {
  if (m_pComboBox != nullptr) return;
  CreateRendererList();
  m_pComboBox = qobject_cast<QComboBox*>(SlotGetChildObject(dialog, comboName));
  if (m_pComboBox == nullptr) return;
  if (receiver != nullptr)
    QObject::connect(m_pComboBox, SIGNAL(activated(int)), receiver, SLOT(RendererComboBoxChged(int)));
  m_pComboBox->addItems(m_rendererTrArray);
}

int CRendererSelection::SetRendererEntry(const QString& name) {
  CreateRendererList();
  const int index = static_cast<int>(m_rendererArray.indexOf(name));
  return index < 0 ? 0 : index;
}

void CRendererSelection::SetCurrentRenderer(const QString& name) {
  if (m_pComboBox != nullptr) m_pComboBox->setCurrentIndex(SetRendererEntry(name));
}

QString CRendererSelection::GetRendererEntry(int index) {
  CreateRendererList();
  return index >= 0 && index < m_rendererArray.size() ? m_rendererArray.at(index) : QString();
}

QString CRendererSelection::GetCurrentRenderer() const {
  if (m_pComboBox == nullptr) return QString();
  const int index = m_pComboBox->currentIndex();
  return index >= 0 && index < m_rendererArray.size() ? m_rendererArray.at(index) : QString();
}

// ---- Advanced options ----

CSysAdvancedDlg::~CSysAdvancedDlg() { delete m_pDlg; }

void CSysAdvancedDlg::Initialize(QWidget* parent) {
  if (m_pDlg == nullptr) {
    m_pDlg = LoadDialog(this, "fAdminAdvSysDlg.ui", parent, "sysAdancedDlg");
    if (m_pDlg == nullptr) return;
    m_pDeviceNotification = Child<QCheckBox>(this, m_pDlg, "deviceNotification");
    m_pSplashScreen = Child<QCheckBox>(this, m_pDlg, "showSplashScreen");
    m_pUseDM = Child<QComboBox>(this, m_pDlg, "useDMRBtn");
    m_pStyle = Child<QComboBox>(this, m_pDlg, "applyDUIStyle");
    // The style is the console's own and is not chosen here.
    if (m_pStyle != nullptr) m_pStyle->hide();
    if (auto* label =
            qobject_cast<QWidget*>(SlotGetChildObject(m_pDlg, QStringLiteral("applyDUIStyleLabel"))))
      label->hide();
    if (auto* box = Child<QGroupBox>(this, m_pDlg, "advOptBox")) box->setEnabled(Granted(kSysCfgSetRight));
    m_pOkBtn = Child<QPushButton>(this, m_pDlg, "okButton");
    if (m_pOkBtn != nullptr)
      QObject::connect(m_pOkBtn, &QPushButton::clicked, this, [this] { OKButtonSlot(); });
    m_pCancelBtn = Child<QPushButton>(this, m_pDlg, "cancelButton");
    if (m_pCancelBtn != nullptr)
      QObject::connect(m_pCancelBtn, &QPushButton::clicked, this, [this] { CancelButtonSlot(); });
  }
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (m_pDeviceNotification != nullptr)
    m_pDeviceNotification->setChecked(CSysCfgPreferences::Instance()->SoundDeviceNotification());
  if (m_pSplashScreen != nullptr) m_pSplashScreen->setChecked(prefs->GetShowSplash());
  if (m_pUseDM != nullptr) m_pUseDM->setCurrentIndex(prefs->GetUseDM());
  if (m_pStyle != nullptr) {
    const QString style = prefs->GetStyleName();
    const int at = m_pStyle->findText(style, Qt::MatchExactly);
    if (at >= 0)
      m_pStyle->setCurrentIndex(at);
    else if (m_pStyle->isEditable())
      m_pStyle->setEditText(style);
    else
      m_pStyle->setItemText(m_pStyle->currentIndex(), style);
  }
  m_pDlg->show();
}

void CSysAdvancedDlg::OKButtonSlot() {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  if (m_pDeviceNotification != nullptr)
    CSysCfgPreferences::Instance()->SetSoundDeviceNotification(m_pDeviceNotification->isChecked());
  if (m_pSplashScreen != nullptr) prefs->SetShowSplash(m_pSplashScreen->isChecked());
  if (m_pUseDM != nullptr) prefs->SetUseDM(m_pUseDM->currentIndex());
  if (m_pDlg != nullptr) m_pDlg->hide();
}

void CSysAdvancedDlg::CancelButtonSlot() {
  if (m_pDlg != nullptr) m_pDlg->hide();
}
