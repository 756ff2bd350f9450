// GuiAgentMessages.h: the operator messages the GUI agents showed, as the tests read them.
#ifndef ZT_GUIAGENTS_TESTING_GUIAGENTMESSAGES_H
#define ZT_GUIAGENTS_TESTING_GUIAGENTMESSAGES_H

#include "GuiTesting/GuiTestHost.h"
#include "System/MsgLogger.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

namespace guiagenttest {

/// The texts of the operator messages shown since the last call; their boxes are closed.
inline QStringList TakeMessages() {
  GuiTestHost::RunPostedEvents();
  QStringList texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || box->objectName() != QLatin1String(CMsgLogger::kBoxName) || !box->isVisible())
      continue;
    texts << box->text();
    box->close();
  }
  GuiTestHost::RunPostedEvents();
  return texts;
}

}  // namespace guiagenttest

#endif
