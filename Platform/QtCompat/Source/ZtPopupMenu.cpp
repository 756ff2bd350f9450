// ZtPopupMenu.cpp: the menu with integer item ids.
#include "System/ZtPopupMenu.h"

#include <QAction>

#include <atomic>

namespace {
// Automatic ids count down from -2, shared by every menu of the process.
std::atomic<int> g_nextAutoId{-2};
}  // namespace

ZtPopupMenu::ZtPopupMenu(QWidget* parent, const char* name) : QMenu(parent) {
  if (name != nullptr) setObjectName(QString::fromLatin1(name));
}

// Each insert overload ends here, and the id returned is the one to keep, since it can differ from
// the one asked for: asking for 7 while 7 is in the map yields an automatic id instead.
int ZtPopupMenu::Insert(QAction* action, int id, int index) {
  // fetch_sub hands back the value before the decrement, so the first automatic id is -2, and -1
  // stays free to mean "no item".
  if (id == -1 || m_items.count(id) != 0) id = g_nextAutoId.fetch_sub(1);
  const QList<QAction*> present = actions();
  // A null `before` makes insertAction append, so -1, an index equal to the size and one beyond it
  // all add at the end.
  QAction* before = index >= 0 && index < present.size() ? present.at(index) : nullptr;
  insertAction(before, action);
  m_items[id] = Item{action, id, nullptr};
  // The lambda holds the id, not the Item, and looks it up after `activated(id)`, so the parameter
  // emitted is the one current at that moment, even if set long after the insert.
  connect(action, &QAction::triggered, this, [this, id] {
    emit activated(id);
    if (const Item* item = Find(id)) {
      if (item->signal != nullptr) item->signal->Emit(item->parameter);
    }
  });
  return id;
}

int ZtPopupMenu::insertItem(const QString& text, const QObject* receiver, const char* member,
                            const QKeySequence& shortcut, int id, int index) {
  auto* action = new QAction(text, this);
  action->setShortcut(shortcut);
  const int given = Insert(action, id, index);
  if (receiver != nullptr && member != nullptr) {
    // Being a child of the action, the signal object is deleted with it, which also ends the
    // receiver's connection.
    auto* signal = new ZtPopupMenuItemSignal(action);
    m_items[given].signal = signal;
    connect(signal, SIGNAL(activated(int)), receiver, member);
  }
  return given;
}

int ZtPopupMenu::insertItem(const QString& text, int id, int index) {
  return Insert(new QAction(text, this), id, index);
}

int ZtPopupMenu::insertItem(const QString& text, QMenu* popup, int id, int index) {
  // A submenu is listed through its own menuAction, which this menu does not own; removeItem
  // relies on that difference.
  QAction* action = popup != nullptr ? popup->menuAction() : new QAction(text, this);
  action->setText(text);
  return Insert(action, id, index);
}

int ZtPopupMenu::insertSeparator(int index) {
  auto* action = new QAction(this);
  action->setSeparator(true);
  return Insert(action, -1, index);
}

void ZtPopupMenu::removeItem(int id) {
  auto it = m_items.find(id);
  if (it == m_items.end()) return;
  QAction* action = it->second.action;
  m_items.erase(it);
  removeAction(action);
  // Only actions created here are deleted. A submenu's action is merely taken out of the menu, and
  // the popup lives on.
  if (action->parent() == this) delete action;
}

void ZtPopupMenu::clear() {
  // The map holds raw pointers to actions that QMenu::clear may delete, so its entries must go as
  // well.
  m_items.clear();
  QMenu::clear();
}

const ZtPopupMenu::Item* ZtPopupMenu::Find(int id) const {
  auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : &it->second;
}

void ZtPopupMenu::setItemEnabled(int id, bool enable) {
  if (const Item* item = Find(id)) item->action->setEnabled(enable);
}

bool ZtPopupMenu::isItemEnabled(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->action->isEnabled();
}

void ZtPopupMenu::setItemChecked(int id, bool check) {
  if (const Item* item = Find(id)) {
    // An action starts out not checkable and would not read as checked. It stays checkable after
    // being unchecked.
    item->action->setCheckable(true);
    item->action->setChecked(check);
  }
}

bool ZtPopupMenu::isItemChecked(int id) const {
  const Item* item = Find(id);
  return item != nullptr && item->action->isChecked();
}

bool ZtPopupMenu::setItemParameter(int id, int parameter) {
  auto it = m_items.find(id);
  if (it == m_items.end()) return false;
  it->second.parameter = parameter;
  return true;
}

int ZtPopupMenu::itemParameter(int id) const {
  const Item* item = Find(id);
  return item != nullptr ? item->parameter : 0;
}

QString ZtPopupMenu::text(int id) const {
  const Item* item = Find(id);
  return item != nullptr ? item->action->text() : QString();
}

int ZtPopupMenu::idAt(int index) const {
  const QList<QAction*> present = actions();
  if (index < 0 || index >= present.size()) return -1;
  // The map is ordered by id, not by position, so the action is searched for; one added without
  // Insert has no entry and gives -1.
  for (const auto& entry : m_items) {
    if (entry.second.action == present.at(index)) return entry.first;
  }
  return -1;
}

int ZtPopupMenu::indexOf(int id) const {
  const Item* item = Find(id);
  return item != nullptr ? static_cast<int>(actions().indexOf(item->action)) : -1;
}

int ZtPopupMenu::count() const { return static_cast<int>(actions().size()); }
