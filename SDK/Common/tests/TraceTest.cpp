// TraceTest.cpp: masks, line layout, colours and buffers of the SDK trace.
#include "ApiCommon/Trace.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

using VarnoAPI::Trace;

namespace {

// Checks which trace levels reach syslog and the console, and how their lines are built. Tests of
// the masks and of the file prefix install CollectRaw through DefaultMasks, which gathers whole
// syslog lines in g_raw; the others use TraceCapture, which opens every level and strips the
// prefix. Both swap the one process-wide writer and put the previous one back when destroyed, so
// each lives in its own scope.
std::vector<std::string> g_raw;
void CollectRaw(int priority, const char* text) {
  EXPECT_EQ(priority, 6);  // LOG_INFO
  g_raw.push_back(text);
}

// Default masks, syslog lines kept whole.
class DefaultMasks {
 public:
  // The previous writer is kept for the destructor, and the list is emptied so that lines of an
  // earlier case do not count in this one.
  DefaultMasks() : m_previous(Trace::SetSyslogWriter(&CollectRaw)) { g_raw.clear(); }
  ~DefaultMasks() { Trace::SetSyslogWriter(m_previous); }

 private:
  Trace::SyslogWriter m_previous;
};

}  // namespace

TEST(TraceTest, DefaultMasksSendErrorsToSyslogAndInfoOnlyToTheConsole) {
  DefaultMasks masks;
  testing::internal::CaptureStdout();
  Trace::Write(Trace::INFO, "/src/TimeUtil.cpp", 12, "hello %d\n", 5);
  Trace::Write(Trace::ERROR, "C:\\src\\Base64.cpp", 34, "bad %s\n", "size");
  Trace::Write(Trace::VERBOSE, "v.cpp", 1, "quiet\n");
  const std::string out = testing::internal::GetCapturedStdout();
  // Each console line starts with its colour sequence, a reset for information and red for errors,
  // and a reset after the error keeps the colour from running on. The verbose line appears
  // nowhere, and the syslog line below carries no colour codes.
  EXPECT_EQ(out, "\33[0mTimeUtil.cpp,12: hello 5\n\33[22;31mBase64.cpp,34: bad size\n\33[0m");
  ASSERT_EQ(g_raw.size(), 1u);
  EXPECT_EQ(g_raw[0], "Base64.cpp,34: bad size\n");
}

TEST(TraceTest, FileNameIsCutAfterTheLastSeparator) {
  // Slashes and backslashes may be mixed, and the cut comes after whichever stands last. A path
  // that ends in a separator leaves an empty name.
  const struct {
    const char* file;
    const char* line;
  } kCases[] = {{"a/b\\c/File.cpp", "File.cpp,7: m"},
                {"a\\b/c\\File.cpp", "File.cpp,7: m"},
                {"File.cpp", "File.cpp,7: m"},
                {"dir/", ",7: m"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    DefaultMasks masks;
    testing::internal::CaptureStdout();
    Trace::Write(Trace::ERROR, c.file, 7, "m");
    // The console copy is thrown away, but the capture must still be ended here, as gtest allows
    // only one stdout capture at a time.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(g_raw.size(), 1u);
    EXPECT_EQ(g_raw[0], c.line);
  }
}

TEST(TraceTest, NullFileOrFormatWritesNothing) {
  TraceCapture capture;
  const char* noText = nullptr;
  Trace::Write(Trace::ERROR, noText, 1, "x");
  Trace::Write(Trace::ERROR, "f.cpp", 1, noText, 0);
  Trace::Syslog(Trace::ERROR, noText);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(TraceTest, MessagesAreCutAt64KiB) {
  TraceCapture capture;
  const std::string longText(100000, 'x');
  Trace::Write(Trace::ERROR, "f.cpp", 1, "%s", longText.c_str());
  ASSERT_EQ(capture.Lines().size(), 1u);
  // The whole line has 65535 characters and its NUL; "f.cpp,1: " takes 9.
  const std::string& line = capture.Lines()[0];
  EXPECT_EQ(line.size(), 65535u - 9);
  EXPECT_EQ(line.find_first_not_of('x'), std::string::npos);
}

TEST(TraceTest, WritesFromASmallStack) {
  // Less stack than the two 64 KiB line buffers would need on it.
  TraceCapture capture;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 128 * 1024);
  pthread_t thread;
  auto body = [](void*) -> void* {
    Trace::Write(Trace::ERROR, "f.cpp", 2, "from a worker %d\n", 1);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, nullptr), 0);
  // Joining first makes sure the line has been written before it is compared, and that the thread
  // ends before the capture is destroyed.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(capture.Joined(), "from a worker 1\n");
}

TEST(TraceTest, LevelNamesAndLogFileName) {
  const struct {
    int level;
    const char* name;
  } kCases[] = {{1, "MEMORY"}, {2, "VERBOSE"}, {4, "INFO"}, {8, "ERROR"}, {3, "?"}, {0, "?"}, {16, "?"}};
  for (const auto& c : kCases) EXPECT_STREQ(Trace::GetLogLevelString(c.level), c.name);
  const std::string first = Trace::GetLogFileName();
  EXPECT_EQ(first, "C:\\Program Files\\Varno\\API\\Logging\\VarnoSDK.log");
  EXPECT_EQ(Trace::GetLogFileName(), first);
}
