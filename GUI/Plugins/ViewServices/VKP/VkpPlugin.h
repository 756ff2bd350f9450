// VkpPlugin.h: the plug-in "VirtualKeypadPlugin": the numeric keypad and the on-screen keyboard for
// the edit fields of dialogs on a console without letters.
#ifndef ZT_VKP_VKPPLUGIN_H
#define ZT_VKP_VKPPLUGIN_H

#include "System/ZtPlugin.h"
#include "System/ZtVirtualKeypad.h"

#include <QString>

class QLineEdit;
class QWidget;

/// One per process. GUI thread. Callers reach it through IZtVirtualKeypad.
class VkpPlugin : public ZtProcessWidePlugin<VkpPlugin, IZtVirtualKeypad, ZtTearDown::AtZero> {
 public:
  VkpPlugin() = default;

  QString GetPluginName() override { return QStringLiteral("VirtualKeypadPlugin"); }
  QString GetPluginType() override { return QStringLiteral("helper"); }
  QString GetPluginSubType() override { return QStringLiteral("VirtualKeypadPlugin"); }
  void InitPlugin() override {}

  RK_INT32 ShowKeypad(QWidget* parent, QLineEdit* receiver) override;
  RK_INT32 ShowKeyboard(QWidget* parent, QWidget* field) override;
};

#endif
