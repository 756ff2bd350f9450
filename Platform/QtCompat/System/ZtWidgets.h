// ZtWidgets.h: the widgets that stand in for the old Qt 3 ones in our forms and code, each with a
// meta-object of its own, so that dispatch by exact class name tells them apart.
#ifndef ZT_QTCOMPAT_ZTWIDGETS_H
#define ZT_QTCOMPAT_ZTWIDGETS_H

#include "ZtQtCompatExport.h"

#include <QFrame>
#include <QScrollArea>
#include <QStringList>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

/// A list of rows with columns (was "Q3ListView").
class ZTQTCOMPAT_EXPORT ZtListView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit ZtListView(QWidget* parent = nullptr) : QTreeWidget(parent) {}
};

/// A row of a ZtListView.
class ZTQTCOMPAT_EXPORT ZtListViewItem : public QTreeWidgetItem {
 public:
  explicit ZtListViewItem(ZtListView* view, const QStringList& texts = QStringList())
      : QTreeWidgetItem(view, texts) {}
  explicit ZtListViewItem(ZtListViewItem* parent, const QStringList& texts = QStringList())
      : QTreeWidgetItem(parent, texts) {}
};

class ZTQTCOMPAT_EXPORT ZtFrame : public QFrame {
  Q_OBJECT

 public:
  explicit ZtFrame(QWidget* parent = nullptr) : QFrame(parent) {}
};

/// Plain text only (was "Q3TextEdit").
class ZTQTCOMPAT_EXPORT ZtTextEdit : public QTextEdit {
  Q_OBJECT

 public:
  explicit ZtTextEdit(QWidget* parent = nullptr) : QTextEdit(parent) { setAcceptRichText(false); }
};

/// Was "Q3ScrollView".
class ZTQTCOMPAT_EXPORT ZtScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit ZtScrollArea(QWidget* parent = nullptr) : QScrollArea(parent) {}
};

/// A widget of one of the classes above by its class name, or the old name it replaces; none for
/// any other name.
ZTQTCOMPAT_EXPORT QWidget* ZtCreateWidget(const QString& className, QWidget* parent);

#endif
