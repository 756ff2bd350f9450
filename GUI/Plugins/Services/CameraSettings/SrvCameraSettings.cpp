// SrvCameraSettings.cpp: the camera settings dialog, filled from the stream parameters of the
// tile's device.
#include "SrvCameraSettings.h"

#include "System/GuiInputEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPopupMenu.h"

#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <string>

namespace {

// Finds a dialog widget by its object name. The cast gives null both for a missing name and for a
// widget of another class, so every field filled from it may be null, which is why SetText and
// ShowIf accept null.
template <class T>
T* Child(IZtUIBase* ui, QObject* parent, const char* name) {
  return qobject_cast<T*>(ui->SlotGetChildObject(parent, QLatin1String(name)));
}

void ShowIf(QWidget* widget, bool show) {
  if (widget != nullptr) widget->setVisible(show);
}

}  // namespace

void CSrvCameraSettings::Initialize(QWidget* mainWindow) {
  // Only a successful load blocks another one: after a failure m_pPropTab is still null and the
  // next call tries again.
  if (m_pPropTab != nullptr) return;
  QWidget* loaded =
      SlotLoadDialog(QLatin1String(m_strCamSettingTabUI), mainWindow, QLatin1String(m_strCamSettingDlg),
                     QStringLiteral("camSettings"), QString(), QString());
  m_pPropTab = qobject_cast<QDialog*>(loaded);
  // The cast is null for a failed load and also for a form that is not a QDialog. The second case
  // leaves a widget to delete; deleting null does nothing.
  if (m_pPropTab == nullptr) {
    delete loaded;
    return;
  }
  CUtility::ReparentDlg(mainWindow, m_pPropTab, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  m_pPropTab->installEventFilter(this);
  m_pNameEdit = Child<QLabel>(this, m_pPropTab, "nameEdit");
  m_pBitRate = Child<QLabel>(this, m_pPropTab, "bitRateEdit");
  m_pFrameRate = Child<QLabel>(this, m_pPropTab, "frameRateEdit");
  m_pResolution = Child<QLabel>(this, m_pPropTab, "resolutionEdit");
  m_pFormat = Child<QLabel>(this, m_pPropTab, "formatEdit");
  m_pNVRName = Child<QLabel>(this, m_pPropTab, "nvrName");
  m_pStartTime = Child<QLabel>(this, m_pPropTab, "startTime");
  m_pStopTime = Child<QLabel>(this, m_pPropTab, "stopTime");
  m_pBitRateBps = Child<QLabel>(this, m_pPropTab, "bitRatebps");
  m_pBitRateKbps = Child<QLabel>(this, m_pPropTab, "bitRateKbps");
  m_pBitRateMbps = Child<QLabel>(this, m_pPropTab, "bitRateMbps");
  m_pRecordedVideoBox = Child<QGroupBox>(this, m_pPropTab, "recordedVideoBox");
  m_pOKButton = Child<QPushButton>(this, m_pPropTab, "okButton");
  if (m_pOKButton != nullptr) {
    connect(m_pOKButton, SIGNAL(clicked()), this, SLOT(SlotOKButton()));
    // A filter sees only the events sent to the object it is installed on, so the button needs one
    // besides the dialog's for the console key to close the dialog while the button receives the
    // events.
    m_pOKButton->installEventFilter(this);
  }
}

bool CSrvCameraSettings::AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) {
  if (!mediaWidget || menu == nullptr) return false;
  // The translated text is looked up once and kept; an empty result is asked for again at the next
  // menu.
  if (m_strCMCamSettingsTr.isEmpty())
    m_strCMCamSettingsTr = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("CM_CAMERA_SETTINGS"),
                                           QStringLiteral("text"));
  // The item's slot takes no argument, so the device waits here until LoadPropertiesInfo reads it.
  // A refused call returns earlier and leaves the previous device in place.
  m_pDevice = device;
  menu->insertItem(m_strCMCamSettingsTr, this, SLOT(LoadPropertiesInfo()));
  return true;
}

void CSrvCameraSettings::DisplayProperties(COnlineDeviceObj* pDevice) {
  m_pDevice = pDevice;
  LoadPropertiesInfo();
}

void CSrvCameraSettings::SetText(QLabel* label, const QString& text) {
  if (label != nullptr) label->setText(text);
}

// Picks the largest unit that keeps the value at 1 or more and reports it as a label's object
// name, which LoadPropertiesInfo compares with its unit labels. Both pointers must be valid.
void CSrvCameraSettings::BitRateText(unsigned int bitsPerSecond, QString* value, const char** unitLabel) {
  const double b = bitsPerSecond;
  double shown = b;
  *unitLabel = "bitRatebps";
  if (b >= 1000000.0) {
    shown = b / 1000000.0;
    *unitLabel = "bitRateMbps";
  } else if (b >= 1000.0) {
    shown = b / 1000.0;
    *unitLabel = "bitRateKbps";
  }
  // Six significant digits: 999999 gives "999.999" with the kbps label, 1234567 gives "1.23457"
  // with the Mbps label. The largest 32-bit rate is about 4295 Mbps, so the text never turns to
  // exponent form.
  value->setNum(shown, 'g', 6);
}

QString CSrvCameraSettings::LocalTimeText(const QString& isoUtc) {
  // Qt reads a text without a zone as local time. Relabelling it keeps the clock reading, so 10:00
  // becomes 10:00 UTC, while a text with an offset is really converted by toUTC().
  QDateTime utc = QDateTime::fromString(isoUtc, Qt::ISODate);
  if (!utc.isValid()) return QString();
  // The session's times are UTC whether or not the text says so.
  if (utc.timeSpec() == Qt::LocalTime) utc.setTimeSpec(Qt::UTC);
  QDateTime local;
  CUtility::ConvertFromUTC(utc.toUTC(), &local);
  return local.isValid() ? QLocale::system().toString(local, QLocale::ShortFormat) : QString();
}

void CSrvCameraSettings::ClearLabels() {
  for (QLabel* label : {m_pNameEdit, m_pBitRate, m_pFrameRate, m_pResolution, m_pFormat, m_pNVRName,
                        m_pStartTime, m_pStopTime}) {
    SetText(label, QString());
  }
  ShowIf(m_pRecordedVideoBox, false);
}

void CSrvCameraSettings::FillRecorded(StreamSession* session, const QString& recorderName) {
  std::string sourceUdn;
  std::string sourceService;
  std::string outputUdn;
  std::string outputService;
  session->GetSourceURI(sourceUdn, sourceService);
  session->GetOutputURI(outputUdn, outputService);
  // Recorded video is recognised by its output device differing from its source device, as when a
  // recorder plays a camera's stream. Only the device names decide; the services are fetched
  // because the getters return both.
  if (outputUdn.empty() || outputUdn == sourceUdn) {
    ShowIf(m_pRecordedVideoBox, false);
    return;
  }
  ShowIf(m_pRecordedVideoBox, true);
  SetText(m_pNVRName, recorderName);
  const struct {
    QLabel* label;
    bool start;
  } kTimes[] = {{m_pStartTime, true}, {m_pStopTime, false}};
  // Each time has its own try block, so a failure in one is logged and empties that label while
  // the other is still filled.
  for (const auto& t : kTimes) {
    QString text;
    try {
      text = LocalTimeText(QString::fromStdString(t.start ? session->GetStartTime() : session->GetEndTime()));
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      text.clear();
    }
    SetText(t.label, text);
  }
}

void CSrvCameraSettings::LoadPropertiesInfo() {
  if (m_pPropTab == nullptr || m_pDevice == nullptr) return;
  CZtAutoRef<StreamParameters> params(m_pDevice->GetStreamParameters(), 0);
  // Without stream parameters the session and quality stay empty too, and nothing is called on a
  // null object; the test below then takes the clearing branch.
  CZtAutoRef<StreamSession> session(params.IsEmpty() == 0 ? params->GetStreamSession() : nullptr, 0);
  CZtAutoRef<VideoQuality> quality(params.IsEmpty() == 0 ? params->GetVideoQuality() : nullptr, 0);
  if (session.IsEmpty() != 0 || quality.IsEmpty() != 0) {
    // Another camera's values must not stay on show for this one.
    ClearLabels();
  } else {
    SetText(m_pNameEdit, CUtility::GetCameraFriendlyName(params.Raw()));
    QString rate;
    const char* unit = nullptr;
    BitRateText(quality->GetBitRate(), &rate, &unit);
    SetText(m_pBitRate, rate);
    // Exactly the label whose object name BitRateText returned is shown, so the names in the form
    // and in that method must stay the same.
    for (QLabel* label : {m_pBitRateBps, m_pBitRateKbps, m_pBitRateMbps}) {
      if (label != nullptr) label->setVisible(label->objectName() == QLatin1String(unit));
    }
    SetText(m_pFrameRate, QString::number(quality->GetFrameRate(), 'g', 6));
    QString resolution =
        QStringLiteral("%1 x %2").arg(quality->GetResolutionWidth()).arg(quality->GetResolutionHeight());
    const QString name = QString::fromStdString(quality->GetResolutionName());
    if (!name.isEmpty()) resolution += QStringLiteral(" ( ") + name + QStringLiteral(" )");
    SetText(m_pResolution, resolution);
    SetText(m_pFormat, QString::fromStdString(quality->GetMediaFormat()));
    FillRecorded(session.Raw(), CUtility::GetNvrFriendlyName(params.Raw()));
  }
  m_pPropTab->show();
  // The size is fitted last, because the new texts and the shown or hidden recording box change
  // what the dialog needs.
  m_pPropTab->adjustSize();
}

// Hiding keeps the dialog and its child pointers for the next call, which fills them again.
void CSrvCameraSettings::SlotOKButton() {
  if (m_pPropTab != nullptr) m_pPropTab->hide();
}

bool CSrvCameraSettings::eventFilter(QObject* object, QEvent* event) {
  // The type must be checked before the cast, since this filter receives every event of the dialog
  // and the button.
  if (event != nullptr && event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kConsoleButton)) {
    const auto* button = static_cast<CGKBDBtnEvent*>(event);
    if (button->iControlID == kCloseButton) {
      // Value 1 closes the dialog. Other values of the same button, such as the 0 of a release,
      // are consumed without effect, so they do not reach the widget.
      if (button->iValue == 1) SlotOKButton();
      return true;
    }
  }
  return QObject::eventFilter(object, event);
}

bool CSrvCameraSettings::IsCameraSettingsDlgBlockingRect(QRect btnRect) {
  if (m_pPropTab == nullptr || m_pPropTab->isHidden()) return false;
  // The rectangle must be in the same coordinates as the dialog's geometry. Edge pixels count as
  // covered: a dialog at x 100 with width 200 covers 100 to 299.
  const QRect dialog = m_pPropTab->geometry();
  return dialog.contains(btnRect.topLeft()) || dialog.contains(btnRect.topRight()) ||
         dialog.contains(btnRect.bottomLeft()) || dialog.contains(btnRect.bottomRight());
}
