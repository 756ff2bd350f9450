// HostAgents.h: recording agents for the device runtime's tests: run status, time, shutdown, variables,
// status.
#ifndef ZT_ZTHOST_TESTS_HOSTAGENTS_H
#define ZT_ZTHOST_TESTS_HOSTAGENTS_H

#include "System/IRunStatus.h"
#include "System/ISystemStatus.h"
#include "System/SystemAgents.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"

#include <functional>
#include <string>
#include <vector>

namespace hosttest {

/// One shared journal, so that the order across agents shows.
typedef std::vector<std::string> Journal;

/// Answers the interfaces it is told to; writes "<name> <call>" for each call.
class RecordingAgent : public Zentorr<DynamicRef<MultiLock>>,
                       public RunStatusImpl,
                       public ITimeServer,
                       public ISystemShutdown,
                       public ISystemVariable {
 public:
  RecordingAgent(Journal& journal, const std::string& name) : m_journal(journal), m_name(name) {}
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return -9;
    if (runStatus && iid.IsEqual(IRunStatus::Guid())) return Give(static_cast<IRunStatus*>(this), out);
    if (timeServer && iid.IsEqual(ITimeServer::Guid())) return Give(static_cast<ITimeServer*>(this), out);
    if (shutdown && iid.IsEqual(ISystemShutdown::Guid()))
      return Give(static_cast<ISystemShutdown*>(this), out);
    if (variable && iid.IsEqual(ISystemVariable::Guid()))
      return Give(static_cast<ISystemVariable*>(this), out);
    if (diagnostic && iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(5020))) return Give(this, out);
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  int Count() {
    const int count = AddRef(1) - 1;
    Release(-1);
    return count;
  }

  void OnDevicePreStart(ZentorrDevice* d) override {
    Note("100 " + d->GetDeviceUDN());
    if (onPreStart) onPreStart();
  }
  void OnDevicePostStart(ZentorrDevice* d) override { Note("110 " + d->GetDeviceUDN()); }
  void OnDevicePostStop(ZentorrDevice* d) override { Note("130 " + d->GetDeviceUDN()); }
  void OnServicePostStart(ZentorrService* s) override { Note("150 " + s->GetServiceID()); }
  void OnServicePostStop(ZentorrService* s) override { Note("170 " + s->GetServiceID()); }
  void OnControlPointPreStart(ZentorrDevice* d) override { Note("180 " + d->GetDeviceUDN()); }
  void OnFullyStopped(ZentorrDevice* d) override { Note("230 " + d->GetDeviceUDN()); }

  void OnNtpServerUpdate(const char* address) override { Note(std::string("ntp ") + address); }
  void OnTimeZoneUpdate(int* gmt, int* dst) override {
    Note("tz " + std::to_string(*gmt) + "," + std::to_string(*dst));
  }
  void OnSoftwareUpdate(int* agree) override {
    Note("update");
    if (answer >= 0) *agree = answer;
  }
  void OnReloadConfiguration(int* agree) override {
    Note("reload");
    if (answer >= 0) *agree = answer;
  }
  void OnSystemShutdown() override { Note("shutdown"); }
  void OnSystemVariableUpdate(const char* name, const char* value) override {
    Note(std::string("var ") + name + "=" + value);
  }

  bool runStatus = true;
  bool timeServer = false;
  bool shutdown = false;
  bool variable = false;
  bool diagnostic = false;
  /// Set into the flag of update and reload; -1 leaves it.
  int answer = -1;
  /// Runs inside OnDevicePreStart.
  std::function<void()> onPreStart;

 private:
  template <class T>
  E_RESULT Give(T* part, INTERFACE_ZT* out) {
    *out = part;
    return 1;
  }
  void Note(const std::string& text) { m_journal.push_back(m_name + " " + text); }
  Journal& m_journal;
  std::string m_name;
};

/// A status agent: writes "<name> <call>".
class RecordingStatus : public ISystemStatus {
 public:
  RecordingStatus(Journal& journal, const std::string& name) : m_journal(journal), m_name(name) {}
  void OnDmAlive(const char*, const char*) override {}
  void OnDmByeBye() override {}
  void OnArbiterAlive(const char*, const char*) override {}
  void OnArbiterByeBye() override {}
  void OnSystemLogAlive(const char*, const char*) override {}
  void OnSystemLogByeBye() override {}
  void OnScriptManagerAlive(const char*, const char*) override {}
  void OnScriptManagerByeBye() override {}
  void OnNtpServerUpdate(const char* address) override { Note(std::string("ntp ") + address); }
  void OnSystemVariableUpdate(const char* name, const char* value) override {
    Note(std::string("var ") + name + "=" + value);
  }
  void OnSystemShutdown() override { Note("shutdown"); }
  void OnUserShutdown() override {}
  void OnReloadConfiguration(int* result) override {
    Note("reload");
    if (answer >= 0) *result = answer;
  }
  void OnSoftwareUpdate(int* result) override {
    Note("update");
    if (answer >= 0) *result = answer;
  }
  void OnDiagnosticQuery(int, DiagnosticState*) override {}
  void OnDiagnosticSubscription(UpnpEventNotification*) override {}
  void OnClearDiagnostic(int) override {}
  void OnTimeZoneUpdate(int zone, int offset) override {
    Note("tz " + std::to_string(zone) + "," + std::to_string(offset));
  }
  int answer = -1;

 private:
  void Note(const std::string& text) { m_journal.push_back(m_name + " " + text); }
  Journal& m_journal;
  std::string m_name;
};

}  // namespace hosttest

#endif
