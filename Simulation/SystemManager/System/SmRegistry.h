// SmRegistry.h: the device registry's records: devices, their attributes and services, states, lapse and
// change numbers.
#ifndef ZT_SYSTEMMANAGER_SMREGISTRY_H
#define ZT_SYSTEMMANAGER_SMREGISTRY_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"
#include "System/SmRights.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace sm {

class SmConnection;
class SmStore;

/// One service of a reported device.
struct SMCORE_EXPORT SmServiceRecord {
  std::string id;
  std::string type;
  std::string controlUrl;
  std::string eventUrl;
};

/// One device of a reported tree: the root first, each embedded device after
/// its parent. `attributes` are the description's ("SYS_Upnp…" names).
struct SMCORE_EXPORT SmDeviceRecord {
  std::string udn;
  std::string parentUdn;
  std::map<std::string, std::string> attributes;
  std::vector<SmServiceRecord> services;
};

/// The registry's store side. Every change takes the next change number, in
/// the same transaction, so numbers grow strictly and survive restarts, as
/// do states and lapse times. A device that does not report again within
/// its lapse time and a minute's grace goes offline with its embedded
/// devices. Store failures throw CRkException.
///
/// A renewal that changes no state is kept in memory and written with the
/// next lapse check (about a second later), all of them in one
/// transaction, or when the registry ends: a renewal changes nothing else
/// there is to read. A crash loses at most the renewals since the last
/// check, so after a restart such a device lapses at most that much before
/// its lapse time and grace are up, still past its lapse time.
class SMCORE_EXPORT SmRegistry {
 public:
  enum State : int { kOnline = 2, kOffline = 3 };
  static constexpr int kMinLapseSeconds = 300;
  static constexpr int kGraceSeconds = 60;

  explicit SmRegistry(std::shared_ptr<SmStore> store);
  /// Writes the renewals kept in memory.
  ~SmRegistry();
  SmRegistry(const SmRegistry&) = delete;
  SmRegistry& operator=(const SmRegistry&) = delete;

  /// 9b4d0e61-27c3-4a8f-b1e5-3c7a6d2f8e04
  static CRkGuid Guid() { return CRkGuid(0x9B4D0E61u, 0x27C3, 0x4A8F, 0xB1E53C7A6D2F8E04ull); }

  /// The number of the last change (0 before any).
  std::int64_t Sequence();
  /// The next change number, inside the caller's write transaction: every
  /// writer of device records takes its numbers here.
  static std::int64_t NextNumber(SmConnection& db);
  /// The number of the last change, inside the caller's transaction.
  static std::int64_t LastNumber(SmConnection& db);
  /// Records `tree` online as reported at `now`, to lapse after
  /// `lapseSeconds` (at least kMinLapseSeconds); the change's number.
  std::int64_t Report(const std::vector<SmDeviceRecord>& tree, int lapseSeconds, std::int64_t now);
  /// Writes the renewals kept in memory, then takes the devices whose time
  /// ran out at `now` offline; how many.
  int Lapse(std::int64_t now);
  /// Writes the renewals kept in memory (the lapse check does it too).
  void WriteRenewals();
  /// The state of `udn`; false when the registry has no such device.
  bool StateOf(const std::string& udn, int& state);
  bool Attribute(const std::string& udn, const std::string& name, std::string& value);
  /// The installation's configuration key `name`; false when none is set.
  bool SysConfig(const std::string& name, std::string& value);
  /// The values of those of `names` that are set, in the asked order, read
  /// at once.
  std::vector<std::pair<std::string, std::string>> SysConfigs(const std::vector<std::string>& names);
  /// An operator's write; false (nothing written) when `userId` may not
  /// write or the device is unknown. Without a `token` only an administrator
  /// writes; with one, a login holding it does too.
  bool SetAttribute(const std::string& userId, const std::string& udn, const std::string& name,
                    const std::string& value, const std::string& token = std::string());
  /// The local operator's write (whoever may write the store): no rights
  /// are asked. A device the registry does not know yet is put on record
  /// offline, so that the attribute is there when the device reports.
  void PutOperatorAttribute(const std::string& udn, const std::string& name, const std::string& value);
  /// The installation's configuration key `name` as `value`, unless one is
  /// set: what an operator stored since is kept. Whether it was written.
  bool PutDefaultSysConfig(const std::string& name, const std::string& value);

  // ---- device-alive reports, bye-byes and changes (SmRegistryAlive.cpp) ----
  /// One device's last change: its number and its state then.
  struct Change {
    std::string udn;
    int state;
    std::int64_t seq;
  };
  /// The root of `udn`'s tree and the root's description URL; false when
  /// the registry has no such device.
  bool RootOf(const std::string& udn, std::string& root, std::string& descUrl);
  /// A report of the known root `udn` that brings no new description: its
  /// tree's report time and lapse time, and online again (a change) where it
  /// was not. False when `udn` is no root the registry holds. When its whole
  /// tree is online the times are kept until the next lapse check.
  bool Renew(const std::string& udn, int lapseSeconds, std::int64_t now);
  /// The tree of root `udn` goes offline (a change where any was online);
  /// false when `udn` is no root the registry holds.
  bool ByeBye(const std::string& udn);
  /// Whether every device of `tree` is new here or already of the tree of
  /// `root`: a report never takes over another tree's devices.
  bool Owns(const std::string& root, const std::vector<SmDeviceRecord>& tree);
  /// The devices whose last change came after `seq`, in change order.
  std::vector<Change> ChangesAfter(std::int64_t seq);
  /// A new change number that no device change takes (an event's own).
  std::int64_t TakeNumber();
  /// Held by whoever numbers and sends a change event, and by whoever numbers a subscription's
  /// initial event and lets it go out: each subscriber hears numbers that grow strictly.
  std::mutex& EventOrder() { return m_eventOrder; }
  /// The system manager's own root: its tree is recorded from its own
  /// description, and its reports only renew it.
  void SetOwnRoot(const std::string& udn) { m_ownRoot = udn; }
  const std::string& OwnRoot() const { return m_ownRoot; }
  /// Testing only: reports of other trees than the own one lapse `seconds`
  /// after they came, grace included (0: as reported).
  void SetTestLapse(int seconds) { m_testLapse = seconds; }
  /// The lapse time a report of root `udn` with `timeout` is kept for: at
  /// least kMinLapseSeconds, or the test setting.
  int LapseFor(const std::string& udn, int timeout) const;
  /// Stores the lapse time `lapseSeconds` (grace excluded, may be below the
  /// minimum) for the tree of root `udn`.
  void SetLapse(const std::string& udn, int lapseSeconds);
  /// Who may write, from then on (set before the device runs).
  void SetRights(const SmRights& rights) { m_rights = rights; }

 private:
  /// A renewal not written yet: the lapse time and report time of a root.
  struct Renewal {
    int lapseSeconds = 0;
    std::int64_t at = 0;
  };
  using Renewals = std::map<std::string, Renewal>;
  static void PutRenewals(SmConnection& db, const Renewals& renewals);
  /// Takes the renewals kept so far.
  Renewals TakeRenewals();
  /// Keeps `renewals` again after their write failed, unless newer ones came.
  void KeepRenewals(Renewals renewals);
  /// Drops the kept renewal of `root` made at or before `now`: a write of
  /// the tree took its place.
  void DropRenewal(const std::string& root, std::int64_t now);
  /// `write(renewals)` with the renewals kept so far taken, under the lapse
  /// gate; they are kept again when it throws.
  template <class Write>
  auto WithTakenRenewals(Write&& write) {
    std::unique_lock<std::shared_mutex> gate(m_lapseGate);
    Renewals renewals = TakeRenewals();
    try {
      return write(static_cast<const Renewals&>(renewals));
    } catch (...) {
      KeepRenewals(std::move(renewals));
      throw;
    }
  }

  std::shared_ptr<SmStore> m_store;
  /// Kept renewals, one per root the registry holds.
  std::mutex m_eventOrder;
  std::mutex m_renewalsLock;
  Renewals m_renewals;
  /// Shared by a renewal kept in memory from its look at the tree's states
  /// to its keeping, exclusive for the lapse check: a renewal that saw its
  /// tree online is in the check's writes, else it sees the check's result.
  std::shared_mutex m_lapseGate;
  SmRights m_rights;
  int m_testLapse = 0;
  std::string m_ownRoot;
};

}  // namespace sm

#endif
