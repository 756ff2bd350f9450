// ZtObjListPagerTest.cpp: a test service answering paged list queries with a page map, read back as pages.
#include "System/ZtObjListPager.h"

#include "System/ZentorrFactory.h"
#include "System/ZtObjListPage.h"
#include "System/ZtXmlBlockReader.h"
#include "System/ZtXmlPageMap.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

RK_UINT32 ReadNumber(XMLElement& e) {
  return static_cast<RK_UINT32>(std::strtoll(e.GetElementValue().c_str(), nullptr, 10));
}

void AppendText(XMLElement& parent, const char* name, const std::string& value) {
  XMLDocument doc;
  parent.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, value.c_str());
  parent.AppendElement(child);
}

/// Counted test value with the XML face the framework asks for.
typedef zttest::XmlObject XmlValue;

/// Stand-in for the page response of the value types library: numbers as
/// signed text, zero and empty fields left out, a reader that keeps what a
/// document leaves out.
class FakeResp : public XmlValue {
 public:
  RK_BOOL ToXML(XMLElement& e) override {
    if (next != 0) AppendText(e, "next", std::to_string(static_cast<RK_INT32>(next)));
    if (total != 0) AppendText(e, "total", std::to_string(static_cast<RK_INT32>(total)));
    if (timeout != 0) AppendText(e, "timeout", std::to_string(static_cast<RK_INT32>(timeout)));
    if (!queryId.empty()) AppendText(e, "queryId", queryId);
    if (!url.empty()) AppendText(e, "url", url);
    return 1;
  }
  RK_BOOL FromXML(XMLElement& e) override {
    XMLElement c;
    if (e.GetElementByNameIdx("next", 0, c)) next = ReadNumber(c);
    if (e.GetElementByNameIdx("total", 0, c)) total = ReadNumber(c);
    if (e.GetElementByNameIdx("timeout", 0, c)) timeout = ReadNumber(c);
    if (e.GetElementByNameIdx("queryId", 0, c)) queryId = c.GetElementValue();
    if (e.GetElementByNameIdx("url", 0, c)) url = c.GetElementValue();
    return 1;
  }
  RK_UINT32 next = 0, total = 0, timeout = 0;
  std::string queryId, url;
};

/// Stand-in for the page request.
class FakeReq : public XmlValue {
 public:
  RK_BOOL ToXML(XMLElement& e) override {
    if (next != 0) AppendText(e, "next", std::to_string(static_cast<RK_INT32>(next)));
    if (max != 0xFFFFFFFFu) AppendText(e, "max", std::to_string(static_cast<RK_INT32>(max)));
    if (timeout != 0) AppendText(e, "timeout", std::to_string(timeout));
    if (!queryId.empty()) AppendText(e, "queryId", queryId);
    return 1;
  }
  RK_BOOL FromXML(XMLElement&) override { return 1; }
  /// What a client does with the page response of a reply.
  void Follow(const FakeResp& r) {
    if (r.next != 0) next = r.next;
    if (!r.queryId.empty()) queryId = r.queryId;
  }
  RK_UINT32 next = 0, max = 0xFFFFFFFFu, timeout = 0;
  std::string queryId;
};

/// One user of the listed query.
class Entry : public XmlValue {
 public:
  RK_BOOL ToXML(XMLElement& e) override {
    AppendText(e, "name", name);
    return 1;
  }
  RK_BOOL FromXML(XMLElement& e) override {
    XMLElement c;
    if (!e.GetElementByNameIdx("name", 0, c)) return 0;
    name = c.GetElementValue();
    return 1;
  }
  Entry& Clone(const Entry& other) {
    name = other.name;
    return *this;
  }
  std::string name;
};

/// The types factory the pager creates its page responses with.
class FakeTypesFactory : public ZentorrFactory {
 public:
  Zentorr<DynamicRef<MultiLock>>* CreateObject(int objectId, Zentorr<DynamicRef<MultiLock>>** out) override {
    if (objectId != 670) return ZentorrFactory::CreateObject(objectId, out);
    *out = new FakeResp();
    return *out;
  }
  using ZentorrFactory::CreateObject;
};

typedef CZtObjListPage<Entry, ZT_OBJ_LIST::COlAlloc<Entry>, ZT_OBJ_LIST::COlAlloc<FakeResp>> Page;

/// A service with a page map over a private directory that lists `count`
/// users "user00", "user01", ...
class TestService {
 public:
  explicit TestService(int count) : map(new CZtXmlPageMap()), factory(new FakeTypesFactory()) {
    map->Init(dir.Path().c_str(), "/pages", 0, nullptr);
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "user%02d", i);
      users.push_back(name);
    }
  }
  ~TestService() {
    map->Release(-1);
    factory->Release(-1);
  }

  /// The reply document of one request; `max` is the pager's byte budget.
  XMLDocument Answer(FakeReq* req, const std::string& requester = "alice", unsigned max = 0) {
    XMLDocument doc;
    doc.Create();
    XMLElement root;
    root.Create(doc, "QueryUsersResponse", nullptr);
    doc.AppendElement(root);
    XMLElement list;
    list.Create(doc, "users", nullptr);
    root.AppendElement(list);
    CZtObjListPager pager;
    pager.Init(doc, "users", map, req, max, requester);
    pager.SetTypeLibFactory(factory);
    if (req == nullptr || req->queryId.empty()) {
      for (const std::string& name : users) {
        Entry e;
        e.name = name;
        pager.Add(&e);
      }
    }
    pager.GetXml(list);
    return doc;
  }

  /// Forces the time-out of `id` to now and runs the scan.
  void Expire(const std::string& id) {
    map->SetTimeout(id, 0);
    map->Touch(id);
    map->TimeoutScan();
  }

  zttest::TempDir dir;
  CZtXmlPageMap* map;
  FakeTypesFactory* factory;
  std::vector<std::string> users;
};

/// Reads a reply as the client does.
struct Reply {
  explicit Reply(XMLDocument doc) {
    XMLElement list;
    doc.GetElementByNameIdx("users", 0, list);
    ok = page.FromXML(list);
    for (unsigned i = 0; i < page.Size(); ++i) names.push_back(page[i]->name);
  }
  Page page;
  RK_BOOL ok = 0;
  std::vector<std::string> names;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned CountItems(const std::string& path) {
  CZtXmlBlockReader reader;
  reader.Open(path.c_str());
  unsigned n = 0;
  while (reader.ElemScanBeg("item") && reader.ElemScanEnd("item")) ++n;
  return n;
}

}  // namespace

TEST(CZtObjListPagerTest, ListThatFitsNeedsNoPageFile) {
  TestService service(5);
  Reply reply(service.Answer(nullptr));
  EXPECT_EQ(reply.ok, 1);
  EXPECT_EQ(reply.names, service.users);
  EXPECT_EQ(reply.page.GetPageResp(), nullptr);
  EXPECT_EQ(service.map->GetFile("00000001"), "") << "no page id was taken";
}

TEST(CZtObjListPagerTest, TwentyFiveItemsInPagesOfTen) {
  TestService service(25);
  FakeReq req;
  req.max = 10;
  Reply first(service.Answer(&req));
  EXPECT_EQ(first.names.size(), 10u);
  ASSERT_NE(first.page.GetPageResp(), nullptr);
  const FakeResp& r1 = *first.page.GetPageResp();
  EXPECT_EQ(r1.next, 10u);
  EXPECT_EQ(r1.total, 25u);
  EXPECT_EQ(r1.queryId, "00000001");
  EXPECT_EQ(r1.url, "/pages/00000001.psf");
  const std::string file = service.map->GetFile(r1.queryId);
  EXPECT_EQ(CountItems(file), 25u) << "the page file holds the whole list";
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::vector<std::string> all = first.names;
  req.Follow(r1);
  Reply second(service.Answer(&req));
  EXPECT_EQ(second.names.size(), 10u);
  ASSERT_NE(second.page.GetPageResp(), nullptr);
  EXPECT_EQ(second.page.GetPageResp()->next, 10u) << "later pages repeat the request's next";
  EXPECT_EQ(second.page.GetPageResp()->queryId, "");
  all.insert(all.end(), second.names.begin(), second.names.end());

  req.Follow(*second.page.GetPageResp());
  Reply third(service.Answer(&req));
  EXPECT_EQ(third.names.size(), 5u);
  EXPECT_EQ(third.page.GetPageResp(), nullptr) << "the last page";
  all.insert(all.end(), third.names.begin(), third.names.end());
  EXPECT_EQ(all, service.users) << "every item exactly once, in order";

  service.map->TimeoutScan();
  EXPECT_TRUE(std::filesystem::exists(file)) << "kept until its time-out";
  service.Expire(r1.queryId);
  EXPECT_FALSE(std::filesystem::exists(file));
  const zttest::Fault gone = zttest::FaultFrom([&] { service.Answer(&req); });
  EXPECT_EQ(gone.code, -30);
  EXPECT_EQ(gone.msg, 0x13000BBBu);
  EXPECT_EQ(gone.params, (std::vector<std::string>{"00000001"}));
}

TEST(CZtObjListPagerTest, ByteBudgetAloneLimitsPages) {
  TestService service(12);
  FakeReq req;
  std::vector<std::string> all;
  bool done = false;
  for (int round = 0; round < 30 && !done; ++round) {
    Reply reply(service.Answer(&req, "alice", 300));
    EXPECT_FALSE(reply.names.empty());
    all.insert(all.end(), reply.names.begin(), reply.names.end());
    if (reply.page.GetPageResp() == nullptr) {
      done = true;
    } else {
      req.Follow(*reply.page.GetPageResp());
    }
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(all, service.users);
}

TEST(CZtObjListPagerTest, ItemExactlyFillingTheBudgetGoesOnThePage) {
  TestService service(20);
  // The pager counts the printed list element and each item's printed
  // element; the names are equally long.
  XMLDocument doc;
  doc.Create();
  XMLElement list;
  list.Create(doc, "users", nullptr);
  XMLElement item;
  item.Create(doc, "item", nullptr);
  Entry entry;
  entry.name = service.users[0];
  entry.ToXML(item);
  const unsigned full = list.GetStrLen() + 20 * item.GetStrLen();
  FakeReq req;
  Reply exact(service.Answer(&req, "alice", full));
  EXPECT_EQ(exact.names, service.users);
  EXPECT_EQ(exact.page.GetPageResp(), nullptr) << "the whole list fits: no page file";
  Reply over(service.Answer(&req, "alice", full - 1));
  EXPECT_LT(over.names.size(), 20u);
  EXPECT_NE(over.page.GetPageResp(), nullptr);
}

TEST(CZtObjListPagerTest, ContinuationsAreRefusedToOthersAndForUnknownIds) {
  TestService service(25);
  FakeReq req;
  req.max = 10;
  Reply first(service.Answer(&req, "alice"));
  req.Follow(*first.page.GetPageResp());
  const zttest::Fault foreign = zttest::FaultFrom([&] { service.Answer(&req, "mallory"); });
  EXPECT_EQ(foreign.code, -30);
  FakeReq unknown;
  unknown.queryId = "0000ABCD";
  unknown.next = 10;
  EXPECT_EQ(zttest::FaultFrom([&] { service.Answer(&unknown); }).code, -30);
  Reply second(service.Answer(&req, "alice"));
  EXPECT_EQ(second.names.front(), "user10") << "the refused request moved nothing";
}

TEST(CZtObjListPagerTest, RequestErrors) {
  TestService service(3);
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  CZtObjListPager pager;
  const zttest::Fault noMap = zttest::FaultFrom([&] { pager.Init(doc, "r", nullptr, nullptr, 0); });
  EXPECT_EQ(noMap.code, -9);
  EXPECT_EQ(noMap.params, (std::vector<std::string>{"piPageMap", "CZtObjListPager::Init()"}));

  FakeReq later;
  later.queryId = "00000001";
  pager.Init(doc, "r", service.map, &later, 0);
  Entry e;
  const zttest::Fault pageMode = zttest::FaultFrom([&] { pager.Add(&e); });
  EXPECT_EQ(pageMode.code, -20);
  EXPECT_EQ(pageMode.msg, 0x03000BB9u);
  EXPECT_EQ(zttest::FaultFrom([&] { pager.Add(nullptr); }).code, -9);

  pager.Init(doc, "r", service.map, nullptr, 0);
  pager.Add(&e);
  XMLDocument other;
  other.Create();
  XMLElement foreign;
  foreign.Create(other, "list", nullptr);
  other.AppendElement(foreign);
  const zttest::Fault otherDoc = zttest::FaultFrom([&] { pager.GetXml(foreign); });
  EXPECT_EQ(otherDoc.code, -24);
  EXPECT_EQ(otherDoc.msg, 0x03000BBAu);
}

TEST(CZtObjListPagerTest, PagesThatCanHoldNoItemRaiseTheBudgetError) {
  // A document already beyond the reply size leaves no budget; an item
  // maximum of 0 allows no item. Both would answer empty pages forever.
  TestService service(3);
  FakeReq zeroMax;
  zeroMax.max = 0;
  const zttest::Fault f = zttest::FaultFrom([&] { service.Answer(&zeroMax); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgZtObjListPager");
  EXPECT_EQ(f.msg, 0x23000BB8u);

  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", std::string(260100, 'x').c_str());
  doc.AppendElement(root);
  CZtObjListPager pager;
  pager.Init(doc, "r", service.map, nullptr, 0);
  pager.SetTypeLibFactory(service.factory);
  EXPECT_EQ(pager.GetBudget(), 0u);
  Entry e;
  e.name = "x";
  const zttest::Fault full = zttest::FaultFrom([&] { pager.Add(&e); });
  EXPECT_EQ(full.code, -1);
  ASSERT_EQ(full.params.size(), 2u);
  EXPECT_EQ(full.params[0], "0");
  pager.Clear();
  // Both spilled queries gave their page lock back: they expire.
  service.Expire("00000001");
  service.Expire("00000002");
  EXPECT_EQ(service.map->GetFile("00000001"), "");
  EXPECT_EQ(service.map->GetFile("00000002"), "");
}

TEST(CZtObjListPagerTest, DefaultBudgetIsWhatTheDocumentLeavesOfTheReplySize) {
  TestService service(1);
  auto budgetWith = [&](unsigned documentLength) {
    XMLDocument doc;
    doc.Create();
    XMLElement root;
    root.Create(doc, "r", "");
    doc.AppendElement(root);
    const unsigned bare = doc.GetStrLen();
    root.SetElementValue(std::string(documentLength - bare, 'x'));
    EXPECT_EQ(doc.GetStrLen(), documentLength);
    CZtObjListPager pager;
    pager.Init(doc, "r", service.map, nullptr, 0);
    return pager.GetBudget();
  };
  EXPECT_EQ(budgetWith(CZtObjListPager::DEF_REPLY_SIZE - 2), 2u);
  EXPECT_EQ(budgetWith(CZtObjListPager::DEF_REPLY_SIZE - 1), 1u);
  EXPECT_EQ(budgetWith(CZtObjListPager::DEF_REPLY_SIZE), 0u);
}

TEST(CZtObjListPagerTest, DamagedPageFiles) {
  TestService service(25);
  FakeReq req;
  req.max = 10;
  Reply first(service.Answer(&req));
  const std::string id = first.page.GetPageResp()->queryId;
  const std::string file = service.map->GetFile(id);

  FakeReq jump = req;
  jump.Follow(*first.page.GetPageResp());
  jump.next = 100;
  const zttest::Fault tooFew = zttest::FaultFrom([&] { service.Answer(&jump); });
  EXPECT_EQ(tooFew.code, -7);
  EXPECT_EQ(tooFew.params, (std::vector<std::string>{"100", id}));

  // Cut the file inside the item of user15.
  const std::string text = ReadAll(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, text.find("user15"));
  req.Follow(*first.page.GetPageResp());
  const zttest::Fault cut = zttest::FaultFrom([&] { service.Answer(&req); });
  EXPECT_EQ(cut.code, -26);
  EXPECT_EQ(cut.msg, 0x23000BBDu);
  EXPECT_EQ(cut.params, (std::vector<std::string>{id, "15"}));
}

TEST(CZtObjListPagerTest, RequestTimeoutAndJumpsCountFromTheStart) {
  TestService service(25);
  FakeReq req;
  req.max = 10;
  req.timeout = 45;
  Reply first(service.Answer(&req));
  const FakeResp& r1 = *first.page.GetPageResp();
  EXPECT_EQ(r1.timeout, 45u);
  EXPECT_EQ(service.map->GetTimeout(r1.queryId), 45u) << "the page file stays as long as asked";
  req.Follow(r1);
  Reply second(service.Answer(&req));
  EXPECT_EQ(second.names.front(), "user10");
  // A client that restarts from item 5 gets items 5 to 14, not the page
  // after the last one served.
  FakeReq jump = req;
  jump.next = 5;
  Reply again(service.Answer(&jump));
  ASSERT_EQ(again.names.size(), 10u);
  EXPECT_EQ(again.names.front(), "user05");
  EXPECT_EQ(again.names.back(), "user14");
  ASSERT_NE(again.page.GetPageResp(), nullptr);
  EXPECT_EQ(again.page.GetPageResp()->next, 5u);
}

namespace {

/// Every reply of a walk through the pages of `service`'s list, in pages of
/// `max` items, with a jump back to item 3 after the second page; as text.
std::vector<std::string> Walk(TestService& service, RK_UINT32 max) {
  std::vector<std::string> replies;
  FakeReq req;
  req.max = max;
  for (int turn = 0; turn < 20; ++turn) {
    XMLDocument doc = service.Answer(&req);
    std::string text;
    text << doc;
    replies.push_back(text);
    Reply reply(doc);
    if (reply.page.GetPageResp() == nullptr) break;
    req.Follow(*reply.page.GetPageResp());
    if (turn == 1) req.next = 3;
  }
  return replies;
}

/// The bytes of item text a query of `service`'s whole list keeps.
std::size_t HeldBytesOfAQuery(int users) {
  TestService service(users);
  FakeReq req;
  req.max = 4;
  service.Answer(&req);
  return service.map->GetHeldBytes();
}

}  // namespace

TEST(CZtObjListPagerTest, PagesFromTheKeptItemsAreThoseOfThePageFile) {
  TestService kept(25);
  TestService fromFile(25);
  fromFile.map->SetContentLimit(0);
  const std::vector<std::string> replies = Walk(kept, 7);
  EXPECT_GT(kept.map->GetHeldBytes(), 0u);
  EXPECT_EQ(fromFile.map->GetHeldBytes(), 0u);
  EXPECT_EQ(replies, Walk(fromFile, 7)) << "the same bytes, page for page, the jump back included";
  EXPECT_GE(replies.size(), 5u);

  // The items go with their page id.
  kept.Expire("00000001");
  EXPECT_EQ(kept.map->GetHeldBytes(), 0u);
}

TEST(CZtObjListPagerTest, APageFileChangedSinceItWasWrittenIsReadAgain) {
  TestService service(35);
  FakeReq req;
  req.max = 10;
  Reply first(service.Answer(&req));
  ASSERT_NE(first.page.GetPageResp(), nullptr);
  req.Follow(*first.page.GetPageResp());
  Reply second(service.Answer(&req));
  ASSERT_EQ(second.names.size(), 10u);
  EXPECT_EQ(second.names.front(), "user10");
  const std::string file = service.map->GetFile(req.queryId);
  const std::string written = ReadAll(file);
  // The same length, other names: only the file's time tells the change.
  std::string changed = written;
  for (const char* name : {"user20", "user21"}) changed.replace(changed.find(name), 6, "userZZ");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;

  // The file goes on where the kept items stopped.
  Reply third(service.Answer(&req));
  ASSERT_EQ(third.names.size(), 10u);
  EXPECT_EQ(third.names[0], "userZZ") << "not the items kept before the change";
  EXPECT_EQ(third.names[1], "userZZ");
  EXPECT_EQ(third.names[2], "user22");
  EXPECT_EQ(service.map->GetHeldBytes(), 0u);
  Reply fourth(service.Answer(&req));
  EXPECT_EQ(fourth.names.front(), "user30");
  EXPECT_EQ(fourth.names.back(), "user34");
}

TEST(CZtObjListPagerTest, TheKeptItemsStayWithinTheContentLimit) {
  const std::size_t bytes = HeldBytesOfAQuery(25);
  ASSERT_GT(bytes, 0u);
  {
    // A query of exactly the limit is kept; one byte less and it is read from its file.
    TestService service(25);
    service.map->SetContentLimit(bytes);
    FakeReq req;
    req.max = 4;
    service.Answer(&req);
    EXPECT_EQ(service.map->GetHeldBytes(), bytes);
  }
  {
    TestService service(25);
    service.map->SetContentLimit(bytes - 1);
    FakeReq req;
    req.max = 4;
    service.Answer(&req);
    EXPECT_EQ(service.map->GetHeldBytes(), 0u);
    const std::vector<std::string> pages = Walk(service, 4);
    TestService unbounded(25);
    EXPECT_EQ(Walk(unbounded, 4).size(), pages.size());
  }
  {
    // A third query within a limit of two pushes out the first, kept longest.
    TestService service(25);
    service.map->SetContentLimit(2 * bytes);
    FakeReq req;
    req.max = 4;
    for (int i = 0; i < 3; ++i) service.Answer(&req);
    EXPECT_EQ(service.map->GetHeldBytes(), 2 * bytes);
    EXPECT_EQ(service.map->GetHeldContent("00000001"), nullptr);
    EXPECT_NE(service.map->GetHeldContent("00000002"), nullptr);
    EXPECT_NE(service.map->GetHeldContent("00000003"), nullptr);
    service.map->SetContentLimit(bytes);
    EXPECT_EQ(service.map->GetHeldContent("00000002"), nullptr);
    EXPECT_EQ(service.map->GetHeldBytes(), bytes);
  }
}
