// DeviceManagerSeam.h: what the GUI engine asks of the device manager plug-in "DMAbstract".
#ifndef ZT_GUIENGINE_DEVICEMANAGERSEAM_H
#define ZT_GUIENGINE_DEVICEMANAGERSEAM_H

#include "System/DMAbstractSlots.h"

#include <QStringList>

/// The device manager's operations the engine's session calls: its slots (DMIsAvailable among
/// them), then these, after the last slot. The engine reaches "DMAbstract" only through this class.
class IZtDeviceManagerSeam : public IDMAbstract {
 public:
  /// Logs `user` on with `password`: the login id, empty when refused.
  virtual QString SessionLogon(const QString& user, const QString& password) = 0;
  /// The language of `user` ("en" when it has none).
  virtual QString UserLanguage(const QString& user) = 0;
  /// Whether the login `loginId` holds the action token (with its attribute).
  virtual bool CheckAccess(const QString& loginId, const QString& token, const QString& attrName,
                           const QString& attrValue) = 0;
  /// Ends the login `loginId`.
  virtual bool SessionLogout(const QString& loginId) = 0;
  /// Logs on the user with database id `userDbId` without a password (the
  /// console's automatic login): the login id, empty when refused.
  virtual QString SessionLoginByDbId(int userDbId) = 0;
  /// Whether the login `loginId` holds any of `tokens`; a device manager that can ask for all of
  /// them at once does so.
  virtual bool CheckListAccess(const QString& loginId, const QStringList& tokens) {
    for (const QString& token : tokens) {
      if (CheckAccess(loginId, token, QString(), QString())) return true;
    }
    return false;
  }
};

#endif
