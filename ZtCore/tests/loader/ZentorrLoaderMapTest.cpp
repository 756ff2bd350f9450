// ZentorrLoaderMapTest.cpp: creation through the library map, one map scenario per process.
#include "System/ZentorrLoader.h"

#include "FixtureTypes.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "System/RkException.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>
#include <functional>
#include <sstream>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// The scenario that the working directory was prepared for. Each scenario's
// tests skip elsewhere, since the map is read only once per process.
std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#define REQUIRE_SCENARIO(name)        \
  if (ReadFile("Scenario") != (name)) \
  GTEST_SKIP() << "runs in the working directory of the scenario " << (name)

const CRkGuid kGuidD("d0000000-0000-0000-0000-00000000000d");
const CRkGuid kGuidE("e0000000-0000-0000-0000-00000000000e");
const CRkGuid kGuidF("f0000000-0000-0000-0000-00000000000f");
const CRkGuid kGuidUnlisted("12345678-0000-0000-0000-000000000000");

// How often a fixture types library's NewZentorrFactory ran.
int FactoryCalls(const char* library) {
  typedef int (*Counter)();
  return reinterpret_cast<Counter>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc(library, "LdrFactoryCalls", 1)))();
}

// Runs `call`, which must throw a framework exception, and hands it out.
CRkException Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const CRkException& e) {
    return e;
  }
  ADD_FAILURE() << "no exception";
  return CRkException();
}

// The object created, or null; the caller's reference is given back.
struct Created {
  int answer = 0;
  OBJECT_ID id = -1;
  RK_INT32 refs = 0;
};

template <class Key>
Created Create(const Key& key, int throwFlag) {
  Created c;
  Object* object = nullptr;
  c.answer = ZentorrLoader::LoadClass(key, &object, throwFlag);
  if (object != nullptr) {
    c.id = object->GetObjId();
    c.refs = object->AddRef(0);
    object->Release(-1);
  }
  return c;
}

}  // namespace

// Must be the first read of its process.
TEST(ZentorrLoaderFirstReadTest, ListsGuidsOnlyAfterTheMapWasReadAndWarnsOfRepeatedNames) {
  REQUIRE_SCENARIO("firstread");
  std::list<CRkGuid> guids{CRkGuid(1, 1, 1, 1)};
  ZentorrLoader::GetClassGuids(guids);
  EXPECT_TRUE(guids.empty());

  zttest::LogCapture log;
  ASSERT_EQ(ZentorrLoader::LoadLibMap(1), 1);
  EXPECT_TRUE(log.Has(4,
                      "ZentorrLoader: The class name \"FixB\" appears more than once in the file "
                      "\"Private/Libmap.xml\"; the \"guid\" and \"id\" of its later elements are "
                      "ignored."));

  ZentorrLoader::GetClassGuids(guids);
  std::vector<std::string> texts;
  for (const CRkGuid& guid : guids) texts.push_back(guid.ToStr());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "aaaaaaaa-0000-0000-0000-00000000000a", "bbbbbbbb-0000-0000-0000-00000000000b",
                       "d0000000-0000-0000-0000-00000000000d", "e0000000-0000-0000-0000-00000000000e",
                       "f0000000-0000-0000-0000-00000000000f"}));
}

// Must be the first use of the loader in its process.
TEST(ZentorrLoaderConcurrencyTest, ThreadsStartingTogetherShareOneReadAndOneFactoryPerLibrary) {
  REQUIRE_SCENARIO("concurrent");
  std::vector<std::thread> threads;
  std::atomic<int> created(0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&created, i] {
      created += Create(fixture::GuidA(), 0).id == 101;
      created += Create(i % 2 == 0 ? 302 : 301, 0).answer == 1;
      created += Create("FixB", 0).id == 102;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(created.load(), 24);
  EXPECT_EQ(FactoryCalls("libLdrTypesA.so"), 1);
  EXPECT_EQ(FactoryCalls("libLdrTypesB.so"), 1);
}

TEST(ZentorrLoaderFullMapTest, CreatesByGuidIdAndNameThroughTheFirstElementOfAKey) {
  REQUIRE_SCENARIO("full");
  const struct {
    const char* name;
    std::function<Created()> create;
    OBJECT_ID created;  // library * 100 + class
  } kCases[] = {
      {"GUID", [] { return Create(fixture::GuidA(), 0); }, 101},
      {"GUID with throw flag", [] { return Create(fixture::GuidB(), 1); }, 102},
      {"id of a class with a GUID goes through the GUID", [] { return Create(101, 0); }, 101},
      {"id only", [] { return Create(301, 0); }, 103},
      {"id named twice: the first element's library", [] { return Create(301, 1); }, 103},
      {"id of a later element with a taken GUID", [] { return Create(201, 0); }, 101},
      {"library found by the lib retry", [] { return Create(302, 0); }, 203},
      {"name", [] { return Create("FixA", 0); }, 101},
      {"name of a later element with a taken GUID", [] { return Create("FixADup", 0); }, 101},
      {"name without GUID uses the id", [] { return Create("FixIdOnly", 0); }, 103},
      {"name with an invalid GUID uses the id", [] { return Create("BadGuid", 0); }, 103},
      {"name named twice keeps the first keys", [] { return Create("FixB", 0); }, 102},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Created created = c.create();
    EXPECT_EQ(created.answer, 1);
    EXPECT_EQ(created.id, c.created);
    EXPECT_EQ(created.refs, 1);
  }
  // One library, one factory: every class of libLdrTypesA.so above shared it.
  EXPECT_EQ(FactoryCalls("libLdrTypesA.so"), 1);
  EXPECT_EQ(FactoryCalls("libLdrTypesB.so"), 1);
}

TEST(ZentorrLoaderFullMapTest, TemplateFormHandsOutTheTypedObject) {
  REQUIRE_SCENARIO("full");
  int result = 0;
  fixture::Value<1, 1>* object = ZentorrLoader::LoadClass<fixture::Value<1, 1>>(&result);
  EXPECT_EQ(result, 1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetObjId(), 101);
  EXPECT_EQ(object->Release(-1), 0);

  object = ZentorrLoader::LoadClass<fixture::Value<1, 1>>(nullptr);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Release(-1), 0);
}

TEST(ZentorrLoaderFullMapTest, AnswersTheRealFailureWithoutTheThrowFlag) {
  REQUIRE_SCENARIO("full");
  Object* out = nullptr;
  const struct {
    const char* name;
    std::function<int()> call;
    int answer;
  } kCases[] = {
      {"empty GUID", [&] { return ZentorrLoader::LoadClass(CRkGuid(), &out, 0); }, -7},
      {"null out", [&] { return ZentorrLoader::LoadClass(fixture::GuidA(), nullptr, 0); }, -9},
      {"id 0", [&] { return ZentorrLoader::LoadClass(0, &out, 0); }, -7},
      {"null name", [&] { return ZentorrLoader::LoadClass(static_cast<const char*>(nullptr), &out, 0); }, -9},
      {"unlisted GUID", [&] { return ZentorrLoader::LoadClass(kGuidUnlisted, &out, 0); }, -30},
      {"unlisted id", [&] { return ZentorrLoader::LoadClass(777, &out, 0); }, -30},
      {"unlisted name", [&] { return ZentorrLoader::LoadClass("Nobody", &out, 0); }, -30},
      {"empty linlib was skipped", [&] { return ZentorrLoader::LoadClass("Skipped", &out, 0); }, -30},
      {"neither GUID nor id", [&] { return ZentorrLoader::LoadClass("NoKeys", &out, 0); }, -20},
      {"library missing", [&] { return ZentorrLoader::LoadClass(kGuidE, &out, 0); }, -33},
      {"entry missing", [&] { return ZentorrLoader::LoadClass(kGuidD, &out, 0); }, -34},
      {"entry failed", [&] { return ZentorrLoader::LoadClass(kGuidF, &out, 0); }, -16},
      {"entry failed, by id", [&] { return ZentorrLoader::LoadClass(401, &out, 0); }, -16},
      {"library missing, by id", [&] { return ZentorrLoader::LoadClass(501, &out, 0); }, -33},
      {"comparator of a class without GUID",
       [&] { return ZentorrLoader::LoadComparator("FixIdOnly", &out, 0); }, -30},
      {"comparator table lacks the GUID",
       [&] { return ZentorrLoader::LoadComparator(fixture::GuidB(), &out, 0); }, -5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.answer);
    EXPECT_EQ(out, nullptr);
  }
}

TEST(ZentorrLoaderFullMapTest, WrapsFailuresWithTheThrowFlag) {
  REQUIRE_SCENARIO("full");
  zttest::LogCapture log;
  Object* out = nullptr;
  const struct {
    const char* name;
    std::function<void()> call;
    unsigned int msg;
    std::string param;
    E_RESULT cause;
    unsigned int causeMsg;
    std::vector<std::string> causeParams;  // empty: not compared
  } kCases[] = {
      {"unlisted GUID",
       [&] { ZentorrLoader::LoadClass(kGuidUnlisted, &out, 1); },
       0x130075DBu,
       kGuidUnlisted.ToStr(),
       -30,
       0x130075DCu,
       {kGuidUnlisted.ToStr()}},
      {"unlisted id",
       [&] { ZentorrLoader::LoadClass(777, &out, 1); },
       0x130075DBu,
       "777",
       -30,
       0x130075DCu,
       {"777"}},
      {"unlisted name",
       [&] { ZentorrLoader::LoadClass("Nobody", &out, 1); },
       0x130075DBu,
       "Nobody",
       -30,
       0x130075DCu,
       {"Nobody"}},
      {"empty GUID",
       [&] { ZentorrLoader::LoadClass(CRkGuid(), &out, 1); },
       0x130075DBu,
       CRkGuid().ToStr(),
       -7,
       0x23007530u,
       {"rGuid", "ZentorrLoader::LoadClass()"}},
      {"comparator with null out",
       [&] { ZentorrLoader::LoadComparator(fixture::GuidA(), nullptr, 1); },
       0x130075DDu,
       fixture::GuidA().ToStr(),
       -9,
       0x23007531u,
       {"ppObject", "ZentorrLoader::LoadComparator()"}},
      {"library missing",
       [&] { ZentorrLoader::LoadClass(kGuidE, &out, 1); },
       0x130075DBu,
       kGuidE.ToStr(),
       -33,
       0x230075BEu,
       {}},
      {"entry missing",
       [&] { ZentorrLoader::LoadClass("NoEntry", &out, 1); },
       0x130075DBu,
       "NoEntry",
       -34,
       0x330075BFu,
       {}},
      {"entry failed",
       [&] { ZentorrLoader::LoadClass(kGuidF, &out, 1); },
       0x130075DBu,
       kGuidF.ToStr(),
       -16,
       0x33007536u,
       {"NewZentorrFactory", "libLdrFailing.so", "-5"}},
      {"unlisted comparator name",
       [&] { ZentorrLoader::LoadComparator("Nobody", &out, 1); },
       0x130075DDu,
       "Nobody",
       -30,
       0x130075DEu,
       {"Nobody"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CRkException e = Raised(c.call);
    EXPECT_EQ(e.GetEResult(), -1);
    const zttest::Message m = zttest::CatalogueMessageOf(e);
    EXPECT_EQ(m.msg, c.msg);
    EXPECT_EQ(m.mfi, "System/MsgSystemGen");
    EXPECT_EQ(m.params, std::vector<std::string>{c.param});
    ASSERT_NE(e.GetNext(), nullptr);
    EXPECT_EQ(e.GetNext()->GetEResult(), c.cause);
    const zttest::Message cause = zttest::CatalogueMessageOf(*e.GetNext());
    EXPECT_EQ(cause.msg, c.causeMsg);
    if (!c.causeParams.empty()) {
      EXPECT_EQ(cause.params, c.causeParams);
    }
  }
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(log.HasPrefix(
      3, "ZentorrLoader: Unable to create an object using the UUID \"" + kGuidE.ToStr() + "\". "));
  EXPECT_TRUE(log.Has(3,
                      "ZentorrLoader: Unable to find an object creation mapping indicating a library "
                      "to use when creating an object having an object ID value of 777"));
  EXPECT_TRUE(log.Has(3,
                      "ZentorrLoader: Unable to find an object creation mapping indicating a library "
                      "to use when creating an object having the class name of \"Nobody\"."));
  EXPECT_TRUE(log.Has(3,
                      "ZentorrLoader: Unable to create a types factory object from the library "
                      "\"libLdrFailing.so\"."));
}

TEST(ZentorrLoaderFullMapTest, ClassWithoutKeysIsReportedAsItselfNotWrapped) {
  REQUIRE_SCENARIO("full");
  zttest::LogCapture log;
  Object* out = nullptr;
  const CRkException e = Raised([&] { ZentorrLoader::LoadClass("NoKeys", &out, 1); });
  EXPECT_EQ(e.GetEResult(), -20);
  EXPECT_EQ(e.GetNext(), nullptr);
  const zttest::Message m = zttest::CatalogueMessageOf(e);
  EXPECT_EQ(m.msg, 0x130075DBu);
  EXPECT_EQ(m.params, std::vector<std::string>{"NoKeys"});
  EXPECT_TRUE(log.Has(3, "ZentorrLoader: Unable to create an object using the class name \"NoKeys\"."));
}

TEST(ZentorrLoaderFullMapTest, MissingLibraryIsNamedAsTheMapGivesIt) {
  REQUIRE_SCENARIO("full");
  Object* out = nullptr;
  const CRkException e = Raised([&] { ZentorrLoader::LoadClass("Missing", &out, 1); });
  ASSERT_NE(e.GetNext(), nullptr);
  const zttest::Message cause = zttest::CatalogueMessageOf(*e.GetNext());
  ASSERT_EQ(cause.params.size(), 2u);
  EXPECT_EQ(cause.params[0], "LdrMissing.so");
  EXPECT_NE(cause.params[1].find("libLdrMissing.so"), std::string::npos)
      << "the linker's text of the retry: " << cause.params[1];
}

TEST(ZentorrLoaderFullMapTest, FailedFactoryIsTriedAgainAtTheNextCreation) {
  REQUIRE_SCENARIO("full");
  Object* out = nullptr;
  const int before = FactoryCalls("libLdrFailing.so");
  EXPECT_EQ(ZentorrLoader::LoadClass(kGuidF, &out, 0), -16);
  EXPECT_EQ(ZentorrLoader::LoadClass(kGuidF, &out, 0), -16);
  EXPECT_EQ(FactoryCalls("libLdrFailing.so"), before + 2);
}

TEST(ZentorrLoaderFullMapTest, EntryAnsweringSuccessWithoutAFactoryFails) {
  REQUIRE_SCENARIO("full");
  // A null factory taken for success would be created with by the next
  // caller.
  const int before = FactoryCalls("libLdrNullFactory.so");
  EXPECT_EQ(ZentorrLoader::LoadFactory("libLdrNullFactory.so", 0), nullptr);
  const CRkException e = Raised([] { ZentorrLoader::LoadFactory("libLdrNullFactory.so", 1); });
  EXPECT_EQ(e.GetEResult(), -16);
  const zttest::Message m = zttest::CatalogueMessageOf(e);
  EXPECT_EQ(m.msg, 0x33007536u);
  EXPECT_EQ(m.params, (std::vector<std::string>{"NewZentorrFactory", "libLdrNullFactory.so", "0"}));
  EXPECT_EQ(FactoryCalls("libLdrNullFactory.so"), before + 2);
}

TEST(ZentorrLoaderFullMapTest, CreatesComparators) {
  REQUIRE_SCENARIO("full");
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name" : "by GUID");
    Object* comparator = nullptr;
    const int answer = byName ? ZentorrLoader::LoadComparator("FixA", &comparator, 1)
                              : ZentorrLoader::LoadComparator(fixture::GuidA(), &comparator, 1);
    EXPECT_EQ(answer, 1);
    ASSERT_NE(comparator, nullptr);
    EXPECT_EQ(comparator->GetObjId(), 101);
    EXPECT_EQ(comparator->Release(-1), 0);
  }
}

TEST(ZentorrLoaderFullMapTest, AnswersWhetherItHasAClass) {
  REQUIRE_SCENARIO("full");
  const struct {
    const char* name;
    std::function<int()> ask;
    int answer;
  } kCases[] = {
      {"listed GUID", [] { return ZentorrLoader::HasClass(fixture::GuidA(), 0); }, 1},
      {"listed GUID, asked", [] { return ZentorrLoader::HasClass(fixture::GuidA(), 1); }, 1},
      {"unlisted GUID, asked", [] { return ZentorrLoader::HasClass(kGuidUnlisted, 1); }, 0},
      {"empty GUID", [] { return ZentorrLoader::HasClass(CRkGuid(), 0); }, 0},
      {"factory fails, asked", [] { return ZentorrLoader::HasClass(kGuidF, 1); }, 0},
      {"library missing, asked", [] { return ZentorrLoader::HasClass(kGuidE, 1); }, 0},
      {"library missing, not asked", [] { return ZentorrLoader::HasClass(kGuidE, 0); }, 1},
      {"name", [] { return ZentorrLoader::HasClass("FixB", 1); }, 1},
      {"name with id only", [] { return ZentorrLoader::HasClass("FixIdOnly", 0); }, 1},
      {"name with id only, asked", [] { return ZentorrLoader::HasClass("FixIdOnly", 1); }, 0},
      {"skipped name", [] { return ZentorrLoader::HasClass("Skipped", 0); }, 0},
      {"empty name", [] { return ZentorrLoader::HasClass("", 0); }, 0},
      {"null name", [] { return ZentorrLoader::HasClass(static_cast<const char*>(nullptr), 0); }, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ask(), c.answer);
  }
}

TEST(ZentorrLoaderFullMapTest, NamesTheLibraryOfAClass) {
  REQUIRE_SCENARIO("full");
  const struct {
    const char* name;
    std::function<std::string()> ask;
    const char* library;
  } kCases[] = {
      {"GUID", [] { return ZentorrLoader::GetLibraryName(fixture::GuidA(), 1); }, "libLdrTypesA.so"},
      {"id", [] { return ZentorrLoader::GetLibraryName(302, 1); }, "LdrTypesB.so"},
      {"id named twice", [] { return ZentorrLoader::GetLibraryName(301, 0); }, "libLdrTypesA.so"},
      {"id of a repeated name is not indexed", [] { return ZentorrLoader::GetLibraryName(202, 1); }, ""},
      {"name: the library of its element", [] { return ZentorrLoader::GetLibraryName("FixADup", 1); },
       "LdrTypesB.so"},
      {"name named twice: its first element", [] { return ZentorrLoader::GetLibraryName("FixB", 1); },
       "libLdrTypesA.so"},
      {"name without keys", [] { return ZentorrLoader::GetLibraryName("NoKeys", 1); }, "libLdrTypesA.so"},
      {"unlisted GUID, throw flag", [] { return ZentorrLoader::GetLibraryName(kGuidUnlisted, 1); }, ""},
      {"unlisted name", [] { return ZentorrLoader::GetLibraryName("Nobody", 1); }, ""},
      {"id 0 without throw flag", [] { return ZentorrLoader::GetLibraryName(0, 0); }, ""},
      {"empty GUID without throw flag", [] { return ZentorrLoader::GetLibraryName(CRkGuid(), 0); }, ""},
      {"null name without throw flag",
       [] { return ZentorrLoader::GetLibraryName(static_cast<const char*>(nullptr), 0); }, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ask(), c.library);
  }
  EXPECT_EQ(Raised([] { ZentorrLoader::GetLibraryName(0, 1); }).GetEResult(), -7);
  EXPECT_EQ(Raised([] { ZentorrLoader::GetLibraryName(CRkGuid(), 1); }).GetEResult(), -7);
  EXPECT_EQ(Raised([] { ZentorrLoader::GetLibraryName(static_cast<const char*>(nullptr), 1); }).GetEResult(),
            -9);
}

TEST(ZentorrLoaderFullMapTest, ReadsTheMapOnlyOnce) {
  REQUIRE_SCENARIO("full");
  ASSERT_EQ(ZentorrLoader::LoadLibMap(1), 1);
  // A map that changes on disk afterwards is not read again.
  EXPECT_EQ(std::rename("Private/Libmap.xml", "Private/Libmap.moved"), 0);
  EXPECT_EQ(ZentorrLoader::LoadLibMap(1), 1);
  EXPECT_EQ(Create("FixA", 0).answer, 1);
  EXPECT_EQ(std::rename("Private/Libmap.moved", "Private/Libmap.xml"), 0);
}

TEST(ZentorrLoaderEmptyMapTest, ReadsAndListsNothing) {
  REQUIRE_SCENARIO("empty");
  zttest::LogCapture log;
  EXPECT_EQ(ZentorrLoader::LoadLibMap(0), 1);
  Object* out = nullptr;
  EXPECT_EQ(ZentorrLoader::LoadClass(fixture::GuidA(), &out, 0), -30);
  const CRkException e = Raised([&] { ZentorrLoader::LoadClass(fixture::GuidA(), &out, 1); });
  EXPECT_EQ(e.GetEResult(), -1);
  ASSERT_NE(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetNext()->GetEResult(), -30);
  EXPECT_EQ(zttest::CatalogueMessageOf(*e.GetNext()).msg, 0x130075DCu);
  const std::string unmapped =
      "ZentorrLoader: Unable to find an object creation mapping indicating a library to use when "
      "creating an object having a UUID value of \"aaaaaaaa-0000-0000-0000-00000000000a\".";
  size_t logged = 0;
  for (const auto& line : log.Lines()) logged += line.first == 3 && line.second == unmapped;
  EXPECT_EQ(logged, 2u);
  std::list<CRkGuid> guids;
  ZentorrLoader::GetClassGuids(guids);
  EXPECT_TRUE(guids.empty());
}

TEST(ZentorrLoaderMissingMapTest, TriesTheFileAgainUntilItAppears) {
  REQUIRE_SCENARIO("missing");
  std::remove("Private/Libmap.xml");
  zttest::LogCapture log;
  EXPECT_EQ(ZentorrLoader::LoadLibMap(0), -6);
  EXPECT_EQ(ZentorrLoader::LoadLibMap(0), -6);
  Object* out = nullptr;
  // Creation reads the map with the throw flag set, whatever the caller's flag.
  EXPECT_EQ(ZentorrLoader::LoadClass(fixture::GuidA(), &out, 0), -1);
  EXPECT_TRUE(
      log.HasPrefix(3, "ZentorrLoader: Unable to load the file \"Private/Libmap.xml\" as expected. "));
  EXPECT_EQ(ZentorrLoader::HasClass(fixture::GuidA(), 0), 0);
  EXPECT_EQ(ZentorrLoader::HasClass("FixA", 0), 0);
  EXPECT_EQ(ZentorrLoader::GetLibraryName(fixture::GuidA(), 0), "");
  const CRkException e = Raised([] { ZentorrLoader::LoadLibMap(1); });
  EXPECT_EQ(e.GetEResult(), -1);
  EXPECT_EQ(zttest::CatalogueMessageOf(e).params, std::vector<std::string>{"Private/Libmap.xml"});
  ASSERT_NE(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetNext()->GetEResult(), -6);

  {
    std::ofstream map("Private/Libmap.xml");
    map << "<libmap><class linlib=\"libLdrTypesA.so\" "
           "guid=\"aaaaaaaa-0000-0000-0000-00000000000a\">FixA</class></libmap>";
  }
  EXPECT_EQ(ZentorrLoader::LoadLibMap(0), 1);
  EXPECT_EQ(Create("FixA", 0).id, 101);
  std::remove("Private/Libmap.xml");
}

TEST(ZentorrLoaderBrokenMapTest, FailsTheWholeReadAndKeepsNothing) {
  const std::string expected = ReadFile("Expected");
  if (expected.empty()) GTEST_SKIP() << "runs in the working directory of a broken map";
  const int code = std::stoi(expected);
  EXPECT_EQ(ZentorrLoader::LoadLibMap(0), code);
  // The entry before the faulty one was read and then dropped with the rest.
  std::list<CRkGuid> guids;
  ZentorrLoader::GetClassGuids(guids);
  EXPECT_TRUE(guids.empty());
  EXPECT_EQ(ZentorrLoader::GetLibraryName(fixture::GuidA(), 0), "");
  EXPECT_EQ(ZentorrLoader::HasClass(fixture::GuidA(), 0), 0);
  const CRkException e = Raised([] { ZentorrLoader::LoadLibMap(1); });
  ASSERT_NE(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetNext()->GetEResult(), code);
}

// A factory entry that makes the loader load another factory waits for ever
// on the factory lock, which the loader holds while the entry runs. The wait
// is watched from a second process, which is ended after a bounded time.
TEST(ZentorrLoaderDeadlockTest, FactoryEntryLoadingAnotherFactoryWaitsForEver) {
  REQUIRE_SCENARIO("deadlock");
  const CRkGuid reentrant("99999999-0000-0000-0000-000000000009");
  for (const bool otherLoaded : {true, false}) {
    SCOPED_TRACE(otherLoaded ? "other factory already loaded" : "other factory still empty");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Object* out = nullptr;
      if (otherLoaded && ZentorrLoader::LoadClass(fixture::GuidA(), &out, 0) != 1) _exit(2);
      if (out != nullptr) out->Release(-1);
      // With the other factory loaded the entry finds it without the lock and
      // answers -1 itself.
      _exit(ZentorrLoader::LoadClass(reentrant, &out, 0) == -16 ? 0 : 3);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
      done = waitpid(child, &status, WNOHANG);
      if (done == 0) usleep(10 * 1000);
    }
    if (otherLoaded) {
      ASSERT_EQ(done, child);
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      EXPECT_EQ(done, 0) << "the loader did not wait on itself";
      if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
    }
  }
}
