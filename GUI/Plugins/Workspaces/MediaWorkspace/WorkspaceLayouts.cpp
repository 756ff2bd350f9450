// WorkspaceLayouts.cpp: the layout file, the grids of tiles and the rearrangement of a workspace
// into another layout, finished by a posted update message.
#include "MediaWorkspacePlugin.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QVBoxLayout>

namespace {

// Text that is not a whole number counts as 0, and so does a missing attribute: "3" gives 3, "3x"
// and "" give 0.
int IntOf(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? v : 0;
}

// A missing attribute means ZT_ALL_RATIOS, which is not the same as an unreadable one: that goes
// through IntOf and becomes the option with value 0.
ZT_LAYOUT_OPTIONS RatioOf(const QDomElement& e, const char* name) {
  const QString text = e.attribute(QLatin1String(name));
  if (text.isEmpty()) return ZT_ALL_RATIOS;
  return static_cast<ZT_LAYOUT_OPTIONS>(IntOf(text));
}

/// Value `index` + 1 of `quality`.
void SetValue(CZtVideoQuality* quality, int index, int value) {
  switch (index) {
    case 0:
      quality->SetValue1(value);
      break;
    case 1:
      quality->SetValue2(value);
      break;
    case 2:
      quality->SetValue3(value);
      break;
    case 3:
      quality->SetValue4(value);
      break;
    case 4:
      quality->SetValue5(value);
      break;
    default:
      quality->SetValue6(value);
      break;
  }
}

/// The quality entries "_1", "_2" ... of `container`, up to the first number missing.
template <class Holder>
void ReadQualities(const QDomNode& container, Holder* holder) {
  const QDomElement parent = container.toElement();
  if (parent.isNull()) return;
  // Entries are looked up by number, so their order in the file does not matter but a gap does:
  // with "_1", "_2" and "_4" the search ends at 3 and "_4" is not read.
  for (int n = 1;; ++n) {
    const QDomElement entry = parent.firstChildElement(QStringLiteral("_%1").arg(n));
    if (entry.isNull()) return;
    auto* quality = new CZtVideoQuality();
    QDomElement child = entry.firstChildElement();
    // The first child decides the form of the entry. With a leading "mediaFormat" up to six values
    // follow it; without one the children are up to four values. Values count by position, not by
    // tag, and when there are fewer the remaining setters are not called.
    int values = 4;
    if (child.tagName() == QLatin1String("mediaFormat")) {
      quality->SetFormat(child.text());
      child = child.nextSiblingElement();
      values = 6;
    }
    for (int v = 0; v < values && !child.isNull(); ++v, child = child.nextSiblingElement())
      SetValue(quality, v, IntOf(child.text()));
    holder->AddQuality(quality);
  }
}

// The tile is reached as a widget through its QLabel base. The static_cast applies any pointer
// offset between the two bases, so tile and widget pointers must be converted here and not
// reinterpreted.
QWidget* TileWidget(IZtMediaWidget* tile) { return static_cast<QLabel*>(tile); }

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

}  // namespace

// Builds one CVideoLayout from each element below the root. In such an element the first child is
// the grid, whose children are the cells, and the second child holds the qualities for the layout
// as a whole.
void CMediaWorkspacePlugin::LoadLayouts() {
  IZtXmlParser* parser = nullptr;
  CFactory::Instance()->GetPlugin("XMLParser", &parser);
  try {
    QDomDocument doc;
    QFile file{QString::fromLatin1(m_strVideoLayouts)};
    // After a parse error the document is replaced by an empty one, so that nothing read before
    // the error turns into a layout.
    if (file.open(QIODevice::ReadOnly) && !doc.setContent(&file)) doc = QDomDocument();
    // The root has to be the very first node of the file. If a comment stands ahead of it,
    // firstChild() is no element and no layout is read.
    const QDomNode root = doc.firstChild();
    for (QDomNode node = root.isElement() ? root.firstChild() : QDomNode(); !node.isNull();
         node = node.nextSibling()) {
      const QDomElement element = node.toElement();
      if (element.isNull()) continue;
      auto* layout = new CVideoLayout();
      layout->SetName(element.attribute(QStringLiteral("name")));
      const QDomElement grid = element.firstChild().toElement();
      layout->SetRowsCols(IntOf(grid.attribute(QStringLiteral("rows"))),
                          IntOf(grid.attribute(QStringLiteral("cols"))));
      layout->SetAspectRatio(RatioOf(grid, "AspectRatio"));
      layout->SetForcedAspectRatio(RatioOf(grid, "ForceAspectRatio"));
      const QDomNode second = element.firstChild().nextSibling();
      if (!second.isNull()) ReadQualities(second, layout);
      for (QDomNode c = grid.firstChild(); !c.isNull(); c = c.nextSibling()) {
        const QDomElement ce = c.toElement();
        if (ce.isNull()) continue;
        auto* cell = new CVideoLayout::Cell();
        cell->m_nSpan = IntOf(ce.attribute(QStringLiteral("span")));
        cell->m_nRow = IntOf(ce.attribute(QStringLiteral("row")));
        cell->m_nColumn = IntOf(ce.attribute(QStringLiteral("col")));
        // A cell's first child holds its own qualities; GiveQualities prefers them to those of the
        // layout.
        if (!ce.firstChild().isNull()) ReadQualities(ce.firstChild(), cell);
        // Cells go in by file order, and that order matters: CreateScreens and UpdateScreens give
        // cell i to tile i, whatever row and column the cell names.
        layout->AddCell(cell);
      }
      m_pLayouts.append(layout);
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  if (parser != nullptr) parser->Release(-1);
}

// Compares names exactly, and the first match wins when two layouts share a name. An unknown name
// gives null, which callers have to expect because names come from configuration files and from
// ShowScreen's argument.
CVideoLayout* CMediaWorkspacePlugin::GetVideoLayout(const QString& name) {
  const ZtPtrList<CVideoLayout>& list = m_pLayouts.Items();
  for (int i = 0; i < list.count(); ++i) {
    if (list.at(i) != nullptr && list.at(i)->GetName() == name) return list.at(i);
  }
  return nullptr;
}

// Returns the grid that takes the cells, which is not necessarily the layout set on the parent:
// with underscan it sits in the middle of an outer 3 by 3 grid. A widget accepts a new layout only
// while it has none, so a caller that rearranges must delete the old one first, as UpdateScreens
// does.
QGridLayout* CMediaWorkspacePlugin::CreateGridLayout(QWidget* parent, int /*rows*/, int /*cols*/) {
  // A QGridLayout grows to the cells it is given: the size is the cells'.
  auto* grid = new QGridLayout();
  grid->setContentsMargins(0, 0, 0, 0);
  if (m_bUnderscan == 0) {
    if (parent != nullptr) parent->setLayout(grid);
    return grid;
  }
  auto* outer = new QGridLayout();
  outer->setContentsMargins(0, 0, 0, 0);
  if (parent != nullptr) parent->setLayout(outer);
  // Columns and rows 0 and 2 stay empty and act as margins. With 20 on the left and 30 on the
  // right, the inner grid starts at least 20 pixels in and ends at least 30 pixels before the
  // right edge.
  outer->setColumnMinimumWidth(0, static_cast<int>(m_nLeftUnderscan));
  outer->setColumnMinimumWidth(2, static_cast<int>(m_nRightUnderscan));
  outer->setRowMinimumHeight(0, static_cast<int>(m_nTopUnderscan));
  outer->setRowMinimumHeight(2, static_cast<int>(m_nBottomUnderscan));
  outer->addLayout(grid, 1, 1);
  return grid;
}

// Puts a cell's widget into the grid and gives the rows and columns it covers the same stretch, so
// that they share the room evenly. One span serves both directions; a span of 0, as read from a
// missing attribute, is treated like 1.
void CMediaWorkspacePlugin::PlaceCell(QGridLayout* grid, QWidget* widget, const CVideoLayout::Cell* cell) {
  if (grid == nullptr || widget == nullptr || cell == nullptr) return;
  const int s = cell->m_nSpan;
  const int r = cell->m_nRow;
  const int c = cell->m_nColumn;
  if (s < 2) {
    grid->addWidget(widget, r, c);
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(c, 1);
    return;
  }
  // A span of 2 at row 1, column 2 covers rows 1 and 2 and columns 2 and 3, and the loop gives
  // stretch to exactly those.
  grid->addWidget(widget, r, c, s, s);
  for (int k = 0; k < s; ++k) {
    grid->setRowStretch(r + k, 1);
    grid->setColumnStretch(c + k, 1);
  }
}

// Returns the tile, not the frame around it; CellOf leads back to the frame. The frame is created
// first because the plug-in parameters take it as the parent. If creation throws or gives null,
// the frame is deleted so that the holder keeps no empty black cell.
IZtMediaWidget* CMediaWorkspacePlugin::NewTileInCell(QWidget* holder, int index) {
  // The tile masks its frame to the frame's border, so that the renderer's window under the cells
  // shows the picture through it: only a plain frame is a cell the tile masks.
  auto* cell = new QFrame(holder);  // NOLINT(cppcoreguidelines-owning-memory): the holder owns it
  cell->setObjectName(QStringLiteral("Cell%1").arg(index));
  QPalette palette = cell->palette();
  palette.setBrush(QPalette::All, cell->backgroundRole(), QBrush(QColor(0, 0, 0, 255)));
  cell->setPalette(palette);
  cell->setAutoFillBackground(true);
  auto* box = new QVBoxLayout(cell);  // NOLINT(cppcoreguidelines-owning-memory): the cell owns it
  box->setContentsMargins(0, 0, 0, 0);
  GenericPluginParams params("VSrvVideoWidgetPlugin", cell);
  IZtMediaWidget* tile = nullptr;
  try {
    tile = static_cast<IZtMediaWidget*>(CFactory::Instance()->CreatePlugin(&params));
  } catch (...) {
    // The exception may be of another type than CRkException, so any is caught, the cell with its
    // box is deleted, and the exception goes on to the caller.
    delete cell;
    throw;
  }
  if (tile == nullptr) {
    delete cell;
    return nullptr;
  }
  // Adding the tile to the box makes the cell its parent widget, which is what CellOf relies on.
  box->addWidget(TileWidget(tile));
  return tile;
}

// Works as long as the tile sits directly in its cell. Code that moves the tile to another parent
// changes what this returns, and with it what ShowTile hides and what PlaceCell moves.
QWidget* CMediaWorkspacePlugin::CellOf(IZtMediaWidget* tile) {
  return tile != nullptr ? TileWidget(tile)->parentWidget() : nullptr;
}

void CMediaWorkspacePlugin::ShowTile(IZtMediaWidget* tile, bool shown) {
  if (tile == nullptr) return;
  // The tile's own show and hide are slots of its class, not virtual operations of the base.
  QMetaObject::invokeMethod(TileWidget(tile), shown ? "show" : "hide", Qt::DirectConnection);
  // The cell follows its tile: left visible, its black background would still be painted, and a
  // visible widget keeps its room in a layout.
  if (QWidget* cell = CellOf(tile)) cell->setVisible(shown);
}

// A cell's own qualities replace those of the layout and are not merged with them: one in the cell
// and three in the layout give the tile one. The tile receives new copies, so the layout's objects
// stay with the layout. Entries are added to what the tile already has, which is why UpdateScreens
// clears the list first. The tile must not be null.
void CMediaWorkspacePlugin::GiveQualities(IZtMediaWidget* tile, const CVideoLayout::Cell* cell,
                                          const CVideoLayout* layout) {
  if (cell != nullptr && cell->QualityCount() > 0) {
    for (int q = 0; q < cell->QualityCount(); ++q)
      tile->AddPrefVideoQuality(new CZtVideoQuality(*cell->GetQualityAt(q)));
  } else if (layout != nullptr) {
    for (int q = 0; q < layout->QualityCount(); ++q)
      tile->AddPrefVideoQuality(new CZtVideoQuality(*layout->GetQualityAt(q)));
  }
}

// Builds a plain grid of rows by cols and creates its tiles itself, unlike the overload for a
// CVideoLayout, which arranges tiles that exist already. It inserts no tab.
void CMediaWorkspacePlugin::CreateScreens(CWorkspaceData* workspace, int rows, int cols,
                                          QStringList* /*list*/) {
  if (workspace == nullptr) return;
  try {
    QGridLayout* grid = CreateGridLayout(workspace->m_pWorkspaceWidget, rows, cols);
    const int board = CDataStore::Instance()->GetCurrentBoard();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        // Tiles are numbered row by row: with four columns, row 1 and column 2 give 1 * 4 + 2 = 6.
        // The same number names the cell and becomes the screen number, and a tile that could not
        // be created still uses up its number.
        IZtMediaWidget* tile = NewTileInCell(workspace->m_pWorkspaceWidget, r * cols + c);
        workspace->AppendTile(tile);
        if (tile == nullptr) continue;
        tile->SetRow(r);
        tile->SetColumn(c);
        tile->SetMonitor(board);
        tile->SetScreenNum(r * cols + c);
        ShowTile(tile, true);
        if (grid != nullptr) grid->addWidget(CellOf(tile), r, c);
      }
    }
  } catch (const CRkException& e) {
    Log(e);
  }
}

// First arrangement of a freshly loaded workspace. Its tiles must have been appended and the
// workspace itself must be in m_pWorkspaces. With four cells and 16 tiles, tiles 0 to 3 are
// activated and placed, tiles 4 to 15 are disconnected and hidden, and then the tab is inserted.
void CMediaWorkspacePlugin::CreateScreens(CWorkspaceData* workspace, CVideoLayout* layout) {
  try {
    if (m_pTabWidget != nullptr && workspace != nullptr && layout != nullptr) {
      QGridLayout* grid =
          CreateGridLayout(workspace->m_pWorkspaceWidget, layout->GetRows(), layout->GetCols());
      const int board = CDataStore::Instance()->GetCurrentBoard();
      const bool single = layout->GetRows() == 1 && layout->GetCols() == 1;
      int i = 0;
      for (; layout->GetCellAt(i) != nullptr; ++i) {
        IZtMediaWidget* tile = workspace->m_VideoWidget.at(i);
        // The index moves on past a null tile, so its cell stays empty and the later cells keep
        // their own tiles.
        if (tile == nullptr) continue;
        const CVideoLayout::Cell* cell = layout->GetCellAt(i);
        tile->SetWaitForVBlank(single ? 1 : 0);
        tile->SetActive(true);
        tile->SetRow(cell->m_nRow);
        tile->SetColumn(cell->m_nColumn);
        tile->SetMonitor(board);
        tile->SetScreenNum(i);
        GiveQualities(tile, cell, layout);
        ShowTile(tile, true);
        PlaceCell(grid, CellOf(tile), cell);
      }
      // Goes on from the index where the cells ended, so these are the tiles for which the layout
      // has no place.
      for (; i < workspace->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* tile = workspace->m_VideoWidget.at(i);
        if (tile == nullptr) continue;
        // Screen numbers stop at 15, matching the 16 tiles made at load; a tile beyond that is
        // just switched off.
        if (i <= 15) {
          tile->SetMonitor(board);
          tile->SetScreenNum(i);
        }
        tile->DisconnectDevice();
        tile->SetActive(false);
        ShowTile(tile, false);
      }
    }
    // The workspace is already counted in the list, hence the - 1: as the third one it sees a
    // count of 3 and goes to tab index 2.
    if (m_pTabWidget != nullptr && workspace != nullptr)
      m_pTabWidget->insertTab(m_pWorkspaces.count() - 1, workspace->GetWorkspaceTabWidget(),
                              workspace->m_iconSet, workspace->m_name);
  } catch (const CRkException& e) {
    Log(e);
  }
}

// Moves the existing tiles into another layout without creating any. The flag set here makes
// ShowScreenOnce refuse further changes until customEvent has handled the message posted at the
// end. With a null workspace or layout nothing is rearranged, yet the message is still posted, so
// the flag is cleared in that case too.
void CMediaWorkspacePlugin::UpdateScreens(CWorkspaceData* workspace, CVideoLayout* layout) {
  m_bUpdatingLayouts = 1;
  try {
    if (workspace != nullptr && layout != nullptr) {
      if (!workspace->m_bTornOffTab) ResizeVideoFrame();
      QWidget* holder = workspace->m_pWorkspaceWidget;
      if (holder != nullptr) {
        // The holder stays hidden while its cells move. The old layout has to go before
        // CreateGridLayout, as Qt does not set a second layout on a widget that has one. Deleting
        // it leaves the cells alone: they are children of the holder, not of the layout.
        holder->hide();
        delete holder->layout();
      }
      QGridLayout* grid = CreateGridLayout(holder, layout->GetRows(), layout->GetCols());
      const bool single = layout->GetRows() == 1 && layout->GetCols() == 1;
      CZOIList* zoi = CDataStore::Instance()->GetZOIList();
      int i = 0;
      for (; layout->GetCellAt(i) != nullptr; ++i) {
        IZtMediaWidget* tile = workspace->m_VideoWidget.at(i);
        if (tile == nullptr) continue;
        const CVideoLayout::Cell* cell = layout->GetCellAt(i);
        tile->SetWaitForVBlank(single ? 1 : 0);
        tile->SetActive(true);
        tile->SetRow(cell->m_nRow);
        tile->SetColumn(cell->m_nColumn);
        tile->SetScreenNum(i);
        bool restarted = false;
        // The tile's quality list is rebuilt only when the cell or the layout brings qualities,
        // and the device is then restarted with them. Otherwise the tile keeps the list it has.
        if (cell->QualityCount() > 0 || layout->QualityCount() > 0) {
          tile->ClearPrefVideoQuality();
          GiveQualities(tile, cell, layout);
          restarted = tile->RestartDevice();
        }
        ShowTile(tile, true);
        PlaceCell(grid, CellOf(tile), cell);
        // Covers both a tile that was not asked to restart and one whose restart returned false:
        // these go through InitDevice instead, and the tear-off windows of their device are looked
        // up again.
        if (!restarted) {
          tile->InitDevice(false);
          if (tile->GetDevice() != nullptr)
            zoi->GetZoiTearOffWindowVisibility(tile->GetDevice()->GetUdn(), TileWidget(tile));
        }
      }
      if (holder != nullptr) holder->show();
      for (; i < workspace->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* tile = workspace->m_VideoWidget.at(i);
        if (tile == nullptr) continue;
        // Tested before SetActive(false) below, so that just the tiles switched off by this change
        // are paused; those already inactive are not paused again. The tear-off state is handed
        // over before the windows are closed, and the loop above asks for it when the tile comes
        // back.
        if (tile->IsActive()) {
          tile->PauseDevice(true);
          if (tile->GetDevice() != nullptr) {
            zoi->SetZoiTearOffWindowVisibility(tile->GetDevice()->GetUdn(), TileWidget(tile));
            zoi->CloseAllTearOff(tile->GetDevice()->GetUdn(), TileWidget(tile));
          }
        }
        tile->SetActive(false);
        ShowTile(tile, false);
      }
      CDataStore* store = CDataStore::Instance();
      IZtMediaWidget* current = store->GetCurrentMediaWidget();
      // If the current tile has just been switched off, or there was none, tile 0 takes over, so
      // that the selection does not stay on a hidden tile.
      if ((current == nullptr || !current->IsActive()) && workspace->m_VideoWidget.at(0) != nullptr)
        store->SetCurrentMediaWidget(workspace->m_VideoWidget.at(0));
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  UpdateSyncPlaybackCameras(workspace);
  // Posted and not sent: customEvent runs from the event loop, after this method has returned.
  // Without this message m_bUpdatingLayouts would stay set and ShowScreen would go on refusing. Qt
  // takes over and deletes the event.
  QCoreApplication::postEvent(this, new CGenericMsg(ZT_GENERIC_UPDATEVIDEO, ZT_NO_RATIOS));
  CDataStore::Instance()->GetMRUList()->UpdateMRUList();
}

// Finds the workspace by comparing page pointers, so tab order and names play no part. Null means
// there is no current page or that it belongs to no workspace.
CWorkspaceData* CMediaWorkspacePlugin::CurrentPageWorkspace() {
  if (m_pTabWidget == nullptr) return nullptr;
  QWidget* page = m_pTabWidget->currentWidget();
  const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
  for (int w = 0; w < list.count(); ++w) {
    CWorkspaceData* data = list.at(w);
    if (data != nullptr && page != nullptr && data->GetWorkspaceTabWidget() == page) return data;
  }
  return nullptr;
}

// One attempt to apply a layout to the current page. `found` tells ShowScreen whether a second
// attempt is pointless; the result tells whether the layout name changed. Choosing the layout
// already in use arranges the tiles again but returns false.
bool CMediaWorkspacePlugin::ShowScreenOnce(const QString& name, bool* found) {
  *found = false;
  if (m_bUpdatingLayouts != 0 || m_pTabWidget == nullptr || m_pWorkspaces.count() == 0) {
    *found = true;  // refused: no second look
    return false;
  }
  CWorkspaceData* workspace = CurrentPageWorkspace();
  if (workspace == nullptr) return false;
  *found = true;
  CVideoLayout* layout = GetVideoLayout(name);
  bool changed = false;
  // The name is stored only when such a layout exists, so SaveConfiguration does not write an
  // unknown one from here. UpdateScreens then receives null and leaves the tiles as they are.
  if (name != workspace->m_Layout && layout != nullptr) {
    workspace->m_Layout = name;
    changed = true;
  }
  UpdateScreens(workspace, layout);
  return changed;
}

// Looks twice: if the current page belongs to no workspace, SetCurrentWorkspaceActive is called
// and the search repeated once. The lock is held over both attempts, and the second result is
// final.
bool CMediaWorkspacePlugin::ShowScreen(QString name) {
  QMutexLocker lock(&m_pMutex);
  bool found = false;
  const bool result = ShowScreenOnce(name, &found);
  if (found) return result;
  SetCurrentWorkspaceActive();
  return ShowScreenOnce(name, &found);
}

// Spreads the devices over the tiles that follow `tile`, which itself is left alone. With `tile`
// at index 2 and three devices, tiles 3, 4 and 5 receive them. Devices left over when the tiles
// run out are not placed.
void CMediaWorkspacePlugin::LoadVideoWidgets(IZtMediaWidget* tile, ZtPtrList<CUIDevice>* devices) {
  if (tile == nullptr || devices == nullptr || devices->isEmpty()) return;
  CWorkspaceData* workspace = GetWorkspaceDataForVW(TileWidget(tile));
  if (workspace == nullptr) return;
  const int p = workspace->m_VideoWidget.findRef(tile);
  const int tiles = workspace->m_VideoWidget.count();
  if (p < 0 || p == tiles - 1) return;
  int d = 0;
  // The device index advances only on a successful placement, so a null tile is passed over
  // without using up a device.
  for (int t = p + 1; d < devices->count() && t < tiles; ++t) {
    IZtMediaWidget* next = workspace->m_VideoWidget.at(t);
    CUIDevice* device = devices->at(d);
    if (next != nullptr && device != nullptr) {
      next->SetNewDevice(device->GetDevice(), false);
      ++d;
    }
  }
}

// Second half of UpdateScreens: passes the new tile sizes to the overlays and opens the way for
// the next layout change. The type test must come first, because the static_cast is valid for a
// CGenericMsg alone.
void CMediaWorkspacePlugin::customEvent(QEvent* event) {
  if (event->type() != CGenericMsg::Type()) return;
  const auto* msg = static_cast<CGenericMsg*>(event);
  const bool running = CUtility::IsRunning();
  if (msg->GetAction() == ZT_GENERIC_UPDATEVIDEO) {
    if (running) {
      const ZtPtrList<CWorkspaceData>& list = m_pWorkspaces.Items();
      for (int w = 0; w < list.count(); ++w) {
        CWorkspaceData* data = list.at(w);
        // Torn-off workspaces are left out here, just as UpdateScreens does not call
        // ResizeVideoFrame for them.
        if (data == nullptr || data->m_bTornOffTab) continue;
        for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
          IZtMediaWidget* tile = data->m_VideoWidget.at(i);
          if (tile != nullptr && tile->IsActive())
            tile->GetOverlays()->resizeEventHandler(TileWidget(tile)->width(), TileWidget(tile)->height());
        }
      }
    }
    // Cleared in every state: a rearrangement made outside the running state would otherwise keep
    // every later one refused.
    m_bUpdatingLayouts = 0;
  }
}
