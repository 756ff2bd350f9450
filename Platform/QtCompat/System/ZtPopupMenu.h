// ZtPopupMenu.h: a menu addressed by integer item ids, as the console's menus are written: items
// inserted with an id (or an automatic one), enabled, checked and given a parameter by id, found
// by index, and each item signalling its activation.
#ifndef ZT_QTCOMPAT_ZTPOPUPMENU_H
#define ZT_QTCOMPAT_ZTPOPUPMENU_H

#include "ZtQtCompatExport.h"

#include <QKeySequence>
#include <QMenu>
#include <QString>

#include <map>

class QAction;

/// Emits the parameter of one menu item when it is chosen (a connection per item).
class ZTQTCOMPAT_EXPORT ZtPopupMenuItemSignal : public QObject {
  Q_OBJECT

 public:
  explicit ZtPopupMenuItemSignal(QObject* parent) : QObject(parent) {}
  void Emit(int parameter) { emit activated(parameter); }

 signals:
  void activated(int parameter);
};

class ZTQTCOMPAT_EXPORT ZtPopupMenu : public QMenu {
  Q_OBJECT

 public:
  explicit ZtPopupMenu(QWidget* parent = nullptr, const char* name = nullptr);

  /// Appends (index -1) or inserts at `index` an item; `id` -1 takes the next automatic id (-2, -3
  /// ..., process-wide). Returns the item's id. With a receiver and a member (Qt's SLOT form), the
  /// member is called with the item's parameter, or without arguments, when the item is chosen.
  int insertItem(const QString& text, const QObject* receiver, const char* member,
                 const QKeySequence& shortcut = QKeySequence(), int id = -1, int index = -1);
  int insertItem(const QString& text, int id = -1, int index = -1);
  int insertItem(const QString& text, QMenu* popup, int id = -1, int index = -1);
  int insertSeparator(int index = -1);
  void removeItem(int id);
  void clear();

  /// Items are addressed by id; an unknown id changes nothing and reads as false, -1 or empty.
  void setItemEnabled(int id, bool enable);
  bool isItemEnabled(int id) const;
  void setItemChecked(int id, bool check);
  bool isItemChecked(int id) const;
  /// The value the item's connection passes; the id until set.
  bool setItemParameter(int id, int parameter);
  int itemParameter(int id) const;
  QString text(int id) const;
  int idAt(int index) const;
  int indexOf(int id) const;
  int count() const;

 signals:
  /// The id of the item chosen.
  void activated(int id);

 private:
  struct Item {
    QAction* action;
    int parameter;
    ZtPopupMenuItemSignal* signal;
  };
  int Insert(QAction* action, int id, int index);
  const Item* Find(int id) const;

  std::map<int, Item> m_items;
};

#endif
