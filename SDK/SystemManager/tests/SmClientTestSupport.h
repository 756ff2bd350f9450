// SmClientTestSupport.h: a scripted SOAP peer of the client's tests, which answers each operation from a
// script and records every request, and what the cases share in reading them.
#ifndef SYSTEMMANAGER_TESTS_SMCLIENTTESTSUPPORT_H
#define SYSTEMMANAGER_TESTS_SMCLIENTTESTSUPPORT_H

#include "SystemManagerWrapperPrivate.h"
#include "ZtTesting/HttpResponder.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace smclienttest {

/// A reply envelope whose body holds `body` (the service prefixes
/// "DeviceRegistry", "UserAndRole" and "SystemManagerLocator" declared).
std::string Envelope(const std::string& body);
/// A SOAP Server fault.
std::string Fault(const std::string& text = "Refused");

/// One request as the peer read it: its operation (the SOAPAction's part
/// after "#"), its service (the part before, without the URN frame) and body.
struct Call {
  std::string op;
  std::string service;
  std::string path;
  std::string body;
  /// The text of the first element `name` (its content, without markup), or
  /// "<absent>".
  std::string Element(const std::string& name) const;
  /// The element `name` whole, tags included, or "".
  std::string Markup(const std::string& name) const;
  /// The SOAP header's content.
  std::string Header() const { return Markup("SOAP-ENV:Header"); }
};

/// The loopback peer: each operation answers the envelope of the body its
/// script gives (an empty body, or an operation without a script, answers a
/// fault); a script may use the request.
class ScriptedPeer {
 public:
  using Script = std::function<std::string(const Call&)>;
  ScriptedPeer();
  bool Ok() const { return m_http.Ok(); }
  int Port() const { return m_http.Port(); }
  /// Answers `op` with the envelope of `body` ("" answers a fault).
  void Answer(const std::string& op, const std::string& body);
  void Answer(const std::string& op, Script script);
  /// Every request so far.
  std::vector<Call> Calls() const;
  /// The operations of the requests so far, in order.
  std::vector<std::string> Ops() const;
  void Clear();
  zttest::HttpResponder& Http() { return m_http; }

 private:
  std::string Serve(const zttest::HttpRequest& request);

  mutable std::mutex m_lock;
  std::map<std::string, Script> m_scripts;
  std::vector<Call> m_calls;
  zttest::HttpResponder m_http;
};

/// The private implementation pointed at the peer, with short time-outs.
void PointAt(VarnoAPI::SystemManagerWrapperPrivate& client, const ScriptedPeer& peer);

/// A storage that records its calls as "add <udn> <text>" and "update <udn> <text>".
class RecordingStorage : public VarnoAPI::IDeviceStorage {
 public:
  void Clear() override { calls.push_back("clear"); }
  int RemoveDevice(const char*) override { return 0; }
  int AddDevice(const char* udn, const char* text) override {
    calls.push_back(std::string("add ") + udn + " " + text);
    return 1;
  }
  int HasDevice(const char*) override { return 0; }
  int UpdateDevice(const char* udn, const char* text) override {
    calls.push_back(std::string("update ") + udn + " " + text);
    return 1;
  }
  std::vector<std::string> calls;
};

/// Frees the pairs' texts and the pairs of an info.
void FreeInfo(VarnoAPI::AttributeValueInfo* info);
/// Frees every info's texts, then the list.
void FreeList(VarnoAPI::AttributeValueInfoList* list);

}  // namespace smclienttest

#endif
