// LMXOptsPI.cpp: the console options plug-in.
#include "LMXOptsPI.h"

#include "CameraDefaultsDialogs.h"
#include "DateTimeDialog.h"
#include "DriveListener.h"
#include "HelpPages.h"
#include "MonitorFormatDialog.h"
#include "MonitorWallDialog.h"
#include "NumberEntry.h"
#include "OverlaysDialog.h"
#include "PreferencesDialog.h"
#include "ProgrammingDialog.h"
#include "StatusBar.h"
#include "SystemInfo.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <QApplication>

namespace {

// Takes the pointer by reference, so the member itself becomes null and the next request makes a
// new window. A null pointer is fine. T has to be a complete type here, or its destructor would
// not run properly.
template <class T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}

// Made on first use, kept; shown when its Initialize agrees.
template <class T>
void ShowDialog(T*& dialog) {
  if (dialog == nullptr) dialog = new T(nullptr);
  // Initialize runs before every showing, not only the first. A dialog that refuses is kept, and
  // the next call tries it again.
  if (dialog->Initialize() != 0) dialog->Show(false);
}

}  // namespace

// Without a number pad there is no drive listener either, and GetHotplugDrivePtr then returns
// null.
void LMXOptsPI::Initialize(QWidget* /*mainWidget*/, QWidget* parent) {
  if (getNumberEntryWindow(parent) != nullptr) initHotPlugDiskListener();
}

// Can be called twice or before anything was made, since each step accepts a null member and
// leaves null behind.
void LMXOptsPI::ExitMainWindow(QWidget* /*mainWindow*/) {
  DeleteAndClear(m_numberEntryWin);
  DeleteAndClear(m_statusBarWin);
  if (m_hotPlugDiskListener != nullptr) {
    // The disk plug-in holds a reference of its own: it is asked to give it back first.
    m_hotPlugDiskListener->Detach();
    // The listener is reference counted, so this gives up the plug-in's own reference instead of
    // deleting the object.
    m_hotPlugDiskListener->Release(-1);
    m_hotPlugDiskListener = nullptr;
  }
  DeleteAndClear(m_systemInfo);
  DeleteAndClear(m_fpHelp);
  DeleteAndClear(m_helpHelp);
  DeleteAndClear(m_pPreferencesDlg);
  DeleteAndClear(m_pDtConfigDlg);
  DeleteAndClear(m_pProgOptionsDlg);
  DeleteAndClear(m_pMonWallDlg);
  DeleteAndClear(m_pMonitorFormatDlg);
  DeleteAndClear(m_pPTZDefSettingsDlg);
  DeleteAndClear(m_pThermalSettingsDlg);
  DeleteAndClear(m_pMonitorOverlaysDlg);
}

void LMXOptsPI::ShowMonitorWallDialog() { ShowDialog(m_pMonWallDlg); }

void LMXOptsPI::ShowMonitorOverlaysDialog() { ShowDialog(m_pMonitorOverlaysDlg); }

void LMXOptsPI::ShowProgrammingOptionsDialog() { ShowDialog(m_pProgOptionsDlg); }

void LMXOptsPI::ShowPTZDefSettingsDlg() { ShowDialog(m_pPTZDefSettingsDlg); }

void LMXOptsPI::ShowThermalSettingsDlg() { ShowDialog(m_pThermalSettingsDlg); }

void LMXOptsPI::ShowDateTimeDialog() { ShowDialog(m_pDtConfigDlg); }

// Does not use ShowDialog: this dialog's Show runs its own Initialize and takes no argument.
void LMXOptsPI::ShowMonitorFormatDialog() {
  if (m_pMonitorFormatDlg == nullptr) m_pMonitorFormatDlg = new LMXMonitorFormatConfigDlg(nullptr);
  m_pMonitorFormatDlg->Show();
}

void LMXOptsPI::ShowPreferencesDialog() {
  if (m_pPreferencesDlg == nullptr) m_pPreferencesDlg = new LMXPreferencesDlg();
  if (m_pPreferencesDlg->Initialize() != 0) m_pPreferencesDlg->Show(false);
}

void LMXOptsPI::ShowDVRHelpHelper() {
  if (m_helpHelp == nullptr) m_helpHelp = new DVRHelpHelp(nullptr);
  m_helpHelp->Show();
}

// Numbers other than 10, 11 and 12 do nothing. 11 opens no page but toggles the status bar, so its
// effect depends on the bar's present state.
void LMXOptsPI::ShowDVRHelpDlgs(int page) {
  switch (page) {
    case 10:
      if (m_fpHelp == nullptr) m_fpHelp = new DVRFpHelp(nullptr);
      m_fpHelp->Show();
      break;
    case 11:
      ToggleStatusBar();
      break;
    case 12:
      if (m_systemInfo == nullptr) m_systemInfo = new LMXSystemInfo(nullptr);
      m_systemInfo->Show();
      break;
    default:
      break;
  }
}

// The result is false in every case and says nothing about the pad. Hiding also goes through
// getNumberEntryWindow, so it makes the pad when there is none yet.
bool LMXOptsPI::ShowNumberEntryWindow(int initialValue, bool show, QWidget* parent) {
  LMXNumberEntry* pad = getNumberEntryWindow(parent);
  if (pad != nullptr) {
    if (show) {
      pad->Show(initialValue);
    } else {
      pad->Hide();
    }
  }
  return false;
}

bool LMXOptsPI::ToggleStatusBar() {
  LMXStatusBar* bar = getStatusBarWindow();
  // False means either that there is no bar or that ToggleVisibility returned 0.
  return bar != nullptr && bar->ToggleVisibility() != 0;
}

// Null until Initialize has made the listener and again after ExitMainWindow. No reference is
// added for the caller here.
LMXHotplugDriveListener* LMXOptsPI::GetHotplugDrivePtr() { return m_hotPlugDiskListener; }

// The parent counts only in the call that makes the pad; later calls return the kept one whatever
// they pass. When the pad cannot be initialized it is deleted, the result is null and the next
// call starts afresh.
LMXNumberEntry* LMXOptsPI::getNumberEntryWindow(QWidget* parent) {
  if (m_numberEntryWin != nullptr) return m_numberEntryWin;
  m_numberEntryWin = new LMXNumberEntry(parent);
  const UI_DEVICE_MODEL model = CUtility::GetDeviceModel();
  QString title;
  // Other models pass an empty title to the pad.
  if (model == RDX2200) CZtTrans::Instance()->GetText(QStringLiteral("LMXNE_RDX2200_TITLE"), &title);
  if (m_numberEntryWin->Initialize(title, model) == 0) DeleteAndClear(m_numberEntryWin);
  return m_numberEntryWin;
}

// GetStatusBarPtr comes through here too, so merely asking for the bar can create it. A failed
// Initialize returns null and is tried again on the next call.
LMXStatusBar* LMXOptsPI::getStatusBarWindow() {
  if (m_statusBarWin != nullptr) return m_statusBarWin;
  m_statusBarWin = new LMXStatusBarDlg(CUtility::MainWidget());
  if (m_statusBarWin->Initialize() == 0) DeleteAndClear(m_statusBarWin);
  return m_statusBarWin;
}

bool LMXOptsPI::initHotPlugDiskListener() {
  // A repeated Initialize of the plug-in keeps the listener it has and does not run InitPlugin on
  // it again.
  if (m_hotPlugDiskListener == nullptr) {
    m_hotPlugDiskListener = new LMXDriveListener();
    m_hotPlugDiskListener->InitPlugin();
  }
  return m_hotPlugDiskListener != nullptr;
}
