// SmScriptsTest.cpp: script uploads from the caller's own address, their bound, downloads, runs, owners,
// recordings and schedule entries in the store.
#include "System/SmScripts.h"

#include "SmB64.h"
#include "SmGcrypt.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/HttpResponder.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <sstream>
#include <string>

namespace {

using smtest::B64;

// Only the name is set; the other fields keep the defaults of SmUserRef, which is enough both to
// create a user and to log one in.
sm::SmUserRef Named(const std::string& name) {
  sm::SmUserRef ref;
  ref.name = name;
  return ref;
}

// A whole raw answer whose Content-Length is counted from the body, so a body one byte over the
// bound is announced with its true length.
std::string Reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Each row sets the body served, the URL asked for and the address the caller is said to have. The
// fetch must succeed only where the URL's host is that address, written as an address, and the
// body fits the bound.
TEST(SmFetchFromPeerTest, FetchesOnlyFromThePeerItselfAndWithinTheBound) {
  zttest::HttpResponder http;
  ASSERT_TRUE(http.Ok());
  constexpr std::size_t kMax = sm::SmScripts::kMaxScriptBytes;
  const std::string port = std::to_string(http.Port());
  struct Case {
    const char* what;
    std::string url;
    std::string peer;
    std::size_t bodyBytes;
    bool ok;
    // The empty default compares equal to the start of any reason, so rows that leave it out check
    // only the result and the body.
    const char* why = "";  // how the reason starts, where it matters
  };
  // The two padded ports are built from the responder's real one: 8080 would become 08080, which
  // is taken, and 008080, which is refused for its six digits although the number is the same. A
  // port has at most five digits, so neither subtraction goes below zero.
  const Case cases[] = {
      {"the peer's own address, a body of exactly the bound", http.Url("/a.scr"), "127.0.0.1", kMax, true},
      {"one byte over the bound", http.Url("/a.scr"), "127.0.0.1", kMax + 1, false},
      {"another host", "http://127.0.0.2:" + port + "/a.scr", "127.0.0.1", 10, false},
      {"the peer is another host", http.Url("/a.scr"), "127.0.0.2", 10, false},
      {"a name, not the address", "http://localhost:" + port + "/a.scr", "127.0.0.1", 10, false},
      {"a user part before the host", "http://x@127.0.0.1:" + port + "/a.scr", "127.0.0.1", 10, false},
      {"not http", "https://127.0.0.1:" + port + "/a.scr", "127.0.0.1", 10, false},
      {"no path", "http://127.0.0.1:" + port, "127.0.0.1", 10, false},
      {"no caller address", http.Url("/a.scr"), "", 10, false},
      {"port 0", "http://127.0.0.1:0/a.scr", "127.0.0.1", 10, false, "bad port"},
      {"port 65536", "http://127.0.0.1:65536/a.scr", "127.0.0.1", 10, false, "bad port"},
      {"a port of five digits", "http://127.0.0.1:" + std::string(5 - port.size(), '0') + port + "/a.scr",
       "127.0.0.1", 10, true},
      {"a port of six digits", "http://127.0.0.1:" + std::string(6 - port.size(), '0') + port + "/a.scr",
       "127.0.0.1", 10, false, "bad port"},
      {"port 65535 is a port, where nothing answers", "http://127.0.0.1:65535/a.scr", "127.0.0.1", 10, false,
       "GET failed"},
  };
  for (const Case& c : cases) {
    http.SetRawReply(Reply(std::string(c.bodyBytes, 's')));
    std::string body, why;
    EXPECT_EQ(sm::SmFetchFromPeer(c.url, c.peer, kMax, 10, body, why), c.ok) << c.what << ": " << why;
    // A refused or failed fetch must leave the body empty, also when it breaks off at the bound:
    // no part of an oversized body is handed out.
    EXPECT_EQ(body.size(), c.ok ? c.bodyBytes : 0U) << c.what;
    EXPECT_EQ(why.compare(0, std::strlen(c.why), c.why), 0) << c.what << ": " << why;
  }
  // URL and peer match here, so only the status can make the fetch fail, although the answer has a
  // body.
  http.SetReply(404, "gone");
  std::string body, why;
  EXPECT_FALSE(sm::SmFetchFromPeer(http.Url("/a.scr"), "127.0.0.1", kMax, 10, body, why));
}

class SmScriptsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { smtest::ReadyGcrypt(); }
  void SetUp() override {
    ASSERT_TRUE(http.Ok());
    // The members, and so `scripts`, are built before SetUp runs; the directory it was given is
    // made only here and must exist before the first download.
    ASSERT_EQ(::mkdir(dir.Path("Public").c_str(), 0755), 0);
    // Seeding writes the generated password to this file, and its first line is the only way the
    // tests learn it.
    ASSERT_TRUE(users->SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
    std::string password;
    std::getline(std::ifstream(dir.Path(sm::SmUsers::kInitialPasswordFile)), password);
    admin = users->Login(Named("admin"), 1, B64(password), "127.0.0.1");
    ASSERT_GT(admin, 0);
    // The last argument is the role: ann gets 2, the role the recording test grants a right to,
    // while bob gets 3 there.
    annId = users->CreateUser("0", "", Named("ann"), 0, 1, B64("pw-ann"), 2);
    ann = users->Login(Named("ann"), 1, B64("pw-ann"), "127.0.0.1");
    ASSERT_GT(ann, 0);
    // Every upload fetches this same text whatever path its URL names, until a test sets another
    // reply.
    http.SetRawReply(Reply("print 1\n"));
  }
  // Called while the fixture's members are still being built, so it must not use any of them.
  sm::SmUsersOptions Options() {
    sm::SmUsersOptions options;
    options.cost = 1000;
    return options;
  }

  // The order of these members matters: the store needs the directory, the users need the store,
  // and the scripts need both. They are destroyed in reverse, so the directory goes after what was
  // built on it.
  zttest::TempDir dir{"smscripts"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::shared_ptr<sm::SmUsers> users = std::make_shared<sm::SmUsers>(store, Options());
  sm::SmScripts scripts{store, users, dir.Path("Public"), "http://127.0.0.1:60001"};
  zttest::HttpResponder http;
  // `admin` and `ann` are login ids, while `annId` is a user id. Calls are made with a login;
  // ownership is recorded and compared as a user.
  int admin = 0;
  int ann = 0;
  int annId = 0;
};

TEST_F(SmScriptsTest, UploadsComeFromTheCallersOwnAddressAndNeedTheRight) {
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Upload(0, "a.scr", "d", http.Url("/a.scr"), 5, 1); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Upload(ann, "a.scr", "d", http.Url("/a.scr"), 5, 1); }).code, -3);
  // An administrator's login opened elsewhere does not fetch from here.
  int remote = 0;
  {
    std::string password;
    std::getline(std::ifstream(dir.Path(sm::SmUsers::kInitialPasswordFile)), password);
    remote = users->Login(Named("admin"), 1, B64(password), "127.0.0.2");
  }
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Upload(remote, "a.scr", "d", http.Url("/a.scr"), 5, 1); }).code,
            -7);
  EXPECT_TRUE(scripts.List().empty());

  // The last argument says whether a stored script of that name may be replaced. With 0 the second
  // upload is refused; with 1 it replaces the script and keeps its id.
  const int id = scripts.Upload(admin, "a.scr", "first", http.Url("/a.scr"), 5, 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(
      zttest::FaultFrom([&] { scripts.Upload(admin, "a.scr", "again", http.Url("/a.scr"), 5, 0); }).code, -7);
  EXPECT_EQ(scripts.Upload(admin, "a.scr", "second", http.Url("/a.scr"), 5, 1), id);
  ASSERT_EQ(scripts.List().size(), 1U);
  EXPECT_EQ(scripts.List()[0].description, "second");

  unsigned timeOut = 0;
  const std::string url = scripts.Download(ann, "a.scr", timeOut);
  const std::string prefix = "http://127.0.0.1:60001/Script/";
  ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
  // The prefix has 30 characters and the file name 36, so the URL has 66; the script's own
  // five-character name is not what is served.
  EXPECT_EQ(url.size(), prefix.size() + 32 + 4);
  EXPECT_EQ(timeOut, sm::SmScripts::kDownloadSeconds);
  std::stringstream served;
  // The end of the URL is also the file's name below Public/Script, so the copy is read from disk
  // and nothing has to listen on port 60001.
  served << std::ifstream(dir.Path("Public/Script/" + url.substr(prefix.size()))).rdbuf();
  EXPECT_EQ(served.str(), "print 1\n");
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Download(0, "a.scr", timeOut); }).code, -3);
}

TEST_F(SmScriptsTest, RunsAndChangesAreTheOwnersOrNeedTheRight) {
  scripts.Upload(admin, "a.scr", "d", http.Url("/a.scr"), 5, 0);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Execute(ann, "a.scr"); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Execute(0, "a.scr"); }).code, -3);
  const unsigned first = scripts.Execute(admin, "a.scr");
  const unsigned second = scripts.Execute(admin, "a.scr");
  EXPECT_NE(first, second);
  EXPECT_EQ(scripts.List()[0].pids.size(), 2U);

  // From here ann acts as the owner: she halts and deletes without the right whose lack refused
  // her run above.
  scripts.SetOwner(admin, "a.scr", annId);
  EXPECT_EQ(scripts.List()[0].owner, annId);
  scripts.Halt(ann, "a.scr", static_cast<int>(first));
  // The code is now -7: she may halt the script's runs, but this one has already ended.
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Halt(ann, "a.scr", static_cast<int>(first)); }).code, -7);
  EXPECT_EQ(scripts.List()[0].pids, std::vector<int>{static_cast<int>(second)});
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.SetOwner(ann, "a.scr", 999); }).code, -7);
  // The run `second` is still listed at this point; it does not keep the owner from deleting the
  // script.
  scripts.Delete(ann, "a.scr");
  EXPECT_TRUE(scripts.List().empty());
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.Execute(admin, "a.scr"); }).code, -7);
}

TEST_F(SmScriptsTest, ARecordingIsItsRecordersAndEndsAsTheirScript) {
  // The operators' role may begin a recording, and nothing else.
  store->Write([](sm::SmConnection& db) {
    // The right is a chain of rows: token 900 is a member of set 900, and the last row gives that
    // set to role 2. Each row comes after those it refers to.
    sm::SmStatement(db, "INSERT INTO perm_tokens(id, name) VALUES(900, ?1);")
        .Bind(1, sm::SmUsers::WriteToken(sm::SmScripts::kScriptControlType, "BeginScript"))
        .Run();
    sm::SmStatement(db, "INSERT INTO token_sets(id, name) VALUES(900, 'recording');").Run();
    sm::SmStatement(db, "INSERT INTO token_set_members(set_id, token_id) VALUES(900, 900);").Run();
    sm::SmStatement(db, "INSERT INTO perms(role_id, token_set_id, expression) VALUES(2, 900, '');").Run();
  });
  users->CreateUser("0", "", Named("bob"), 0, 1, B64("pw-bob"), 3);
  const int bob = users->Login(Named("bob"), 1, B64("pw-bob"), "127.0.0.1");
  ASSERT_GT(bob, 0);
  scripts.Upload(admin, "a.scr", "d", http.Url("/a.scr"), 5, 0);

  // The rows run in order and share state: the fifth opens "rec", which is why the two after it
  // are refused.
  const struct {
    const char* what;
    int login;
    std::string name;
    // 999 is what FaultFrom reports when nothing was thrown, so it marks the one row that
    // succeeds.
    int code;
  } kBegins[] = {
      {"no login", 0, "rec", -3},
      {"without the right", bob, "rec", -3},
      {"no name", ann, "", -7},
      {"the name of a stored script", ann, "a.scr", -7},
      {"a new name", ann, "rec", 999},
      {"the same name again", ann, "rec", -7},
      {"another's recording", admin, "rec", -7},
  };
  for (const auto& c : kBegins) {
    EXPECT_EQ(zttest::FaultFrom([&] { scripts.BeginRecording(c.login, c.name); }).code, c.code) << c.what;
  }
  EXPECT_EQ(scripts.List().size(), 1U) << "nothing stored before the end";

  // Another user without the rights neither ends nor cancels it; an unknown name is no recording.
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.EndRecording(bob, "rec"); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.CancelRecording(bob, "rec"); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.EndRecording(0, "rec"); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.EndRecording(ann, "other"); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.CancelRecording(ann, "other"); }).code, -7);

  // The recorder ends it without the token of "EndScript": a script of theirs.
  const int id = scripts.EndRecording(ann, "rec");
  ASSERT_EQ(scripts.List().size(), 2U);
  EXPECT_EQ(scripts.List()[1].id, id);
  EXPECT_EQ(scripts.List()[1].name, "rec");
  EXPECT_EQ(scripts.List()[1].owner, annId);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.EndRecording(ann, "rec"); }).code, -7) << "ended once";
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.BeginRecording(ann, "rec"); }).code, -7) << "stored now";

  // A cancelled recording leaves nothing, and its name is free again; an
  // administrator may cancel another's.
  scripts.BeginRecording(ann, "rec2");
  scripts.CancelRecording(ann, "rec2");
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.CancelRecording(ann, "rec2"); }).code, -7);
  scripts.BeginRecording(ann, "rec2");
  scripts.CancelRecording(admin, "rec2");
  EXPECT_EQ(scripts.List().size(), 2U);

  // A script uploaded under the name while it was recorded stays; the
  // recording stays open for its recorder to cancel.
  scripts.BeginRecording(ann, "b.scr");
  scripts.Upload(admin, "b.scr", "uploaded", http.Url("/b.scr"), 5, 0);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.EndRecording(ann, "b.scr"); }).code, -7);
  ASSERT_EQ(scripts.List().size(), 3U);
  EXPECT_EQ(scripts.List()[2].description, "uploaded");
  // This also proves that the failed end left the recording open, since cancelling one that is
  // closed throws -7.
  scripts.CancelRecording(ann, "b.scr");
}

TEST_F(SmScriptsTest, ScheduleEntriesGetIdsAndStayTheirMakers) {
  // Writes an entry's text from the id and user it is handed, so the id must be assigned before
  // the text exists; entry 4 of user 1 reads "4/1".
  const auto render = [](int id, int user) { return std::to_string(id) + "/" + std::to_string(user); };
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.AddEntry("", render); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.AddEntry(std::to_string(ann), render); }).code, -3);
  const int id = scripts.AddEntry(std::to_string(admin), render);
  ASSERT_EQ(scripts.Entries().size(), 1U);
  // The entry carries the user behind the login, not the login id that was passed in.
  EXPECT_EQ(scripts.Entries()[0].entry, std::to_string(id) + "/" + std::to_string(users->LoginUser(admin)));
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.ModifyEntry(std::to_string(ann), id, render); }).code, -3);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.ModifyEntry(std::to_string(admin), id + 1, render); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.DeleteEntry(std::to_string(ann), id); }).code, -3);
  // An unknown id makes the delete return false, where the change above throws -7.
  EXPECT_FALSE(scripts.DeleteEntry(std::to_string(admin), id + 1));
  EXPECT_TRUE(scripts.DeleteEntry(std::to_string(admin), id));
  // The maker "0" is accepted here, unlike login 0 in the script calls, and leaves an entry for
  // the refused and then the permitted clearing.
  scripts.AddEntry("0", render);
  EXPECT_EQ(zttest::FaultFrom([&] { scripts.DeleteAllEntries(std::to_string(ann)); }).code, -3);
  scripts.DeleteAllEntries(std::to_string(admin));
  EXPECT_TRUE(scripts.Entries().empty());
}

}  // namespace
