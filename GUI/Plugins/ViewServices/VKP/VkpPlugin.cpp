// VkpPlugin.cpp: the plug-in's entry and its two dialogs, each built for one call.
#include "VkpPlugin.h"

#include "VirtualKeyboard.h"
#include "VkpDlg.h"

ZT_GUI_PLUGIN_ENTRY(VkpPlugin)

RK_INT32 VkpPlugin::ShowKeypad(QWidget* parent, QLineEdit* receiver) {
  VkpDlg keypad(parent, receiver);
  return keypad.Show();
}

RK_INT32 VkpPlugin::ShowKeyboard(QWidget* parent, QWidget* field) {
  if (VirtualKeyboard::KindOf(field) == VirtualKeyboard::NoKind) return 0;
  VirtualKeyboard keyboard(parent, field);
  keyboard.Show();
  return 1;
}
