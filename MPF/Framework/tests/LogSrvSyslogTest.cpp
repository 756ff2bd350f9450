// LogSrvSyslogTest.cpp: the system-log service's priorities and prefix, and the collection operations the
// framework relies on.
#include "LogSrvSyslog.h"

#include "FrameworkTestSupport.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/ObjectInfo.h"
#include "SyslogCapture.h"

#include <gtest/gtest.h>

#include <syslog.h>

using FrameworkTest::Raised;

namespace {

// Checks the system-log service both directly and behind the static Log front end, reading the
// results from SyslogCapture, which tests clear before they write. The collection test is separate
// and covers how Add, RemoveAll and Merge treat emptied slots.
TEST(LogSrvSyslogTest, WritesTheTextVerbatimBehindThePrefix) {
  RkAutoRef<MPF::LogSrvSyslog> service(new MPF::LogSrvSyslog(), 0);
  const struct {
    MPF_SDK::_LOG_LEVEL level;
    int priority;
  } kCases[] = {{MPF_SDK::LOGLEVEL_CRITICAL, LOG_CRIT},   {MPF_SDK::LOGLEVEL_ERROR, LOG_ERR},
                {MPF_SDK::LOGLEVEL_WARNING, LOG_WARNING}, {MPF_SDK::LOGLEVEL_NOTICE, LOG_NOTICE},
                {MPF_SDK::LOGLEVEL_INFO, LOG_INFO},       {MPF_SDK::LOGLEVEL_DEBUG, LOG_DEBUG}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    SyslogCapture::Clear();
    // The percent signs must come out unchanged: the service treats its text as data, not as a
    // format.
    EXPECT_EQ(service->Write(c.level, "100%s %d done"), 1);
    const auto lines = SyslogCapture::Lines();
    // Stops the test here when nothing was captured, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LOG_USER | c.priority);
    EXPECT_EQ(lines[0].second, "MPF: 100%s %d done");
  }
}

TEST(LogSrvSyslogTest, LevelsOutsideTheTableWriteNothing) {
  RkAutoRef<MPF::LogSrvSyslog> service(new MPF::LogSrvSyslog(), 0);
  SyslogCapture::Clear();
  // The cast lets through numbers that the table of priorities does not cover; 0 reports that
  // nothing was written.
  for (int level : {0, 2, 8}) EXPECT_EQ(service->Write(static_cast<MPF_SDK::_LOG_LEVEL>(level), "x"), 0);
  EXPECT_TRUE(SyslogCapture::Lines().empty());
  // The three setters are expected to return the value they are given.
  EXPECT_EQ(service->OnSetLogLevel(MPF_SDK::LOGLEVEL_DEBUG), MPF_SDK::LOGLEVEL_DEBUG);
  EXPECT_EQ(service->OnSetLogFlags(7u), 7u);
  EXPECT_EQ(service->OnSetLogState(1), 1);
}

TEST(LogSrvSyslogTest, LinesOfTheFrontEndReachTheSystemLog) {
  RkAutoRef<MPF::LogSrvSyslog> service(new MPF::LogSrvSyslog(), 0);
  ASSERT_TRUE(MPF_SDK::Log::AddLoggingService("default", service.RawPtr()));
  MPF_SDK::Log::SetLogState(1);
  MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  SyslogCapture::Clear();
  // The front end fills in %s before the service sees the line, so formatting happens once.
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] %s\n", "hello");
  EXPECT_TRUE(SyslogCapture::Contains("MPF: [INFO] hello"));
  void* out = nullptr;
  EXPECT_EQ(Raised([&] { service->QueryInterface(MPF_SDK::ILoggingService::Uuid(), nullptr); }).GetErrorId(),
            MPF::F_NULL_POINTER);
  ASSERT_EQ(service->QueryInterface(MPF_SDK::ILoggingService::Uuid(), &out), 1);
  // Gives back the reference that the successful query added.
  static_cast<MPF_SDK::ILoggingService*>(out)->Release();
  // The front end is shared by the whole process, so the service is taken out before other tests
  // log.
  MPF_SDK::Log::RemoveAllServices();
}

// The caller owns the returned reference and adopts it with RkAutoRef(..., 0).
RK_BASE::IRkUnknown* NewInfo(const char* name) {
  return MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, _RK_UUID{}}, name);
}

TEST(CollectionOperationsTest, RemoveAllKeepsTheSlotsAndMergeSkipsThem) {
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> source(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                             0);
  for (const char* name : {"a", "b", "c"}) {
    RkAutoRef<RK_BASE::IRkUnknown> info(NewInfo(name), 0);
    // The local reference ends with each pass, so the collection has to keep one of its own.
    source->Add(info.RawPtr());
  }
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> target(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                             0);
  target->Merge(source.RawPtr());
  EXPECT_EQ(target->Count(), 3);
  source->RemoveAll();
  // RemoveAll empties the slots but keeps their number, so an index stays valid as a position
  // while Item raises for it.
  EXPECT_EQ(source->Count(), 3);
  EXPECT_EQ(Raised([&] { source->Item(0); }).GetErrorId(), MPF::F_OBJECT_REMOVED);
  RkAutoRef<RK_BASE::IRkUnknown> info(NewInfo("d"), 0);
  source->Add(info.RawPtr());
  // The source now has three emptied slots and "d". Only "d" is carried over, giving 3 + 1 = 4;
  // copying the empty slots too would give 7.
  target->Merge(source.RawPtr());
  ASSERT_EQ(target->Count(), 4);
  RkAutoRef<MPF::IObjectInfo> last;
  // The temporary keeps the item alive until the query has taken its own reference, then releases
  // the one from Item.
  last.Query(RkAutoRef<RK_BASE::IRkUnknown>(target->Item(3), 0).RawPtr());
  EXPECT_EQ(last->GetName(), "d");
  EXPECT_EQ(Raised([&] { target->Merge(nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
}

}  // namespace
