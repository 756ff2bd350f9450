// ConsoleServiceFrame.h: what the console device's services that act on the main window share: the
// monitor their service id names, the main window for one action, the caller, argument readers and
// the refusal of every failure of their own.
#ifndef ZT_DEVICESERVICES_CONSOLESERVICEFRAME_H
#define ZT_DEVICESERVICES_CONSOLESERVICEFRAME_H

#include "System/RemoteUiMonitor.h"

#include <QString>

#include <functional>
#include <new>
#include <string>

class IDUIMainWindow;
class IZtPlugin;
class IXMLSerializable;
class StreamParameters;
class UpnpActionRequest;
class UpnpSubscriptionRequest;
class ZentorrDevice;
class ZentorrService;

namespace remoteui {

/// The part of a service id before the service's type.
constexpr const char* SERVICE_ID_PREFIX = "urn:varno-com:serviceId:";
/// The main window's plug-in name in the engine's factory.
constexpr const char* MAIN_WINDOW_PLUGIN = "MainWindow";

/// The entry of a console service `S` of service type `type`, version "1": clears `*out`, checks
/// the URN (-11 not a URN, -13 another domain, -14 another type, -15 another version), makes the
/// service with its owner: 1, or -5 when none was made. With `catchFailures` any exception on the
/// way is -6 with `*out` still null; without, it passes to the device runtime. The service is handed
/// out as `Out` (ZentorrService in an entry, whose type is the one the loader calls it through).
int CheckConsoleServiceUrn(const char* urn, const char* type);
template <class Out, class S = Out>
int NewConsoleService(ZentorrDevice* owner, const char* urn, Out** out, const char* type,
                      bool catchFailures) {
  if (out == nullptr) return -6;
  *out = nullptr;
  auto make = [&]() -> int {
    const int checked = CheckConsoleServiceUrn(urn, type);
    if (checked != 1) return checked;
    S* made = new (std::nothrow) S(owner);
    if (made == nullptr) return -5;
    *out = made;
    return 1;
  };
  if (!catchFailures) return make();
  try {
    return make();
  } catch (...) {
    *out = nullptr;
    return -6;
  }
}

/// Accepts a subscription with an empty initial event: these services have no evented state.
void AcceptEmptySubscription(ZentorrService& service, UpnpSubscriptionRequest& request);

/// The monitor index a service id names, read as sscanf reads "<prefix><type>-%d": the prefix, the
/// type and the hyphen exactly, then a decimal number (leading blanks and a sign taken, whatever
/// follows the digits ignored: "...-2abc" is monitor 2). The index is the number - 1, so "-0" gives
/// -1. false when the id does not match up to the number, or the number is beyond int.
bool MonitorIndexOf(const std::string& serviceId, const char* type, int& index);

/// A number argument as atoi reads it: base 10, the leading number of the text ("12abc" gives 12),
/// 0 for text that starts with no number; beyond int it is clamped.
int ToNumber(const std::string& text);
/// A speed argument: the leading decimal fraction of the text ("-0.5", "2", "1.5x" gives 1.5) in
/// the C locale, whatever the console's locale; 0 for text that starts with no number, and for
/// infinities and overflow.
float ToSpeed(const std::string& text);

/// A text argument: "" when it is missing, and when it holds elements rather than text (a value
/// object sent as child elements).
std::string ArgumentText(UpnpActionRequest& request, const char* name);
/// Reads a value-object argument into `object`: its text, when it has some, as the escaped XML
/// form of the object (wrapped in an element of the argument's name); else its child elements.
/// false when neither could be read.
bool ReadValueObject(UpnpActionRequest& request, const char* name, IXMLSerializable* object);

/// The id of the stream session `params` carry; empty when they carry none (none is made).
std::string SessionIdOf(StreamParameters& params);
/// The device the stream of `params` comes from: the first part of their session's output URI;
/// empty when they carry no session.
std::string OutputUdnOf(StreamParameters& params);

/// Who asks for an action, as the device runtime exposes it: the user id the runtime left in the
/// request (it empties one whose signature was not verified), and the request's UCN only alongside
/// such a user id. Both empty for an unverified caller.
struct Caller {
  QString userId;
  QString ucn;
};
Caller CallerOf(UpnpActionRequest& request);

/// Answers 401 "Invalid Action", dropping any response made before.
void Refuse(UpnpActionRequest& request);

/// The main window from the engine's factory for one action, with the factory's reference, which
/// is released when the scope ends. Null when it does not exist yet, when the factory threw a
/// framework exception, or for a plug-in under its name that is not the main window (given back at
/// once).
class MainWindowRef {
 public:
  MainWindowRef();
  ~MainWindowRef();
  MainWindowRef(const MainWindowRef&) = delete;
  MainWindowRef& operator=(const MainWindowRef&) = delete;
  IDUIMainWindow* Get() const { return m_window; }

 private:
  IZtPlugin* m_plugin;
  IDUIMainWindow* m_window;
};

/// One action of a service that acts on the main window, as the frame hands it to the service.
struct Action {
  UpnpActionRequest& request;
  ZentorrService& service;
  IDUIMainWindow& mainWindow;
  /// The monitor index of the service id (the main window's board).
  int monitor;
  std::string name;
  Caller caller;

  /// Whether the action's name is `actionName` (exact and case-sensitive).
  bool Is(const char* actionName) const { return name == actionName; }
  /// The response in the service's namespace; made again, it replaces the one before.
  void Respond();
  /// Stamps `event` with the caller and hands it to the main window, which takes it. A dropped or
  /// refused event is answered 401 and gives false; handled, queued and timed out give true.
  bool Post(CRemoteUiMonitor* event);
  /// Post without stamping the caller: the event keeps the user id and UCN it has.
  bool PostWithoutCaller(CRemoteUiMonitor* event);
  /// The "REMOTE_UI <service>: [nMonitorID=..., actionName=..., userID=..., UCN=...] <time>" line
  /// on the Qt debug channel, only when the main window's IsDebugRemoteAll() is on; the second form
  /// adds nChannelID after the monitor.
  void DebugLine(const char* serviceType) const;
  void DebugLine(const char* serviceType, int channel) const;
};

/// The frame of OnActionRequest: the monitor index from the service id (`type` is the service's
/// type), the main window, then `body` with the action. Every failure of its own, a framework
/// exception (CRkException) thrown by `body` included, is answered 401 "Invalid Action"; other
/// exceptions pass to the device runtime. The main window is released on every path.
void RunAction(ZentorrService& service, UpnpActionRequest& request, const char* type,
               const std::function<void(Action&)>& body);

}  // namespace remoteui

#endif
