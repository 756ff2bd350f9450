// VirtualEvItem.h: the GUI's record of one virtual event, shared with the administration plug-in.
#ifndef ZT_GUIAGENTS_VIRTUALEVITEM_H
#define ZT_GUIAGENTS_VIRTUALEVITEM_H

#include "System/ScheduleItem.h"
#include "System/ZtAutoDeletePtrList.h"

#include <QString>

#include <utility>

/// One virtual event as the GUI edits it: a name, its identity (the event URI its holder gave it),
/// the virtual alarm array and input that hold it (none on the event arbiter), display settings and
/// the alarm sources, which the item owns. The administration plug-in calls it through its virtual
/// operations, so their order is fixed. GUI thread.
class CVirtualEvItem {
 public:
  CVirtualEvItem(QString name, QString uid, QString parentUid, int index);
  virtual ~CVirtualEvItem();
  CVirtualEvItem(const CVirtualEvItem&) = delete;
  CVirtualEvItem& operator=(const CVirtualEvItem&) = delete;

  /// Takes `src`'s settings and copies of its alarm sources; this item keeps its name, UID, parent
  /// and index, and `src` keeps its sources.
  virtual void CopyVirtualEvItemSettings(CVirtualEvItem* src);
  virtual void ClearAllEntries();
  virtual QString GetParentUID();
  virtual void SetParentUID(QString strUID);
  virtual int GetAlarmArrayIndex();
  virtual void SetAlarmArrayIndex(int nIndex);
  virtual QString GetVirtualEvUID();
  virtual void SetVirtualEvUID(QString strUID);
  virtual QString GetVirtualEvName();
  virtual void SetVirtualEvName(QString strName);
  virtual int GetVirtualEvSev();
  virtual void SetVirtualEvSev(int nSeverity);
  virtual QString GetVirtualEvDesc();
  virtual void SetVirtualEvDesc(QString strDesc);
  virtual QString GetVirtualEvCamList();
  virtual void SetVirtualEvCamList(QString strCamList);
  virtual int GetVirtualEvPreAlarm();
  virtual void SetVirtualEvPreAlarm(int nSeconds);
  virtual int GetVirtualEvPostAlarm();
  virtual void SetVirtualEvPostAlarm(int nSeconds);
  virtual int NumAlarmEntry();
  /// Takes `pEntry` over.
  virtual void AddAlarmEntry(CAlarmEntry* pEntry);
  /// The source at `i` (borrowed); null outside the list.
  virtual CAlarmEntry* GetAlarmEntry(int i);

  // The names the administration's virtual-event tab uses, for the same operations.
  void CopyVirtualZtItemSettings(CVirtualEvItem* src) { CopyVirtualEvItemSettings(src); }
  QString GetVirtualZtUID() { return GetVirtualEvUID(); }
  void SetVirtualZtUID(QString strUID) { SetVirtualEvUID(std::move(strUID)); }
  QString GetVirtualZtName() { return GetVirtualEvName(); }
  void SetVirtualZtName(QString strName) { SetVirtualEvName(std::move(strName)); }
  int GetVirtualZtSev() { return GetVirtualEvSev(); }
  void SetVirtualZtSev(int nSeverity) { SetVirtualEvSev(nSeverity); }
  QString GetVirtualZtDesc() { return GetVirtualEvDesc(); }
  void SetVirtualZtDesc(QString strDesc) { SetVirtualEvDesc(std::move(strDesc)); }
  QString GetVirtualZtCamList() { return GetVirtualEvCamList(); }
  void SetVirtualZtCamList(QString strCamList) { SetVirtualEvCamList(std::move(strCamList)); }
  int GetVirtualZtPreAlarm() { return GetVirtualEvPreAlarm(); }
  void SetVirtualZtPreAlarm(int nSeconds) { SetVirtualEvPreAlarm(nSeconds); }
  int GetVirtualZtPostAlarm() { return GetVirtualEvPostAlarm(); }
  void SetVirtualZtPostAlarm(int nSeconds) { SetVirtualEvPostAlarm(nSeconds); }

 private:
  QString m_strVirtualEvName;
  QString m_strVirtualEvUID;
  QString m_strParentDevice;
  int m_nIndex;
  int m_nVirtualEvSeverity = 0;
  QString m_strVirtualEvDesc;
  QString m_strVirtualEvCamList;
  int m_nVirtualEvPreAlarm = 0;
  int m_nVirtualEvPostAlarm = 0;
  ZtAutoDeletePtrList<CAlarmEntry> m_pAlarmList;
};

/// The administration's name of the same class.
using CVirtualZtItem = CVirtualEvItem;

#endif
