// AdminTabs.cpp: the library's record of the tabs' calls and a tab's page from its own form.
#include "AdminTabs.h"

#include "System/OnlineDeviceObj.h"

#include <QByteArray>
#include <QIcon>
#include <QTabWidget>
#include <QWidget>

namespace admintabs {

// Notes the tabs' calls in one function-local record, made on first use, answers their saves and
// checks from it, and turns a form into a named tab page.
Record& TheRecord() {
  static Record record;
  return record;
}

void Recorder::Report(const QString& event) {
  QStringList& calls = m_pRecord->calls;
  // Drops the oldest call first, so the list stays at 4096 entries even if nobody takes them.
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
  // A form without a window title shows its page name on the tab.
  const QString title = page->windowTitle().isEmpty() ? pageName : page->windowTitle();
  tabs->addTab(page, page->windowIcon(), title);
  return page;
}

}  // namespace admintabs
