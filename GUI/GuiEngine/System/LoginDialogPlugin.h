// LoginDialogPlugin.h: the interface of the login dialog plug-in "LoginDialog".
#ifndef ZT_GUIENGINE_LOGINDIALOGPLUGIN_H
#define ZT_GUIENGINE_LOGINDIALOGPLUGIN_H

#include "System/ZtPlugin.h"

/// The login dialog, reached through its table: the slot follows the plug-in
/// model's seventeen.
class IZtLoginDialog : public IZtPlugin {
 public:
  /// Shows the keypad dialog modally until a logon verified by the session
  /// store (true), Cancel (false) or `idleSeconds` without input (false).
  virtual bool RunLogin(int idleSeconds) = 0;
};

#endif
