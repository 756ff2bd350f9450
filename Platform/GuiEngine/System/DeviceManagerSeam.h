// DeviceManagerSeam.h: what the GUI engine asks of the device manager plug-in "DMAbstract".
#ifndef ZT_GUIENGINE_DEVICEMANAGERSEAM_H
#define ZT_GUIENGINE_DEVICEMANAGERSEAM_H

#include "System/ZtPlugin.h"

#include <QList>
#include <QStringList>

#include <string>

class CRkDstTransition;

/// The device manager's operations the engine calls, in the slots that
/// follow the plug-in model's seventeen. The engine reaches "DMAbstract" only
/// through this class.
class IZtDeviceManagerSeam : public IZtPlugin {
 public:
  /// Whether the device manager reaches its system manager.
  virtual bool DMIsAvailable() = 0;
  /// Logs `user` on with `password`: the login id, empty when refused.
  virtual QString LogonUser(const QString& user, const QString& password) = 0;
  /// The language of `user` ("en" when it has none).
  virtual QString UserLanguage(const QString& user) = 0;
  /// Whether the login `loginId` holds the action token (with its attribute).
  virtual bool CheckAccess(const QString& loginId, const QString& token, const QString& attrName,
                           const QString& attrValue) = 0;
  /// Ends the login `loginId`.
  virtual bool LogoutUser(const QString& loginId) = 0;
  /// Logs on the user with database id `userDbId` without a password (the
  /// console's automatic login): the login id, empty when refused.
  virtual QString LoginUserByDbId(int userDbId) = 0;
  /// Appends the installation's DST transitions between the ISO texts `start` and `end`, in
  /// ascending order, each carrying one reference for the list; false when they cannot be had.
  virtual bool GetDstTransitionSync(const std::string& start, const std::string& end,
                                    QList<CRkDstTransition*>* list) = 0;
  /// Whether the installation's system log, script manager and event arbiter are known.
  virtual bool SysLogIsAvailable() = 0;
  virtual bool ScriptManagerIsAvailable() = 0;
  virtual bool EventArbiterIsAvailable() = 0;
};

#endif
