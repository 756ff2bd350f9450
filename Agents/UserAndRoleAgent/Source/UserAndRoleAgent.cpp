// UserAndRoleAgent.cpp: the user-and-role agent's actions from one table, its start, sink check and reply
// dispatch.
#include "System/UserAndRoleAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLElement.h"
#include "System/ZtResult.h"

#include <cstdint>
#include <initializer_list>
#include <string>

using namespace AgentCommon;
using namespace DM_USER_AND_ROLE_SERVICE;

namespace {

typedef IDmUserAndRoleServiceAsync Sink;

constexpr const char* kSrc = "Source/DmUserAndRoleServiceAgent";
constexpr const char* kCatalogue = "System/MsgSystemGen";
constexpr const char* kClass = "DmUserAndRoleServiceAgent::";
constexpr unsigned kLineSetControlAsync = 4328;
constexpr int kAgentTimeout = 15;
constexpr int kSystemTimeout = 60;
/// The filter of PermTokenSetsByTokenFilter; the service names no constant for it.
constexpr const char* kParStrExpr = "strExpr";
/// A rights check whose reply lacks its answer: the UPnP layer's status for
/// a missing argument.
constexpr E_RESULT kNoAnswer = ZT_RESULT::kUnavailable;

/// Who an action is sent as, and how.
enum class Form {
  kAgent,     ///< through the base: the agent's user id, 15 s, "asyncId", only while started
  kSystem,    ///< straight to the control point as the system login, 60 s
  kOperator,  ///< as kSystem, under the agent's user id, which must name a logged-in user
  kChosen,    ///< straight to the control point as the caller's user, 15 s; the answer must be there
};

/// Where each method of an action throws: the reply's error code, then the
/// synchronous method's -21 and -6, then the asynchronous method's. The
/// agent's own refusals (a null out-parameter, no operator, no answer) are
/// thrown at the method's -21 line.
struct Lines {
  unsigned error;
  unsigned syncStd;
  unsigned syncOther;
  unsigned asyncStd;
  unsigned asyncOther;
};

struct Action;
/// Reads what the sink operation of an action takes from its reply and calls it.
typedef void (*Deliver)(Sink& sink, UpnpActionResponse& reply, const Action& action);

/// One action of the service: its name, form, throw points and reply.
struct Action {
  const char* name;
  Form form;
  Lines lines;
  Deliver deliver;
  /// The reply arguments the sink operation takes, in its order.
  const char* replies[2];
};

/// One request argument, in the order the service reads them.
struct Arg {
  enum Kind { kText, kValue, kSigned, kUnsigned } kind;
  const char* name;
  const char* text;
  IXMLSerializable* value;
  std::int64_t number;
};

/// Texts travel up to their first NUL, as the service's own reader stops there.
Arg Text(const char* name, const std::string& text) { return {Arg::kText, name, text.c_str(), nullptr, 0}; }
template <class V>
Arg Value(const char* name, V* value) {
  return {Arg::kValue, name, nullptr, XmlOf(value), 0};
}
Arg Signed(const char* name, int number) { return {Arg::kSigned, name, nullptr, nullptr, number}; }
Arg Unsigned(const char* name, unsigned int number) {
  return {Arg::kUnsigned, name, nullptr, nullptr, number};
}

/// One result of a synchronous call and where it goes.
struct Result {
  enum Kind { kNumber, kExactOne, kFlags, kText, kPage } kind;
  const char* name;
  void* target;
  /// A null target is skipped; otherwise it is refused before sending.
  bool optional;
};

Result Number(const char* name, int* target) { return {Result::kNumber, name, target, false}; }
Result NumberIfWanted(const char* name, int* target) { return {Result::kNumber, name, target, true}; }
Result ExactOne(const char* name, int* target) { return {Result::kExactOne, name, target, false}; }
Result ExactOneIfWanted(const char* name, int* target) { return {Result::kExactOne, name, target, true}; }
Result Flags(const char* name, unsigned int* target) { return {Result::kFlags, name, target, true}; }
Result TextOut(const char* name, std::string* target) { return {Result::kText, name, target, false}; }
Result Page(const char* name, IXMLSerializable* target) { return {Result::kPage, name, target, true}; }

std::string MethodOf(const Action& action, bool sync) {
  return std::string(kClass) + action.name + (sync ? "Sync" : "Async");
}

/// The administration runs under the operator's own id: an agent never told
/// who is logged in must not act as the system.
void CheckIdentity(ServiceAgent& agent, const Action& action, const std::string& method, unsigned line) {
  if (action.form != Form::kOperator) return;
  const std::string userID = agent.GetUserID();
  if (userID.empty() || userID == std::to_string(SYSTEM_LOGIN_ID))
    RkThrowInvalidArg("userID", method.c_str(), line, kSrc);
}

void AddArguments(UpnpActionRequest& request, std::initializer_list<Arg> args) {
  for (const Arg& arg : args) {
    switch (arg.kind) {
      case Arg::kText:
        request.AddReqStr(arg.name, arg.text);
        break;
      case Arg::kValue:
        request.AddRequestArgument(arg.name, arg.value);
        break;
      case Arg::kSigned:
        request.AddReqInt32(arg.name, static_cast<RK_INT32>(arg.number));
        break;
      case Arg::kUnsigned:
        request.AddReqUint32(arg.name, static_cast<RK_UINT32>(arg.number));
        break;
    }
  }
}

void Send(ServiceAgent& agent, const Action& action, UpnpActionRequest& request, bool sync,
          const int* userId) {
  if (action.form == Form::kAgent) {
    if (sync) {
      SendBaseSync(agent, request, kAgentTimeout);
    } else {
      SendBaseAsync(agent, request, kAgentTimeout);
    }
    return;
  }
  std::string userID;
  int timeout = kSystemTimeout;
  if (action.form == Form::kSystem) {
    userID = std::to_string(SYSTEM_LOGIN_ID);
  } else if (action.form == Form::kOperator) {
    userID = agent.GetUserID();
  } else {
    userID = userId != nullptr ? DecimalOfSigned(*userId) : agent.GetUserID();
    timeout = kAgentTimeout;
  }
  request.SetUserID(userID.c_str());
  if (sync) {
    SendDirectSyncWithoutUser(agent, request, timeout);
  } else {
    // The agent itself takes the reply: it arrives whether or not the agent
    // is started, and is matched to no sink generation.
    SendDirectAsyncWithoutUser(agent, request, static_cast<IZentorr*>(&agent), timeout);
  }
}

void ReadResult(UpnpActionRequest& request, const Result& result, bool required, unsigned line) {
  if (result.target == nullptr) return;
  if (required) {
    int status = ZT_RESULT::kOk;
    XMLElement found;
    if (request.FindArg(UpnpAction::RESPONSE, result.name, found, &status) == 0)
      RkThrow<0x0301116F>(kNoAnswer, kCatalogue, line, kSrc);
  }
  if (result.kind == Result::kPage) {
    request.GetResponseArgument(result.name, static_cast<IXMLSerializable*>(result.target));
    return;
  }
  std::string text;
  request.GetResponseArgument(result.name, text);
  switch (result.kind) {
    case Result::kNumber:
      *static_cast<int*>(result.target) = Int32OfDecimal(text);
      break;
    case Result::kExactOne:
      *static_cast<int*>(result.target) = text == "1" ? 1 : 0;
      break;
    case Result::kFlags:
      // The caller's flags stay when the service returns none.
      if (!text.empty()) *static_cast<unsigned int*>(result.target) = Uint32OfDecimal(text);
      break;
    case Result::kText:
      *static_cast<std::string*>(result.target) = text;
      break;
    case Result::kPage:
      break;
  }
}

/// A synchronous action: refusals first, then the request, the send, the
/// reply's error code and the results in order.
void Call(ServiceAgent& agent, const Action& action, std::initializer_list<Arg> args,
          std::initializer_list<Result> results, const int* userId = nullptr) {
  Rethrow(kSrc, action.lines.syncStd, action.lines.syncOther, [&] {
    const std::string method = MethodOf(action, true);
    const bool chosen = action.form == Form::kChosen;
    CheckIdentity(agent, action, method, action.lines.syncStd);
    for (const Result& result : results) {
      if (result.target == nullptr && (chosen || !result.optional))
        RkThrowInvalidArg(result.name, method.c_str(), action.lines.syncStd, kSrc);
    }
    AgentRequest request(agent, action.name);
    AddArguments(*request, args);
    Send(agent, action, *request, true, userId);
    const int error = request->GetErrorCode();
    if (error != 0)
      RkThrow<0x0301116F>(error, kCatalogue, chosen ? action.lines.syncStd : action.lines.error, kSrc);
    for (const Result& result : results) ReadResult(*request, result, chosen, action.lines.syncStd);
  });
}

/// An asynchronous action: the request handed over; its reply reaches the sink.
void Post(ServiceAgent& agent, const Action& action, std::initializer_list<Arg> args,
          const int* userId = nullptr) {
  Rethrow(kSrc, action.lines.asyncStd, action.lines.asyncOther, [&] {
    CheckIdentity(agent, action, MethodOf(action, false), action.lines.asyncStd);
    AgentRequest request(agent, action.name);
    AddArguments(*request, args);
    Send(agent, action, *request, false, userId);
  });
}

// The reply dispatch reads every number unsigned and stores it as it comes,
// so "-1" still arrives as -1.
int NumberOf(UpnpActionResponse& reply, const char* name) {
  return static_cast<int>(Uint32OfDecimal(ReplyText(reply, name)));
}

template <void (Sink::*Op)()>
void Nothing(Sink& sink, UpnpActionResponse&, const Action&) {
  (sink.*Op)();
}

template <void (Sink::*Op)(int*)>
void OneNumber(Sink& sink, UpnpActionResponse& reply, const Action& action) {
  int number = NumberOf(reply, action.replies[0]);
  (sink.*Op)(&number);
}

template <void (Sink::*Op)(int*, int*)>
void TwoNumbers(Sink& sink, UpnpActionResponse& reply, const Action& action) {
  int first = NumberOf(reply, action.replies[0]);
  int second = NumberOf(reply, action.replies[1]);
  (sink.*Op)(&first, &second);
}

template <void (Sink::*Op)(int*, unsigned int*)>
void NumberAndFlags(Sink& sink, UpnpActionResponse& reply, const Action& action) {
  int number = NumberOf(reply, action.replies[0]);
  unsigned int flags = static_cast<unsigned int>(NumberOf(reply, action.replies[1]));
  (sink.*Op)(&number, &flags);
}

template <void (Sink::*Op)(std::string*, int*)>
void TextAndNumber(Sink& sink, UpnpActionResponse& reply, const Action& action) {
  std::string text;
  reply.GetResponseArgument(action.replies[0], text);
  int number = NumberOf(reply, action.replies[1]);
  (sink.*Op)(&text, &number);
}

/// A page of its own for each reply, released when the sink returns.
template <class T, void (Sink::*Op)(CDmdListPage<T>*)>
void NewPage(Sink& sink, UpnpActionResponse& reply, const Action&) {
  CDmdListPage<T>* page = new CDmdListPage<T>();
  ReplyValue held(page);
  reply.GetResponseArgument(PAR_PAGE, XmlOf(page));
  (sink.*Op)(page);
}

/// The agent holds no page of the caller's item type: GetPage's reply is not read.
void NoPage(Sink& sink, UpnpActionResponse&, const Action&) { sink.OnGetPageAsync(nullptr); }

// The actions in the order of the class, each with its throw points.
constexpr Action kRoleDelete{ACT_ROLE_DELETE,
                             Form::kAgent,
                             {150, 177, 181, 206, 210},
                             &NumberAndFlags<&Sink::OnRoleDeleteAsync>,
                             {PAR_WAS_DELETED, PAR_FLAGS_OUT}};
constexpr Action kPermModify{
    ACT_PERM_MODIFY, Form::kOperator, {237, 248, 252, 287, 291}, &Nothing<&Sink::OnPermModifyAsync>, {}};
constexpr Action kUserAttrGetAll{ACT_USER_ATTR_GET_ALL,
                                 Form::kSystem,
                                 {317, 330, 334, 367, 371},
                                 &NewPage<CDmdAttr, &Sink::OnUserAttrGetAllAsync>,
                                 {}};
constexpr Action kUserLogin{ACT_USER_LOGIN,
                            Form::kAgent,
                            {390, 404, 408, 434, 438},
                            &OneNumber<&Sink::OnUserLoginAsync>,
                            {PAR_LOGIN_ID}};
constexpr Action kUserLoginByDbId{ACT_USER_LOGIN_BY_DB_ID,
                                  Form::kOperator,
                                  {3927, 3939, 3943, 3980, 3984},
                                  &OneNumber<&Sink::UserLoginByDbIdAsync>,
                                  {PAR_LOGIN_ID}};
constexpr Action kUserDelete{
    ACT_USER_DELETE, Form::kAgent, {458, 469, 473, 499, 503}, &Nothing<&Sink::OnUserDeleteAsync>, {}};
constexpr Action kPermTokenGetAll{ACT_PERM_TOKEN_GET_ALL,
                                  Form::kSystem,
                                  {530, 542, 546, 580, 584},
                                  &NewPage<CDmdPermToken, &Sink::OnPermTokenGetAllAsync>,
                                  {}};
constexpr Action kUserGetRoles{ACT_USER_GET_ROLES,
                               Form::kSystem,
                               {612, 624, 628, 665, 669},
                               &NewPage<CDmdRole, &Sink::OnUserGetRolesAsync>,
                               {}};
constexpr Action kPermTokenSetIsDefined{ACT_PERM_TOKEN_SET_IS_DEFINED,
                                        Form::kSystem,
                                        {695, 709, 713, 747, 751},
                                        &OneNumber<&Sink::OnPermTokenSetIsDefinedAsync>,
                                        {PAR_IS_DEFINED}};
constexpr Action kRoleModify{
    ACT_ROLE_MODIFY, Form::kAgent, {770, 781, 785, 811, 815}, &Nothing<&Sink::OnRoleModifyAsync>, {}};
constexpr Action kUserAttrGet{ACT_USER_ATTR_GET,
                              Form::kSystem,
                              {843, 860, 864, 899, 903},
                              &TextAndNumber<&Sink::OnUserAttrGetAsync>,
                              {PAR_ATTR_VALUE, PAR_ATTR_FOUND}};
constexpr Action kRoleAttrDelete{ACT_ROLE_ATTR_DELETE,
                                 Form::kOperator,
                                 {930, 941, 945, 981, 985},
                                 &Nothing<&Sink::OnRoleAttrDeleteAsync>,
                                 {}};
constexpr Action kRoleCreate{ACT_ROLE_CREATE,
                             Form::kAgent,
                             {1003, 1017, 1021, 1046, 1050},
                             &OneNumber<&Sink::OnRoleCreateAsync>,
                             {PAR_ROLE_DB_ID}};
constexpr Action kRoleGetAll{ACT_ROLE_GET_ALL,
                             Form::kSystem,
                             {1076, 1088, 1092, 1126, 1130},
                             &NewPage<CDmdRole, &Sink::OnRoleGetAllAsync>,
                             {}};
constexpr Action kPermTokenSetDelete{ACT_PERM_TOKEN_SET_DELETE,
                                     Form::kOperator,
                                     {1159, 1177, 1181, 1217, 1221},
                                     &NumberAndFlags<&Sink::OnPermTokenSetDeleteAsync>,
                                     {PAR_WAS_DELETED, PAR_FLAGS_OUT}};
constexpr Action kPermDelete{
    ACT_PERM_DELETE, Form::kOperator, {1247, 1258, 1262, 1296, 1300}, &Nothing<&Sink::OnPermDeleteAsync>, {}};
constexpr Action kUserPswdSet{ACT_USER_PSWD_SET,
                              Form::kOperator,
                              {1328, 1339, 1343, 1380, 1384},
                              &Nothing<&Sink::OnUserPswdSetAsync>,
                              {}};
constexpr Action kPermTokenSetModify{ACT_PERM_TOKEN_SET_MODIFY,
                                     Form::kAgent,
                                     {1403, 1414, 1418, 1447, 1451},
                                     &Nothing<&Sink::OnPermTokenSetModifyAsync>,
                                     {}};
constexpr Action kPermTokenIsDefined{ACT_PERM_TOKEN_IS_DEFINED,
                                     Form::kSystem,
                                     {1480, 1494, 1498, 1535, 1539},
                                     &OneNumber<&Sink::OnPermTokenIsDefinedAsync>,
                                     {PAR_IS_DEFINED}};
constexpr Action kPermCreate{ACT_PERM_CREATE,
                             Form::kOperator,
                             {2278, 2292, 2296, 2333, 2337},
                             &OneNumber<&Sink::OnPermCreateAsync>,
                             {PAR_PERM_DB_ID}};
constexpr Action kPermSet{ACT_PERM_SET,
                          Form::kOperator,
                          {2367, 2381, 2385, 2422, 2426},
                          &OneNumber<&Sink::OnPermSetAsync>,
                          {PAR_PERM_DB_ID}};
constexpr Action kRoleUserDelete{ACT_ROLE_USER_DELETE,
                                 Form::kOperator,
                                 {1569, 1580, 1584, 1622, 1626},
                                 &Nothing<&Sink::OnRoleUserDeleteAsync>,
                                 {}};
constexpr Action kPermTokenDefine{ACT_PERM_TOKEN_DEFINE,
                                  Form::kOperator,
                                  {1655, 1669, 1673, 1710, 1714},
                                  &OneNumber<&Sink::OnPermTokenDefineAsync>,
                                  {PAR_TOKEN_DB_ID}};
constexpr Action kRoleAttrSet{ACT_ROLE_ATTR_SET,
                              Form::kOperator,
                              {1745, 1759, 1763, 1802, 1806},
                              &OneNumber<&Sink::OnRoleAttrSetAsync>,
                              {PAR_ATTR_IS_NEW}};
constexpr Action kRoleGetUsers{ACT_ROLE_GET_USERS,
                               Form::kSystem,
                               {1836, 1848, 1852, 1890, 1894},
                               &NewPage<CDmdUser, &Sink::OnRoleGetUsersAsync>,
                               {}};
constexpr Action kPermTokenDelete{ACT_PERM_TOKEN_DELETE,
                                  Form::kOperator,
                                  {1923, 1934, 1938, 1975, 1979},
                                  &Nothing<&Sink::OnPermTokenDeleteAsync>,
                                  {}};
constexpr Action kUserPswdDelete{ACT_USER_PSWD_DELETE,
                                 Form::kOperator,
                                 {2010, 2021, 2025, 2064, 2068},
                                 &Nothing<&Sink::OnUserPswdDeleteAsync>,
                                 {}};
constexpr Action kRolePermIsDefined{ACT_ROLE_PERM_IS_DEFINED,
                                    Form::kSystem,
                                    {2097, 2114, 2118, 2155, 2159},
                                    &TwoNumbers<&Sink::OnRolePermIsDefinedAsync>,
                                    {PAR_IS_DEFINED, PAR_PERM_DB_ID}};
constexpr Action kRolePermGetAll{ACT_ROLE_PERM_GET_ALL,
                                 Form::kSystem,
                                 {2190, 2203, 2207, 2244, 2248},
                                 &NewPage<CDmdPerm, &Sink::OnRolePermGetAllAsync>,
                                 {}};
constexpr Action kRoleUserAdd{ACT_ROLE_USER_ADD,
                              Form::kOperator,
                              {2457, 2468, 2472, 2510, 2514},
                              &Nothing<&Sink::OnRoleUserAddAsync>,
                              {}};
constexpr Action kRoleAttrGetAll{ACT_ROLE_ATTR_GET_ALL,
                                 Form::kSystem,
                                 {2544, 2557, 2561, 2599, 2603},
                                 &NewPage<CDmdAttr, &Sink::OnRoleAttrGetAllAsync>,
                                 {}};
constexpr Action kUserCreate{ACT_USER_CREATE,
                             Form::kAgent,
                             {2627, 2641, 2645, 2676, 2680},
                             &OneNumber<&Sink::OnUserCreateAsync>,
                             {PAR_USER_DB_ID}};
constexpr Action kUserGetAll{ACT_USER_GET_ALL,
                             Form::kSystem,
                             {2709, 2721, 2725, 2762, 2766},
                             &NewPage<CDmdUser, &Sink::OnUserGetAllAsync>,
                             {}};
constexpr Action kPermTokenSetDefine{ACT_PERM_TOKEN_SET_DEFINE,
                                     Form::kOperator,
                                     {2795, 2809, 2813, 2850, 2854},
                                     &OneNumber<&Sink::OnPermTokenSetDefineAsync>,
                                     {PAR_TOKEN_SET_DB_ID}};
constexpr Action kUserAttrDelete{ACT_USER_ATTR_DELETE,
                                 Form::kOperator,
                                 {2884, 2895, 2899, 2937, 2941},
                                 &Nothing<&Sink::OnUserAttrDeleteAsync>,
                                 {}};
constexpr Action kRoleAttrGet{ACT_ROLE_ATTR_GET,
                              Form::kSystem,
                              {2971, 2988, 2992, 3030, 3034},
                              &TextAndNumber<&Sink::OnRoleAttrGetAsync>,
                              {PAR_ATTR_VALUE, PAR_ATTR_FOUND}};
constexpr Action kPermTokenSetGetAll{ACT_PERM_TOKEN_SET_GET_ALL,
                                     Form::kSystem,
                                     {3063, 3075, 3079, 3116, 3120},
                                     &NewPage<CDmdPermTokenSet, &Sink::OnPermTokenSetGetAllAsync>,
                                     {}};
constexpr Action kPermTokenSetsByTokenFilter{
    ACT_PERM_TOKEN_SETS_BY_TOKEN_FILTER,
    Form::kSystem,
    {3152, 3164, 3168, 3207, 3211},
    &NewPage<CDmdPermTokenSet, &Sink::OnPermTokenSetsByTokenFilterAsync>,
    {}};
constexpr Action kGetPage{ACT_GET_PAGE, Form::kSystem, {3240, 3254, 3258, 3293, 3297}, &NoPage, {}};
constexpr Action kUserAttrSet{ACT_USER_ATTR_SET,
                              Form::kOperator,
                              {3328, 3342, 3346, 3385, 3389},
                              &OneNumber<&Sink::OnUserAttrSetAsync>,
                              {PAR_ATTR_IS_NEW}};
constexpr Action kUserModify{
    ACT_USER_MODIFY, Form::kAgent, {3411, 3422, 3426, 3455, 3459}, &Nothing<&Sink::OnUserModifyAsync>, {}};
constexpr Action kUserLogout{
    ACT_USER_LOGOUT, Form::kSystem, {3488, 3499, 3503, 3541, 3545}, &Nothing<&Sink::OnUserLogoutAsync>, {}};
constexpr Action kUserPermGetAll{ACT_USER_PERM_GET_ALL,
                                 Form::kSystem,
                                 {3577, 3590, 3594, 3634, 3638},
                                 &NewPage<CDmdPerm, &Sink::OnUserPermGetAllAsync>,
                                 {}};
constexpr Action kUserHasAccess{ACT_USER_HAS_ACCESS,
                                Form::kChosen,
                                {0, 3676, 3680, 3715, 3719},
                                &OneNumber<&Sink::OnUserHasAccessAsync>,
                                {PAR_PRIORITY}};
constexpr Action kUserHasMultiAccess{ACT_USER_HAS_MULTI_ACCESS,
                                     Form::kChosen,
                                     {0, 3801, 3805, 3756, 3760},
                                     &NewPage<CDmdPermTokenPriority, &Sink::OnUserHasMultiAccessAsync>,
                                     {}};
constexpr Action kUserLoginIdToDbId{ACT_USER_LOGIN_ID_TO_DB_ID,
                                    Form::kSystem,
                                    {3833, 3853, 3857, 3895, 3899},
                                    &TwoNumbers<&Sink::OnUserLoginIdToDbIdAsync>,
                                    {PAR_DB_ID, PAR_FOUND}};

constexpr const Action* kActions[] = {&kRoleDelete,
                                      &kPermModify,
                                      &kUserAttrGetAll,
                                      &kUserLogin,
                                      &kUserLoginByDbId,
                                      &kUserDelete,
                                      &kPermTokenGetAll,
                                      &kUserGetRoles,
                                      &kPermTokenSetIsDefined,
                                      &kRoleModify,
                                      &kUserAttrGet,
                                      &kRoleAttrDelete,
                                      &kRoleCreate,
                                      &kRoleGetAll,
                                      &kPermTokenSetDelete,
                                      &kPermDelete,
                                      &kUserPswdSet,
                                      &kPermTokenSetModify,
                                      &kPermTokenIsDefined,
                                      &kPermCreate,
                                      &kPermSet,
                                      &kRoleUserDelete,
                                      &kPermTokenDefine,
                                      &kRoleAttrSet,
                                      &kRoleGetUsers,
                                      &kPermTokenDelete,
                                      &kUserPswdDelete,
                                      &kRolePermIsDefined,
                                      &kRolePermGetAll,
                                      &kRoleUserAdd,
                                      &kRoleAttrGetAll,
                                      &kUserCreate,
                                      &kUserGetAll,
                                      &kPermTokenSetDefine,
                                      &kUserAttrDelete,
                                      &kRoleAttrGet,
                                      &kPermTokenSetGetAll,
                                      &kPermTokenSetsByTokenFilter,
                                      &kGetPage,
                                      &kUserAttrSet,
                                      &kUserModify,
                                      &kUserLogout,
                                      &kUserPermGetAll,
                                      &kUserHasAccess,
                                      &kUserHasMultiAccess,
                                      &kUserLoginIdToDbId};

}  // namespace

UserAndRoleAgent::~UserAndRoleAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT UserAndRoleAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IDmUserAndRoleServiceAgent::Guid(),
                           static_cast<IDmUserAndRoleServiceAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void UserAndRoleAgent::Start() {
  m_factory.Load();
  DmUserAndRoleServiceAgent::Start();
}

ZentorrFactory* UserAndRoleAgent::GetFactory() { return m_factory.Hold(); }

void UserAndRoleAgent::SetControlAsync(IZentorr* sink) {
  void* view = nullptr;
  if (sink == nullptr || sink->QueryInterface(Sink::Guid(), &view) < 0 || view == nullptr)
    RkThrow<0x0301116F>(ZT_RESULT::kInvalidArgument, kCatalogue, kLineSetControlAsync, kSrc);
  DmUserAndRoleServiceAgent::SetControlAsync(sink);
}

void UserAndRoleAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<Sink>(*this, GetAgentLock(), response, static_cast<INTERFACE_ID>(Sink::kInterfaceId),
                      [&](const std::string& name, Sink* sink) {
                        for (const Action* action : kActions) {
                          if (name == action->name) {
                            action->deliver(*sink, response, *action);
                            return;
                          }
                        }
                      });
}

void UserAndRoleAgent::RoleDeleteSync(CDmdRole* role, unsigned int flagsIn, int* wasDeleted,
                                      unsigned int* flagsOut) {
  Call(*this, kRoleDelete, {Value(PAR_ROLE, role), Unsigned(PAR_FLAGS_IN, flagsIn)},
       {ExactOneIfWanted(PAR_WAS_DELETED, wasDeleted), Flags(PAR_FLAGS_OUT, flagsOut)});
}

void UserAndRoleAgent::RoleDeleteAsync(CDmdRole* role, unsigned int flagsIn) {
  Post(*this, kRoleDelete, {Value(PAR_ROLE, role), Unsigned(PAR_FLAGS_IN, flagsIn)});
}

void UserAndRoleAgent::PermModifySync(CDmdPerm* perm, CDmdPerm* permNew) {
  Call(*this, kPermModify, {Value(PAR_PERM, perm), Value(PAR_PERM_NEW, permNew)}, {});
}

void UserAndRoleAgent::PermModifyAsync(CDmdPerm* perm, CDmdPerm* permNew) {
  Post(*this, kPermModify, {Value(PAR_PERM, perm), Value(PAR_PERM_NEW, permNew)});
}

void UserAndRoleAgent::UserAttrGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq,
                                          CDmdListPage<CDmdAttr>* page) {
  Call(*this, kUserAttrGetAll, {Value(PAR_USER, user), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::UserAttrGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) {
  Post(*this, kUserAttrGetAll, {Value(PAR_USER, user), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::UserLoginSync(CDmdUser* user, CDmdPswd* pswd, int* loginId) {
  Call(*this, kUserLogin, {Value(PAR_USER, user), Value(PAR_PSWD, pswd)}, {Number(PAR_LOGIN_ID, loginId)});
}

void UserAndRoleAgent::UserLoginAsync(CDmdUser* user, CDmdPswd* pswd) {
  Post(*this, kUserLogin, {Value(PAR_USER, user), Value(PAR_PSWD, pswd)});
}

void UserAndRoleAgent::UserLoginByDbIdSync(int dbId, int* loginId) {
  Call(*this, kUserLoginByDbId, {Signed(PAR_DB_ID, dbId)}, {Number(PAR_LOGIN_ID, loginId)});
}

void UserAndRoleAgent::UserLoginByDbIdAsync(int dbId) {
  Post(*this, kUserLoginByDbId, {Signed(PAR_DB_ID, dbId)});
}

void UserAndRoleAgent::UserDeleteSync(CDmdUser* user) {
  Call(*this, kUserDelete, {Value(PAR_USER, user)}, {});
}

void UserAndRoleAgent::UserDeleteAsync(CDmdUser* user) { Post(*this, kUserDelete, {Value(PAR_USER, user)}); }

void UserAndRoleAgent::PermTokenGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermToken>* page) {
  Call(*this, kPermTokenGetAll, {Value(PAR_PAGE_REQ, pageReq)}, {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::PermTokenGetAllAsync(CZtObjListPageReq* pageReq) {
  Post(*this, kPermTokenGetAll, {Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::UserGetRolesSync(CDmdUser* user, CZtObjListPageReq* pageReq,
                                        CDmdListPage<CDmdRole>* page) {
  Call(*this, kUserGetRoles, {Value(PAR_USER, user), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::UserGetRolesAsync(CDmdUser* user, CZtObjListPageReq* pageReq) {
  Post(*this, kUserGetRoles, {Value(PAR_USER, user), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::PermTokenSetIsDefinedSync(CDmdPermTokenSet* tokenSet, int* isDefined) {
  Call(*this, kPermTokenSetIsDefined, {Value(PAR_TOKEN_SET, tokenSet)},
       {NumberIfWanted(PAR_IS_DEFINED, isDefined)});
}

void UserAndRoleAgent::PermTokenSetIsDefinedAsync(CDmdPermTokenSet* tokenSet) {
  Post(*this, kPermTokenSetIsDefined, {Value(PAR_TOKEN_SET, tokenSet)});
}

void UserAndRoleAgent::RoleModifySync(CDmdRole* role, CDmdRole* roleNew) {
  Call(*this, kRoleModify, {Value(PAR_ROLE, role), Value(PAR_ROLE_NEW, roleNew)}, {});
}

void UserAndRoleAgent::RoleModifyAsync(CDmdRole* role, CDmdRole* roleNew) {
  Post(*this, kRoleModify, {Value(PAR_ROLE, role), Value(PAR_ROLE_NEW, roleNew)});
}

void UserAndRoleAgent::UserAttrGetSync(CDmdUser* user, std::string attrName, std::string* attrValue,
                                       int* attrFound) {
  Call(*this, kUserAttrGet, {Value(PAR_USER, user), Text(PAR_ATTR_NAME, attrName)},
       {TextOut(PAR_ATTR_VALUE, attrValue), Number(PAR_ATTR_FOUND, attrFound)});
}

void UserAndRoleAgent::UserAttrGetAsync(CDmdUser* user, std::string attrName) {
  Post(*this, kUserAttrGet, {Value(PAR_USER, user), Text(PAR_ATTR_NAME, attrName)});
}

void UserAndRoleAgent::RoleAttrDeleteSync(CDmdRole* role, std::string attrName) {
  Call(*this, kRoleAttrDelete, {Value(PAR_ROLE, role), Text(PAR_ATTR_NAME, attrName)}, {});
}

void UserAndRoleAgent::RoleAttrDeleteAsync(CDmdRole* role, std::string attrName) {
  Post(*this, kRoleAttrDelete, {Value(PAR_ROLE, role), Text(PAR_ATTR_NAME, attrName)});
}

void UserAndRoleAgent::RoleCreateSync(CDmdRole* role, int* roleDbId) {
  Call(*this, kRoleCreate, {Value(PAR_ROLE, role)}, {Number(PAR_ROLE_DB_ID, roleDbId)});
}

void UserAndRoleAgent::RoleCreateAsync(CDmdRole* role) { Post(*this, kRoleCreate, {Value(PAR_ROLE, role)}); }

void UserAndRoleAgent::RoleGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) {
  Call(*this, kRoleGetAll, {Value(PAR_PAGE_REQ, pageReq)}, {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::RoleGetAllAsync(CZtObjListPageReq* pageReq) {
  Post(*this, kRoleGetAll, {Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::PermTokenSetDeleteSync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn,
                                              int* wasDeleted, unsigned int* flagsOut) {
  Call(*this, kPermTokenSetDelete, {Value(PAR_TOKEN, tokenSet), Unsigned(PAR_FLAGS_IN, flagsIn)},
       {NumberIfWanted(PAR_WAS_DELETED, wasDeleted), Flags(PAR_FLAGS_OUT, flagsOut)});
}

void UserAndRoleAgent::PermTokenSetDeleteAsync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn) {
  Post(*this, kPermTokenSetDelete, {Value(PAR_TOKEN, tokenSet), Unsigned(PAR_FLAGS_IN, flagsIn)});
}

void UserAndRoleAgent::PermDeleteSync(CDmdPerm* perm) {
  Call(*this, kPermDelete, {Value(PAR_PERM, perm)}, {});
}

void UserAndRoleAgent::PermDeleteAsync(CDmdPerm* perm) { Post(*this, kPermDelete, {Value(PAR_PERM, perm)}); }

void UserAndRoleAgent::UserPswdSetSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) {
  Call(*this, kUserPswdSet, {Value(PAR_USER, user), Value(PAR_PSWD, pswd), Value(PAR_PSWD_NEW, pswdNew)}, {});
}

void UserAndRoleAgent::UserPswdSetAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) {
  Post(*this, kUserPswdSet, {Value(PAR_USER, user), Value(PAR_PSWD, pswd), Value(PAR_PSWD_NEW, pswdNew)});
}

void UserAndRoleAgent::PermTokenSetModifySync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) {
  Call(*this, kPermTokenSetModify, {Value(PAR_TOKEN_SET, tokenSet), Value(PAR_TOKEN_SET_NEW, tokenSetNew)},
       {});
}

void UserAndRoleAgent::PermTokenSetModifyAsync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) {
  Post(*this, kPermTokenSetModify, {Value(PAR_TOKEN_SET, tokenSet), Value(PAR_TOKEN_SET_NEW, tokenSetNew)});
}

void UserAndRoleAgent::PermTokenIsDefinedSync(CDmdPermToken* token, int* isDefined) {
  Call(*this, kPermTokenIsDefined, {Value(PAR_TOKEN, token)}, {NumberIfWanted(PAR_IS_DEFINED, isDefined)});
}

void UserAndRoleAgent::PermTokenIsDefinedAsync(CDmdPermToken* token) {
  Post(*this, kPermTokenIsDefined, {Value(PAR_TOKEN, token)});
}

void UserAndRoleAgent::PermCreateSync(CDmdPerm* perm, int* permDbId) {
  Call(*this, kPermCreate, {Value(PAR_PERM, perm)}, {Number(PAR_PERM_DB_ID, permDbId)});
}

void UserAndRoleAgent::PermCreateAsync(CDmdPerm* perm) { Post(*this, kPermCreate, {Value(PAR_PERM, perm)}); }

void UserAndRoleAgent::PermSetSync(CDmdPerm* perm, int* permDbId) {
  Call(*this, kPermSet, {Value(PAR_PERM, perm)}, {Number(PAR_PERM_DB_ID, permDbId)});
}

void UserAndRoleAgent::PermSetAsync(CDmdPerm* perm) { Post(*this, kPermSet, {Value(PAR_PERM, perm)}); }

void UserAndRoleAgent::RoleUserDeleteSync(CDmdRole* role, CDmdUser* user) {
  Call(*this, kRoleUserDelete, {Value(PAR_ROLE, role), Value(PAR_USER, user)}, {});
}

void UserAndRoleAgent::RoleUserDeleteAsync(CDmdRole* role, CDmdUser* user) {
  Post(*this, kRoleUserDelete, {Value(PAR_ROLE, role), Value(PAR_USER, user)});
}

void UserAndRoleAgent::PermTokenDefineSync(CDmdPermToken* token, int* tokenDbId) {
  Call(*this, kPermTokenDefine, {Value(PAR_TOKEN, token)}, {NumberIfWanted(PAR_TOKEN_DB_ID, tokenDbId)});
}

void UserAndRoleAgent::PermTokenDefineAsync(CDmdPermToken* token) {
  Post(*this, kPermTokenDefine, {Value(PAR_TOKEN, token)});
}

void UserAndRoleAgent::RoleAttrSetSync(CDmdRole* role, std::string attrName, std::string attrValue,
                                       int* attrIsNew) {
  Call(*this, kRoleAttrSet,
       {Value(PAR_ROLE, role), Text(PAR_ATTR_NAME, attrName), Text(PAR_ATTR_VALUE, attrValue)},
       {Number(PAR_ATTR_IS_NEW, attrIsNew)});
}

void UserAndRoleAgent::RoleAttrSetAsync(CDmdRole* role, std::string attrName, std::string attrValue) {
  Post(*this, kRoleAttrSet,
       {Value(PAR_ROLE, role), Text(PAR_ATTR_NAME, attrName), Text(PAR_ATTR_VALUE, attrValue)});
}

void UserAndRoleAgent::RoleGetUsersSync(CDmdRole* role, CZtObjListPageReq* pageReq,
                                        CDmdListPage<CDmdUser>* page) {
  Call(*this, kRoleGetUsers, {Value(PAR_ROLE, role), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::RoleGetUsersAsync(CDmdRole* role, CZtObjListPageReq* pageReq) {
  Post(*this, kRoleGetUsers, {Value(PAR_ROLE, role), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::PermTokenDeleteSync(CDmdPermToken* token) {
  Call(*this, kPermTokenDelete, {Value(PAR_TOKEN, token)}, {});
}

void UserAndRoleAgent::PermTokenDeleteAsync(CDmdPermToken* token) {
  Post(*this, kPermTokenDelete, {Value(PAR_TOKEN, token)});
}

void UserAndRoleAgent::UserPswdDeleteSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) {
  Call(*this, kUserPswdDelete,
       {Value(PAR_USER, user), Value(PAR_PSWD, pswd), Value(PAR_PSWD_TO_DELETE, pswdToDelete)}, {});
}

void UserAndRoleAgent::UserPswdDeleteAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) {
  Post(*this, kUserPswdDelete,
       {Value(PAR_USER, user), Value(PAR_PSWD, pswd), Value(PAR_PSWD_TO_DELETE, pswdToDelete)});
}

void UserAndRoleAgent::RolePermIsDefinedSync(CDmdPerm* perm, int* isDefined, int* permDbId) {
  Call(*this, kRolePermIsDefined, {Value(PAR_PERM, perm)},
       {Number(PAR_IS_DEFINED, isDefined), Number(PAR_PERM_DB_ID, permDbId)});
}

void UserAndRoleAgent::RolePermIsDefinedAsync(CDmdPerm* perm) {
  Post(*this, kRolePermIsDefined, {Value(PAR_PERM, perm)});
}

void UserAndRoleAgent::RolePermGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq,
                                          CDmdListPage<CDmdPerm>* page) {
  Call(*this, kRolePermGetAll, {Value(PAR_ROLE, role), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::RolePermGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) {
  Post(*this, kRolePermGetAll, {Value(PAR_ROLE, role), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::RoleUserAddSync(CDmdRole* role, CDmdUser* user) {
  Call(*this, kRoleUserAdd, {Value(PAR_ROLE, role), Value(PAR_USER, user)}, {});
}

void UserAndRoleAgent::RoleUserAddAsync(CDmdRole* role, CDmdUser* user) {
  Post(*this, kRoleUserAdd, {Value(PAR_ROLE, role), Value(PAR_USER, user)});
}

void UserAndRoleAgent::RoleAttrGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq,
                                          CDmdListPage<CDmdAttr>* page) {
  Call(*this, kRoleAttrGetAll, {Value(PAR_ROLE, role), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::RoleAttrGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) {
  Post(*this, kRoleAttrGetAll, {Value(PAR_ROLE, role), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::UserCreateSync(CDmdUser* user, CDmdPswd* pswd, int roleDbId, int* userDbId) {
  Call(*this, kUserCreate, {Value(PAR_USER, user), Value(PAR_PSWD, pswd), Signed(PAR_ROLE_DB_ID, roleDbId)},
       {Number(PAR_USER_DB_ID, userDbId)});
}

void UserAndRoleAgent::UserCreateAsync(CDmdUser* user, CDmdPswd* pswd, int roleDbId) {
  Post(*this, kUserCreate, {Value(PAR_USER, user), Value(PAR_PSWD, pswd), Signed(PAR_ROLE_DB_ID, roleDbId)});
}

void UserAndRoleAgent::UserGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) {
  Call(*this, kUserGetAll, {Value(PAR_PAGE_REQ, pageReq)}, {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::UserGetAllAsync(CZtObjListPageReq* pageReq) {
  Post(*this, kUserGetAll, {Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::PermTokenSetDefineSync(CDmdPermTokenSet* tokenSet, int* tokenSetDbId) {
  Call(*this, kPermTokenSetDefine, {Value(PAR_TOKEN_SET, tokenSet)},
       {NumberIfWanted(PAR_TOKEN_SET_DB_ID, tokenSetDbId)});
}

void UserAndRoleAgent::PermTokenSetDefineAsync(CDmdPermTokenSet* tokenSet) {
  Post(*this, kPermTokenSetDefine, {Value(PAR_TOKEN_SET, tokenSet)});
}

void UserAndRoleAgent::UserAttrDeleteSync(CDmdUser* user, std::string attrName) {
  Call(*this, kUserAttrDelete, {Value(PAR_USER, user), Text(PAR_ATTR_NAME, attrName)}, {});
}

void UserAndRoleAgent::UserAttrDeleteAsync(CDmdUser* user, std::string attrName) {
  Post(*this, kUserAttrDelete, {Value(PAR_USER, user), Text(PAR_ATTR_NAME, attrName)});
}

void UserAndRoleAgent::RoleAttrGetSync(CDmdRole* role, std::string attrName, std::string* attrValue,
                                       int* attrFound) {
  Call(*this, kRoleAttrGet, {Value(PAR_ROLE, role), Text(PAR_ATTR_NAME, attrName)},
       {TextOut(PAR_ATTR_VALUE, attrValue), Number(PAR_ATTR_FOUND, attrFound)});
}

void UserAndRoleAgent::RoleAttrGetAsync(CDmdRole* role, std::string attrName) {
  Post(*this, kRoleAttrGet, {Value(PAR_ROLE, role), Text(PAR_ATTR_NAME, attrName)});
}

void UserAndRoleAgent::PermTokenSetGetAllSync(CZtObjListPageReq* pageReq,
                                              CDmdListPage<CDmdPermTokenSet>* page) {
  Call(*this, kPermTokenSetGetAll, {Value(PAR_PAGE_REQ, pageReq)}, {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::PermTokenSetGetAllAsync(CZtObjListPageReq* pageReq) {
  Post(*this, kPermTokenSetGetAll, {Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::PermTokenSetsByTokenFilterSync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq,
                                                      CDmdListPage<CDmdPermTokenSet>* page) {
  Call(*this, kPermTokenSetsByTokenFilter, {Value(kParStrExpr, strExpr), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::PermTokenSetsByTokenFilterAsync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq) {
  Post(*this, kPermTokenSetsByTokenFilter, {Value(kParStrExpr, strExpr), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) {
  Call(*this, kGetPage, {Value(PAR_PAGE_REQ, pageReq)}, {Page(PAR_PAGE, page)});
}

void UserAndRoleAgent::GetPageAsync(CZtObjListPageReq* pageReq) {
  Post(*this, kGetPage, {Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::UserAttrSetSync(CDmdUser* user, std::string attrName, std::string attrValue,
                                       int* attrIsNew) {
  Call(*this, kUserAttrSet,
       {Value(PAR_USER, user), Text(PAR_ATTR_NAME, attrName), Text(PAR_ATTR_VALUE, attrValue)},
       {Number(PAR_ATTR_IS_NEW, attrIsNew)});
}

void UserAndRoleAgent::UserAttrSetAsync(CDmdUser* user, std::string attrName, std::string attrValue) {
  Post(*this, kUserAttrSet,
       {Value(PAR_USER, user), Text(PAR_ATTR_NAME, attrName), Text(PAR_ATTR_VALUE, attrValue)});
}

void UserAndRoleAgent::UserModifySync(CDmdUser* user, CDmdUser* userNew) {
  Call(*this, kUserModify, {Value(PAR_USER, user), Value(PAR_USER_NEW, userNew)}, {});
}

void UserAndRoleAgent::UserModifyAsync(CDmdUser* user, CDmdUser* userNew) {
  Post(*this, kUserModify, {Value(PAR_USER, user), Value(PAR_USER_NEW, userNew)});
}

void UserAndRoleAgent::UserLogoutSync(int loginId) {
  Call(*this, kUserLogout, {Signed(PAR_LOGIN_ID, loginId)}, {});
}

void UserAndRoleAgent::UserLogoutAsync(int loginId) {
  Post(*this, kUserLogout, {Signed(PAR_LOGIN_ID, loginId)});
}

void UserAndRoleAgent::UserPermGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq,
                                          CDmdListPage<CDmdPerm>* page) {
  Call(*this, kUserPermGetAll, {Value(PAR_USER, user), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))});
}

void UserAndRoleAgent::UserPermGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) {
  Post(*this, kUserPermGetAll, {Value(PAR_USER, user), Value(PAR_PAGE_REQ, pageReq)});
}

void UserAndRoleAgent::UserHasAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken,
                                         int* priority, const int* userId) {
  Call(
      *this, kUserHasAccess,
      {Signed(PAR_LOGIN_ID, loginId), Value(PAR_ATTR_CONTEXT, attrContext), Value(PAR_PERM_TOKEN, permToken)},
      {Number(PAR_PRIORITY, priority)}, userId);
}

void UserAndRoleAgent::UserHasAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken,
                                          const int* userId) {
  Post(
      *this, kUserHasAccess,
      {Signed(PAR_LOGIN_ID, loginId), Value(PAR_ATTR_CONTEXT, attrContext), Value(PAR_PERM_TOKEN, permToken)},
      userId);
}

void UserAndRoleAgent::UserHasMultiAccessAsync(int loginId, CDmdAttrList* attrContext,
                                               CDmdPermTokenList* permTokens, CZtObjListPageReq* pageReq,
                                               const int* userId) {
  Post(*this, kUserHasMultiAccess,
       {Signed(PAR_LOGIN_ID, loginId), Value(PAR_ATTR_CONTEXT, attrContext),
        Value(PAR_PERM_TOKEN, permTokens), Value(PAR_PAGE_REQ, pageReq)},
       userId);
}

void UserAndRoleAgent::UserHasMultiAccessSync(int loginId, CDmdAttrList* attrContext,
                                              CDmdPermTokenList* permTokens, CZtObjListPageReq* pageReq,
                                              CDmdListPage<CDmdPermTokenPriority>* page, const int* userId) {
  Call(*this, kUserHasMultiAccess,
       {Signed(PAR_LOGIN_ID, loginId), Value(PAR_ATTR_CONTEXT, attrContext),
        Value(PAR_PERM_TOKENS, permTokens), Value(PAR_PAGE_REQ, pageReq)},
       {Page(PAR_PAGE, XmlOf(page))}, userId);
}

void UserAndRoleAgent::UserLoginIdToDbIdSync(int loginId, int* dbId, int* found) {
  Call(*this, kUserLoginIdToDbId, {Signed(PAR_LOGIN_ID, loginId)},
       {Number(PAR_DB_ID, dbId), ExactOne(PAR_FOUND, found)});
}

void UserAndRoleAgent::UserLoginIdToDbIdAsync(int loginId) {
  Post(*this, kUserLoginIdToDbId, {Signed(PAR_LOGIN_ID, loginId)});
}
