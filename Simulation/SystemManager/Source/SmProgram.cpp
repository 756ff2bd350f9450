// SmProgram.cpp: the SystemManager program: options, device directory, description and run.
#include "System/SmProgram.h"

#include "System/Base64.h"
#include "System/ExportedPublicKey.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SmAttrExpr.h"
#include "System/SmBulkRecords.h"
#include "System/SmDescription.h"
#include "System/SmCombinedEvents.h"
#include "System/SmDecimal.h"
#include "System/SmDeviceAlive.h"
#include "System/SmDevice.h"
#include "System/SmEventRelay.h"
#include "System/SmKeyQuery.h"
#include "System/SmKeyServer.h"
#include "System/SmKeyStore.h"
#include "System/SmLapse.h"
#include "System/SmLocator.h"
#include "System/SmPtzLocks.h"
#include "System/SmPtzRelay.h"
#include "System/SmPtzServer.h"
#include "System/SmRegistry.h"
#include "System/SmRegistryQueries.h"
#include "System/SmRouter.h"
#include "System/SmScriptControlManager.h"
#include "System/SmScpd.h"
#include "System/SmScripts.h"
#include "System/SmServiceManager.h"
#include "System/SmStateEvents.h"
#include "System/SmStore.h"
#include "System/SmSystemLog.h"
#include "System/SmUserAdmin.h"
#include "System/SmUsers.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrService.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrUUID.h"
#include "System/ZtOS.h"
#include "UpnpSdk.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sm {

namespace {

// Turns the command line into one run of the system manager. SmRun enters the device directory,
// opens the store and writes the description files; then it either does a single administrative
// job and returns, or builds the service objects, opens the key port and gives the main thread to
// the device's Run. The service objects work on one shared SmStore and one SmUsers. A second
// thread waits for the device to become active, starts the timers and writes the ready line. After
// Run returns, that thread, the timers and the servers are stopped before the device is released.
constexpr const char* kSrc = "Source/SmProgram";
constexpr const char* kDescription = "Public/SystemManagerDevice.xml";
constexpr const char* kLibmap = "Private/Libmap.xml";
// Where the root's description points UPnP tools for the services' descriptions.
constexpr const char* kScpdDir = "Public/scpd";
// The port only the system manager announces itself on.
constexpr unsigned short kSmSsdpPort = 2901;
// Bounded wait for the device to come up before the ready line is given up.
constexpr int kReadyWaitMs = 120000;
// How often lapsed registrations are looked for, and the span over which
// changes are gathered into one event.
constexpr int kLapsePeriodMs = 1000;
constexpr int kEventPeriodMs = 500;
// Has to match the serviceId that Service writes into the description for DeviceRegistry, or the
// look-up in SendRegistryEvent misses.
constexpr const char* kRegistryServiceId = "urn:varno-com:serviceId:DeviceRegistry-1";
constexpr const char* kStateDeltaVariable = "A_ARG_TYPE_CDmUpnpStateDelta";

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// One event of the root's DeviceRegistry service to its subscribers; the
// delta is written into it once.
bool SendRegistryEvent(ZentorrDevice& root, IXMLSerializable* delta) {
  ZentorrService* service = nullptr;
  try {
    // The reference got here is given up on both ways out, after sending and in the handler. The
    // pointer starts as null so that the handler can tell whether there is one to release.
    service = root.GetService(kRegistryServiceId, 0, 0);
    if (service == nullptr) return false;
    UpnpEventNotification notification;
    notification.Create();
    notification.AddVariable(kStateDeltaVariable, delta);
    // Handed to the SDK here, not queued for the device's event thread: the registry's event lock
    // orders it against the subscriptions' initial events only up to the SDK.
    ZentorrDevice* owner = service->GetOwner();
    notification.SetEventURI(owner->GetDeviceUDN().c_str(), kRegistryServiceId);
    notification.SetServiceType(service->GetURN());
    notification.SetDeviceType(owner->GetURN());
    const bool sent = owner->SendEventNotification(notification) == 1;
    service->Release(-1);
    return sent;
  } catch (CRkException& e) {
    if (service != nullptr) service->Release(-1);
    ZtOS::ZtWriteLog(3, e);
    return false;
  }
}

// `low` and `high` are not negative.
bool ParseNumber(const std::string& text, std::uint64_t low, std::uint64_t high, int& out) {
  std::uint64_t value = 0;
  if (!SmDecimal(text, 9, high, value) || value < low) return false;
  out = static_cast<int>(value);
  return true;
}

// Throws when no UUID can be made, so a description is not written with an empty UDN.
std::string NewUdn() {
  std::string udn;
  if (ZentorrUUID::CreateUUID(udn) != 1)
    RkThrow<0x13007543>(-6, "System/MsgSystemGen", __LINE__, kSrc, "CreateUUID");
  return udn;
}

// One type name yields the service's URN, its id and its URLs: Key gives /scpd/Key.xml,
// /control/Key-1 and /event/Key-1. The SCPD path has to agree with the file name that
// WriteServiceDescriptions builds.
std::string Service(const std::string& type) {
  return "<service><serviceType>urn:schemas-varno-com:service:" + type +
         ":1</serviceType><serviceId>urn:varno-com:serviceId:" + type + "-1</serviceId><SCPDURL>/scpd/" +
         type + ".xml</SCPDURL><controlURL>/control/" + type + "-1</controlURL><eventSubURL>/event/" + type +
         "-1</eventSubURL></service>";
}

// The arguments go into the XML unescaped, so plain names must hold no markup characters; the
// callers here pass fixed names and UDNs. Services and nested devices come in as finished XML, and
// an empty list is left out together with its enclosing element.
std::string Device(const std::string& type, const std::string& name, const std::string& udn,
                   const std::string& services, const std::string& devices = "") {
  std::string text = "<device><deviceType>" + type + "</deviceType><friendlyName>" + name +
                     "</friendlyName><manufacturer>Varno</manufacturer><modelName>SystemManager</modelName>"
                     "<modelNumber>1</modelNumber><serialNumber>1</serialNumber><UDN>" +
                     udn + "</UDN>";
  if (!services.empty()) text += "<serviceList>" + services + "</serviceList>";
  if (!devices.empty()) text += "<deviceList>" + devices + "</deviceList>";
  return text + "</device>";
}

std::string VarnoDevice(const std::string& type, const std::string& name, const std::string& services = "") {
  return Device("urn:schemas-varno-com:device:" + type + ":1", name, NewUdn(), services);
}

// Gives an empty string for an absent setting, which RootUdn takes as not made yet and
// ParseNumber's callers as no value.
std::string ReadSetting(SmStore& store, const std::string& name) {
  return store.Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT value FROM settings WHERE name = ?1;");
    s.Bind(1, name);
    return s.Step() ? s.Text(0) : std::string();
  });
}

// The root's UDN outlives a lost description: it is what devices hold as
// the key server's, so it is kept in the store from the first start on.
std::string RootUdn(SmStore& store) {
  std::string udn = ReadSetting(store, "root_udn");
  if (!udn.empty()) return udn;
  udn = NewUdn();
  store.Write([&](SmConnection& db) {
    // OR IGNORE keeps a value that another start may have stored since the first read. Reading the
    // setting again below then returns the UDN that is on record, not necessarily the one made
    // here.
    SmStatement(db, "INSERT OR IGNORE INTO settings(name, value) VALUES('root_udn', ?1);").Bind(1, udn).Run();
  });
  return ReadSetting(store, "root_udn");
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The flush pushes buffered text out before the state is taken, so a full disk shows up in the
  // result and is not lost when the stream closes.
  return static_cast<bool>(out.flush());
}

// Every service's description, where the root's description points UPnP
// tools for it; written at each start, so that they follow the program.
void WriteServiceDescriptions() {
  ::mkdir(kScpdDir, 0755);
  for (const SmScpdService& service : SmScpdServices()) {
    const std::string path = std::string(kScpdDir) + "/" + service.type + ".xml";
    // A file that cannot be written is logged and passed over, and the start goes on with the next
    // one.
    if (!WriteFile(path, SmScpdText(service)))
      ZtOS::ZtWriteLog(3, "SystemManager: cannot write %s", path.c_str());
  }
}

// A fresh directory gets the library map of the installation beside the
// program (bin/../Private), where the types libraries are listed.
void SeedLibraryMap(const std::string& programPath) {
  // An existing map is left as it is; the copy is made for a directory that has none.
  if (ZtOS::ZtFileExists(kLibmap) != 0) return;
  std::string resolved;
  // The link is followed so that the map is sought beside the real program: /usr/bin/sm linked to
  // /opt/sm/bin/sm leads to /opt/sm/bin/../Private/Libmap.xml. If the link cannot be resolved, the
  // path as given is used.
  if (ZtOS::ResolveSymlink(programPath, resolved) != 0 || resolved.empty()) resolved = programPath;
  const std::string::size_type slash = resolved.rfind('/');
  if (slash == std::string::npos) return;
  const std::string installed = resolved.substr(0, slash) + "/../" + kLibmap;
  if (ZtOS::ZtFileExists(installed.c_str()) != 0) ZtOS::ZtCopyTextFile(installed.c_str(), kLibmap, 0);
}

// The public key the program's own control point signs with: the key
// server hands it out as the system manager's.
bool OwnIdentity(ZentorrDevice& device, std::string& udn, std::string& n, std::string& e) {
  ZentorrSecurity* security = device.GetSecurity();
  if (security == nullptr) return false;
  ZentorrFactory* factory = security->GetFactory();
  if (factory == nullptr) return false;
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(SmKeyStore::kPublicKeyObjectId, &object);
  // The factory is needed for this one call and is released before the result is looked at, so the
  // early return below has nothing to tidy up.
  factory->Release(-1);
  if (object == nullptr) return false;
  auto* key = static_cast<ExportedPublicKey*>(object);
  // The local pair is put into the key object, whose public parts then come out as Base64 text.
  // The result is kept in a variable so that the object is released on failure too.
  const bool ok = security->GetLocalKeyPair(nullptr, key) != 0 && key->ToBase64(n, e) != 0;
  key->Release(-1);
  // Without a UDN the identity is incomplete: the result is false, and the key server answers "not
  // ready".
  udn = device.GetDeviceUDN();
  return ok && !udn.empty();
}

// The fingerprint of that key, as the console's installer names it; empty without the key.
std::string OwnFingerprint(ZentorrDevice& device) {
  std::string udn;
  std::string n;
  std::string e;
  ZentorrSecurity* security = device.GetSecurity();
  if (security == nullptr || !OwnIdentity(device, udn, n, e)) return std::string();
  ZentorrFactory* factory = security->GetFactory();
  if (factory == nullptr) return std::string();
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(SmKeyStore::kPublicKeyObjectId, &object);
  factory->Release(-1);
  if (object == nullptr) return std::string();
  auto* key = static_cast<ExportedPublicKey*>(object);
  // The key object is rebuilt from the Base64 text, so the fingerprint is taken from the same
  // public parts that the key server hands out.
  std::string fingerprint =
      key->FromBase64(n.c_str(), e.c_str()) != 0 ? ZentorrSecurity::Fingerprint(key) : "";
  key->Release(-1);
  return fingerprint;
}

// The system manager's own tree stands in its registry, online, from its
// start on, with the URL the devices and control points fetch it from.
void RecordOwnTree(const std::shared_ptr<SmStore>& store, const SmOptions& options) {
  constexpr int kOwnRenewalSeconds = 1800;
  std::ifstream file(kDescription, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // The description is served on the port after the key port, the one that SmRun passes to Run: a
  // base port of 4000 gives a URL with port 4001.
  const std::string url =
      "http://" + options.address + ":" + std::to_string(options.basePort + 1) + "/SystemManagerDevice.xml";
  std::vector<SmDeviceRecord> tree;
  if (!SmReadDescription(text.str(), url, tree)) {
    ZtOS::ZtWriteLog(3, "SystemManager: cannot read its own description %s", kDescription);
    return;
  }
  try {
    SmRegistry(store).Report(tree, kOwnRenewalSeconds, static_cast<std::int64_t>(std::time(nullptr)));
  } catch (CRkException& e) {
    // A failure is logged and goes no further, so the ready thread still starts the timers and
    // writes its line.
    ZtOS::ZtWriteLog(3, e);
  }
}

// write may take just a part of the text, so the loop goes on from what is done. An interrupted
// call is repeated; another error or a zero result ends the loop without a report, so callers
// cannot tell whether the text arrived.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// One line of standard input becomes every password record of `user`; the
// password is neither echoed nor logged.
int SetPasswordFromInput(const std::shared_ptr<SmStore>& store, const std::string& user) {
  std::string line;
  if (!std::getline(std::cin, line) || line.empty()) {
    WriteAll(2, "SystemManager: no password on standard input\n");
    return 1;
  }
  // A line ended by CR LF still carries its CR here, as getline removes only the LF; it would
  // otherwise become part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  char* text = nullptr;
  int length = 0;
  if (Base64::Encode(reinterpret_cast<const unsigned char*>(line.data()), static_cast<unsigned>(line.size()),
                     &text, &length) != 1) {
    return 1;
  }
  // The encoder's buffer belongs to this function after the call, so it is copied by length and
  // then freed with delete[].
  const std::string data(text, static_cast<std::size_t>(length));
  delete[] text;
  SmUsers users(store);
  // The same Base64 text is stored under each type in kPasswordTypes, which keeps the user's
  // records in step with one another.
  for (int type : SmUsers::kPasswordTypes) users.SetPassword(user, type, data);
  WriteAll(2, "SystemManager: the password of " + user + " is set\n");
  return 0;
}

// The records of `path` not on record yet, in one write; 1 with the reason on standard error when
// the file cannot be read or is refused.
int WriteBulkFile(SmStore& store, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text;
  if (file) {
    // One byte more than the limit is asked for. A file that is too long thus yields a text longer
    // than kMaxBulkTextBytes, which can be told from one that just fits, and the rest of a huge
    // file is not read into memory.
    text.resize(kMaxBulkTextBytes + 1);
    file.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
  }
  SmBulkRecords records;
  std::string error;
  // A file shorter than the buffer sets the end-of-file flag along with the fail flag, and that is
  // a normal read. A file that could not be opened has failed without reaching its end and is
  // reported.
  if (!file && !file.eof()) error = "cannot be read";
  // The parser runs only if the read went well, so the message names the first cause.
  if (error.empty() && !ParseBulkRecords(text, &records, &error)) error = "refused: " + error;
  if (!error.empty()) {
    WriteAll(2, "SystemManager: the records of " + path + " " + error + "\n");
    return 1;
  }
  const SmBulkWritten written = WriteBulkRecords(store, records);
  WriteAll(2, "SystemManager: " + std::to_string(written.devices) + " of " +
                  std::to_string(records.devices.size()) + " devices and " + std::to_string(written.users) +
                  " of " + std::to_string(records.users.size()) + " users recorded from " + path + "\n");
  return 0;
}

}  // namespace

// Walks the arguments once, and an option with a value moves the index past it. An option short of
// its values falls through to the last branch and gets the same error as an unknown one. Fields
// set before an error keep their new values, so the options are not to be used after a false
// result.
bool SmOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    const bool hasValue = i + 1 < args.size();
    if (name == "--no-announce") {
      announce = false;
    } else if (name == "--dir" && hasValue) {
      dir = args[++i];
    } else if (name == "--address" && hasValue) {
      address = args[++i];
    } else if (name == "--base-port" && hasValue) {
      // P and P + 1 must both be ports.
      if (!ParseNumber(args[++i], 1, 65534, basePort)) {
        error = "--base-port takes a number from 1 to 65534";
        return false;
      }
    } else if (name == "--ready-fd" && hasValue) {
      if (!ParseNumber(args[++i], 0, 1 << 20, readyFd)) {
        error = "--ready-fd takes a descriptor number";
        return false;
      }
    } else if (name == "--lapse-seconds" && hasValue) {
      if (!ParseNumber(args[++i], 1, 86400, testLapseSeconds)) {
        error = "--lapse-seconds takes a number from 1 to 86400";
        return false;
      }
    } else if (name == "--ptz-port" && hasValue) {
      if (!ParseNumber(args[++i], 0, 65535, ptzPort)) {
        error = "--ptz-port takes a port number, 0 for none";
        return false;
      }
    } else if (name == "--ptz-max-lock-seconds" && hasValue) {
      if (!ParseNumber(args[++i], 1, 86400, ptzMaxLockSeconds)) {
        error = "--ptz-max-lock-seconds takes a number from 1 to 86400";
        return false;
      }
    } else if ((name == "--key-read-seconds" || name == "--ptz-read-seconds") && hasValue) {
      // The two read times share one range, so one branch serves both. Both operands are int
      // fields, which makes the conditional an lvalue that ParseNumber can write through.
      if (!ParseNumber(args[++i], 1, 3600, name == "--key-read-seconds" ? keyReadSeconds : ptzReadSeconds)) {
        error = name + " takes a number from 1 to 3600";
        return false;
      }
    } else if (name == "--max-connections-per-address" && hasValue) {
      if (!ParseNumber(args[++i], 1, 4096, maxConnectionsPerAddress)) {
        error = "--max-connections-per-address takes a number from 1 to 4096";
        return false;
      }
    } else if (name == "--max-connections" && hasValue) {
      if (!ParseNumber(args[++i], 1, 4096, maxConnections)) {
        error = "--max-connections takes a number from 1 to 4096";
        return false;
      }
    } else if (name == "--set-password" && hasValue) {
      setPasswordUser = args[++i];
    } else if (name == "--set-attribute" && i + 3 < args.size()) {
      setAttributeUdn = args[++i];
      setAttributeName = args[++i];
      setAttributeValue = args[++i];
      if (setAttributeUdn.empty() || setAttributeName.empty()) {
        error = "--set-attribute takes a UDN, a name and a value";
        return false;
      }
    } else if (name == "--default-config" && i + 2 < args.size()) {
      defaultConfigName = args[++i];
      defaultConfigValue = args[++i];
      // Only the installation's configuration: the program's own settings stay the store's.
      if (defaultConfigName.rfind("SYS_CFG_", 0) != 0 || defaultConfigName.size() == 8) {
        error = "--default-config takes a SYS_CFG_ name and a value";
        return false;
      }
    } else if (name == "--bulk-records" && hasValue) {
      bulkRecordsFile = args[++i];
      if (bulkRecordsFile.empty()) {
        error = "--bulk-records takes a file";
        return false;
      }
    } else {
      error = "unknown or incomplete option " + name;
      return false;
    }
  }
  // Tested after the loop, so the place of --dir and --address among the options does not matter.
  if (dir.empty()) {
    error = "--dir is missing";
    return false;
  }
  if (address.empty()) {
    error = "--address is empty";
    return false;
  }
  return true;
}

SmLoginThrottleOptions SmLoginThrottleSettings(SmStore& store) {
  // The longest wait stays well inside the console's fifteen seconds for a
  // login's answer.
  constexpr std::uint64_t kMostFailures = 1000000;
  constexpr std::uint64_t kMostDelayMs = 10000;
  SmLoginThrottleOptions throttle;
  // A row ties a setting's name to its permitted range and to the field of throttle that it fills,
  // so a further setting needs just another row. The pointers lead into the local above, which
  // outlives the table's use. Unlike the other settings, the quiet time may not be 0.
  const struct {
    const char* name;
    std::uint64_t low;
    std::uint64_t high;
    int* value;
  } kSettings[] = {
      {"login_pair_failures", 0, kMostFailures, &throttle.pairFailures},
      {"login_peer_failures", 0, kMostFailures, &throttle.peerFailures},
      {"login_user_failures", 0, kMostFailures, &throttle.userFailures},
      {"login_first_delay_ms", 0, kMostDelayMs, &throttle.firstDelayMs},
      {"login_max_delay_ms", 0, kMostDelayMs, &throttle.maxDelayMs},
      {"login_quiet_seconds", 1, 86400, &throttle.quietSeconds},
  };
  for (const auto& setting : kSettings) {
    // A missing or unreadable setting keeps its default.
    ParseNumber(ReadSetting(store, setting.name), setting.low, setting.high, *setting.value);
  }
  return throttle;
}

// The root's UDN is passed in, while the embedded devices get new ones on each call. They still
// stay the same over restarts, because SmRun calls this only when the description file is absent.
std::string SmDescriptionText(const std::string& rootUdn) {
  // The locator service sits two levels down, on a Basic device nested inside the locator device,
  // which itself has no service list.
  const std::string locator = Device("urn:schemas-varno-com:device:SystemManagerLocatorDevice:1",
                                     "System manager locator", NewUdn(), "",
                                     Device("urn:schemas-upnp-org:device:Basic:1", "System manager locator",
                                            NewUdn(), Service("SystemManagerLocator")));
  const std::string embedded =
      VarnoDevice("Varno", "System manager", Service("DiagnosticReporting")) + locator +
      VarnoDevice("EventArbiter", "Event arbiter",
                  Service("EventArbitration") + Service("CombinedEventConfiguration")) +
      VarnoDevice("SystemLogDevice", "System log", Service("SystemLog")) +
      VarnoDevice("EventRouter", "Event router", Service("EventLogging") + Service("SyncEvent")) +
      VarnoDevice("ScriptManager", "Script manager", Service("ScriptControl") + Service("ScriptingSchedule"));
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion>" +
         Device("urn:schemas-varno-com:device:SystemManagerDevice:1", "System manager", rootUdn,
                Service("DeviceRegistry") + Service("Key") + Service("UserAndRole"), embedded) +
         "</root>\n";
}

// The base port takes keys and the next one serves HTTP: 4000 gives "ready key=4000 http=4001",
// then the fingerprint, then the UDN. Without a fingerprint its field is left out, not written
// empty, so a reader must go by the field names and not by their position.
std::string SmReadyLine(int basePort, const std::string& fingerprint, const std::string& udn) {
  return "ready key=" + std::to_string(basePort) + " http=" + std::to_string(basePort + 1) +
         (fingerprint.empty() ? std::string() : " fingerprint=" + fingerprint) + " udn=" + udn + "\n";
}

// Returns 1 when the set-up fails, the job's own result after an administrative job, and otherwise
// what the device's Run returned. The order is fixed by what depends on what: directory, store,
// files and jobs come first, then the service objects, the key port and at last the device.
int SmRun(const SmOptions& options, const std::string& programPath) {
  std::shared_ptr<SmStore> store;
  try {
    // The store and the description files are named by relative paths, so the directory has to be
    // entered before they are touched.
    if (::chdir(options.dir.c_str()) != 0) {
      ZtOS::ZtWriteLog(3, "SystemManager: cannot enter %s (error %d)", options.dir.c_str(), errno);
      return 1;
    }
    store = std::make_shared<SmStore>(".");
    const std::string root = RootUdn(*store);
    // An existing description is kept, and with it the UDNs of the embedded devices.
    if (ZtOS::ZtFileExists(kDescription) == 0) {
      ::mkdir("Public", 0755);
      if (!WriteFile(kDescription, SmDescriptionText(root))) {
        ZtOS::ZtWriteLog(3, "SystemManager: cannot write %s", kDescription);
        return 1;
      }
    }
    WriteServiceDescriptions();
    SeedLibraryMap(programPath);
    // The one-off jobs return before the device is made or a port is opened. If several are asked
    // for, just the first in this order is done: password, attribute, default configuration, bulk
    // records.
    if (!options.setPasswordUser.empty()) return SetPasswordFromInput(store, options.setPasswordUser);
    if (!options.setAttributeUdn.empty()) {
      sm::SmRegistry(store).PutOperatorAttribute(options.setAttributeUdn, options.setAttributeName,
                                                 options.setAttributeValue);
      return 0;
    }
    if (!options.defaultConfigName.empty()) {
      sm::SmRegistry(store).PutDefaultSysConfig(options.defaultConfigName, options.defaultConfigValue);
      return 0;
    }
    if (!options.bulkRecordsFile.empty()) return WriteBulkFile(*store, options.bulkRecordsFile);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 1;
  }
  // The program's own control point reaches this process for its key and
  // its registry, never a system manager found on the network.
  const std::string self = options.address + ":" + std::to_string(options.basePort);
  ::setenv("VARNO_SM_NET_CONFIG", self.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (options.announce) UpnpAddSsdpPort(kSmSsdpPort, 0);
  // The SDK's plain SOAP comes unsigned, control points and devices before
  // their keys are accepted sign with keys not held here: both are answered
  // as unverified callers, not refused.
  ZentorrControlPoint::security.SetAcceptUnverified(true);

  // Reference-counted, like the manager and the key query below: these three are held as raw
  // pointers and given up with Release(-1) on both ways out, not deleted.
  auto* device = new SmDevice();
  std::shared_ptr<SmKeyStore> keys;
  std::unique_ptr<SmKeyServer> keyServer;
  std::unique_ptr<SmPtzServer> ptzServer;
  SmServiceManager* manager = nullptr;
  SmKeyQuery* keyQuery = nullptr;
  std::shared_ptr<SmRegistry> registry;
  std::shared_ptr<SmEventRelay> relay;
  try {
    keys = std::make_shared<SmKeyStore>(store);
    SmUsersOptions userOptions;
    userOptions.expressionHolds = SmAttrExprHolds;
    userOptions.throttle = SmLoginThrottleSettings(*store);
    auto users = std::make_shared<SmUsers>(store, userOptions);
    auto userAdmin = std::make_shared<SmUserAdmin>(store, users);
    // The first start's administrator; its password only ever in the file.
    if (users->SeedAdmin(SmUsers::kInitialPasswordFile)) {
      userAdmin->SeedTokenSets(SmUserAdmin::kTokenSetSeedFile);
      WriteAll(2, "SystemManager: the initial administrator password is in " + options.dir + "/" +
                      SmUsers::kInitialPasswordFile + "\n");
    }
    // The lambda holds users by shared pointer, so the check stays usable for as long as the key
    // store, the registry or the queries keep it.
    const SmRights rights([users](const std::string& userId, const std::string& token) {
      return users->MayWrite(userId, token);
    });
    keys->SetRights(rights);
    // Reads the key through the device at the time of the call, so it can be passed on before the
    // device is up. It holds a bare pointer, which is why the key server is stopped before the
    // device is released.
    auto identity = [device](std::string& udn, std::string& n, std::string& e) {
      return OwnIdentity(*device, udn, n, e);
    };
    auto locator = std::make_shared<SmLocator>(options.address, options.basePort,
                                               [identity](std::string& n, std::string& e) {
                                                 // The locator wants just the key parts, so the UDN
                                                 // is fetched and dropped.
                                                 std::string udn;
                                                 return identity(udn, n, e);
                                               });
    registry = std::make_shared<SmRegistry>(store);
    registry->SetRights(rights);
    registry->SetOwnRoot(RootUdn(*store));
    registry->SetTestLapse(options.testLapseSeconds);
    manager = new SmServiceManager(store, keys, locator, registry);
    manager->Lend(SmUsers::Guid(), users);
    auto queries = std::make_shared<SmRegistryQueries>(store);
    queries->SetRights(rights);
    manager->Lend(SmRegistryQueries::Guid(), queries);
    manager->Lend(SmDeviceAlive::Guid(),
                  std::make_shared<SmDeviceAlive>(registry, SmDeviceAlive::HttpFetch, Now));
    auto systemLog = std::make_shared<SmSystemLog>(store);
    systemLog->StartPruning(std::chrono::hours(1));
    manager->Lend(SmSystemLog::Guid(), systemLog);
    // The event arbiter's and the event router's managers; events they are
    // told of go to the system log.
    relay = std::make_shared<SmEventRelay>(
        store, options.address,
        SmSystemLogWriter(systemLog, "urn:schemas-varno-com:service:EventArbitration:1"));
    manager->Lend(SmEventRelay::Guid(), relay);
    manager->Lend(SmCombinedEvents::Guid(), std::make_shared<SmCombinedEvents>(store));
    auto router = std::make_shared<SmRouter>(SmRouter::Poll());
    router->SetLog(SmSystemLogWriter(systemLog, "urn:schemas-varno-com:service:EventLogging:1"));
    manager->Lend(SmRouter::Guid(), router);
    manager->Lend(SmSyncEvents::Guid(), std::make_shared<SmSyncEvents>(store));
    // A missing or unreadable setting keeps the lock book's own cap.
    int maxLock = options.ptzMaxLockSeconds;
    // Parse takes no value below 1 for this option, so 0 means that none was given. The option
    // thus wins over the stored setting.
    if (maxLock == 0) ParseNumber(ReadSetting(*store, "ptz_max_lock_seconds"), 1, 86400, maxLock);
    // Driving goes on to the cameras through the device's own control point.
    auto ptzRelay = std::make_shared<SmPtzRelay>(store, [device] { return device->GetControlPoint(); });
    SmPtzDrive drive;
    drive.velocity = [ptzRelay](int login, const std::string& camera, int x, int y, int z) {
      return ptzRelay->Velocity(login, camera, x, y, z);
    };
    drive.zoom = [ptzRelay](int login, const std::string& camera, unsigned inOut) {
      return ptzRelay->Zoom(login, camera, inOut);
    };
    ptzServer = std::make_unique<SmPtzServer>(std::make_shared<SmPtzLocks>(users, maxLock), std::move(drive));
    auto scripts = std::make_shared<SmScripts>(
        store, users, "Public", "http://" + options.address + ":" + std::to_string(options.basePort + 1));
    manager->Lend(SmScripts::Guid(), scripts);
    // The ScriptControl service asks for the interface, not the class.
    manager->Lend(IScriptControlManager::Guid(),
                  std::shared_ptr<IScriptControlManager>(std::make_shared<SmScriptControlManager>(scripts)));
    manager->Lend(SmUserAdmin::Guid(), userAdmin);
    device->SetServiceManager(manager);
    device->SetUsers(users);
    keyQuery = new SmKeyQuery(keys);
    device->SetKeyQuery(keyQuery);
    // Made last, so a key server that exists shows that the whole set-up above went through. An
    // exception on the way leaves it null, and the check below then ends the run.
    keyServer = std::make_unique<SmKeyServer>(*keys, identity);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  }
  // Listening before the device starts: its own control point registers here.
  peerserve::Limits keyLimits = SmKeyServer::DefaultLimits();
  keyLimits.readSeconds = options.keyReadSeconds;
  keyLimits.maxPerPeer = options.maxConnectionsPerAddress;
  keyLimits.maxConnections = options.maxConnections;
  if (!keyServer || !keyServer->Start(options.address, options.basePort, keyLimits)) {
    ZtOS::ZtWriteLog(3, "SystemManager: cannot take the key registration port %d", options.basePort);
    // After an early exception the manager and the key query can still be null, hence the tests
    // here.
    device->Release(-1);
    if (manager != nullptr) manager->Release(-1);
    if (keyQuery != nullptr) keyQuery->Release(-1);
    return 1;
  }
  // Lapse and change events run while the device does.
  SmLapseTimer lapse(registry, Now, std::chrono::milliseconds(kLapsePeriodMs));
  // Holds the bare device pointer in its callback, so it has to be stopped before the device is
  // released.
  SmStateEvents events(
      registry, [device](IXMLSerializable* delta) { return SendRegistryEvent(*device, delta); },
      std::chrono::milliseconds(kEventPeriodMs));
  // Without it the console drives cameras through the framework's agents.
  peerserve::Limits ptzLimits = keyLimits;
  ptzLimits.readSeconds = options.ptzReadSeconds;
  // A PTZ port that cannot be taken is logged and the run goes on, unlike the key port, without
  // which it ends. A port of 0 leaves the server unstarted.
  if (ptzServer && options.ptzPort != 0 && !ptzServer->Start(options.address, options.ptzPort, ptzLimits)) {
    ZtOS::ZtWriteLog(3, "SystemManager: cannot take the PTZ control port %d", options.ptzPort);
  }
  std::atomic<bool> ended{false};
  // Run below blocks the main thread, so the wait for the device happens on this one. It looks
  // every 20 ms and gives up after 120000 ms, which is two minutes, or once ended is set. If the
  // device does not become active, neither the timers nor the ready line come.
  std::thread ready([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyWaitMs);
    while (!ended && std::chrono::steady_clock::now() < until) {
      if (device->IsActive() != 0) {
        // The own tree goes on record before lapses are looked for and changes are sent. The ready
        // line comes last, so whoever waits for it finds these steps done.
        RecordOwnTree(store, options);
        lapse.Start();
        events.Start();
        WriteAll(options.readyFd,
                 SmReadyLine(options.basePort, OwnFingerprint(*device), device->GetDeviceUDN()));
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // Blocks until the device ends. The sum fits an unsigned short because Parse caps the base port
  // at 65534.
  const int code = device->Run(kDescription, options.address.c_str(),
                               static_cast<unsigned short>(options.basePort + 1), nullptr);
  // The flag cuts the wait short, and the join has to come before the stops below: otherwise the
  // ready thread could start the timers after they had been stopped, while the device is being
  // released.
  ended = true;
  ready.join();
  // Events are sent through the device and registrations read its key, so their sources are
  // stopped while it still exists.
  events.Stop();
  lapse.Stop();
  if (relay) relay->Stop();
  keyServer->Stop();
  if (ptzServer) ptzServer->Stop();
  device->Release(-1);
  // No null tests are needed here: this point is reached only with a key server, which is made
  // after the manager and the key query.
  manager->Release(-1);
  keyQuery->Release(-1);
  return code;
}

}  // namespace sm
