// AdminTabs.cpp: the console and recorder tabs' pages and calls until their bodies land.
#include "AdminTabs.h"

#include "System/OnlineDeviceObj.h"

#include <QByteArray>
#include <QIcon>
#include <QTabWidget>
#include <QWidget>

namespace admintabs {

Record& TheRecord() {
  static Record record;
  return record;
}

void Recorder::Report(const QString& event) {
  QStringList& calls = m_pRecord->calls;
  if (calls.size() >= Record::kMaxCalls) calls.removeFirst();
  calls.append(event);
}

bool Recorder::Answer(const QString& question, bool fallback) const {
  return m_pRecord->answers.value(question, fallback);
}

QWidget* LoadPage(IZtUIBase* ui, QTabWidget* tabs, const QString& pageName) {
  if (tabs == nullptr) return nullptr;
  QWidget* page = ui->SlotLoadDialog(pageName + QStringLiteral(".ui"), tabs, pageName,
                                     QStringLiteral("admin"), QString(), QString());
  if (page == nullptr) return nullptr;
  page->setObjectName(pageName);
  const QString title = page->windowTitle().isEmpty() ? pageName : page->windowTitle();
  tabs->addTab(page, page->windowIcon(), title);
  return page;
}

}  // namespace admintabs

const char* const CDVRSysLogTab::m_strLogDlg = "DVRSysLogDlg";

QWidget* CDVRSysLogTab::InitLogTab(QTabWidget* tabs, QPushButton* /*applyButton*/) {
  Report(QStringLiteral("tab:DVRSysLogDlg:init"));
  return admintabs::LoadPage(this, tabs, QString::fromLatin1(m_strLogDlg));
}
bool CDVRSysLogTab::SaveSysLogProperties() {
  Report(QStringLiteral("tab:DVRSysLogDlg:save"));
  return Answer(QStringLiteral("save DVRSysLogDlg"), true);
}
bool CDVRSysLogTab::CheckToSaveSysLogProperties(bool reload) {
  Report(QStringLiteral("tab:DVRSysLogDlg:check ") + QString::number(reload ? 1 : 0));
  return Answer(QStringLiteral("check DVRSysLogDlg"), true);
}
void CDVRSysLogTab::CancelSelections() { Report(QStringLiteral("tab:DVRSysLogDlg:cancel")); }
void CDVRSysLogTab::CleanUpSelections() { Report(QStringLiteral("tab:DVRSysLogDlg:cleanup")); }
void CDVRSysLogTab::InitializeDlg() { Report(QStringLiteral("tab:DVRSysLogDlg:dialog")); }
