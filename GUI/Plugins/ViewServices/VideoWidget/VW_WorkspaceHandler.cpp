// VW_WorkspaceHandler.cpp: the tile's workspace link: full screen, the workspace entries of its
// context menu, the moves between workspaces and the workspace's stream counts.
#include "VW_WorkspaceHandler.h"

#include "VideoWidget.h"
#include "VideoWidgetTexts.h"

#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"

#include <QLabel>
#include <QMetaObject>
#include <QWidget>

// Carries out the workspace commands of one tile and reads and changes the stream counts. A call
// that needs the workspace plug-in holds a reference for its own length only, so nothing of the
// plug-in is kept between calls. ExtendedViewWindow walks up from the tile to learn whether it
// sits in a torn-off window, and that answer decides where a command goes: by slot name to that
// window, or to the workspace. The layout to return to and the counts changed here live in the
// workspace's record of the tile, not in this object.
const char* const CVW_WorkspaceHandler::m_strNextWorkspace = "CM_NEXT_WORKSPACE";
const char* const CVW_WorkspaceHandler::m_strPrevWorkspace = "CM_PREV_WORKSPACE";
const char* const CVW_WorkspaceHandler::m_strExitExtendedView = "CM_EXIT_EXTENDED_VIEW";
const char* const CVW_WorkspaceHandler::kTearOffTabParentClass = "CZtTearOffTabParent";

namespace {

using tile_text::Translated;

// One reference on the workspace plug-in for the length of one call, given back however the call
// ends; null when the factory has none.
class WorkspaceRef {
 public:
  WorkspaceRef() { CFactory::Instance()->GetPlugin("MediaWorkspace", &m_workspace); }
  ~WorkspaceRef() {
    if (m_workspace != nullptr) m_workspace->Release(-1);
  }
  // A copy would release the same reference a second time, so copying is ruled out.
  WorkspaceRef(const WorkspaceRef&) = delete;
  WorkspaceRef& operator=(const WorkspaceRef&) = delete;
  CMediaWorkspace* get() const { return m_workspace; }
  CMediaWorkspace* operator->() const { return m_workspace; }

 private:
  CMediaWorkspace* m_workspace = nullptr;
};

// Compares the exact run-time class name, so the window's header is not needed here. A subclass
// with its own Q_OBJECT reports another name and does not match.
bool IsTearOffTabParent(const QObject* object) {
  return qstrcmp(object->metaObject()->className(), CVW_WorkspaceHandler::kTearOffTabParentClass) == 0;
}

void LogWorkspaceException(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

}  // namespace

CVW_WorkspaceHandler::CVW_WorkspaceHandler() = default;
CVW_WorkspaceHandler::~CVW_WorkspaceHandler() = default;

QWidget* CVW_WorkspaceHandler::Tile() const {
  return m_pVideoWidget != nullptr ? static_cast<QLabel*>(m_pVideoWidget) : nullptr;
}

// The search starts at the tile's parent and stops at the main widget. A tile without a torn-off
// ancestor, or no tile at all, yields the main widget with the flag left false, so a caller must
// check the flag before it treats the result as a torn-off window.
QWidget* CVW_WorkspaceHandler::ExtendedViewWindow(bool* tornOff) const {
  *tornOff = false;
  QWidget* mainWidget = CUtility::MainWidget();
  QWidget* tile = Tile();
  if (tile == nullptr) return mainWidget;
  for (QWidget* w = tile->parentWidget(); w != nullptr && w != mainWidget; w = w->parentWidget()) {
    if (IsTearOffTabParent(w)) {
      *tornOff = true;
      return w;
    }
  }
  return mainWidget;
}

QObject* CVW_WorkspaceHandler::GetVideoWidgetTearOffTabParent() {
  bool tornOff = false;
  QWidget* window = ExtendedViewWindow(&tornOff);
  return tornOff ? window : nullptr;
}

// Works as a toggle on the workspace's record. From layout "2x2" the first call keeps "2x2" as the
// previous layout and asks for full screen; once the record reads "1x1", the next call shows "2x2"
// again and clears the kept name.
void CVW_WorkspaceHandler::ShowFullScreen(COnlineDeviceObj* device) {
  if (device == nullptr || m_pVideoWidget == nullptr || !m_pVideoWidget->CanBeCurrentMediaWidget()) return;
  try {
    WorkspaceRef workspace;
    if (workspace.get() == nullptr) return;
    CWorkspaceData* data = workspace->GetWorkspaceDataForVW(Tile());
    if (data == nullptr) return;
    // A torn-off tab lays its tiles out in its own window, which the workspace does not reach.
    QObject* tornOffWindow = data->m_bTornOffTab ? GetVideoWidgetTearOffTabParent() : nullptr;
    if (data->m_Layout == QLatin1String("1x1")) {
      // A "1x1" layout with no kept name was not reached through this method, so there is nothing
      // to go back to.
      if (data->m_PreviousLayout.isEmpty()) return;
      const QString previous = data->m_PreviousLayout;
      if (tornOffWindow != nullptr) {
        // The slot is found by name at run time, so its name and its QString argument must match
        // the window's declaration. The direct connection runs it before the next line clears the
        // kept layout.
        QMetaObject::invokeMethod(tornOffWindow, "ShowScreen", Qt::DirectConnection,
                                  Q_ARG(QString, previous));
      } else {
        workspace->ShowScreen(previous);
      }
      // Cleared only after the layout was asked for: if ShowScreen throws, this line is skipped
      // and a later call can still return.
      data->m_PreviousLayout = QString();
    } else {
      // Must be read before the switch, after which the record may already describe the single
      // tile.
      data->m_PreviousLayout = data->m_Layout;
      if (tornOffWindow != nullptr) {
        QMetaObject::invokeMethod(tornOffWindow, "FullScreenSlot", Qt::DirectConnection);
      } else {
        workspace->ShowFullScreen(device->GetAttribute(QStringLiteral("friendlyName")), m_pVideoWidget);
      }
    }
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
  }
}

bool CVW_WorkspaceHandler::AddContextMenus(ZtPopupMenu* menu) {
  if (menu == nullptr) return false;
  bool tornOff = false;
  QWidget* window = ExtendedViewWindow(&tornOff);
  if (window == nullptr || !window->isFullScreen()) return false;
  // A torn-off window leaves full screen itself; the main window's workspace does it for a docked tab.
  QObject* receiver = tornOff ? static_cast<QObject*>(window) : this;
  // Both possible receivers need a slot of exactly this name; the string form of SLOT allows one
  // call for the two unrelated classes.
  menu->insertItem(Translated(m_strExitExtendedViewTr, m_strExitExtendedView), receiver,
                   SLOT(ExitExtendedViewSlot()));
  if (!tornOff) AddMoveToWorkspaceMenus(menu);
  menu->insertSeparator(3);
  return true;
}

void CVW_WorkspaceHandler::AddMoveToWorkspaceMenus(ZtPopupMenu* menu) {
  if (menu == nullptr) return;
  try {
    WorkspaceRef workspace;
    if (workspace.get() == nullptr || workspace->GetWorkspaceCount() <= 1) return;
    // Moving goes between the main window's tabs only: a torn-off workspace is not among them.
    const ZtPtrList<CWorkspaceData>* list = &workspace->m_pWorkspaces.Items();
    int docked = 0;
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
      const CWorkspaceData* data = list->at(i);
      if (data != nullptr && !data->m_bTornOffTab) ++docked;
    }
    // The workspace count above includes torn-off tabs, so it is only a quick way out. With three
    // workspaces of which two are torn off, it passes, but one docked tab remains and no entry is
    // added.
    if (docked < 2) return;
    menu->insertItem(Translated(m_strNextWorkspaceTr, m_strNextWorkspace), this, SLOT(MoveToNextWorkspace()));
    menu->insertItem(Translated(m_strPrevWorkspaceTr, m_strPrevWorkspace), this,
                     SLOT(MoveToPreviousWorkspace()));
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
  }
}

// Caught here because Qt does not support exceptions that leave a slot it has called.
void CVW_WorkspaceHandler::MoveToNextWorkspace() {
  try {
    WorkspaceRef workspace;
    if (workspace.get() != nullptr) workspace->MoveToNextWorkspace();
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
  }
}

void CVW_WorkspaceHandler::MoveToPreviousWorkspace() {
  try {
    WorkspaceRef workspace;
    if (workspace.get() != nullptr) workspace->MoveToPreviousWorkspace();
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
  }
}

// An exception answers false at once, without a look at the torn-off window.
bool CVW_WorkspaceHandler::ExitExtendedViewSlot() {
  try {
    WorkspaceRef workspace;
    if (workspace.get() == nullptr) return false;
    if (workspace->ShowStandardScreenMode()) return true;
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
    return false;
  }
  // The main window had no extended view to leave: the tile's own window may still show one.
  auto* window = qobject_cast<QWidget*>(GetVideoWidgetTearOffTabParent());
  // Only reports the window's state and leaves the window as it is.
  return window != nullptr && window->isFullScreen();
}

// Any type other than kStreamRecorded is treated as live, here and in the count methods below. The
// answer comes from the plug-in, not from the tile's own record.
bool CVW_WorkspaceHandler::HitMaxStreamCount(STREAM_TYPE type) {
  try {
    WorkspaceRef workspace;
    if (workspace.get() == nullptr) return false;
    return type == kStreamRecorded ? workspace->GetHitMaxRecordedStreams()
                                   : workspace->GetHitMaxLiveStreams();
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
    return false;
  }
}

unsigned int CVW_WorkspaceHandler::GetStreamCount(STREAM_TYPE type) {
  try {
    WorkspaceRef workspace;
    if (workspace.get() == nullptr) return 0;
    return type == kStreamRecorded ? workspace->GetRecordedStreamsCount() : workspace->GetLiveStreamsCount();
  } catch (const CRkException& e) {
    LogWorkspaceException(e);
    return 0;
  }
}

// Changes the record of the workspace that holds the tile, while GetStreamCount asks the plug-in.
// If the record throws, the reference is still released as the exception passes. A result of 0 can
// mean that there is no record as well as a count that is now zero.
unsigned int CVW_WorkspaceHandler::ChangeStreamCount(STREAM_TYPE type, bool increment) {
  // No catch: the caller decides what a count it could not change means for its stream.
  WorkspaceRef workspace;
  if (workspace.get() == nullptr) return 0;
  CWorkspaceData* data = workspace->GetWorkspaceDataForVW(Tile());
  if (data == nullptr) return 0;
  if (type == kStreamRecorded)
    return increment ? data->IncRecordedStreamCount() : data->DecRecordedStreamCount();
  return increment ? data->IncLiveStreamCount() : data->DecLiveStreamCount();
}

unsigned int CVW_WorkspaceHandler::IncStreamCount(STREAM_TYPE type) { return ChangeStreamCount(type, true); }
unsigned int CVW_WorkspaceHandler::DecStreamCount(STREAM_TYPE type) { return ChangeStreamCount(type, false); }
