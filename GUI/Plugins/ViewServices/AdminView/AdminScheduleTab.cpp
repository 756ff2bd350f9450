// AdminScheduleTab.cpp: the recording-schedule tab's page and calls until its body lands.
#include "AdminScheduleTab.h"

#include "AdminTabs.h"

#include "System/ScheduleItem.h"

const char* const CAdminScheduleTab::m_strScheduleTab = "AdminScheduleDlg";

CAdminScheduleTab::CAdminScheduleTab() = default;
CAdminScheduleTab::~CAdminScheduleTab() = default;

QWidget* CAdminScheduleTab::InitScheduleTab(QTabWidget* tabs, QPushButton* /*applyButton*/) {
  Report(QStringLiteral("tab:AdminScheduleDlg:init"));
  return admintabs::LoadPage(this, tabs, QString::fromLatin1(m_strScheduleTab));
}

bool CAdminScheduleTab::SaveScheduleProperties() {
  Report(QStringLiteral("tab:AdminScheduleDlg:save"));
  return Answer(QStringLiteral("save AdminScheduleDlg"), true);
}

bool CAdminScheduleTab::CheckToSaveScheduleProperties(bool reload) {
  Report(QStringLiteral("tab:AdminScheduleDlg:check ") + QString::number(reload ? 1 : 0));
  return Answer(QStringLiteral("check AdminScheduleDlg"), true);
}

void CAdminScheduleTab::CleanUpSelections() { Report(QStringLiteral("tab:AdminScheduleDlg:cleanup")); }

void CAdminScheduleTab::AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) {
  if (item == nullptr) return;
  Report(QStringLiteral("tab:AdminScheduleDlg:add ") + item->GetName() + QStringLiteral(" ") +
         QString::number(motionOnly ? 1 : 0));
  m_items.append(item);
}

void CAdminScheduleTab::SetNVREntryDeleteFlag(CScheduleEntry* entry) {
  Report(entry != nullptr ? QStringLiteral("tab:AdminScheduleDlg:deleteflag")
                          : QStringLiteral("tab:AdminScheduleDlg:deleteflag -"));
}
