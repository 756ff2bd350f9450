// ZtVirtualKeypad.h: the interface of the on-screen keyboard "VirtualKeypadPlugin" (the numeric
// keypad and the keyboard for the edit fields of dialogs on a console without letters), as the
// dialogs, the administration and the services call it.
#ifndef ZT_GUIENGINE_ZTVIRTUALKEYPAD_H
#define ZT_GUIENGINE_ZTVIRTUALKEYPAD_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class QLineEdit;
class QWidget;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_VIRTUAL_KEYPAD_PLUGIN = "VirtualKeypadPlugin";

/// What the on-screen keyboard offers beyond every plug-in's operations, in this order right after
/// the plug-in base's. It has no out-of-line function, so each caller has its type information and
/// the sanitizers' type check follows a call through it without the plug-in's own class, which
/// stays in the plug-in. GUI thread; each operation blocks until its dialog closes.
class IZtVirtualKeypad : public IZtPlugin {
 public:
  /// Digits into `receiver` on a keypad of its own for this call; the keypad's result, 0 without
  /// its form.
  virtual RK_INT32 ShowKeypad(QWidget* parent, QLineEdit* receiver) = 0;
  /// Edits `field` on a keyboard of its own for this call: 1 for a line, text, date or time field,
  /// 0 (nothing shown) for any other widget.
  virtual RK_INT32 ShowKeyboard(QWidget* parent, QWidget* field) = 0;
};

/// The plug-in the factory handed out for STR_VIRTUAL_KEYPAD_PLUGIN as the keyboard, found by
/// dynamic_cast (the interface's type information is each module's own copy, compared by name). Null
/// for none and for a plug-in under that name that is not the keyboard, which callers take as missing.
inline IZtVirtualKeypad* AsVirtualKeypad(IZtPlugin* plugin) {
  return dynamic_cast<IZtVirtualKeypad*>(plugin);
}

#endif
