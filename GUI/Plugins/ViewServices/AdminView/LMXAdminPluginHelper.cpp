// LMXAdminPluginHelper.cpp: the administration dialogs' key filter, event filters and form variant.
#include "LMXAdminPluginHelper.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "AdminTabs.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "System/ZtVirtualKeypad.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>

#include <typeinfo>

namespace {

// Line edits of every kind; text edits and spin boxes only of exactly their own class, so that the
// console's own derived fields keep their look.
bool IsColouredField(QWidget* widget) {
  if (qobject_cast<QLineEdit*>(widget) != nullptr) return true;
  // Compared by type, so that a subclass without a meta-object of its own is no exception.
  return typeid(*widget) == typeid(QTextEdit) || typeid(*widget) == typeid(QSpinBox);
}

// The palette is a copy of the widget's own, so only five bevel roles change and text and
// background keep their colours. A widget that is not a coloured field gets its palette back
// unaltered.
void ColourFrame(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  if (IsColouredField(widget)) {
    // The active, inactive and disabled groups are all painted, so the frame keeps its colour when
    // the window loses activation.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      for (QPalette::ColorRole role :
           {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow}) {
        palette.setColor(g, role, colour);
      }
    }
  }
  widget->setPalette(palette);
}

}  // namespace

// The dialog base gets no parent, so the owner kept in _parent does not delete this helper through
// Qt's object tree.
LMXAdminPluginHelper::LMXAdminPluginHelper(QObject* parent) : ZtDlgBase(nullptr), _parent(parent) {
  setVideoFormat();
  setActive(true);
}

void LMXAdminPluginHelper::setVideoFormat() {
  switch (CDataStore::Instance()->GetVideoOutputFormat()) {
    case 1:
    case 3:
      _videoFormat = NTSC;
      break;
    case 2:
    case 4:
      _videoFormat = PAL;
      break;
    default:
      _videoFormat = VGA;
      break;
  }
}

QObject* LMXAdminPluginHelper::getEventReceiver() {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return CUtility::MainWidget();
}

// True means the event is consumed. Focus events are coloured first and still go on to the dialog
// base, whose answer is returned.
bool LMXAdminPluginHelper::filter(QObject* object, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (auto* widget = qobject_cast<QWidget*>(object)) ColourFrame(widget, QColor(255, 255, 0, 255));
      return ZtDlgBase::eventFilter(object, event);
    case QEvent::FocusOut:
      if (auto* widget = qobject_cast<QWidget*>(object)) ColourFrame(widget, QColor(69, 143, 254, 255));
      return ZtDlgBase::eventFilter(object, event);
    case QEvent::KeyPress: {
      // The console's key filter sees the key first; a key it consumes is never translated below.
      if (LMXEventFilter::filter(object, event, true)) return true;
      const auto* key = static_cast<QKeyEvent*>(event);
      // Ctrl with an arrow becomes a plain key: Ctrl+Down turns into Tab and Ctrl+Up into Backtab,
      // while Left and Right merely lose their modifiers. Other modifiers held with Ctrl are
      // dropped too.
      if ((key->modifiers() & Qt::ControlModifier) != 0) {
        int posted = 0;
        switch (key->key()) {
          case Qt::Key_Left:
            posted = Qt::Key_Left;
            break;
          case Qt::Key_Up:
            posted = Qt::Key_Backtab;
            break;
          case Qt::Key_Right:
            posted = Qt::Key_Right;
            break;
          case Qt::Key_Down:
            posted = Qt::Key_Tab;
            break;
          default:
            break;
        }
        if (posted != 0) {
          QObject* receiver = getEventReceiver();
          if (receiver != nullptr) {
            // The event queue takes ownership of the new event and delivers it on a later turn. It
            // carries no modifier, so it cannot enter this Ctrl branch again and loop.
            QCoreApplication::postEvent(
                receiver, new QKeyEvent(QEvent::KeyPress, posted, Qt::NoModifier, QString(), false, 1));
          }
          // The original combination is swallowed even when no receiver was found.
          return true;
        }
      }
      return ZtDlgBase::eventFilter(object, event);
    }
    default:
      return ZtDlgBase::eventFilter(object, event);
  }
}

void LMXAdminPluginHelper::installEventFilters(QObject* object, bool filterParent) {
  if (_parent == nullptr || object == nullptr) return;
  if (filterParent) object->installEventFilter(_parent);
  // This is a snapshot of the descendants at all depths; widgets created later need another call.
  const QList<QWidget*> widgets = object->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (widget->focusPolicy() != Qt::NoFocus) widget->installEventFilter(_parent);
    QWidget* proxy = widget->focusProxy();
    // Qt keeps one installation per filter and object, so a proxy that is also in the list still
    // delivers each event once.
    if (proxy != nullptr && proxy->focusPolicy() != Qt::NoFocus) proxy->installEventFilter(_parent);
  }
}

void LMXAdminPluginHelper::installWidgetMap(LMXTabBase* tab) {
  if (tab == nullptr) return;
  if (WidgetMap* map = tab->GetWidgetMap()) addWidgetMap(map);
}

int LMXAdminPluginHelper::showVirtualKeyboard(QWidget* field) {
  CAdminPluginAs<IZtVirtualKeypad> keypad;
  keypad = AdminGetPlugin(STR_VIRTUAL_KEYPAD_PLUGIN);
  if (keypad.IsEmpty() != 0) return 0;
  // An owner that is not a widget is passed as null.
  return keypad->ShowKeyboard(qobject_cast<QWidget*>(_parent), field);
}
