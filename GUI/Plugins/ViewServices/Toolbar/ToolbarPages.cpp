// ToolbarPages.cpp: the wiring of the twelve pages from the user's rights and the console model,
// the page changes with their breadcrumb and key lights, and the breadcrumb's painting.
#include "ToolbarView.h"

#include "ToolbarInternal.h"

#include "System/Utility.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>

using namespace toolbar;

namespace {

// Wires the buttons of each page according to the user's rights and the model, and then moves
// between the pages. The configurePg methods connect a button or hide it with its label through
// Offer, and RegisterTrail ties a page's frame to its icon in this array, which is indexed by page
// number. GoToPage keeps the widget stack, m_nCurrentPage and the icon list in step and sets the
// key lights, and PaintTrail draws that list when a frame is painted. The wiring has to run before
// the page changes, which read the trail map, the lens state and the hidden labels it leaves
// behind.
const char* const kTrailIcons[12] = {"Packages/Resources/DUI/TrailIcons/home.png",
                                     "Packages/Resources/DUI/TrailIcons/video.png",
                                     "Packages/Resources/DUI/TrailIcons/display.png",
                                     "Packages/Resources/DUI/TrailIcons/find_export.png",
                                     "Packages/Resources/DUI/TrailIcons/configurationR.png",
                                     "Packages/Resources/DUI/TrailIcons/record_live.png",
                                     "Packages/Resources/DUI/TrailIcons/actionsY.png",
                                     "Packages/Resources/DUI/TrailIcons/camera_settings.png",
                                     "Packages/Resources/DUI/TrailIcons/system.png",
                                     "Packages/Resources/DUI/TrailIcons/playback.png",
                                     "Packages/Resources/DUI/TrailIcons/monitors.png",
                                     "Packages/Resources/DUI/TrailIcons/selectMonitorG.png"};

// Compared with the length of the icon array at the end, so changing one without the other does
// not build.
constexpr int kPageCount = 12;

}  // namespace

// The button must not be null, which the callers check. Calling this twice for one button would
// connect it twice and run the slot twice per click, so the wiring is meant to run once per form.
void CToolbarView::Connect(QWidget* button, const char* slot) {
  auto* push = qobject_cast<QAbstractButton*>(button);
  // A widget that is not a button gets only the event filter. The slot is given as SLOT() text and
  // looked up at run time, so a misspelt name shows up as a warning then and not when building.
  if (push != nullptr) connect(push, SIGNAL(clicked()), this, slot);
  button->installEventFilter(m_pEventFilter);
}

// Either argument may be null. The label is hidden even when there is no button.
void CToolbarView::HideWithLabel(QWidget* button, const char* label) {
  if (button != nullptr) button->hide();
  if (label == nullptr) return;
  if (QWidget* l = Child(label)) l->hide();
}

// A button the form lacks is passed over, and its label is then left as it is. GoToPage later
// reads some of these labels' hidden state to decide which keys to light.
void CToolbarView::Offer(QWidget* button, const char* slot, bool offered, const char* label) {
  if (button == nullptr) return;
  if (offered)
    Connect(button, slot);
  else
    HideWithLabel(button, label);
}

// The page must be between 0 and 11, since it indexes the icon array unchecked. Without a frame no
// entry is made, and m_pTrailMap.value() then yields a default one.
void CToolbarView::RegisterTrail(int page) {
  // Page 7 gives "trailFrame7".
  const QByteArray name = "trailFrame" + QByteArray::number(page);
  auto* frame = qobject_cast<QFrame*>(Child(name.constData()));
  if (frame == nullptr) return;
  // The filter turns the frame's paint events into PaintTrail calls, so without it the breadcrumb
  // would not appear.
  frame->installEventFilter(m_pEventFilter);
  m_pTrailMap.insert(page, CTrailList(QString::fromLatin1(kTrailIcons[page]), frame));
}

void CToolbarView::configurePg0() {
  Offer(Child("CtrlCamBtn"), SLOT(CtrlCamBtnSlot()), true, nullptr);
  // Looking for the button first spares the rights query on a form that does not have it. The same
  // pattern is used on the pages below.
  if (QWidget* b = Child("ActionsBtn"))
    Offer(b, SLOT(CtrlActionsBtnSlot()), GrantedList(ActionsRights()), "ActionsLabel");
  if (QWidget* b = Child("CtrlSearchBtn"))
    Offer(b, SLOT(CtrlSearchBtnSlot()), GrantedList(SearchRights()), "searchLabel");
  if (QWidget* b = Child("SetupBtn"))
    Offer(b, SLOT(CtrlSetupBtnSlot()), CUtility::HasAccessToAdmin(), "setupLabel");
  Offer(Child("mainMenuHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("mainMenuCloseBtn"), SLOT(CloseBtnSlot()), true, nullptr);
  RegisterTrail(0);
}

void CToolbarView::configurePg1() {
  Offer(Child("SelectCamBtn"), SLOT(SelectCamBtnSlot()), true, nullptr);
  Offer(Child("ptzLockCtrlBtn"), SLOT(PTZLockCtrlBtnSlot()), true, nullptr);
  Child("ptzLockCtrlLabel");
  if (QWidget* b = Child("CamSettingsBtn")) {
    if (IsConsole())
      Offer(b, SLOT(CamSettingsBtnSlot()), GrantedList({kEnterMenu, kSetPosition}), "settingsLabel");
  }
  if (!IsConsole()) {
    if (QWidget* b = Child("camPlaceHolder3Btn")) HideWithLabel(b, "camPlaceHolder3Label");
  }
  // The right depends on the model: the console asks for kEnterMenu, the others for
  // kSetConfiguration. If the form has no such button, a label left over is hidden.
  if (QWidget* b = Child("camPropertiesBtn")) {
    if (IsConsole()) {
      Offer(b, SLOT(CamPropertiesSlot()), Granted(kEnterMenu), "camPropertiesLabel");
    } else if (Granted(kSetConfiguration)) {
      Connect(b, SLOT(CamPropertiesSlot()));
    }
  } else if (QWidget* l = Child("camPropertiesLabel")) {
    l->hide();
  }
  // The table's page 1 rows for F3 and F4 on models other than the console name these same two
  // buttons.
  if (IsRecorder()) {
    if (QWidget* b = Child("focusBtnDVR"))
      Offer(b, SLOT(FocusBtnSlot()), Granted(kSetPosition), "focusLabelDVR");
    if (QWidget* b = Child("irisBtnDVR"))
      Offer(b, SLOT(IrisBtnSlot()), Granted(kSetPosition), "irisLabelDVR");
  }
  Offer(Child("camerasBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  Offer(Child("camerasHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  RegisterTrail(1);
}

void CToolbarView::configurePg2() {
  Offer(Child("SelectMonitorBtn"), SLOT(SelectMonitorBtnSlot()), true, nullptr);
  Offer(Child("ScreenLayoutBtn"), SLOT(ScreenLayoutBtnSlot()), true, nullptr);
  // Maps and logs are hidden on every model, whatever the rights.
  if (QWidget* b = Child("DisplayMapsBtn")) HideWithLabel(b, "dspMapsLabel");
  if (QWidget* b = Child("DisplayLogsBtn")) HideWithLabel(b, "logsLabel");
  Offer(Child("DisplayBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  Offer(Child("DisplayHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  RegisterTrail(2);
}

void CToolbarView::configurePg3() {
  if (QWidget* b = Child("QuickSearchBtn"))
    Offer(b, SLOT(QuickSearchBtnSlot()), Granted(kSearchPlayback), "QuickSearchLabel");
  if (QWidget* b = Child("EnhancedSearchBtn"))
    Offer(b, SLOT(EnhancedSearchBtnSlot()), Granted(kSearchPlayback), "EnhancedSearchLabel");
  if (QWidget* b = Child(kCaptureStillBtn)) {
    const bool offered = Granted(kExport);
    Offer(b, SLOT(CaptureStillBtnSlot()), offered, kCaptureStillLabel);
    // The caption is kept because GoToPage writes it back into the label whenever page 3 is asked
    // for. If the button is not offered, nothing is saved here.
    if (offered) {
      if (auto* label = qobject_cast<QLabel*>(Child(kCaptureStillLabel))) m_strSnapshotLabel = label->text();
    }
  }
  if (QWidget* b = Child("sysLogBtn"))
    Offer(b, SLOT(SysLogBtnSlot()), Granted(kSystemLogQuery), "sysLogLabel");
  Offer(Child("SearchHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("SearchBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(3);
}

void CToolbarView::configurePg4() {
  if (QWidget* b = Child("systemConfigBtn"))
    Offer(b, SLOT(SystemConfigBtnSlot()), SysCfgGranted(), "systemConfigLabel");
  if (QWidget* b = Child("monitorWallConfigBtn"))
    Offer(b, SLOT(MonitorWallConfigBtnSlot()), Granted(kMonitorWallConfiguration), "monitorWallConfigLabel");
  if (QWidget* b = Child("monitorConfigBtn"))
    Offer(b, SLOT(MonitorConfigBtnSlot()), Granted(kSetDummyConfiguration), "monitorConfigLabel");
  // Never connected. On the console F4 opens the PTZ defaults, and the button, left as the form has
  // it, shows that key. On the other models neither a click nor a key reaches it: it is hidden.
  if (QWidget* b = Child("ptzSettingsBtn")) {
    if (!IsConsole()) HideWithLabel(b, "ptzSettingsLabel");
  }
  if (QWidget* b = Child("keyboardConfigBtn")) HideWithLabel(b, "keyboardConfigLabel");
  Offer(Child("setupHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("setupBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(4);
}

void CToolbarView::configurePg5() {
  Offer(Child("recordVideoBtn"), SLOT(RecordVideoBtnSlot()), true, nullptr);
  // Hidden on every model. The soft-key table has no F2 row for this page either.
  if (QWidget* b = Child("recordVideoAudioBtn")) HideWithLabel(b, "recordVideoAudioLabel");
  Offer(Child("stopRecordingBtn"), SLOT(StopRecordingBtnSlot()), true, nullptr);
  Offer(Child("RecordHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("RecordBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(5);
}

void CToolbarView::configurePg6() {
  if (QWidget* b = Child("runMacrosBtn"))
    Offer(b, SLOT(RunMacrosBtnSlot()), Granted(kExecuteScript), "runMacrosLabel");
  if (QWidget* b = Child("relayBtn"))
    Offer(b, SLOT(RelayBtnSlot()), Granted(kRelayArrayTrigger), "relayLabel");
  // The model is tested first, so on the console the right is not even asked for. This agrees with
  // the table, whose F3 row on this page holds only for the other models.
  if (QWidget* b = Child("presetsBtn"))
    Offer(b, SLOT(PresetsBtnSlot()), !IsConsole() && Granted(kSetPosition), "presetsLabel");
  // Each soft key of the page presses one button, and a button's caption names its key. On the
  // console F4 opens the PTZ programs: the export button, which no key reaches there, would show
  // F4 as well and is hidden. Elsewhere F4 exports and the four keys are taken, so the PTZ
  // programs, which would have no key, are not offered.
  if (QWidget* b = Child("ExportBtn")) {
    if (IsConsole())
      HideWithLabel(b, "exportVideoLabel");
    else
      Offer(b, SLOT(ExportBtnSlot()), Granted(kRelayTrigger), "exportVideoLabel");
  }
  if (QWidget* b = Child("ptzProgramsBtn"))
    Offer(b, SLOT(PtzProgramsBtnSlot()), IsConsole() && Granted(kSetPosition), "ptzProgramsLabel");
  Offer(Child("RunOperationsHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("RunOperationsBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(6);
}

void CToolbarView::configurePg7() {
  if (QWidget* b = Child("camMenuBtn")) Offer(b, SLOT(CamMenuBtnSlot()), Granted(kEnterMenu), "camMenuLabel");
  Offer(Child("motionBtn"), SLOT(MotionBtnSlot()), true, nullptr);
  Child("motionLabel");
  // The page starts in the focus and iris state, in which F3 on the console presses focusBtn and
  // thermalBtn answers to no key.
  m_bIrisFocus = true;
  m_bPolarity = false;
  // The polarity button is connected if the right is held, but it starts hidden in either case, in
  // line with m_bPolarity being false.
  if (QWidget* b = Child("thermalBtn")) {
    if (Granted(kSetPosition)) Connect(b, SLOT(ThermalBtnSlot()));
    b->hide();
    if (auto* label = qobject_cast<QLabel*>(Child("thermalLabel"))) {
      // The text is set before the label is hidden, so it is ready when the label is shown.
      label->setText(CUtility::GetPolarityText());
      label->hide();
    }
  }
  if (QWidget* b = Child("focusBtn")) Offer(b, SLOT(FocusBtnSlot()), Granted(kSetPosition), "focusLabel");
  // The table gives this button F4 on the console and F3 on the other models.
  if (QWidget* b = Child("irisBtn")) Offer(b, SLOT(IrisBtnSlot()), Granted(kSetPosition), "irisLabel");
  Offer(Child("CameraSetupHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("CameraSetupBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(7);
}

// No rights are asked for on this page: both functions are offered to every user.
void CToolbarView::configurePg8() {
  Offer(Child("dateTimeBtn"), SLOT(DateTimeBtnSlot()), true, nullptr);
  Offer(Child("preferencesBtn"), SLOT(PreferencesSlot()), true, nullptr);
  Offer(Child("SystemHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("SystemBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(8);
}

void CToolbarView::configurePg9() {
  Offer(Child("playBtn"), SLOT(PlayBtnSlot()), true, nullptr);
  Offer(Child("pauseBtn"), SLOT(PauseBtnSlot()), true, nullptr);
  Offer(Child("liveBtn"), SLOT(LiveBtnSlot()), true, nullptr);
  Offer(Child("PlayBackHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("PlayBackBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(9);
}

void CToolbarView::configurePg10() {
  Offer(Child("monitorWallAssignBtn"), SLOT(MonitorWallAssignBtnSlot()), true, nullptr);
  Offer(Child("monitorWallResizeBtn"), SLOT(MonitorWallResizeBtnSlot()), true, nullptr);
  Offer(Child("monitorWallImportBtn"), SLOT(MonitorWallImportBtnSlot()), true, nullptr);
  Offer(Child("monitorWallHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("monitorWallBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(10);
}

void CToolbarView::configurePg11() {
  Offer(Child("monitorOverlaysBtn"), SLOT(MonitorOverlaysBtnSlot()), true, nullptr);
  // GoToPage asks for the same right when it lights F2 on this page.
  if (QWidget* b = Child("monitorResolutionBtn"))
    Offer(b, SLOT(MonitorResolutionBtnSlot()), Granted(kSetDummyConfiguration), nullptr);
  Offer(Child("monitorSetupHelpBtn"), SLOT(HelpBtnSlot()), true, nullptr);
  Offer(Child("monitorSetupBackBtn"), SLOT(BackBtnSlot()), true, nullptr);
  RegisterTrail(11);
}

// Shows a page and sets the F key lights for it. `forward` tells whether the breadcrumb grows or
// shrinks. Calling it with the current page leaves stack and breadcrumb alone and only refreshes
// the lights, which UpdateStatus relies on.
void CToolbarView::GoToPage(int pageNumber, bool forward) {
  if (m_pToolbarWidgetStack == nullptr) return;
  // Runs before the page is compared, so the caption is also restored when page 3 is already
  // showing.
  if (pageNumber == 3 && !m_strSnapshotLabel.isEmpty()) {
    if (auto* label = qobject_cast<QLabel*>(Child(kCaptureStillLabel))) {
      label->setText(m_strSnapshotLabel);
      label->setAlignment(Qt::AlignHCenter);
    }
  }
  if (pageNumber != m_nCurrentPage) {
    m_pToolbarWidgetStack->setCurrentIndex(pageNumber);
    if (forward)
      m_pTrailIconList.append(m_pTrailMap.value(pageNumber).trailIcon());
    else if (m_pTrailIconList.size() >= 2)
      m_pTrailIconList.removeLast();
    m_nCurrentPage = pageNumber;
  }
  // A caption label that the wiring hid counts as not visible; the dialog itself may be hidden.
  auto shown = [this](const char* name) {
    QWidget* w = Child(name);
    return w != nullptr && !w->isHidden();
  };
  const bool console = IsConsole();
  switch (m_nCurrentPage) {
    case 0:
      // The console asks for the rights anew each time, while the other models read what the
      // wiring left visible.
      if (console)
        UpdateKeyBoardBtns(true, GrantedList({kRelayTrigger, kRelayArrayTrigger, kExecuteScript}),
                           GrantedList({kSearchPlayback, kExport, kSystemLogQuery}),
                           CUtility::HasAccessToAdmin());
      else
        UpdateKeyBoardBtns(true, shown("ActionsLabel"), shown("searchLabel"), shown("setupLabel"));
      break;
    case 1:
      if (console)
        UpdateKeyBoardBtns(true, GrantedList({kEnterMenu, kSetPosition}), true, true);
      else
        UpdateKeyBoardBtns(true, true, true, true);
      break;
    case 3:
      if (console)
        UpdateKeyBoardBtns(Granted(kSearchPlayback), Granted(kSearchPlayback), Granted(kExport),
                           Granted(kSystemLogQuery));
      else
        UpdateKeyBoardBtns(true, true, true, false);
      break;
    case 4:
      if (console)
        UpdateKeyBoardBtns(SysCfgGranted(), Granted(kMonitorWallConfiguration),
                           Granted(kSetDummyConfiguration), Granted(kSetPosition));
      else
        UpdateKeyBoardBtns(true, true, true, false);
      break;
    case 6:
      if (console)
        UpdateKeyBoardBtns(Granted(kExecuteScript), GrantedList({kRelayTrigger, kRelayArrayTrigger}), false,
                           Granted(kSetPosition));
      else
        UpdateKeyBoardBtns(true, true, true, true);
      break;
    case 7:
      if (console) {
        const bool move = Granted(kSetPosition);
        // F3 has a button in either lens state, F4 only in the focus and iris state. With
        // m_bIrisFocus false and m_bPolarity true, F3 is lit and F4 is dark, as in the table.
        UpdateKeyBoardBtns(Granted(kEnterMenu), true, move && (m_bIrisFocus || m_bPolarity),
                           move && m_bIrisFocus);
      } else {
        UpdateKeyBoardBtns(true, true, true, true);
      }
      break;
    case 8:
      if (console)
        UpdateKeyBoardBtns(SysCfgGranted(), true, false, false);
      else
        UpdateKeyBoardBtns(true, true, false, false);
      break;
    case 11:
      UpdateKeyBoardBtns(true, Granted(kSetDummyConfiguration), false, false);
      break;
    // Pages 2, 5, 9 and 10 come here and make no light call.
    default:
      break;
  }
}

// The parent is fixed for each page and not taken from the breadcrumb: 7 belongs to 1, 8 and 11
// belong to 4, and all others go home. On the home page itself this only refreshes the lights.
void CToolbarView::GoBackOnePage() {
  int parent = 0;
  if (m_nCurrentPage == 7)
    parent = 1;
  else if (m_nCurrentPage == 8 || m_nCurrentPage == 11)
    parent = 4;
  GoToPage(parent, false);
}

// Only requests a repaint. The drawing happens later in PaintTrail, when the frame's paint event
// reaches the event filter.
void CToolbarView::DrawTrailIcon() {
  if (m_pToolbarWidgetStack == nullptr) return;
  const int page = m_pToolbarWidgetStack->currentIndex();
  // An empty stack reports -1 as its current index.
  if (page < 0) return;
  QFrame* frame = m_pTrailMap.value(page).trailFrame();
  if (frame == nullptr || m_pTrailPainter == nullptr) return;
  frame->update();
}

void CToolbarView::PaintTrail(QFrame* frame) {
  // One painter serves all the frames, so a call that comes while it is still drawing is ignored.
  if (frame == nullptr || m_pTrailPainter == nullptr || m_pTrailPainter->isActive()) return;
  if (!m_pTrailPainter->begin(frame)) return;
  for (int i = 0; i < m_pTrailIconList.size(); ++i) {
    QPixmap icon;
    // Icons stand 40 pixels apart, starting at x = 10, then 50, then 90. One that cannot be loaded
    // leaves its place empty, since the position follows the index.
    if (icon.load(m_pTrailIconList.at(i))) m_pTrailPainter->drawPixmap(10 + 40 * i, 2, icon);
  }
  // The painter has to be ended before the paint event is over. If it stayed active, the check at
  // the top would turn away every later call.
  m_pTrailPainter->end();
}

static_assert(kPageCount == sizeof(kTrailIcons) / sizeof(kTrailIcons[0]), "one trail icon per page");
