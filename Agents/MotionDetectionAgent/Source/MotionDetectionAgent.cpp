// MotionDetectionAgent.cpp: the motion detection agent's actions and reply dispatch.
#include "System/MotionDetectionAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IMotionDetectionAsync.h"
#include "System/MDConfig.h"
#include "System/MDRegionList.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace MOTION_DETECTION;

namespace {

// Goes into every fault as the place of origin, together with one of the line constants below.
constexpr const char* kSrc = "Source/MotionDetectionAgent";
// Holds for the Sync and the Async calls alike, since all of them go through Exchange.
constexpr int kTimeout = 15;
// The operation named in the dispatch's own faults, whatever the action; the line constant tells
// which argument was missing.
constexpr const char* kDispatch = "MotionDetectionAgent::OnActionResponse";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 115;
// These are fixed numbers and do not follow the code when it moves. The Sync and Async forms have
// different ones, so a reported fault tells which form was called.
constexpr unsigned kLineSetEnabledAsync = 160;
constexpr unsigned kLineSetEnabledSync = 174;
constexpr unsigned kLineGetEnabledAsync = 190;
constexpr unsigned kLineGetEnabledSync = 207;
constexpr unsigned kLineSetMDRegionsAsync = 225;
constexpr unsigned kLineSetMDRegionsSync = 239;
constexpr unsigned kLineGetMDRegionsAsync = 255;
constexpr unsigned kLineGetMDRegionsSync = 269;
constexpr unsigned kLineClearMDRegionsAsync = 285;
constexpr unsigned kLineClearMDRegionsSync = 298;
constexpr unsigned kLineGetGridSizeAsync = 314;
constexpr unsigned kLineGetGridSizeSync = 335;
constexpr unsigned kLineGetMaxSensitivityAsync = 351;
constexpr unsigned kLineGetMaxSensitivitySync = 368;
constexpr unsigned kLineGetMaxRegionsAsync = 382;
constexpr unsigned kLineGetMaxRegionsSync = 399;
constexpr unsigned kLineGetAlarmStateSync = 419;
constexpr unsigned kLineGetAlarmStateAsync = 432;
constexpr unsigned kLineGetMDConfigurationSync = 450;
constexpr unsigned kLineGetMDConfigurationAsync = 463;
constexpr unsigned kLineSetMDConfigurationSync = 477;
constexpr unsigned kLineSetMDConfigurationAsync = 491;
constexpr unsigned kLineResetMDConfigurationSync = 504;
constexpr unsigned kLineResetMDConfigurationAsync = 516;
// A reply without its value, one line per argument.
constexpr unsigned kLineNoEnabled = 556;
constexpr unsigned kLineNoRegionList = 569;
// Rows and columns have a line each, so a fault shows which half of the grid size was absent.
constexpr unsigned kLineNoRows = 583;
constexpr unsigned kLineNoColumns = 586;
constexpr unsigned kLineNoMaxSensitivity = 597;
constexpr unsigned kLineNoMaxRegions = 607;
constexpr unsigned kLineNoAlarmState = 617;
// A value object the dispatch could not have made.
constexpr unsigned kLineDispatchFactory = 560;

// Stands in on either side of an exchange: as "add" it leaves the request without arguments, as
// "read" it ignores the reply.
void NoArguments(UpnpActionRequest& /*request*/) {}

// One exchange on the base path with the time-out 15.
template <typename Add, typename Read>
void Exchange(MotionDetectionAgent& agent, const char* action, bool wait, Add&& add, Read&& read) {
  // "add" fills in the request and "read" takes values from the reply; "wait" is what sets a Sync
  // call apart from an Async one.
  ExchangeBase(agent, action, wait, kTimeout, add, read);
}

// An action without a value in its reply.
template <typename Add>
void Plain(MotionDetectionAgent& agent, const char* action, bool wait, Add&& add) {
  Exchange(agent, action, wait, add, NoArguments);
}

// The text of a reply argument, empty when absent.
// Synchronous reads into a caller's value; a null one takes nothing.
template <typename T, typename Decode>
void ReadInto(MotionDetectionAgent& agent, const char* action, const char* name, T* out, Decode decode) {
  // The exchange takes place even when "out" is null; only the decoding and the storing are left
  // out. A failed call is therefore still reported to a caller who passes null.
  Exchange(agent, action, true, NoArguments, [&](UpnpActionRequest& reply) {
    // An argument missing from the reply is decoded as empty text and raises no fault here. The
    // dispatch is stricter and goes through Required.
    const std::string text = ReplyText(reply, name);
    if (out != nullptr) *out = decode(text);
  });
}

// Fills the caller's own object from the reply, so nothing new is created and ownership does not
// change.
void ReadObject(MotionDetectionAgent& agent, const char* action, const char* name, IXMLSerializable* value) {
  // Whether it could be read is not the call's outcome.
  Exchange(agent, action, true, NoArguments,
           [&](UpnpActionRequest& reply) { reply.GetResponseArgument(name, value); });
}

// The text of an argument the dispatch needs: its absence is the sink's
// action error.
std::string Required(UpnpActionResponse& reply, const char* name, unsigned line) {
  std::string text;
  // A result of 0 means that the argument was not there. The throw leaves the function, so "text"
  // is returned only when it was really read.
  if (reply.GetResponseArgument(name, text) == 0) RkThrowInvalidArg(name, kDispatch, line, kSrc);
  return text;
}

}  // namespace

// The factory is created here but loaded only in Start, so constructing an agent loads no value
// types.
MotionDetectionAgent::MotionDetectionAgent(DeviceAgent* owner, const char* domain, const char* type,
                                           const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

// Fixes domain, type and version to those of this service; the default constructor below comes
// through here too, with no owner.
MotionDetectionAgent::MotionDetectionAgent(DeviceAgent* owner)
    : MotionDetectionAgent(owner, "schemas-varno-com", SERVICE_TYPE, SERVICE_VERSION) {}

MotionDetectionAgent::MotionDetectionAgent() : MotionDetectionAgent(nullptr) {}

MotionDetectionAgent::~MotionDetectionAgent() {
  // No reply may enter while the agent is half destroyed; the factory then
  // goes with the members, before the base.
  try {
    // The base version is named outright because virtual calls in a destructor no longer reach
    // derived classes. Exceptions are swallowed, since one that left a destructor would end the
    // program.
    ServiceAgent::Stop();
  } catch (...) {
  }
}

// Answers the agent's own interface first and leaves all other ids to the base class. The cast
// matters: it hands out the address of the interface part, not that of the whole object.
E_RESULT MotionDetectionAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IMotionDetectionAgent::Guid(), static_cast<IMotionDetectionAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

// The value types are loaded before the base starts, because the dispatch creates region lists and
// configurations from this factory. If loading throws, the base is not started.
void MotionDetectionAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

// Stops the base only; the factory stays with the agent until it is destroyed.
void MotionDetectionAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* MotionDetectionAgent::GetFactory() { return m_factory->Hold(); }

// The check comes first, so a sink that fails it never reaches the base class. The dispatch later
// calls the sink through IMotionDetectionAsync, which is why that interface is required here.
void MotionDetectionAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IMotionDetectionAsync::Guid(), "MotionDetectionAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

// The pattern of all Async calls: send without waiting and return no result. The answer comes
// later through OnActionResponse, here as OnSetEnabledAsync. Rethrow ties a fault on the way to
// this method's line constant.
void MotionDetectionAgent::SetEnabledAsync(int enabled) {
  Rethrow(kSrc, kLineSetEnabledAsync, [&] {
    Plain(*this, ACT_NAME_SET_ENABLED, false,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_ENABLED, TextOfFlag(enabled)); });
  });
}

// Sends the same request as the Async form but waits for the outcome. The reply has no value, so
// success is simply a return without an exception.
void MotionDetectionAgent::SetEnabledSync(int enabled) {
  Rethrow(kSrc, kLineSetEnabledSync, [&] {
    Plain(*this, ACT_NAME_SET_ENABLED, true,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_ENABLED, TextOfFlag(enabled)); });
  });
}

void MotionDetectionAgent::GetEnabledAsync() {
  Rethrow(kSrc, kLineGetEnabledAsync, [&] { Plain(*this, ACT_NAME_GET_ENABLED, false, NoArguments); });
}

// A null pointer is accepted: the device is asked and nothing is stored. The monitor configuration
// agent, by contrast, refuses null for its numbers and texts.
void MotionDetectionAgent::GetEnabledSync(int* enabled) {
  Rethrow(kSrc, kLineGetEnabledSync,
          [&] { ReadInto(*this, ACT_NAME_GET_ENABLED, PAR_NAME_ENABLED, enabled, FlagOfExactText); });
}

// The list is put into the request as one argument, through its XML interface.
void MotionDetectionAgent::SetMDRegionsAsync(MDRegionList* regions) {
  Rethrow(kSrc, kLineSetMDRegionsAsync, [&] {
    Plain(*this, ACT_NAME_SET_MD_REGIONS, false,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_REGION_LIST, XmlOf(regions)); });
  });
}

void MotionDetectionAgent::SetMDRegionsSync(MDRegionList* regions) {
  Rethrow(kSrc, kLineSetMDRegionsSync, [&] {
    Plain(*this, ACT_NAME_SET_MD_REGIONS, true,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_REGION_LIST, XmlOf(regions)); });
  });
}

void MotionDetectionAgent::GetMDRegionsAsync() {
  Rethrow(kSrc, kLineGetMDRegionsAsync, [&] { Plain(*this, ACT_NAME_GET_MD_REGIONS, false, NoArguments); });
}

// The regions are read into the caller's list. A reply without them raises no fault, whereas the
// asynchronous path treats the same reply as an error.
void MotionDetectionAgent::GetMDRegionsSync(MDRegionList* regions) {
  Rethrow(kSrc, kLineGetMDRegionsSync,
          [&] { ReadObject(*this, ACT_NAME_GET_MD_REGIONS, PAR_NAME_REGION_LIST, XmlOf(regions)); });
}

void MotionDetectionAgent::ClearMDRegionsAsync() {
  Rethrow(kSrc, kLineClearMDRegionsAsync,
          [&] { Plain(*this, ACT_NAME_CLEAR_MD_REGIONS, false, NoArguments); });
}

void MotionDetectionAgent::ClearMDRegionsSync() {
  Rethrow(kSrc, kLineClearMDRegionsSync, [&] { Plain(*this, ACT_NAME_CLEAR_MD_REGIONS, true, NoArguments); });
}

// Decoded as an unsigned number, not as a flag like the enabled and alarm states.
void MotionDetectionAgent::GetMaxRegionsSync(unsigned int* maxRegions) {
  Rethrow(kSrc, kLineGetMaxRegionsSync, [&] {
    ReadInto(*this, ACT_NAME_GET_MAX_REGIONS, PAR_NAME_MAX_REGIONS, maxRegions, Uint32OfDecimal);
  });
}

void MotionDetectionAgent::GetMaxRegionsAsync() {
  Rethrow(kSrc, kLineGetMaxRegionsAsync, [&] { Plain(*this, ACT_NAME_GET_MAX_REGIONS, false, NoArguments); });
}

void MotionDetectionAgent::GetGridSizeAsync() {
  Rethrow(kSrc, kLineGetGridSizeAsync, [&] { Plain(*this, ACT_NAME_GET_GRID_SIZE, false, NoArguments); });
}

// Two values come from one reply, so ReadInto, which takes a single argument, does not fit.
void MotionDetectionAgent::GetGridSizeSync(unsigned int* rows, unsigned int* columns) {
  Rethrow(kSrc, kLineGetGridSizeSync, [&] {
    Exchange(*this, ACT_NAME_GET_GRID_SIZE, true, NoArguments, [&](UpnpActionRequest& reply) {
      const unsigned int readRows = Uint32OfDecimal(ReplyText(reply, PAR_NAME_ROWS));
      const unsigned int readColumns = Uint32OfDecimal(ReplyText(reply, PAR_NAME_COLUMNS));
      // Both texts are decoded before either is stored, so a fault while decoding leaves both of
      // the caller's numbers untouched. Either pointer may be null without affecting the other.
      if (rows != nullptr) *rows = readRows;
      if (columns != nullptr) *columns = readColumns;
    });
  });
}

void MotionDetectionAgent::GetMaxSensitivityAsync() {
  Rethrow(kSrc, kLineGetMaxSensitivityAsync,
          [&] { Plain(*this, ACT_NAME_GET_MAX_SENSITIVITY, false, NoArguments); });
}

void MotionDetectionAgent::GetMaxSensitivitySync(unsigned int* maxSensitivity) {
  Rethrow(kSrc, kLineGetMaxSensitivitySync, [&] {
    ReadInto(*this, ACT_NAME_GET_MAX_SENSITIVITY, PAR_NAME_MAX_SENSITIVITY, maxSensitivity, Uint32OfDecimal);
  });
}

// Uses the same flag decoding as GetEnabledSync; the dispatch decodes alarm states that way too,
// so both paths agree.
void MotionDetectionAgent::GetAlarmStateSync(int* alarmState) {
  Rethrow(kSrc, kLineGetAlarmStateSync, [&] {
    ReadInto(*this, ACT_NAME_GET_ALARM_STATE, PAR_NAME_ALARM_STATE, alarmState, FlagOfExactText);
  });
}

void MotionDetectionAgent::GetAlarmStateAsync() {
  Rethrow(kSrc, kLineGetAlarmStateAsync, [&] { Plain(*this, ACT_NAME_GET_ALARM_STATE, false, NoArguments); });
}

// Works like GetMDRegionsSync: the caller supplies the object, and a reply without a readable
// configuration is not reported.
void MotionDetectionAgent::GetMDConfigurationSync(MDConfig* config) {
  Rethrow(kSrc, kLineGetMDConfigurationSync,
          [&] { ReadObject(*this, ACT_NAME_GET_MD_CONFIGURATION, PAR_NAME_MD_CONFIG, XmlOf(config)); });
}

void MotionDetectionAgent::GetMDConfigurationAsync() {
  Rethrow(kSrc, kLineGetMDConfigurationAsync,
          [&] { Plain(*this, ACT_NAME_GET_MD_CONFIGURATION, false, NoArguments); });
}

void MotionDetectionAgent::SetMDConfigurationSync(MDConfig* config) {
  Rethrow(kSrc, kLineSetMDConfigurationSync, [&] {
    Plain(*this, ACT_NAME_SET_MD_CONFIGURATION, true,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_MD_CONFIG, XmlOf(config)); });
  });
}

void MotionDetectionAgent::SetMDConfigurationAsync(MDConfig* config) {
  Rethrow(kSrc, kLineSetMDConfigurationAsync, [&] {
    Plain(*this, ACT_NAME_SET_MD_CONFIGURATION, false,
          [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_MD_CONFIG, XmlOf(config)); });
  });
}

// The reply brings no configuration with it. A caller who needs the values after the reset has to
// ask with GetMDConfigurationSync.
void MotionDetectionAgent::ResetMDConfigurationSync() {
  Rethrow(kSrc, kLineResetMDConfigurationSync,
          [&] { Plain(*this, ACT_NAME_RESET_MD_CONFIGURATION, true, NoArguments); });
}

void MotionDetectionAgent::ResetMDConfigurationAsync() {
  Rethrow(kSrc, kLineResetMDConfigurationAsync,
          [&] { Plain(*this, ACT_NAME_RESET_MD_CONFIGURATION, false, NoArguments); });
}

// Turns a reply into the one sink callback that fits its action. An exception thrown while the
// values are read keeps that callback from being made.
void MotionDetectionAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyReporting<IMotionDetectionAsync>(
      *this, GetAgentLock(), response, IMotionDetectionAsync::kInterfaceId,
      [&](const std::string& action, IMotionDetectionAsync* sink) {
        // The names are compared exactly and each branch stands for one action. A reply with any
        // other name matches none and passes without a callback, so a new Async method needs a
        // branch here too.
        if (action == ACT_NAME_SET_ENABLED) {
          sink->OnSetEnabledAsync();
        } else if (action == ACT_NAME_GET_ENABLED) {
          // Required runs before the callback is entered, so a sink never gets a made-up state for
          // a missing argument.
          sink->OnGetEnabledAsync(FlagOfExactText(Required(response, PAR_NAME_ENABLED, kLineNoEnabled)));
        } else if (action == ACT_NAME_SET_MD_REGIONS) {
          sink->OnSetMDRegionsAsync();
        } else if (action == ACT_NAME_GET_MD_REGIONS) {
          // "value" holds the new list for this branch only and "regions" is just a typed view of
          // it, so the callback has to run before the branch ends. The object id must match the
          // class given to ValueAs.
          ReplyValue value(
              m_factory->NewValue(OBJECT_ID_MD_REGION_LIST, kDispatch, kLineDispatchFactory, kSrc));
          MDRegionList* regions = ValueAs<MDRegionList>(value.Get());
          // A reply without regions is an error here, so the sink never takes an unfilled list for
          // a device without regions.
          if (response.GetResponseArgument(PAR_NAME_REGION_LIST, XmlOf(regions)) == 0)
            RkThrowInvalidArg(PAR_NAME_REGION_LIST, kDispatch, kLineNoRegionList, kSrc);
          sink->OnGetMDRegionsAsync(regions);
        } else if (action == ACT_NAME_CLEAR_MD_REGIONS) {
          sink->OnClearMDRegionsAsync();
        } else if (action == ACT_NAME_GET_GRID_SIZE) {
          // Read into locals one after the other because C++ does not fix the order in which
          // arguments of a call are evaluated. If both are missing, the fault always names the
          // rows.
          const unsigned int rows = Uint32OfDecimal(Required(response, PAR_NAME_ROWS, kLineNoRows));
          const unsigned int columns = Uint32OfDecimal(Required(response, PAR_NAME_COLUMNS, kLineNoColumns));
          sink->OnGetGridSizeAsync(rows, columns);
        } else if (action == ACT_NAME_GET_MAX_SENSITIVITY) {
          sink->OnGetMaxSensitivityAsync(
              Uint32OfDecimal(Required(response, PAR_NAME_MAX_SENSITIVITY, kLineNoMaxSensitivity)));
        } else if (action == ACT_NAME_GET_MAX_REGIONS) {
          sink->OnGetMaxRegionsAsync(
              Uint32OfDecimal(Required(response, PAR_NAME_MAX_REGIONS, kLineNoMaxRegions)));
        } else if (action == ACT_NAME_GET_ALARM_STATE) {
          sink->OnGetAlarmStateAsync(
              FlagOfExactText(Required(response, PAR_NAME_ALARM_STATE, kLineNoAlarmState)));
        } else if (action == ACT_NAME_GET_MD_CONFIGURATION) {
          // Shares its line constant with the region list above, so a factory fault alone does not
          // show which of the two values was wanted.
          ReplyValue value(m_factory->NewValue(OBJECT_ID_MD_CONFIG, kDispatch, kLineDispatchFactory, kSrc));
          MDConfig* config = ValueAs<MDConfig>(value.Get());
          // Without "mdConfig" the callback still comes, with the defaults.
          response.GetResponseArgument(PAR_NAME_MD_CONFIG, XmlOf(config));
          sink->OnGetMDConfigurationAsync(config);
        } else if (action == ACT_NAME_SET_MD_CONFIGURATION) {
          sink->OnSetMDConfigurationAsync();
        } else if (action == ACT_NAME_RESET_MD_CONFIGURATION) {
          sink->OnResetMDConfigurationAsync();
        }
      },
      true);
}
