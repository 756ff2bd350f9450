// ZtWidgets.cpp: creating the stand-in widgets by name.
#include "System/ZtWidgets.h"

#include "System/ZtClassNames.h"

QWidget* ZtCreateWidget(const QString& className, QWidget* parent) {
  QByteArray name = className.toLatin1();
  // Old names are mapped first, so "Q3ListView" becomes "ZtListView" and a single comparison per
  // class serves both names.
  for (const ZtClassName::Replacement& r : ZtClassName::kReplacements) {
    if (name == r.oldName) name = r.newName;
  }
  if (name == ZtClassName::kListView) return new ZtListView(parent);
  if (name == ZtClassName::kTextEdit) return new ZtTextEdit(parent);
  if (name == ZtClassName::kScrollView) return new ZtScrollArea(parent);
  if (name == ZtClassName::kFrame) return new ZtFrame(parent);
  // The match is exact and case-sensitive, so "QFrame" ends here too.
  return nullptr;
}
