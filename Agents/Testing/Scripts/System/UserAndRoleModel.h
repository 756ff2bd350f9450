// UserAndRoleModel.h: the state behind the bench's user-and-role service, for actions no script answers.
#ifndef ZT_AGENTS_TESTING_USERANDROLEMODEL_H
#define ZT_AGENTS_TESTING_USERANDROLEMODEL_H

#include "AgentScriptsExport.h"
#include "System/ScriptBoard.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace agenttest {

/// A small user-and-role service: users (with password data and attributes),
/// roles (with members and attributes), permission tokens, token sets,
/// permissions and logins, and listings handed out in pages of a set size
/// with a query id and "next". A token set holds the tokens whose names
/// start with the set's name and "#". A rights check answers the highest
/// priority of the user's roles' permissions on a set holding the token, or
/// -1. A refused request (a wrong password, an unknown id) answers the UPnP
/// error 501. Thread-safe: the SDK's threads answer while tests read.
class AGENTSCRIPTS_EXPORT UserAndRoleModel {
 public:
  static constexpr int kRefused = 501;

  static UserAndRoleModel& Instance();
  /// Forgets everything and answers from now on; listings then hand out
  /// `pageSize` items a page.
  void Reset(size_t pageSize);
  /// Answers nothing any more (the service's unscripted actions then give
  /// empty replies), as at the start.
  void Off();
  /// Fills `reply` for `request` (arguments in order) and answers 0, or a
  /// UPnP error code; -1 (nothing filled) while off.
  int Answer(const Recorded& request, Arguments& reply);
  /// The logins open now.
  size_t Logins();

 private:
  struct User {
    std::string name;
    std::string pswd;
    std::map<std::string, std::string> attrs;
  };
  struct Role {
    std::string name;
    std::string priority;
    std::set<int> members;
    std::map<std::string, std::string> attrs;
  };
  struct Perm {
    int roleDbId;
    int tokenSetDbId;
    int priority;
  };
  typedef std::map<std::string, std::string> Fields;

  UserAndRoleModel() = default;
  int Handle(const std::string& action, const std::vector<Fields>& args, const std::vector<std::string>& raw,
             Arguments& reply);
  /// The first page of `items` (each an item's XML), the rest kept for GetPage.
  std::string FirstPage(const std::vector<std::string>& items);
  std::string NextPage(const Fields& pageReq);
  int Priority(int userDbId, const std::string& token);
  bool SetHolds(int tokenSetDbId, const std::string& token);
  bool Filter(int tokenSetDbId, const std::string& expression);

  std::mutex m_lock;
  bool m_on = false;
  size_t m_pageSize = 100;
  int m_nextId = 1;
  std::map<int, User> m_users;
  std::map<int, Role> m_roles;
  std::map<int, std::string> m_tokens;
  std::map<int, std::string> m_tokenSets;
  std::map<int, Perm> m_perms;
  std::map<int, int> m_logins;
  std::map<std::string, std::vector<std::string>> m_queries;
};

}  // namespace agenttest

#endif
