// MonWallCreator.h: the monitor-wall creator "VSrvDUIMonWallCreatorPlugin": the creator dialog with
// the monitor list and the 15 x 15 map, the monitor-type dialog, and the pictures on the map.
#ifndef ZT_MONITORWALL_MONWALLCREATOR_H
#define ZT_MONITORWALL_MONWALLCREATOR_H

#include "System/DUIMonWallCreator.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

class QGroupBox;
class QHBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;

/// The map's grid of cells.
class DUIMonWallGrid : public QGridLayout {
 public:
  DUIMonWallGrid(QWidget* parent, int nRows, int nCols, int margin, int space, const char* name);
  /// The row and column `w` stands at; both left as they were when `w` is not in the grid.
  void findRowCol(QWidget* w, int* row, int* col);
  int Rows() const { return m_nRows; }
  int Cols() const { return m_nCols; }

 private:
  int m_nRows;
  int m_nCols;
};

/// One monitor picture on the map.
class DUIMonWallCell : public QLabel {
 public:
  DUIMonWallCell(QWidget* parent, const char* name, Qt::WindowFlags f);
  void setSpan(int spanValue) { Span = spanValue; }
  int getSpan() const { return Span; }
  /// Yellow text and a plain box of width 3: the picture the arrow keys move.
  void Highlight();
  bool eventFilter(QObject* watched, QEvent* event) override;

  /// The cells the picture covers on each side, less one.
  int Span = 0;
};

/// One background square of the map.
class DUIMonWallCellFrame : public QFrame {
 public:
  DUIMonWallCellFrame(QWidget* parent, const char* name, Qt::WindowFlags f);
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class CDUIMonWallCreatorPlugin;
using CDUIMonWallCreatorPluginBase =
    ZtProcessWidePlugin<CDUIMonWallCreatorPlugin, CDUIMonWallCreator, ZtTearDown::AtZero>;

class CDUIMonWallCreatorPlugin : public CDUIMonWallCreatorPluginBase {
  Q_OBJECT

 public:
  static constexpr int kMapCells = 15;
  static const char* const m_strDUIMonWallUI;
  static const char* const m_strDUIMonWallName;

  CDUIMonWallCreatorPlugin() = default;
  ~CDUIMonWallCreatorPlugin() override;
  CDUIMonWallCreatorPlugin(const CDUIMonWallCreatorPlugin&) = delete;
  CDUIMonWallCreatorPlugin& operator=(const CDUIMonWallCreatorPlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUIMonWallCreatorPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}

  /// Builds both dialogs, hidden; the arguments are not used.
  void Initialize(QWidget* pMainWidget, QWidget* pTabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ShowDlg() override;
  void HideDlg() override;
  void ToogleVisibility() override;
  void InitDecoderList() override;
  void InitMonitorMap() override;
  void InitMonitorTypesDlg() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void AddMonitorItems(QTreeWidget* pListView);
  void InsertListViewItemRoot(QTreeWidget* pParent, COnlineDeviceObj* pDevice);

  // For the tests: what the dialogs are built of.
  QDialog* CreatorDialog() const { return m_pMonWallCreatorDlg; }
  QDialog* TypeDialog() const { return m_pMonTypeDlg; }
  DUIMonWallGrid* Grid() const { return pTheGrid; }
  DUIMonWallCell* CurrentHighlight() const { return pCurrentHighlight; }

 public slots:
  void DecoderSelectedSlot(QTreeWidgetItem* pSelectedItem);
  void MonitorSelectedSlot(int decoderIndex);

 private:
  // Guarded: the dialogs are top-level windows that the application may close first.
  QPointer<QDialog> m_pMonWallCreatorDlg;
  QPointer<QDialog> m_pMonTypeDlg;
  QGroupBox* pMWGroupBox = nullptr;
  QHBoxLayout* pMWHorizLayout = nullptr;
  QFrame* pMapFrame = nullptr;
  QTreeWidget* pMonitorListView = nullptr;
  DUIMonWallGrid* pTheGrid = nullptr;
  DUIMonWallCell* pCurrentHighlight = nullptr;
};

#endif
