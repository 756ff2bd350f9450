// VirtualEvItem.cpp: the GUI's record of one virtual event.
#include "VirtualEvItem.h"

#include <utility>

// Holds one virtual event in memory as plain fields plus a list of alarm sources; nothing here
// talks to a device or to the data store. Strings arrive by value and are moved into the members,
// while the severity and the two alarm times start at the zeros given in the class. Copying
// settings between items goes through the virtual accessors, so an override in a derived class
// takes part in it.
CVirtualEvItem::CVirtualEvItem(QString name, QString uid, QString parentUid, int index)
    : m_strVirtualEvName(std::move(name)),
      m_strVirtualEvUID(std::move(uid)),
      m_strParentDevice(std::move(parentUid)),
      m_nIndex(index) {}

CVirtualEvItem::~CVirtualEvItem() { m_pAlarmList.clear(); }

void CVirtualEvItem::CopyVirtualEvItemSettings(CVirtualEvItem* src) {
  // The self check has to come before the clearing: an item copied from itself would otherwise
  // lose its sources before the loop could read them.
  if (src == nullptr || src == this) return;
  ClearAllEntries();
  SetVirtualEvSev(src->GetVirtualEvSev());
  SetVirtualEvDesc(src->GetVirtualEvDesc());
  SetVirtualEvCamList(src->GetVirtualEvCamList());
  SetVirtualEvPreAlarm(src->GetVirtualEvPreAlarm());
  SetVirtualEvPostAlarm(src->GetVirtualEvPostAlarm());
  // Each source is duplicated because an item owns its entries; appending the same pointer would
  // give it two owners.
  for (int i = 0; i < src->NumAlarmEntry(); ++i) {
    const CAlarmEntry* entry = src->GetAlarmEntry(i);
    if (entry != nullptr) AddAlarmEntry(new CAlarmEntry(*entry));
  }
}

void CVirtualEvItem::ClearAllEntries() { m_pAlarmList.clear(); }
QString CVirtualEvItem::GetParentUID() { return m_strParentDevice; }
void CVirtualEvItem::SetParentUID(QString strUID) { m_strParentDevice = std::move(strUID); }
int CVirtualEvItem::GetAlarmArrayIndex() { return m_nIndex; }
void CVirtualEvItem::SetAlarmArrayIndex(int nIndex) { m_nIndex = nIndex; }
QString CVirtualEvItem::GetVirtualEvUID() { return m_strVirtualEvUID; }
void CVirtualEvItem::SetVirtualEvUID(QString strUID) { m_strVirtualEvUID = std::move(strUID); }
QString CVirtualEvItem::GetVirtualEvName() { return m_strVirtualEvName; }
void CVirtualEvItem::SetVirtualEvName(QString strName) { m_strVirtualEvName = std::move(strName); }
int CVirtualEvItem::GetVirtualEvSev() { return m_nVirtualEvSeverity; }
void CVirtualEvItem::SetVirtualEvSev(int nSeverity) { m_nVirtualEvSeverity = nSeverity; }
QString CVirtualEvItem::GetVirtualEvDesc() { return m_strVirtualEvDesc; }
void CVirtualEvItem::SetVirtualEvDesc(QString strDesc) { m_strVirtualEvDesc = std::move(strDesc); }
QString CVirtualEvItem::GetVirtualEvCamList() { return m_strVirtualEvCamList; }
void CVirtualEvItem::SetVirtualEvCamList(QString strCamList) {
  m_strVirtualEvCamList = std::move(strCamList);
}
int CVirtualEvItem::GetVirtualEvPreAlarm() { return m_nVirtualEvPreAlarm; }
void CVirtualEvItem::SetVirtualEvPreAlarm(int nSeconds) { m_nVirtualEvPreAlarm = nSeconds; }
int CVirtualEvItem::GetVirtualEvPostAlarm() { return m_nVirtualEvPostAlarm; }
void CVirtualEvItem::SetVirtualEvPostAlarm(int nSeconds) { m_nVirtualEvPostAlarm = nSeconds; }
int CVirtualEvItem::NumAlarmEntry() { return m_pAlarmList.count(); }
void CVirtualEvItem::AddAlarmEntry(CAlarmEntry* pEntry) { m_pAlarmList.append(pEntry); }
// The null result for an index outside the list comes from the list's own at(), as no range check
// is made here.
CAlarmEntry* CVirtualEvItem::GetAlarmEntry(int i) { return m_pAlarmList.at(i); }
