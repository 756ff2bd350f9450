// SmRights.h: the one place every write of the system manager asks whether its caller may write.
#ifndef ZT_SYSTEMMANAGER_SMRIGHTS_H
#define ZT_SYSTEMMANAGER_SMRIGHTS_H

#include "SmCoreExport.h"

#include <functional>
#include <string>

namespace sm {

/// Decides on writes by the user id the device dispatch leaves on a request
/// (empty for an unverified caller). The system's own user "0" always
/// writes; the dispatch grants that id only to a signer holding a system
/// key. Given the logins' answer (`byLogin(userId, token)`), a login writes
/// when it holds the write's token (an empty token: an administrator).
class SMCORE_EXPORT SmRights {
 public:
  static constexpr const char* kSystemUser = "0";
  using ByLogin = std::function<bool(const std::string& userId, const std::string& token)>;

  SmRights() = default;
  explicit SmRights(ByLogin byLogin) : m_byLogin(std::move(byLogin)) {}
  virtual ~SmRights() = default;
  SmRights(const SmRights&) = default;
  SmRights& operator=(const SmRights&) = default;

  virtual bool MayWrite(const std::string& userId) const { return MayWrite(userId, std::string()); }
  virtual bool MayWrite(const std::string& userId, const std::string& token) const {
    if (userId == kSystemUser) return true;
    return !userId.empty() && m_byLogin && m_byLogin(userId, token);
  }

 private:
  ByLogin m_byLogin;
};

}  // namespace sm

#endif
