// UserAndRoleAgentTest.cpp: the user-and-role agent's entry, operation order, request forms, results, reply
// dispatch, and its actions against the bench's scripted device.
#include "System/UserAndRoleAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/UserAndRoleModel.h"
#include "AgentCommon/AgentSends.h"
#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrPermissions.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace agenttest;
using AgentCommon::XmlOf;

namespace {

// The sink prints by pointee type, and this overload keeps the sign, so a refused right appears as
// "-1" in a recorded line.
std::string Text(int number) { return std::to_string(number); }
// Kept apart from the int overload so that flags with the top bit set print as the service writes
// them: 0x80000000 becomes "2147483648", not a negative number.
std::string Text(unsigned int number) { return std::to_string(number); }
// The quotes make an empty text visible: a reply without an attribute value is recorded as `''`
// and cannot be mistaken for a missing field in the line.
std::string Text(const std::string& text) { return "'" + text + "'"; }

/// " <items> resp|noresp", and " wrongtype" for an item not of the page's type.
template <class T>
std::string PageLine(CDmdListPage<T>* page) {
  // The page is dereferenced without a test, so a handler that got null would crash here. Two
  // items and a page response give " 2 resp"; an empty page without one gives " 0 noresp".
  std::string line =
      " " + std::to_string(page->Size()) + (page->GetPageResp() != nullptr ? " resp" : " noresp");
  // Checks the items themselves, not just their count: a reply parsed into the wrong class would
  // still have the right size. One " wrongtype" is added for each such item, so the expected lines
  // fail to match.
  for (size_t i = 0; i < page->Size(); ++i) {
    if (!(*page)[i]->ObjGuid().IsEqual(T::Guid())) line += " wrongtype";
  }
  // The text starts with a space, so it can be appended directly to an operation's name. Tests
  // that need just the name cut the line at its first space.
  return line;
}

/// Records each of the 46 operations as a line: its name and what it got.
class UarSink : public RecordingSink, public IDmUserAndRoleServiceAsync {
 public:
  // Both results arrive as pointers and are read during the call, so the recorded line holds their
  // values and nothing points into the reply afterwards. The order is the deletion result, then
  // the flags, as in "OnRoleDeleteAsync 2 2147483648".
  void OnRoleDeleteAsync(int* wasDeleted, unsigned int* flagsOut) override {
    Hear(std::string("OnRoleDeleteAsync") + " " + Text(*wasDeleted) + " " + Text(*flagsOut));
  }
  void OnPermModifyAsync() override { Hear("OnPermModifyAsync"); }
  // Page operations record a summary, not the content: size, page response and item type. Content
  // is checked through the synchronous calls, which hand the page back to the test.
  void OnUserAttrGetAllAsync(CDmdListPage<CDmdAttr>* page) override {
    Hear(std::string("OnUserAttrGetAllAsync") + PageLine(page));
  }
  void OnUserLoginAsync(int* loginId) override {
    Hear(std::string("OnUserLoginAsync") + " " + Text(*loginId));
  }
  // This operation has no "On" in front, unlike the other 45. The recorded line repeats the name
  // exactly, and the dispatch test expects "UserLoginByDbIdAsync 42".
  void UserLoginByDbIdAsync(int* loginId) override {
    Hear(std::string("UserLoginByDbIdAsync") + " " + Text(*loginId));
  }
  void OnUserDeleteAsync() override { Hear("OnUserDeleteAsync"); }
  void OnPermTokenGetAllAsync(CDmdListPage<CDmdPermToken>* page) override {
    Hear(std::string("OnPermTokenGetAllAsync") + PageLine(page));
  }
  void OnUserGetRolesAsync(CDmdListPage<CDmdRole>* page) override {
    Hear(std::string("OnUserGetRolesAsync") + PageLine(page));
  }
  void OnPermTokenSetIsDefinedAsync(int* isDefined) override {
    Hear(std::string("OnPermTokenSetIsDefinedAsync") + " " + Text(*isDefined));
  }
  void OnRoleModifyAsync() override { Hear("OnRoleModifyAsync"); }
  // Text first, then the found flag. With an absent value and a flag of 0 the line is
  // `OnRoleAttrGetAsync '' 0` for the role's twin of this operation, and the same shape here.
  void OnUserAttrGetAsync(std::string* attrValue, int* attrFound) override {
    Hear(std::string("OnUserAttrGetAsync") + " " + Text(*attrValue) + " " + Text(*attrFound));
  }
  void OnRoleAttrDeleteAsync() override { Hear("OnRoleAttrDeleteAsync"); }
  void OnRoleCreateAsync(int* roleDbId) override {
    Hear(std::string("OnRoleCreateAsync") + " " + Text(*roleDbId));
  }
  void OnRoleGetAllAsync(CDmdListPage<CDmdRole>* page) override {
    Hear(std::string("OnRoleGetAllAsync") + PageLine(page));
  }
  void OnPermTokenSetDeleteAsync(int* wasDeleted, unsigned int* flagsOut) override {
    Hear(std::string("OnPermTokenSetDeleteAsync") + " " + Text(*wasDeleted) + " " + Text(*flagsOut));
  }
  void OnPermDeleteAsync() override { Hear("OnPermDeleteAsync"); }
  void OnUserPswdSetAsync() override { Hear("OnUserPswdSetAsync"); }
  void OnPermTokenSetModifyAsync() override { Hear("OnPermTokenSetModifyAsync"); }
  void OnPermTokenIsDefinedAsync(int* isDefined) override {
    Hear(std::string("OnPermTokenIsDefinedAsync") + " " + Text(*isDefined));
  }
  void OnPermCreateAsync(int* permDbId) override {
    Hear(std::string("OnPermCreateAsync") + " " + Text(*permDbId));
  }
  void OnPermSetAsync(int* permDbId) override { Hear(std::string("OnPermSetAsync") + " " + Text(*permDbId)); }
  void OnRoleUserDeleteAsync() override { Hear("OnRoleUserDeleteAsync"); }
  void OnPermTokenDefineAsync(int* tokenDbId) override {
    Hear(std::string("OnPermTokenDefineAsync") + " " + Text(*tokenDbId));
  }
  void OnRoleAttrSetAsync(int* attrIsNew) override {
    Hear(std::string("OnRoleAttrSetAsync") + " " + Text(*attrIsNew));
  }
  void OnRoleGetUsersAsync(CDmdListPage<CDmdUser>* page) override {
    Hear(std::string("OnRoleGetUsersAsync") + PageLine(page));
  }
  void OnPermTokenDeleteAsync() override { Hear("OnPermTokenDeleteAsync"); }
  void OnUserPswdDeleteAsync() override { Hear("OnUserPswdDeleteAsync"); }
  // Two integers of the same type stand side by side, so a swap would compile. The dispatch test
  // uses different values, 1 and 8, to tell them apart.
  void OnRolePermIsDefinedAsync(int* isDefined, int* permDbId) override {
    Hear(std::string("OnRolePermIsDefinedAsync") + " " + Text(*isDefined) + " " + Text(*permDbId));
  }
  void OnRolePermGetAllAsync(CDmdListPage<CDmdPerm>* page) override {
    Hear(std::string("OnRolePermGetAllAsync") + PageLine(page));
  }
  void OnRoleUserAddAsync() override { Hear("OnRoleUserAddAsync"); }
  void OnRoleAttrGetAllAsync(CDmdListPage<CDmdAttr>* page) override {
    Hear(std::string("OnRoleAttrGetAllAsync") + PageLine(page));
  }
  void OnUserCreateAsync(int* userDbId) override {
    Hear(std::string("OnUserCreateAsync") + " " + Text(*userDbId));
  }
  void OnUserGetAllAsync(CDmdListPage<CDmdUser>* page) override {
    Hear(std::string("OnUserGetAllAsync") + PageLine(page));
  }
  void OnPermTokenSetDefineAsync(int* tokenSetDbId) override {
    Hear(std::string("OnPermTokenSetDefineAsync") + " " + Text(*tokenSetDbId));
  }
  void OnUserAttrDeleteAsync() override { Hear("OnUserAttrDeleteAsync"); }
  void OnRoleAttrGetAsync(std::string* attrValue, int* attrFound) override {
    Hear(std::string("OnRoleAttrGetAsync") + " " + Text(*attrValue) + " " + Text(*attrFound));
  }
  void OnPermTokenSetGetAllAsync(CDmdListPage<CDmdPermTokenSet>* page) override {
    Hear(std::string("OnPermTokenSetGetAllAsync") + PageLine(page));
  }
  void OnPermTokenSetsByTokenFilterAsync(CDmdListPage<CDmdPermTokenSet>* page) override {
    Hear(std::string("OnPermTokenSetsByTokenFilterAsync") + PageLine(page));
  }
  // The argument is a bare IXMLSerializable with no item type to count, so just its presence is
  // recorded. The dispatch test expects " null" even for a reply that carries two users.
  void OnGetPageAsync(IXMLSerializable* page) override {
    Hear(std::string("OnGetPageAsync") + (page == nullptr ? " null" : " page"));
  }
  void OnUserAttrSetAsync(int* attrIsNew) override {
    Hear(std::string("OnUserAttrSetAsync") + " " + Text(*attrIsNew));
  }
  void OnUserModifyAsync() override { Hear("OnUserModifyAsync"); }
  void OnUserLogoutAsync() override { Hear("OnUserLogoutAsync"); }
  void OnUserPermGetAllAsync(CDmdListPage<CDmdPerm>* page) override {
    Hear(std::string("OnUserPermGetAllAsync") + PageLine(page));
  }
  void OnUserHasAccessAsync(int* priority) override {
    Hear(std::string("OnUserHasAccessAsync") + " " + Text(*priority));
  }
  void OnUserHasMultiAccessAsync(CDmdListPage<CDmdPermTokenPriority>* page) override {
    Hear(std::string("OnUserHasMultiAccessAsync") + PageLine(page));
  }
  // The found number is printed as delivered. The dispatch test sends 2 and expects 2 here, while
  // the synchronous call turns the same text into 0.
  void OnUserLoginIdToDbIdAsync(int* dbId, int* found) override {
    Hear(std::string("OnUserLoginIdToDbIdAsync") + " " + Text(*dbId) + " " + Text(*found));
  }

 protected:
  // Returned by reference, so the value needs storage that outlives the call; the function-local
  // static gives it that and is built once, on first use.
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IDmUserAndRoleServiceAsync::Guid();
    return guid;
  }
  // The cast moves the pointer to the second base before it becomes a void pointer. Returning
  // plain `this` would give the address of the RecordingSink part, and calls through the interface
  // would then use the wrong function table.
  void* SinkView() override { return static_cast<IDmUserAndRoleServiceAsync*>(this); }
};

/// A control point that sends nothing: it notes each request (action, user
/// id, time-out, completion target) and leaves `errorCode` in synchronous ones.
class NotingControlPoint : public ZentorrControlPoint {
 public:
  // One request as the control point saw it. `target` is a plain pointer kept for comparison: no
  // reference is taken on it, and it is null for a synchronous request, which has nobody to
  // notify.
  struct Note {
    std::string action;
    std::string userID;
    int timeout;
    IZentorr* target;
  };
  // The note is taken before the error code is set, so a request that then fails still counts as
  // sent. The reply gets no arguments at all; with error code 0 a caller therefore sees a
  // successful but empty answer.
  void SendActionRequestSync(const char*, const char*, UpnpActionRequest& request, int timeout) override {
    notes.push_back({request.GetActionName(), request.GetUserID(), timeout, nullptr});
    request.SetErrorCode(errorCode);
  }
  // Nothing is ever delivered to `target`, so no reply reaches a sink through this control point.
  // That makes it fit for checking what is sent, not what comes back.
  void SendActionRequestAsync(const char*, const char*, UpnpActionRequest& request, IZentorr* target,
                              int timeout) override {
    notes.push_back({request.GetActionName(), request.GetUserID(), timeout, target});
  }
  // Zero lets synchronous calls succeed. A test sets another value, such as 718, to make the
  // following ones fail with it.
  int errorCode = 0;
  // In call order and not cleared by this class, so tests compare sizes before and after a call,
  // or check a running total.
  std::vector<Note> notes;
};

// Two string terms, Pan and Tilt, and one operation that refers to them by number, 1 and 2. The
// method table looks for the Tilt term in the sent argument, which shows that the expression
// survives being read and printed again.
constexpr const char* kFilter =
    "<strExpr><terms><term><tpTerm><str>urn:schemas-varno-com#action#Pan</str></tpTerm></term>"
    "<term><tpTerm><str>urn:schemas-varno-com#action#Tilt</str></tpTerm></term></terms>"
    "<ops><op><type>1</type><terms><term>1</term><term>2</term></terms></op></ops></strExpr>";

/// The values every call of the tables passes.
struct Values {
  // Fills in just what the expected arguments look for. The permission, page request and context
  // attributes stay as constructed, which is why the table expects no more than the start of a
  // permission's XML and an empty context.
  Values() {
    user->SetName("ann");
    role->SetName("ops");
    token->SetName("urn:schemas-varno-com#action#Pan");
    tokenSet->SetName("cams");
    // A recognisable text, because the logging test searches the captured log for it both in clear
    // and in the encoded form that the password object returns.
    const char secret[] = "Sesame-42";
    pswd->SetType(1);
    // The length is given explicitly and leaves out the closing NUL: the array has 10 bytes, and 9
    // are passed. Including the NUL would make it part of the password.
    pswd->SetData(secret, sizeof secret - 1);
    // Pan or Tilt, in the filter's own form.
    XMLDocument filter;
    // The expression is loaded through the XML classes because it is easiest to write as text. The
    // document and its root are locals and end with the constructor, so the expression has to take
    // in what it needs in FromXML.
    filter.CreateFromString(kFilter);
    XMLElement root;
    filter.GetFirstElement(root);
    expr->FromXML(root);
    // Push with null appends an item and returns it, so it can be named in place. The list starts
    // with this one token; the login test adds three more and then expects four answers.
    tokens->Push(nullptr)->SetName("urn:schemas-varno-com#action#Pan");
  }
  // Gives back the one reference that each `new` below created. The agent may still hold its own
  // references for requests under way, so the objects are released and not deleted.
  ~Values() {
    // The list's type is spelled out because ten different pointer types cannot be deduced to a
    // common one. Through the shared counted base a single loop can release them.
    for (Zentorr<DynamicRef<MultiLock>>* held : std::initializer_list<Zentorr<DynamicRef<MultiLock>>*>{
             user, role, perm, pswd, token, tokenSet, pageReq, attrs, tokens, expr}) {
      held->Release(-1);
    }
    // The pages have seven different template types, so the fold expression writes out one Release
    // for each tuple element. A page type added to the tuple is released without a change here.
    std::apply([](auto*... page) { (page->Release(-1), ...); }, pages);
  }
  // The members are raw counted pointers. A copy would hold them without references of its own,
  // and the two destructors would release each object twice.
  Values(const Values&) = delete;
  Values& operator=(const Values&) = delete;

  template <class T>
  CDmdListPage<T>* Page() {
    // Finds the page by its type, so each item type may occur just once in the tuple; a second one
    // would not compile. The same page comes back on every call, still filled from the last one,
    // and stays owned by this object.
    return std::get<CDmdListPage<T>*>(pages);
  }

  // The objects from here to the page tuple start with the reference of their `new`, which the
  // destructor releases. An object added here also has to be added to the destructor's list, or it
  // leaks.
  CDmdUser* user = new CDmdUser();
  CDmdRole* role = new CDmdRole();
  // Has no role, token set or priority until a test sets them. The request-form tests send it as
  // it is.
  CDmdPerm* perm = new CDmdPerm();
  CDmdPswd* pswd = new CDmdPswd();
  CDmdPermToken* token = new CDmdPermToken();
  CDmdPermTokenSet* tokenSet = new CDmdPermTokenSet();
  // Shared by the listing calls. The paging test overwrites it from a page response, so a test
  // that lists several things either restores it or pages with a request of its own, as AllPages
  // does.
  CZtObjListPageReq* pageReq = new CZtObjListPageReq();
  // The name given here becomes the element of each entry, which is why the table expects "<item>"
  // in the printed token list and nothing at all in this empty one.
  CDmdAttrList* attrs = new CDmdAttrList("item");
  CDmdPermTokenList* tokens = new CDmdPermTokenList("item");
  CDmdStrExpr* expr = new CDmdStrExpr();
  // One empty page for each item type that a listing can return. They are kept in a tuple so that
  // a call can ask for the page by type and not by one more member name.
  std::tuple<CDmdListPage<CDmdUser>*, CDmdListPage<CDmdRole>*, CDmdListPage<CDmdAttr>*,
             CDmdListPage<CDmdPerm>*, CDmdListPage<CDmdPermToken>*, CDmdListPage<CDmdPermTokenSet>*,
             CDmdListPage<CDmdPermTokenPriority>*>
      pages{new CDmdListPage<CDmdUser>(),
            new CDmdListPage<CDmdRole>(),
            new CDmdListPage<CDmdAttr>(),
            new CDmdListPage<CDmdPerm>(),
            new CDmdListPage<CDmdPermToken>(),
            new CDmdListPage<CDmdPermTokenSet>(),
            new CDmdListPage<CDmdPermTokenPriority>()};
  // A value no scripted reply uses, so a test can see that a failed call left its result alone.
  // Some calls pass it for two results at once, where just the sending matters.
  int number = -99;
  // Serves as the flags result of the deletions in the table; no test reads it back. Tests that
  // check flags use a variable of their own.
  unsigned int flags = 99;
  // Starts non-empty so that a call that writes an empty value can be told from one that writes
  // nothing.
  std::string text = "old";
  // The chosen user of the rights checks, passed by address because null has a meaning of its own
  // there. Requests must then carry "7", which differs from the agent's "17" and the system's "0".
  const int seven = 7;
};

/// One method of the agent: its name, request form ('A' as the agent, 'B' as
/// the system, 'O' as the operator, 'C' as the chosen user), whether it
/// waits, a call with the values, and the arguments it sends (XML need only
/// stand in the printed argument).
struct Method {
  // Has to match the C++ name exactly: the action is derived from it by cutting "Sync" or "Async",
  // and the expected throw lines and refusal texts are looked up or built with it.
  const char* name;
  // The expected user id, time-out and behaviour when not started all follow from this one letter,
  // so moving an action to another form means changing it in both of its rows.
  char form;
  // Separates calls that throw on a bad reply and fill results from calls that return at once and
  // are answered through the sink.
  bool sync;
  std::function<void()> call;
  // In the order in which they go out. For the 'A' rows that do not wait, "asyncId" comes in
  // addition; it is not listed here but asked for by the test that compares them.
  Arguments args;
};

/// Every method, in the order of the class, called on `a`. The calls outlive this function, so they
/// hold the pointer itself: a reference to the parameter would dangle once it returns.
std::vector<Method> AllMethods(DmUserAndRoleServiceAgent* a, Values& v) {
  // 92 rows, a waiting and a non-waiting one for each of the 46 actions. The lambdas refer to `v`,
  // so the Values must outlive the returned vector. Argument names are those sent, which can
  // differ from the C++ parameter: the token set of PermTokenSetDelete travels as "token". The
  // integer values are distinct enough to spot a swap, such as role id -1, login id 5 and database
  // id 12. Building the table calls nothing.
  return {
      {"RoleDeleteSync",
       'A',
       true,
       [a, &v] { a->RoleDeleteSync(v.role, 0x80000000u, &v.number, &v.flags); },
       {{"role", "<name>ops</name>"}, {"flagsIn", "2147483648"}}},
      {"RoleDeleteAsync",
       'A',
       false,
       [a, &v] { a->RoleDeleteAsync(v.role, 0x80000000u); },
       {{"role", "<name>ops</name>"}, {"flagsIn", "2147483648"}}},
      {"PermModifySync",
       'O',
       true,
       [a, &v] { a->PermModifySync(v.perm, v.perm); },
       {{"perm", "<attrExpr"}, {"permNew", "<attrExpr"}}},
      {"PermModifyAsync",
       'O',
       false,
       [a, &v] { a->PermModifyAsync(v.perm, v.perm); },
       {{"perm", "<attrExpr"}, {"permNew", "<attrExpr"}}},
      {"UserAttrGetAllSync",
       'B',
       true,
       [a, &v] { a->UserAttrGetAllSync(v.user, v.pageReq, v.Page<CDmdAttr>()); },
       {{"user", "<name>ann</name>"}, {"pageReq", ""}}},
      {"UserAttrGetAllAsync",
       'B',
       false,
       [a, &v] { a->UserAttrGetAllAsync(v.user, v.pageReq); },
       {{"user", "<name>ann</name>"}, {"pageReq", ""}}},
      {"UserLoginSync",
       'A',
       true,
       [a, &v] { a->UserLoginSync(v.user, v.pswd, &v.number); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}}},
      {"UserLoginAsync",
       'A',
       false,
       [a, &v] { a->UserLoginAsync(v.user, v.pswd); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}}},
      {"UserLoginByDbIdSync",
       'O',
       true,
       [a, &v] { a->UserLoginByDbIdSync(12, &v.number); },
       {{"dbId", "12"}}},
      {"UserLoginByDbIdAsync", 'O', false, [a] { a->UserLoginByDbIdAsync(12); }, {{"dbId", "12"}}},
      {"UserDeleteSync", 'A', true, [a, &v] { a->UserDeleteSync(v.user); }, {{"user", "<name>ann</name>"}}},
      {"UserDeleteAsync",
       'A',
       false,
       [a, &v] { a->UserDeleteAsync(v.user); },
       {{"user", "<name>ann</name>"}}},
      {"PermTokenGetAllSync",
       'B',
       true,
       [a, &v] { a->PermTokenGetAllSync(v.pageReq, v.Page<CDmdPermToken>()); },
       {{"pageReq", ""}}},
      {"PermTokenGetAllAsync",
       'B',
       false,
       [a, &v] { a->PermTokenGetAllAsync(v.pageReq); },
       {{"pageReq", ""}}},
      {"UserGetRolesSync",
       'B',
       true,
       [a, &v] { a->UserGetRolesSync(v.user, v.pageReq, v.Page<CDmdRole>()); },
       {{"user", "<name>ann</name>"}, {"pageReq", ""}}},
      {"UserGetRolesAsync",
       'B',
       false,
       [a, &v] { a->UserGetRolesAsync(v.user, v.pageReq); },
       {{"user", "<name>ann</name>"}, {"pageReq", ""}}},
      {"PermTokenSetIsDefinedSync",
       'B',
       true,
       [a, &v] { a->PermTokenSetIsDefinedSync(v.tokenSet, &v.number); },
       {{"tokenSet", "<name>cams</name>"}}},
      {"PermTokenSetIsDefinedAsync",
       'B',
       false,
       [a, &v] { a->PermTokenSetIsDefinedAsync(v.tokenSet); },
       {{"tokenSet", "<name>cams</name>"}}},
      {"RoleModifySync",
       'A',
       true,
       [a, &v] { a->RoleModifySync(v.role, v.role); },
       {{"role", "<name>ops</name>"}, {"roleNew", "<name>ops</name>"}}},
      {"RoleModifyAsync",
       'A',
       false,
       [a, &v] { a->RoleModifyAsync(v.role, v.role); },
       {{"role", "<name>ops</name>"}, {"roleNew", "<name>ops</name>"}}},
      {"UserAttrGetSync",
       'B',
       true,
       [a, &v] { a->UserAttrGetSync(v.user, "colour", &v.text, &v.number); },
       {{"user", "<name>ann</name>"}, {"attrName", "colour"}}},
      {"UserAttrGetAsync",
       'B',
       false,
       [a, &v] { a->UserAttrGetAsync(v.user, "colour"); },
       {{"user", "<name>ann</name>"}, {"attrName", "colour"}}},
      {"RoleAttrDeleteSync",
       'O',
       true,
       [a, &v] { a->RoleAttrDeleteSync(v.role, "colour"); },
       {{"role", "<name>ops</name>"}, {"attrName", "colour"}}},
      {"RoleAttrDeleteAsync",
       'O',
       false,
       [a, &v] { a->RoleAttrDeleteAsync(v.role, "colour"); },
       {{"role", "<name>ops</name>"}, {"attrName", "colour"}}},
      {"RoleCreateSync",
       'A',
       true,
       [a, &v] { a->RoleCreateSync(v.role, &v.number); },
       {{"role", "<name>ops</name>"}}},
      {"RoleCreateAsync",
       'A',
       false,
       [a, &v] { a->RoleCreateAsync(v.role); },
       {{"role", "<name>ops</name>"}}},
      {"RoleGetAllSync",
       'B',
       true,
       [a, &v] { a->RoleGetAllSync(v.pageReq, v.Page<CDmdRole>()); },
       {{"pageReq", ""}}},
      {"RoleGetAllAsync", 'B', false, [a, &v] { a->RoleGetAllAsync(v.pageReq); }, {{"pageReq", ""}}},
      {"PermTokenSetDeleteSync",
       'O',
       true,
       [a, &v] { a->PermTokenSetDeleteSync(v.tokenSet, 0x80000000u, &v.number, &v.flags); },
       {{"token", "<name>cams</name>"}, {"flagsIn", "2147483648"}}},
      {"PermTokenSetDeleteAsync",
       'O',
       false,
       [a, &v] { a->PermTokenSetDeleteAsync(v.tokenSet, 0x80000000u); },
       {{"token", "<name>cams</name>"}, {"flagsIn", "2147483648"}}},
      {"PermDeleteSync", 'O', true, [a, &v] { a->PermDeleteSync(v.perm); }, {{"perm", "<attrExpr"}}},
      {"PermDeleteAsync", 'O', false, [a, &v] { a->PermDeleteAsync(v.perm); }, {{"perm", "<attrExpr"}}},
      {"UserPswdSetSync",
       'O',
       true,
       [a, &v] { a->UserPswdSetSync(v.user, v.pswd, v.pswd); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}, {"pswdNew", "<type>"}}},
      {"UserPswdSetAsync",
       'O',
       false,
       [a, &v] { a->UserPswdSetAsync(v.user, v.pswd, v.pswd); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}, {"pswdNew", "<type>"}}},
      {"PermTokenSetModifySync",
       'A',
       true,
       [a, &v] { a->PermTokenSetModifySync(v.tokenSet, v.tokenSet); },
       {{"tokenSet", "<name>cams</name>"}, {"tokenSetNew", "<name>cams</name>"}}},
      {"PermTokenSetModifyAsync",
       'A',
       false,
       [a, &v] { a->PermTokenSetModifyAsync(v.tokenSet, v.tokenSet); },
       {{"tokenSet", "<name>cams</name>"}, {"tokenSetNew", "<name>cams</name>"}}},
      {"PermTokenIsDefinedSync",
       'B',
       true,
       [a, &v] { a->PermTokenIsDefinedSync(v.token, &v.number); },
       {{"token", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"PermTokenIsDefinedAsync",
       'B',
       false,
       [a, &v] { a->PermTokenIsDefinedAsync(v.token); },
       {{"token", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"PermCreateSync",
       'O',
       true,
       [a, &v] { a->PermCreateSync(v.perm, &v.number); },
       {{"perm", "<attrExpr"}}},
      {"PermCreateAsync", 'O', false, [a, &v] { a->PermCreateAsync(v.perm); }, {{"perm", "<attrExpr"}}},
      {"PermSetSync", 'O', true, [a, &v] { a->PermSetSync(v.perm, &v.number); }, {{"perm", "<attrExpr"}}},
      {"PermSetAsync", 'O', false, [a, &v] { a->PermSetAsync(v.perm); }, {{"perm", "<attrExpr"}}},
      {"RoleUserDeleteSync",
       'O',
       true,
       [a, &v] { a->RoleUserDeleteSync(v.role, v.user); },
       {{"role", "<name>ops</name>"}, {"user", "<name>ann</name>"}}},
      {"RoleUserDeleteAsync",
       'O',
       false,
       [a, &v] { a->RoleUserDeleteAsync(v.role, v.user); },
       {{"role", "<name>ops</name>"}, {"user", "<name>ann</name>"}}},
      {"PermTokenDefineSync",
       'O',
       true,
       [a, &v] { a->PermTokenDefineSync(v.token, &v.number); },
       {{"token", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"PermTokenDefineAsync",
       'O',
       false,
       [a, &v] { a->PermTokenDefineAsync(v.token); },
       {{"token", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"RoleAttrSetSync",
       'O',
       true,
       [a, &v] { a->RoleAttrSetSync(v.role, "colour", "red", &v.number); },
       {{"role", "<name>ops</name>"}, {"attrName", "colour"}, {"attrValue", "red"}}},
      {"RoleAttrSetAsync",
       'O',
       false,
       [a, &v] { a->RoleAttrSetAsync(v.role, "colour", "red"); },
       {{"role", "<name>ops</name>"}, {"attrName", "colour"}, {"attrValue", "red"}}},
      {"RoleGetUsersSync",
       'B',
       true,
       [a, &v] { a->RoleGetUsersSync(v.role, v.pageReq, v.Page<CDmdUser>()); },
       {{"role", "<name>ops</name>"}, {"pageReq", ""}}},
      {"RoleGetUsersAsync",
       'B',
       false,
       [a, &v] { a->RoleGetUsersAsync(v.role, v.pageReq); },
       {{"role", "<name>ops</name>"}, {"pageReq", ""}}},
      {"PermTokenDeleteSync",
       'O',
       true,
       [a, &v] { a->PermTokenDeleteSync(v.token); },
       {{"token", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"PermTokenDeleteAsync",
       'O',
       false,
       [a, &v] { a->PermTokenDeleteAsync(v.token); },
       {{"token", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"UserPswdDeleteSync",
       'O',
       true,
       [a, &v] { a->UserPswdDeleteSync(v.user, v.pswd, v.pswd); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}, {"pswdToDelete", "<type>"}}},
      {"UserPswdDeleteAsync",
       'O',
       false,
       [a, &v] { a->UserPswdDeleteAsync(v.user, v.pswd, v.pswd); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}, {"pswdToDelete", "<type>"}}},
      {"RolePermIsDefinedSync",
       'B',
       true,
       [a, &v] { a->RolePermIsDefinedSync(v.perm, &v.number, &v.number); },
       {{"perm", "<attrExpr"}}},
      {"RolePermIsDefinedAsync",
       'B',
       false,
       [a, &v] { a->RolePermIsDefinedAsync(v.perm); },
       {{"perm", "<attrExpr"}}},
      {"RolePermGetAllSync",
       'B',
       true,
       [a, &v] { a->RolePermGetAllSync(v.role, v.pageReq, v.Page<CDmdPerm>()); },
       {{"role", "<name>ops</name>"}, {"pageReq", ""}}},
      {"RolePermGetAllAsync",
       'B',
       false,
       [a, &v] { a->RolePermGetAllAsync(v.role, v.pageReq); },
       {{"role", "<name>ops</name>"}, {"pageReq", ""}}},
      {"RoleUserAddSync",
       'O',
       true,
       [a, &v] { a->RoleUserAddSync(v.role, v.user); },
       {{"role", "<name>ops</name>"}, {"user", "<name>ann</name>"}}},
      {"RoleUserAddAsync",
       'O',
       false,
       [a, &v] { a->RoleUserAddAsync(v.role, v.user); },
       {{"role", "<name>ops</name>"}, {"user", "<name>ann</name>"}}},
      {"RoleAttrGetAllSync",
       'B',
       true,
       [a, &v] { a->RoleAttrGetAllSync(v.role, v.pageReq, v.Page<CDmdAttr>()); },
       {{"role", "<name>ops</name>"}, {"pageReq", ""}}},
      {"RoleAttrGetAllAsync",
       'B',
       false,
       [a, &v] { a->RoleAttrGetAllAsync(v.role, v.pageReq); },
       {{"role", "<name>ops</name>"}, {"pageReq", ""}}},
      {"UserCreateSync",
       'A',
       true,
       [a, &v] { a->UserCreateSync(v.user, v.pswd, -1, &v.number); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}, {"roleDbId", "-1"}}},
      {"UserCreateAsync",
       'A',
       false,
       [a, &v] { a->UserCreateAsync(v.user, v.pswd, -1); },
       {{"user", "<name>ann</name>"}, {"pswd", "<type>"}, {"roleDbId", "-1"}}},
      {"UserGetAllSync",
       'B',
       true,
       [a, &v] { a->UserGetAllSync(v.pageReq, v.Page<CDmdUser>()); },
       {{"pageReq", ""}}},
      {"UserGetAllAsync", 'B', false, [a, &v] { a->UserGetAllAsync(v.pageReq); }, {{"pageReq", ""}}},
      {"PermTokenSetDefineSync",
       'O',
       true,
       [a, &v] { a->PermTokenSetDefineSync(v.tokenSet, &v.number); },
       {{"tokenSet", "<name>cams</name>"}}},
      {"PermTokenSetDefineAsync",
       'O',
       false,
       [a, &v] { a->PermTokenSetDefineAsync(v.tokenSet); },
       {{"tokenSet", "<name>cams</name>"}}},
      {"UserAttrDeleteSync",
       'O',
       true,
       [a, &v] { a->UserAttrDeleteSync(v.user, "colour"); },
       {{"user", "<name>ann</name>"}, {"attrName", "colour"}}},
      {"UserAttrDeleteAsync",
       'O',
       false,
       [a, &v] { a->UserAttrDeleteAsync(v.user, "colour"); },
       {{"user", "<name>ann</name>"}, {"attrName", "colour"}}},
      {"RoleAttrGetSync",
       'B',
       true,
       [a, &v] { a->RoleAttrGetSync(v.role, "colour", &v.text, &v.number); },
       {{"role", "<name>ops</name>"}, {"attrName", "colour"}}},
      {"RoleAttrGetAsync",
       'B',
       false,
       [a, &v] { a->RoleAttrGetAsync(v.role, "colour"); },
       {{"role", "<name>ops</name>"}, {"attrName", "colour"}}},
      {"PermTokenSetGetAllSync",
       'B',
       true,
       [a, &v] { a->PermTokenSetGetAllSync(v.pageReq, v.Page<CDmdPermTokenSet>()); },
       {{"pageReq", ""}}},
      {"PermTokenSetGetAllAsync",
       'B',
       false,
       [a, &v] { a->PermTokenSetGetAllAsync(v.pageReq); },
       {{"pageReq", ""}}},
      {"PermTokenSetsByTokenFilterSync",
       'B',
       true,
       [a, &v] { a->PermTokenSetsByTokenFilterSync(v.expr, v.pageReq, v.Page<CDmdPermTokenSet>()); },
       {{"strExpr", "<str>urn:schemas-varno-com#action#Tilt</str>"}, {"pageReq", ""}}},
      {"PermTokenSetsByTokenFilterAsync",
       'B',
       false,
       [a, &v] { a->PermTokenSetsByTokenFilterAsync(v.expr, v.pageReq); },
       {{"strExpr", "<str>urn:schemas-varno-com#action#Tilt</str>"}, {"pageReq", ""}}},
      {"GetPageSync",
       'B',
       true,
       [a, &v] { a->GetPageSync(v.pageReq, XmlOf(v.Page<CDmdUser>())); },
       {{"pageReq", ""}}},
      {"GetPageAsync", 'B', false, [a, &v] { a->GetPageAsync(v.pageReq); }, {{"pageReq", ""}}},
      {"UserAttrSetSync",
       'O',
       true,
       [a, &v] { a->UserAttrSetSync(v.user, "colour", "red", &v.number); },
       {{"user", "<name>ann</name>"}, {"attrName", "colour"}, {"attrValue", "red"}}},
      {"UserAttrSetAsync",
       'O',
       false,
       [a, &v] { a->UserAttrSetAsync(v.user, "colour", "red"); },
       {{"user", "<name>ann</name>"}, {"attrName", "colour"}, {"attrValue", "red"}}},
      {"UserModifySync",
       'A',
       true,
       [a, &v] { a->UserModifySync(v.user, v.user); },
       {{"user", "<name>ann</name>"}, {"userNew", "<name>ann</name>"}}},
      {"UserModifyAsync",
       'A',
       false,
       [a, &v] { a->UserModifyAsync(v.user, v.user); },
       {{"user", "<name>ann</name>"}, {"userNew", "<name>ann</name>"}}},
      {"UserLogoutSync", 'B', true, [a] { a->UserLogoutSync(5); }, {{"loginId", "5"}}},
      {"UserLogoutAsync", 'B', false, [a] { a->UserLogoutAsync(5); }, {{"loginId", "5"}}},
      {"UserPermGetAllSync",
       'B',
       true,
       [a, &v] { a->UserPermGetAllSync(v.user, v.pageReq, v.Page<CDmdPerm>()); },
       {{"user", "<name>ann</name>"}, {"pageReq", ""}}},
      {"UserPermGetAllAsync",
       'B',
       false,
       [a, &v] { a->UserPermGetAllAsync(v.user, v.pageReq); },
       {{"user", "<name>ann</name>"}, {"pageReq", ""}}},
      {"UserHasAccessSync",
       'C',
       true,
       [a, &v] { a->UserHasAccessSync(5, v.attrs, v.token, &v.number, &v.seven); },
       {{"loginId", "5"},
        {"attrContext", ""},
        {"permToken", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"UserHasAccessAsync",
       'C',
       false,
       [a, &v] { a->UserHasAccessAsync(5, v.attrs, v.token, &v.seven); },
       {{"loginId", "5"},
        {"attrContext", ""},
        {"permToken", "<name>urn:schemas-varno-com#action#Pan</name>"}}},
      {"UserHasMultiAccessAsync",
       'C',
       false,
       [a, &v] { a->UserHasMultiAccessAsync(5, v.attrs, v.tokens, v.pageReq, &v.seven); },
       {{"loginId", "5"}, {"attrContext", ""}, {"permToken", "<item>"}, {"pageReq", ""}}},
      {"UserHasMultiAccessSync",
       'C',
       true,
       [a, &v] {
         // Two different users are involved: 5 is the login being asked about and travels as an
         // argument, while 7 is the user under whose id the request is made.
         a->UserHasMultiAccessSync(5, v.attrs, v.tokens, v.pageReq, v.Page<CDmdPermTokenPriority>(),
                                   &v.seven);
       },
       {{"loginId", "5"}, {"attrContext", ""}, {"permTokens", "<item>"}, {"pageReq", ""}}},
      {"UserLoginIdToDbIdSync",
       'B',
       true,
       [a, &v] { a->UserLoginIdToDbIdSync(5, &v.number, &v.number); },
       {{"loginId", "5"}}},
      {"UserLoginIdToDbIdAsync", 'B', false, [a] { a->UserLoginIdToDbIdAsync(5); }, {{"loginId", "5"}}},
  };
}

// Goes through the plug-in's exported entry, so the tests run the object a host would get and not
// one built by the test's own code. The caller owns the result and wraps it in Held; null means
// that the entry failed.
UserAndRoleAgent* NewAgent() {
  // The entry's signature is not checked by the linker, since it is found by name at run time.
  // This type has to agree with the plug-in's function, or the call is undefined.
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  // The loader returns a pointer to const, and reinterpret_cast may not drop const, so that is
  // removed first and the pointer is turned into a function after.
  const Entry entry = reinterpret_cast<Entry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("UserAndRoleAgent.so", "NewUserAndRole", 1)));
  // Set to null so that a failing entry yields null here, which the callers test with an assertion
  // before they use the agent.
  ServiceAgent* agentBase = nullptr;
  // No owning device agent is given. The check is an EXPECT because the fatal ASSERT form returns
  // without a value and cannot stand in a function that returns a pointer.
  EXPECT_EQ(entry(nullptr, DM_USER_AND_ROLE_SERVICE::SERVICE_URN, &agentBase), 1);
  // A plain downcast is enough because this entry is known to make that class; a null pointer
  // stays null through it.
  UserAndRoleAgent* agent = static_cast<UserAndRoleAgent*>(agentBase);
  return agent;
}

}  // namespace

// Pins the binary layout. Callers built separately reach operations by their position in the
// function table, so inserting, removing or reordering a virtual method would send their calls to
// the wrong operation without any compile error.
TEST(UserAndRoleAgentTest, TheEntryAndTheOperationOrder) {
  // The version in the type may be higher than the agent's or missing, and the entry still
  // succeeds. The service name is compared with its case (-14), a different domain is refused
  // (-13), and a text that is no full type is refused too (-11). Refusals come with a null
  // expectation in the last column.
  CheckEntry("UserAndRoleAgent.so", "NewUserAndRole", "UserAndRole",
             {
                 {"urn:schemas-varno-com:service:UserAndRole:1", 1, "1"},
                 {"urn:schemas-varno-com:service:UserAndRole:4", 1, "1"},
                 {"urn:schemas-varno-com:service:UserAndRole", 1, "0"},
                 {"urn:schemas-varno-com:service:userAndRole:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:UserAndRole:1", -13, nullptr},
                 {"UserAndRole", -11, nullptr},
             });
  // The class's own order follows ServiceAgent's 49; the plug-in adds none.
  const struct {
    // Names the operation in a failure's trace; the order of the rows is the order being checked.
    const char* name;
    // The position in the library's class, through which hosts call the agent.
    long base;
    // The position in the plug-in's class. It has to equal the one before, which holds as long as
    // the plug-in's declarations override and do not add a new virtual function through a changed
    // signature.
    long plugin;
    // The position in the interface, which has its own table and so its own numbering.
    long view;
  } kSlots[] = {
      {"RoleDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleDeleteSync)},
      {"RoleDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleDeleteAsync)},
      {"PermModifySync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermModifySync),
       zttest::SlotOf(&UserAndRoleAgent::PermModifySync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermModifySync)},
      {"PermModifyAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermModifyAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermModifyAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermModifyAsync)},
      {"UserAttrGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrGetAllSync)},
      {"UserAttrGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrGetAllAsync)},
      {"UserLoginSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLoginSync),
       zttest::SlotOf(&UserAndRoleAgent::UserLoginSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLoginSync)},
      {"UserLoginAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLoginAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserLoginAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLoginAsync)},
      {"UserLoginByDbIdSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLoginByDbIdSync),
       zttest::SlotOf(&UserAndRoleAgent::UserLoginByDbIdSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLoginByDbIdSync)},
      {"UserLoginByDbIdAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLoginByDbIdAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserLoginByDbIdAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLoginByDbIdAsync)},
      {"UserDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::UserDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserDeleteSync)},
      {"UserDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserDeleteAsync)},
      {"PermTokenGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenGetAllSync)},
      {"PermTokenGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenGetAllAsync)},
      {"UserGetRolesSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserGetRolesSync),
       zttest::SlotOf(&UserAndRoleAgent::UserGetRolesSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserGetRolesSync)},
      {"UserGetRolesAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserGetRolesAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserGetRolesAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserGetRolesAsync)},
      {"PermTokenSetIsDefinedSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetIsDefinedSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetIsDefinedSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetIsDefinedSync)},
      {"PermTokenSetIsDefinedAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetIsDefinedAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetIsDefinedAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetIsDefinedAsync)},
      {"RoleModifySync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleModifySync),
       zttest::SlotOf(&UserAndRoleAgent::RoleModifySync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleModifySync)},
      {"RoleModifyAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleModifyAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleModifyAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleModifyAsync)},
      {"UserAttrGetSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrGetSync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrGetSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrGetSync)},
      {"UserAttrGetAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrGetAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrGetAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrGetAsync)},
      {"RoleAttrDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrDeleteSync)},
      {"RoleAttrDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrDeleteAsync)},
      {"RoleCreateSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleCreateSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleCreateSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleCreateSync)},
      {"RoleCreateAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleCreateAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleCreateAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleCreateAsync)},
      {"RoleGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleGetAllSync)},
      {"RoleGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleGetAllAsync)},
      {"PermTokenSetDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetDeleteSync)},
      {"PermTokenSetDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetDeleteAsync)},
      {"PermDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::PermDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermDeleteSync)},
      {"PermDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermDeleteAsync)},
      {"UserPswdSetSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserPswdSetSync),
       zttest::SlotOf(&UserAndRoleAgent::UserPswdSetSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserPswdSetSync)},
      {"UserPswdSetAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserPswdSetAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserPswdSetAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserPswdSetAsync)},
      {"PermTokenSetModifySync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetModifySync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetModifySync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetModifySync)},
      {"PermTokenSetModifyAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetModifyAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetModifyAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetModifyAsync)},
      {"PermTokenIsDefinedSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenIsDefinedSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenIsDefinedSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenIsDefinedSync)},
      {"PermTokenIsDefinedAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenIsDefinedAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenIsDefinedAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenIsDefinedAsync)},
      {"PermCreateSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermCreateSync),
       zttest::SlotOf(&UserAndRoleAgent::PermCreateSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermCreateSync)},
      {"PermCreateAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermCreateAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermCreateAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermCreateAsync)},
      {"PermSetSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermSetSync),
       zttest::SlotOf(&UserAndRoleAgent::PermSetSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermSetSync)},
      {"PermSetAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermSetAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermSetAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermSetAsync)},
      {"RoleUserDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleUserDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleUserDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleUserDeleteSync)},
      {"RoleUserDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleUserDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleUserDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleUserDeleteAsync)},
      {"PermTokenDefineSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenDefineSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenDefineSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenDefineSync)},
      {"PermTokenDefineAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenDefineAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenDefineAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenDefineAsync)},
      {"RoleAttrSetSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrSetSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrSetSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrSetSync)},
      {"RoleAttrSetAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrSetAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrSetAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrSetAsync)},
      {"RoleGetUsersSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleGetUsersSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleGetUsersSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleGetUsersSync)},
      {"RoleGetUsersAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleGetUsersAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleGetUsersAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleGetUsersAsync)},
      {"PermTokenDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenDeleteSync)},
      {"PermTokenDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenDeleteAsync)},
      {"UserPswdDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserPswdDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::UserPswdDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserPswdDeleteSync)},
      {"UserPswdDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserPswdDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserPswdDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserPswdDeleteAsync)},
      {"RolePermIsDefinedSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RolePermIsDefinedSync),
       zttest::SlotOf(&UserAndRoleAgent::RolePermIsDefinedSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RolePermIsDefinedSync)},
      {"RolePermIsDefinedAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RolePermIsDefinedAsync),
       zttest::SlotOf(&UserAndRoleAgent::RolePermIsDefinedAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RolePermIsDefinedAsync)},
      {"RolePermGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RolePermGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::RolePermGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RolePermGetAllSync)},
      {"RolePermGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RolePermGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::RolePermGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RolePermGetAllAsync)},
      {"RoleUserAddSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleUserAddSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleUserAddSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleUserAddSync)},
      {"RoleUserAddAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleUserAddAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleUserAddAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleUserAddAsync)},
      {"RoleAttrGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrGetAllSync)},
      {"RoleAttrGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrGetAllAsync)},
      {"UserCreateSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserCreateSync),
       zttest::SlotOf(&UserAndRoleAgent::UserCreateSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserCreateSync)},
      {"UserCreateAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserCreateAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserCreateAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserCreateAsync)},
      {"UserGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::UserGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserGetAllSync)},
      {"UserGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserGetAllAsync)},
      {"PermTokenSetDefineSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetDefineSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetDefineSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetDefineSync)},
      {"PermTokenSetDefineAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetDefineAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetDefineAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetDefineAsync)},
      {"UserAttrDeleteSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrDeleteSync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrDeleteSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrDeleteSync)},
      {"UserAttrDeleteAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrDeleteAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrDeleteAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrDeleteAsync)},
      {"RoleAttrGetSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrGetSync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrGetSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrGetSync)},
      {"RoleAttrGetAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::RoleAttrGetAsync),
       zttest::SlotOf(&UserAndRoleAgent::RoleAttrGetAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::RoleAttrGetAsync)},
      {"PermTokenSetGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetGetAllSync)},
      {"PermTokenSetGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetGetAllAsync)},
      {"PermTokenSetsByTokenFilterSync",
       zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetsByTokenFilterSync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetsByTokenFilterSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetsByTokenFilterSync)},
      {"PermTokenSetsByTokenFilterAsync",
       zttest::SlotOf(&DmUserAndRoleServiceAgent::PermTokenSetsByTokenFilterAsync),
       zttest::SlotOf(&UserAndRoleAgent::PermTokenSetsByTokenFilterAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::PermTokenSetsByTokenFilterAsync)},
      {"GetPageSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::GetPageSync),
       zttest::SlotOf(&UserAndRoleAgent::GetPageSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::GetPageSync)},
      {"GetPageAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::GetPageAsync),
       zttest::SlotOf(&UserAndRoleAgent::GetPageAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::GetPageAsync)},
      {"UserAttrSetSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrSetSync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrSetSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrSetSync)},
      {"UserAttrSetAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserAttrSetAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserAttrSetAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserAttrSetAsync)},
      {"UserModifySync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserModifySync),
       zttest::SlotOf(&UserAndRoleAgent::UserModifySync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserModifySync)},
      {"UserModifyAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserModifyAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserModifyAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserModifyAsync)},
      {"UserLogoutSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLogoutSync),
       zttest::SlotOf(&UserAndRoleAgent::UserLogoutSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLogoutSync)},
      {"UserLogoutAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLogoutAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserLogoutAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLogoutAsync)},
      {"UserPermGetAllSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserPermGetAllSync),
       zttest::SlotOf(&UserAndRoleAgent::UserPermGetAllSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserPermGetAllSync)},
      {"UserPermGetAllAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserPermGetAllAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserPermGetAllAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserPermGetAllAsync)},
      {"UserHasAccessSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserHasAccessSync),
       zttest::SlotOf(&UserAndRoleAgent::UserHasAccessSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserHasAccessSync)},
      {"UserHasAccessAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserHasAccessAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserHasAccessAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserHasAccessAsync)},
      {"UserHasMultiAccessAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserHasMultiAccessAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserHasMultiAccessAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserHasMultiAccessAsync)},
      {"UserHasMultiAccessSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserHasMultiAccessSync),
       zttest::SlotOf(&UserAndRoleAgent::UserHasMultiAccessSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserHasMultiAccessSync)},
      {"UserLoginIdToDbIdSync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLoginIdToDbIdSync),
       zttest::SlotOf(&UserAndRoleAgent::UserLoginIdToDbIdSync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLoginIdToDbIdSync)},
      {"UserLoginIdToDbIdAsync", zttest::SlotOf(&DmUserAndRoleServiceAgent::UserLoginIdToDbIdAsync),
       zttest::SlotOf(&UserAndRoleAgent::UserLoginIdToDbIdAsync),
       zttest::SlotOf(&IDmUserAndRoleServiceAgent::UserLoginIdToDbIdAsync)},
  };
  // The first free position after those of ServiceAgent, which take 0 to 48. A new virtual method
  // there would move every operation below and show up in the first row.
  long expected = 49;
  // Rows are counted, not given a number each. RoleDeleteSync is expected at 49, and the 92nd row,
  // UserLoginIdToDbIdAsync, at 49 + 91 = 140.
  for (const auto& s : kSlots) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.base, expected);
    // Catches a method whose parameters no longer match the base: it would take a new position at
    // the end in place of the inherited one.
    EXPECT_EQ(s.plugin, expected);
    // The interface: two destructors, Start, Stop, then the same order.
    EXPECT_EQ(s.view, expected - 49 + 4);
    ++expected;
  }
  // These two follow straight after the operations: the last operation is at 140 - 49 + 4 = 95 in
  // the interface, so 96 and 97 come next.
  EXPECT_EQ(zttest::SlotOf(&IDmUserAndRoleServiceAgent::SetControlAsync), 96);
  EXPECT_EQ(zttest::SlotOf(&IDmUserAndRoleServiceAgent::GetFactory), 97);
  // Overriders keep ServiceAgent's slots.
  EXPECT_EQ(zttest::SlotOf(&UserAndRoleAgent::Start), zttest::SlotOf(&ServiceAgent::Start));
  // Sinks and factories are set through ServiceAgent pointers by code that knows nothing of this
  // service, so the overrides must be reached at the base's position.
  EXPECT_EQ(zttest::SlotOf(&UserAndRoleAgent::SetControlAsync),
            zttest::SlotOf(&ServiceAgent::SetControlAsync));
  EXPECT_EQ(zttest::SlotOf(&UserAndRoleAgent::GetFactory), zttest::SlotOf(&ServiceAgent::GetFactory));
  // Below 49, so it is one of ServiceAgent's own positions: the reply handler is called through
  // the base as well.
  EXPECT_EQ(zttest::SlotOf(&UserAndRoleAgent::OnActionResponse), 46);
  // The sink's operations in their binary order, which is the order of the actions. A sink
  // compiled elsewhere is called by these positions.
  const long kSinkSlots[] = {
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermModifyAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserAttrGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserLoginAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::UserLoginByDbIdAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserGetRolesAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenSetIsDefinedAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleModifyAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserAttrGetAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleAttrDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleCreateAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenSetDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserPswdSetAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenSetModifyAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenIsDefinedAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermCreateAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermSetAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleUserDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenDefineAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleAttrSetAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleGetUsersAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserPswdDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRolePermIsDefinedAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRolePermGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleUserAddAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleAttrGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserCreateAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenSetDefineAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserAttrDeleteAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnRoleAttrGetAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenSetGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnPermTokenSetsByTokenFilterAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnGetPageAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserAttrSetAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserModifyAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserLogoutAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserPermGetAllAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserHasAccessAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserHasMultiAccessAsync),
      zttest::SlotOf(&IDmUserAndRoleServiceAsync::OnUserLoginIdToDbIdAsync),
  };
  // The first operation is expected at 2 and the 46th at 47. The index is printed on failure
  // because the rows have no names; it counts from 0 in the list above.
  for (size_t i = 0; i < std::size(kSinkSlots); ++i) EXPECT_EQ(kSinkSlots[i], static_cast<long>(i) + 2) << i;
}

// Covers what a host does with a loaded agent before it calls an operation: asking for the
// interface, taking the factory and setting a sink.
TEST(UserAndRoleAgentTest, ViewsFactoryAndSinkCheck) {
  Held<UserAndRoleAgent> agent(NewAgent());
  ASSERT_NE(agent.ptr, nullptr);
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IDmUserAndRoleServiceAgent::Guid(), &view), 1);
  // The interface is a base at another address inside the object, so the comparison needs the
  // cast. A view that returned the object's own address would fail here.
  EXPECT_EQ(view, static_cast<IDmUserAndRoleServiceAgent*>(agent.ptr));
  // The sink interface is what the agent calls, not what it offers, so asking the agent for it
  // fails with -2.
  EXPECT_EQ(agent->QueryInterface(IDmUserAndRoleServiceAsync::Guid(), &view), -2);
  // The permission check finds the plug-in's class by the library's.
  ServiceAgent* asBase = agent.ptr;
  // The object comes from a library loaded at run time, so this cast succeeds only if both sides
  // share the class's type information. The network fixture and the permission check depend on the
  // same thing.
  EXPECT_EQ(dynamic_cast<DmUserAndRoleServiceAgent*>(asBase), agent.ptr);

  // Asking before Start is allowed and gives null, so callers have to test the result.
  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  // Carries a reference that the test must give back; it is kept until the end so that the first
  // factory stays alive for the comparison after the second Start.
  ZentorrFactory* first = agent->GetFactory();
  ASSERT_NE(first, nullptr);
  // Adding 0 reads the count without changing it. At this point it includes the agent's reference
  // and the one just handed to the test.
  const int held = first->AddRef(0);
  ZentorrFactory* again = agent->GetFactory();
  EXPECT_EQ(again, first);
  // Asking again must add exactly one reference. A count that did not grow would mean that the
  // caller's release takes the agent's own reference away.
  EXPECT_EQ(first->AddRef(0), held + 1);
  // Returns the count to `held`, the value the check after the second Start builds on.
  again->Release(-1);
  // A second Start takes a new reference and lets the old one go.
  agent->Start();
  // May be the same factory object or a new one, depending on the loader, so the count below is
  // worked out for both cases.
  ZentorrFactory* second = agent->GetFactory();
  ASSERT_NE(second, nullptr);
  // If the object is the same, the agent's reference was swapped one for one and the test's second
  // one adds 1. If it is new, it has the agent's reference and this one, as the first had when
  // `held` was read. A leaked old reference would show as one more in the first case.
  EXPECT_EQ(second->AddRef(0), held + (second == first ? 1 : 0));
  second->Release(-1);
  first->Release(-1);

  // Two sinks, because a refused sink must leave the accepted one in place, and that needs one of
  // each kind.
  Held<UarSink> sink(new UarSink());
  Held<UarSink> refuses(new UarSink());
  // Makes this sink deny the callback interface when it is asked for it, although the class
  // implements it. That drives the same path as a sink of the wrong kind.
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x0301116Fu;
  expected.throwFile = "DmUserAndRoleServiceAgent";
  // The throw line is left unset in the expected fault and is compared separately below, with a
  // null sink.
  ExpectSinkRefused(*agent.ptr, sink.ptr, refuses.ptr, expected);
  // The fault reports a file and a line of its own, and these are part of what the tests hold
  // fixed, like its code.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 4328u);
}

namespace {

/// An agent from the entry, never started, whose control point only notes.
class UserAndRoleFormsTest : public ::testing::Test {
 protected:
  // The agent is deliberately left without Start. A failed assertion here keeps the test body from
  // running with a null agent.
  void SetUp() override {
    ASSERT_NE(agent.ptr, nullptr);
    // Takes the place of a real control point, so no device or network is needed and each request
    // can be looked at directly after the call.
    agent->SetControlPoint(cp.ptr);
    // A user that is neither "0" nor empty, so the operator's calls pass their check. Tests about
    // a missing operator replace it.
    agent->SetUserID("17");
  }
  Held<UserAndRoleAgent> agent{NewAgent()};
  Held<NotingControlPoint> cp{new NotingControlPoint()};
  // New for each test, so results and pages left by one test cannot reach the next.
  Values v;
};

}  // namespace

// Drives every waiting method against a failing reply and checks the whole fault, not just that
// something was thrown.
TEST_F(UserAndRoleFormsTest, EachSynchronousMethodThrowsTheReplysErrorCodeAtItsLine) {
  // Looked up by method name, since the numbers do not rise with the table's order:
  // UserLoginByDbIdSync has the highest, 3927, though it is the fifth waiting method. A new
  // waiting method without an entry makes `at` throw and the test fail.
  const std::map<std::string, unsigned> kLines = {{"RoleDeleteSync", 150},
                                                  {"PermModifySync", 237},
                                                  {"UserAttrGetAllSync", 317},
                                                  {"UserLoginSync", 390},
                                                  {"UserLoginByDbIdSync", 3927},
                                                  {"UserDeleteSync", 458},
                                                  {"PermTokenGetAllSync", 530},
                                                  {"UserGetRolesSync", 612},
                                                  {"PermTokenSetIsDefinedSync", 695},
                                                  {"RoleModifySync", 770},
                                                  {"UserAttrGetSync", 843},
                                                  {"RoleAttrDeleteSync", 930},
                                                  {"RoleCreateSync", 1003},
                                                  {"RoleGetAllSync", 1076},
                                                  {"PermTokenSetDeleteSync", 1159},
                                                  {"PermDeleteSync", 1247},
                                                  {"UserPswdSetSync", 1328},
                                                  {"PermTokenSetModifySync", 1403},
                                                  {"PermTokenIsDefinedSync", 1480},
                                                  {"PermCreateSync", 2278},
                                                  {"PermSetSync", 2367},
                                                  {"RoleUserDeleteSync", 1569},
                                                  {"PermTokenDefineSync", 1655},
                                                  {"RoleAttrSetSync", 1745},
                                                  {"RoleGetUsersSync", 1836},
                                                  {"PermTokenDeleteSync", 1923},
                                                  {"UserPswdDeleteSync", 2010},
                                                  {"RolePermIsDefinedSync", 2097},
                                                  {"RolePermGetAllSync", 2190},
                                                  {"RoleUserAddSync", 2457},
                                                  {"RoleAttrGetAllSync", 2544},
                                                  {"UserCreateSync", 2627},
                                                  {"UserGetAllSync", 2709},
                                                  {"PermTokenSetDefineSync", 2795},
                                                  {"UserAttrDeleteSync", 2884},
                                                  {"RoleAttrGetSync", 2971},
                                                  {"PermTokenSetGetAllSync", 3063},
                                                  {"PermTokenSetsByTokenFilterSync", 3152},
                                                  {"GetPageSync", 3240},
                                                  {"UserAttrSetSync", 3328},
                                                  {"UserModifySync", 3411},
                                                  {"UserLogoutSync", 3488},
                                                  {"UserPermGetAllSync", 3577},
                                                  {"UserHasAccessSync", 3676},
                                                  {"UserHasMultiAccessSync", 3801},
                                                  {"UserLoginIdToDbIdSync", 3833}};
  // Any code other than 0 would do. It must come out as the fault's own code, so a value that the
  // agent itself does not use tells the two apart.
  cp->errorCode = 718;
  for (const Method& m : AllMethods(agent.ptr, v)) {
    if (!m.sync) continue;
    SCOPED_TRACE(m.name);
    // Reset before each call because the methods share this variable; otherwise one that wrote it
    // would make the later ones fail as well.
    v.number = -99;
    // Runs the call and turns the exception into a record whose fields can be compared one by one.
    const zttest::Fault f = zttest::FaultFrom(m.call);
    EXPECT_EQ(f.code, 718);
    EXPECT_EQ(f.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(f.msg, 0x0301116Fu);
    // The service's error has no parameters, unlike the refusals made before sending, which name
    // the argument and the method.
    EXPECT_TRUE(f.params.empty());
    EXPECT_EQ(f.throwFile, "DmUserAndRoleServiceAgent");
    EXPECT_EQ(f.throwLine, kLines.at(m.name));
    // The reply's error is tested before results are written, so the caller's variable keeps -99.
    // Methods without an integer result pass this check trivially.
    EXPECT_EQ(v.number, -99);
  }
  // One request for each waiting method: a failure is reported at once and not tried again.
  EXPECT_EQ(cp->notes.size(), 46u);
}

// The administration refuses to run without a named operator; falling back to the system id would
// carry out the change in the system's name.
TEST_F(UserAndRoleFormsTest, AdministrationWithoutAnOperatorIsRefusedBeforeSending) {
  // Both count as nobody: "0" is the system's id and the empty text is an agent whose user was not
  // set.
  for (const char* nobody : {"0", ""}) {
    agent->SetUserID(nobody);
    for (const Method& m : AllMethods(agent.ptr, v)) {
      // Waiting and non-waiting rows are both run, so the refusal has to come as an exception from
      // the call itself in either case, not through the sink.
      if (m.form != 'O') continue;
      SCOPED_TRACE(std::string(m.name) + " as '" + nobody + "'");
      const zttest::Fault f = zttest::FaultFrom(m.call);
      EXPECT_EQ(f.code, -7);
      EXPECT_EQ(f.msg, 0x23007530u);
      // The first parameter names the missing value and the second the full method, for example
      // "DmUserAndRoleServiceAgent::PermSetSync". The non-waiting method names itself and not its
      // waiting twin.
      EXPECT_EQ(f.params,
                (std::vector<std::string>{"userID", std::string("DmUserAndRoleServiceAgent::") + m.name}));
    }
  }
  // Checked after both passes: the refusal must come before anything is handed to the control
  // point, or the service would already have acted.
  EXPECT_TRUE(cp->notes.empty());
  // The reads and the login mapping still go as the system.
  agent->UserGetAllSync(v.pageReq, nullptr);
  // The agent's user is still the empty one from the loop's last pass, so these calls show that
  // the system's form does not look at it.
  agent->UserLoginIdToDbIdSync(5, &v.number, &v.number);
  // Fatal, because the next check reads the second entry.
  ASSERT_EQ(cp->notes.size(), 2u);
  EXPECT_EQ(cp->notes[1].userID, "0");
}

TEST_F(UserAndRoleFormsTest, NullResultsAreRefusedBeforeSendingWhereTheyWouldBeWritten) {
  const struct {
    // The name expected as the fault's first parameter, which tells the caller which result was
    // null.
    const char* param;
    // Expected with the class name in front as the second parameter.
    const char* method;
    // Passes null for one result and a real variable for its companion, so the fault can be traced
    // to one argument. RolePermIsDefinedSync, for example, gets a variable for the flag and null
    // for the id.
    std::function<void()> call;
  } kRefused[] = {
      {"loginId", "UserLoginSync", [&] { agent->UserLoginSync(v.user, v.pswd, nullptr); }},
      {"loginId", "UserLoginByDbIdSync", [&] { agent->UserLoginByDbIdSync(3, nullptr); }},
      {"found", "UserLoginIdToDbIdSync", [&] { agent->UserLoginIdToDbIdSync(3, &v.number, nullptr); }},
      {"userDbId", "UserCreateSync", [&] { agent->UserCreateSync(v.user, v.pswd, 1, nullptr); }},
      {"attrValue", "UserAttrGetSync", [&] { agent->UserAttrGetSync(v.user, "a", nullptr, &v.number); }},
      {"attrFound", "RoleAttrGetSync", [&] { agent->RoleAttrGetSync(v.role, "a", &v.text, nullptr); }},
      {"attrIsNew", "UserAttrSetSync", [&] { agent->UserAttrSetSync(v.user, "a", "b", nullptr); }},
      {"permDbId", "PermSetSync", [&] { agent->PermSetSync(v.perm, nullptr); }},
      {"roleDbId", "RoleCreateSync", [&] { agent->RoleCreateSync(v.role, nullptr); }},
      {"permDbId", "RolePermIsDefinedSync",
       [&] { agent->RolePermIsDefinedSync(v.perm, &v.number, nullptr); }},
      {"priority", "UserHasAccessSync",
       [&] { agent->UserHasAccessSync(1, v.attrs, v.token, nullptr, nullptr); }},
      {"page", "UserHasMultiAccessSync",
       [&] { agent->UserHasMultiAccessSync(1, v.attrs, v.tokens, v.pageReq, nullptr, nullptr); }},
  };
  // A request that changes something must not go out when its result cannot be returned: the role
  // would exist and the caller would not know its id.
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.method);
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params,
              (std::vector<std::string>{c.param, std::string("DmUserAndRoleServiceAgent::") + c.method}));
  }
  // Twelve refusals and no request. The control point would have answered with success, so a
  // missing check would be seen here and not be hidden by an error.
  EXPECT_TRUE(cp->notes.empty());
  // Where null means "not wanted", the request goes and nothing is written.
  agent->RoleDeleteSync(v.role, 0, nullptr, nullptr);
  agent->PermTokenSetDeleteSync(v.tokenSet, 0, nullptr, nullptr);
  // Not every new id is required: defining a token accepts null here, while setting a permission
  // or creating a role refuses it.
  agent->PermTokenDefineSync(v.token, nullptr);
  agent->UserGetAllSync(v.pageReq, nullptr);
  // These four go out and succeed on an empty reply, which also shows that the null results are
  // not written through.
  EXPECT_EQ(cp->notes.size(), 4u);
  // A null value is the argument adder's to refuse.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->UserPswdSetSync(v.user, nullptr, v.pswd); }).code, -7);
  // An object argument, in contrast to a result, is refused while the request is being put
  // together, with the same code.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->RoleUserAddSync(v.role, nullptr); }).code, -7);
  // Still the four from above, so a request with a missing argument is given up before it is sent.
  EXPECT_EQ(cp->notes.size(), 4u);
}

// Shows which calls depend on Start. The agent's own form is silent until then; the other forms
// bypass the base's sending and are not held back.
TEST_F(UserAndRoleFormsTest, UnstartedTheAgentsOwnFormSendsNothingTheOthersGoToTheAgent) {
  for (const Method& m : AllMethods(agent.ptr, v)) {
    if (m.sync) continue;
    SCOPED_TRACE(m.name);
    // Measured afresh for each row, since the notes pile up over the whole loop.
    const size_t before = cp->notes.size();
    m.call();
    if (m.form == 'A') {
      // The call returns without an exception and without a request, so a caller gets no sign that
      // nothing will be answered.
      EXPECT_EQ(cp->notes.size(), before);
      continue;
    }
    ASSERT_EQ(cp->notes.size(), before + 1);
    const NotingControlPoint::Note& n = cp->notes.back();
    // The agent has itself notified and passes the reply on to the sink. If another object were
    // the target, the sink's operation would not be called.
    EXPECT_EQ(n.target, static_cast<IZentorr*>(agent.ptr));
    // Two values remain here because the agent's own rows have already been skipped: 15 for the
    // chosen user's checks and 60 for the system and the operator.
    EXPECT_EQ(n.timeout, m.form == 'C' ? 15 : 60);
    // Three ids for three forms: "0" for the system, the agent's "17" for the operator, and "7"
    // from the pointer given with the call.
    EXPECT_EQ(n.userID, m.form == 'B' ? "0" : m.form == 'O' ? "17" : "7");
  }
  // A chosen user not given: the agent's.
  agent->UserHasAccessAsync(1, v.attrs, v.token, nullptr);
  // Null means the agent's own user here, not the system. A caller that wants the system has to
  // pass a pointer to 0.
  EXPECT_EQ(cp->notes.back().userID, "17");
}

// Feeds replies straight into the handler, so parsing and dispatch are tested without a device.
// The agent is not started, and the replies still reach the sink.
TEST(UserAndRoleAgentTest, EachReplyReachesTheSinkOperationOfItsAction) {
  Held<UserAndRoleAgent> agent(NewAgent());
  Held<UarSink> sink(new UarSink());
  agent->SetControlAsync(sink.ptr);
  // The page response stands between the two users, so a reader that stopped at it, or expected it
  // last, would report one item or none.
  const std::string users =
      "<item><dbId>3</dbId><name>ann</name></item><pageResp><next>2</next></pageResp>"
      "<item><dbId>4</dbId><name>bob</name></item>";
  // One row per action, with several chosen for their conversion. "7x" is read as 7 and "true" as
  // 0, because numbers are read from the leading digits. A missing flagsOut arrives as 0 and a
  // missing attribute value as an empty text. An empty page gives no items, and an empty pageResp
  // element still counts as a page response.
  const struct {
    const char* action;
    // May be empty or incomplete: the handler is expected to call the operation even so, with 0 or
    // empty text for what is missing.
    Arguments reply;
    // The complete line the sink should record, so a wrong operation and a wrong value both show.
    const char* heard;
  } kRows[] = {
      {"RoleDelete", {{"wasDeleted", "2"}, {"flagsOut", "2147483648"}}, "OnRoleDeleteAsync 2 2147483648"},
      {"PermModify", {}, "OnPermModifyAsync"},
      {"UserAttrGetAll",
       {{"page", "<item><name>a</name><value>b</value></item>"}},
       "OnUserAttrGetAllAsync 1 noresp"},
      {"UserLogin", {{"loginId", "41"}}, "OnUserLoginAsync 41"},
      {"UserLoginByDbId", {{"loginId", "42"}}, "UserLoginByDbIdAsync 42"},
      {"UserDelete", {}, "OnUserDeleteAsync"},
      {"PermTokenGetAll", {{"page", "<item><name>urn:x#a</name></item>"}}, "OnPermTokenGetAllAsync 1 noresp"},
      {"UserGetRoles", {{"page", "<item><name>ops</name></item><pageResp/>"}}, "OnUserGetRolesAsync 1 resp"},
      {"PermTokenSetIsDefined", {{"isDefined", "1"}}, "OnPermTokenSetIsDefinedAsync 1"},
      {"RoleModify", {}, "OnRoleModifyAsync"},
      {"UserAttrGet", {{"attrValue", "red"}, {"attrFound", "1"}}, "OnUserAttrGetAsync 'red' 1"},
      {"RoleAttrDelete", {}, "OnRoleAttrDeleteAsync"},
      {"RoleCreate", {{"roleDbId", "9"}}, "OnRoleCreateAsync 9"},
      {"RoleGetAll", {{"page", ""}}, "OnRoleGetAllAsync 0 noresp"},
      {"PermTokenSetDelete", {{"wasDeleted", "3"}}, "OnPermTokenSetDeleteAsync 3 0"},
      {"PermDelete", {}, "OnPermDeleteAsync"},
      {"UserPswdSet", {}, "OnUserPswdSetAsync"},
      {"PermTokenSetModify", {}, "OnPermTokenSetModifyAsync"},
      {"PermTokenIsDefined", {{"isDefined", "true"}}, "OnPermTokenIsDefinedAsync 0"},
      {"PermCreate", {{"permDbId", "305"}}, "OnPermCreateAsync 305"},
      {"PermSet", {{"permDbId", "306"}}, "OnPermSetAsync 306"},
      {"RoleUserDelete", {}, "OnRoleUserDeleteAsync"},
      {"PermTokenDefine", {{"tokenDbId", "7x"}}, "OnPermTokenDefineAsync 7"},
      {"RoleAttrSet", {{"attrIsNew", "1"}}, "OnRoleAttrSetAsync 1"},
      {"RoleGetUsers", {{"page", users}}, "OnRoleGetUsersAsync 2 resp"},
      {"PermTokenDelete", {}, "OnPermTokenDeleteAsync"},
      {"UserPswdDelete", {}, "OnUserPswdDeleteAsync"},
      {"RolePermIsDefined", {{"isDefined", "1"}, {"permDbId", "8"}}, "OnRolePermIsDefinedAsync 1 8"},
      {"RolePermGetAll",
       {{"page", "<item><dbId>2</dbId><priority>1</priority></item>"}},
       "OnRolePermGetAllAsync 1 noresp"},
      {"RoleUserAdd", {}, "OnRoleUserAddAsync"},
      {"RoleAttrGetAll",
       {{"page", "<item><name>c</name><value>d</value></item>"}},
       "OnRoleAttrGetAllAsync 1 noresp"},
      {"UserCreate", {{"userDbId", "44"}}, "OnUserCreateAsync 44"},
      {"UserGetAll", {{"page", users}}, "OnUserGetAllAsync 2 resp"},
      {"PermTokenSetDefine", {{"tokenSetDbId", "45"}}, "OnPermTokenSetDefineAsync 45"},
      {"UserAttrDelete", {}, "OnUserAttrDeleteAsync"},
      {"RoleAttrGet", {{"attrFound", "0"}}, "OnRoleAttrGetAsync '' 0"},
      {"PermTokenSetGetAll",
       {{"page", "<item><name>cams</name></item>"}},
       "OnPermTokenSetGetAllAsync 1 noresp"},
      {"PermTokenSetsByTokenFilter",
       {{"page", "<item><name>cams</name></item>"}},
       "OnPermTokenSetsByTokenFilterAsync 1 noresp"},
      {"GetPage", {{"page", users}}, "OnGetPageAsync null"},
      {"UserAttrSet", {{"attrIsNew", "0"}}, "OnUserAttrSetAsync 0"},
      {"UserModify", {}, "OnUserModifyAsync"},
      {"UserLogout", {}, "OnUserLogoutAsync"},
      {"UserPermGetAll",
       {{"page", "<item><dbId>2</dbId><priority>1</priority></item>"}},
       "OnUserPermGetAllAsync 1 noresp"},
      {"UserHasAccess", {{"priority", "-1"}}, "OnUserHasAccessAsync -1"},
      {"UserHasMultiAccess",
       {{"page", "<item><name>urn:x#a</name><priority>3</priority></item>"}},
       "OnUserHasMultiAccessAsync 1 noresp"},
      {"UserLoginIdToDbId", {{"dbId", "12"}, {"found", "2"}}, "OnUserLoginIdToDbIdAsync 12 2"},
  };
  std::vector<std::string> expected;
  // A set, so a row entered twice would not make up for a missing one: the size must still reach
  // 46.
  std::set<std::string> actions;
  for (const auto& row : kRows) {
    UpnpActionResponse reply;
    BuildReply(reply, DM_USER_AND_ROLE_SERVICE::SERVICE_URN, row.action, nullptr);
    for (const auto& arg : row.reply) reply.AddRespStr(arg.first.c_str(), arg.second.c_str());
    // The sink is called before this returns, on the same thread, which is why its lines can be
    // compared in order afterwards without waiting.
    agent->OnActionResponse(reply);
    expected.push_back(row.heard);
    actions.insert(row.action);
  }
  EXPECT_EQ(actions.size(), 46u);
  // Compares the whole sequence, so an action that called two operations, or none, would shift
  // every line after it.
  EXPECT_EQ(sink->Lines(), expected);

  // An unknown action calls nothing; a throwing sink stops no later reply.
  zttest::LogCapture log;
  UpnpActionResponse unknown;
  BuildReply(unknown, DM_USER_AND_ROLE_SERVICE::SERVICE_URN, "UserFly", nullptr);
  // Must neither throw nor add a line; the count at the end of the test accounts for it.
  agent->OnActionResponse(unknown);
  // From here the sink records a call and then throws, as a faulty client might. The agent has to
  // keep that exception from reaching the thread that delivers replies.
  sink->ThrowFromCallbacks(true);
  UpnpActionResponse thrown;
  BuildReply(thrown, DM_USER_AND_ROLE_SERVICE::SERVICE_URN, "UserLogout", nullptr);
  agent->OnActionResponse(thrown);
  // The dropped exception leaves a trace with the name of the action, since the sender of the
  // reply learns nothing of it.
  EXPECT_TRUE(log.Has(3, "UserAndRole agent: an exception in the reply to UserLogout was dropped"));
  sink->ThrowFromCallbacks(false);
  UpnpActionResponse later;
  BuildReply(later, DM_USER_AND_ROLE_SERVICE::SERVICE_URN, "UserDelete", nullptr);
  agent->OnActionResponse(later);
  const std::vector<std::string> lines = sink->Lines();
  // 46 + 2: the logout was recorded before its handler threw, and the user deletion came after it.
  // "UserFly" contributes nothing.
  ASSERT_EQ(lines.size(), expected.size() + 2);
  EXPECT_EQ(lines.back(), "OnUserDeleteAsync");
}

namespace {

/// The bench with the user-and-role agent its device agent loaded and
/// started, reached through the class's operation order as the device
/// manager's client reaches it, with a recording control point.
class UserAndRoleNetworkTest : public ::testing::Test {
 protected:
  // Each step needs the one before it, hence the fatal checks: the bench runs the device, the
  // device agent finds the service, and the service agent is then given its user, its sink and the
  // recording control point.
  void SetUp() override {
    // The model is one object for the whole process, and the end-to-end tests switch it on.
    // Turning it off makes the scripted replies answer, whichever test ran before.
    UserAndRoleModel::Instance().Off();
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    // The device agent loads the plug-in for this type by itself, so the tests also cover finding
    // and starting it.
    service.ptr = device->GetServiceAgent(kUserAndRoleType);
    ASSERT_NE(service.ptr, nullptr);
    // The device agent hands out the general base, and the operations belong to this class. A
    // failed cast gives null, which the next line reports.
    agent = dynamic_cast<DmUserAndRoleServiceAgent*>(service.ptr);
    ASSERT_NE(agent, nullptr);
    agent->SetUserID("17");
    agent->SetControlAsync(sink.ptr);
    // Wraps the bench's control point, so each request is noted with its time-out and still
    // travels on to the device.
    recorder.ptr = new RecordingControlPoint(bench.ControlPoint());
    // Replaces the control point given to the agent while it was loaded. What was sent before this
    // moment is not in the recorder.
    service->SetControlPoint(recorder.ptr);
  }

  // Declared first and so destroyed last: the agents, the sink and the recorder are let go while
  // the bench still exists.
  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  // The same object as `service`, seen through its operations. It holds no reference, so it is
  // valid for as long as `service` is.
  DmUserAndRoleServiceAgent* agent = nullptr;
  Held<UarSink> sink{new UarSink()};
  Held<RecordingControlPoint> recorder{nullptr};
  Values v;

  /// Every request seen so far went out in the form of its action: its user
  /// id at the service (`chosen` for the rights checks) and its time-out at
  /// the control point.
  void ExpectEveryRequestInItsForm(const std::string& chosen) {
    // Built from the method table, so the expected form of an action is written down in one place.
    // The two rows of an action give the same key, which is harmless because they have the same
    // form.
    std::map<std::string, char> forms;
    for (const Method& m : AllMethods(agent, v)) forms[ActionOfMethod(m.name)] = m.form;
    const std::vector<Recorded> seen = ScriptBoard::Instance().Records();
    // Noted on the agent's side, while `seen` was recorded at the device. The i-th entries are
    // taken as the same request, which holds as long as the caller made waiting calls, since those
    // cannot overtake each other.
    const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
    // Fatal because both lists are read with the same index below.
    ASSERT_EQ(seen.size(), sends.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      // An action that is not in the table makes `at` throw, so an unexpected request fails the
      // test and is not passed over.
      const char form = forms.at(seen[i].action);
      SCOPED_TRACE(seen[i].action);
      EXPECT_EQ(seen[i].userID, form == 'B' ? "0" : form == 'C' ? chosen : "17");
      EXPECT_EQ(sends[i].timeout, form == 'A' || form == 'C' ? 15 : 60);
      // The id must arrive as it was sent. Comparing both ends shows that the way to the device
      // does not replace it.
      EXPECT_EQ(sends[i].userID, seen[i].userID);
    }
  }

  static std::string ActionOfMethod(const std::string& method) {
    // "RoleDeleteSync" ends in "Sync" and loses 4 characters; "RoleDeleteAsync" ends in "sync"
    // with a small s, does not match, and loses 5. Both give "RoleDelete". The name needs at least
    // four characters.
    return method.substr(0, method.size() - (method.compare(method.size() - 4, 4, "Sync") == 0 ? 4 : 5));
  }
};

}  // namespace

// Runs all 92 calls through a real request and reply and compares both ends with the table.
TEST_F(UserAndRoleNetworkTest, EveryMethodGoesOutInItsFormAndEveryReplyReachesItsOperation) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The rights checks want their answer.
  board.Script("UserHasAccess", Row{{{"priority", "3"}}});
  // An empty page is an answer and is accepted; a reply without the argument would make the
  // waiting check throw. The other actions manage with the empty reply they get by default.
  board.Script("UserHasMultiAccess", Row{{{"page", ""}}});
  const std::vector<Method> methods = AllMethods(agent, v);
  // Calls and records are matched by index, so each request has to be at the device before the
  // next is made.
  for (size_t i = 0; i < methods.size(); ++i) {
    const Method& m = methods[i];
    SCOPED_TRACE(m.name);
    m.call();
    // In order at the device: an asynchronous request may still be under way.
    ASSERT_TRUE(board.WaitRecords(i + 1, 10));
  }
  const std::vector<Recorded> seen = board.Records();
  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  // Equal sizes first, since a missing request would make the comparisons below read past the end.
  ASSERT_EQ(seen.size(), methods.size());
  ASSERT_EQ(sends.size(), methods.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    const Method& m = methods[i];
    SCOPED_TRACE(m.name);
    EXPECT_EQ(seen[i].action, ActionOfMethod(m.name));
    // The action is sent in the namespace of the full service type, version included.
    EXPECT_EQ(seen[i].ns, kUserAndRoleType);
    // The last argument says whether "asyncId" is expected: just the agent's own form adds it, and
    // just when the call does not wait.
    ExpectArguments(seen[i], m.args, m.form == 'A' && !m.sync);
    const char* user = m.form == 'B' ? "0" : m.form == 'C' ? "7" : "17";
    EXPECT_EQ(seen[i].userID, user);
    EXPECT_EQ(sends[i].timeout, m.form == 'A' || m.form == 'C' ? 15 : 60);
    // Shows that a waiting call really uses the synchronous way of sending, and is not an
    // asynchronous request with a wait around it.
    EXPECT_EQ(sends[i].async, !m.sync);
    EXPECT_EQ(sends[i].controlUrl, bench.ControlUrl(kUserAndRoleId));
  }
  // Each reply at the operation of its own action, once, on an SDK thread.
  ASSERT_TRUE(sink->WaitLines(46, 10));
  // Leaves time for a line too many. Without the pause, a reply delivered twice could arrive after
  // the count and go unseen.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::set<std::string> heard;
  // Cuts each line at its first space to get the operation's name; a line without a space is taken
  // whole, because substr accepts npos as its length.
  for (const std::string& line : sink->Lines()) heard.insert(line.substr(0, line.find(' ')));
  EXPECT_EQ(sink->Lines().size(), 46u);
  // 46 lines with 46 different names mean one call for each operation: a doubled one together with
  // a missing one would pass the first count but not this one.
  EXPECT_EQ(heard.size(), 46u);
  // Sinks are called from other threads than the one that made the request, so a sink has to guard
  // its own data.
  for (const std::thread::id& id : sink->Threads()) EXPECT_NE(id, std::this_thread::get_id());
}

// Pins how reply texts become numbers and flags, as callers depend on the results for odd or
// missing texts too.
TEST_F(UserAndRoleNetworkTest, SynchronousResultsAreConvertedAsTheyCome) {
  ScriptBoard& board = ScriptBoard::Instance();
  int dbId = 0;
  int found = -1;
  // For the waiting call the login counts as found just for the exact text "1"; even "01" and "2"
  // give 0. The starting value -1 shows that the flag is written at all.
  for (const auto& c : std::vector<std::pair<const char*, int>>{{"1", 1}, {"true", 0}, {"01", 0}, {"2", 0}}) {
    board.Script("UserLoginIdToDbId", Row{{{"dbId", "41"}, {"found", c.first}}});
    agent->UserLoginIdToDbIdSync(5, &dbId, &found);
    EXPECT_EQ(dbId, 41);
    EXPECT_EQ(found, c.second) << c.first;
  }
  const struct {
    // The text the service sends; the second row uses a word to show that it is not read as true.
    const char* wasDeleted;
    // Null leaves the argument out of the reply, while an empty text sends it without content.
    // Both must leave the caller's flags as they were.
    const char* flagsOut;
    // What the role's deletion should report. The "2" of the last row gives 0 there, since it is
    // compared with "1" and not read as a number.
    int deleted;
    // 99 is the value set before the call, so the last two rows expect no change. The first row
    // needs all 32 bits: 2147483648 does not fit a signed int.
    unsigned int flags;
  } kDeletes[] = {{"1", "2147483648", 1, 0x80000000u}, {"true", nullptr, 0, 99u}, {"2", "", 0, 99u}};
  for (const auto& c : kDeletes) {
    Arguments reply{{"wasDeleted", c.wasDeleted}};
    // Added only when there is a text, which is how the second row comes to test an absent
    // argument.
    if (c.flagsOut != nullptr) reply.emplace_back("flagsOut", c.flagsOut);
    board.Script("RoleDelete", Row{reply});
    // Neither 0 nor 1, so a result of 0 is known to have been written by the call.
    int deleted = -5;
    unsigned int flags = 99;
    agent->RoleDeleteSync(v.role, 0, &deleted, &flags);
    EXPECT_EQ(deleted, c.deleted) << c.wasDeleted;
    EXPECT_EQ(flags, c.flags) << c.wasDeleted;
    // Token sets keep the service's value as it is.
    board.Script("PermTokenSetDelete", Row{reply});
    // Uses the same reply on purpose, to put the two deletions side by side.
    agent->PermTokenSetDeleteSync(v.tokenSet, 0, &deleted, &flags);
    // With "2" the token set reports 2 where the role reported 0. For "1" and "true" the two
    // agree, with 1 and 0.
    EXPECT_EQ(deleted, c.wasDeleted[0] == '2' ? 2 : c.deleted) << c.wasDeleted;
  }
  const struct {
    const char* text;
    // Leading spaces are skipped and reading stops at the first other character, so " 12a" is 12.
    // Numbers out of range stop at the limits of int and do not wrap. The lowest int is written as
    // -2147483647 - 1 because 2147483648 alone is no int.
    int number;
  } kNumbers[] = {
      {" 12a", 12}, {"-7", -7}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {nullptr, 0}};
  for (const auto& c : kNumbers) {
    board.Script("PermSet", c.text != nullptr ? Row{{{"permDbId", c.text}}} : Row{});
    // Starts at 5, so the last row shows that a missing id is written as 0 and does not leave the
    // old value standing.
    int permDbId = 5;
    agent->PermSetSync(v.perm, &permDbId);
    EXPECT_EQ(permDbId, c.number) << (c.text != nullptr ? c.text : "(none)");
  }
  // The reply has no value and a flag that is no number. The call still succeeds, and both results
  // are overwritten: "old" becomes empty and 5 becomes 0.
  board.Script("UserAttrGet", Row{{{"attrFound", "x"}}});
  std::string value = "old";
  int attrFound = 5;
  agent->UserAttrGetSync(v.user, "colour", &value, &attrFound);
  EXPECT_EQ(value, "");
  EXPECT_EQ(attrFound, 0);
  // Texts travel up to their first NUL.
  agent->UserAttrSetSync(v.user, std::string("col\0our", 7), "", &attrFound);
  EXPECT_EQ(ArgOf(board.Records().back(), "attrName"), "col");
  EXPECT_EQ(ArgOf(board.Records().back(), "attrValue"), "");
}

// The point of the rights checks: a caller reads the priority to decide about access, so a reply
// that says nothing must not look like an answer.
TEST_F(UserAndRoleNetworkTest, ARightsCheckWithoutItsAnswerGrantsNothing) {
  ScriptBoard& board = ScriptBoard::Instance();
  int priority = 9;
  // A refusal is a proper answer: it comes back as -1 in the result and without an exception.
  board.Script("UserHasAccess", Row{{{"priority", "-1"}}});
  agent->UserHasAccessSync(5, v.attrs, v.token, &priority, nullptr);
  EXPECT_EQ(priority, -1);
  EXPECT_EQ(board.Records().back().userID, "17");
  EXPECT_EQ(ArgOf(board.Records().back(), "attrContext"), "");
  // Exactly these three, in this order, and no "asyncId". The chosen user is not an argument; it
  // travels as the request's user id.
  EXPECT_EQ(NamesOf(board.Records().back()),
            (std::vector<std::string>{"loginId", "attrContext", "permToken"}));

  board.Script("UserHasAccess", Row{});
  // Has an argument, but not the page. The check therefore has to look for the page itself and not
  // just for a reply that is not empty.
  board.Script("UserHasMultiAccess", Row{{{"other", "x"}}});
  priority = 9;
  const zttest::Fault none =
      zttest::FaultFrom([&] { agent->UserHasAccessSync(5, v.attrs, v.token, &priority, nullptr); });
  EXPECT_EQ(none.code, -20);
  EXPECT_EQ(none.msg, 0x0301116Fu);
  EXPECT_EQ(none.throwLine, 3676u);
  // Still 9: the missing answer is noticed before anything is written. The caller must rely on the
  // exception, since the variable alone looks like a granted priority.
  EXPECT_EQ(priority, 9);
  const zttest::Fault noPage = zttest::FaultFrom([&] {
    agent->UserHasMultiAccessSync(5, v.attrs, v.tokens, v.pageReq, v.Page<CDmdPermTokenPriority>(), nullptr);
  });
  EXPECT_EQ(noPage.code, -20);
  EXPECT_EQ(noPage.throwLine, 3801u);

  // One right granted and one refused in the same page, so the refusal has to be read from the
  // item's priority and not from its absence.
  board.Script("UserHasMultiAccess", Row{{{"page",
                                           "<item><name>urn:x#a</name><priority>2</priority></item>"
                                           "<item><name>urn:x#b</name><priority>-1</priority></item>"}}});
  CDmdListPage<CDmdPermTokenPriority>* page = v.Page<CDmdPermTokenPriority>();
  // Uses the page that the failed call above was given, and expects exactly the two new items in
  // it.
  agent->UserHasMultiAccessSync(5, v.attrs, v.tokens, v.pageReq, page, &v.seven);
  ASSERT_EQ(page->Size(), 2u);
  EXPECT_EQ((*page)[0]->GetPriority(), 2);
  EXPECT_EQ((*page)[1]->GetPriority(), -1);
  EXPECT_EQ(board.Records().back().userID, "7");
}

// Walks a listing by hand, as a client would, to show what a page response carries over into the
// next request.
TEST_F(UserAndRoleNetworkTest, PagesFollowThePageResponseUntilTheLastPage) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("UserGetAll",
               Row{{{"page",
                     "<item><dbId>1</dbId><name>ann</name></item>"
                     "<item><dbId>2</dbId><name>bob</name></item>"
                     "<pageResp><next>2</next><total>3</total><queryId>q1</queryId></pageResp>"}}});
  // No page response in this reply, which marks the last page and ends the loop after its item has
  // been collected.
  board.Script("GetPage", Row{{{"page", "<item><dbId>3</dbId><name>cid</name></item>"}}});
  CDmdListPage<CDmdUser>* page = v.Page<CDmdUser>();
  // Set on the request and not mentioned in the page response, so the second request shows whether
  // it outlives the assignment from that response.
  v.pageReq->SetTimeout(30);
  agent->UserGetAllSync(v.pageReq, page);
  std::vector<std::string> names;
  // Names are collected before the end is tested, as the last page also has items. An empty page
  // ends the loop even if it has a page response, which keeps it from turning for ever.
  for (;;) {
    for (size_t i = 0; i < page->Size(); ++i) names.push_back((*page)[i]->GetName());
    if (page->Size() == 0 || page->GetPageResp() == nullptr) break;
    *v.pageReq = *page->GetPageResp();
    // A short reply must end the loop, not repeat the last page.
    page->Clear();
    // GetPage serves every kind of listing, so it takes the page as plain XML content. The caller
    // must pass a page of the type the listing started with.
    agent->GetPageSync(v.pageReq, XmlOf(page));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "cid"}));
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 2u);
  // The first request asks for no position: there is nothing to continue from.
  EXPECT_EQ(seen[0].raw[0].find("<next>"), std::string::npos);
  EXPECT_NE(seen[0].raw[0].find("<timeout>30</timeout>"), std::string::npos);
  EXPECT_EQ(seen[1].action, "GetPage");
  // Later pages are fetched as the system, like the listing itself.
  EXPECT_EQ(seen[1].userID, "0");
  // Position and query id come from the response, and the time-out of 30 from the original
  // request, so the assignment adds to the request and does not replace it as a whole.
  for (const char* part : {"<next>2</next>", "<queryId>q1</queryId>", "<timeout>30</timeout>"})
    EXPECT_NE(seen[1].raw[0].find(part), std::string::npos) << part << " in " << seen[1].raw[0];
  // The total is information for the client and is not sent back.
  EXPECT_EQ(seen[1].raw[0].find("<total>"), std::string::npos);
}

// Runs the actions that carry a password, with success and with failure, as error paths tend to
// print their arguments.
TEST_F(UserAndRoleNetworkTest, PasswordsAreNeverLogged) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The form in which the password travels. It is searched for as well, since a log line with the
  // encoded text would give the password away just the same.
  const std::string encoded = v.pswd->GetData();
  // An empty text is found in any string, which would make the checks below meaningless, so the
  // test stops here in that case.
  ASSERT_FALSE(encoded.empty());
  zttest::LogCapture log;
  // The failing pass makes the waiting calls throw and covers what is logged on the way.
  for (bool fails : {false, true}) {
    const Row row = fails ? Row{{}, 501, -42} : Row{};
    for (const char* action : {"UserLogin", "UserCreate", "UserPswdSet", "UserPswdDelete"})
      board.Script(action, row);
    // Four waiting calls and two non-waiting ones. The second kind reports no error to its caller,
    // so a failure there can surface just in the log or at the sink.
    const std::function<void()> calls[] = {
        [&] { agent->UserLoginSync(v.user, v.pswd, &v.number); },
        [&] { agent->UserCreateSync(v.user, v.pswd, 2, &v.number); },
        [&] { agent->UserPswdSetSync(v.user, v.pswd, v.pswd); },
        [&] { agent->UserPswdDeleteSync(v.user, v.pswd, v.pswd); },
        [&] { agent->UserLoginAsync(v.user, v.pswd); },
        [&] { agent->UserPswdSetAsync(v.user, v.pswd, v.pswd); },
    };
    for (const auto& call : calls) {
      try {
        call();
      } catch (const CRkException& e) {
        // In the failing pass, the service's code -42 must come through to the caller. An
        // exception with another code fails the test.
        EXPECT_EQ(e.GetEResult(), -42);
      }
    }
  }
  // Six calls in two passes. The asynchronous ones may still be on their way when the loop ends,
  // and their log lines have to be in before the log is read.
  ASSERT_TRUE(board.WaitRecords(12, 10));
  // The password went out inside its value, and nowhere else.
  EXPECT_NE(board.Records()[0].raw[1].find(encoded), std::string::npos);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.second.find("Sesame-42"), std::string::npos) << line.second;
    EXPECT_EQ(line.second.find(encoded), std::string::npos) << line.second;
  }
}

// The counterpart of the test with an agent that was not started: after Stop the same split
// between the forms applies.
TEST_F(UserAndRoleNetworkTest, StoppedOnlyTheAgentsOwnFormFallsSilent) {
  ScriptBoard& board = ScriptBoard::Instance();
  service->Stop();
  // The agent's own form, so it sends nothing; the two calls after it go as the system and as the
  // operator.
  agent->UserCreateAsync(v.user, v.pswd, 1);
  agent->RoleGetAllAsync(v.pageReq);
  agent->PermDeleteAsync(v.perm);
  ASSERT_TRUE(board.WaitRecords(2, 10));
  // A stopped agent still receives replies and passes them to the sink.
  ASSERT_TRUE(sink->WaitLines(2, 10));
  // Gives a user creation that was sent after all the time to arrive, so that the count below
  // would see it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 2u);
  // Both asynchronous, so in either order at the device.
  std::set<std::string> actions;
  for (const Recorded& r : seen) {
    actions.insert(r.action);
    // These forms name the agent as the receiver directly and need no id to match a reply with its
    // request.
    EXPECT_FALSE(r.hasAsyncId) << r.action;
  }
  EXPECT_EQ(actions, (std::set<std::string>{"PermDelete", "RoleGetAll"}));
  std::vector<std::string> heard = sink->Lines();
  // The two replies may come in either order. Sorting a vector, and not using a set as above,
  // keeps a doubled line visible.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnPermDeleteAsync", "OnRoleGetAllAsync 0 noresp"}));
}

// Joins the plug-in to the library's permission check, which knows it as a general service agent
// and asks it before an action is allowed.
TEST_F(UserAndRoleNetworkTest, TheDevicesPermissionCheckAsksThePlugIn) {
  ScriptBoard& board = ScriptBoard::Instance();
  ZentorrPermissions perms;
  // Takes the general base; the check finds the rights operations behind it by itself.
  perms.SetServiceAgent(service.ptr);
  perms.Enable();
  const char* udn = "uuid:camera-1";
  const char* token = "urn:schemas-varno-com#action#Pan";
  // The check answers by throwing, so this turns it into a yes or no. Other kinds of exception are
  // not caught and fail the test.
  const auto passes = [&](const char* user) {
    try {
      perms.CheckPermissionAndPriority(user, udn, token);
      return true;
    } catch (const CRkException&) {
      return false;
    }
  };
  // Priority 0 already allows, so the border lies between 0 and -1. A service error and an empty
  // reply both deny, which ties in with the agent throwing when the answer is missing.
  const struct {
    const char* user;
    Row row;
    bool allowed;
  } kCases[] = {
      {"5", Row{{{"priority", "0"}}}, true},
      {"6", Row{{{"priority", "3"}}}, true},
      {"8", Row{{{"priority", "-1"}}}, false},
      {"9", Row{{}, 501, -42}, false},
      {"10", Row{}, false},
  };
  for (const auto& c : kCases) {
    board.Script("UserHasAccess", c.row);
    EXPECT_EQ(passes(c.user), c.allowed) << c.user;
    // The check waits for its answer, so its request is the newest record when it returns.
    const Recorded asked = board.Records().back();
    EXPECT_EQ(asked.action, "UserHasAccess");
    EXPECT_EQ(ArgOf(asked, "loginId"), c.user);
    // The user being checked goes into the argument, while the request is made as the system. The
    // agent's own "17" is not used, so the check must pass its own choice of user.
    EXPECT_EQ(asked.userID, "0");
  }
  perms.Disable(0);
}

namespace {

/// Reads a listing's first page and every following one, as the device
/// manager's client pages: the page is cleared before each GetPage, so a
/// short reply ends the loop. `first` makes the listing's own call.
template <class T>
std::vector<T*> AllPages(DmUserAndRoleServiceAgent* agent, Values& v,
                         const std::function<void(CDmdListPage<T>*)>& first, int* pages) {
  // Collects the items of every page. The caller receives one reference on each and has to release
  // it, as NamesOf does.
  std::vector<T*> items;
  // A request of its own, so the caller's stays as it was and can start the next listing from its
  // first page.
  CZtObjListPageReq* pageReq = new CZtObjListPageReq();
  CDmdListPage<T>* page = v.Page<T>();
  // The page belongs to the Values and may still hold the last listing of this type, whose items
  // would otherwise be counted again.
  page->Clear();
  first(page);
  *pages = 1;
  for (;;) {
    for (size_t i = 0; i < page->Size(); ++i) {
      T* item = (*page)[i];
      // Clearing the page before the next request gives up its references; without one of its own
      // the collected item could be destroyed.
      item->AddRef(1);
      items.push_back(item);
    }
    // The limit ends the loop if a service keeps announcing further pages. It is tested after a
    // page is read, so at most 21 pages are collected.
    if (page->Size() == 0 || page->GetPageResp() == nullptr || *pages > 20) break;
    *pageReq = *page->GetPageResp();
    page->Clear();
    agent->GetPageSync(pageReq, XmlOf(page));
    // Counts the pages actually fetched, including an empty last one, so a test can also check how
    // the items were divided.
    ++*pages;
  }
  pageReq->Release(-1);
  return items;
}

template <class T>
std::vector<std::string> NamesOf(const std::vector<T*>& items) {
  // Takes over the references that AllPages left with its caller, so the items in the vector must
  // not be used after this call.
  std::vector<std::string> names;
  for (T* item : items) {
    // The name is copied into the result before the release, which may destroy the item it comes
    // from.
    names.push_back(item->GetName());
    item->Release(-1);
  }
  return names;
}

}  // namespace

// Follows a console from set-up to logout against the model, where one call's result is the next
// one's input; scripted replies could not show that the ids fit together.
TEST_F(UserAndRoleNetworkTest, TheConsolesLoginRoadRuns) {
  // The model now answers in place of scripted replies, with an empty store and two items to a
  // page: the four priorities below take two pages.
  UserAndRoleModel::Instance().Reset(2);
  // An operator sets the installation up: a role with a permission on the
  // set of action tokens, and a user in it.
  int roleDbId = 0;
  agent->RoleCreateSync(v.role, &roleDbId);
  int userDbId = 0;
  agent->UserCreateSync(v.user, v.pswd, roleDbId, &userDbId);
  // Fatal because the login and the rights below would all fail without the user, and hide the
  // cause.
  ASSERT_NE(userDbId, 0);
  int tokenDbId = 0;
  agent->PermTokenDefineSync(v.token, &tokenDbId);
  // The set's name is the token's name without its last part, "#Pan", and that is how the model
  // decides membership: Tilt and Zoom, which are not defined as tokens, are covered below as well.
  v.tokenSet->SetName("urn:schemas-varno-com#action");
  int tokenSetDbId = 0;
  agent->PermTokenSetDefineSync(v.tokenSet, &tokenSetDbId);
  // A permission joins a role and a token set, both by database id, so it can be put together just
  // after both have been created.
  v.perm->SetRoleDbId(roleDbId);
  v.perm->SetTokenSetDbId(tokenSetDbId);
  v.perm->SetPriority(4);
  int permDbId = 0;
  agent->PermSetSync(v.perm, &permDbId);
  ASSERT_NE(permDbId, 0);

  // The console's login: the login id, then the user behind it.
  CDmdUser* login = new CDmdUser();
  // Logs in by name alone. A new object is used so that nothing set on the shared user can help.
  login->SetName("ann");
  int loginId = 0;
  agent->UserLoginSync(login, v.pswd, &loginId);
  login->Release(-1);
  int dbId = 0;
  int found = 0;
  // A login id stands for a session and not for a user; this turns it into the user's database id.
  agent->UserLoginIdToDbIdSync(loginId, &dbId, &found);
  EXPECT_EQ(dbId, userDbId);
  EXPECT_EQ(found, 1);

  // The GUI's rights checks, under the system login as the client asks them.
  const int system = 0;
  int priority = -5;
  agent->UserHasAccessSync(loginId, v.attrs, v.token, &priority, &system);
  // The way to this number is login, user, role, permission: 4 is the priority given to the
  // permission above.
  EXPECT_EQ(priority, 4);
  // The list already has Pan from the Values, so four tokens are asked about. The last belongs to
  // another group and no permission covers it.
  for (const char* name : {"urn:schemas-varno-com#action#Tilt", "urn:schemas-varno-com#action#Zoom",
                           "urn:schemas-varno-com#gui#RemoteUI#Map"}) {
    v.tokens->Push(nullptr)->SetName(name);
  }
  int pages = 0;
  std::map<std::string, int> priorities;
  // The vector is a temporary that lives until the loop is over. Its items carry a reference for
  // this loop, released at the end of each turn.
  for (CDmdPermTokenPriority* item : AllPages<CDmdPermTokenPriority>(
           agent, v,
           [&](CDmdListPage<CDmdPermTokenPriority>* page) {
             agent->UserHasMultiAccessSync(loginId, v.attrs, v.tokens, v.pageReq, page, &system);
           },
           &pages)) {
    priorities[item->GetName()] = item->GetPriority();
    item->Release(-1);
  }
  // Four answers, two to a page. The second page comes through GetPage, so a rights check is
  // continued like any other listing.
  EXPECT_EQ(pages, 2);
  // A refused token is listed with -1 and not left out, so a client can tell "no" from "not
  // asked".
  EXPECT_EQ(priorities, (std::map<std::string, int>{{"urn:schemas-varno-com#action#Pan", 4},
                                                    {"urn:schemas-varno-com#action#Tilt", 4},
                                                    {"urn:schemas-varno-com#action#Zoom", 4},
                                                    {"urn:schemas-varno-com#gui#RemoteUI#Map", -1}}));

  agent->UserLogoutSync(loginId);
  agent->UserLoginIdToDbIdSync(loginId, &dbId, &found);
  // The login id has lost its meaning with the logout. The mapping call itself succeeds and says
  // so through its flag.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(UserAndRoleModel::Instance().Logins(), 0u);
  // Both rights checks were asked as the system, hence "0" for the chosen user. The test made
  // waiting calls only, which the pairing in that helper needs.
  ExpectEveryRequestInItsForm("0");
}

// Goes through the administration in the order an operator would: users, password, roles, tokens,
// permissions and attributes, each change read back through another call.
TEST_F(UserAndRoleNetworkTest, AdministrationRunsEndToEnd) {
  UserAndRoleModel::Instance().Reset(2);
  ScriptBoard& board = ScriptBoard::Instance();
  int roleDbId = 0;
  agent->RoleCreateSync(v.role, &roleDbId);
  // Five users, one with the role, listed over three pages.
  int annDbId = 0;
  // Gets the role at creation, so the permission set on that role further down applies to this
  // user.
  agent->UserCreateSync(v.user, v.pswd, roleDbId, &annDbId);
  for (const char* name : {"bob", "cid", "dan", "eve"}) {
    CDmdUser* user = new CDmdUser();
    user->SetName(name);
    int id = 0;
    // -1 creates the user without a role. The id is not kept; bob's is worked out from ann's later
    // on.
    agent->UserCreateSync(user, v.pswd, -1, &id);
    user->Release(-1);
  }
  int pages = 0;
  EXPECT_EQ(
      NamesOf(AllPages<CDmdUser>(
          agent, v, [&](CDmdListPage<CDmdUser>* page) { agent->UserGetAllSync(v.pageReq, page); }, &pages)),
      (std::vector<std::string>{"ann", "bob", "cid", "dan", "eve"}));
  // Five users, two to a page: 2 + 2 + 1.
  EXPECT_EQ(pages, 3);

  // A new password: the old one no longer logs in.
  CDmdPswd* fresh = new CDmdPswd();
  fresh->SetType(1);
  fresh->SetData("Open-43", 7);
  // The change needs the current password beside the new one.
  agent->UserPswdSetSync(v.user, v.pswd, fresh);
  int loginId = 0;
  // -19 is the service's refusal passed through as the fault's code, and the login id stays 0.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->UserLoginSync(v.user, v.pswd, &loginId); }).code, -19);
  // This login is used again below for the rights check, so it has to remain logged in until then.
  agent->UserLoginSync(v.user, fresh, &loginId);
  EXPECT_NE(loginId, 0);
  fresh->Release(-1);

  // Roles created, changed, deleted; a user added to one.
  CDmdRole* other = new CDmdRole();
  other->SetName("guards");
  int otherDbId = 0;
  agent->RoleCreateSync(other, &otherDbId);
  CDmdRole* stored = new CDmdRole();
  // Names the role by its database id alone, so it still means the same role after the name
  // changes.
  stored->SetDbId(otherDbId);
  other->SetName("night guards");
  other->SetPriority(6);
  // The first argument says which role, the second what it should become: "guards" turns into
  // "night guards", as the listing below shows.
  agent->RoleModifySync(stored, other);
  CDmdUser* bob = new CDmdUser();
  // Relies on the model numbering users one after another: bob was created directly after ann.
  bob->SetDbId(annDbId + 1);
  agent->RoleUserAddSync(stored, bob);
  EXPECT_EQ(
      NamesOf(AllPages<CDmdUser>(
          agent, v, [&](CDmdListPage<CDmdUser>* page) { agent->RoleGetUsersSync(stored, v.pageReq, page); },
          &pages)),
      (std::vector<std::string>{"bob"}));
  EXPECT_EQ(
      NamesOf(AllPages<CDmdRole>(
          agent, v, [&](CDmdListPage<CDmdRole>* page) { agent->RoleGetAllSync(v.pageReq, page); }, &pages)),
      (std::vector<std::string>{"ops", "night guards"}));
  int wasDeleted = 0;
  // The flags result is not wanted, and null is accepted for it. The role still has bob as a
  // member at this point.
  agent->RoleDeleteSync(stored, 0x80000000u, &wasDeleted, nullptr);
  EXPECT_EQ(wasDeleted, 1);
  // Deleting the role has also ended the membership, so bob's listing is empty and has no
  // reference to a role that is gone.
  EXPECT_EQ(
      NamesOf(AllPages<CDmdRole>(
          agent, v, [&](CDmdListPage<CDmdRole>* page) { agent->UserGetRolesSync(bob, v.pageReq, page); },
          &pages)),
      std::vector<std::string>{});
  bob->Release(-1);
  stored->Release(-1);
  other->Release(-1);

  // A token and two token sets; a permission set, changed and deleted.
  int tokenDbId = 0;
  agent->PermTokenDefineSync(v.token, &tokenDbId);
  int actionsDbId = 0;
  int guiDbId = 0;
  v.tokenSet->SetName("urn:schemas-varno-com#action");
  agent->PermTokenSetDefineSync(v.tokenSet, &actionsDbId);
  // The same object is renamed for the second definition. Each call sends what the object holds at
  // that moment, so the first set keeps its own name at the service.
  v.tokenSet->SetName("urn:schemas-varno-com#gui");
  agent->PermTokenSetDefineSync(v.tokenSet, &guiDbId);
  // Pan or Tilt: only the set holding the defined Pan.
  EXPECT_EQ(NamesOf(AllPages<CDmdPermTokenSet>(
                agent, v,
                [&](CDmdListPage<CDmdPermTokenSet>* page) {
                  agent->PermTokenSetsByTokenFilterSync(v.expr, v.pageReq, page);
                },
                &pages)),
            (std::vector<std::string>{"urn:schemas-varno-com#action"}));
  v.perm->SetRoleDbId(roleDbId);
  v.perm->SetTokenSetDbId(actionsDbId);
  v.perm->SetPriority(4);
  int permDbId = 0;
  agent->PermSetSync(v.perm, &permDbId);
  CDmdPerm* which = new CDmdPerm();
  // Like the role above, the permission to change is named by its id, while the new content comes
  // from the shared object.
  which->SetDbId(permDbId);
  v.perm->SetPriority(9);
  agent->PermModifySync(which, v.perm);
  int priority = 0;
  // Asked with null, so as the agent's user "17". The final check of the request forms therefore
  // takes "17" as the chosen user.
  agent->UserHasAccessSync(loginId, v.attrs, v.token, &priority, nullptr);
  // 9 and no longer 4: the change takes effect for a user who was already logged in.
  EXPECT_EQ(priority, 9);
  int isDefined = 0;
  int definedDbId = 0;
  agent->RolePermIsDefinedSync(v.perm, &isDefined, &definedDbId);
  EXPECT_EQ(isDefined, 1);
  // The permission is found by role and token set, as the object carries no id of its own, and it
  // is still the one created above: changing it did not make a new one.
  EXPECT_EQ(definedDbId, permDbId);
  agent->PermDeleteSync(v.perm);
  // Asks with the same object again; the lookup succeeds and reports the absence through its flag.
  agent->RolePermIsDefinedSync(v.perm, &isDefined, &definedDbId);
  EXPECT_EQ(isDefined, 0);
  which->Release(-1);

  // Attributes written and read, of a user and of a role.
  int isNew = 0;
  agent->UserAttrSetSync(v.user, "colour", "red", &isNew);
  // The flag tells a new attribute from a replaced one: 1 for the first writing and 0 for the
  // second, which puts "blue" in place of "red".
  EXPECT_EQ(isNew, 1);
  agent->UserAttrSetSync(v.user, "colour", "blue", &isNew);
  EXPECT_EQ(isNew, 0);
  std::string value;
  int attrFound = 0;
  agent->UserAttrGetSync(v.user, "colour", &value, &attrFound);
  EXPECT_EQ(value, "blue");
  EXPECT_EQ(attrFound, 1);
  // One name after two writings shows that the second replaced the first and did not add to it.
  EXPECT_EQ(
      NamesOf(AllPages<CDmdAttr>(
          agent, v, [&](CDmdListPage<CDmdAttr>* page) { agent->UserAttrGetAllSync(v.user, v.pageReq, page); },
          &pages)),
      std::vector<std::string>{"colour"});
  CDmdRole* ops = new CDmdRole();
  // The id is enough to reach the role's attributes; no name is needed.
  ops->SetDbId(roleDbId);
  agent->RoleAttrSetSync(ops, "shift", "night", &isNew);
  agent->RoleAttrGetSync(ops, "shift", &value, &attrFound);
  EXPECT_EQ(value, "night");
  agent->RoleAttrDeleteSync(ops, "shift");
  agent->RoleAttrGetSync(ops, "shift", &value, &attrFound);
  // Still "night" from the read before if the call did not write it: an absent attribute clears
  // the text as well as the flag.
  EXPECT_EQ(value, "");
  EXPECT_EQ(attrFound, 0);
  ops->Release(-1);
  // Makes sure that the check below has a good number of requests to look at, as it would pass on
  // an empty list.
  EXPECT_GT(board.Records().size(), 30u);
  ExpectEveryRequestInItsForm("17");
}
