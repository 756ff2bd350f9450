// PickerScripts.h: what the stand-in script manager agent answers, owned by the test host, which
// exports it as "PickerScripts".
#ifndef ZT_SCRIPTSELECTIONDLG_TESTS_PICKERSCRIPTS_H
#define ZT_SCRIPTSELECTIONDLG_TESTS_PICKERSCRIPTS_H

#include <QList>
#include <QString>
#include <QStringList>

struct PickerScriptState {
  QList<int> ids;
  QList<QStringList> pids;
  QList<QString> files;
  QList<QString> descriptions;
  bool answers = true;
  int queries = 0;
};

#endif
