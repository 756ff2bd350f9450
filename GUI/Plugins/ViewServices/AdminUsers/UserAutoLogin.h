// UserAutoLogin.h: the console's automatic login record ("autologin.xml") as the users page keeps
// it in step with renamed users.
#ifndef ZT_ADMINUSERS_USERAUTOLOGIN_H
#define ZT_ADMINUSERS_USERAUTOLOGIN_H

#include <QString>

/// The same file and form as the console system tab's model, which lives in the administration's
/// own module. GUI thread.
class CUserAutoLogin {
 public:
  /// The record's values into the variables; false, variables untouched, without a readable file.
  bool CurrentAutologinInfor(int& enabled, QString& userName, int& timeout);
  /// Writes the record whole (readable by the owner alone: it names a user logged on without a
  /// password), the user's id the smallest one the device manager gives that name, "NULL" for the
  /// user "NULL". A write that fails is logged and leaves the file as it was.
  void SaveAutoLoginInfo(const QString& userName, bool enabled, int timeout);
};

#endif
