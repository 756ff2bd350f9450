// SmProgram.h: the SystemManager program: its options, its device directory and its run.
#ifndef ZT_SYSTEMMANAGER_SMPROGRAM_H
#define ZT_SYSTEMMANAGER_SMPROGRAM_H

#include "SmDeviceExport.h"
#include "System/SmUsers.h"

#include <string>
#include <vector>

namespace sm {

/// The program's options. Key registration listens on `basePort`, the
/// device's HTTP server on `basePort` + 1.
struct SMDEVICE_EXPORT SmOptions {
  static constexpr int kDefaultBasePort = 60000;
  std::string dir;
  std::string address = "127.0.0.1";
  int basePort = kDefaultBasePort;
  bool announce = true;
  int readyFd = 1;
  /// With "--set-password USER": the program only replaces that user's
  /// passwords with the line read from standard input, then ends.
  std::string setPasswordUser;
  /// With "--set-attribute UDN NAME VALUE": the program only writes that
  /// device attribute as an operator's row of the store, then ends.
  std::string setAttributeUdn;
  std::string setAttributeName;
  std::string setAttributeValue;
  /// With "--default-config NAME VALUE": the program only stores that
  /// system configuration key ("SYS_CFG_..."), unless the installation holds
  /// one already, then ends.
  std::string defaultConfigName;
  std::string defaultConfigValue;
  /// With "--bulk-records FILE": the program only writes the record-only devices and users of
  /// FILE (SmBulkRecords.h) that the store does not hold yet, in one transaction, then ends.
  std::string bulkRecordsFile;
  /// With "--lapse-seconds N" (for tests): other devices' registrations
  /// lapse N seconds after their report instead of after their time-out.
  int testLapseSeconds = 0;
  /// The PTZ control service's TCP port ("--ptz-port"); 0 serves none.
  int ptzPort = 59876;
  /// With "--ptz-max-lock-seconds N" (1 to 86400, for tests): the longest
  /// lock the PTZ control service grants, over the store's setting.
  int ptzMaxLockSeconds = 0;
  /// What the key-registration and PTZ ports allow each connection: a whole
  /// request within "--key-read-seconds" and "--ptz-read-seconds"; and
  /// each port's open connections, from one address
  /// ("--max-connections-per-address") and in all ("--max-connections").
  int keyReadSeconds = 5;
  int ptzReadSeconds = 10;
  int maxConnectionsPerAddress = 16;
  int maxConnections = 128;

  /// Reads "--dir D [--base-port P] [--address A] [--no-announce]
  /// [--ready-fd N]"; false with `error` set on anything else, a missing
  /// directory, or a port pair outside 1..65535.
  bool Parse(const std::vector<std::string>& args, std::string& error);
};

/// The description of the system manager's tree with `rootUdn` as the
/// root's UDN and fresh UDNs for the embedded devices; throws CRkException
/// when no UDN can be made.
SMDEVICE_EXPORT std::string SmDescriptionText(const std::string& rootUdn);

/// The slowing of failed logins as the store's settings table gives it:
/// "login_pair_failures", "login_peer_failures", "login_user_failures"
/// (0 to 1000000), "login_first_delay_ms", "login_max_delay_ms" (0 to
/// 10000) and "login_quiet_seconds" (1 to 86400); a setting that is missing
/// or outside its range keeps its default.
SMDEVICE_EXPORT SmLoginThrottleOptions SmLoginThrottleSettings(SmStore& store);

/// The ready line: "ready key=P http=P+1 fingerprint=F udn=U" and a line feed, F the fingerprint
/// ("SHA1:...") of the key the key server hands out; without one, no "fingerprint=".
SMDEVICE_EXPORT std::string SmReadyLine(int basePort, const std::string& fingerprint, const std::string& udn);

/// Runs the system manager in `options.dir` until SIGTERM or SIGINT; the
/// device's exit code, 1 when the directory or the store cannot be set up.
SMDEVICE_EXPORT int SmRun(const SmOptions& options, const std::string& programPath);

}  // namespace sm

#endif
