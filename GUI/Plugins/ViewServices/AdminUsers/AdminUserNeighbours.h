// AdminUserNeighbours.h: the plug-ins outside this system that the users page reaches by name, as
// the page calls them; the order of the operations below is their interface.
#ifndef ZT_ADMINUSERS_ADMINUSERNEIGHBOURS_H
#define ZT_ADMINUSERS_ADMINUSERNEIGHBOURS_H

#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtPlugin.h"

#include <QMap>
#include <QString>

class CUserTreeItem;

/// The roles tab of the administration dialog, "AdminRolePlugin". The installation may lack it; the
/// users page then skips its notifications.
class CAdminRolesTab : public IZtPlugin {
 public:
  /// Told with false before the users page changes a user's roles or pastes settings onto it, and
  /// with true after.
  virtual void UserUpdated(CUserTreeItem* user, bool done) = 0;
  /// Token-set id to display name of every device token set.
  virtual QMap<int, QString>* DeviceTokenSets() = 0;
  /// The display name of a system token set (empty when `tokenSetId` is none) and its terms' kind.
  virtual void SystemTokenSet(int tokenSetId, QString* name, int* kind) = 0;
};

/// The plug-in as `T`, which it is known to be (a static conversion).
template <class T>
T* UserAdminNeighbour(IZtPlugin* plugin) {
  return static_cast<T*>(plugin);
}

/// A plug-in got by name for one operation and released at its end. A factory that throws is
/// logged and gives none, unless the caller asks to see the exception (`rethrow`).
template <class T>
class CHeldPlugin {
 public:
  explicit CHeldPlugin(const char* name, bool rethrow = false) {
    try {
      m_plugin = CFactory::Instance()->GetPlugin(name);
    } catch (const CRkException& e) {
      if (rethrow) throw;
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  ~CHeldPlugin() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  CHeldPlugin(const CHeldPlugin&) = delete;
  CHeldPlugin& operator=(const CHeldPlugin&) = delete;
  T* get() const { return m_plugin != nullptr ? UserAdminNeighbour<T>(m_plugin) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return m_plugin != nullptr; }

 private:
  IZtPlugin* m_plugin = nullptr;
};

#endif
