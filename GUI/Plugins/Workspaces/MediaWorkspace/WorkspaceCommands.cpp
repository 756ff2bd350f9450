// WorkspaceCommands.cpp: what the board does when its tab widget shows another page, the operator's
// workspace commands (new, rename, delete, disconnect) with their checks of a name, the reordering
// after a tab was dragged, the moves between workspaces and the items of the tab widget's menu.
#include "MediaWorkspacePlugin.h"
#include "NameDlg.h"

#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"

#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <string>

namespace {

// Tiles made for a new workspace whatever its first layout: one created as 1x1 still owns sixteen,
// as many as a 4x4 grid has cells.
constexpr int kTiles = 16;
// The menu ids must differ from each other and from 0, because 0 in a menu member means that the
// item is not in the menu.
constexpr int kNewItem = 10;
constexpr int kModifyItem = 11;
constexpr int kDeleteItem = 12;
constexpr int kDisconnectItem = 14;
constexpr int kQuestionYes = 0x4000;
constexpr int kQuestionNo = 0x10000;

QWidget* TileWidget(IZtMediaWidget* tile) { return static_cast<QLabel*>(tile); }
QWidget* TileWidgetOrNull(IZtMediaWidget* tile) { return tile != nullptr ? TileWidget(tile) : nullptr; }

// The brush is set for the active, inactive and disabled groups together, so the colour stays when
// the window loses focus. Without autoFillBackground a child widget would let its parent's
// background show through.
void MakeBlack(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(QColor(0, 0, 0, 255)));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Reads the record without a test, so callers check for null first, as the order of the conditions
// in TabChanged does.
bool HasTiles(CWorkspaceData* data) { return data->m_VideoWidget.count() > 0; }

}  // namespace

// Gives the record its page in one of two shapes. In a tab the page wraps a separate holder for
// the tiles; when the main window is a QStackedWidget the page itself is the holder. The class
// name is compared exactly, so a subclass with its own meta-object counts as not stacked.
void CMediaWorkspacePlugin::MakeWorkspacePage(CWorkspaceData* record) {
  const bool stacked = m_pMainWindow != nullptr && QLatin1String(m_pMainWindow->metaObject()->className()) ==
                                                       QLatin1String("QStackedWidget");
  if (!stacked) {
    auto* page = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): the tab widget takes it
    page->setObjectName(QStringLiteral("WorkspaceWidget"));
    KeepPage(page);
    MakeBlack(page);
    auto* holder = new QWidget(page);  // NOLINT(cppcoreguidelines-owning-memory): the page owns it
    holder->setObjectName(QStringLiteral("VideoWidgetParent"));
    MakeBlack(holder);
    record->m_pWorkspaceWidget = holder;
    record->m_pParentStack = nullptr;
    if (page->layout() == nullptr) {
      // The layout keeps the holder as large as the page; without margins no border is left around
      // the tiles.
      auto* box = new QVBoxLayout(page);
      box->setContentsMargins(0, 0, 0, 0);
      box->addWidget(holder);
    }
  } else {
    auto* page = new QWidget(m_pTabWidget);  // NOLINT(cppcoreguidelines-owning-memory): parented
    page->setObjectName(QStringLiteral("WorkspaceWidget"));
    KeepPage(page);
    record->m_pWorkspaceWidget = page;
    // Relies on the class name test above; the cast itself checks nothing.
    record->m_pParentStack = static_cast<QStackedWidget*>(m_pMainWindow);
  }
}

void CMediaWorkspacePlugin::Report(unsigned int id, const char* argument) {
  // Fetches the message, with its argument if there is one, turns it into plain text and gives the
  // text object back. The evaluator has a block of its own so that it is destroyed before the text
  // is released.
  CRkText* text =
      argument != nullptr ? CRkText::MfiMsg(kMsgGUIGen, id, argument) : CRkText::MfiMsg(kMsgGUIGen, id);
  if (text == nullptr) return;
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  // Texts of their own: the box opens later, perhaps after this library has been unloaded, and a
  // literal's characters would go with it.
  CMsgLogger::Instance()->DisplayMessage(QString::fromUtf8(words.c_str()), QString::fromLatin1("Ostrel"));
}

// ---- The page shown

void CMediaWorkspacePlugin::TabChanged(QWidget* page) {
  // Puts the docked workspaces that are no longer shown to rest, then starts the one that owns the
  // page and adjusts actions and menu to it. Torn-off workspaces are left out of the first pass,
  // since their own windows still show them. A null page leads only to the repaint and the MRU
  // update.
  CDataStore* store = CDataStore::Instance();
  if (page != nullptr) {
    // Held while tiles are switched off and on, and lifted before
    // SetCurrentWorkspaceSyncPlaybackMode so that this call runs with updates no longer ignored.
    SetSyncPlaybackIgnoreUpdateFlag(true);
    CZOIList* zoi = store->GetZOIList();
    const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
    for (int w = 0; w < list.count(); ++w) {
      CWorkspaceData* data = list.at(w);
      if (data == nullptr || data->m_bTornOffTab || !HasTiles(data)) continue;
      for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* tile = data->m_VideoWidget.at(i);
        if (tile == nullptr) continue;
        // Done for the workspace about to be shown too; the second pass brings its tear-off
        // windows back for the visible tiles.
        tile->GetOverlays()->HideLabels();
        zoi->HideTearOffWindowOnTabChg(TileWidget(tile));
      }
      // The page's own workspace is not paused, so choosing the page already shown does not stop
      // its streams.
      if (data->GetWorkspaceTabWidget() == page) continue;
      data->m_bActive = false;
      for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* tile = data->m_VideoWidget.at(i);
        if (tile == nullptr || !tile->IsActive()) continue;
        tile->SetActive(false);
        tile->PauseDevice(true);
      }
    }
    CWorkspaceData* shown = nullptr;
    for (int w = 0; w < list.count(); ++w) {
      CWorkspaceData* data = list.at(w);
      if (data == nullptr || data->GetWorkspaceTabWidget() != page) continue;
      shown = data;
      m_pCurrentWorkspace = data;
      for (int k = 0; k < data->m_VideoWidget.count(); ++k) {
        IZtMediaWidget* tile = data->m_VideoWidget.at(k);
        // Tiles the layout does not use are hidden and must not be started: a new 1x1 workspace
        // has sixteen tiles but needs one stream.
        if (tile != nullptr && !TileWidget(tile)->isHidden()) {
          if (k == 0) {
            if (data->m_VideoWidget.count() == 1) tile->SetWaitForVBlank(1);
            // A tear-off changes the page without the operator choosing another tile.
            if (!m_bTearOffInProgress) store->SetCurrentMediaWidget(tile);
          } else {
            tile->SetWaitForVBlank(0);
          }
          tile->SetActive(true);
          tile->InitDevice(false);
          tile->GetOverlays()->resizeEventHandler(TileWidget(tile)->width(), TileWidget(tile)->height());
          zoi->ShowTearOffWindowOnTabChg(TileWidget(tile));
        }
        data->m_bActive = true;
        store->SetCurrentWorkspaceName(data->m_name);
      }
      if (!data->m_bTornOffTab) ResizeVideoFrame();
    }
    if (shown != nullptr) {
      EnableActions(true, true);
      if (m_pModifyWorkspaceAction != nullptr) {
        m_pModifyWorkspaceAction->setEnabled(true);
        // This runs on each page change, so an item is inserted only when it is not in the menu
        // already; otherwise the menu would grow with every change.
        if (m_pPopupMenu != nullptr && !InMenu(m_nModifyWorkspaceMenuId))
          InsertMenuItem(&m_nModifyWorkspaceMenuId, kModifyItem, m_pModifyWorkspaceAction->text());
      }
      if (m_pDeleteWorkspaceAction != nullptr) {
        m_pDeleteWorkspaceAction->setEnabled(true);
        if (m_pPopupMenu != nullptr && !InMenu(m_nDeleteWorkspaceMenuId))
          InsertMenuItem(&m_nDeleteWorkspaceMenuId, kDeleteItem, m_pDeleteWorkspaceAction->text());
      }
      if (m_pPopupMenu != nullptr) {
        if (!InMenu(m_nDisconnectSeperatorId)) m_nDisconnectSeperatorId = m_pPopupMenu->insertSeparator();
        if (!InMenu(m_nDisconnectWorkspaceMenuId))
          InsertMenuItem(&m_nDisconnectWorkspaceMenuId, kDisconnectItem, DisconnectText());
      }
      if (m_pExtendedViewAction != nullptr) m_pExtendedViewAction->setEnabled(true);
    } else {
      // A page of no workspace (the alarm page): no workspace is current and its commands go.
      m_pCurrentWorkspace = nullptr;
      ResizeVideoFrame();
      if (m_pPopupMenu != nullptr) {
        // Each removal resets its member to 0, which lets the branch above insert the item again
        // when a workspace is next shown.
        RemoveMenuItem(&m_nModifyWorkspaceMenuId);
        RemoveMenuItem(&m_nDeleteWorkspaceMenuId);
        RemoveMenuItem(&m_nDisconnectSeperatorId);
        RemoveMenuItem(&m_nDisconnectWorkspaceMenuId);
      }
      EnableActions(false, false);
      // The playback sync action is only disabled here, not enabled again in the branch for a
      // workspace. Actions that were never bound are null and are skipped.
      for (QAction* action : {m_pModifyWorkspaceAction, m_pDeleteWorkspaceAction, m_pPlaybackSyncAction,
                              m_pExtendedViewAction}) {
        if (action != nullptr) action->setEnabled(false);
      }
    }
    SetSyncPlaybackIgnoreUpdateFlag(false);
    SetCurrentWorkspaceSyncPlaybackMode();
  }
  // Posted, not sent, so the repaint comes after the current handler has finished with the tiles.
  QCoreApplication::postEvent(this, new CGenericMsg(ZT_GENERIC_REPAINT, ZT_NO_RATIOS));
  store->GetMRUList()->UpdateMRUList();
}

// ---- The tab widget's menu

bool CMediaWorkspacePlugin::InMenu(int id) const {
  // Asks the menu as well as the member, as a remembered id may belong to an item the present menu
  // does not hold.
  return m_pPopupMenu != nullptr && id != 0 && m_pPopupMenu->indexOf(id) >= 0;
}

// Stores the id the menu gives back, which OnMenuItem compares later. The connection is made at
// the first insertion into a menu, and again only if the plug-in gets another menu; a connection
// per item would run each command several times.
void CMediaWorkspacePlugin::InsertMenuItem(int* member, int id, const QString& text) {
  if (m_pPopupMenu == nullptr) return;
  if (m_menuConnected != m_pPopupMenu) {
    // One dispatch per menu: the items carry their ids, the receiver is this plug-in.
    QObject::connect(m_pPopupMenu, &ZtPopupMenu::activated, static_cast<QObject*>(this),
                     [this](int chosen) { OnMenuItem(chosen); });
    m_menuConnected = m_pPopupMenu;
  }
  *member = m_pPopupMenu->insertItem(text, id);
}

void CMediaWorkspacePlugin::RemoveMenuItem(int* member) {
  if (*member == 0) return;
  if (m_pPopupMenu != nullptr) m_pPopupMenu->removeItem(*member);
  *member = 0;
}

// Compares with the members, not the constants, so a removed item matches nothing. The early
// return for 0 is needed because removed or never inserted items have 0 in their member, and an id
// of 0 would run the first such command.
void CMediaWorkspacePlugin::OnMenuItem(int id) {
  if (id == 0) return;
  if (id == m_nNewWorkspaceMenuId) {
    NewWorkspaceSlot();
  } else if (id == m_nModifyWorkspaceMenuId) {
    ModifyWorkspaceSlot();
  } else if (id == m_nDeleteWorkspaceMenuId) {
    DeleteWorkspaceSlot();
  } else if (id == m_nDisconnectWorkspaceMenuId) {
    DisconnectWorkspaceSlot();
  }
}

// Looked up on first use and kept. If the lookup leaves the text empty, the next call asks again.
// The reference stays valid as long as the plug-in does.
const QString& CMediaWorkspacePlugin::DisconnectText() {
  if (m_strDisconnectWorkspaceCMTr.isEmpty())
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QLatin1String(m_strDisconnectWorkspaceCM),
                                          QStringLiteral("text"), &m_strDisconnectWorkspaceCMTr);
  return m_strDisconnectWorkspaceCMTr;
}

// Takes the item texts from the actions, so the actions have to be bound first; a missing one gets
// no item. TabChanged later adds and removes all of these items except the one for a new
// workspace.
void CMediaWorkspacePlugin::AddPopupMenuItems() {
  if (m_pTabWidget == nullptr) return;
  m_pPopupMenu = m_pTabWidget->GetPopupMenu();
  if (m_pPopupMenu == nullptr) return;
  if (m_pNewWorkspaceAction != nullptr)
    InsertMenuItem(&m_nNewWorkspaceMenuId, kNewItem, m_pNewWorkspaceAction->text());
  if (m_pModifyWorkspaceAction != nullptr)
    InsertMenuItem(&m_nModifyWorkspaceMenuId, kModifyItem, m_pModifyWorkspaceAction->text());
  if (m_pDeleteWorkspaceAction != nullptr)
    InsertMenuItem(&m_nDeleteWorkspaceMenuId, kDeleteItem, m_pDeleteWorkspaceAction->text());
  const QString& label = DisconnectText();
  m_nDisconnectSeperatorId = m_pPopupMenu->insertSeparator();
  InsertMenuItem(&m_nDisconnectWorkspaceMenuId, kDisconnectItem, label);
}

// ---- Names

bool CMediaWorkspacePlugin::VerifyLength(const QString& name) {
  // Counts the stored form, in which "&" is doubled: 50 typed characters with one "&" among them
  // are 51 here and are refused although the edit accepted them. The "50" in the message is a
  // separate text and must agree with the constant.
  if (name.length() <= kMaxNameLength) return true;
  Report(MSG_ERROR_WORKSPACE_NAME_TOO_LONG_1, "50");
  return false;
}

// Compares stored forms exactly, with case, over the whole list, torn-off workspaces included.
// "Hall" and "hall" count as different here; whether they can have separate files is left to
// NameMakesNewFile.
bool CMediaWorkspacePlugin::VerifyOriginalName(const QString& name) {
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data != nullptr && data->m_name == name) {
      Report(MSG_ERROR_WORKSPACE_NAME_USED_0, nullptr);
      return false;
    }
  }
  return true;
}

// True only if the name can be a file name and its file is neither on disk nor in the user's
// workspace list. A name that cannot be a file name is only logged, while one in use is shown to
// the operator.
bool CMediaWorkspacePlugin::NameMakesNewFile(const QString& name) {
  if (!CUtility::CheckForValidFileName(name)) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("MediaWorkspace: a workspace name that is no file name is refused"), 1);
    return false;
  }
  const QString fileName = QLatin1String(m_strMonitorConfigPrefix) + name + QStringLiteral(".xml");
  const QString path = UserPath(fileName);
  if (path.isEmpty()) return false;
  // Another board of the same user, or a stale file, owns the name's file: sharing it would mix
  // two workspaces in one file.
  bool used = QFileInfo::exists(path);
  QDomDocument doc;
  // The list is read only when the disk test found nothing. It catches a name that is still
  // entered although its file is gone; a list that cannot be read counts as having no such entry.
  if (!used && ReadList(UserFolder() + QStringLiteral("Workspaces.xml"), doc)) {
    for (QDomElement entry = doc.documentElement().firstChildElement(); !entry.isNull() && !used;
         entry = entry.nextSiblingElement())
      used = entry.firstChildElement().text() == fileName;
  }
  if (used) Report(MSG_ERROR_WORKSPACE_NAME_USED_0, nullptr);
  return !used;
}

// ---- The commands

void CMediaWorkspacePlugin::NewWorkspaceSlot() {
  // Only a name that is too long leads to another round, with an empty edit. Cancelling, an empty
  // name or one already used ends the command. The tab widget and the count are tested again in
  // each round, since things may change while the dialog is open.
  for (;;) {
    if (m_pTabWidget == nullptr) return;
    // The "6" in the message is a separate text and must agree with kMaxWorkspaces.
    if (m_pWorkspaces.count() >= kMaxWorkspaces) {
      Report(MSG_ERROR_WORKSPACE_COUNT_1, "6");
      return;
    }
    bool ok = false;
    const QString name = CNameDlg::getText(m_strNewWorkspaceTitle, m_strWorkspaceName, QLineEdit::Normal,
                                           QString(), &ok, nullptr, nullptr);
    if (!ok || name.isEmpty()) return;
    if (!VerifyOriginalName(name)) return;
    if (!VerifyLength(name)) continue;
    CreateNewWorkspace(name, QStringLiteral("1x1"), QLatin1String(m_strWorkspaceIcon));
    return;
  }
}

void CMediaWorkspacePlugin::CreateNewWorkspace(const QString& name, const QString& layoutName,
                                               const QString& iconPath) {
  // Refused before a file or a record exists, so nothing has to be undone.
  if (!NameMakesNewFile(name)) return;
  const QString fileName = QLatin1String(m_strMonitorConfigPrefix) + name + QStringLiteral(".xml");
  const QString path = UserPath(fileName);
  try {
    // The workspace starts from a copy of the template under its own name. If the copy throws, no
    // record or page has been made yet.
    fileCopy(QLatin1String(m_strMonitorConfig_Template), path);
    CVideoLayout* layout = GetVideoLayout(layoutName);
    auto* record = new CWorkspaceData();
    record->m_name = name;
    record->m_iconSet = QIcon(iconPath);
    record->m_configFile = path;
    record->m_Layout = layoutName;
    MakeWorkspacePage(record);
    record->m_WorkspaceMode = MODE_LIVE;
    // In the list before its page is made current, because TabChanged finds a page's workspace by
    // walking this list.
    m_pWorkspaces.append(record);
    for (int k = 0; k < kTiles; ++k) record->AppendTile(NewTileInCell(record->m_pWorkspaceWidget, k));
    if (layout != nullptr) {
      CDataStore::Instance()->GetMRUList()->AddWorkspaceToMRUList(record);
      CreateScreens(record, layout);
      if (m_pTabWidget != nullptr) m_pTabWidget->setCurrentWidget(record->GetWorkspaceTabWidget());
    }
    SaveConfiguration();
    // Comes last, so an exception in an earlier step leaves the new file out of the workspace
    // list.
    AddToWorkspaceFile(fileName);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CMediaWorkspacePlugin::ModifyWorkspaceSlot() {
  if (m_pTabWidget == nullptr) return;
  QWidget* page = m_pTabWidget->currentWidget();
  if (page == nullptr) return;
  bool ok = false;
  const QString name =
      CNameDlg::getText(m_strModifyWorkspaceTitle, m_strWorkspaceName, QLineEdit::Normal,
                        m_pTabWidget->tabText(m_pTabWidget->currentIndex()), &ok, page, nullptr);
  // The workspace being renamed is itself in the list that is searched, so confirming its present
  // name changes nothing.
  if (!ok || name.isEmpty() || !VerifyOriginalName(name)) return;
  RenameWorkspace(page, name);
}

// Moves a workspace to a new name in its list entry, its record, its file and its tab. A page that
// belongs to no workspace gets only the new tab text.
void CMediaWorkspacePlugin::RenameWorkspace(QWidget* page, const QString& name) {
  if (page == nullptr || m_pTabWidget == nullptr) return;
  CWorkspaceData* data = GetWorkspace(page);
  if (data != nullptr) {
    // Refused before anything changes: the record keeps its file.
    if (!NameMakesNewFile(name)) return;
    const QString newFile = QLatin1String(m_strMonitorConfigPrefix) + name + QStringLiteral(".xml");
    const QString oldPath = data->m_configFile;
    // Keeps what follows the last slash: in "conf/a.xml" the slash is at 4, so mid(5) gives
    // "a.xml". Without a slash lastIndexOf gives -1, and mid(0) keeps the whole text.
    const QString oldFile = oldPath.mid(oldPath.lastIndexOf(QLatin1Char('/')) + 1);
    RenameWorkspaceInFile(oldFile, newFile);
    data->m_name = name;
    data->m_configFile = UserFolder() + newFile;
    // Needs the old path saved above, as the record already holds the new one. The configuration
    // is saved after the move, when the record and the file agree.
    fileRename(oldPath, data->m_configFile);
    SaveConfiguration();
  }
  // A page that is not in the tab widget, such as one torn off, has index -1 and no tab text to
  // change.
  const int index = m_pTabWidget->indexOf(page);
  if (index >= 0) m_pTabWidget->setTabText(index, name);
}

void CMediaWorkspacePlugin::DeleteWorkspaceSlot() {
  if (m_pTabWidget == nullptr) return;
  QWidget* page = m_pTabWidget->currentWidget();
  const int index = m_pTabWidget->currentIndex();
  // Tabs at or beyond the number of workspaces are not deleted: with three workspaces, index 3
  // stops here.
  if (index >= m_pWorkspaces.count()) return;
  // The question shows the name as typed, "R&D", where the tab holds "R&&D".
  const QString name = CNameDlg::RemoveEscapeChars(m_pTabWidget->tabText(index));
  if (page == nullptr) return;
  const int answer = ZtMessageBox::question(m_pTabWidget, m_strDeleteWorkspaceTitle,
                                            m_strDeleteWorkspaceQuestion + QStringLiteral("\n") + name,
                                            kQuestionYes, kQuestionNo, 0);
  // Anything but an explicit yes keeps the workspace, including a dialog that is simply closed.
  if (answer != kQuestionYes) return;
  CWorkspaceData* data = GetWorkspace(page);
  if (data == nullptr) return;
  // Sync playback is left while the record, its tiles and its page still exist.
  if (data->m_WorkspaceMode == MODE_PLAYBACK_SYNC) ToggleCurrentWorkspaceSyncPlaybackMode();
  // Only a file of the user's folders is deleted, as only such a file is ever written.
  if (InsideUserConfigs(data->m_configFile)) QFile::remove(data->m_configFile);
  // removeTab takes the page out without deleting it; that is done at the end, after the record
  // has gone.
  const int at = m_pTabWidget->indexOf(page);
  if (at >= 0) m_pTabWidget->removeTab(at);
  RemoveWorkspaceFromFile(data->m_configFile);
  CDataStore::Instance()->GetMRUList()->RemoveWorkspaceFromMRUList(data);
  // Cleared only if it still points to this record, since removing the tab may already have made
  // another workspace current.
  if (data == m_pCurrentWorkspace) m_pCurrentWorkspace = nullptr;
  m_pWorkspaces.remove(m_pWorkspaces.findRef(data));
  delete page;
}

// Takes the devices from the current workspace's tiles, hidden ones included, but keeps the
// workspace, its layout and its file. The search in the list comes before the first use of the
// record, so a pointer no longer in the list is not followed.
void CMediaWorkspacePlugin::DisconnectWorkspaceSlot() {
  CWorkspaceData* data = m_pCurrentWorkspace;
  if (data == nullptr || m_pWorkspaces.findRef(data) < 0) return;
  for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
    IZtMediaWidget* tile = data->m_VideoWidget.at(i);
    if (tile == nullptr) continue;
    tile->ReleaseDevice(false);
    // The tile's own clean-up of a failed connection is no operation of the tile base: its
    // release above stops the stream.
    tile->SetDevice(nullptr);
    tile->SetUdn(QString(), true);
  }
}

// Does the same for the whole list, torn-off workspaces included.
void CMediaWorkspacePlugin::DisconnectAllWorkspaces() {
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data == nullptr) continue;
    for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
      IZtMediaWidget* tile = data->m_VideoWidget.at(i);
      if (tile == nullptr) continue;
      tile->ReleaseDevice(false);
      tile->SetDevice(nullptr);
      tile->SetUdn(QString(), true);
    }
  }
}

// ---- Order and moves

void CMediaWorkspacePlugin::ReOrderDraggedWorkspace(int from, int to) {
  const int n = m_pWorkspaces.count();
  // The unsigned comparison refuses a negative `from` too: -1 becomes a huge number and is not
  // below n.
  if (static_cast<unsigned int>(from) >= static_cast<unsigned int>(n)) return;
  CWorkspaceData* moved = m_pWorkspaces.take(from);
  // `n` was counted before the take, so n - 1 is the end of the shortened list. Moving 1 to 3 in A
  // B C D leaves A C D, and inserting at 3 gives A C D B. A target out of range is moved to the
  // nearest end.
  const int at = to < 0 ? 0 : (to > n - 1 ? n - 1 : to);
  if (!m_pWorkspaces.insert(at, moved)) m_pWorkspaces.append(moved);
  m_pCurrentWorkspace = m_pWorkspaces.at(at);
  // A torn-off window remembers a position among the tabs, which must follow the move. The methods
  // are called by name, so a window that has no such method is passed over; the direct connection
  // is needed for the returned value.
  const QList<QWidget*> windows = CDataStore::Instance()->GetTearOffWindows();
  for (QWidget* window : windows) {
    int t = -1;
    if (!QMetaObject::invokeMethod(window, "GetTearOffIndex", Qt::DirectConnection, Q_RETURN_ARG(int, t)))
      continue;
    if (t <= 0 || (t < from && t < to)) continue;
    int next = t;
    // The index acts as the number of tabs in front of the window. Moving 1 to 3 takes one away
    // from in front of index 2, which becomes 1; moving 3 to 1 puts one there, and 2 becomes 3. If
    // the moved tab stays on the same side, the index stays.
    if (from < t && to >= t)
      next = t - 1;
    else if (from >= t && to < t)
      next = t + 1;
    if (next != t)
      QMetaObject::invokeMethod(window, "SetTearOffIndex", Qt::DirectConnection, Q_ARG(int, next));
  }
}

void CMediaWorkspacePlugin::MoveToWorkspace(int step) {
  const int n = m_pWorkspaces.count();
  const int current = m_pCurrentWorkspace != nullptr ? m_pWorkspaces.findRef(m_pCurrentWorkspace) : -1;
  if (current < 0 || m_pTabWidget == nullptr) return;
  // One pass at most: with every workspace torn off no docked one is found.
  for (int k = 1; k < n; ++k) {
    // Adding n before the second remainder keeps a backward step in range, as % may give a
    // negative result: from 0 of 4 with step -1, -1 % 4 is -1, plus 4 is 3, the last workspace.
    const int at = ((current + step * k) % n + n) % n;
    CWorkspaceData* data = m_pWorkspaces.at(at);
    if (data == nullptr) return;
    if (data->m_bTornOffTab) continue;
    const int index = m_pTabWidget->indexOf(data->GetWorkspaceTabWidget());
    if (index >= 0) m_pTabWidget->setCurrentIndex(index);
    return;
  }
}

// Brings the current workspace's tab to the front, unless it is there already or any workspace is
// torn off. ShowFullScreenPrivate uses it before its one retry.
void CMediaWorkspacePlugin::SetCurrentWorkspaceActive() {
  if (m_pTabWidget == nullptr || m_pCurrentWorkspace == nullptr) return;
  const int position = m_pWorkspaces.findRef(m_pCurrentWorkspace);
  if (position < 0 || position == m_pTabWidget->currentIndex()) return;
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    // Tab positions and list positions differ while a workspace is torn off.
    if (list.at(w) != nullptr && list.at(w)->m_bTornOffTab) return;
  }
  m_pTabWidget->setCurrentIndex(position);
}

// Looks first in the workspace that owns the current tile, then in the current workspace. Once the
// first has tiles it decides alone: an index outside its range gives null and does not fall back
// to the second.
IZtMediaWidget* CMediaWorkspacePlugin::GetCurrentWorkspaceVW(int index) {
  CWorkspaceData* data =
      GetWorkspaceDataForVW(TileWidgetOrNull(CDataStore::Instance()->GetCurrentMediaWidget()));
  if (data != nullptr && data->m_VideoWidget.count() > 0)
    return index >= 0 && index < data->m_VideoWidget.count() ? data->m_VideoWidget.at(index) : nullptr;
  if (m_pCurrentWorkspace != nullptr && m_pWorkspaces.findRef(m_pCurrentWorkspace) >= 0 &&
      m_pTabWidget != nullptr) {
    data = m_pCurrentWorkspace;
    return index >= 0 && index < data->m_VideoWidget.count() ? data->m_VideoWidget.at(index) : nullptr;
  }
  return nullptr;
}
