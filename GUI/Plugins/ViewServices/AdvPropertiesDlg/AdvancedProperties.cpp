// AdvancedProperties.cpp: the advanced properties dialog: its form, and the versions the device's
// software update service reports through the GUI agent.
#include "AdvancedProperties.h"

#include "GuiSoftUpdateAg.h"

#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/ModuleCatalog.h"
#include "System/ModuleInfo.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// Shows a device's name, package version and module versions in a dialog that is built from a form
// when none exists and refilled afterwards. Initialize drives it: it builds or reparents the
// dialog, then InitControls writes the name, hides the storage widgets and has SetVersionNum ask
// the agent for a catalog and turn it into sorted rows. BuildDialog sets the child widget
// pointers, which belong to the dialog, so filling must follow a successful build. A widget the
// form lacks stays null, and the steps that need it are skipped.
ZT_GUI_PLUGIN_ENTRY(CAdvancedProperties)

namespace {

constexpr const char* kIcon = "Packages/Resources/AppIcon.png";
// LoadClass makes an object from this id and SetVersionNum casts it to ModuleCatalog unchecked, so
// the id and that cast must agree.
constexpr int kModuleCatalogId = 480;

}  // namespace

CAdvPropertiesTreeItem::CAdvPropertiesTreeItem(QTreeWidget* tree, const QStringList& columns)
    : QTreeWidgetItem(tree, columns) {}

bool CAdvPropertiesTreeItem::operator<(const QTreeWidgetItem& other) const {
  // An item outside a tree compares by column 0. Lowering both sides puts "alpha" before "Beta",
  // where a plain comparison would put the capital first.
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

CAdvancedProperties::~CAdvancedProperties() { delete m_pAdvPropDlg; }

void CAdvancedProperties::Initialize(QWidget* parent, COnlineDeviceObj* device, bool modal) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The QPointer turns null when a parent deletes the dialog, so the next call builds a new one
  // and fetches its child widgets afresh.
  if (m_pAdvPropDlg != nullptr) {
    CUtility::ReparentDlg(parent, m_pAdvPropDlg, QString::fromLatin1(kIcon), true);
  } else if (!BuildDialog(parent)) {
    QApplication::restoreOverrideCursor();
    return;
  }
  InitControls(device);
  // Restored before the dialog runs: exec() returns only when the dialog closes, and the wait
  // cursor would stay until then.
  QApplication::restoreOverrideCursor();
  m_pAdvPropDlg->adjustSize();
  LMXStyle::setWidgetOpacity(m_pAdvPropDlg, 0);
  if (modal) {
    m_pAdvPropDlg->exec();
  } else {
    m_pAdvPropDlg->show();
  }
}

bool CAdvancedProperties::BuildDialog(QWidget* parent) {
  QWidget* widget =
      SlotLoadDialog(QStringLiteral("fAdvPropertiesDlg.ui"), parent, QStringLiteral("advancedPropertiesDlg"),
                     QStringLiteral("advPropDlg"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(widget);
  if (dialog == nullptr) {
    // Covers both a form that did not load and one whose root is not a QDialog. The member stays
    // null, so a later Initialize tries again.
    delete widget;
    return false;
  }
  m_pAdvPropDlg = dialog;
  CUtility::ReparentDlg(parent, dialog, QString::fromLatin1(kIcon), true);
  auto child = [dialog, this](const char* name) {
    return SlotGetChildObject(dialog, QString::fromLatin1(name));
  };
  m_pNameEdit = qobject_cast<QLabel*>(child("nameEdit"));
  m_pSoftVerNo = qobject_cast<QLabel*>(child("softwareVersionNo"));
  m_pSoftVer = qobject_cast<QTreeWidget*>(child("softwareVersion"));
  if (m_pSoftVer != nullptr) {
    const QString labels = QStringLiteral("Labels");
    const QString text = QStringLiteral("text");
    // Set once at build time, because clear() removes the rows but keeps the header.
    m_pSoftVer->headerItem()->setText(0, SlotGetResource(labels, QStringLiteral("NAME_HEADER"), text));
    m_pSoftVer->headerItem()->setText(1, SlotGetResource(labels, QStringLiteral("VERSION_HEADER"), text));
    m_pSoftVer->header()->setStretchLastSection(true);
  }
  m_pSpaceLabel = qobject_cast<QLabel*>(child("storageSpaceLabel"));
  m_pSpaceBox = qobject_cast<QGroupBox*>(child("storageBox"));
  m_pSpace = qobject_cast<QLabel*>(child("storageSpace"));
  // Connected here rather than in Initialize, so reopening the kept dialog adds no second
  // connection.
  if (auto* ok = qobject_cast<QPushButton*>(child("okButton")))
    connect(ok, &QPushButton::clicked, this, &CAdvancedProperties::OKButtonSlot);
  return true;
}

void CAdvancedProperties::InitControls(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  if (m_pNameEdit != nullptr) m_pNameEdit->setText(device->GetName());
  SetStorageSpace();
  SetVersionNum(device);
}

void CAdvancedProperties::SetStorageSpace() {
  // The three are hidden together or not at all.
  if (m_pSpaceLabel == nullptr || m_pSpaceBox == nullptr || m_pSpace == nullptr) return;
  m_pSpaceLabel->hide();
  m_pSpaceBox->hide();
  m_pSpace->hide();
}

void CAdvancedProperties::SetVersionNum(COnlineDeviceObj* device) {
  if (m_pSoftVer == nullptr) return;
  // Cleared before the agent is asked, so no later exit leaves an earlier device's versions on
  // show.
  if (m_pSoftVerNo != nullptr) m_pSoftVerNo->clear();
  m_pSoftVer->clear();
  try {
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SOFTUPDATE_AGENT), 0);
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(kModuleCatalogId, &object, 1);
    CZtAutoRef<ModuleCatalog> catalog(static_cast<ModuleCatalog*>(object), 0);
    // A plug-in under the agent's name that is not the agent counts as no agent.
    auto* updates = dynamic_cast<IGuiSoftUpdateAg*>(agent.Raw());
    if (updates == nullptr || catalog.Raw() == nullptr ||
        !updates->GetVersionNum(device, catalog.Raw(), true))
      return;
    if (m_pSoftVerNo != nullptr) m_pSoftVerNo->setText(QString::fromStdString(catalog->GetPackageVersion()));
    const unsigned int count = catalog->GetNumberOfModules();
    for (unsigned int i = 0; i < count; ++i) {
      CZtAutoRef<ModuleInfo> module(catalog->GetModule(i, nullptr), 0);
      const QString version = ModuleVersionText(module->GetMajorVersion(), module->GetMinorVersion(),
                                                module->GetPatchNumber(), module->GetBuildNumber());
      // The constructor inserts the row into the tree, which then owns it.
      new CAdvPropertiesTreeItem(m_pSoftVer, {QString::fromStdString(module->GetName()), version});
      m_pSoftVer->setSortingEnabled(true);
      m_pSoftVer->sortItems(0, Qt::AscendingOrder);
    }
  } catch (const CRkException& e) {
    // Logged and not passed on, so the dialog still opens with whatever was filled before the
    // exception.
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdvancedProperties::ShowDlg() {
  if (m_pAdvPropDlg != nullptr) m_pAdvPropDlg->exec();
}

bool CAdvancedProperties::IsAdvPropertiesDlgBlockingRect(QRect rect) {
  if (m_pAdvPropDlg == nullptr || m_pAdvPropDlg->isHidden()) return false;
  // Excludes the window frame. A dialog at (100, 100) sized 300 by 200 covers x 100 to 399 and y
  // 100 to 299; the rectangle must use the same coordinates.
  const QRect area = m_pAdvPropDlg->geometry();
  for (const QPoint& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
    if (area.contains(corner)) return true;
  return false;
}

void CAdvancedProperties::OKButtonSlot() {
  // Hiding also ends a running exec(), and the dialog is kept for the next opening.
  if (m_pAdvPropDlg != nullptr) m_pAdvPropDlg->hide();
}
