// DUIAdminSysTab.cpp: the system tab's controls, loading and saving with its prompts, and ending
// the console for a logout.
#include "DUIAdminSysTab.h"

#include "AdminCameraFlags.h"
#include "AdminCommon.h"
#include "AdminPlugin.h"
#include "AdminRights.h"
#include "DvrAdminModel.h"
#include "DvrSystemConfigModel.h"
#include "GuiEncoderCfgAg.h"
#include "GuiNVRCfgAg.h"

#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/GuiEncoderCfgAgAdmin.h"
#include "System/GuiMessages.h"
#include "System/GuiNVRCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

namespace {
// Ask's answer when the operator takes the first button. Save and ButtonUpdateSoftwareSlot compare
// with it, so any other answer counts as a no.
constexpr int kFirstButton = 0x400;
// Save hands this to ExitApplication when the operator agrees to a logout; it is stored as the
// console's exit code just after the main window is told to close.
constexpr int kLogoutExitCode = 10;

// Translated text of `key`; the key itself without a translation.
QString Tr(const char* key) {
  // GetText fills `text` before isEmpty reads it, since && works from left to right. A key found
  // with an empty translation is treated like a missing one, so a box or button shows the key
  // rather than nothing.
  QString text;
  const QString name = QString::fromLatin1(key);
  return CZtTrans::Instance()->GetText(name, &text) && !text.isEmpty() ? text : name;
}

// Builds one catalogue message with a single argument and returns its expanded words, or an empty
// string when the catalogue gives no text. The byte array is a named local so that the pointer
// passed to MfiMsg stays valid until after Eval. The inner block ends the evaluator before the
// text it worked on is released.
QString CatalogueText(RK_UINT32 id, const QString& arg) {
  const QByteArray utf8 = arg.toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, utf8.constData());
  if (text == nullptr) return QString();
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

// One number from 0 to 255, in three alternatives: up to 199 with optional leading digits, 200 to
// 249, and 250 to 255. "7", "007" and "255" match; "256" fits none of them. The group captures
// nothing and has no anchors, so that IPv4Pattern can repeat it.
const QString& OctetPattern() {
  static const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
  return octet;
}

// Four octets with literal dots between them, still without anchors: the constructor adds "^" and
// "$" itself, because the host validator needs this pattern as one branch of an alternation.
QString IPv4Pattern() {
  const QString& octet = OctetPattern();
  return octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") +
         octet;
}

// Selects the item whose text is `value`; otherwise an editable box shows it as its edit text and
// a fixed one puts it in place of its current item's text.
void SelectText(QComboBox* box, const QString& value) {
  const int at = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) {
    box->setCurrentIndex(at);
  } else if (box->isEditable()) {
    box->setEditText(value);
  } else if (box->currentIndex() >= 0) {
    // The current item's old text is lost from the list. With items 1200 and 2400, 1200 current
    // and a value of 9600, the box then offers 9600 and 2400. In return currentText gives back the
    // device's own value, so saving an untouched box does not change it.
    box->setItemText(box->currentIndex(), value);
  } else {
    box->addItem(value);
  }
}

// Sets the widget's own font on it again and has its layout measure it afresh. Null is accepted,
// so callers can pass a control that the form does not have.
void RefreshFont(QWidget* widget) {
  if (widget == nullptr) return;
  widget->setFont(widget->font());
  widget->updateGeometry();
}

// The encoder's serial port as its device object holds it.
const char* const kBaudAttr = "SerialBaudRate";
const char* const kDataBitsAttr = "SerialDataBits";
const char* const kParityAttr = "SerialParity";
const char* const kStopBitsAttr = "SerialStopBits";

// An attribute that is absent or not a decimal number reads as 0; callers that must tell "absent"
// from 0 ask HasSerialSettings first.
int IntAttribute(const COnlineDeviceObj* device, const char* name) {
  return device->GetAttribute(QString::fromLatin1(name)).toInt(nullptr, 10);
}

// The baud rate stands for all four serial attributes. GetDeviceProperties asks this before it
// touches the boxes, as otherwise an encoder without the attributes would put "0" into them.
bool HasSerialSettings(const COnlineDeviceObj* device) {
  return !device->GetAttribute(QString::fromLatin1(kBaudAttr)).isEmpty();
}

// The device takes its attributes as a whole map, so one value is changed in the full map and the
// map is set again; setting a map with just this entry would drop the others.
void SetIntAttribute(COnlineDeviceObj* device, const char* name, int value) {
  ZtStringMap attributes = device->GetAttributes();
  attributes[QString::fromLatin1(name)] = QString::number(value);
  device->SetAttributes(attributes);
}

// The addresses are compared as text, so a device counts as this machine only when its address is
// written exactly as GetHostIpAddress writes it.
bool SameHost(const COnlineDeviceObj* device) {
  return device->GetIPAddress() == QString::fromStdString(CUtility::GetHostIpAddress());
}

// The recorders of the store's list in order; taken under the list lock.
QList<COnlineDeviceObj*> Recorders() {
  CDataStore* store = CDataStore::Instance();
  // Without a type registered under this key there is nothing to compare with, and the result is
  // an empty list rather than each device whose type happens to be empty.
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("NVR"));
  QList<COnlineDeviceObj*> recorders;
  if (type.isEmpty()) return recorders;
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  for (int at = 0; at < store->m_onlineDeviceList.count(); ++at) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(at);
    if (device == nullptr) break;
    // The version is cut from the device's type before the comparison, so recorders of different
    // versions of the type are found alike.
    if (CUtility::TypeWithoutVersion(device->GetDeviceType()) == type) recorders.append(device);
  }
  return recorders;
}

// The device manager for one call, released after it.
class Facade {
 public:
  // Takes one reference to the plugin, which the destructor gives back on each way out of the
  // caller's block, an early return or an exception included. The plugin can be null: test the
  // object as a bool before using "->", which does not check.
  Facade() : m_plugin(AdminGetPlugin("DMAbstract")) {}
  ~Facade() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // A copy would release the same reference a second time.
  Facade(const Facade&) = delete;
  Facade& operator=(const Facade&) = delete;
  IDMAbstract* operator->() const { return static_cast<IDMAbstract*>(m_plugin); }
  explicit operator bool() const { return m_plugin != nullptr; }

 private:
  IZtPlugin* m_plugin;
};

// A host name by RFC 1123: labels of letters, digits and inner hyphens, at most 63 each.
QString HostPattern() {
  // The first and last characters plus up to 61 between them make the 63 of a label. "cam-1.site"
  // matches; "-cam" and "cam-" do not, as a hyphen may stand neither first nor last.
  return QStringLiteral(
      "(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
      "*");
}
}  // namespace

const char* const CDUIAdminSysTab::TAB_NAME = "DUIAdminSysDialog";
const char* const CDUIAdminSysTab::UI_FILE_NAME = "fDUIAdminSysTab";
const char* const CDUIAdminSysTab::m_strSysConfigDlg = "DUIAdminSysDialog";
// Run by ButtonUpdateSoftwareSlot unless the environment variable VARNO_UPDATE_MANAGER names
// another program.
const char* const CDUIAdminSysTab::kUpdateManager = "/usr/local/Varno/Updates/update_manager";
// InitializeControls asks for this right once and keeps the answer in m_bMayChange, which MayAct
// and the enabling of the pages rest on.
const char* const CDUIAdminSysTab::kSysCfgSetRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";

// The validators are made here, before any page exists, because InitializeControls and LoadPage
// only attach them to fields. Building the page again therefore reuses the same two objects.
CDUIAdminSysTab::CDUIAdminSysTab() : LMXTabBase(nullptr) {
  m_strUIFileName = UI_FILE_NAME;
  m_strTabName = TAB_NAME;
  setObjectName(QString::fromLatin1(TAB_NAME));
  m_pIPAddressValidator = new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^") + IPv4Pattern() + QStringLiteral("$")), this);
  // The outer group makes "^" and "$" apply to both branches. Without it the pattern would read as
  // "starts with an address" or "ends with a host name", and text around either would pass.
  m_pHostValidator = new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^(?:") + IPv4Pattern() + QStringLiteral("|") + HostPattern() +
                         QStringLiteral(")$")),
      this);
}

// The validators are children of this object too. Deleting one here takes it out of the parent's
// list of children, so QObject's destructor does not delete it again.
CDUIAdminSysTab::~CDUIAdminSysTab() {
  delete m_pMap;
  m_pMap = nullptr;
  delete m_model;
  m_model = nullptr;
  delete m_pIPAddressValidator;
  m_pIPAddressValidator = nullptr;
  delete m_pHostValidator;
  m_pHostValidator = nullptr;
  m_mapTimeZonesToRegion.clear();
}

// While m_bBuilding is set, Load, UpdateAutoLogin and UpdateEstimatedStorage leave out their
// reports, so calls made in the course of building are not recorded as if someone had asked for
// them. The flag has to be cleared again after the base call, or later loads would go unrecorded.
QWidget* CDUIAdminSysTab::InitializeTab(QTabWidget* tabWidget, QPushButton* applyButton) {
  Report(QStringLiteral("tab:sys:init"));
  m_ApplyButton = applyButton;
  m_strUIFileName = UI_FILE_NAME;
  m_bBuilding = true;
  QWidget* page = LMXTabBase::InitializeTab(tabWidget, QStringLiteral("admin"), QString());
  m_bBuilding = false;
  return page;
}

// Enters a control in the row and column map and returns it, so that lookup, placing and
// assignment fit in one statement. A null control passes straight through: the member stays null,
// and the code that loads or saves it tests for that.
template <class W>
W* CDUIAdminSysTab::Place(W* widget, int row, int column, int rowSpan, int columnSpan) {
  if (widget != nullptr && m_pMap != nullptr) m_pMap->add(widget, row, column, rowSpan, columnSpan);
  return widget;
}

// Finds the form's controls, wires them, fills the serial boxes, makes the model and asks for the
// user's right, in that order. A control the form lacks leaves a null member and a missing model
// leaves m_model null; neither stops the page, and the result is true in both cases.
bool CDUIAdminSysTab::InitializeControls() {
  // A page built again gets a new map, a new model and the region map of the new model.
  delete m_pMap;
  m_pMap = new WidgetMap;
  delete m_model;
  m_model = nullptr;
  // LoadAndMapTimeZonesToRegions fills only an empty map, so without this the zones of the deleted
  // model would stay in use.
  m_mapTimeZonesToRegion.clear();
  m_zonesWithoutRegion.clear();
  // Only entries 1, 2 and 4 are set again further down. The others stay null, which
  // ComboBoxIndexToStampLocation answers with NONE.
  for (int i = 0; i < kOverlayCount; ++i) {
    m_pOverlayLocationBoxes[i] = nullptr;
    m_pOverlayEnableBoxes[i] = nullptr;
  }
  // Marks the page as changed when the control signals. The signals chosen for boxes and check
  // boxes, activated and clicked, come from the operator alone, but textChanged, valueChanged,
  // timeChanged and dateChanged also fire when the program sets a value. That is why LoadPage
  // clears m_Dirty as its last step.
  auto dirty = [this](auto* sender, auto signal) {
    if (sender != nullptr) connect(sender, signal, this, &LMXTabBase::DirtySlot);
  };
  const auto comboActivated = qOverload<int>(&QComboBox::activated);
  const auto spinChanged = qOverload<int>(&QSpinBox::valueChanged);

  m_pTabWidget = Place(qobject_cast<QTabWidget*>(getItemPtr("tabWidget14")), 0, 0, 1, 5);
  m_pEditSiteName = Place(getEditPtr("editSiteName"), 1, 0, 1, 3);
  dirty(m_pEditSiteName, &QLineEdit::textChanged);
  m_pAutoLoginCheckBox = Place(getCheckBoxPtr("autoLoginCheckBox"), 2, 0, 1, 1);
  dirty(m_pAutoLoginCheckBox, &QCheckBox::clicked);
  m_pUserComboBox = Place(getComboBoxPtr("userComboBox"), 2, 1, 1, 1);
  dirty(m_pUserComboBox, comboActivated);
  if (m_pUserComboBox != nullptr) m_pUserComboBox->setMaxVisibleItems(6);
  m_pAutoLoginTimeout = Place(getSpinBoxPtr("autoLoginTimeout"), 2, 2, 1, 1);
  dirty(m_pAutoLoginTimeout, spinChanged);
  m_pComboVideoFormat = Place(getComboBoxPtr("comboVideoFormat"), 3, 0, 1, 3);
  dirty(m_pComboVideoFormat, comboActivated);
  m_pButtonUpdateSoftware = Place(getButtonPtr("buttonUpdateSoftware"), 4, 0, 1, 3);
  if (m_pButtonUpdateSoftware != nullptr) {
    dirty(m_pButtonUpdateSoftware, &QPushButton::clicked);
    connect(m_pButtonUpdateSoftware, &QPushButton::clicked, this, &CDUIAdminSysTab::ButtonUpdateSoftwareSlot);
  }
  m_pModelLabel = getLabelPtr("modelLabel");
  m_pBaseSoftwareLabel = getLabelPtr("basesoftwareversion");
  m_pUpdatedSoftwareLabel = getLabelPtr("updatedversion");
  m_pStorageLabel = getLabelPtr("storageLabel");
  m_pStorageTimeLabel = getLabelPtr("storageTimeLabel");
  m_pCurrentUserLabel = getLabelPtr("currentUserLabel");
  m_pTimeFormatBox = Place(getComboBoxPtr("timeFormatBox"), 11, 0, 1, 1);
  dirty(m_pTimeFormatBox, comboActivated);
  RefreshFont(m_pTimeFormatBox);
  m_pDateFormatBox = Place(getComboBoxPtr("dateFormatBox"), 12, 0, 1, 1);
  dirty(m_pDateFormatBox, comboActivated);
  RefreshFont(m_pDateFormatBox);
  m_pGroupBoxSystemClock = getGroupBoxPtr("groupBoxSystemClock");
  m_pComboTimeZone2 = Place(getComboBoxPtr("comboTimeZone2"), 13, 0, 1, 1);
  if (m_pComboTimeZone2 != nullptr) {
    // activated comes only from a choice by the operator, not from setCurrentIndex. FillTimeZones
    // therefore fills the zone box itself after it has selected a region.
    connect(m_pComboTimeZone2, comboActivated, this, &CDUIAdminSysTab::TimeZoneRegionChanged);
    dirty(m_pComboTimeZone2, comboActivated);
    RefreshFont(m_pComboTimeZone2);
    m_pComboTimeZone2->setMaxVisibleItems(6);
  }
  m_pComboTimeZone = Place(getComboBoxPtr("comboTimeZone"), 13, 1, 1, 1);
  if (m_pComboTimeZone != nullptr) {
    dirty(m_pComboTimeZone, comboActivated);
    RefreshFont(m_pComboTimeZone);
    m_pComboTimeZone->setMaxVisibleItems(6);
  }
  m_pDateEditSystemTime = Place(qobject_cast<QTimeEdit*>(getItemPtr("dateEditSystemTime")), 14, 0, 1, 1);
  dirty(m_pDateEditSystemTime, &QTimeEdit::timeChanged);
  m_pDateEditSystemDate = Place(qobject_cast<QDateEdit*>(getItemPtr("dateEditSystemDate")), 15, 0, 1, 1);
  dirty(m_pDateEditSystemDate, &QDateEdit::dateChanged);
  CDataStore::Instance()->SetUpDateTimeEdits(m_pDateEditSystemDate, m_pDateEditSystemTime);
  m_pEditNTPConfigIP = Place(getEditPtr("editNTPConfigIP"), 16, 0, 1, 1);
  dirty(m_pEditNTPConfigIP, &QLineEdit::textChanged);
  // A time server may be given by name or by address, so this field takes the wider validator; the
  // DNS server and the three network fields accept addresses only.
  if (m_pEditNTPConfigIP != nullptr) m_pEditNTPConfigIP->setValidator(m_pHostValidator);
  m_pComboBoxNetAddressing = Place(getComboBoxPtr("comboBoxNetAddressing"), 21, 0, 1, 1);
  if (m_pComboBoxNetAddressing != nullptr) {
    dirty(m_pComboBoxNetAddressing, comboActivated);
    connect(m_pComboBoxNetAddressing, comboActivated, this, &CDUIAdminSysTab::AddressingChangedSlot);
  }
  m_pEditNetIPAddress = Place(getEditPtr("editNetIPAddress"), 22, 0, 1, 1);
  dirty(m_pEditNetIPAddress, &QLineEdit::textChanged);
  m_pEditSubnetMask = Place(getEditPtr("editSubnetMask"), 23, 0, 1, 1);
  dirty(m_pEditSubnetMask, &QLineEdit::textChanged);
  m_pEditDefaultGateway = Place(getEditPtr("editDefaultGateway"), 24, 0, 1, 1);
  dirty(m_pEditDefaultGateway, &QLineEdit::textChanged);
  m_pComboBoxBandwidthLimit = Place(getComboBoxPtr("bandwidthLimit"), 25, 0, 1, 1);
  dirty(m_pComboBoxBandwidthLimit, comboActivated);
  m_pComboBoxBandwidthSessions = Place(getComboBoxPtr("bandwidthSessions"), 25, 1, 1, 1);
  dirty(m_pComboBoxBandwidthSessions, comboActivated);
  m_pEditDNSServer = Place(getEditPtr("editDNSServer"), 26, 0, 1, 1);
  dirty(m_pEditDNSServer, &QLineEdit::textChanged);
  if (m_pEditDNSServer != nullptr) m_pEditDNSServer->setValidator(m_pIPAddressValidator);
  m_pCheckBoxEnableVPN = Place(getCheckBoxPtr("checkBoxEnableVPN"), 28, 0, 1, 1);
  dirty(m_pCheckBoxEnableVPN, &QCheckBox::clicked);
  m_pLabelVPNAccessKey = getLabelPtr("labelVPNAccessKey");
  m_pButtonResetVPNKey = Place(getButtonPtr("buttonResetVPNKey"), 28, 1, 1, 1);
  if (m_pButtonResetVPNKey != nullptr)
    connect(m_pButtonResetVPNKey, &QPushButton::clicked, this, &CDUIAdminSysTab::ButtonResetVPNKeySlot);
  m_pCheckBoxEnableSSH = Place(getCheckBoxPtr("checkBoxEnableSSH"), 29, 0, 1, 1);
  dirty(m_pCheckBoxEnableSSH, &QCheckBox::clicked);
  m_pCheckBoxEnableDDNS = Place(getCheckBoxPtr("checkBoxEnableDDNS"), 31, 0, 1, 1);
  dirty(m_pCheckBoxEnableDDNS, &QCheckBox::clicked);
  m_pComboServices = Place(getComboBoxPtr("comboServices"), 32, 0, 1, 1);
  dirty(m_pComboServices, comboActivated);
  m_pButtonForceDDNSUpdate = Place(getButtonPtr("buttonForceDDNSUpdate"), 32, 1, 1, 1);
  if (m_pButtonForceDDNSUpdate != nullptr)
    connect(m_pButtonForceDDNSUpdate, &QPushButton::clicked, this, &CDUIAdminSysTab::ForceDDNSUpdateSlot);
  m_pEditDDNS = Place(getEditPtr("editDDNS"), 33, 0, 1, 1);
  dirty(m_pEditDDNS, &QLineEdit::textChanged);
  m_pEditUser = Place(getEditPtr("editUser"), 34, 0, 1, 1);
  dirty(m_pEditUser, &QLineEdit::textChanged);
  m_pEditPassword = Place(getEditPtr("editPassword"), 35, 0, 1, 1);
  dirty(m_pEditPassword, &QLineEdit::textChanged);
  // This hides the characters on the screen only; text() still returns the real password, which
  // Save passes to the model.
  if (m_pEditPassword != nullptr) m_pEditPassword->setEchoMode(QLineEdit::Password);
  // Pointers to the members let one loop look up and wire the four boxes, in rows 41 to 44 of the
  // map. The two arrays must keep the same order, or a member would get another setting's box.
  QComboBox** serial[] = {&m_pBpsEditBox, &m_pParityBox, &m_pDataBitsSBox, &m_pStopBitsSBox};
  const char* const serialNames[] = {"bpsEditBox", "parityBox", "dataBitsSBox", "stopBitsSBox"};
  for (int i = 0; i < 4; ++i) {
    *serial[i] = Place(getComboBoxPtr(serialNames[i]), 41 + i, 0, 1, 1);
    if (*serial[i] == nullptr) continue;
    dirty(*serial[i], comboActivated);
    // A choice in any of the four boxes goes to the encoder at once; Save does not send the serial
    // settings.
    connect(*serial[i], comboActivated, this, &CDUIAdminSysTab::SaveEncoderDeviceProperties);
  }
  m_pOutputFormatBox = Place(getComboBoxPtr("outputFormatBox"), 51, 0, 1, 1);
  dirty(m_pOutputFormatBox, comboActivated);
  m_pOverscanAdjustBox = Place(getSpinBoxPtr("overscanAdjustBox"), 52, 0, 1, 1);
  dirty(m_pOverscanAdjustBox, spinChanged);
  m_pCameraNameCBox = Place(getCheckBoxPtr("cameraNameCBox"), 53, 0, 1, 1);
  dirty(m_pCameraNameCBox, &QCheckBox::clicked);
  m_pCameraNameBox = Place(getComboBoxPtr("cameraNameBox"), 53, 1, 1, 1);
  dirty(m_pCameraNameBox, comboActivated);
  m_pRecordingStatusCBox = Place(getCheckBoxPtr("recordingStatusCBox"), 54, 0, 1, 1);
  dirty(m_pRecordingStatusCBox, &QCheckBox::clicked);
  m_pRecordingStatusBox = Place(getComboBoxPtr("recordingStatusBox"), 54, 1, 1, 1);
  dirty(m_pRecordingStatusBox, comboActivated);
  m_pDateTimeCBox = Place(getCheckBoxPtr("dateTimeCBox"), 55, 0, 1, 1);
  dirty(m_pDateTimeCBox, &QCheckBox::clicked);
  m_pDateTimeBox = Place(getComboBoxPtr("dateTimeBox"), 55, 1, 1, 1);
  dirty(m_pDateTimeBox, comboActivated);

  // The indexes are the overlay numbers that the model's DisplayOverlays takes. LoadPage and Save
  // walk the same three, 1, 2 and 4, so an overlay added here must be added to both loops as well.
  m_pOverlayLocationBoxes[1] = m_pDateTimeBox;
  m_pOverlayLocationBoxes[2] = m_pCameraNameBox;
  m_pOverlayLocationBoxes[4] = m_pRecordingStatusBox;
  m_pOverlayEnableBoxes[1] = m_pDateTimeCBox;
  m_pOverlayEnableBoxes[2] = m_pCameraNameCBox;
  m_pOverlayEnableBoxes[4] = m_pRecordingStatusCBox;

  // Needs the serial boxes found above, but no model: the values come from the encoder's device
  // object. Setting the boxes does not emit activated, so nothing is sent back to the encoder.
  GetDeviceProperties();

  if (m_pTabWidget != nullptr) {
    // The index moves on only when a page stays. Once page 1 is removed the former page 2 is the
    // new page 1, and a plain count would skip it.
    for (int i = 0; i < m_pTabWidget->count();) {
      if (m_pTabWidget->widget(i)->objectName() == QLatin1String("tabWidgetVPN")) {
        // removeTab takes the page out of view but does not delete it, so the VPN controls found
        // above remain valid and are still loaded and saved.
        m_pTabWidget->removeTab(i);
      } else {
        ++i;
      }
    }
  }

  // Without the hardware manager there is no model: the page shows its form and saves nothing. A
  // plain PC has none, which is no error there; a manager listed that cannot be made is one.
  m_model = nullptr;
  if (!DvrSystemConfigModel::HardwareManagerListed()) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral(
            "The System page has no hardware manager on this installation: it shows and saves none "
            "of the machine's settings"),
        0);
  } else {
    try {
      // The administration model is needed only to obtain the configuration model. That one
      // outlives this block and belongs to the tab, which deletes it when the page is built again
      // and in the destructor.
      DvrAdminModel admin;
      m_model = admin.GetSystemConfigModel();
    } catch (const CRkException& e) {
      // The page goes on as it does without a hardware manager: m_model stays null, which
      // LoadPage, Save and MayAct test for.
      CMsgLogger::Instance()->LogException(e, 1);
      m_model = nullptr;
    }
  }

  m_bMayChange = adminrights::Holds(kSysCfgSetRight);
  if (!m_bMayChange && m_pTabWidget != nullptr) {
    // Disabling a page greys the controls on it while the tabs can still be switched and read.
    // This covers the display only; Save and the button slots ask MayAct for themselves.
    for (const char* name : {"tabWidgetGeneral", "tabWidgetTime", "tabWidgetNetwork", "tabWidgetDDNS",
                             "tabWidgetSerial", "tabWidgetDisplay"}) {
      if (QWidget* page = m_pTabWidget->findChild<QWidget*>(QString::fromLatin1(name)))
        page->setEnabled(false);
    }
  }
  return true;
}

// The common gate of Save and of the slots that act at once. The null test has to come first, as
// HasAccess is called through the model; callers rely on it too and use m_model without another
// check once this is true.
bool CDUIAdminSysTab::MayAct() const { return m_model != nullptr && m_model->HasAccess() && m_bMayChange; }

// The locations in the box start one above its indexes: location 3 is item 2, and
// ComboBoxIndexToStampLocation adds the 1 again. NONE has no item of its own, so it shows the
// first one while LoadPage leaves the overlay's check box off.
int CDUIAdminSysTab::StampLocationToComboBoxIndex(MONITOR_CONFIGURATION::STAMP_LOCATION location) {
  if (location == MONITOR_CONFIGURATION::NONE) return 0;
  return static_cast<int>(location) - 1;
}

// The check box decides first: an overlay switched off is NONE whatever location its box shows. An
// overlay number out of range or without controls is NONE as well, so Save can pass the result on
// unchecked.
MONITOR_CONFIGURATION::STAMP_LOCATION CDUIAdminSysTab::ComboBoxIndexToStampLocation(int overlay) const {
  if (overlay < 0 || overlay >= kOverlayCount) return MONITOR_CONFIGURATION::NONE;
  const QCheckBox* enabled = m_pOverlayEnableBoxes[overlay];
  const QComboBox* location = m_pOverlayLocationBoxes[overlay];
  if (enabled == nullptr || location == nullptr || !enabled->isChecked()) return MONITOR_CONFIGURATION::NONE;
  return static_cast<MONITOR_CONFIGURATION::STAMP_LOCATION>(location->currentIndex() + 1);
}

// Separate from LoadPage so that Save can fill the page again without a load being recorded.
void CDUIAdminSysTab::Load() {
  if (!m_bBuilding) Report(QStringLiteral("tab:sys:load"));
  LoadPage();
}

// Reads the model afresh and then copies it into the controls, so edits that were not saved are
// lost. Without a model the controls keep what they show and only the change mark is cleared.
void CDUIAdminSysTab::LoadPage() {
  if (m_model != nullptr) {
    DvrSystemConfigModel* model = m_model;
    model->Load();
    if (m_pOutputFormatBox != nullptr) m_pOutputFormatBox->setCurrentIndex(0);
    UpdateAutoLogin();
    GetVideoFormat();
    if (m_pEditSiteName != nullptr) m_pEditSiteName->setText(model->SiteName());
    FillTimeZones();
    model->LoadDateTimeFormat();
    // Date and time are shown as the model holds them, without conversion to the computer's zone;
    // Save builds its value in the same way, so an untouched clock compares equal.
    if (m_pDateEditSystemDate != nullptr) m_pDateEditSystemDate->setDate(model->SystemDateTime().date());
    if (m_pDateEditSystemTime != nullptr) m_pDateEditSystemTime->setTime(model->SystemDateTime().time());
    if (m_pDateFormatBox != nullptr) m_pDateFormatBox->setCurrentIndex(model->GetDateEditFormat());
    if (m_pTimeFormatBox != nullptr) m_pTimeFormatBox->setCurrentIndex(model->GetTimeEditFormat());
    if (m_pEditNTPConfigIP != nullptr) m_pEditNTPConfigIP->setText(model->TimeServerIP());
    const std::pair<QLineEdit*, QString> addresses[] = {{m_pEditNetIPAddress, model->StaticIP()},
                                                        {m_pEditSubnetMask, model->SubnetMask()},
                                                        {m_pEditDefaultGateway, model->DefaultGateway()}};
    for (const auto& [edit, text] : addresses) {
      if (edit == nullptr) continue;
      edit->setText(text);
      // A validator restrains typing, not setText, so a stored address that it would refuse is
      // still shown for the operator to correct.
      edit->setValidator(m_pIPAddressValidator);
    }
    if (m_pEditDNSServer != nullptr) m_pEditDNSServer->setText(model->DNSServer());
    if (m_pComboBoxNetAddressing != nullptr) {
      RefreshFont(m_pComboBoxNetAddressing);
      m_pComboBoxNetAddressing->setCurrentIndex(model->NetworkAddressing());
    }
    if (m_pEditDDNS != nullptr) m_pEditDDNS->setText(model->DDNS());
    if (m_pEditUser != nullptr) m_pEditUser->setText(model->Username());
    if (m_pEditPassword != nullptr) m_pEditPassword->setText(model->Password());
    const std::pair<QComboBox*, QString> bandwidth[] = {
        {m_pComboBoxBandwidthLimit, model->BandwidthLimit()},
        {m_pComboBoxBandwidthSessions, model->BandwidthSessions()}};
    for (const auto& [box, value] : bandwidth) {
      if (box == nullptr) continue;
      RefreshFont(box);
      // From the first item on until one matches; the last item stays when none does.
      for (int i = 0; i < box->count(); ++i) {
        box->setCurrentIndex(i);
        if (box->currentText() == value) break;
      }
    }
    if (m_pComboServices != nullptr) {
      // The old items go first, or each load would add the services again. The list must be filled
      // before the index is set, because an index beyond the items selects nothing.
      m_pComboServices->clear();
      m_pComboServices->addItems(model->DDNSServices());
      m_pComboServices->setCurrentIndex(model->Services());
    }
    if (m_pCheckBoxEnableDDNS != nullptr) m_pCheckBoxEnableDDNS->setChecked(model->EnableDDNS());
    if (m_pCheckBoxEnableVPN != nullptr) m_pCheckBoxEnableVPN->setChecked(model->EnableVPN());
    if (m_pLabelVPNAccessKey != nullptr)
      m_pLabelVPNAccessKey->setText(VPNKeyDisplay(model->VPNSecurityKey()));
    if (m_pCheckBoxEnableSSH != nullptr) m_pCheckBoxEnableSSH->setChecked(model->EnableSSH());
    GetSystemInformation();
    // Called by hand because setting the addressing box above does not emit activated, and so
    // AddressingChangedSlot has not run.
    SetNetworkWidgetState();
    if (m_pOutputFormatBox != nullptr) {
      const int format = model->Format();
      // The items are in another order than the model's numbers: format 0 is item 1, format 1 is
      // item 2 and anything else is item 0. Save holds the reverse and must be changed together
      // with this line.
      m_pOutputFormatBox->setCurrentIndex(format == 0 ? 1 : format == 1 ? 2 : 0);
    }
    if (m_pOverscanAdjustBox != nullptr) m_pOverscanAdjustBox->setValue(model->OverscanAdjust());
    for (int overlay : {1, 2, 4}) {
      const MONITOR_CONFIGURATION::STAMP_LOCATION location = model->DisplayOverlays(overlay);
      if (m_pOverlayLocationBoxes[overlay] != nullptr)
        m_pOverlayLocationBoxes[overlay]->setCurrentIndex(StampLocationToComboBoxIndex(location));
      if (m_pOverlayEnableBoxes[overlay] != nullptr)
        m_pOverlayEnableBoxes[overlay]->setChecked(location != MONITOR_CONFIGURATION::NONE);
    }
  }
  // Must stay last: the setText, setValue, setDate and setTime calls above have set the mark
  // through their signals.
  m_Dirty = false;
}

// Refills the user list and then selects the configured user. It can be called by itself to bring
// the list up to date without loading the rest of the page, and does nothing without a model.
void CDUIAdminSysTab::UpdateAutoLogin() {
  if (!m_bBuilding) Report(QStringLiteral("tab:sys:autologin"));
  if (m_model == nullptr || m_pUserComboBox == nullptr) return;
  m_pUserComboBox->clear();
  m_pUserComboBox->addItems(m_model->UserList());
  int enabled = 0;
  QString userName;
  int timeout = 0;
  m_model->CurrentAutologinInfor(enabled, userName, timeout);
  // The name is looked up with its exact case; one that is not in the list changes no selection.
  const int at = m_pUserComboBox->findText(userName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) m_pUserComboBox->setCurrentIndex(at);
  if (m_pAutoLoginCheckBox != nullptr) m_pAutoLoginCheckBox->setChecked(enabled != 0);
  if (m_pAutoLoginTimeout != nullptr) m_pAutoLoginTimeout->setValue(timeout);
  RefreshFont(m_pUserComboBox);
}

// Translates the caption, the text and the buttons by their keys and returns the box's answer, to
// be compared with kFirstButton. A null button key leaves that button's text empty.
int CDUIAdminSysTab::Ask(const char* caption, const char* text, const char* button0, const char* button1) {
  return ZtMessageBox::information(nullptr, Tr(caption), Tr(text),
                                   button0 != nullptr ? Tr(button0) : QString(),
                                   button1 != nullptr ? Tr(button1) : QString(), QString(), 0, -1);
}

// Copies the page into the model and saves in two stages. General, DDNS, VPN, SSH, bandwidth,
// overlay and video format settings are sent at once. Output format, overscan, clock, zone, time
// server and network are only set in the model and sent after the operator agrees to a restart or
// logout. When both are refused, the closing LoadPage loads the model again and drops those
// changes. False means a missing address, no permission or a failed time or network change.
bool CDUIAdminSysTab::Save() {
  Report(QStringLiteral("tab:sys:save"));
  // Item 0 is fixed addressing, the one choice that needs an address. The test comes before
  // anything is copied or sent, so a refusal leaves the settings untouched.
  if (m_pEditNetIPAddress != nullptr && m_pEditNetIPAddress->text().isEmpty() &&
      m_pComboBoxNetAddressing != nullptr && m_pComboBoxNetAddressing->currentIndex() == 0) {
    Ask("ADMIN_SYSCONFIG_MSG", "ADMIN_IPADDR_REQ", "", "DLG_CANCEL");
    return false;
  }
  // A page without a model has nothing to save, which counts as success, not as a refusal.
  if (m_model == nullptr) return true;
  // A user who may not change the settings saves nothing, whatever the page shows.
  if (!MayAct()) return false;
  DvrSystemConfigModel* model = m_model;
  if (m_pEditSiteName != nullptr) model->SiteName(m_pEditSiteName->text());
  model->SaveDateTimeFormat(m_pDateFormatBox != nullptr ? m_pDateFormatBox->currentIndex() : 0,
                            m_pTimeFormatBox != nullptr ? m_pTimeFormatBox->currentIndex() : 0);
  if (m_pComboBoxBandwidthLimit != nullptr) model->BandwidthLimit(m_pComboBoxBandwidthLimit->currentText());
  if (m_pComboBoxBandwidthSessions != nullptr)
    model->BandwidthSessions(m_pComboBoxBandwidthSessions->currentText());
  if (m_pCheckBoxEnableSSH != nullptr) model->EnableSSH(m_pCheckBoxEnableSSH->isChecked());
  if (m_pCheckBoxEnableVPN != nullptr) model->EnableVPN(m_pCheckBoxEnableVPN->isChecked());
  if (m_pCheckBoxEnableDDNS != nullptr) model->EnableDDNS(m_pCheckBoxEnableDDNS->isChecked());
  if (m_pEditDDNS != nullptr) model->DDNS(m_pEditDDNS->text());
  if (m_pEditUser != nullptr) model->Username(m_pEditUser->text());
  if (m_pEditPassword != nullptr) model->Password(m_pEditPassword->text());
  if (m_pComboServices != nullptr) model->Services(m_pComboServices->currentIndex());
  for (int overlay : {1, 2, 4}) model->DisplayOverlays(overlay, ComboBoxIndexToStampLocation(overlay));
  if (m_pUserComboBox != nullptr)
    model->SaveAutoLoginInfo(m_pUserComboBox->currentText(),
                             m_pAutoLoginCheckBox != nullptr && m_pAutoLoginCheckBox->isChecked(),
                             m_pAutoLoginTimeout != nullptr ? m_pAutoLoginTimeout->value() : 0);
  // The Save calls follow after the values have been copied into the model, as they send what the
  // model holds.
  model->SaveGeneralData();
  model->SaveDDNSData();
  model->SaveVPNData();
  model->SaveSSHData();
  model->SaveBandwidthThrottleData();
  model->SaveDisplayOverlays();
  // The video format is kept as an attribute of this machine's recorder, so it goes through the
  // device manager and not through the model.
  SaveVideoFormat();
  if (m_pOverscanAdjustBox != nullptr) model->OverscanAdjust(m_pOverscanAdjustBox->value());
  if (m_pOutputFormatBox != nullptr) {
    const int index = m_pOutputFormatBox->currentIndex();
    // The reverse of the choice in LoadPage: item 0 is format 2, item 1 is format 0 and item 2 is
    // format 1. With no item selected none of the tests holds and the model keeps its format.
    if (index == 0) model->Format(2);
    if (index == 1) model->Format(0);
    if (index == 2) model->Format(1);
  }
  if (m_pDateEditSystemDate != nullptr && m_pDateEditSystemTime != nullptr) {
    const QTime time = m_pDateEditSystemTime->time();
    // The model keeps wall-clock fields as UTC: a time in the computer's zone would differ from
    // them by that zone's offset and count as a change.
    model->SystemDateTime(QDateTime(m_pDateEditSystemDate->date(),
                                    QTime(time.hour(), time.minute(), time.second(), 0), Qt::UTC));
  }
  // Until a zone is shown (an unknown configured one shows none) the model keeps its own.
  const QString zone = ChosenZoneName();
  if (!zone.isEmpty()) model->TimeZone(zone);
  if (m_pEditNTPConfigIP != nullptr) {
    model->TimeServerIP(m_pEditNTPConfigIP->text());
    // Reads the value back, so that the field shows what the model holds rather than what was
    // typed.
    m_pEditNTPConfigIP->setText(model->TimeServerIP());
  }
  if (m_pComboBoxNetAddressing != nullptr) model->NetworkAddressing(m_pComboBoxNetAddressing->currentIndex());
  if (m_pEditNetIPAddress != nullptr) {
    model->StaticIP(CleanIPAddress(m_pEditNetIPAddress->text()));
    m_pEditNetIPAddress->setText(model->StaticIP());
  }
  if (m_pEditSubnetMask != nullptr) {
    model->SubnetMask(CleanIPAddress(m_pEditSubnetMask->text()));
    m_pEditSubnetMask->setText(model->SubnetMask());
  }
  if (m_pEditDefaultGateway != nullptr) {
    // An empty gateway becomes the machine's own address. The address field must have been handled
    // before this, since its text is by now the model's cleaned value.
    const QString gateway = m_pEditDefaultGateway->text().isEmpty() && m_pEditNetIPAddress != nullptr
                                ? m_pEditNetIPAddress->text()
                                : m_pEditDefaultGateway->text();
    model->DefaultGateway(CleanIPAddress(gateway));
    m_pEditDefaultGateway->setText(model->DefaultGateway());
  }
  if (m_pEditDNSServer != nullptr) {
    model->DNSServer(m_pEditDNSServer->text());
    m_pEditDNSServer->setText(model->DNSServer());
  }

  bool restart = false;
  // The model can tell what changed only after the values above were set. The restart question
  // comes first because a restart also saves format, overscan and time server; the two questions
  // below are asked only when there is no restart.
  if (model->TimeChanged() || model->NetworkChanged())
    restart = Ask("ADMIN_REBOOT_TITLE", "ADMIN_REBOOT_MSG", "DLG_REBOOT", "DLG_UNDO") == kFirstButton;
  bool logout = false;
  if ((model->FormatChanged() || model->OverscanAdjustChanged()) && !restart)
    logout = Ask("ADMIN_LOGOUT_TITLE", "ADMIN_LOGOUT_MSG", "DLG_LOGOUT", "DLG_UNDO") == kFirstButton;
  bool timeServer = false;
  if (model->TimeServerChanged() && !restart)
    timeServer =
        Ask("ADMIN_REBOOT_TITLE", "ADMIN_TIMESERVER_CHANGE", "DLG_REBOOT", "DLG_UNDO") == kFirstButton;
  if (logout || restart) {
    model->AdjustRecordingSchedules();
    model->SaveFormat();
    model->SaveOverscanAdjust();
  }
  // The time server has a question of its own, so it can be saved without a restart. In that case,
  // if no logout was chosen either, control runs on to the closing LoadPage.
  if (timeServer || restart) model->SaveTimeServer();
  if (restart) {
    // Without a chosen zone the model sends no time by design: only a zone it could not send fails.
    const bool time = model->SaveTimeData() || ChosenZoneName().isEmpty();
    // Both saves run even when the first one fails, so that the message below can name each change
    // that did not go through.
    const bool network = model->SaveNetworkData();
    if (time && network) {
      // The console goes down behind this box while the time and network changes take effect.
      ZtMessageBox::textBox(nullptr, Tr("DLG_REBOOT"), Tr("DLG_WAIT_REBOOT"), -1, -1, -1);
      return true;
    }
    // Nothing restarts after a failed change: say what failed instead of waiting for ever.
    QStringList failed;
    if (!time) failed << Tr("ADMIN_TIME_SAVE_FAILED");
    if (!network) failed << Tr("ADMIN_NETWORK_SAVE_FAILED");
    ZtMessageBox::information(nullptr, Tr("ADMIN_REBOOT_TITLE"), failed.join(QLatin1Char('\n')), Tr("DLG_OK"),
                              QString(), QString(), 0, -1);
    // Shows the settings as the model now loads them, in place of edits that may have been taken
    // only in part.
    LoadPage();
    return false;
  }
  if (logout) {
    ExitApplication(kLogoutExitCode);
    return true;
  }
  LoadPage();
  return true;
}

// Logs the user's departure, closes the main window and records the exit code. The log entry comes
// first, so that the name is read from the preferences before the window closes. Without a main
// window it shows a message, changes nothing and returns false.
bool CDUIAdminSysTab::ExitApplication(int exitCode) {
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) {
    DisplayTxtMessage(QStringLiteral("Logout/Shutdown error"), QString(), nullptr);
    return false;
  }
  CDataStore* store = CDataStore::Instance();
  CMsgLogger::Instance()->LogText(
      CatalogueText(MSG_INFO_USER_LOGOFF_1, store->GetPreferences()->GetUserName()), 0);
  main->close();
  store->SetExitCode(exitCode);
  return true;
}

// Shows nothing when the factory has no message box. The static cast rests on the factory giving a
// CDUIMessageBox under that name.
void CDUIAdminSysTab::DisplayTxtMessage(QString title, QString text, QWidget* parent) {
  IZtPlugin* plugin = AdminGetPlugin("CDUIMessageBox");
  if (plugin == nullptr) return;
  auto* box = static_cast<CDUIMessageBox*>(plugin);
  box->SetParentWidget(parent);
  box->SetMessage(title, text);
  plugin->Release(-1);
}

// Returns true whatever the model answers, and also without a model. Save calls the model directly
// instead, because there the answer decides between the restart box and the failure message.
bool CDUIAdminSysTab::SaveTimeData() {
  if (m_model != nullptr) m_model->SaveTimeData();
  return true;
}

bool CDUIAdminSysTab::SaveNetworkData() {
  if (m_model != nullptr) m_model->SaveNetworkData();
  return true;
}

// ---- Time zones by region.

namespace {
// Cuts at the first slash only, so "America/Argentina/Salta" gives "America" and
// "Argentina/Salta". A name without a slash, such as "UTC", becomes both region and zone.
void SplitZone(const std::string& name, std::string& region, std::string& zone) {
  const std::string::size_type slash = name.find('/');
  if (slash == std::string::npos) {
    region = name;
    zone = name;
  } else {
    region = name.substr(0, slash);
    zone = name.substr(slash + 1);
  }
}
}  // namespace

void CDUIAdminSysTab::LoadAndMapTimeZonesToRegions() {
  // The map is filled once for each model; InitializeControls empties it when it makes a new one.
  if (!m_mapTimeZonesToRegion.empty() || m_model == nullptr) return;
  for (const QString& name : m_model->GetTimeZoneNames()) {
    std::string region;
    std::string zone;
    SplitZone(name.toStdString(), region, zone);
    // A name that starts or ends with its only slash has an empty half and could not be shown or
    // put together again, so it is left out.
    if (region.empty() || zone.empty()) continue;
    m_mapTimeZonesToRegion[region].push_back(zone);
    // Remembers which regions are complete names. Once split, "UTC" and a name written "UTC/UTC"
    // look the same, and ChosenZoneName needs this set to tell them apart.
    if (name.indexOf(QLatin1Char('/')) < 0) m_zonesWithoutRegion.insert(region);
  }
}

// Joins the two boxes into a full zone name, undoing SplitZone: "America" with "Argentina/Salta"
// gives "America/Argentina/Salta". It is empty while either box has no selection, which Save takes
// to mean that the model's zone is to be left alone.
QString CDUIAdminSysTab::ChosenZoneName() const {
  if (m_pComboTimeZone2 == nullptr || m_pComboTimeZone == nullptr || m_pComboTimeZone2->currentIndex() < 0 ||
      m_pComboTimeZone->currentIndex() < 0)
    return QString();
  QString region = m_pComboTimeZone2->currentText();
  const QString zone = m_pComboTimeZone->currentText();
  // A name without "/" is its own region and zone: it is sent as it is.
  if (region == zone && m_zonesWithoutRegion.count(region.toStdString()) != 0) return region;
  return region + QStringLiteral("/") + zone;
}

// Both parts come back empty without a model, so the callers find no matching region or zone and
// select none.
void CDUIAdminSysTab::GetSelectedTimeZone(std::string& region, std::string& zone) {
  region.clear();
  zone.clear();
  if (m_model != nullptr) SplitZone(m_model->TimeZone().toStdString(), region, zone);
}

void CDUIAdminSysTab::FillTimeZones() {
  LoadAndMapTimeZonesToRegions();
  // Cleared before the region is known: when no region matches, FillZones is not called and zones
  // from an earlier load would otherwise remain.
  if (m_pComboTimeZone != nullptr) m_pComboTimeZone->clear();
  if (m_pComboTimeZone2 == nullptr) return;
  m_pComboTimeZone2->clear();
  std::string region;
  std::string zone;
  GetSelectedTimeZone(region, zone);
  int chosen = -1;
  int at = 0;
  for (const auto& entry : m_mapTimeZonesToRegion) {
    // Qt makes the first item added to an empty box the current one, so the right selection, or
    // none, can be set only after the loop.
    m_pComboTimeZone2->addItem(QString::fromStdString(entry.first));
    if (entry.first == region) chosen = at;
    ++at;
  }
  // A configured zone of no region shown selects nothing: a save then leaves the zone alone.
  m_pComboTimeZone2->setCurrentIndex(chosen);
  if (chosen >= 0) FillZones(true);
}

void CDUIAdminSysTab::TimeZoneRegionChanged() { FillZones(false); }

// Lists the zones of the shown region and selects the configured one if it is among them. If not,
// a load selects nothing, so that a save keeps the configured zone, while a region picked by the
// operator gets its first zone. With "Europe/Paris" configured, picking a region that has no
// "Paris" shows that region's first zone; going back to "Europe" shows "Paris" again.
void CDUIAdminSysTab::FillZones(bool fromLoad) {
  if (m_pComboTimeZone2 == nullptr || m_pComboTimeZone == nullptr) return;
  QString regionText = m_pComboTimeZone2->currentText();
  if (regionText.isEmpty()) {
    if (m_mapTimeZonesToRegion.empty()) return;
    regionText = m_pComboTimeZone2->itemText(0);
  }
  LoadAndMapTimeZonesToRegions();
  std::string region;
  std::string zone;
  GetSelectedTimeZone(region, zone);
  const auto found = m_mapTimeZonesToRegion.find(regionText.toStdString());
  // The test comes before the box is cleared, so an unknown region leaves the zones as they are.
  if (found == m_mapTimeZonesToRegion.end()) return;
  m_pComboTimeZone->clear();
  int chosen = -1;
  for (size_t i = 0; i < found->second.size(); ++i) {
    m_pComboTimeZone->addItem(QString::fromStdString(found->second[i]));
    if (chosen < 0 && found->second[i] == zone) chosen = static_cast<int>(i);
  }
  m_pComboTimeZone->setCurrentIndex(chosen >= 0 || fromLoad ? chosen : 0);
}

// ---- Network, dynamic DNS and remote access.

void CDUIAdminSysTab::AddressingChangedSlot() { SetNetworkWidgetState(); }

void CDUIAdminSysTab::ButtonAdvancedVPNSecuritySlot() {}

// Only fixed addressing, item 0, lets the address, mask and gateway be edited. The fields are
// disabled and not emptied, so their text is there again when the operator switches back, and Save
// still hands it to the model.
void CDUIAdminSysTab::SetNetworkWidgetState() {
  const bool fixed = m_pComboBoxNetAddressing != nullptr && m_pComboBoxNetAddressing->currentIndex() == 0;
  for (QLineEdit* edit : {m_pEditNetIPAddress, m_pEditSubnetMask, m_pEditDefaultGateway}) {
    if (edit != nullptr) edit->setEnabled(fixed);
  }
}

QString CDUIAdminSysTab::CleanIPAddress(QString address) {
  if (address.isEmpty()) return QString(QLatin1String(""));
  QStringList octets = address.split(QLatin1Char('.'));
  while (octets.size() < 4) octets.append(QString());
  octets = octets.mid(0, 4);
  for (QString& octet : octets) {
    qsizetype zeros = 0;
    while (zeros < octet.size() && octet.at(zeros) == QLatin1Char('0')) ++zeros;
    octet = octet.mid(zeros);
    // A part made up of zeros alone has lost all its digits above and gets one back.
    if (octet.isEmpty()) octet = QStringLiteral("0");
  }
  return octets.join(QLatin1Char('.'));
}

// Sets the key in groups of four for reading. The second position counts the first gap, 4 + 3 + 4
// = 11, so the order of the two lines matters: "ABCDEFGHIJKL" becomes "ABCD - EFGHIJKL" and then
// "ABCD - EFGH - IJKL". Keys under four characters stay as they are. The result is for the label
// only, not for use as a key.
QString CDUIAdminSysTab::VPNKeyDisplay(QString key) {
  const QString gap = QStringLiteral(" - ");
  if (key.size() >= 4) key.insert(4, gap);
  if (key.size() >= 11) key.insert(11, gap);
  return key;
}

// Acts at once and does not wait for Save, hence its own test of the right; MayAct also ensures
// that there is a model.
void CDUIAdminSysTab::ForceDDNSUpdateSlot() {
  if (!MayAct()) return;
  m_model->RestartDDNS();
}

// The key is replaced at once, without waiting for Save, and the label then shows the one the
// model returned.
void CDUIAdminSysTab::ButtonResetVPNKeySlot() {
  if (!MayAct()) return;
  const QString key = m_model->ResetVPNSecurityKey();
  if (m_pLabelVPNAccessKey != nullptr) m_pLabelVPNAccessKey->setText(VPNKeyDisplay(key));
}

// ---- Information, storage, video format, serial port and update.

QString CDUIAdminSysTab::GetLocalNVR() {
  // The first recorder with this machine's address counts, online or not, so the video format can
  // be looked up and stored by its UDN while the recorder is offline. LocalOnlineNVR is the
  // stricter search.
  for (COnlineDeviceObj* recorder : Recorders()) {
    if (SameHost(recorder)) return recorder->GetUdn();
  }
  return QString();
}

// Also requires the recorder to be online, because the capacity shown by GetSystemInformation is
// asked of the recorder through its agent. Null when there is none; callers then leave the storage
// labels alone.
COnlineDeviceObj* CDUIAdminSysTab::LocalOnlineNVR() {
  for (COnlineDeviceObj* recorder : Recorders()) {
    if (recorder->GetState() == ONLINE && SameHost(recorder)) return recorder;
  }
  return nullptr;
}

// Returns the first online encoder that has this machine's address, or null, which the callers
// test for. The host address is fetched before the loop, outside the list lock, and the lock is
// taken and let go again in each round.
COnlineDeviceObj* CDUIAdminSysTab::GetEncoderDeviceObj() {
  CDataStore* store = CDataStore::Instance();
  const QString host = QString::fromStdString(CUtility::GetHostIpAddress());
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  // One step of the walk at a time under the list lock; nothing else is asked while it is held.
  for (;;) {
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    COnlineDeviceObj* device = it.current();
    if (device == nullptr) return nullptr;
    ++it;
    // Either the object's own class or the class registered for its type, taken without the
    // version, makes it an encoder.
    const bool encoder = store->GetDeviceObjClassName(device) == QLatin1String("COnlineEncoderDeviceObj") ||
                         store->IsDeviceObjClass(QStringLiteral("COnlineEncoderDeviceObj"),
                                                 CUtility::TypeWithoutVersion(device->GetDeviceType()));
    if (encoder && device->GetState() == ONLINE && device->GetIPAddress() == host) return device;
  }
}

void CDUIAdminSysTab::GetSystemInformation() {
  CDataStore* store = CDataStore::Instance();
  if (m_pCurrentUserLabel != nullptr) m_pCurrentUserLabel->setText(store->GetPreferences()->GetUserName());
  COnlineDeviceObj* recorder = LocalOnlineNVR();
  if (m_pBaseSoftwareLabel != nullptr) m_pBaseSoftwareLabel->setText(CUtility::GetBaseVersion());
  if (m_pUpdatedSoftwareLabel != nullptr) m_pUpdatedSoftwareLabel->setText(CUtility::GetImageVersion());
  if (COnlineDeviceObj* encoder = GetEncoderDeviceObj()) {
    if (m_pModelLabel != nullptr)
      m_pModelLabel->setText(encoder->GetAttribute(QStringLiteral("SYS_UpnpModelName")));
  }
  // User, versions and model name do not depend on a recorder and are already shown; the rest of
  // the method asks about storage and needs one.
  if (recorder == nullptr) return;
  UpdateEstimatedStorage(recorder);
  IZtPlugin* plugin = AdminGetPlugin(STR_NVRCFG_AGENT);
  if (plugin == nullptr) return;
  try {
    RK_UINT32 capacity = 0;
    // An exception from the agent is caught here and logged, so that the plugin is still released
    // below and the page goes on loading. The storage label then keeps its old text.
    if (IGuiNVRCfgAgAdmin* nvr = AsNVRCfgAgentAdmin(plugin)) nvr->GetHDCapacity(recorder, capacity);
    if (m_pStorageLabel != nullptr) m_pStorageLabel->setText(QString::number(capacity));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  plugin->Release(-1);
}

// Shows the recorder's estimated storage time from the device manager. Null means this machine's
// online recorder. If none is found, or the question fails, the label keeps its last text.
void CDUIAdminSysTab::UpdateEstimatedStorage(COnlineDeviceObj* recorder) {
  if (!m_bBuilding) {
    Report(QStringLiteral("tab:sys:storage ") +
           (recorder != nullptr ? recorder->GetUDN() : QStringLiteral("-")));
  }
  if (m_pStorageTimeLabel == nullptr) return;
  if (recorder == nullptr) recorder = LocalOnlineNVR();
  if (recorder == nullptr) return;
  Facade facade;
  if (!facade) return;
  QString text;
  try {
    facade->GetDeviceAttributeValue(recorder->GetUdn(), QStringLiteral("est_storage"), &text);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }
  m_pStorageTimeLabel->setText(text);
}

// Without a recorder on this machine the box stays as it is. An empty attribute selects the first
// item, and a format the list does not know is put into the box by SelectText, so that the next
// save writes it back unchanged.
void CDUIAdminSysTab::GetVideoFormat() {
  if (m_pComboVideoFormat == nullptr) return;
  const QString name = GetLocalNVR();
  if (name.isEmpty()) return;
  Facade facade;
  if (!facade) return;
  QString text;
  try {
    facade->GetDeviceAttributeValue(name, QStringLiteral("video_format"), &text);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }
  if (text.isEmpty()) {
    m_pComboVideoFormat->setCurrentIndex(0);
  } else {
    SelectText(m_pComboVideoFormat, text);
  }
}

void CDUIAdminSysTab::SaveVideoFormat() {
  if (m_pComboVideoFormat == nullptr) return;
  const QString name = GetLocalNVR();
  const QString text = m_pComboVideoFormat->currentText();
  if (name.isEmpty()) return;
  {
    // The block gives the device manager back before the administration plugin is told. When the
    // attribute could not be set the method returns from within it, and the new format is not
    // announced.
    Facade facade;
    if (!facade) return;
    try {
      facade->SetDeviceAttributeValue(name, QStringLiteral("video_format"), text);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return;
    }
  }
  UpdateVideoFormat(text);
}

void CDUIAdminSysTab::UpdateVideoFormat(QString format) {
  IZtPlugin* plugin = AdminGetPlugin("AdminPlugin");
  if (plugin == nullptr) return;
  // The cast is checked, so a plugin of another class under this name is only released again.
  if (auto* admin = dynamic_cast<CAdminPlugin*>(plugin)) admin->UpdateVideoFormat(format);
  plugin->Release(-1);
}

void CDUIAdminSysTab::GetDeviceProperties() {
  COnlineDeviceObj* encoder = GetEncoderDeviceObj();
  if (encoder == nullptr || !HasSerialSettings(encoder)) return;
  const std::pair<QComboBox*, const char*> texts[] = {
      {m_pBpsEditBox, kBaudAttr}, {m_pDataBitsSBox, kDataBitsAttr}, {m_pStopBitsSBox, kStopBitsAttr}};
  for (const auto& [box, attribute] : texts) {
    if (box != nullptr) SelectText(box, QString::number(IntAttribute(encoder, attribute)));
  }
  // Parity is stored as the item's index, whereas the other three are stored as the number their
  // item shows. SaveEncoderDeviceProperties writes them by the same rule.
  if (m_pParityBox != nullptr) m_pParityBox->setCurrentIndex(IntAttribute(encoder, kParityAttr));
}

// Sends all four settings even when one box changed, as the agent takes them together. They are
// first stored in the encoder's device object and then read back from it for the call, so the
// object and the message carry the same numbers. A box the form lacks counts as 0.
void CDUIAdminSysTab::SaveEncoderDeviceProperties() {
  if (!MayAct()) return;
  COnlineDeviceObj* encoder = GetEncoderDeviceObj();
  if (encoder == nullptr) return;
  auto number = [](const QComboBox* box) {
    return box != nullptr ? box->currentText().toInt(nullptr, 10) : 0;
  };
  SetIntAttribute(encoder, kBaudAttr, number(m_pBpsEditBox));
  SetIntAttribute(encoder, kDataBitsAttr, number(m_pDataBitsSBox));
  SetIntAttribute(encoder, kParityAttr, m_pParityBox != nullptr ? m_pParityBox->currentIndex() : 0);
  SetIntAttribute(encoder, kStopBitsAttr, number(m_pStopBitsSBox));
  IZtPlugin* plugin = AdminGetPlugin(STR_ENCODERCFG_AGENT);
  if (plugin == nullptr) return;
  try {
    if (IGuiEncoderCfgAgAdmin* agent = AsEncoderCfgAgentAdmin(plugin))
      agent->SendConfiguration(encoder, IntAttribute(encoder, kBaudAttr),
                               IntAttribute(encoder, kDataBitsAttr), IntAttribute(encoder, kParityAttr),
                               IntAttribute(encoder, kStopBitsAttr));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  plugin->Release(-1);
}

void CDUIAdminSysTab::ButtonUpdateSoftwareSlot() {
  if (!MayAct()) return;
  const QString program = qEnvironmentVariableIsSet("VARNO_UPDATE_MANAGER")
                              ? qEnvironmentVariable("VARNO_UPDATE_MANAGER")
                              : QString::fromLatin1(kUpdateManager);
  // The check runs to its end; the operator waits for its answer.
  const int status = QProcess::execute(program, {QStringLiteral("-check")});
  // execute returns a negative number when the program could not be started or crashed. That has
  // to be told apart from the other answers before the next test, which takes any status but 0 as
  // an update to install.
  if (status < 0) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("The software update manager could not be run: ") + program, 1);
    ZtMessageBox::information(nullptr, Tr("UPDATE_SW_TEXT"), Tr("SOFTWARE_UPDATE_CHECK_FAILED"), QString(),
                              Tr("DLG_CANCEL"), QString(), 0, -1);
    return;
  }
  if (status != 0) {
    if (Ask("UPDATE_SW_TEXT", "SOFTWARE_UPDATE_OKAY_TO_INSTALL", "DLG_OK", "DLG_CANCEL") == kFirstButton) {
      // Started detached, so that the installation goes on when the console itself ends.
      QProcess::startDetached(program, {});
      ZtMessageBox::information(nullptr, Tr("ADMIN_REBOOT_TITLE"), Tr("ADMIN_REBOOT_MSG"), QString(),
                                QString(), QString(), 0, -1);
    }
    return;
  }
  ZtMessageBox::information(nullptr, Tr("UPDATE_SW_TEXT"), Tr("SOFTWARE_UPDATE_NOT_AVAILABLE"), QString(),
                            Tr("DLG_CANCEL"), QString(), 0, -1);
}
