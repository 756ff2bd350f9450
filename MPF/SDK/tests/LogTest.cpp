// LogTest.cpp: the media logging front end: levels, state, prefixes and services.
#include "MPF/SDK/Log.h"

#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using MPF_SDK::Log;
using SdkTest::CaptureService;
using SdkTest::RefCount;
using SdkTest::ScopedLogCapture;

namespace {

// A service that narrows what it is offered, as a service may.
class NarrowingService : public CaptureService {
 public:
  int OnSetLogState(int) override { return 1; }
  MPF_SDK::_LOG_LEVEL OnSetLogLevel(MPF_SDK::_LOG_LEVEL level) override {
    return level > MPF_SDK::LOGLEVEL_NOTICE ? MPF_SDK::LOGLEVEL_NOTICE : level;
  }
  unsigned OnSetLogFlags(unsigned) override { return MPF_SDK::kLogFileLine; }
};

}  // namespace

TEST(LogTest, StartsQuietAndChangesNothingWithoutAService) {
  EXPECT_EQ(Log::GetLogLevel(), MPF_SDK::LOGLEVEL_WARNING);
  EXPECT_EQ(Log::GetLogState(), 0);
  EXPECT_EQ(Log::GetLogFlags(), 0u);
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_ERROR, "dropped %d\n", 1), 1);
  Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  Log::SetLogState(1);
  Log::SetLogFlags(7);
  EXPECT_EQ(Log::GetLogLevel(), MPF_SDK::LOGLEVEL_WARNING);
  EXPECT_EQ(Log::GetLogState(), 0);
  EXPECT_EQ(Log::GetLogFlags(), 0u);
}

TEST(LogTest, LevelAboveTheThresholdIsDropped) {
  ScopedLogCapture log;
  Log::SetLogLevel(MPF_SDK::LOGLEVEL_INFO);
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_DEBUG, "debug\n"), 1);
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_INFO, "info %s\n", "line"), 1);
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::make_pair(static_cast<int>(MPF_SDK::LOGLEVEL_INFO), std::string("info line\n")));

  Log::SetLogState(0);
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_ERROR, "off\n"), 1);
  EXPECT_EQ(log->Lines().size(), 1u);
}

TEST(LogTest, NullOrEmptyFormatWritesNothing) {
  ScopedLogCapture log;
  const char* none = nullptr;
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_ERROR, none, 0), 0);
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_ERROR, "%s", ""), 0);
  EXPECT_TRUE(log->Lines().empty());
}

TEST(LogTest, PrefixesComeInTheirOrder) {
  ScopedLogCapture log;
  Log::SetLogFlags(MPF_SDK::kLogTimestamp | MPF_SDK::kLogThreadId | MPF_SDK::kLogFileLine);
  Log::Write(MPF_SDK::LOGLEVEL_ERROR, "no file\n");
  Log::Write(MPF_SDK::LOGLEVEL_ERROR, 37, "Source.cpp", "with %s\n", "file");
  Log::SetLogFlags(MPF_SDK::kLogFileLine);
  Log::Write(MPF_SDK::LOGLEVEL_ERROR, 5, "Only.cpp", "line only\n");
  const std::string thread = "[ThreadId: " + std::to_string(gettid()) + "] ";
  const auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 3u);
  // "[%x %X] ": the date and time of the C locale, such as "[12/31/25 23:59:59] ".
  const std::string expected[] = {thread + "no file\n", thread + "Source.cpp(37): with file\n"};
  for (int i = 0; i < 2; ++i) {
    const std::string& line = lines[i].second;
    SCOPED_TRACE(line);
    const size_t stampEnd = line.find("] ");
    ASSERT_NE(stampEnd, std::string::npos);
    EXPECT_EQ(line[0], '[');
    EXPECT_EQ(line.find_first_not_of("0123456789/: ", 1), stampEnd);
    EXPECT_EQ(line.substr(stampEnd + 2), expected[i]);
  }
  EXPECT_EQ(lines[2].second, "Only.cpp(5): line only\n");
}

TEST(LogTest, AFailingServiceFailsTheWriteButOthersStillGetTheLine) {
  ScopedLogCapture log;
  RkAutoRef<CaptureService> failing(new CaptureService, 0);
  failing->SetWriteResult(0);
  ASSERT_TRUE(Log::AddLoggingService("a-failing", failing.RawPtr()));
  EXPECT_EQ(Log::Write(MPF_SDK::LOGLEVEL_ERROR, "to both\n"), 0);
  EXPECT_TRUE(failing->Contains("to both"));
  EXPECT_TRUE(log->Contains("to both"));
}

TEST(LogTest, ServicesAnswerSettingsInNameOrder) {
  ScopedLogCapture log;  // "capture" accepts everything; "narrowing" comes after it
  RkAutoRef<NarrowingService> narrowing(new NarrowingService, 0);
  ASSERT_TRUE(Log::AddLoggingService("narrowing", narrowing.RawPtr()));
  Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  Log::SetLogFlags(MPF_SDK::kLogThreadId);
  Log::SetLogState(0);
  EXPECT_EQ(Log::GetLogLevel(), MPF_SDK::LOGLEVEL_NOTICE);
  EXPECT_EQ(Log::GetLogFlags(), MPF_SDK::kLogFileLine);
  EXPECT_EQ(Log::GetLogState(), 1);
  // Gone before the capture puts the initial values back, which it would narrow.
  EXPECT_TRUE(Log::RemoveLoggingService("narrowing"));
}

TEST(LogTest, ReplacingAServiceReleasesTheOldOne) {
  ScopedLogCapture log;
  RkAutoRef<CaptureService> first(new CaptureService, 0);
  RkAutoRef<CaptureService> second(new CaptureService, 0);
  EXPECT_FALSE(Log::AddLoggingService("default", nullptr));
  ASSERT_TRUE(Log::AddLoggingService("default", first.RawPtr()));
  EXPECT_EQ(RefCount(first.RawPtr()), 2);
  ASSERT_TRUE(Log::AddLoggingService("default", second.RawPtr()));
  EXPECT_EQ(RefCount(first.RawPtr()), 1);
  Log::Write(MPF_SDK::LOGLEVEL_ERROR, "after\n");
  EXPECT_FALSE(first->Contains("after"));
  EXPECT_TRUE(second->Contains("after"));

  EXPECT_TRUE(Log::RemoveLoggingService("default"));
  EXPECT_TRUE(Log::RemoveLoggingService("never there"));
  EXPECT_EQ(RefCount(second.RawPtr()), 1);
}
