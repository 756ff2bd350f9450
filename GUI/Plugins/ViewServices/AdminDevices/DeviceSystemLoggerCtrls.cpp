// DeviceSystemLoggerCtrls.cpp: the system logger panel's page, its fill from the logger object and
// its save.
#include "DeviceSystemLoggerCtrls.h"

#include "AdminDevicesTab.h"
#include "AdminNeighbours.h"
#include "GuiSystemLogAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiSystemLogAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ZtAutoRef.h"
#include "System/ZtSpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <string>

// Shows a system logger's level, pruning and size limits in the form and saves them through the
// system log agent. The page setup finds the widgets, puts the console's own number fields in
// place of three of them and connects edits to the tab's change slot. The fill and the save share
// one convention: a pruning value of 0 means pruning is off and appears as a cleared check box. A
// save builds the new settings from the widgets, stores them in the logger object and sends them.
// Success writes the collected change texts to the message log, while failure puts the old
// settings back into the object.
const QString CDeviceSystemLoggerCtrls::m_strSysLogCfgBox = QStringLiteral("syslogCfgBox");
const QString CDeviceSystemLoggerCtrls::m_strSysLogLogLevel = QStringLiteral("syslogLogLevel");
const QString CDeviceSystemLoggerCtrls::m_strSysLogPrunePeriodCB = QStringLiteral("syslogPrunePeriodCB");
const QString CDeviceSystemLoggerCtrls::m_strSysLogPrunePeriod = QStringLiteral("syslogPrunePeriod");
const QString CDeviceSystemLoggerCtrls::m_strSysLogNotUsedGB = QStringLiteral("syslogNotUsedGB");
const QString CDeviceSystemLoggerCtrls::m_strSysLogPruneRecordCB = QStringLiteral("syslogPruneRecordCB");
const QString CDeviceSystemLoggerCtrls::m_strSysLogPruneRecord = QStringLiteral("syslogPruneRecord");
const QString CDeviceSystemLoggerCtrls::m_strSysLogMaxLog = QStringLiteral("syslogMaxLog");
const QString CDeviceSystemLoggerCtrls::m_strSysLogMaxQue = QStringLiteral("syslogMaxQue");

namespace {

constexpr const char* kLoggerClass = "COnlineSystemLoggerDeviceObj";

// Does no check of its own; IsLogger has to accept the pointer first.
COnlineSystemLoggerDeviceObj* AsLogger(COnlineDeviceObj* device) {
  return static_cast<COnlineSystemLoggerDeviceObj*>(device);
}

// Both the class name the device reports and the kind of the object itself must match, since the
// cast in AsLogger relies on the latter. Null gives false.
bool IsLogger(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kLoggerClass) &&
         IsDeviceTypeOf(device, kLoggerClass);
}

// Builds one audit text from the message id, the current user and the old and new values. When no
// message can be made, the three parts are joined with spaces, so user "admin" changing 10 to 30
// gives "admin 10 30".
QString ChangeText(RK_UINT32 id, const QString& oldValue, const QString& newValue) {
  // The UTF-8 copies are named locals so that the pointers passed to MfiMsg stay valid until the
  // text has been evaluated.
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
  const QByteArray before = oldValue.toUtf8();
  const QByteArray after = newValue.toUtf8();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id, user.constData(), before.constData(), after.constData());
  if (text == nullptr) return QStringList{QString::fromUtf8(user), oldValue, newValue}.join(QLatin1Char(' '));
  std::string words;
  {
    // The inner scope destroys the evaluator before the text it worked on is released.
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

void EnableIf(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

}  // namespace

// Forgets the widgets without deleting them. With the last three number members null, the next
// InitSystemLoggerPage builds their replacement fields again.
void CDeviceSystemLoggerCtrls::InitSystemLoggerPtrs() {
  m_pSysLogCfgBox = nullptr;
  m_pSysLogLogLevel = nullptr;
  m_pSysLogPrunePeriodCB = nullptr;
  m_pSysLogPrunePeriod = nullptr;
  m_pSysLogMaxLog = nullptr;
  m_pSysLogMaxQue = nullptr;
  m_pSysLogPruneRecord = nullptr;
  m_pSysLogPruneRecordCB = nullptr;
}

void CDeviceSystemLoggerCtrls::InitSystemLoggerPage(QPushButton* pApplyBtn, QWidget* /*pPrevWidget*/) {
  m_pApplyBtn = pApplyBtn;
  QObject* tab = TabObject();
  Bind(m_pSysLogCfgBox, m_strSysLogCfgBox);
  if (BindFirst(m_pSysLogLogLevel, m_strSysLogLogLevel))
    connect(m_pSysLogLogLevel, SIGNAL(activated(int)), tab, SLOT(CfgChangedSlot()));
  if (BindFirst(m_pSysLogPrunePeriodCB, m_strSysLogPrunePeriodCB)) {
    // Qt calls slots in the order they were connected, so the number field is enabled or disabled
    // before the tab hears of the change.
    connect(m_pSysLogPrunePeriodCB, SIGNAL(clicked()), this, SLOT(PrunePeriodCB()));
    connect(m_pSysLogPrunePeriodCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  }
  if (BindFirst(m_pSysLogPrunePeriod, m_strSysLogPrunePeriod)) {
    connect(m_pSysLogPrunePeriod, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
    if (m_pSysLogPrunePeriodCB != nullptr) QWidget::setTabOrder(m_pSysLogPrunePeriodCB, m_pSysLogPrunePeriod);
  }
  if (QObject* unused = SlotGetChildObject(m_pTypeStack, m_strSysLogNotUsedGB))
    if (auto* box = qobject_cast<QWidget*>(unused)) box->hide();
  if (BindFirst(m_pSysLogPruneRecordCB, m_strSysLogPruneRecordCB)) {
    connect(m_pSysLogPruneRecordCB, SIGNAL(clicked()), this, SLOT(PruneRecordCB()));
    connect(m_pSysLogPruneRecordCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  }
  // The last three take the console's number field in place of the form's.
  struct Replaced {
    QSpinBox** member;
    const QString* name;
  };
  const Replaced boxes[] = {{&m_pSysLogPruneRecord, &m_strSysLogPruneRecord},
                            {&m_pSysLogMaxLog, &m_strSysLogMaxLog},
                            {&m_pSysLogMaxQue, &m_strSysLogMaxQue}};
  QWidget* previous = m_pSysLogPruneRecordCB;
  for (const Replaced& r : boxes) {
    // Only a null member gets a replacement, so calling this again does not wrap a field that has
    // already been replaced. A field the form lacks stays null, and the fill and save skip it.
    if (*r.member == nullptr) {
      if (auto* form = qobject_cast<QSpinBox*>(SlotGetChildObject(m_pTypeStack, *r.name))) {
        const QByteArray name = r.name->toLatin1();
        // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): it takes the form's place and parent
        *r.member = new CZtSpinBox(form, name.constData());
        (*r.member)->setMaximum(kMaxEntry);
        // The connection and the tab order belong to the new field, not the form's, because the
        // member now points to the new one.
        connect(*r.member, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
        if (previous != nullptr) QWidget::setTabOrder(previous, *r.member);
      }
    }
    previous = *r.member;
  }
}

// Returns true once the permission check has passed, even if the logger's settings could not be
// had; the box is then disabled, which also keeps a later save from sending widget values that
// were not filled from this device.
bool CDeviceSystemLoggerCtrls::InitSystemLoggerCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  if (!tab->SetPermGroupBox(m_pSysLogCfgBox, pCurDevice,
                            DeviceToken("SystemLogDevice#SystemLog#SetConfiguration"),
                            DeviceToken("SystemLogDevice#SystemLog#GetConfiguration"))) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  tab->InitAttributes(false, m_pSysLogCfgBox != nullptr && m_pSysLogCfgBox->isEnabled());
  COnlineSystemLoggerDeviceObj* logger = IsLogger(pCurDevice) ? AsLogger(pCurDevice) : nullptr;
  if (logger == nullptr || !(logger->IsDeviceCfgLoaded() || logger->LoadDeviceCfg())) {
    EnableIf(m_pSysLogCfgBox, false);
    return true;
  }
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const COnlineSystemLoggerDeviceObj::LogSettings log = logger->GetLogSettings();
  // Splits one stored number over a check box and a field. A value of 30 checks the box and shows
  // 30; a value of 0 clears it and shows the proposed default, ready for an operator who turns
  // pruning on.
  const auto pruning = [](QCheckBox* box, QSpinBox* spin, unsigned int value, int proposed) {
    if (box != nullptr) box->setChecked(value != 0);
    if (spin != nullptr) spin->setValue(value != 0 ? static_cast<int>(value) : proposed);
  };
  pruning(m_pSysLogPrunePeriodCB, m_pSysLogPrunePeriod, log.prunePeriod, kDefaultPrunePeriod);
  if (m_pSysLogLogLevel != nullptr) m_pSysLogLogLevel->setCurrentIndex(static_cast<int>(log.logLevel));
  pruning(m_pSysLogPruneRecordCB, m_pSysLogPruneRecord, log.pruneRecord, kDefaultPruneRecord);
  if (m_pSysLogMaxLog != nullptr) m_pSysLogMaxLog->setValue(static_cast<int>(log.maxLog));
  if (m_pSysLogMaxQue != nullptr) m_pSysLogMaxQue->setValue(static_cast<int>(log.maxQuery));
  // setChecked does not emit clicked, so the two slots are called here to bring the number fields'
  // enabled state in line with the boxes just filled.
  PruneRecordCB();
  PrunePeriodCB();
  QApplication::restoreOverrideCursor();
  return true;
}

// The field can be edited only while its check box exists and is checked.
void CDeviceSystemLoggerCtrls::PrunePeriodCB() {
  if (m_pSysLogPrunePeriod != nullptr)
    m_pSysLogPrunePeriod->setEnabled(m_pSysLogPrunePeriodCB != nullptr &&
                                     m_pSysLogPrunePeriodCB->isChecked());
}

void CDeviceSystemLoggerCtrls::PruneRecordCB() {
  if (m_pSysLogPruneRecord != nullptr)
    m_pSysLogPruneRecord->setEnabled(m_pSysLogPruneRecordCB != nullptr &&
                                     m_pSysLogPruneRecordCB->isChecked());
}

// The two pruning number fields are left out, as their state follows their check boxes through
// PrunePeriodCB and PruneRecordCB.
void CDeviceSystemLoggerCtrls::EnableSystemLoggerControls(bool bEnabled) {
  EnableIf(m_pSysLogLogLevel, bEnabled);
  EnableIf(m_pSysLogPrunePeriodCB, bEnabled);
  EnableIf(m_pSysLogPruneRecordCB, bEnabled);
  EnableIf(m_pSysLogMaxLog, bEnabled);
  EnableIf(m_pSysLogMaxQue, bEnabled);
}

// True also covers having nothing to save: another kind of device, a disabled or hidden box, or no
// change without bSaveAlways. False means the settings were not sent.
bool CDeviceSystemLoggerCtrls::SaveSystemLoggerDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr || !IsLogger(pDevice)) return true;
  if (m_pSysLogCfgBox == nullptr || !m_pSysLogCfgBox->isEnabled() || m_pSysLogCfgBox->isHidden()) return true;
  if (!bSaveAlways && !tab->ConfigurationChanged()) return true;
  COnlineSystemLoggerDeviceObj* logger = AsLogger(pDevice);
  const COnlineSystemLoggerDeviceObj::LogSettings before = logger->GetLogSettings();
  // Starts as a copy of the old settings, so a value whose widget is missing goes back to the
  // agent unchanged.
  COnlineSystemLoggerDeviceObj::LogSettings after = before;
  // Written only once the log took the change, so that the log never claims an unsent one.
  QStringList audit;
  // Gives the value to store and notes a difference on the way. With 500 stored and 800 in the
  // field it queues a text naming both and returns 800; without a field it returns 500.
  const auto number = [&](QSpinBox* spin, unsigned int old, RK_UINT32 id) {
    if (spin == nullptr) return old;
    const auto value = static_cast<unsigned int>(spin->value());
    if (value != old) audit << ChangeText(id, QString::number(old), QString::number(value));
    return value;
  };
  // A cleared box stores 0 whatever number its disabled field still shows, which is the value the
  // fill reads as pruning off. A missing box keeps the old value.
  const auto pruning = [&](QCheckBox* box, QSpinBox* spin, unsigned int old, RK_UINT32 id) {
    if (box == nullptr) return old;
    return box->isChecked() ? number(spin, old, id) : 0U;
  };
  after.prunePeriod = pruning(m_pSysLogPrunePeriodCB, m_pSysLogPrunePeriod, before.prunePeriod,
                              MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_3);
  // Index -1, a combo without a selection, leaves the level as it was. The combo's index is the
  // stored level, so the old level's words for the audit text come from itemText.
  if (m_pSysLogLogLevel != nullptr && m_pSysLogLogLevel->currentIndex() >= 0) {
    after.logLevel = static_cast<unsigned int>(m_pSysLogLogLevel->currentIndex());
    if (after.logLevel != before.logLevel)
      audit << ChangeText(MSG_INFO_USER_MODIFIED_SYSLOG_LOGLEVEL_3,
                          m_pSysLogLogLevel->itemText(static_cast<int>(before.logLevel)),
                          m_pSysLogLogLevel->currentText());
  }
  after.pruneRecord = pruning(m_pSysLogPruneRecordCB, m_pSysLogPruneRecord, before.pruneRecord,
                              MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_LOGENTRIES_3);
  after.maxLog = number(m_pSysLogMaxLog, before.maxLog, MSG_INFO_USER_MODIFIED_SYSLOG_MAXQUEUE_3);
  after.maxQuery = number(m_pSysLogMaxQue, before.maxQuery, MSG_INFO_USER_MODIFIED_SYSLOG_MAXLOG_3);
  // The agent receives the logger object as well as the separate values, so the object is updated
  // before the send and both agree.
  logger->SetLogSettings(after);
  bool sent = false;
  try {
    CAdminPluginAs<IGuiSystemLogAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_SYSTEMLOG_AGENT);
    if (agent.IsEmpty() != 0) {
      // The administrator must never take an unsent change for a saved one.
      tab->LogMissingPlugin(STR_SYSTEMLOG_AGENT);
    } else {
      sent = agent->SendConfiguration(logger, after.prunePeriod, after.pruneRecord, after.maxLog,
                                      after.maxQuery, after.logLevel);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    sent = false;
  }
  // Covers a missing agent, a refused send and a CRkException alike. Returning here also drops the
  // queued audit texts.
  if (!sent) {
    logger->SetLogSettings(before);
    return false;
  }
  for (const QString& line : audit) CMsgLogger::Instance()->LogText(line, 0);
  return true;
}
