// SrvScriptCtrlPlugin.cpp: the script control service's camera test, script cache, context menu
// and commands.
#include "SrvScriptCtrlPlugin.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiScriptCtrlAg.h"
#include "System/ZtPluginAs.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/PtzLockDefaults.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPopupMenu.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QKeySequence>

namespace {

constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";
// PtzCamera, SetCameraScriptLists and MarkStale compare the class name with this text before they
// static_cast to COnlineCameraDeviceObj; the cast itself checks nothing.
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr int kCameraFixed = 0;
constexpr int kCameraPtz = 1;
constexpr int kControlCoax = 1;
// Sent both to halt a running pattern and to end a recording, whichever pattern number was chosen.
constexpr const char* kHaltPattern = "PATTERN1";

/// The tile a menu was opened on, or null for any other parent.
IVideoTile* AsTile(QObject* parent) { return AsVideoTile(parent); }

CMediaWorkspace* AsWorkspace(IZtPlugin* plugin) { return static_cast<CMediaWorkspace*>(plugin); }

/// One reference on the script agent for one call, with the agent's part the service calls. Empty
/// when the factory has none; a plug-in under the agent's name that is not the agent is given back
/// at once and taken as none.
class HeldAgent : public CZtPluginAs<IGuiScriptCtrlAg> {
 public:
  HeldAgent() { CZtPluginAs::operator=(CFactory::Instance()->GetPlugin(STR_SCRIPTCTRL_AGENT)); }
};

/// The wait cursor for the time of a camera query, restored on every path.
class WaitCursor {
 public:
  WaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      // Remembers that a cursor was pushed, so that the destructor does not pop one that belongs
      // to somebody else.
      m_set = true;
    }
  }
  ~WaitCursor() {
    if (m_set) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_set = false;
};

void LogFailure(const CRkException& e, const QString& line) {
  CMsgLogger::Instance()->LogException(e, 1);
  qDebug().noquote() << line;
}

}  // namespace

CSrvScriptCtrlPlugin::CSrvScriptCtrlPlugin() = default;

CSrvScriptCtrlPlugin::~CSrvScriptCtrlPlugin() {
  // PrepareMenu creates these menus without a parent, so Qt's parent ownership does not free them.
  // One that was never needed is still null, which delete accepts.
  delete m_pSpecOpMenu;
  delete m_pScanMenu;
  delete m_pPatternMenu;
  delete m_pPtnProgMenu;
  delete m_pPresetMenu;
}

// ---- Texts ----

void CSrvScriptCtrlPlugin::GetResource(QString* text, const QString& key, const QString& attribute) {
  // A text that was found is kept, so the calls repeated for each menu cost no further lookup. One
  // that came back empty is looked up again next time.
  if (!text->isEmpty()) return;
  *text = SlotGetResource(QStringLiteral("Labels"), key, attribute);
}

// The two _NUM texts, the CM_PP_ texts and the _CAP texts are patterns whose placeholder is filled
// with arg(), by a number or by the word for preset, pattern or aux.
void CSrvScriptCtrlPlugin::GetResources() {
  GetResource(&m_strCMPatternTr, QStringLiteral("CM_PATTERN"));
  GetResource(&m_strCMPatternNumTr, QStringLiteral("CM_PATTERN_NUM"));
  GetResource(&m_strCMPatternStopTr, QStringLiteral("CM_PATTERN_STOP"));
  GetResource(&m_strCMPresetTr, QStringLiteral("CM_PRESET"));
  GetResource(&m_strCMAuxTr, QStringLiteral("CM_AUX"));
  GetResource(&m_strCMPresetNumTr, QStringLiteral("CM_PRESET_NUM"));
  GetResource(&m_strCMScanTr, QStringLiteral("CM_SCAN"));
  GetResource(&m_strCMScanRandomTr, QStringLiteral("CM_SCAN_RANDOM"));
  GetResource(&m_strCMScanFrameTr, QStringLiteral("CM_SCAN_FRAME"));
  GetResource(&m_strCMScanAutoTr, QStringLiteral("CM_SCAN_AUTO"));
  GetResource(&m_strCMScanStopTr, QStringLiteral("CM_SCAN_STOP"));
  GetResource(&m_strCMRecordTr, QStringLiteral("CM_RECORD_PATTERN"));
  GetResource(&m_strCMEndRecordTr, QStringLiteral("CM_END_RECORD"));
  GetResource(&m_strCMEndRecordAccelTr, QStringLiteral("CM_END_RECORD"), QStringLiteral("accel"));
  GetResource(&m_strCMSelectTr, QStringLiteral("CM_PP_SELECT"));
  GetResource(&m_strSelectCapTr, QStringLiteral("SELECT_CAP"));
  GetResource(&m_strCMModifyTr, QStringLiteral("CM_PP_MODIFY"));
  GetResource(&m_strModifyCapTr, QStringLiteral("MODIFY_CAP"));
  GetResource(&m_strCMWiperTr, QStringLiteral("CM_WIPER"));
  GetResource(&m_strCMDeleteTr, QStringLiteral("CM_PP_DELETE"));
  GetResource(&m_strDeleteCapTr, QStringLiteral("DELETE_CAP"));
  GetResource(&m_strCMFlipTr, QStringLiteral("CM_FLIP"));
  GetResource(&m_strCMPanZeroTr, QStringLiteral("CM_PANZERO"));
  GetResource(&m_strCMSpecOpTr, QStringLiteral("CM_SPECIAL_OPERATION"));
}

// ---- The camera test and the script lists ----

bool CSrvScriptCtrlPlugin::HasRight(Right right, COnlineDeviceObj* device) const {
  // Anything but kPosition is checked as the menu control right. The device is dereferenced below,
  // so callers test it for null first.
  const char* token = right == Right::kPosition ? kPositioningRight : kMenuControlRight;
  return CDataStore::Instance()->CheckAccess(QLatin1String(token), QLatin1String(kPermAttribute),
                                             device->GetUdn());
}

COnlineCameraDeviceObj* CSrvScriptCtrlPlugin::PtzCamera(COnlineDeviceObj* device) {
  // The test on the class name has to come before the cast. A fixed camera also yields null, so
  // callers treat it like a device that is no camera.
  if (device == nullptr || device->GetClassName() != QLatin1String(kCameraKind)) return nullptr;
  auto* camera = static_cast<COnlineCameraDeviceObj*>(device);
  return camera->GetCameraType() != kCameraFixed ? camera : nullptr;
}

E_RESULT CSrvScriptCtrlPlugin::IsScriptableDevice(COnlineDeviceObj* device) {
  // A null argument means the device of the last call. The device is remembered even if a test
  // below fails, and the commands act on this member.
  if (device != nullptr) m_pDevice = device;
  if (m_pDevice == nullptr) return -14;
  // The results tell the refusals apart: -14 without a device, -3 without the positioning right,
  // -10 for a device that is no movable camera.
  if (!HasRight(Right::kPosition, m_pDevice)) return -3;
  COnlineCameraDeviceObj* camera = PtzCamera(m_pDevice);
  if (camera == nullptr) return -10;
  IZtMediaWidget* widget = CDataStore::Instance()->GetCurrentMediaWidget();
  // In synchronised playback, or with no media widget, the camera counts as scriptable but is not
  // queried, so the lists and maxima keep their earlier values.
  if (widget == nullptr || widget->GetVideoMode() == MODE_PLAYBACK_SYNC) return 1;
  GetResources();
  LoadScriptLists(camera);
  return 1;
}

void CSrvScriptCtrlPlugin::LoadScriptLists(COnlineCameraDeviceObj* camera) {
  // A maximum of -1 means the camera's scripts are not known yet. One unknown maximum is enough to
  // query for both. Otherwise the cached answer is copied into the members, which the menus and
  // number dialogs read.
  if (camera->GetMaxPresets() == -1 || camera->GetMaxPatterns() == -1) {
    SetCameraScriptLists(camera);
    return;
  }
  m_nMaxPatterns = camera->GetMaxPatterns();
  m_nMaxPresets = camera->GetMaxPresets();
  m_strPatternList = camera->GetPatternList();
  m_strPresetList = camera->GetPresetList();
}

void CSrvScriptCtrlPlugin::SetCameraScriptLists(COnlineDeviceObj* device) {
  COnlineCameraDeviceObj* camera = device != nullptr && device->GetClassName() == QLatin1String(kCameraKind)
                                       ? static_cast<COnlineCameraDeviceObj*>(device)
                                       : nullptr;
  if (camera == nullptr) return;
  // With both maxima known there is no query, and the plug-in's own members are not refreshed here
  // either; LoadScriptLists does that.
  if (camera->GetMaxPresets() != -1 && camera->GetMaxPatterns() != -1) return;
  {
    // The block ends the wait cursor as soon as the query returns.
    const WaitCursor wait;
    QueryCameraScripts(camera);
  }
  // A failed query leaves the cache without an answer, so that the next use asks again.
  if (!m_bLastQueryAnswered) return;
  // An answer of 0 is stored as well. As it differs from -1, a camera without patterns or presets
  // is not asked again each time its menu opens.
  camera->SetMaxPatterns(m_nMaxPatterns);
  camera->SetMaxPresets(m_nMaxPresets);
  camera->SetPatternList(m_strPatternList);
  camera->SetPresetList(m_strPresetList);
}

void CSrvScriptCtrlPlugin::QueryCameraScripts(COnlineDeviceObj* device) {
  // Everything is reset before the query, so that the previous camera's scripts cannot show up as
  // those of this one when there is no agent or no answer.
  m_bLastQueryAnswered = false;
  m_nMaxPatterns = 0;
  m_nMaxPresets = 0;
  m_strPatternList.clear();
  m_strPresetList.clear();
  if (device == nullptr) return;
  bool answered = false;
  try {
    const HeldAgent agent;
    if (!agent.IsEmpty()) {
      QList<int> ids;
      QList<QString> names;
      answered = agent->QueryCameraScripts(device, m_nMaxPresets, m_nMaxPatterns, &ids, &names);
      if (answered) {
        const QString pattern = QStringLiteral("PATTERN");
        const QString preset = QStringLiteral("PRESET");
        // The loop takes a copy because remove() edits the string in place. What is kept is the
        // name without its keyword: PATTERN12 goes into the pattern list as 12, PRESET3 into the
        // preset list as 3. A name with neither word is dropped.
        for (QString name : names) {
          if (name.contains(pattern)) {
            m_strPatternList << name.remove(pattern);
          } else if (name.contains(preset)) {
            m_strPresetList << name.remove(preset);
          }
        }
      }
    }
  } catch (const CRkException& e) {
    answered = false;
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::Query CZtException"));
  }
  m_bLastQueryAnswered = answered;
}

// ---- The context menu ----

ZtPopupMenu* CSrvScriptCtrlPlugin::PrepareMenu(ZtPopupMenu** menu) {
  // A menu is created once and then refilled under the same pointer. Clearing drops the old items
  // and disconnect() drops the connections of the menu's own signals, so a refill does not add to
  // the previous camera's entries.
  if (*menu == nullptr) {
    *menu = new ZtPopupMenu();
    LMXStyle::customFont(*menu);
  } else {
    (*menu)->clear();
    (*menu)->disconnect();
  }
  return *menu;
}

bool CSrvScriptCtrlPlugin::AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) {
  // Without a tile of its own this uses the current media widget; AddTileContextMenu names the
  // tile instead.
  return AddItems(menu, device, mediaWidget,
                  mediaWidget ? CDataStore::Instance()->GetCurrentMediaWidget() : nullptr);
}

bool CSrvScriptCtrlPlugin::AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device,
                                              IZtMediaWidget* tile) {
  return AddItems(menu, device, tile != nullptr, tile);
}

bool CSrvScriptCtrlPlugin::AddItems(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget,
                                    IZtMediaWidget* tile) {
  // Cleared before any test, so a refused menu does not leave ModifyPntProg and PtnProgEnd with
  // the tile of an earlier one.
  m_pMenuParent.clear();
  if (!mediaWidget) return false;
  // From here on the menu's commands act on this device. A call without a media widget has
  // returned above and leaves the previous device selected.
  m_pDevice = device;
  if (m_pDevice == nullptr || menu == nullptr) return false;
  const bool position = HasRight(Right::kPosition, m_pDevice);
  const bool menuControl = HasRight(Right::kMenuControl, m_pDevice);
  // One of the two rights is enough: positioning brings the entries that run scripts, menu control
  // those that record, modify and delete.
  if (!position && !menuControl) return false;
  COnlineCameraDeviceObj* camera = PtzCamera(m_pDevice);
  if (camera == nullptr) return false;
  // The tile whose menu this is, which need not be the current one.
  if (tile == nullptr || tile->GetVideoMode() == MODE_PLAYBACK_SYNC) {
    // Aux needs no camera answer, so it stays reachable in a synchronised playback.
    GetResource(&m_strCMAuxTr, QStringLiteral("CM_AUX"));
    // Just the two texts this short menu shows are fetched; SelectAux loads the rest if its
    // caption is still empty.
    GetResource(&m_strCMSpecOpTr, QStringLiteral("CM_SPECIAL_OPERATION"));
    ZtPopupMenu* specOp = PrepareMenu(&m_pSpecOpMenu);
    if (position) {
      specOp->insertItem(m_strCMAuxTr, this, SLOT(SelectAux()));
      menu->insertItem(m_strCMSpecOpTr, specOp);
    }
    m_pMenuParent = menu->parent();
    return true;
  }
  GetResources();
  LoadScriptLists(camera);
  // Has to follow LoadScriptLists, whose counts decide the entries, and precede the insertions
  // below, because it creates the submenus on first use.
  FillMenus(camera, position, menuControl);
  // A maximum of 0, which is also where a query without an agent leaves it, keeps the whole
  // submenu out.
  if (m_nMaxPatterns > 0) menu->insertItem(m_strCMPatternTr, m_pPatternMenu);
  if (m_nMaxPresets > 0) menu->insertItem(m_strCMPresetTr, m_pPresetMenu);
  if (position) {
    menu->insertItem(m_strCMScanTr, m_pScanMenu);
    menu->insertItem(m_strCMSpecOpTr, m_pSpecOpMenu);
  }
  m_pMenuParent = menu->parent();
  return true;
}

void CSrvScriptCtrlPlugin::FillMenus(COnlineCameraDeviceObj* camera, bool position, bool menuControl) {
  const int maxPatterns = m_nMaxPatterns;
  const int maxPresets = m_nMaxPresets;

  // Filled first because the pattern menu links it as its recording submenu further down.
  ZtPopupMenu* prog = PrepareMenu(&m_pPtnProgMenu);
  if (maxPatterns > 0 && menuControl) {
    prog->insertItem(m_strCMEndRecordTr, this, SLOT(PtnProgEnd()), QKeySequence(m_strCMEndRecordAccelTr));
    prog->insertSeparator();
    prog->insertItem(m_strCMModifyTr.arg(m_strCMPatternTr), this, SLOT(ModifyPntProg()));
  }

  ZtPopupMenu* pattern = PrepareMenu(&m_pPatternMenu);
  if (maxPatterns > 0 && position) {
    pattern->insertItem(m_strCMPatternStopTr, this, SLOT(PtnStop()));
    // The number dialog is offered when the maximum is kAnyNumber and the camera named no
    // patterns. If it did name some, they are listed one by one instead.
    if (maxPatterns == kAnyNumber && m_strPatternList.isEmpty()) {
      pattern->insertSeparator();
      pattern->insertItem(m_strCMSelectTr.arg(m_strCMPatternTr), this, SLOT(SelectPattern()));
    }
    if (!m_strPatternList.isEmpty()) {
      pattern->insertSeparator();
      for (const QString& entry : m_strPatternList) {
        const int n = entry.toInt();
        const int id = pattern->insertItem(m_strCMPatternNumTr.arg(n), this, SLOT(Pattern(int)));
        // The item carries the pattern number as its parameter, so the single slot Pattern(int)
        // serves all entries and gets 12 for the entry 12.
        pattern->setItemParameter(id, n);
      }
    }
  }
  if (maxPatterns > 0 && menuControl) {
    pattern->insertSeparator();
    pattern->insertItem(m_strCMRecordTr, prog);
    // Deletion is left out when the maximum is kAnyNumber and the list is empty, as no existing
    // pattern is known then. The preset menu below follows the same rule.
    if (maxPatterns != kAnyNumber || !m_strPatternList.isEmpty()) {
      pattern->insertSeparator();
      pattern->insertItem(m_strCMDeleteTr.arg(m_strCMPatternTr), this, SLOT(DeletePntProg()));
    }
  }

  ZtPopupMenu* preset = PrepareMenu(&m_pPresetMenu);
  if (maxPresets > 0 && position) {
    if (maxPresets == kAnyNumber && m_strPresetList.isEmpty()) {
      preset->insertItem(m_strCMSelectTr.arg(m_strCMPresetTr), this, SLOT(SelectPreset()));
      preset->insertSeparator();
    }
    if (!m_strPresetList.isEmpty()) {
      for (const QString& entry : m_strPresetList) {
        const int n = entry.toInt();
        const int id = preset->insertItem(m_strCMPresetNumTr.arg(n), this, SLOT(Preset(int)));
        preset->setItemParameter(id, n);
      }
      preset->insertSeparator();
    }
  }
  if (maxPresets > 0 && menuControl) {
    preset->insertItem(m_strCMModifyTr.arg(m_strCMPresetTr), this, SLOT(ModifyPstProg()));
    if (maxPresets != kAnyNumber || !m_strPresetList.isEmpty()) {
      preset->insertSeparator();
      preset->insertItem(m_strCMDeleteTr.arg(m_strCMPresetTr), this, SLOT(DeletePstProg()));
    }
  }

  // The scan and special operation menus are filled whatever the rights. AddItems inserts them
  // only for a user with the positioning right.
  ZtPopupMenu* scan = PrepareMenu(&m_pScanMenu);
  scan->insertItem(m_strCMScanStopTr, this, SLOT(ScanStop()));
  scan->insertSeparator();
  // The control mode is only meaningful once the camera's configuration was read.
  const int controlMode = camera->GetConfigRead() ? camera->GetConfig().controlMode : 0;
  // Random and frame scan are withheld from a camera in control mode 1. An unread configuration
  // counts as 0, so such a camera is offered both.
  if (controlMode != kControlCoax) {
    scan->insertItem(m_strCMScanRandomTr, this, SLOT(ScanRandom()));
    scan->insertItem(m_strCMScanFrameTr, this, SLOT(ScanFrame()));
  }
  scan->insertItem(m_strCMScanAutoTr, this, SLOT(ScanAuto()));

  ZtPopupMenu* specOp = PrepareMenu(&m_pSpecOpMenu);
  specOp->insertItem(m_strCMAuxTr, this, SLOT(SelectAux()));
  specOp->insertItem(m_strCMFlipTr, this, SLOT(Flip()));
  specOp->insertItem(m_strCMPanZeroTr, this, SLOT(PanZero()));
  if (camera->GetCameraType() == kCameraPtz) specOp->insertItem(m_strCMWiperTr, this, SLOT(Wiper()));
}

// ---- Agent calls ----

int CSrvScriptCtrlPlugin::ExecuteScript(QString name) {
  // The agent writes the number of the started script here. It stays -1 if there is no agent, and
  // an exception returns -1 too. Callers that want the script to be haltable store the result in
  // m_nPID.
  int pid = -1;
  try {
    const HeldAgent agent;
    if (agent.IsEmpty()) return -1;
    agent->ExecuteScriptSync(m_pDevice, name, pid);
  } catch (const CRkException& e) {
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::ExecuteScript [%1] CZtException").arg(name));
    return -1;
  }
  return pid;
}

void CSrvScriptCtrlPlugin::BeginScript(const QString& name) {
  try {
    const HeldAgent agent;
    if (!agent.IsEmpty()) agent->BeginScriptRecordingSync(m_pDevice, name);
  } catch (const CRkException& e) {
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::BeginScript [%1] CZtException").arg(name));
  }
}

void CSrvScriptCtrlPlugin::EndScript(const QString& name) {
  try {
    const HeldAgent agent;
    if (!agent.IsEmpty()) agent->EndScriptRecordingSync(m_pDevice, name);
  } catch (const CRkException& e) {
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::EndScript [%1] CZtException").arg(name));
  }
}

void CSrvScriptCtrlPlugin::SetPreset(const QString& name) {
  try {
    const HeldAgent agent;
    if (agent.IsEmpty()) return;
    // A preset is stored by opening and at once closing a recording under its name. Both calls use
    // the one agent reference, and if the first throws, the second is not sent.
    agent->BeginScriptRecordingSync(m_pDevice, name);
    agent->EndScriptRecordingSync(m_pDevice, name);
  } catch (const CRkException& e) {
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::SetPreset [%1] CZtException").arg(name));
  }
}

void CSrvScriptCtrlPlugin::DeleteProg(const QString& name) {
  try {
    const HeldAgent agent;
    if (!agent.IsEmpty()) agent->DeleteScriptSync(m_pDevice, name);
  } catch (const CRkException& e) {
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::DeleteProg [%1] CZtException").arg(name));
  }
}

void CSrvScriptCtrlPlugin::PtnStop() {
  try {
    const HeldAgent agent;
    // m_nPID holds the result of the last pattern, or of the last preset or aux picked in the
    // number dialog. It is -1 if that script did not start.
    if (!agent.IsEmpty()) agent->HaltScriptSync(m_pDevice, QLatin1String(kHaltPattern), m_nPID);
  } catch (const CRkException& e) {
    LogFailure(e, QStringLiteral("CSrvScriptCtrl::StopPattern CZtException"));
  }
}

// ---- Commands ----

void CSrvScriptCtrlPlugin::ScanPreset(int preset) { ExecuteScript(QStringLiteral("PRESET%1").arg(preset)); }

// Maps a scan number to its command: 0 random, 1 frame, 2 auto and -1 stop. Other numbers do
// nothing.
void CSrvScriptCtrlPlugin::ExecScan(RK_INT32 id) {
  switch (id) {
    case 0:
      ScanRandom();
      break;
    case 1:
      ScanFrame();
      break;
    case 2:
      ScanAuto();
      break;
    case -1:
      ScanStop();
      break;
    default:
      break;
  }
}

void CSrvScriptCtrlPlugin::Wiper() { ExecuteScript(QStringLiteral("AUXON1")); }

void CSrvScriptCtrlPlugin::Pattern(int pattern) {
  // The number is kept so that PtnStop can name this run to the agent.
  m_nPID = ExecuteScript(QStringLiteral("PATTERN%1").arg(pattern));
}

void CSrvScriptCtrlPlugin::PstProg(int preset) { SetPreset(QStringLiteral("PRESET%1").arg(preset)); }

void CSrvScriptCtrlPlugin::PstDelProg(int preset) { DeleteProg(QStringLiteral("PRESET%1").arg(preset)); }

void CSrvScriptCtrlPlugin::MarkStale(COnlineDeviceObj* device) {
  if (device == nullptr || device->GetClassName() != QLatin1String(kCameraKind)) return;
  auto* camera = static_cast<COnlineCameraDeviceObj*>(device);
  // Setting the maxima to -1 makes the next LoadScriptLists query the camera again. The cached
  // lists may stay, because they are not read while a maximum is -1 and a successful query
  // replaces them.
  camera->SetMaxPresets(-1);
  camera->SetMaxPatterns(-1);
}

int CSrvScriptCtrlPlugin::ShowScriptDlg(QWidget* parent, const QString& caption, const QString& label,
                                        int nMax, QList<int>* reserved) {
  // The main window is preferred as the dialog's parent. The menu handed in by the callers serves
  // only when there is none.
  QWidget* main = QCoreApplication::instance() != nullptr ? CUtility::MainWidget() : nullptr;
  return m_CameraScriptDlg.Initialize(main != nullptr ? main : parent, caption, label, nMax, reserved);
}

int CSrvScriptCtrlPlugin::SelectCameraPreset(const QString& caption, QList<int>* reserved) {
  return ShowScriptDlg(m_pPresetMenu, caption, m_strCMPresetTr, m_nMaxPresets, reserved);
}

int CSrvScriptCtrlPlugin::SelectCameraPattern(const QString& caption) {
  return ShowScriptDlg(m_pPatternMenu, caption, m_strCMPatternTr, m_nMaxPatterns, nullptr);
}

void CSrvScriptCtrlPlugin::SelectPreset() {
  // ShowPresetDlg arrives here without a menu having been opened, so the texts may not have been
  // loaded yet.
  if (m_strSelectCapTr.isEmpty()) GetResources();
  const int n = SelectCameraPreset(m_strSelectCapTr.arg(m_strCMPresetTr, 0, QLatin1Char(' ')), nullptr);
  // The dialog returns -1 for Cancel, so nothing is run then; 0 is turned away as well.
  if (n <= 0) return;
  m_nPID = ExecuteScript(QStringLiteral("PRESET%1").arg(n));
}

void CSrvScriptCtrlPlugin::SelectPattern() {
  const int n = SelectCameraPattern(m_strSelectCapTr.arg(m_strCMPatternTr, 0, QLatin1Char(' ')));
  if (n <= 0) return;
  m_nPID = ExecuteScript(QStringLiteral("PATTERN%1").arg(n));
}

void CSrvScriptCtrlPlugin::SelectAux() {
  if (m_strSelectCapTr.isEmpty()) GetResources();
  // The highest aux number is fixed at 10 here, while the preset and pattern dialogs take theirs
  // from the camera's answer.
  const int n = ShowScriptDlg(m_pSpecOpMenu, m_strSelectCapTr.arg(m_strCMAuxTr, 0, QLatin1Char(' ')),
                              m_strCMAuxTr, 10, nullptr);
  if (n <= 0) return;
  m_nPID = ExecuteScript(QStringLiteral("AUXON%1").arg(n));
}

void CSrvScriptCtrlPlugin::ModifyPstProg() {
  const int n = SelectCameraPreset(m_strModifyCapTr.arg(m_strCMPresetTr), CUtility::GetReservedPresetList());
  if (n <= 0) return;
  if (m_pDevice != nullptr) {
    // Removing the keyword can leave a blank: PRESET 5 becomes a 5 with a leading space, which
    // would not match the plain 5 compared below.
    for (QString& entry : m_strPresetList) entry = entry.trimmed();
    // Storing a number not yet listed changes the camera's list, so the cache is given up.
    // Overwriting a listed preset leaves the list as it was and saves the query.
    if (!m_strPresetList.contains(QString::number(n))) MarkStale(m_pDevice);
  }
  PstProg(n);
}

void CSrvScriptCtrlPlugin::DeletePstProg() {
  const int n = SelectCameraPreset(m_strDeleteCapTr.arg(m_strCMPresetTr), CUtility::GetReservedPresetList());
  if (n <= 0) return;
  if (m_pDevice != nullptr) {
    for (QString& entry : m_strPresetList) entry = entry.trimmed();
    // The reverse of ModifyPstProg: deleting changes the list only if the number was in it.
    if (m_strPresetList.contains(QString::number(n))) MarkStale(m_pDevice);
  }
  PstDelProg(n);
}

void CSrvScriptCtrlPlugin::ModifyPntProg() {
  const int n = SelectCameraPattern(m_strModifyCapTr.arg(m_strCMPatternTr));
  if (n <= 0) return;
  // As with presets, only a number not yet listed makes the cache stale.
  if (m_pDevice != nullptr && !m_strPatternList.contains(QString::number(n))) MarkStale(m_pDevice);
  // The tile's zoom is reset and its video controls are hidden before the recording begins;
  // PtnProgEnd can show the controls again.
  if (IVideoTile* tile = AsTile(m_pMenuParent)) {
    tile->DigitalZoomReset();
    tile->SetVideoCtrlVisibility(false);
  }
  BeginScript(QStringLiteral("PATTERN%1").arg(n));
}

void CSrvScriptCtrlPlugin::DeletePntProg() {
  const int n = SelectCameraPattern(m_strDeleteCapTr.arg(m_strCMPatternTr));
  if (n <= 0) return;
  if (m_pDevice != nullptr && m_strPatternList.contains(QString::number(n))) MarkStale(m_pDevice);
  DeleteProg(QStringLiteral("PATTERN%1").arg(n));
}

void CSrvScriptCtrlPlugin::PtnProgEnd() {
  EndScript(QLatin1String(kHaltPattern));
  // The recording was started from this tile's menu, whichever tile the operator has made current
  // since; a tile that closed meanwhile took its copy of the camera along.
  IVideoTile* tile = AsTile(m_pMenuParent);
  if (tile == nullptr) return;
  // The cache is dropped a second time here because a menu opened during the recording may have
  // loaded the list before the pattern was finished. The device is touched only if the tile still
  // shows that same object.
  if (m_pDevice != nullptr && tile->GetDevice() == m_pDevice) MarkStale(m_pDevice);
  try {
    CZtAutoRef<CMediaWorkspace> workspaces(AsWorkspace(CFactory::Instance()->GetPlugin("MediaWorkspace")), 0);
    if (workspaces.IsEmpty()) return;
    CWorkspaceData* workspace = workspaces->GetWorkspaceDataForVW(qobject_cast<QWidget*>(m_pMenuParent));
    // The controls come back only where the tile's workspace has the single-tile layout; in other
    // layouts they stay as they are.
    if (workspace != nullptr && workspace->m_Layout == QLatin1String("1x1"))
      tile->SetVideoCtrlVisibility(true);
  } catch (const CRkException&) {
    qDebug().noquote() << QStringLiteral(
        "CSrvScriptCtrl::PtnProgEnd Unable to set video controls visibility");
  }
}

// ---- UID operations ----

COnlineCameraDeviceObj* CSrvScriptCtrlPlugin::SelectByUid(const QString& uid) {
  // Replaces the selected device even if the lookup fails or a test below refuses it, so later
  // commands act on this one or, with an unknown UID, on none.
  m_pDevice = CDataStore::Instance()->FindOnlineDevice(uid);
  if (m_pDevice == nullptr) return nullptr;
  if (!HasRight(Right::kPosition, m_pDevice)) return nullptr;
  COnlineCameraDeviceObj* camera = PtzCamera(m_pDevice);
  if (camera == nullptr) return nullptr;
  // Loaded before the camera is handed back, since the callers compare numbers with its maxima or
  // open a dialog limited by them.
  LoadScriptLists(camera);
  return camera;
}

void CSrvScriptCtrlPlugin::ShowPresetDlg(QString uid) {
  if (SelectByUid(uid) != nullptr) SelectPreset();
}

void CSrvScriptCtrlPlugin::ShowPatternDlg(QString uid) {
  if (SelectByUid(uid) != nullptr) SelectPattern();
}

void CSrvScriptCtrlPlugin::RunPreset(QString uid, int preset) {
  COnlineCameraDeviceObj* camera = SelectByUid(uid);
  // If the query failed, the maximum is still -1 and a request for preset 5 is refused, as 5 is
  // greater than -1.
  if (camera != nullptr && preset <= camera->GetMaxPresets()) RunPreset(preset);
}

void CSrvScriptCtrlPlugin::ExecPattern(QString uid, RK_INT32 id) {
  COnlineCameraDeviceObj* camera = SelectByUid(uid);
  if (camera != nullptr && id <= camera->GetMaxPatterns()) Pattern(id);
}

// ---- PTZ lock ----

void CSrvScriptCtrlPlugin::LockSpecTime(QString uid) {
  // The dialog is a widget and needs a QApplication; without one, or without a UID, the call does
  // nothing.
  if (uid.isEmpty() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) return;
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("MainWindow"), 0);
    IDUIMainWindow* window = AsMainWindow(plugin.Raw());
    IVideoTile* focus = AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget());
    // Video control is switched off for the time of the dialog, provided that the main window, the
    // device and a focus tile all exist. The dialog's buttons switch it on again.
    if (window != nullptr && CDataStore::Instance()->FindOnlineDevice(uid) != nullptr && focus != nullptr) {
      focus->SetAsFocusVideo(false);
      window->SetVideoControlMode(false, false);
    }
  } catch (const CRkException&) {
    // The dialog opens either way.
  }
  // Blocks until the dialog closes. Its own button slots request the lock or unlock, so the result
  // is not needed here.
  m_PTZLockCtrlDlg.Initialize(main, uid);
}

void CSrvScriptCtrlPlugin::UnlockPTZ(QString uid) {
  if (uid.isEmpty()) return;
  CUtility::UnlockPTZ(uid, false, true);
}

void CSrvScriptCtrlPlugin::QuickLockPTZ() {
  // Locks for the system's default time without opening the dialog: a default of 10 with unit 1
  // locks for 600 seconds.
  if (m_pDevice != nullptr) CUtility::LockSpecTime(CPTZLockCtrlDlg::GetQuickLockTime(), m_pDevice->GetUdn());
}

void CSrvScriptCtrlPlugin::UnlockPTZSlot() {
  if (m_pDevice != nullptr) UnlockPTZ(m_pDevice->GetUdn());
}

void CSrvScriptCtrlPlugin::LockSpecTimeSlot() {
  if (m_pDevice != nullptr) LockSpecTime(m_pDevice->GetUdn());
}
