// DeviceMonitorCtrls.cpp: the monitor panel's page, its fill from the monitor object, the colour
// pickers and its save.
#include "AdminDevicesCommon.h"
#include "DeviceMonitorCtrls.h"

#include "AdminDevicesTab.h"
#include "DeviceEncoderCtrls.h"
#include "GuiSoftUpdateAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiMonitorCfgAg.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtSpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>

#include <initializer_list>
#include <string>
#include <utility>

// Shows a monitor's settings, lets the operator edit them and sends them in two agent calls, one
// for the monitor itself and one for its channels. InitMonitorPage must bind the widgets first;
// InitMonitorCtrls fills them from the device object, and ApplyParentRules then trims the page by
// the parent device's model. Between fill and save the chosen colours live only in the palettes of
// the colour frames, which PickColor writes and FrameColor reads. The save copies the form into
// the object, sends from the object and puts old values back when a call fails.
const QString CDeviceMonitorCtrls::m_strMonAttrBox = QStringLiteral("monAttrBox");
const QString CDeviceMonitorCtrls::m_strMonCfgBox = QStringLiteral("monCfgBox");
const QString CDeviceMonitorCtrls::m_strMonLayoutGroupBox = QStringLiteral("layoutGroupBox");
const QString CDeviceMonitorCtrls::m_strMonTimeFormatGB = QStringLiteral("monitorTimeFormatGB");
const QString CDeviceMonitorCtrls::m_strMonTypeGroupBox = QStringLiteral("monitorTypeGB");
const QString CDeviceMonitorCtrls::m_strMonTypeLabel = QStringLiteral("monitorTypeLabel");
const QString CDeviceMonitorCtrls::m_strMonLayoutLabel = QStringLiteral("monitorLayoutLabel");
const QString CDeviceMonitorCtrls::m_strMonTimeFormatLabel = QStringLiteral("monitorTimeFormatLabel");
const QString CDeviceMonitorCtrls::m_strMonTypeCombo = QStringLiteral("monitorTypeCB");
const QString CDeviceMonitorCtrls::m_strMonLayoutCombo = QStringLiteral("monitorLayoutCB");
const QString CDeviceMonitorCtrls::m_strMonTimeFormatCombo = QStringLiteral("monitorTimeFormatCB");
const QString CDeviceMonitorCtrls::m_strMonColorGroupBox = QStringLiteral("colorGroupBox");
const QString CDeviceMonitorCtrls::m_strMonBdrColorBtn = QStringLiteral("monitorBorderColorBtn");
const QString CDeviceMonitorCtrls::m_strMonActBdrColorBtn = QStringLiteral("monitorActiveBorderColorBtn");
const QString CDeviceMonitorCtrls::m_strMonTxtColorBtn = QStringLiteral("monitorTextColorBtn");
const QString CDeviceMonitorCtrls::m_strMonTxtBkgrdColorBtn = QStringLiteral("monitorTextBkgrdColorBtn");
const QString CDeviceMonitorCtrls::m_strMonBdrColorFrame = QStringLiteral("monitorBorderColorFrame");
const QString CDeviceMonitorCtrls::m_strMonActBdrColorFrame = QStringLiteral("monitorActiveBorderColorFrame");
const QString CDeviceMonitorCtrls::m_strMonTxtColorFrame = QStringLiteral("monitorTextColorFrame");
const QString CDeviceMonitorCtrls::m_strMonTxtBkgrdColorFrame = QStringLiteral("monitorTextBkgrdColorFrame");
const QString CDeviceMonitorCtrls::m_strMonActBdrColorLabel = QStringLiteral("monActiveBorderLabel");
const QString CDeviceMonitorCtrls::m_strMonTimeStampLoc = QStringLiteral("monitorTimeStampLoc");
const QString CDeviceMonitorCtrls::m_strMonNameStampLoc = QStringLiteral("monitorNameStampLoc");
const QString CDeviceMonitorCtrls::m_strMonDisplayMotion = QStringLiteral("monitorDisplayMotion");
const QString CDeviceMonitorCtrls::m_strMonDisplayAnalytics = QStringLiteral("monitorDisplayAnalytics");
const QString CDeviceMonitorCtrls::m_strMonAlertTxtColorBtn = QStringLiteral("monitorAlertTextColorBtn");
const QString CDeviceMonitorCtrls::m_strMonAlertTxtBkgrdColorBtn =
    QStringLiteral("monitorAlertTextBkgrdColorBtn");
const QString CDeviceMonitorCtrls::m_strMonAlertTxtColorFrame = QStringLiteral("monitorAlertTextColorFrame");
const QString CDeviceMonitorCtrls::m_strMonAlertTxtBkgrdColorFrame =
    QStringLiteral("monitorAlertTextBkgrdColorFrame");
const QString CDeviceMonitorCtrls::m_strMonAlertBlinkRate = QStringLiteral("alertBlinkRate");
const QString CDeviceMonitorCtrls::m_strMonAlertStampLoc = QStringLiteral("monitorAlertStampLoc");
const QString CDeviceMonitorCtrls::m_strMonNumber = QStringLiteral("monitorNumber");
const QString CDeviceMonitorCtrls::m_strMonNumberLabel = QStringLiteral("monitorNumberLabel");
const QString CDeviceMonitorCtrls::m_strIdentifyMon = QStringLiteral("identifyMonitor");
const QString CDeviceMonitorCtrls::m_strMonitorAudioCB = QStringLiteral("monitorAudioServiceCB");
const QString CDeviceMonitorCtrls::m_strMonNameFontSize = QStringLiteral("nameFontSize");
const QString CDeviceMonitorCtrls::m_strMonDateTimeFontSize = QStringLiteral("dateTimeFontSize");
const QString CDeviceMonitorCtrls::m_strMonAlertFontSize = QStringLiteral("alertFontSize");
const QString CDeviceMonitorCtrls::m_strMonSizeLblFrame = QStringLiteral("sizelblFrame");
const QString CDeviceMonitorCtrls::m_strMonSizeValueFrame = QStringLiteral("sizeValueFrame");
// Indexed by the layout code the monitor object holds: code 0 is ADMIN_SINGLE, 4 is ADMIN_1x5 and
// 8 is ADMIN_3x2. Reordering the entries would relabel stored codes, and a new entry needs the
// array bound, kLayoutCount and the list in LayoutOfName extended with it.
const char* const CDeviceMonitorCtrls::kLayoutKeys[9] = {"ADMIN_SINGLE", "ADMIN_QUAD", "ADMIN_NANO",
                                                         "ADMIN_HEX",    "ADMIN_1x5",  "ADMIN_1x12",
                                                         "ADMIN_2x8",    "ADMIN_4x3",  "ADMIN_3x2"};

namespace {

constexpr const char* kMonitorClass = "COnlineMonitorDeviceObj";
constexpr const char* kTXRMonitorClass = "COnlineTXRMonitorDeviceObj";
constexpr int kLayoutCount = 9;

// Unchecked downcast, meant for both classes that IsMonitorObject accepts; test with that function
// first.
COnlineMonitorDeviceObj* AsMonitor(COnlineDeviceObj* device) {
  return static_cast<COnlineMonitorDeviceObj*>(device);
}

// Both kinds' objects are monitor objects; the store's class test decides which one a device is.
bool IsMonitorObject(COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  const QString cls = device->GetClassName();
  return cls == QLatin1String(kMonitorClass) || cls == QLatin1String(kTXRMonitorClass);
}

// Gives an empty text for a missing device, so that comparisons with a model name simply fail.
// ApplyParentRules relies on this when the parent is not known.
QString ModelOf(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetAttribute(QStringLiteral("SYS_UpnpModelName")) : QString();
}

QString MessageText(RK_UINT32 id, const QByteArray& arg) { return CatalogueText(id, {arg}); }

void ShowIf(QWidget* widget, bool shown) {
  if (widget != nullptr) widget->setVisible(shown);
}
void EnableIf(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}
void SetIndex(QComboBox* combo, int index) {
  if (combo != nullptr) combo->setCurrentIndex(index);
}
// For the settings read this way the combo index is itself the stored value. `kept` is returned
// when the form lacks the combo, so the save does not overwrite that setting.
int IndexOf(const QComboBox* combo, int kept) { return combo != nullptr ? combo->currentIndex() : kept; }

// The frame's colour as stored: its palette's background, alpha 0.
RK_UINT32 FrameColor(const QFrame* frame, RK_UINT32 kept) {
  if (frame == nullptr) return kept;
  // SetFrameColor sets the brush for every colour group, so the Active group holds the right
  // colour even while the frame is disabled.
  QColor color = frame->palette().color(QPalette::Active, frame->backgroundRole());
  // Keeps the stored form stable: 0x00FF8000 is shown opaque, since fromRgb ignores the alpha
  // byte, and is read back as 0x00FF8000. Without this line it would come back as 0xFFFF8000.
  color.setAlpha(0);
  return color.rgba();
}
void SetFrameColor(QFrame* frame, RK_UINT32 value) {
  if (frame == nullptr) return;
  QPalette palette = frame->palette();
  palette.setBrush(frame->backgroundRole(), QColor::fromRgb(value));
  // A child widget normally lets its parent's background show through; without this the colour
  // would be stored in the palette but not painted.
  frame->setAutoFillBackground(true);
  frame->setPalette(palette);
}

}  // namespace

// Installs Qt's colour dialog as the picker PickColor calls through m_chooseColor. The widget
// pointers start as null until InitMonitorPage binds them.
CDeviceMonitorCtrls::CDeviceMonitorCtrls()
    : m_chooseColor([](QRgb initial, QWidget* parent) {
        const QColor chosen = QColorDialog::getColor(QColor::fromRgba(initial), parent, QString(),
                                                     QColorDialog::ShowAlphaChannel);
        // A cancelled dialog yields an invalid colour. Handing back the initial one makes
        // PickColor see no change, so a cancel does not mark the configuration as edited.
        return chosen.isValid() ? chosen.rgba() : initial;
      }) {
  InitMonitorPtrs();
}

// Drops the pointers without deleting the widgets. Clearing m_pMonNumber also matters to
// InitMonitorPage, which replaces the form's spin box only while that pointer is null.
void CDeviceMonitorCtrls::InitMonitorPtrs() {
  m_pMonAttrBox = m_pMonCfgBox = m_pMonLayoutGroupBox = m_pMonTimeFormatGB = m_pMonTypeGroupBox = nullptr;
  m_pMonColorGroupBox = nullptr;
  m_pMonTypeLabel = m_pMonLayoutLabel = m_pMonTimeFormatLabel = m_pMonActBdrColorLabel = m_pMonNumberLabel =
      nullptr;
  m_pMonTypeCombo = m_pMonLayoutCombo = m_pMonTimeFormatCombo = m_pMonTimeStampLoc = m_pMonNameStampLoc =
      nullptr;
  m_pMonDisplayMotion = m_pMonDisplayAnalytics = m_pMonAlertBlinkRate = m_pMonAlertStampLoc = nullptr;
  m_pMonNameFontSize = m_pMonDateTimeFontSize = m_pMonAlertFontSize = nullptr;
  m_pMonBdrColorBtn = m_pMonActBdrColorBtn = m_pMonTxtColorBtn = m_pMonTxtBkgrdColorBtn = nullptr;
  m_pMonAlertTxtColorBtn = m_pMonAlertTxtBkgrdColorBtn = m_pIdentifyMon = nullptr;
  m_pMonBdrColorFrame = m_pMonActBdrColorFrame = m_pMonTxtColorFrame = m_pMonTxtBkgrdColorFrame = nullptr;
  m_pMonAlertTxtColorFrame = m_pMonAlertTxtBkgrdColorFrame = m_pMonSizeLblFrame = m_pMonSizeValueFrame =
      nullptr;
  m_pMonNumber = nullptr;
  m_pMonitorAudioCB = nullptr;
}

void CDeviceMonitorCtrls::InitMonitorPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  // A layout without a translated text falls back to its key, so the combo never shows an empty
  // entry. LayoutOfName later turns the chosen text back into a code, so two layouts must not
  // share a text.
  for (int i = 0; i < kLayoutCount; ++i) {
    const QString key = QLatin1String(kLayoutKeys[i]);
    const QString text = SlotGetResource(QStringLiteral("Labels"), key, QStringLiteral("text"));
    m_strLayoutTr[i] = text.isEmpty() ? key : text;
  }
  QObject* tab = TabObject();
  Bind(m_pMonAttrBox, m_strMonAttrBox);
  Bind(m_pMonCfgBox, m_strMonCfgBox);
  Bind(m_pMonLayoutGroupBox, m_strMonLayoutGroupBox);
  Bind(m_pMonTimeFormatGB, m_strMonTimeFormatGB);
  Bind(m_pMonTypeGroupBox, m_strMonTypeGroupBox);
  Bind(m_pMonTypeLabel, m_strMonTypeLabel);
  Bind(m_pMonLayoutLabel, m_strMonLayoutLabel);
  Bind(m_pMonTimeFormatLabel, m_strMonTimeFormatLabel);
  // Each pair holds the address of a member and its name in the form, so one loop can bind and
  // connect them all. Qt emits activated only for a choice by the user, so the indexes set by the
  // fill do not count as edits.
  for (auto& [combo, name] : {std::pair<QComboBox**, const QString*>{&m_pMonTypeCombo, &m_strMonTypeCombo},
                              {&m_pMonLayoutCombo, &m_strMonLayoutCombo},
                              {&m_pMonTimeFormatCombo, &m_strMonTimeFormatCombo},
                              {&m_pMonTimeStampLoc, &m_strMonTimeStampLoc},
                              {&m_pMonNameStampLoc, &m_strMonNameStampLoc},
                              {&m_pMonDisplayMotion, &m_strMonDisplayMotion},
                              {&m_pMonDisplayAnalytics, &m_strMonDisplayAnalytics},
                              {&m_pMonAlertBlinkRate, &m_strMonAlertBlinkRate},
                              {&m_pMonAlertStampLoc, &m_strMonAlertStampLoc},
                              {&m_pMonNameFontSize, &m_strMonNameFontSize},
                              {&m_pMonDateTimeFontSize, &m_strMonDateTimeFontSize},
                              {&m_pMonAlertFontSize, &m_strMonAlertFontSize}}) {
    if (BindFirst(*combo, *name)) connect(*combo, SIGNAL(activated(int)), tab, SLOT(CfgChangedSlot()));
  }
  Bind(m_pMonColorGroupBox, m_strMonColorGroupBox);
  // Each row ties a colour button to the frame that displays the colour and to the slot that edits
  // it. eventFilter holds the same pairs of frame and button, so a new colour has to be added in
  // both places.
  const struct {
    QPushButton** button;
    const QString* buttonName;
    QFrame** frame;
    const QString* frameName;
    const char* slot;
  } pickers[] = {
      {&m_pMonBdrColorBtn, &m_strMonBdrColorBtn, &m_pMonBdrColorFrame, &m_strMonBdrColorFrame,
       SLOT(MonitorBrdColorBtn())},
      {&m_pMonActBdrColorBtn, &m_strMonActBdrColorBtn, &m_pMonActBdrColorFrame, &m_strMonActBdrColorFrame,
       SLOT(MonitorActBrdColorBtn())},
      {&m_pMonTxtColorBtn, &m_strMonTxtColorBtn, &m_pMonTxtColorFrame, &m_strMonTxtColorFrame,
       SLOT(MonitorTxtColorBtn())},
      {&m_pMonTxtBkgrdColorBtn, &m_strMonTxtBkgrdColorBtn, &m_pMonTxtBkgrdColorFrame,
       &m_strMonTxtBkgrdColorFrame, SLOT(MonitorTxtBkgrdColorBtn())},
      {&m_pMonAlertTxtColorBtn, &m_strMonAlertTxtColorBtn, &m_pMonAlertTxtColorFrame,
       &m_strMonAlertTxtColorFrame, SLOT(MonitorAlertTxtColorBtn())},
      {&m_pMonAlertTxtBkgrdColorBtn, &m_strMonAlertTxtBkgrdColorBtn, &m_pMonAlertTxtBkgrdColorFrame,
       &m_strMonAlertTxtBkgrdColorFrame, SLOT(MonitorAlertTxtBkgrdColorBtn())},
  };
  for (const auto& p : pickers) {
    if (BindFirst(*p.button, *p.buttonName)) connect(*p.button, SIGNAL(clicked()), this, p.slot);
    // A QFrame has no clicked signal; the filter lets a press on the colour patch open the picker
    // just as its button does.
    if (BindFirst(*p.frame, *p.frameName)) (*p.frame)->installEventFilter(this);
  }
  // The active border is kept and sent, never edited here.
  ShowIf(m_pMonActBdrColorBtn, false);
  ShowIf(m_pMonActBdrColorFrame, false);
  Bind(m_pMonActBdrColorLabel, m_strMonActBdrColorLabel);
  ShowIf(m_pMonActBdrColorLabel, false);
  Bind(m_pMonNumberLabel, m_strMonNumberLabel);
  // The form's plain spin box is swapped for a CZtSpinBox. The null test keeps a repeated call
  // from replacing it a second time.
  if (m_pMonNumber == nullptr) {
    if (auto* form = qobject_cast<QSpinBox*>(SlotGetChildObject(m_pTypeStack, m_strMonNumber))) {
      // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): it takes the form's place and parent
      m_pMonNumber = new CZtSpinBox(form, "monitorNumber");
      // The number is a device attribute, not part of the configuration, so its edits go to
      // AttrChangedSlot. The save tests the two kinds of change separately.
      connect(m_pMonNumber, SIGNAL(valueChanged(int)), tab, SLOT(AttrChangedSlot()));
      if (m_pMonNumberLabel != nullptr) QWidget::setTabOrder(m_pMonNumberLabel, m_pMonNumber);
    }
  }
  if (BindFirst(m_pIdentifyMon, m_strIdentifyMon))
    connect(m_pIdentifyMon, SIGNAL(clicked()), this, SLOT(IdentifyMonBtn()));
  if (BindFirst(m_pMonitorAudioCB, m_strMonitorAudioCB))
    connect(m_pMonitorAudioCB, SIGNAL(clicked()), tab, SLOT(CfgChangedSlot()));
  Bind(m_pMonSizeLblFrame, m_strMonSizeLblFrame);
  Bind(m_pMonSizeValueFrame, m_strMonSizeValueFrame);
}

// Returns true once the permission check lets the configuration box be shown, even if the
// configuration then fails to load and the box is disabled. For a device that is not a monitor
// object it returns false and leaves the page untouched.
bool CDeviceMonitorCtrls::InitMonitorCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr || !IsMonitorObject(pDevice)) return false;
  COnlineMonitorDeviceObj* monitor = AsMonitor(pDevice);
  bool result = false;
  // This branch does not return: the monitor number and the rules on what to hide are still
  // applied below.
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
  } else {
    // Brings back what the rules at the end of this method hid for the monitor shown before. A
    // control that those rules only ever hide must be listed here, or it would stay hidden for
    // later monitors.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_pMonTypeLabel, m_pMonTypeGroupBox, m_pMonLayoutLabel, m_pMonLayoutGroupBox,
             m_pMonTimeFormatLabel, m_pMonTimeFormatGB, m_pMonNumberLabel, m_pMonitorAudioCB,
             m_pMonColorGroupBox, m_pMonSizeLblFrame, m_pMonSizeValueFrame})
      ShowIf(w, true);
    if (!tab->SetPermGroupBox(m_pMonCfgBox, pDevice,
                              DeviceToken("Monitor#MonitorConfiguration#SetDummyConfiguration"),
                              DeviceToken("Monitor#MonitorConfiguration#ViewDummyConfiguration"))) {
      tab->InitAttributes(true, false);
      ShowIf(m_pMonitorAudioCB, false);
      tab->ShowPermissionNotice(true);
    } else {
      tab->ShowPermissionNotice(false);
      // Read before a failed load can disable the box, so that the tab's attributes and the audio
      // box follow the permission.
      const bool enabled = m_pMonCfgBox != nullptr && m_pMonCfgBox->isEnabled();
      tab->InitAttributes(false, enabled);
      ShowIf(m_pMonitorAudioCB, true);
      EnableIf(m_pMonitorAudioCB, enabled);
      result = true;
      // A configuration already loaded is used as it is. When loading fails, the box is disabled
      // in the else branch, and the save then ignores the controls that were never filled for this
      // monitor.
      if (monitor->IsDeviceCfgLoaded() || monitor->LoadDeviceCfg()) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        SetIndex(m_pMonTypeCombo, monitor->GetDeviceMonitorType());
        if (m_pMonLayoutCombo != nullptr) {
          m_pMonLayoutCombo->clear();
          const int count = monitor->GetDeviceMonLayoutListCount();
          // Offers only the layouts this monitor reports and drops codes outside 0 to 8, which
          // would index past the names. Reported codes 0, 4 and 12 give two items, the second
          // being layout 4 at index 1: a combo index is not a layout code.
          for (int i = 0; i < count; ++i) {
            const int layout = monitor->GetDeviceMonitorLayoutList(i);
            if (layout >= 0 && layout < kLayoutCount) m_pMonLayoutCombo->addItem(m_strLayoutTr[layout]);
          }
          // Selected by text for that reason. If the current layout is missing from a list that
          // has items, SetComboCurrentText still displays its name, and LayoutOfName can turn that
          // name back into the code.
          const int layout = monitor->GetDeviceMonitorLayout();
          if (layout >= 0 && layout < kLayoutCount)
            SetComboCurrentText(m_pMonLayoutCombo, m_strLayoutTr[layout]);
        }
        if (m_pMonitorAudioCB != nullptr)
          m_pMonitorAudioCB->setChecked(monitor->GetDeviceAudioEnabled() != 0);
        SetIndex(m_pMonTimeStampLoc, monitor->GetDeviceTimeStampLoc());
        SetIndex(m_pMonNameStampLoc, monitor->GetDeviceNameStampLoc());
        SetIndex(m_pMonDisplayMotion, monitor->GetDeviceDisplayMotion() ? 1 : 0);
        SetIndex(m_pMonDisplayAnalytics, monitor->GetDeviceDisplayAnalytics() ? 1 : 0);
        SetIndex(m_pMonNameFontSize, monitor->GetDeviceNameFontSize());
        SetIndex(m_pMonDateTimeFontSize, monitor->GetDeviceDateTimeFontSize());
        // The save sends this combo's index to every channel: left unfilled, any Apply would reset
        // the monitor's alert font to the form's first size.
        SetIndex(m_pMonAlertFontSize, monitor->GetDeviceAlertFontSize());
        SetDisplayAnalyticsEnabled(monitor);
        SetIndex(m_pMonTimeFormatCombo, monitor->GetDeviceTimeFormat());
        // The object counts the positions from 1 and the combo from 0: a stored 3 selects index 2,
        // and the save adds the 1 again.
        const int alertStamp = monitor->GetDeviceAlertStampLoc() - 1;
        if (alertStamp >= 0) SetIndex(m_pMonAlertStampLoc, alertStamp);
        SetFrameColor(m_pMonTxtColorFrame, monitor->GetDeviceTextColor());
        SetFrameColor(m_pMonTxtBkgrdColorFrame, monitor->GetDeviceTextBkgrdColor());
        SetFrameColor(m_pMonBdrColorFrame, monitor->GetDeviceBorderColor());
        SetFrameColor(m_pMonActBdrColorFrame, monitor->GetDeviceActiveBorderColor());
        SetFrameColor(m_pMonAlertTxtColorFrame, monitor->GetDeviceAlertTextColor());
        SetFrameColor(m_pMonAlertTxtBkgrdColorFrame, monitor->GetDeviceAlertTextBkgrdColor());
        const RK_UINT32 rate = monitor->GetDeviceAlertBlinkRate();
        // Rate 5 is index 0 and 8 is index 1; any other rate shares index 2, which the save writes
        // as 10. The two mappings have to be changed together.
        SetIndex(m_pMonAlertBlinkRate, rate == 5 ? 0 : rate == 8 ? 1 : 2);
        QApplication::restoreOverrideCursor();
      } else {
        EnableIf(m_pMonCfgBox, false);
        EnableIf(m_pMonitorAudioCB, false);
      }
    }
  }
  // Set whatever the permission and the load gave, because the number does not belong to the
  // configuration.
  if (m_pMonNumber != nullptr) m_pMonNumber->setValue(monitor->GetDeviceMonitorNum());
  // A TXR monitor shows neither layout nor number and skips the parent rules. Hiding the attribute
  // box has a second effect: the save does not write a MonitorNumber for it.
  if (IsDeviceTypeOf(pDevice, kTXRMonitorClass)) {
    ShowIf(m_pMonLayoutLabel, false);
    ShowIf(m_pMonLayoutGroupBox, false);
    ShowIf(m_pMonNumberLabel, false);
    ShowIf(m_pMonAttrBox, false);
    return result;
  }
  ApplyParentRules(pDevice);
  return result;
}

// Works by the model of the device the monitor belongs to, not by the monitor's own. It must run
// after InitMonitorCtrls has shown the controls again, and within it a later rule overrides an
// earlier one.
void CDeviceMonitorCtrls::ApplyParentRules(COnlineDeviceObj* pDevice) {
  COnlineDeviceObj* parent = CDataStore::Instance()->GetOnlineDevice(pDevice->GetParentUdn());
  const QString model = ModelOf(parent);
  if (model == QLatin1String("EXN610R")) {
    ShowIf(m_pMonitorAudioCB, false);
    ShowIf(m_pMonColorGroupBox, true);
  }
  // Type and time format are shown for these two parent models alone, and the size fields give way
  // to them. An unknown parent has an empty model, so type and time format are hidden and the
  // method ends at the null test below.
  const bool typed = model == QLatin1String("EXN520R") || model == QLatin1String("LMX2600");
  for (QWidget* w : std::initializer_list<QWidget*>{m_pMonTypeLabel, m_pMonTypeGroupBox,
                                                    m_pMonTimeFormatLabel, m_pMonTimeFormatGB})
    ShowIf(w, typed);
  if (typed) {
    ShowIf(m_pMonSizeLblFrame, false);
    ShowIf(m_pMonSizeValueFrame, false);
  }
  if (parent == nullptr) return;
  // Under such a parent there is no audio box, and the colours are shown for an LMX2602 only. With
  // a TQ2700 as parent, for example, the size fields, the audio box and the colours all end up
  // hidden.
  if (parent->GetDeviceType() == CDataStore::Instance()->GetDeviceTypeForKey(QStringLiteral("REMOTE_UI"))) {
    ShowIf(m_pMonitorAudioCB, false);
    if (model == QLatin1String("TQ2700")) {
      ShowIf(m_pMonSizeLblFrame, false);
      ShowIf(m_pMonSizeValueFrame, false);
    }
    ShowIf(m_pMonColorGroupBox, model == QLatin1String("LMX2602"));
  }
}

// bEnabled has no effect when the box is hidden. A hidden or disabled box also keeps the save from
// sending the monitor number.
void CDeviceMonitorCtrls::InitMonAttributes(bool bHidden, bool bEnabled) {
  if (m_pMonAttrBox == nullptr) return;
  if (bHidden) {
    m_pMonAttrBox->hide();
    return;
  }
  m_pMonAttrBox->show();
  m_pMonAttrBox->setEnabled(bEnabled);
}

// Goes by the monitor's own model, unlike ApplyParentRules. An LMX2600 has the combo disabled and
// an LMX2602 enabled; the TQ, EXN and WXR families depend on the software version, and any other
// model leaves it enabled. Disabling keeps the filled index, so the save passes the stored setting
// on unchanged.
void CDeviceMonitorCtrls::SetDisplayAnalyticsEnabled(COnlineDeviceObj* pDevice) {
  if (m_pMonDisplayAnalytics == nullptr || pDevice == nullptr) return;
  const QString model = ModelOf(pDevice);
  bool enabled = true;
  if (model.contains(QLatin1String("LMX2600"))) {
    enabled = false;
  } else if (model.contains(QLatin1String("LMX2602"))) {
    enabled = true;
  } else if (model.contains(QLatin1String("TQ"))) {
    // Only these families need the version, which may cost a call to the update agent; the models
    // decided above never cause it.
    enabled = IsVersionNumGreaterThen01_x(pDevice, 4);
  } else if (model.contains(QLatin1String("EXN")) || model.contains(QLatin1String("WXR"))) {
    enabled = IsVersionNumGreaterThen01_x(pDevice, 3);
  }
  m_pMonDisplayAnalytics->setEnabled(enabled);
}

// Asks the update agent only when the object holds no version, and stores the answer in the object
// so that later calls can do without the agent. A null device gives false.
bool CDeviceMonitorCtrls::IsVersionNumGreaterThen01_x(COnlineDeviceObj* pDevice, int n) {
  if (pDevice == nullptr) return false;
  QString version = pDevice->GetSoftwareVersion();
  if (version.isEmpty()) {
    try {
      CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SOFTUPDATE_AGENT), 0);
      if (agent.IsEmpty() == 0 && AsSoftUpdateAg(&*agent)->GetVersionNumStr(pDevice, version, false))
        pDevice->SetSoftwareVersion(version);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      // Anything written to the text before the exception is dropped, so the comparison below gets
      // an empty version rather than a partial one.
      version.clear();
    }
  }
  return VersionAbove01x(version, n);
}

// Sees every event of the six colour frames but acts only on a mouse press while the application
// runs. False passes the event on to the frame.
bool CDeviceMonitorCtrls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !CUtility::IsRunning()) return false;
  const std::pair<QFrame*, QPushButton*> frames[] = {
      {m_pMonBdrColorFrame, m_pMonBdrColorBtn},
      {m_pMonActBdrColorFrame, m_pMonActBdrColorBtn},
      {m_pMonTxtColorFrame, m_pMonTxtColorBtn},
      {m_pMonTxtBkgrdColorFrame, m_pMonTxtBkgrdColorBtn},
      {m_pMonAlertTxtColorFrame, m_pMonAlertTxtColorBtn},
      {m_pMonAlertTxtBkgrdColorFrame, m_pMonAlertTxtBkgrdColorBtn}};
  for (const auto& [frame, button] : frames) {
    if (frame != nullptr && watched == frame) {
      PickColor(frame, button);
      // True ends the handling here: the press has done its work by opening the picker and does
      // not reach the frame.
      return true;
    }
  }
  return false;
}

// Shared by the colour button slots and eventFilter. The choice is kept in the frame's palette
// alone; the monitor object learns of it when the save reads the frame, so leaving without a save
// changes nothing in the object.
void CDeviceMonitorCtrls::PickColor(QFrame* frame, QWidget* button) {
  if (frame == nullptr) return;
  const QRgb initial = frame->palette().color(QPalette::Active, frame->backgroundRole()).rgba();
  const QRgb chosen = m_chooseColor(initial, button);
  // Returning here keeps an unchanged colour from marking the configuration as edited.
  if (chosen == initial) return;
  QPalette palette = frame->palette();
  // The palette keeps the chosen alpha for display; FrameColor sets it to 0 when the colour is
  // saved.
  palette.setBrush(frame->backgroundRole(), QColor::fromRgba(chosen));
  frame->setAutoFillBackground(true);
  frame->setPalette(palette);
  if (m_pAdminDeviceTab != nullptr) m_pAdminDeviceTab->CfgChangedSlot();
}

// This slot and the ones after it differ only in the frame to recolour and the button that serves
// as parent of the dialog.
void CDeviceMonitorCtrls::MonitorBrdColorBtn() { PickColor(m_pMonBdrColorFrame, m_pMonBdrColorBtn); }
void CDeviceMonitorCtrls::MonitorActBrdColorBtn() { PickColor(m_pMonActBdrColorFrame, m_pMonActBdrColorBtn); }
void CDeviceMonitorCtrls::MonitorTxtColorBtn() { PickColor(m_pMonTxtColorFrame, m_pMonTxtColorBtn); }
void CDeviceMonitorCtrls::MonitorTxtBkgrdColorBtn() {
  PickColor(m_pMonTxtBkgrdColorFrame, m_pMonTxtBkgrdColorBtn);
}
void CDeviceMonitorCtrls::MonitorAlertTxtColorBtn() {
  PickColor(m_pMonAlertTxtColorFrame, m_pMonAlertTxtColorBtn);
}
void CDeviceMonitorCtrls::MonitorAlertTxtBkgrdColorBtn() {
  PickColor(m_pMonAlertTxtBkgrdColorFrame, m_pMonAlertTxtBkgrdColorBtn);
}

void CDeviceMonitorCtrls::IdentifyMonBtn() {
  COnlineDeviceObj* device = m_pAdminDeviceTab != nullptr ? m_pAdminDeviceTab->CurrentDevice() : nullptr;
  if (device == nullptr) return;
  try {
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_MONITORCFG_AGENT), 0);
    IGuiMonitorCfgAg* monitor = AsMonitorCfgAgent(agent.Raw());
    if (monitor == nullptr) return;
    // Identify receives nothing but a name, so the agent has to be given the device beforehand.
    monitor->SetDevice(device);
    // A monitor without a name is identified by its UDN, so that the text is not left blank.
    const QString name = device->GetDeviceName().isEmpty() ? device->GetDeviceUDN() : device->GetDeviceName();
    monitor->Identify(name);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

int CDeviceMonitorCtrls::LayoutOfName(const QString& name) const {
  // 3x2 is 8 and 4x3 is 7: the names are compared in the monitors' order.
  for (int layout : {1, 2, 3, 4, 5, 6, 8, 7})
    if (name == m_strLayoutTr[layout]) return layout;
  // Layout 0 is not searched for: its own name, an empty text and an unknown one all end here. The
  // name of code 5, by contrast, is found in the loop and gives 5.
  return 0;
}

// -1 tells the caller that the page has no number control.
int CDeviceMonitorCtrls::GetMonitorNumber() const {
  return m_pMonNumber != nullptr ? m_pMonNumber->value() : -1;
}

void CDeviceMonitorCtrls::SetMonitorNumberFocus() {
  if (m_pMonNumber == nullptr) return;
  // With the old number selected, the next digits typed replace it instead of being added to it.
  m_pMonNumber->selectAll();
  m_pMonNumber->setFocus();
}

// Two saves in one: the number goes to the device manager as an attribute, the rest to the monitor
// agent as configuration. A refused number is remembered in `result` but does not stop the
// configuration from being sent.
bool CDeviceMonitorCtrls::SaveMonitorDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr || !IsMonitorObject(pDevice)) return true;
  if (!((m_pMonAttrBox != nullptr && IsDeviceTypeOf(pDevice, kMonitorClass)) ||
        IsDeviceTypeOf(pDevice, kTXRMonitorClass)))
    return true;
  COnlineMonitorDeviceObj* monitor = AsMonitor(pDevice);
  bool result = true;
  // bSaveAlways only replaces the test for edits; a hidden or disabled attribute box is still left
  // out.
  if ((bSaveAlways || tab->AttributesChanged()) && m_pMonAttrBox != nullptr && !m_pMonAttrBox->isHidden() &&
      m_pMonAttrBox->isEnabled() && m_pMonNumber != nullptr) {
    try {
      CZtAutoRef<IZtPlugin> dm(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
      if (dm.IsEmpty() == 0) {
        const int number = m_pMonNumber->value();
        if (AsDeviceManager(&*dm)->SetDeviceAttributeValue(
                pDevice->GetDeviceUDN(), QStringLiteral("MonitorNumber"), QString::number(number))) {
          // Updated only after the device manager took the number, so the object never holds one
          // that was refused.
          monitor->SetDeviceMonitorNum(number);
        } else {
          CMsgLogger::Instance()->DisplayMessage(
              MessageText(MSG_ERROR_DEVICE_ATTRIBUTE_1, pDevice->GetDeviceName().toUtf8()),
              QLatin1String(kCaption));
          // The number the registry refused is not saved.
          result = false;
        }
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      result = false;
    }
  }
  // From here on, leaving early returns `result`, not true, so that a number refused above is
  // still reported.
  if (!bSaveAlways && !tab->ConfigurationChanged()) return result;
  if (m_pMonCfgBox == nullptr || m_pMonCfgBox->isHidden() || !m_pMonCfgBox->isEnabled()) return result;
  // The snapshot serves the rollback. The edited copy starts from it, so a setting whose control
  // is missing from the form keeps its stored value.
  const COnlineMonitorDeviceObj::MonitorSettings before = monitor->GetMonitorSettings();
  COnlineMonitorDeviceObj::MonitorSettings s = before;
  // Taken from the text because the combo lists only the layouts of this monitor, so its index is
  // not the code.
  if (m_pMonLayoutCombo != nullptr) s.layout = LayoutOfName(m_pMonLayoutCombo->currentText());
  s.monitorType = IndexOf(m_pMonTypeCombo, s.monitorType);
  s.timeFormat = IndexOf(m_pMonTimeFormatCombo, s.timeFormat);
  s.borderColor = FrameColor(m_pMonBdrColorFrame, s.borderColor);
  s.activeBorderColor = FrameColor(m_pMonActBdrColorFrame, s.activeBorderColor);
  s.textColor = FrameColor(m_pMonTxtColorFrame, s.textColor);
  s.textBkgrdColor = FrameColor(m_pMonTxtBkgrdColorFrame, s.textBkgrdColor);
  s.alertTextColor = FrameColor(m_pMonAlertTxtColorFrame, s.alertTextColor);
  s.alertTextBkgrdColor = FrameColor(m_pMonAlertTxtBkgrdColorFrame, s.alertTextBkgrdColor);
  if (m_pMonAlertBlinkRate != nullptr) {
    const int index = m_pMonAlertBlinkRate->currentIndex();
    // Reverses the mapping of the fill: index 0 gives 5, index 1 gives 8 and any other gives 10.
    s.alertBlinkRate = index == 0 ? 5 : index == 1 ? 8 : 10;
  }
  if (m_pMonAlertStampLoc != nullptr) s.alertStampLoc = m_pMonAlertStampLoc->currentIndex() + 1;
  s.timeStampLoc = IndexOf(m_pMonTimeStampLoc, s.timeStampLoc);
  s.nameStampLoc = IndexOf(m_pMonNameStampLoc, s.nameStampLoc);
  if (m_pMonDisplayMotion != nullptr) s.displayMotion = m_pMonDisplayMotion->currentIndex() != 0;
  if (m_pMonDisplayAnalytics != nullptr) s.displayAnalytics = m_pMonDisplayAnalytics->currentIndex() != 0;
  if (m_pMonitorAudioCB != nullptr) s.audioEnabled = m_pMonitorAudioCB->isChecked() ? 1 : 0;
  s.nameFontSize = IndexOf(m_pMonNameFontSize, s.nameFontSize);
  s.dateTimeFontSize = IndexOf(m_pMonDateTimeFontSize, s.dateTimeFontSize);
  s.alertFontSize = IndexOf(m_pMonAlertFontSize, s.alertFontSize);
  // The object has to be updated before the send, because both agent calls take their arguments
  // from its getters.
  monitor->SetMonitorSettings(s);
  bool sent = false;
  bool channelsSent = false;
  try {
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_MONITORCFG_AGENT), 0);
    IGuiMonitorCfgAg* cfg = AsMonitorCfgAgent(agent.Raw());
    if (cfg == nullptr) {
      // The administrator must never take an unsent change for a saved one.
      tab->LogMissingPlugin(STR_MONITORCFG_AGENT);
    } else {
      sent = cfg->SetConfiguration(
          monitor, monitor->GetDeviceAudioEnabled(), monitor->GetDeviceMonitorType(),
          monitor->GetDeviceMonitorLayout(), monitor->GetDeviceTimeFormat(), monitor->GetDeviceBorderColor(),
          monitor->GetDeviceActiveBorderColor(), monitor->GetDeviceTextColor(),
          monitor->GetDeviceTextBkgrdColor(), monitor->GetDeviceAlertTextColor(),
          monitor->GetDeviceAlertTextBkgrdColor(), monitor->GetDeviceAlertBlinkRate());
      // The channels are tried only after the monitor took its own settings, so a refusal of the
      // first call leaves nothing half sent.
      if (sent)
        channelsSent = cfg->SetChannelConfiguration(
            monitor, -1, monitor->GetDeviceTimeStampLoc(), monitor->GetDeviceNameStampLoc(),
            monitor->GetDeviceDisplayMotion(), monitor->GetDeviceDisplayAnalytics(),
            monitor->GetDeviceAlertStampLoc(), monitor->GetDeviceNameFontSize(),
            monitor->GetDeviceDateTimeFontSize(), monitor->GetDeviceAlertFontSize());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    sent = false;
  }
  if (!sent) {
    // Puts every setting back, so that the next fill does not show values that were not sent.
    monitor->SetMonitorSettings(before);
    return false;
  }
  if (!channelsSent) {
    // The monitor took its own settings but not the channels'.
    monitor->SetDeviceAlertStampLoc(before.alertStampLoc);
    // Only the eight settings carried by SetChannelConfiguration are restored; the layout, the
    // colours and the others sent by the first call stay, as the monitor has taken them. A setting
    // moved from one call to the other must be moved in this list too.
    monitor->SetDeviceTimeStampLoc(before.timeStampLoc);
    monitor->SetDeviceNameStampLoc(before.nameStampLoc);
    monitor->SetDeviceDisplayMotion(before.displayMotion);
    monitor->SetDeviceDisplayAnalytics(before.displayAnalytics);
    monitor->SetDeviceNameFontSize(before.nameFontSize);
    monitor->SetDeviceDateTimeFontSize(before.dateTimeFontSize);
    monitor->SetDeviceAlertFontSize(before.alertFontSize);
    return false;
  }
  // Still false here if the monitor number was refused, even though the configuration went
  // through.
  return result;
}
