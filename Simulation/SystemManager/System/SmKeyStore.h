// SmKeyStore.h: the device keys the system manager holds, and the key-registration window.
#ifndef ZT_SYSTEMMANAGER_SMKEYSTORE_H
#define ZT_SYSTEMMANAGER_SMKEYSTORE_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include "System/SmRights.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sm {

class SmStore;

/// One device key: its UDN, the device's name, the public key's modulus and
/// exponent in Base64, and its accepted state (1 accepted, -1 pending).
struct SMCORE_EXPORT SmKeyRecord {
  static constexpr int kAccepted = 1;
  static constexpr int kPending = -1;
  std::string udn;
  std::string name;
  std::string n;
  std::string e;
  int accepted = kPending;
};

/// The keys of the store and the registration rules: while the window is
/// open a new UDN's key is accepted; while it is closed it waits as pending,
/// up to the maximum of keys not accepted, and is refused beyond it. An
/// accepted key is never replaced through registration. The window is open
/// from the store's first start until someone closes it; each opening
/// starts a new window. One window accepts at most the setting
/// "key_window_max" keys, and one peer address registers at most
/// "key_peer_max" new devices in it (pending ones of a closed window
/// included); beyond, registrations are refused and logged once per window
/// (and peer). The window's count is kept in the store, the peers' counts
/// for the program's run. Store failures throw CRkException.
class SMCORE_EXPORT SmKeyStore {
 public:
  static constexpr int kDefaultMaxPending = 64;
  static constexpr int kDefaultWindowMax = 1024;
  static constexpr int kDefaultPeerMax = 128;
  /// The largest maximum of non-accepted keys the settings read back (nine digits).
  static constexpr int kMostMaxPending = 999999999;
  static constexpr int kDefaultSecurityMode = 3;
  /// The loader's object id of the public-key value type, in which keys
  /// travel to and from the services and the security.
  static constexpr int kPublicKeyObjectId = 40;

  enum class Outcome { kAccepted, kPending, kRefused };

  explicit SmKeyStore(std::shared_ptr<SmStore> store);

  /// 2f8e7b14-93a1-4c55-b0d2-5e61f4a8c3b7
  static CRkGuid Guid() { return CRkGuid(0x2F8E7B14u, 0x93A1, 0x4C55, 0xB0D25E61F4A8C3B7ull); }

  /// `peer`: the address the registration came from; empty for none (not
  /// counted per peer).
  Outcome Register(const std::string& udn, const std::string& name, const std::string& n,
                   const std::string& e, const std::string& peer = std::string());
  /// The record of `udn`; false when the store has none.
  bool Find(const std::string& udn, SmKeyRecord& record);
  /// The key of `udn` only when it is accepted: a pending key verifies nothing.
  bool FindAccepted(const std::string& udn, SmKeyRecord& record);
  /// An administrator's write of `udn`'s key, accepted at once; false (and
  /// nothing written) when `userId` may not write.
  bool SetKey(const std::string& userId, const std::string& udn, const std::string& n, const std::string& e);

  bool WindowOpen();
  void SetWindowOpen(bool open);
  int MaxPending();
  void SetMaxPending(int count);
  /// The security mode answered to registering devices.
  int SecurityMode();

  /// Who may write, from then on (set before the device runs).
  void SetRights(const SmRights& rights) { m_rights = rights; }

 private:
  struct PeerCount {
    int keys = 0;
    bool logged = false;
  };
  std::string Setting(const char* name);
  std::shared_ptr<SmStore> m_store;
  SmRights m_rights;
  /// Taken inside the store's writes only, after its writer lock.
  std::mutex m_countLock;
  std::map<std::string, PeerCount> m_peers;
  bool m_windowFullLogged = false;
};

}  // namespace sm

#endif
