// AdminScheduleTab.h: the recording-schedule tab the administration dialog holds (page
// "AdminScheduleDlg"). Until its body lands it builds an empty page from its form, keeps the items
// the recorders report and notes each call as the other tabs do (AdminTabs.h).
#ifndef ZT_ADMINVIEW_ADMINSCHEDULETAB_H
#define ZT_ADMINVIEW_ADMINSCHEDULETAB_H

#include "AdminTabs.h"

#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtUIBase.h"

#include <QObject>

class CScheduleEntry;
class CScheduleItem;
class QPushButton;
class QTabWidget;
class QWidget;

class CAdminScheduleTab : public QObject, public IZtUIBase, protected admintabs::Recorder {
 public:
  static const char* const m_strScheduleTab;
  CAdminScheduleTab();
  ~CAdminScheduleTab() override;
  CAdminScheduleTab(const CAdminScheduleTab&) = delete;
  CAdminScheduleTab& operator=(const CAdminScheduleTab&) = delete;

  virtual QWidget* InitScheduleTab(QTabWidget* tabs, QPushButton* applyButton);
  virtual bool SaveScheduleProperties();
  virtual bool CheckToSaveScheduleProperties(bool reload);
  virtual void CleanUpSelections();
  /// Takes `item` over.
  virtual void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly);
  virtual void SetNVREntryDeleteFlag(CScheduleEntry* entry);
  int ItemCount() const { return m_items.count(); }

 private:
  ZtAutoDeletePtrList<CScheduleItem> m_items;
};

#endif
