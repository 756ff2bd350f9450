// SystemInfo.cpp: the information pages.
#include "SystemInfo.h"

#include "OptionsSystem.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/LMXStyle.h"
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
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
        if (page->dialogPtr() != nullptr) page->dialogPtr()->close();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return page->ZtDlgBase::eventFilter(watched, event);
}

LMXSystemInfo::LMXSystemInfo(QWidget* parent) : ZtDlgBase(parent) {}

LMXSystemInfo::~LMXSystemInfo() {
  if (m_pDlg != nullptr) m_pDlg->close();
}

int LMXSystemInfo::Show() {
  if (isSet() == 0) {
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

void LMXSystemInfo::Fill() {
  if (m_pDlg == nullptr) return;
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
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
  SetLabel(this, "lblUserText", CDataStore::Instance()->GetPreferences()->GetUserName());
  QTime time = QTime::currentTime();
  time = QTime(time.hour(), time.minute(), time.second());
  const QDateTime now(QDate::currentDate(), time);
  ZtTimeZone zone(OptionsSystem::Paths().zoneDirectory);
  SetLabel(this, "lblTimeZoneText", zone.Get());
  SetLabel(this, "lblTimeText", now.time().toString(Qt::ISODate));
  SetLabel(this, "lblDateText", now.date().toString(Qt::ISODate));
  fillTemperature();
  setKeyboardLightsOnEnter();
}

void LMXSystemInfo::fillTemperature() {
  QLabel* value = getLabelPtr("lblTempText");
  if (value == nullptr) return;
  for (const char* name : {"lblTemp", "lblTempText", "lblTempText_2"}) {
    QLabel* label = getLabelPtr(name);
    if (label != nullptr) label->hide();
  }
  value->setText(QStringLiteral("---"));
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

bool LMXTextInfo::Bind() {
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  m_pButton = getQ3ButtonPtr("btnOkay");
  m_pTextFrame = getFramePtr("textFrame");
  m_pTextBrowser = qobject_cast<QTextBrowser*>(getItemPtr("textBrowser"));
  if (m_pButton == nullptr || m_pTextFrame == nullptr || m_pTextBrowser == nullptr) return false;
  if (m_pMap == nullptr) {
    m_pMap = new WidgetMap();
    m_pMap->add(m_pTextFrame, 0, 0, 1, 1);
    m_pMap->add(m_pButton, 1, 0, 1, 1);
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
