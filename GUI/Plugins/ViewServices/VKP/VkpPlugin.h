// VkpPlugin.h: the plug-in "VirtualKeypadPlugin": the numeric keypad and the on-screen keyboard for
// the edit fields of dialogs on a console without letters.
#ifndef ZT_VKP_VKPPLUGIN_H
#define ZT_VKP_VKPPLUGIN_H

#include "System/ZtPlugin.h"

#include <QString>

class QLineEdit;
class QWidget;

/// One per process. GUI thread. Callers reach the two operations by their position, directly after
/// the plug-in base's.
class VkpPlugin : public ZtProcessWidePlugin<VkpPlugin, IZtPlugin, ZtTearDown::AtZero> {
 public:
  VkpPlugin() = default;

  QString GetPluginName() override { return QStringLiteral("VirtualKeypadPlugin"); }
  QString GetPluginType() override { return QStringLiteral("helper"); }
  QString GetPluginSubType() override { return QStringLiteral("VirtualKeypadPlugin"); }
  void InitPlugin() override {}

  /// Digits into `receiver` on a keypad of its own for this call; the keypad's result, 0 without
  /// its form.
  virtual RK_INT32 ShowKeypad(QWidget* parent, QLineEdit* receiver);
  /// Edits `field` on a keyboard of its own for this call: 1 for a line, text, date or time field,
  /// 0 (nothing shown) for any other widget.
  virtual RK_INT32 ShowKeyboard(QWidget* parent, QWidget* field);
};

#endif
