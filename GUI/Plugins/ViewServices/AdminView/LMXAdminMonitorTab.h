// LMXAdminMonitorTab.h: the administration page of the console's spot-monitor output: which
// cameras the spot monitor cycles through, in which order and for how long each, the default dwell
// time and whether video is interleaved on alarm. GUI thread only.
#ifndef ZT_ADMINVIEW_LMXADMINMONITORTAB_H
#define ZT_ADMINVIEW_LMXADMINMONITORTAB_H

#include "AdminTabRecord.h"
#include "DvrMonitorModel.h"
#include "LMXTabBase.h"

#include <QTreeWidgetItem>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace LMXADMINMONITOR {
/// A row of either list; it owns its camera record. Rows sort by the record's ordinal.
class SequenceListItem : public QTreeWidgetItem {
 public:
  explicit SequenceListItem(QTreeWidget* list);
  SequenceListItem(QTreeWidget* list, SpotMonitorCamera* camera);
  ~SequenceListItem() override;
  SequenceListItem(const SequenceListItem&) = delete;
  SequenceListItem& operator=(const SequenceListItem&) = delete;

  SpotMonitorCamera* camera() const { return m_Camera; }
  /// Takes `camera`; a camera that is not read-only enables the row.
  void setCamera(SpotMonitorCamera* camera);
  bool operator<(const QTreeWidgetItem& other) const override;

 private:
  SpotMonitorCamera* m_Camera = nullptr;
};
}  // namespace LMXADMINMONITOR

class CLMXAdminMonitorTab : public LMXTabBase, protected admintabs::Recorder {
  Q_OBJECT

 public:
  /// The right to change the spot monitor.
  static const char* const kMonitorWallRight;

  CLMXAdminMonitorTab();
  ~CLMXAdminMonitorTab() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Load() override;
  /// False, saving nothing, when nothing changed or the model could not save.
  bool Save() override;
  bool InitializeControls() override;
  using LMXTabBase::InitializeTab;
  virtual QWidget* InitializeTab(QTabWidget* tabs, QPushButton* applyButton);
  bool handlePlus(QObject* object) override;
  bool handleMinus(QObject* object) override;

  /// Read-only disables the whole group box.
  virtual void ReadOnly(bool readOnly);
  bool ReadOnly() const { return m_ReadOnly; }
  bool IsReadOnly() const { return m_ReadOnly; }
  DvrMonitorModel* Model() { return &m_Model; }

 public slots:
  void ButtonAddToSequenceSlot();
  void ButtonRemoveFromSequenceSlot();
  void ButtonMoveUpSlot();
  void ButtonMoveDownSlot();
  void EditDwellTimeSlot(int value);
  void ButtonApplyToAllSlot();
  void EditCameraDwellTimeSlot(int value);
  void ListInSequenceSelectionChangedSlot(QTreeWidgetItem* item);

 private:
  void LoadPage();
  void SetReadOnly(bool readOnly);
  void AppendSequenceItem(QTreeWidget* list, const SpotMonitorCamera* camera, bool useDefaultDwell);
  static void SetSequenceItemText(LMXADMINMONITOR::SequenceListItem* item);
  void UpdateApplyToAll();
  LMXADMINMONITOR::SequenceListItem* SelectedSequenceItem() const;
  /// The sequence's rows in list order.
  std::vector<LMXADMINMONITOR::SequenceListItem*> SequenceItems() const;
  static void PostSpace(QTreeWidget* list);

  QGroupBox* m_pGroupBoxSpotMonitor = nullptr;
  QPushButton* m_pButtonAddToSequence = nullptr;
  QPushButton* m_pButtonRemoveFromSequence = nullptr;
  QTreeWidget* m_pListInSequence = nullptr;
  QTreeWidget* m_pListNotInSequence = nullptr;
  QSpinBox* m_pEditDwellTime = nullptr;
  QPushButton* m_pButtonApplyToAll = nullptr;
  QCheckBox* m_pCheckInterleaveVideoOnAlarm = nullptr;
  QSpinBox* m_pEditCameraDwellTime = nullptr;
  QPushButton* m_pButtonMoveUp = nullptr;
  QPushButton* m_pButtonMoveDown = nullptr;
  QLabel* m_pLabelCameraDwellTime = nullptr;
  bool m_isInitialized = false;
  int m_oldDwellTime = 0;
  DvrMonitorModel m_Model;
  bool m_ReadOnly = false;
  /// While the page is built: its first load is the tab's own, not a caller's.
  bool m_bBuilding = false;
};

#endif
