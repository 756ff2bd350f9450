// MonWallCreator.cpp: building the creator and monitor-type dialogs, the monitor list, the map, and
// placing and moving the monitor pictures.
#include "MonWallCreator.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "TreeViewWidget.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

const char* const CDUIMonWallCreatorPlugin::m_strDUIMonWallUI = "monwallcreator.ui";
const char* const CDUIMonWallCreatorPlugin::m_strDUIMonWallName = "DUIMonWallCreator";

namespace {

const char* const kAppIcon = "Packages/Resources/AppIcon.png";
const char* const kTranslations = "dui_monwallcreator";
const char* const kTypeDialogUI = "montypedlg.ui";
const char* const kTypeDialogName = "MonitorTypes";
const char* const kCellFramePicture = "Packages/Resources/mwFrame.png";

/// The monitor types by their place in the type list.
struct MonitorType {
  const char* listImage;
  const char* picture;
  int maximum;  ///< the picture's largest side in pixels; 0 leaves it unset
  int span;
};
constexpr MonitorType kTypes[] = {
    {"Packages/Resources/MonListItemLCD.png", "Packages/Resources/LCD.png", 56, 2},
    {"Packages/Resources/MonListItem9.png", "Packages/Resources/Nine.png", 0, 0},
    {"Packages/Resources/MonListItem15.png", "Packages/Resources/Fourteen.png", 56, 2},
    {"Packages/Resources/MonListItem17.png", "Packages/Resources/Seventeen.png", 84, 3},
    {"Packages/Resources/MonListItem21.png", "Packages/Resources/TwentyOne.png", 84, 3},
};
constexpr int kTypeCount = static_cast<int>(sizeof(kTypes) / sizeof(kTypes[0]));

QString Latin(const char* text) { return QString::fromLatin1(text); }

// The console's application style sheet paints every widget's background over its palette: the
// picture is also the widget's own sheet's, which is drawn over the application's.
void SetBackground(QWidget* widget, const QString& file, const QPixmap& picture) {
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::All, widget->backgroundRole(), QBrush(picture));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  if (!picture.isNull()) widget->setStyleSheet(QStringLiteral("background-image: url(%1);").arg(file));
}

// The tree widget's interface has no out-of-line function: this module has its type information.
// Null for a plug-in under the widget's name that is not the widget, which counts as missing.
IZtTreeViewWidget* AsTreeViewWidget(IZtPlugin* plugin) { return dynamic_cast<IZtTreeViewWidget*>(plugin); }

}  // namespace

DUIMonWallGrid::DUIMonWallGrid(QWidget* parent, int nRows, int nCols, int margin, int space, const char* name)
    : QGridLayout(parent), m_nRows(nRows), m_nCols(nCols) {
  setObjectName(Latin(name));
  setContentsMargins(margin, margin, margin, margin);
  if (space >= 0) setSpacing(space);
}

void DUIMonWallGrid::findRowCol(QWidget* w, int* row, int* col) {
  const int index = w != nullptr ? indexOf(w) : -1;
  if (index < 0) return;
  int r = 0;
  int c = 0;
  int rowSpan = 0;
  int colSpan = 0;
  getItemPosition(index, &r, &c, &rowSpan, &colSpan);
  if (row != nullptr) *row = r;
  if (col != nullptr) *col = c;
}

DUIMonWallCell::DUIMonWallCell(QWidget* parent, const char* name, Qt::WindowFlags f) : QLabel(parent, f) {
  setObjectName(Latin(name));
  setFocusPolicy(Qt::StrongFocus);
}

void DUIMonWallCell::Highlight() {
  QPalette palette = this->palette();
  palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(QColor(255, 255, 0, 255), Qt::SolidPattern));
  setPalette(palette);
  setLineWidth(3);
  setMidLineWidth(3);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  // An application style sheet's text colour would draw the frame over the palette's.
  setStyleSheet(styleSheet() + QStringLiteral(" color: rgb(255, 255, 0);"));
}

bool DUIMonWallCell::eventFilter(QObject* /*watched*/, QEvent* /*event*/) { return false; }

DUIMonWallCellFrame::DUIMonWallCellFrame(QWidget* parent, const char* name, Qt::WindowFlags f)
    : QFrame(parent, f) {
  setObjectName(Latin(name));
  const QPixmap picture(Latin(kCellFramePicture));
  SetBackground(this, Latin(kCellFramePicture), picture);
  // The grid would stretch the squares over the frame; each keeps its picture's size.
  if (!picture.isNull()) setFixedSize(picture.size());
}

bool DUIMonWallCellFrame::eventFilter(QObject* /*watched*/, QEvent* /*event*/) { return false; }

// The pictures and squares belong to the dialogs; their classes' code is this library's, which goes
// when the plug-in does, so the dialogs go first. Past the application's end no widget may be
// touched, and none is drawn any more.
CDUIMonWallCreatorPlugin::~CDUIMonWallCreatorPlugin() {
  if (QApplication::instance() == nullptr) return;
  delete m_pMonTypeDlg.data();
  delete m_pMonWallCreatorDlg.data();
}

void CDUIMonWallCreatorPlugin::Initialize(QWidget* /*pMainWidget*/, QWidget* /*pTabWidget*/) {
  if (m_pMonWallCreatorDlg != nullptr) return;
  m_pMonWallCreatorDlg =
      qobject_cast<QDialog*>(SlotLoadDialog(Latin(m_strDUIMonWallUI), nullptr, Latin(m_strDUIMonWallName),
                                            Latin(kTranslations), QString(), QString()));
  if (m_pMonWallCreatorDlg == nullptr) return;
  m_pMonWallCreatorDlg->setObjectName(Latin(m_strDUIMonWallName));
  CUtility::ReparentDlg(nullptr, m_pMonWallCreatorDlg, Latin(kAppIcon), true);
  m_pMonWallCreatorDlg->installEventFilter(this);
  pMWGroupBox = m_pMonWallCreatorDlg->findChild<QGroupBox*>(QStringLiteral("mwGroupBox"));
  if (pMWGroupBox != nullptr && pMWGroupBox->layout() == nullptr) {
    pMWHorizLayout = new QHBoxLayout(pMWGroupBox);
    pMWHorizLayout->setContentsMargins(10, 10, 10, 10);
    pMWHorizLayout->setSpacing(5);
  }
  InitDecoderList();
  InitMonitorMap();
  InitMonitorTypesDlg();
  HideDlg();
}

void CDUIMonWallCreatorPlugin::ShowDlg() {
  if (m_pMonWallCreatorDlg != nullptr) m_pMonWallCreatorDlg->show();
}

void CDUIMonWallCreatorPlugin::HideDlg() {
  if (m_pMonWallCreatorDlg != nullptr) m_pMonWallCreatorDlg->hide();
}

void CDUIMonWallCreatorPlugin::ToogleVisibility() {
  if (m_pMonWallCreatorDlg != nullptr && m_pMonWallCreatorDlg->isVisible())
    HideDlg();
  else
    ShowDlg();
}

void CDUIMonWallCreatorPlugin::InitDecoderList() {
  if (m_pMonWallCreatorDlg == nullptr) return;
  pMonitorListView = m_pMonWallCreatorDlg->findChild<QTreeWidget*>(QStringLiteral("monListView"));
  if (pMonitorListView == nullptr) return;
  pMonitorListView->clear();
  pMonitorListView->header()->hide();
  connect(pMonitorListView, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int /*column*/) { DecoderSelectedSlot(item); });
  if (pMWHorizLayout != nullptr) pMWHorizLayout->addWidget(pMonitorListView, 0);
  AddMonitorItems(pMonitorListView);
}

void CDUIMonWallCreatorPlugin::AddMonitorItems(QTreeWidget* pListView) {
  if (pListView == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  const QString monitorType = store->GetDeviceTypeByKey(QStringLiteral("MONITOR"));
  QRecursiveMutex* mutex = store->GetDeviceListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  try {
    for (;;) {
      ZtOnlineListLocker lock(mutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      // The version a device announces is not part of its type.
      if (CUtility::TypeWithoutVersion(device->GetDeviceType()) == monitorType)
        InsertListViewItemRoot(pListView, device);
      ++*it;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ZtOnlineListLocker lock(mutex);
  it.reset();
}

void CDUIMonWallCreatorPlugin::InsertListViewItemRoot(QTreeWidget* pParent, COnlineDeviceObj* pDevice) {
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("TreeViewWidget");
    if (plugin == nullptr) return;
    QTreeWidgetItem* item = nullptr;
    try {
      if (IZtTreeViewWidget* trees = AsTreeViewWidget(plugin))
        item = trees->CreateTreeViewItem(pParent, pDevice, true);
    } catch (const CRkException&) {
      plugin->Release(-1);
      throw;
    }
    plugin->Release(-1);
    if (item == nullptr) return;
    CDataStore::Instance()->InitDeviceTreeItem(item, pDevice);
    // A choice in the list is a change of an entry's data: the entries carry a check box so that
    // choosing one changes it. Made quietly, as filling the list is no choice.
    const QSignalBlocker quiet(pParent);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  } catch (const CRkException&) {
    // One entry less; the dialog is built all the same.
  }
}

void CDUIMonWallCreatorPlugin::InitMonitorMap() {
  if (m_pMonWallCreatorDlg == nullptr) return;
  pMapFrame = m_pMonWallCreatorDlg->findChild<QFrame*>(QStringLiteral("mapFrame"));
  if (pMapFrame == nullptr || pMapFrame->layout() != nullptr) return;
  if (pMWHorizLayout != nullptr) pMWHorizLayout->addWidget(pMapFrame, 0);
  pTheGrid = new DUIMonWallGrid(pMapFrame, kMapCells, kMapCells, 0, -1, "monWallGrid");
  for (int row = 0; row < kMapCells; ++row) {
    for (int col = 0; col < kMapCells; ++col) {
      auto* square = new DUIMonWallCellFrame(pMapFrame, "mwCellFrame", Qt::WindowFlags());
      pTheGrid->addWidget(square, row, col);
      square->show();
    }
  }
}

void CDUIMonWallCreatorPlugin::InitMonitorTypesDlg() {
  m_pMonTypeDlg = qobject_cast<QDialog*>(SlotLoadDialog(Latin(kTypeDialogUI), nullptr, Latin(kTypeDialogName),
                                                        Latin(kTranslations), QString(), QString()));
  if (m_pMonTypeDlg == nullptr) return;
  m_pMonTypeDlg->setObjectName(Latin(kTypeDialogName));
  CUtility::ReparentDlg(nullptr, m_pMonTypeDlg, Latin(kAppIcon), true);
  auto* types = m_pMonTypeDlg->findChild<QListWidget*>(QStringLiteral("monTypeList"));
  if (types != nullptr) {
    types->clear();
    for (int i = 0; i < kTypeCount; ++i)
      types->insertItem(i, new QListWidgetItem(QIcon(QPixmap(Latin(kTypes[i].listImage))), QString()));
    // A double-click or the Return key on an entry chooses that type.
    connect(types, &QListWidget::itemActivated, this,
            [this, types](QListWidgetItem* item) { MonitorSelectedSlot(types->row(item)); });
  }
  m_pMonTypeDlg->hide();
}

void CDUIMonWallCreatorPlugin::DecoderSelectedSlot(QTreeWidgetItem* /*pSelectedItem*/) {
  if (m_pMonTypeDlg != nullptr) m_pMonTypeDlg->show();
}

void CDUIMonWallCreatorPlugin::MonitorSelectedSlot(int decoderIndex) {
  if (decoderIndex < 0 || decoderIndex >= kTypeCount || pMapFrame == nullptr || pTheGrid == nullptr) return;
  const MonitorType& type = kTypes[decoderIndex];
  auto* cell = new DUIMonWallCell(pMapFrame, "mwCell", Qt::WindowFlags());
  SetBackground(cell, Latin(type.picture), QPixmap(Latin(type.picture)));
  cell->setSpan(type.span);
  if (type.maximum > 0) cell->setMaximumSize(type.maximum, type.maximum);
  pTheGrid->addWidget(cell, 0, 0, type.span + 1, type.span + 1);
  cell->show();
  if (m_pMonTypeDlg != nullptr) m_pMonTypeDlg->hide();
  cell->setFocus();
  cell->Highlight();
  pCurrentHighlight = cell;
}

bool CDUIMonWallCreatorPlugin::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event == nullptr || event->type() != QEvent::KeyPress || pCurrentHighlight == nullptr ||
      pTheGrid == nullptr)
    return false;
  int row = 0;
  int col = 0;
  pTheGrid->findRowCol(pCurrentHighlight, &row, &col);
  const int span = pCurrentHighlight->getSpan();
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
      --col;
      break;
    case Qt::Key_Up:
      --row;
      break;
    case Qt::Key_Right:
      ++col;
      break;
    case Qt::Key_Down:
      ++row;
      break;
    default:
      return false;
  }
  // A picture stays on the map: past an edge it would leave the grid or make the map larger.
  const int last = kMapCells - 1 - span;
  row = std::clamp(row, 0, last);
  col = std::clamp(col, 0, last);
  pTheGrid->removeWidget(pCurrentHighlight);
  pTheGrid->addWidget(pCurrentHighlight, row, col, span + 1, span + 1);
  return false;
}
