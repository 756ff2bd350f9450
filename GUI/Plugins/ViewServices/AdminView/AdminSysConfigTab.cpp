// AdminSysConfigTab.cpp: the system configuration tab: building the page, change tracking,
// validation, saving and leaving.
#include "AdminSysConfigTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/PtzLockDefaults.h"
#include "System/RkException.h"
#include "System/RkTimeZone.h"
#include "System/SysCfgPreferences.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPtrList.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Builds the page once from its UI file, loads the controls, tracks edits and writes them back.
// InitSysConfigTab looks up and connects the controls, then runs InitControls, which loads from
// the system manager or, without one, through the local agent. Any edit enables Apply, and an
// enabled Apply is the sign of unsaved work that saving and leaving go by. Saving validates first
// and then writes key by key, with the session preferences following the keys the manager
// accepted. Declining to save with reload sets m_bCanceled, so the next Show event loads the
// controls again.
constexpr int kMaxDwell = 259200;
// A position in the time zone combo box, counted from 0, so 27 selects the 28th entry. It applies
// when the manager's time zone key is empty.
constexpr int kDefaultTimeZoneIndex = 27;

QColor PickWithDialog(const QColor& current, QWidget* parent) {
  return QColorDialog::getColor(current, parent);
}

// One picker for all instances of the tab. SetColourPicker turns null back into the default, so
// chooseColour can call it without a check.
CAdminSysConfigTab::ColourPicker g_picker = &PickWithDialog;

bool Granted(const char* token) {
  return CDataStore::Instance()->CheckAccess(QLatin1String(token), QString(), QString());
}

// Present and not hidden itself: a control in a hidden group box still counts.
bool Visible(const QWidget* widget) { return widget != nullptr && !widget->isHidden(); }
// isEnabled is also false when a parent is disabled, so a control in a disabled group box is not
// usable. The PTZ settings rely on this: without the PTZ service they are neither editable nor
// written.
bool Usable(const QWidget* widget) { return Visible(widget) && widget->isEnabled(); }

void Hide(QWidget* widget) {
  if (widget != nullptr) widget->hide();
}

// Null entries are skipped, so callers can pass controls that the UI file does not contain.
void EnableAll(std::initializer_list<QWidget*> widgets, bool on) {
  for (QWidget* widget : widgets) {
    if (widget != nullptr) widget->setEnabled(on);
  }
}

// The button's palette is where a chosen colour is kept until saving: loading paints it there and
// saving reads it back through this function.
QColor Background(const QPushButton* button) {
  return button->palette().brush(QPalette::Current, button->backgroundRole()).color();
}

void SetBackground(QPushButton* button, const QColor& colour) {
  QPalette palette = button->palette();
  // Set for all colour groups, because Background reads the current one. Otherwise a button that
  // gets disabled, as the watermark's does when the watermark is off, could report a different
  // colour.
  palette.setBrush(QPalette::All, button->backgroundRole(), QBrush(colour, Qt::SolidPattern));
  button->setPalette(palette);
}

// Drops the stored alpha so that the button shows a solid colour: 0x00FF0000 would be fully
// transparent red and comes out as 0xFFFF0000.
QColor Opaque(std::uint32_t argb) {
  QColor colour = QColor::fromRgba(argb);
  colour.setAlpha(255);
  return colour;
}

// The facade for one pass; empty when it cannot be had.
class DeviceManager {
 public:
  DeviceManager() : m_plugin(AdminGetPlugin("DMAbstract"), 0) {}
  // The interface belongs to the plugin held by this object, so callers keep the DeviceManager
  // alive for as long as they use the pointer, and they check for null.
  IDMAbstract* get() { return m_plugin.IsEmpty() != 0 ? nullptr : AdminNeighbour<IDMAbstract>(&*m_plugin); }

 private:
  CZtAutoRef<IZtPlugin> m_plugin;
};

}  // namespace

// An entry whose user data is a number other than 0 is shown but cannot be chosen. An entry
// without user data converts to 0 and stays selectable.
Qt::ItemFlags CZtComboBoxModel::flags(const QModelIndex& index) const {
  return index.data(Qt::UserRole).toInt() == 0 ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

CAdminSysConfigTab::CAdminSysConfigTab() = default;

CAdminSysConfigTab::~CAdminSysConfigTab() = default;

void CAdminSysConfigTab::SetColourPicker(ColourPicker picker) {
  g_picker = picker != nullptr ? picker : &PickWithDialog;
}

template <class T>
T* CAdminSysConfigTab::find(const char* name) const {
  // Null when the page is not loaded, when the name is absent or when the child has another type.
  // This is why the members are tested before use throughout.
  return m_pSysCfgDlg != nullptr ? m_pSysCfgDlg->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Looks each key up once and then answers from m_texts. An empty result is kept as well, so it is
// not asked for again.
QString CAdminSysConfigTab::text(const char* key) {
  const QString k = QLatin1String(key);
  auto it = m_texts.find(k);
  if (it == m_texts.end())
    it = m_texts.insert(k, SlotGetResource(QStringLiteral("Labels"), k, QStringLiteral("text")));
  return it.value();
}

bool CAdminSysConfigTab::mayChange() const { return Granted(kSysCfgSetRight); }

bool CAdminSysConfigTab::IsTimeServerAddress(const QString& text) {
  // It reaches the clock's configuration elsewhere: nothing but an address or a plain host name.
  static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
  const QRegularExpressionMatch dotted = ipv4.match(text);
  if (dotted.hasMatch()) {
    for (int part = 1; part <= 4; ++part) {
      if (dotted.captured(part).toInt() > 255) return false;
    }
    return true;
  }
  if (text.isEmpty() || text.size() > 253) return false;
  // One to 63 characters, with no hyphen at either end: one character, up to 61 in the middle and
  // one more. An empty label fails, so doubled and trailing dots are refused too.
  static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
  const QStringList labels = text.split(QLatin1Char('.'));
  bool allDigits = true;
  for (const QString& l : labels) {
    if (!label.match(l).hasMatch()) return false;
    for (const QChar c : l) allDigits = allDigits && c.isDigit();
  }
  // A dotted number that is no address is a mistyped address, not a name.
  return !allDigits;
}

// The key holds the colour's 32 bits as a signed decimal number: opaque white, 0xFFFFFFFF, becomes
// -1 and opaque black, 0xFF000000, becomes -16777216.
QString CAdminSysConfigTab::ColourText(std::uint32_t argb) {
  return QString::number(static_cast<std::int32_t>(argb));
}

// Searches the whole text without regard to case, and the first hit wins: a text with both HIGH
// and MED gives HIGH. Text with neither, including an empty one, gives LOW.
QString CAdminSysConfigTab::VideoConfigOf(const QString& setting) {
  const QString upper = setting.toUpper();
  if (upper.contains(QLatin1String("HIGH"))) return QStringLiteral("HIGH");
  if (upper.contains(QLatin1String("MED"))) return QStringLiteral("MEDIUM");
  return QStringLiteral("LOW");
}

QWidget* CAdminSysConfigTab::InitSysConfigTab(QTabWidget* tabs, QPushButton* applyButton) {
  // A second call returns the existing page and ignores its arguments. Building again would add
  // another tab and connect the signals twice.
  if (m_pSysCfgDlg != nullptr) return m_pSysCfgDlg;
  m_pSysCfgDlg = SlotLoadDialog(QStringLiteral("fAdminSysDlg.ui"), tabs, QStringLiteral("AdminSysDlg"),
                                QStringLiteral("admin"), QString(), QString());
  if (m_pSysCfgDlg == nullptr) return nullptr;
  m_pSysCfgDlg->setObjectName(QStringLiteral("AdminSysDlg"));
  m_pTabWidget = tabs;
  if (tabs != nullptr) tabs->addTab(m_pSysCfgDlg, m_pSysCfgDlg->windowIcon(), m_pSysCfgDlg->windowTitle());
  // The filter serves two purposes: Escape is kept from the page, and a Show event reloads it
  // after a cancelled edit.
  m_pSysCfgDlg->installEventFilter(this);
  // Taken once, while the page is built, and it decides which controls are looked up and which are
  // hidden. Loading and saving the manager's keys test this member again, while InitControls asks
  // for the current state.
  m_bDMIsOnline = CUtility::DMIsAvailable();
  const bool sm = m_bDMIsOnline;
  // Line edits and spin boxes also signal when the code sets them, whereas a combo box's activated
  // comes only from the user. Loading therefore enables Apply by itself, and InitControls has to
  // disable it at the end.
  const auto modified = [this] { ConfigModified(); };

  m_pSysCfgBox = find<QGroupBox>("sysCfgBox");
  if (m_pSysCfgBox != nullptr && sm) m_pSysCfgBox->setEnabled(mayChange());
  Hide(find<QWidget>("timeZoneLabel"));
  Hide(find<QWidget>("timeZoneBox"));
  if (sm) {
    m_pTimeZoneCB = find<QComboBox>("timeZoneCB");
    if (m_pTimeZoneCB != nullptr) {
      fillTimeZones();
      QObject::connect(m_pTimeZoneCB, &QComboBox::activated, this, modified);
    }
    m_pSecurityModeCB = find<QComboBox>("securityModeCB");
    if (m_pSecurityModeCB != nullptr) {
      // The register button is adjusted at once, before anything is saved, so the button reflects
      // the mode selected in the box.
      QObject::connect(m_pSecurityModeCB, &QComboBox::activated, this, [this] {
        SecurityModeSlot();
        ConfigModified();
      });
    }
  } else {
    Hide(find<QWidget>("securityModeLabel"));
    Hide(find<QWidget>("securityModeBox"));
  }
  if (sm) {
    m_pSMTPConfigIP = find<QLineEdit>("SMTPConfigIP");
    if (m_pSMTPConfigIP != nullptr)
      QObject::connect(m_pSMTPConfigIP, &QLineEdit::textChanged, this, modified);
  } else {
    Hide(find<QWidget>("mailServerLabel"));
    Hide(find<QWidget>("SMTPGroupBox"));
  }
  m_pNTPConfigIP = find<QLineEdit>("NTPConfigIP");
  if (m_pNTPConfigIP != nullptr) QObject::connect(m_pNTPConfigIP, &QLineEdit::textChanged, this, modified);
  m_pStartupInterval = find<QSpinBox>("startupInterval");
  if (m_pStartupInterval != nullptr) {
    // The range is set before connecting, because narrowing it can change the value and would then
    // signal an edit nobody made.
    m_pStartupInterval->setRange(60, 300);
    QObject::connect(m_pStartupInterval, &QSpinBox::valueChanged, this, modified);
    if (m_pNTPConfigIP != nullptr) QWidget::setTabOrder(m_pNTPConfigIP, m_pStartupInterval);
  }
  m_pRenewInterval = find<QSpinBox>("renewInterval");
  if (m_pRenewInterval != nullptr) {
    m_pRenewInterval->setRange(300, 86400);
    QObject::connect(m_pRenewInterval, &QSpinBox::valueChanged, this, modified);
    if (m_pStartupInterval != nullptr) QWidget::setTabOrder(m_pStartupInterval, m_pRenewInterval);
  }
  if (sm) {
    m_pPicQualityCB = find<QComboBox>("picqualityCB");
    if (m_pPicQualityCB != nullptr) {
      // Must be in place before GetPictureQualitySettings fills the box, since entries live in the
      // model and a later exchange would lose them. The page is its parent and deletes it.
      m_pPicQualityCB->setModel(
          new CZtComboBoxModel(m_pSysCfgDlg));  // NOLINT(cppcoreguidelines-owning-memory)
      QObject::connect(m_pPicQualityCB, &QComboBox::activated, this, modified);
    }
    m_pResetQualityBtn = find<QPushButton>("resetQualityBtn");
    if (m_pResetQualityBtn != nullptr)
      QObject::connect(m_pResetQualityBtn, &QPushButton::clicked, this,
                       [this] { ResetPictureQualitySlot(); });
  } else {
    Hide(find<QWidget>("pictureQualityBox"));
    Hide(find<QWidget>("pictureQualityLine"));
  }
  Hide(find<QWidget>("manualRecCfgBox"));
  // Registering devices needs both a manager and the right to get keys. Otherwise m_pRegisterBtn
  // is not looked up, and SecurityModeSlot returns early on the null pointer.
  if (sm && Granted(kGetKeysRight)) {
    m_pRegisterBtn = find<QPushButton>("RegisterBtn");
    if (m_pRegisterBtn != nullptr)
      QObject::connect(m_pRegisterBtn, &QPushButton::clicked, this, [this] { RegisterDevicesBtn(); });
  } else {
    Hide(find<QWidget>("registerBox"));
  }
  m_pWatermarkLineEdit = find<QLineEdit>("watermarkLineEdit");
  if (m_pWatermarkLineEdit != nullptr)
    QObject::connect(m_pWatermarkLineEdit, &QLineEdit::textChanged, this, modified);
  m_pCamNameCb = find<QComboBox>("camNameCb");
  m_pTimeStampCb = find<QComboBox>("timeStampCb");
  m_pWatermarkCb = find<QComboBox>("watermarkCb");
  for (QComboBox* box : {m_pCamNameCb, m_pTimeStampCb, m_pWatermarkCb}) {
    if (box != nullptr) QObject::connect(box, &QComboBox::activated, this, modified);
  }
  // Connected to clicked, which setChecked does not emit. Loading therefore has to enable or
  // disable the dependent fields itself after checking a button.
  const auto radio = [this](const char* name, void (CAdminSysConfigTab::*then)()) {
    auto* button = find<QRadioButton>(name);
    if (button != nullptr) {
      QObject::connect(button, &QRadioButton::clicked, this, [this, then] {
        ConfigModified();
        (this->*then)();
      });
    }
    return button;
  };
  m_pWatermarkOffBtn = radio("watermarkOffBtn", &CAdminSysConfigTab::WatermarkRadioBtnOff);
  m_pWatermarkOnBtn = radio("watermarkOnBtn", &CAdminSysConfigTab::WatermarkRadioBtnOn);
  const auto colour = [this](const char* name, void (CAdminSysConfigTab::*choose)()) {
    auto* button = find<QPushButton>(name);
    if (button != nullptr) {
      QObject::connect(button, &QPushButton::clicked, this, [this, choose] {
        (this->*choose)();
        ConfigModified();
      });
    }
    return button;
  };
  m_pCameraNameFontColor = colour("cameraNameFontColor", &CAdminSysConfigTab::CameraNameFontColor);
  m_pDateTimeFontColor = colour("dateTimeFontColor", &CAdminSysConfigTab::DateTimeFontColor);
  m_pWatermarkFontColor = colour("watermarkFontColor", &CAdminSysConfigTab::WatermarkFontColor);
  m_pPswdExpOnBtn = radio("pswdExpOnBtn", &CAdminSysConfigTab::PswdExpBtnOn);
  m_pPswdExpOffBtn = radio("pswdExpOffBtn", &CAdminSysConfigTab::PswdExpBtnOff);
  m_pPswdLenOnBtn = radio("pswdLenOnBtn", &CAdminSysConfigTab::PswdLenBtnOn);
  m_pPswdLenOffBtn = radio("pswdLenOffBtn", &CAdminSysConfigTab::PswdLenBtnOff);
  m_pPswdExpSpinBox = find<QSpinBox>("pswdExpSpinBox");
  if (m_pPswdExpSpinBox != nullptr) {
    m_pPswdExpSpinBox->setRange(1, 365);
    QObject::connect(m_pPswdExpSpinBox, &QSpinBox::valueChanged, this, modified);
  }
  m_pPswdExpWarnSpinBox = find<QSpinBox>("pswdExpWarnSpinBox");
  if (m_pPswdExpWarnSpinBox != nullptr)
    QObject::connect(m_pPswdExpWarnSpinBox, &QSpinBox::valueChanged, this, modified);
  m_pPswdLenSpinBox = find<QSpinBox>("pswdLenSpinBox");
  if (m_pPswdLenSpinBox != nullptr) {
    m_pPswdLenSpinBox->setRange(1, 99);
    QObject::connect(m_pPswdLenSpinBox, &QSpinBox::valueChanged, this, modified);
  }
  m_pPswdConfigGb = find<QGroupBox>("pswdConfigGb");
  // With LDAP enabled the password rules cannot be edited here. Their values are still loaded and
  // written back, because those passes test Visible and not Usable.
  if (m_pPswdConfigGb != nullptr && CSysCfgPreferences::Instance()->GetLDAPEnabled())
    m_pPswdConfigGb->setEnabled(false);
  setupPtzControls();
  m_pNVRButton = find<QPushButton>("nvrButton");
  Hide(m_pNVRButton);
  m_pAdvOptionsBtn = find<QPushButton>("sysAdvOpBtn");
  if (m_pAdvOptionsBtn != nullptr) {
    QObject::connect(m_pAdvOptionsBtn, &QPushButton::clicked, this, [this] { AdvancedOptionsBtnSlot(); });
    m_pAdvOptionsBtn->hide();
  }
  // Set last, just before loading. InitControls disables the button after filling the controls,
  // which makes the loaded values the unmodified state.
  m_pApplyBtn = applyButton;
  InitControls();
  return m_pSysCfgDlg;
}

// Entries are added in the manager's order, which matters because the stored time zone is a
// position in this list. If the call throws, the zones already in the list are still added.
void CAdminSysConfigTab::fillTimeZones() {
  DeviceManager dm;
  IDMAbstract* manager = dm.get();
  if (manager == nullptr) return;
  ZtPtrList<CRkTimeZone> zones;
  try {
    manager->GetTimeZonesSync(&zones);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  for (int i = 0; i < zones.count(); ++i) {
    CRkTimeZone* zone = zones.at(i);
    if (zone == nullptr) continue;
    m_pTimeZoneCB->addItem(QString::fromStdString(zone->GetName()));
    // The name has been copied into the combo box by now. The zone must not be touched after its
    // release.
    zone->Release(-1);
  }
}

// Meant to run once per page, as InitSysConfigTab ensures: a second run would append the note to
// the title again and connect each signal twice.
void CAdminSysConfigTab::setupPtzControls() {
  m_pPtzGroupBox = find<QGroupBox>("ptzGroupBox");
  const auto available = [] { return CUtility::IsPTZServiceAvail(false) == 1; };
  if (m_pPtzGroupBox != nullptr && !available()) {
    m_pPtzGroupBox->setEnabled(false);
    m_pPtzGroupBox->setTitle(m_pPtzGroupBox->title() + QStringLiteral("   (") +
                             text("PTZ_SERVICE_NOT_AVAILABLE") + QLatin1Char(')'));
  }
  m_pPTZLockSpinBox = find<QSpinBox>("ptzLockSpinBox");
  if (m_pPTZLockSpinBox != nullptr) {
    if (available()) {
      // Starts with the smallest of the three maxima. PTZLockComboSlot widens it once the unit is
      // known, so a box without a usable unit stays at 72.
      m_pPTZLockSpinBox->setRange(1, 72);
      QObject::connect(m_pPTZLockSpinBox, &QSpinBox::valueChanged, this, [this] { ConfigModified(); });
    } else {
      m_pPTZLockSpinBox->setEnabled(false);
    }
  }
  m_pPTZDwellSpinBox = find<QSpinBox>("ptzDwellSpinBox");
  if (m_pPTZDwellSpinBox != nullptr) {
    if (available()) {
      m_pPTZDwellSpinBox->setRange(1, kMaxDwell);
      QObject::connect(m_pPTZDwellSpinBox, &QSpinBox::valueChanged, this, [this] { ConfigModified(); });
    } else {
      m_pPTZDwellSpinBox->setEnabled(false);
    }
  }
  m_pPTZLockCB = find<QComboBox>("ptzLockCb");
  if (m_pPTZLockCB != nullptr) {
    if (available()) {
      QObject::connect(m_pPTZLockCB, &QComboBox::activated, this, [this] {
        // The new maximum may cut the time down, so the limit is applied before the page is marked
        // as modified.
        PTZLockComboSlot();
        ConfigModified();
      });
    } else {
      m_pPTZLockCB->setEnabled(false);
    }
  }
}

// Runs when the page is built and again on the first Show after a cancelled edit. It overwrites
// whatever the controls hold.
void CAdminSysConfigTab::InitControls() {
  if (CUtility::DMIsAvailable()) {
    GetSysConfigurationFromDM();
  } else {
    GetUPnPConfiguration();
    // The box clamps what it is given: an interval of 1 stays 1 in the member but shows as 60, the
    // lower end of the range.
    if (m_pStartupInterval != nullptr) m_pStartupInterval->setValue(static_cast<int>(m_nStartUpInterval));
    if (m_pRenewInterval != nullptr) m_pRenewInterval->setValue(static_cast<int>(m_nRenewInterval));
    if (m_pNTPConfigIP != nullptr) m_pNTPConfigIP->setText(m_strNTP_IP);
    // This field is looked up only if the manager was available when the page was built, so the
    // line matters when the manager has gone away since.
    if (Visible(m_pSMTPConfigIP)) m_pSMTPConfigIP->setText(CSysCfgPreferences::Instance()->GetSMTPServer());
  }
  // Filling the controls has enabled Apply through their change signals. Disabled any earlier, it
  // would end up enabled with nothing edited.
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
  m_bCanceled = false;
}

void CAdminSysConfigTab::ConfigModified() {
  if (m_pApplyBtn != nullptr && !m_pApplyBtn->isEnabled()) m_pApplyBtn->setEnabled(true);
}

void CAdminSysConfigTab::PictureQualityToggle() { ConfigModified(); }

// Acts only while the stored mode is 3, whatever the box shows. Selecting index 0 then disables
// the register button before saving, and going back to index 1 enables it again.
void CAdminSysConfigTab::SecurityModeSlot() {
  if (!Visible(m_pSecurityModeCB) || m_pRegisterBtn == nullptr) return;
  if (m_strDMSecMode != QLatin1String("3")) return;
  m_pRegisterBtn->setEnabled(m_pSecurityModeCB->currentIndex() != 0);
}

// Each unit's maximum is a sixtieth of the one before: 259200, 4320, 72. Lowering the maximum also
// clamps the current time, so 5000 under index 0 becomes 4320 on changing to index 1. An index
// other than 0 or 1 gets 72.
void CAdminSysConfigTab::PTZLockComboSlot() {
  if (m_pPTZLockSpinBox == nullptr || m_pPTZLockCB == nullptr) return;
  const int unit = m_pPTZLockCB->currentIndex();
  m_pPTZLockSpinBox->setMaximum(unit == 0 ? 259200 : unit == 1 ? 4320 : 72);
  m_pPTZLockSpinBox->adjustSize();
}

void CAdminSysConfigTab::WatermarkRadioBtnOn() {
  EnableAll({m_pWatermarkLineEdit, m_pWatermarkFontColor, m_pWatermarkCb}, true);
}
void CAdminSysConfigTab::WatermarkRadioBtnOff() {
  EnableAll({m_pWatermarkLineEdit, m_pWatermarkFontColor, m_pWatermarkCb}, false);
}
void CAdminSysConfigTab::PswdExpBtnOn() { EnableAll({m_pPswdExpSpinBox, m_pPswdExpWarnSpinBox}, true); }
void CAdminSysConfigTab::PswdExpBtnOff() { EnableAll({m_pPswdExpSpinBox, m_pPswdExpWarnSpinBox}, false); }
void CAdminSysConfigTab::PswdLenBtnOn() { EnableAll({m_pPswdLenSpinBox}, true); }
void CAdminSysConfigTab::PswdLenBtnOff() { EnableAll({m_pPswdLenSpinBox}, false); }

void CAdminSysConfigTab::chooseColour(QPushButton* button) {
  if (button == nullptr) return;
  const QColor current = Background(button);
  const QColor chosen = g_picker(current, button);
  // A cancelled dialog returns an invalid colour, which leaves the button as it was.
  if (chosen.isValid() && chosen != current) SetBackground(button, chosen);
}
void CAdminSysConfigTab::CameraNameFontColor() { chooseColour(m_pCameraNameFontColor); }
void CAdminSysConfigTab::DateTimeFontColor() { chooseColour(m_pDateTimeFontColor); }
void CAdminSysConfigTab::WatermarkFontColor() { chooseColour(m_pWatermarkFontColor); }

// The warning must be strictly shorter than the expiry period: 13 days against 14 passes, 14
// against 14 does not. If either box is absent there is nothing to compare.
bool CAdminSysConfigTab::ValidExpWarnDays() {
  if (m_pPswdExpWarnSpinBox == nullptr || m_pPswdExpSpinBox == nullptr) return true;
  if (m_pPswdExpWarnSpinBox->value() < m_pPswdExpSpinBox->value()) return true;
  ZtMessageBox::critical(nullptr, admincommon::Caption(), text("PWSD_WARNING_EXP_ERROR"), admincommon::kOk);
  m_pPswdExpWarnSpinBox->setFocus();
  return false;
}

// Returns true when nothing was modified or the save went through. False means the user stays with
// the edits, and Apply remains enabled for another try.
bool CAdminSysConfigTab::SaveSysConfigProperties() {
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled()) return true;
  const QString timeServer = m_pNTPConfigIP != nullptr ? m_pNTPConfigIP->text().trimmed() : QString();
  // An empty time server is allowed. Text is checked without its surrounding blanks, and both save
  // paths trim it in the same way.
  if (Visible(m_pNTPConfigIP) && !timeServer.isEmpty() && !IsTimeServerAddress(timeServer)) {
    QApplication::restoreOverrideCursor();
    ZtMessageBox::critical(nullptr, admincommon::Caption(), text("ADMIN_DEVICE_INVALID_IP_ADDR"),
                           admincommon::kOk);
    m_pNTPConfigIP->selectAll();
    m_pNTPConfigIP->setFocus();
    return false;
  }
  if (!ValidExpWarnDays()) return false;
  if (!CUtility::ValidateIPAddress(m_pSMTPConfigIP, false)) return false;
  if (m_bDMIsOnline && Visible(m_pSecurityModeCB)) {
    const int index = m_pSecurityModeCB->currentIndex();
    // Asks only about a real switch: stored mode 0 with index 1 selected, or stored mode 3 with
    // index 0. Declining ends the save before anything is written.
    const bool changes = (m_strDMSecMode == QLatin1String("0") && index == 1) ||
                         (m_strDMSecMode == QLatin1String("3") && index == 0);
    if (changes && ZtMessageBox::question(nullptr, admincommon::Caption(), text("ADMIN_SECURITY_MODE_MOD"),
                                          admincommon::kYes, admincommon::kNo) != admincommon::kYes)
      return false;
  }
  const admincommon::WaitCursor wait;
  // Both savers are called, and each returns early where it does not apply. The manager's pass
  // comes first because it also clears m_failedKeys, which is examined below.
  SaveSysConfigurationToDM();
  const bool local = SaveUpnpConfiguration();
  if (!m_failedKeys.isEmpty()) {
    // What the system manager refused is named: nothing may look saved that was not.
    ZtMessageBox::critical(
        nullptr, admincommon::Caption(),
        text("ADMIN_SYSCFG_NOT_SAVED") + QLatin1Char('\n') + m_failedKeys.join(QLatin1Char('\n')),
        admincommon::kOk);
    // Keys accepted before or after a refused one stay saved. Apply stays enabled, so the next
    // attempt writes the whole page again.
    return false;
  }
  if (!local) return false;
  if (!CUtility::DMIsAvailable() && Visible(m_pSMTPConfigIP))
    CSysCfgPreferences::Instance()->SetSMTPServer(m_pSMTPConfigIP->text());
  m_pApplyBtn->setEnabled(false);
  return true;
}

// Tells the caller whether it may leave. False comes only from a save that was wanted and failed;
// declining always allows leaving. Without bReload, declined edits stay in the controls and Apply
// stays enabled.
bool CAdminSysConfigTab::CheckToSaveSysConfigProperties(bool bReload) {
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled()) return true;
  if (ZtMessageBox::question(nullptr, admincommon::Caption(), text("ADMIN_SAVE_SYSCFG"), admincommon::kYes,
                             admincommon::kNo) == admincommon::kYes)
    return SaveSysConfigProperties();
  if (bReload) {
    // Must come before Apply is disabled, because CancelSelections sets its mark only while the
    // button is enabled.
    CancelSelections();
    m_pApplyBtn->setEnabled(false);
  }
  return true;
}

void CAdminSysConfigTab::CancelSelections() {
  if (m_pApplyBtn != nullptr && m_pApplyBtn->isEnabled()) m_bCanceled = true;
}

bool CAdminSysConfigTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pSysCfgDlg && m_pSysCfgDlg != nullptr) {
    // Escape is swallowed here because a dialog's default answer to it is to close, which would
    // leave an empty tab.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      return true;
    // Declined edits are replaced only when the page is shown again. InitControls clears
    // m_bCanceled, so later Show events leave the controls alone.
    if (event->type() == QEvent::Show && m_bCanceled) {
      const admincommon::WaitCursor wait;
      InitControls();
    }
  }
  return QObject::eventFilter(watched, event);
}

void CAdminSysConfigTab::RegisterDevicesBtn() { m_RegisterDeviceDlg.Initialize(m_pRegisterBtn); }

void CAdminSysConfigTab::NVRButtonSlot() { m_NVRAssocDlg.Initialize(m_pSysCfgDlg); }

void CAdminSysConfigTab::AdvancedOptionsBtnSlot() { m_SysAdvancedDlg.Initialize(m_pAdvOptionsBtn); }

// ---- The keys of the system manager ----

QString CAdminSysConfigTab::readKey(IDMAbstract* dm, const char* key) {
  // The result of the call is not examined. A key that delivers nothing leaves this empty, and
  // callers take an empty value as the sign to use their default.
  QString value;
  dm->GetSYSCfg(QLatin1String(key), &value);
  return value;
}

// A refused key is remembered by name for the message in SaveSysConfigProperties. Callers update
// members and preferences only on true, so these keep matching what the manager holds.
bool CAdminSysConfigTab::write(IDMAbstract* dm, const char* key, const QString& value) {
  if (dm->SetSYSCfg(QLatin1String(key), value)) return true;
  m_failedKeys << QLatin1String(key);
  return false;
}

// Some values come straight from the manager's keys and the rest from the session preferences. A
// single try covers them all: an exception is logged, and the controls after that point keep what
// they had.
void CAdminSysConfigTab::GetSysConfigurationFromDM() {
  DeviceManager facade;
  IDMAbstract* dm = facade.get();
  if (dm == nullptr || !m_bDMIsOnline) return;
  CSysCfgPreferences* prefs = CSysCfgPreferences::Instance();
  try {
    if (m_pStartupInterval != nullptr && m_pRenewInterval != nullptr) {
      const QString startup = readKey(dm, "SYS_CFG_UPnPStartup");
      // An empty key counts as 1, and text that is no number converts to 0. The spin box shows 60
      // for either, the lowest value of its range.
      m_nStartUpInterval = startup.isEmpty() ? 1U : startup.toUInt();
      m_pStartupInterval->setValue(static_cast<int>(m_nStartUpInterval));
      const QString renewal = readKey(dm, "SYS_CFG_UPnPRenewal");
      m_nRenewInterval = renewal.isEmpty() ? 1800U : renewal.toUInt();
      m_pRenewInterval->setValue(static_cast<int>(m_nRenewInterval));
    }
    if (Visible(m_pNTPConfigIP)) {
      m_strNTP_IP = prefs->GetNTPServer();
      m_pNTPConfigIP->setText(m_strNTP_IP);
    }
    if (Visible(m_pSecurityModeCB)) {
      m_strDMSecMode = readKey(dm, "SYS_CFG_SecMode");
      // Any stored mode other than 0 selects index 1.
      m_pSecurityModeCB->setCurrentIndex(m_strDMSecMode == QLatin1String("0") ? 0 : 1);
    }
    if (Visible(m_pRegisterBtn)) {
      // Disabled first because SecurityModeSlot leaves the button alone unless the stored mode is
      // 3. It needs m_strDMSecMode and the index, so both are set above.
      m_pRegisterBtn->setEnabled(false);
      SecurityModeSlot();
    }
    if (Visible(m_pSMTPConfigIP)) m_pSMTPConfigIP->setText(prefs->GetSMTPServer());
    if (Visible(m_pTimeZoneCB)) {
      const QString zone = readKey(dm, "SYS_CFG_TimeZoneIndex");
      m_pTimeZoneCB->setCurrentIndex(zone.isEmpty() ? kDefaultTimeZoneIndex : zone.toInt());
    }
    if (Visible(m_pCamNameCb)) m_pCamNameCb->setCurrentIndex(prefs->GetCameraNameOverlay());
    if (m_pTimeStampCb != nullptr) m_pTimeStampCb->setCurrentIndex(prefs->GetTimeStampOverlay());
    if (m_pWatermarkCb != nullptr) m_pWatermarkCb->setCurrentIndex(prefs->GetWaterMarkCbIndex());
    if (m_pWatermarkOffBtn != nullptr) {
      m_pWatermarkOffBtn->setChecked(prefs->GetWaterMarkOverlayOffBtn());
      // setChecked emits no clicked signal, so the dependent fields are switched here by hand. The
      // same holds for the password fields below.
      if (m_pWatermarkOffBtn->isChecked()) WatermarkRadioBtnOff();
    }
    if (m_pWatermarkOnBtn != nullptr) {
      m_pWatermarkOnBtn->setChecked(prefs->GetWaterMarkOverlayOnBtn());
      if (m_pWatermarkOnBtn->isChecked()) WatermarkRadioBtnOn();
    }
    if (Visible(m_pWatermarkLineEdit)) {
      m_strWatermarkLineEdit = prefs->GetOverlayWatermark();
      m_pWatermarkLineEdit->setText(m_strWatermarkLineEdit);
    }
    if (Visible(m_pCameraNameFontColor))
      SetBackground(m_pCameraNameFontColor, Opaque(prefs->GetCameraNameFontColor()));
    if (Visible(m_pDateTimeFontColor))
      SetBackground(m_pDateTimeFontColor, Opaque(prefs->GetDateTimeFontColor()));
    if (Visible(m_pWatermarkFontColor))
      SetBackground(m_pWatermarkFontColor, Opaque(prefs->GetWatermarkFontColor()));
    if (Visible(m_pPswdExpSpinBox)) m_pPswdExpSpinBox->setValue(prefs->GetPswdExpDays());
    if (Visible(m_pPswdExpWarnSpinBox)) m_pPswdExpWarnSpinBox->setValue(prefs->GetPswdExpWarning());
    if (Visible(m_pPswdLenSpinBox)) m_pPswdLenSpinBox->setValue(prefs->GetPswdLength());
    if (m_pPswdExpOffBtn != nullptr) {
      const bool on = prefs->GetPswdConfigEnabled();
      m_pPswdExpOffBtn->setChecked(!on);
      if (m_pPswdExpOnBtn != nullptr) m_pPswdExpOnBtn->setChecked(on);
      EnableAll({m_pPswdExpSpinBox, m_pPswdExpWarnSpinBox}, on);
    }
    if (m_pPswdLenOffBtn != nullptr) {
      const bool on = prefs->GetPswdLenEnabled();
      m_pPswdLenOffBtn->setChecked(!on);
      if (m_pPswdLenOnBtn != nullptr) m_pPswdLenOnBtn->setChecked(on);
      EnableAll({m_pPswdLenSpinBox}, on);
    }
    // The unit first: its maximum must hold before the time is set.
    if (Visible(m_pPTZLockCB)) {
      m_pPTZLockCB->setCurrentIndex(ZtPtzLockDefaults::GetLockUnit());
      PTZLockComboSlot();
    }
    if (Visible(m_pPTZLockSpinBox)) m_pPTZLockSpinBox->setValue(ZtPtzLockDefaults::GetLockTime());
    if (Visible(m_pPTZDwellSpinBox)) m_pPTZDwellSpinBox->setValue(CUtility::GetPTZDwellTime());
    GetPictureQualitySettings();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Writes every setting that is present, changed or not. Most conditions use Visible, so disabled
// controls are written too, while the PTZ settings require Usable.
void CAdminSysConfigTab::SaveSysConfigurationToDM() {
  // Cleared before the early return, so that refusals from an earlier attempt cannot make a save
  // without a manager fail.
  m_failedKeys.clear();
  DeviceManager facade;
  IDMAbstract* dm = facade.get();
  if (dm == nullptr || !m_bDMIsOnline) return;
  CSysCfgPreferences* prefs = CSysCfgPreferences::Instance();
  try {
    if (m_pStartupInterval != nullptr && m_pRenewInterval != nullptr) {
      const int startup = m_pStartupInterval->value();
      if (write(dm, "SYS_CFG_UPnPStartup", QString::number(startup)))
        m_nStartUpInterval = static_cast<std::uint32_t>(startup);
      const int renewal = m_pRenewInterval->value();
      if (write(dm, "SYS_CFG_UPnPRenewal", QString::number(renewal)))
        m_nRenewInterval = static_cast<std::uint32_t>(renewal);
    }
    if (Visible(m_pNTPConfigIP)) {
      const QString server = m_pNTPConfigIP->text().trimmed();
      if (write(dm, "SYS_CFG_NtpAddr", server)) {
        m_strNTP_IP = server;
        prefs->SetNTPServer(server);
      }
    }
    if (Visible(m_pSecurityModeCB)) {
      // The box has two meanings only: index 1 is stored as 3 and everything else as 0.
      const QString mode = m_pSecurityModeCB->currentIndex() == 1 ? QStringLiteral("3") : QStringLiteral("0");
      if (write(dm, "SYS_CFG_SecMode", mode)) {
        m_strDMSecMode = mode;
        if (mode == QLatin1String("0")) {
          // Mode 0 lets devices register themselves: who opened the window is kept.
          CMsgLogger::Instance()->LogText(
              QStringLiteral("Security mode 0 set by user %1: the key registration window is opened")
                  .arg(CDataStore::Instance()->GetPreferences()->GetUserName()),
              0);
          dm->SetKeyRegWinState(1);
        }
      }
    }
    // Must follow the update of m_strDMSecMode. After a change from 0 to 3 the stored mode is 3
    // and the index 1, so the register button becomes enabled without a reload.
    SecurityModeSlot();
    if (Visible(m_pSMTPConfigIP)) {
      const QString server = m_pSMTPConfigIP->text();
      if (write(dm, "SYS_CFG_SmtpAddr", server)) prefs->SetSMTPServer(server);
    }
    if (Visible(m_pCamNameCb) &&
        write(dm, "SYS_CFG_CameraNameIndexOverlay", QString::number(m_pCamNameCb->currentIndex())))
      prefs->SetCameraNameOverlay(static_cast<std::int16_t>(m_pCamNameCb->currentIndex()));
    if (Visible(m_pTimeStampCb) &&
        write(dm, "SYS_CFG_TimeStampIndexOverlay", QString::number(m_pTimeStampCb->currentIndex())))
      prefs->SetTimeStampOverlay(static_cast<std::int16_t>(m_pTimeStampCb->currentIndex()));
    if (Visible(m_pWatermarkCb) &&
        write(dm, "SYS_CFG_WatermarkIndexOverlay", QString::number(m_pWatermarkCb->currentIndex())))
      prefs->SetWaterMarkCbIndex(static_cast<std::int16_t>(m_pWatermarkCb->currentIndex()));
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    if (m_pWatermarkOffBtn != nullptr &&
        write(dm, "SYS_CFG_WatermarkOffOverlay", flag(m_pWatermarkOffBtn->isChecked())))
      prefs->SetWaterMarkOverlayOffBtn(m_pWatermarkOffBtn->isChecked());
    if (m_pWatermarkOnBtn != nullptr &&
        write(dm, "SYS_CFG_WatermarkOnOverlay", flag(m_pWatermarkOnBtn->isChecked())))
      prefs->SetWaterMarkOverlayOnBtn(m_pWatermarkOnBtn->isChecked());
    if (Visible(m_pWatermarkLineEdit)) {
      const QString watermark = m_pWatermarkLineEdit->text();
      if (write(dm, "SYS_CFG_Watermark", watermark)) {
        m_strWatermarkLineEdit = watermark;
        prefs->SetOverlayWatermark(watermark);
      }
    }
    // Ties each button to its key and to the preference setter for the same colour, so that one
    // loop handles all three alike. Another colour needs only a row here, besides its loading.
    const struct {
      QPushButton* button;
      const char* key;
      void (CSysCfgPreferences::*store)(std::uint32_t);
    } colours[] = {
        {m_pCameraNameFontColor, "SYS_CFG_CameraNameFontClr", &CSysCfgPreferences::SetCameraNameFontColor},
        {m_pDateTimeFontColor, "SYS_CFG_TimeStampFontClr", &CSysCfgPreferences::SetDateTimeFontColor},
        {m_pWatermarkFontColor, "SYS_CFG_WatermarkFontClr", &CSysCfgPreferences::SetWatermarkFontColor}};
    for (const auto& c : colours) {
      if (!Visible(c.button)) continue;
      const std::uint32_t argb = Background(c.button).rgba();
      // Key and preference receive the same 32 bits, the key as signed text and the preference as
      // an unsigned number.
      if (write(dm, c.key, ColourText(argb))) (prefs->*c.store)(argb);
    }
    if (m_pPswdExpOffBtn != nullptr) {
      // The state is taken from the Off button alone, as in loading, so the On button may be
      // absent.
      const bool on = !m_pPswdExpOffBtn->isChecked();
      if (write(dm, "SYS_CFG_IsPswdExpOn", flag(on))) prefs->SetPswdConfigEnabled(on);
    }
    if (m_pPswdLenOffBtn != nullptr) {
      const bool on = !m_pPswdLenOffBtn->isChecked();
      if (write(dm, "SYS_CFG_IsPswdLenOn", flag(on))) prefs->SetPswdLenEnabled(on);
    }
    // The day counts are written even when expiry is off and the boxes are disabled, so the
    // numbers are still there when it is switched on again.
    if (Visible(m_pPswdExpSpinBox) &&
        write(dm, "SYS_CFG_PswdExpDays", QString::number(m_pPswdExpSpinBox->value())))
      prefs->SetPswdExpDays(m_pPswdExpSpinBox->value());
    if (Visible(m_pPswdExpWarnSpinBox) &&
        write(dm, "SYS_CFG_PswdExpWarnDays", QString::number(m_pPswdExpWarnSpinBox->value())))
      prefs->SetPswdExpWarning(m_pPswdExpWarnSpinBox->value());
    if (Visible(m_pPswdLenSpinBox) &&
        write(dm, "SYS_CFG_PswdLength", QString::number(m_pPswdLenSpinBox->value())))
      prefs->SetPswdLength(m_pPswdLenSpinBox->value());
    // Without the PTZ service these controls are disabled and show no loaded choice of the user,
    // so Usable keeps them from overwriting the stored values.
    if (Usable(m_pPTZLockSpinBox) &&
        write(dm, "SYS_CFG_PTZLockTime", QString::number(m_pPTZLockSpinBox->value())))
      ZtPtzLockDefaults::SetLockTime(m_pPTZLockSpinBox->value());
    // The dwell time goes through CUtility and not through write, so it never appears among the
    // refused keys.
    if (Usable(m_pPTZDwellSpinBox)) CUtility::SetPTZDwellTime(m_pPTZDwellSpinBox->value());
    if (Usable(m_pPTZLockCB) && write(dm, "SYS_CFG_PTZLockCB", QString::number(m_pPTZLockCB->currentIndex())))
      ZtPtzLockDefaults::SetLockUnit(m_pPTZLockCB->currentIndex());
    const QString setting = SavePictureQualitySettings();
    if (write(dm, "SYS_CFG_VidSetting", setting)) prefs->SetPictureQualitySetting(setting);
    // The level is derived from the preset's XML just written, so the two keys describe the same
    // selection. No preference depends on it, but a refusal is still recorded by write.
    write(dm, "SYS_CFG_VidCfg", VideoConfigOf(setting));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
