// VarnoConfigTest.cpp: the framework runtime configuration: normalising setters, refusals, XML and file
// forms.
#include "System/VarnoConfig.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using vttest::New;
using vttest::SlotOf;

namespace {

// Outline of a new configuration: attributes in brackets, then the text after an equals sign, then
// children in parentheses. An element without text shows just its name, as ntpAddress does. UCN
// and smIpAddr do not appear because they are not written while empty, and ssdp has no children
// because no port is set. The refusal test uses the same text to show that nothing changed.
const char kDefaults[] =
    "renewInterval[latency=60]=1800 startupInterval=0 shutdownWatchdogTimeout=600 ssdp[ttl=1] "
    "threadPool(minThreads=2 maxThreads=60 jobsPerThread=2 threadIdleTime=5000) ntpAddress isDefault=1 "
    "allowSystemUpdate=1 isSynced=0 dstChangeTime=-1 dstOffset=0 gmtOffset=0";

// The listed names are the attributes to show in the outline; a new attribute of the written XML
// has to be added here for these tests to compare it.
std::string Form(VarnoConfig& config) {
  return vttest::Outline(config, {"latency", "ttl", "in", "out", "search"});
}

// Lists the ports in index order as "port/flags ", each with a trailing blank, so one port 1900
// with flags 1 gives "1900/1 ".
std::string Ports(VarnoConfig& config) {
  std::string out;
  unsigned short port = 0;
  unsigned char flags = 0;
  // The loop has no limit of its own: it ends when GetSsdpPort answers 0 for the first index past
  // the last port.
  for (unsigned int i = 0; config.GetSsdpPort(i, &port, &flags) != 0; ++i)
    out += std::to_string(port) + "/" + std::to_string(flags) + " ";
  return out;
}

}  // namespace

// Callers reach virtual methods by their slot number, so adding, removing or moving one shifts
// those behind it and breaks code compiled against the former layout.
TEST(VarnoConfigTest, OperationsKeepTheirDeclaredOrder) {
  using V = VarnoConfig;
  // The order of this list is what is being tested, so it must not be tidied up. Note that
  // GetDstTimeValue stands before SetDstTimeValue, whereas the other pairs put the setter first.
  vttest::ExpectOwnSlots({SlotOf(&V::SetRenewInterval),
                          SlotOf(&V::GetRenewInterval),
                          SlotOf(&V::SetRenewLatency),
                          SlotOf(&V::GetRenewLatency),
                          SlotOf(&V::SetStartupInterval),
                          SlotOf(&V::GetStartupInterval),
                          SlotOf(&V::SetShutdownWatchdogTimeout),
                          SlotOf(&V::GetShutdownWatchdogTimeout),
                          SlotOf(&V::SetSsdpTTL),
                          SlotOf(&V::GetSsdpTTL),
                          SlotOf(&V::AddSsdpPort),
                          SlotOf(&V::GetSsdpPort),
                          SlotOf(&V::GetNumberOfPorts),
                          SlotOf(&V::SetThreadPool),
                          SlotOf(&V::GetThreadPool),
                          SlotOf(&V::SetNtpAddress),
                          SlotOf(&V::GetNtpAddress),
                          SlotOf(&V::GetDstTimeValue),
                          SlotOf(&V::SetDstTimeValue),
                          SlotOf(&V::SetDstChangeTime),
                          SlotOf(&V::GetDstChangeTime),
                          SlotOf(&V::SetDstOffset),
                          SlotOf(&V::GetDstOffset),
                          SlotOf(&V::SetGmtOffset),
                          SlotOf(&V::GetGmtOffset),
                          SlotOf(&V::SetDefault),
                          SlotOf(&V::IsDefault),
                          SlotOf(&V::SetSynced),
                          SlotOf(&V::IsSynced),
                          SlotOf(&V::SetAllowSystemUpdate),
                          SlotOf(&V::AllowSystemUpdate),
                          SlotOf(&V::SetUCN),
                          SlotOf(&V::GetUCN),
                          SlotOf(&V::SetSmIpAddr),
                          SlotOf(&V::GetSmIpAddr),
                          SlotOf(&V::GetLock),
                          SlotOf(&V::Clear),
                          SlotOf(&V::ToStr),
                          SlotOf(&V::ToFile),
                          SlotOf(&V::FromFile),
                          SlotOf(&V::ToXML),
                          SlotOf(&V::FromXML)});
  // The value -1 stands for a method without a virtual slot, which is why it is checked apart from
  // the list.
  EXPECT_EQ(SlotOf(&V::EnsureRenewSettingsAreConsistent), -1);
}

TEST(VarnoConfigTest, NewConfigurationWritesItsDefaults) {
  New<VarnoConfig> config;
  EXPECT_EQ(Form(*config), kDefaults);
  // The lock is recursive: a holder may call code that takes it again.
  ASSERT_EQ(pthread_mutex_lock(config->GetLock()), 0);
  // Trying instead of locking keeps a non-recursive mutex from hanging the test: the try would
  // answer EBUSY and the check would fail.
  EXPECT_EQ(pthread_mutex_trylock(config->GetLock()), 0);
  // A recursive mutex is free again after as many unlocks as locks, here two. Both must come
  // before the configuration is released at the end of the test, as a mutex must not be destroyed
  // while it is held.
  pthread_mutex_unlock(config->GetLock());
  pthread_mutex_unlock(config->GetLock());
}

// The cases sit on both sides of each limit. An interval below 300 becomes 300. A latency must be
// at least 60 and smaller than the interval, otherwise it becomes 60. A start-up interval of 10 is
// raised to 60 unless the second argument is 1, which stores it as given. A watchdog timeout of 0
// stays 0, while 1 to 9 become 10.
TEST(VarnoConfigTest, SettersNormalise) {
  const struct {
    const char* name;
    std::function<void(VarnoConfig&)> set;
    std::function<unsigned int(VarnoConfig&)> get;
    unsigned int expected;
  } kCases[] = {
      {"interval 100", [](VarnoConfig& c) { c.SetRenewInterval(100); },
       [](VarnoConfig& c) { return c.GetRenewInterval(); }, 300},
      {"interval 299", [](VarnoConfig& c) { c.SetRenewInterval(299); },
       [](VarnoConfig& c) { return c.GetRenewInterval(); }, 300},
      {"interval 301", [](VarnoConfig& c) { c.SetRenewInterval(301); },
       [](VarnoConfig& c) { return c.GetRenewInterval(); }, 301},
      {"latency 400 under a new interval of 300",
       [](VarnoConfig& c) {
         // The order matters: 400 is accepted under the default interval of 1800. The new interval
         // of 100 is then raised to 300, and since 400 is no longer below it, the latency falls
         // back to 60.
         c.SetRenewLatency(400);
         c.SetRenewInterval(100);
       },
       [](VarnoConfig& c) { return c.GetRenewLatency(); }, 60},
      {"latency 299 under 300",
       [](VarnoConfig& c) {
         // The largest latency that survives an interval of 300; one more would equal the interval
         // and be reset to 60.
         c.SetRenewLatency(299);
         c.SetRenewInterval(300);
       },
       [](VarnoConfig& c) { return c.GetRenewLatency(); }, 299},
      {"latency 30", [](VarnoConfig& c) { c.SetRenewLatency(30); },
       [](VarnoConfig& c) { return c.GetRenewLatency(); }, 60},
      {"latency 2000 over 1800", [](VarnoConfig& c) { c.SetRenewLatency(2000); },
       [](VarnoConfig& c) { return c.GetRenewLatency(); }, 60},
      {"latency 1800 at 1800", [](VarnoConfig& c) { c.SetRenewLatency(1800); },
       [](VarnoConfig& c) { return c.GetRenewLatency(); }, 60},
      {"latency 1799", [](VarnoConfig& c) { c.SetRenewLatency(1799); },
       [](VarnoConfig& c) { return c.GetRenewLatency(); }, 1799},
      {"start-up 10", [](VarnoConfig& c) { c.SetStartupInterval(10, 0); },
       [](VarnoConfig& c) { return c.GetStartupInterval(); }, 60},
      {"start-up 60", [](VarnoConfig& c) { c.SetStartupInterval(60, 0); },
       [](VarnoConfig& c) { return c.GetStartupInterval(); }, 60},
      {"start-up 10 as given", [](VarnoConfig& c) { c.SetStartupInterval(10, 1); },
       [](VarnoConfig& c) { return c.GetStartupInterval(); }, 10},
      {"start-up 0 as given", [](VarnoConfig& c) { c.SetStartupInterval(0, 1); },
       [](VarnoConfig& c) { return c.GetStartupInterval(); }, 0},
      {"watchdog 0", [](VarnoConfig& c) { c.SetShutdownWatchdogTimeout(0); },
       [](VarnoConfig& c) { return c.GetShutdownWatchdogTimeout(); }, 0},
      {"watchdog 1", [](VarnoConfig& c) { c.SetShutdownWatchdogTimeout(1); },
       [](VarnoConfig& c) { return c.GetShutdownWatchdogTimeout(); }, 10},
      {"watchdog 9", [](VarnoConfig& c) { c.SetShutdownWatchdogTimeout(9); },
       [](VarnoConfig& c) { return c.GetShutdownWatchdogTimeout(); }, 10},
      {"watchdog 10", [](VarnoConfig& c) { c.SetShutdownWatchdogTimeout(10); },
       [](VarnoConfig& c) { return c.GetShutdownWatchdogTimeout(); }, 10},
      {"watchdog 11", [](VarnoConfig& c) { c.SetShutdownWatchdogTimeout(11); },
       [](VarnoConfig& c) { return c.GetShutdownWatchdogTimeout(); }, 11},
      {"ports with flags 0 are dropped",
       [](VarnoConfig& c) {
         // The call with flags 0 adds nothing and throws nothing, and the repeated port is stored
         // twice, so three calls leave two ports.
         c.AddSsdpPort(1900, 0);
         c.AddSsdpPort(1901, 7);
         c.AddSsdpPort(1901, 7);
       },
       [](VarnoConfig& c) { return c.GetNumberOfPorts(); }, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new object, because several latency cases count on the default interval of
    // 1800.
    New<VarnoConfig> config;
    c.set(*config);
    EXPECT_EQ(c.get(*config), c.expected);
  }
}

TEST(VarnoConfigTest, RefusedArgumentsChangeNothing) {
  // One object serves all cases on purpose: each refusal has to leave it as new, so the next case
  // starts from the defaults again.
  New<VarnoConfig> config;
  const char* pool = "VarnoConfig::SetThreadPool";
  // A minimum above the maximum, 6 against 5, is blamed on minThreads, the same name as for a
  // minimum of 0.
  const struct {
    std::function<void()> call;
    const char* arg;
    const char* op;
  } kCases[] = {
      {[&] { config->AddSsdpPort(0, 1); }, "port", "VarnoConfig::AddSsdpPort"},
      {[&] { config->SetThreadPool(0, 5, 1, 1); }, "minThreads", pool},
      {[&] { config->SetThreadPool(6, 5, 1, 1); }, "minThreads", pool},
      {[&] { config->SetThreadPool(1, 5, 0, 1); }, "jobsPerThread", pool},
      {[&] { config->SetThreadPool(1, 5, 1, 0); }, "threadIdleTime", pool},
      {[&] { config->SetDstTimeValue(nullptr); }, "dstTimeValue", "VarnoConfig::SetDstTimeValue"},
      {[&] { config->SetNtpAddress(nullptr); }, "ntpAddress", "VarnoConfig::SetNtpAddress"},
      {[&] { config->SetUCN(nullptr); }, "ucn", "VarnoConfig::SetUCN"},
      {[&] { config->SetSmIpAddr(nullptr); }, "smIpAddr", "VarnoConfig::SetSmIpAddr"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    // The throw line is left at 0 and so is not compared, which lets code move within its source
    // file.
    vttest::ExpectInvalidArg(c.call, c.arg, c.op, "VarnoConfig");
    // Compares the whole written form, so a setter that stored one value before refusing another
    // would be noticed.
    EXPECT_EQ(Form(*config), kDefaults);
  }
  // The counterpart to the refused 6 and 5: equal minimum and maximum are accepted. Each value has
  // a single digit, so the joined text "5511" can be read in one way only.
  config->SetThreadPool(5, 5, 1, 1);
  unsigned int values[4] = {};
  config->GetThreadPool(&values[0], &values[1], &values[2], &values[3]);
  EXPECT_EQ(std::to_string(values[0]) + std::to_string(values[1]) + std::to_string(values[2]) +
                std::to_string(values[3]),
            "5511");
}

// The numbers go in order to the change time, the DST offset and the GMT offset. Scanning stops at
// the first thing that does not fit, and the fields not reached keep their values. Blanks may
// stand before a number but not before a comma: "1 ,2" stores just the 1. A fourth number is
// ignored, and one too large for an int is stored as 2147483647.
TEST(VarnoConfigTest, DstTimeValueScansUpToThreeNumbers) {
  const struct {
    const char* text;
    // How many numbers were stored, or -1 when the text ends before there is anything to scan, as
    // with an empty or blank text.
    int result;
    const char* value;
  } kCases[] = {
      {"3600,60,-300", 3, "3600,60,-300"},
      {"3600", 1, "3600,7,8"},
      {" 1, +2,  -3,4", 3, "1,2,-3"},
      {"1 ,2", 1, "1,7,8"},
      {"1,x", 1, "1,7,8"},
      {"x", 0, "6,7,8"},
      {",1", 0, "6,7,8"},
      {"", -1, "6,7,8"},
      {"  ", -1, "6,7,8"},
      {"99999999999", 1, "2147483647,7,8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    New<VarnoConfig> config;
    // Three different starting values show which fields were left alone: "3600" replaces the 6 and
    // gives "3600,7,8".
    config->SetDstChangeTime(6);
    config->SetDstOffset(7);
    config->SetGmtOffset(8);
    EXPECT_EQ(config->SetDstTimeValue(c.text), c.result);
    EXPECT_EQ(config->GetDstTimeValue(), c.value);
  }
}

TEST(VarnoConfigTest, SystemManagerAddressIsNormalised) {
  const struct {
    const char* text;
    const char* stored;  // null: refused, the old value stays
  } kCases[] = {
      {"10.0.0.1", "10.0.0.1:60000"},
      {"10.0.0.1:5000", "10.0.0.1:5000"},
      {"10.0.0.1:", "10.0.0.1:60000"},
      {"10.0.0.1:65535", "10.0.0.1:65535"},
      {"0.0.0.1:1", "0.0.0.1:1"},
      {"255.255.255.254", "255.255.255.254:60000"},
      {"manager.local", ""},
      {"", ""},
      {"0.0.0.0", ""},
      {"255.255.255.255:80", ""},
      {"10.0.0.1:65536", nullptr},
      {"10.0.0.1:x", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    New<VarnoConfig> config;
    config->SetSmIpAddr("1.2.3.4");
    if (c.stored == nullptr) {
      try {
        config->SetSmIpAddr(c.text);
        // Records the failure without leaving the block, so the stored address is still checked
        // afterwards.
        ADD_FAILURE() << "no exception";
      } catch (const CRkException& e) {
        EXPECT_EQ(e.GetEResult(), -7);
      }
      EXPECT_EQ(config->GetSmIpAddr(), "1.2.3.4:60000");
    } else {
      config->SetSmIpAddr(c.text);
      EXPECT_EQ(config->GetSmIpAddr(), c.stored);
    }
  }
}

// Each value set here differs from its default, so a field the reader skips would show up in the
// final comparison.
TEST(VarnoConfigTest, EveryFieldRoundTrips) {
  New<VarnoConfig> config;
  config->SetRenewInterval(900);
  config->SetRenewLatency(120);
  // The 1 keeps the 30 as given; with 0 it would be raised to 60.
  config->SetStartupInterval(30, 1);
  config->SetShutdownWatchdogTimeout(20);
  config->SetSsdpTTL(4);
  // The flags are bits: 1 is in, 2 is out and 4 is search. So 3 is written as in=1 out=1 search=0,
  // and 5 as in=1 out=0 search=1.
  config->AddSsdpPort(1900, 3);
  config->AddSsdpPort(1901, 5);
  config->SetThreadPool(3, 9, 4, 100);
  config->SetNtpAddress("ntp.local");
  config->SetDstTimeValue("1,-2,3");
  config->SetDefault(0);
  config->SetSynced(1);
  config->SetAllowSystemUpdate(0);
  config->SetUCN("ucn");
  config->SetSmIpAddr("10.1.1.1");
  const std::string form = Form(*config);
  // The literal is needed besides the round trip: a field that is never written would be missing
  // from both forms, and they would still be equal.
  EXPECT_EQ(form,
            "renewInterval[latency=120]=900 startupInterval=30 shutdownWatchdogTimeout=20 "
            "ssdp[ttl=4](port[in=1 out=1 search=0]=1900 port[in=1 out=0 search=1]=1901) "
            "threadPool(minThreads=3 maxThreads=9 jobsPerThread=4 threadIdleTime=100) ntpAddress=ntp.local "
            "isDefault=0 allowSystemUpdate=0 isSynced=1 dstChangeTime=1 dstOffset=-2 gmtOffset=3 UCN=ucn "
            "smIpAddr=10.1.1.1:60000");
  // Starts with text in it to show that ToStr replaces the content; if it appended, the result
  // would not parse as XML.
  std::string text = "old";
  ASSERT_EQ(config->ToStr("varnoConfig", text), 1);
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  EXPECT_EQ(root.GetLocalName(), "varnoConfig");
  New<VarnoConfig> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(Form(*back), form);
}

// The reader stores what it finds: no setter rules, flags only for "1",
// malformed numbers as 0, unsigned values above 2^31-1 as 0.
TEST(VarnoConfigTest, ReaderStoresValuesRaw) {
  // The form column lists just the parts that differ from the defaults. A port is kept if in, out
  // or search is exactly "1", so "true" and "01" do not count and 1902 and 1903 are dropped. Ports
  // are found at any depth inside ssdp but not outside it. The first ntpAddress in document order
  // wins, even a nested one. Unlike SetDstTimeValue, the reader turns 2147483648 into 0 instead of
  // limiting it.
  const struct {
    const char* xml;
    const char* form;
  } kCases[] = {
      {"<renewInterval latency=\"5000\">100</renewInterval><startupInterval>1</startupInterval>"
       "<shutdownWatchdogTimeout>3</shutdownWatchdogTimeout>",
       "renewInterval[latency=5000]=100 startupInterval=1 shutdownWatchdogTimeout=3"},
      {"<renewInterval latency=\"x\">-5</renewInterval>", "renewInterval[latency=0]=0"},
      {"<threadPool><minThreads>0</minThreads><maxThreads>-1</maxThreads></threadPool>",
       "threadPool(minThreads=0 maxThreads=0 jobsPerThread=2 threadIdleTime=5000)"},
      {"<isDefault>2</isDefault><isSynced>1</isSynced><allowSystemUpdate>true</allowSystemUpdate>",
       "isDefault=0 allowSystemUpdate=0 isSynced=1"},
      {"<ssdp ttl=\"9\"><port in=\"1\" search=\"1\">1900</port><port in=\"true\" search=\"1\">1901</port>"
       "<port>1902</port><port out=\"01\">1903</port></ssdp>",
       "ssdp[ttl=9](port[in=1 out=0 search=1]=1900 port[in=0 out=0 search=1]=1901)"},
      {"<ssdp><x><port out=\"1\">1900</port></x></ssdp><port in=\"1\">1901</port>",
       "ssdp[ttl=1](port[in=0 out=1 search=0]=1900)"},
      {"<threadPool><maxThreads>-1294967296</maxThreads></threadPool><dstChangeTime>2147483648</"
       "dstChangeTime>",
       "threadPool(minThreads=2 maxThreads=0 jobsPerThread=2 threadIdleTime=5000) dstChangeTime=0"},
      {"<UCN/><smIpAddr>name</smIpAddr><dstChangeTime>12 </dstChangeTime>", "dstChangeTime=0 smIpAddr=name"},
      {"<a><ntpAddress>inner</ntpAddress></a><ntpAddress>outer</ntpAddress>", "ntpAddress=inner"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<VarnoConfig> config;
    // If the reader did not reset first, this value would turn up as a difference in each case
    // whose XML has no ntpAddress.
    config->SetNtpAddress("stale");
    ASSERT_EQ(vttest::Read(*config, c.xml), 1);
    // Only the differences from a new configuration are compared.
    const std::string form = Form(*config);
    std::string changed;
    New<VarnoConfig> fresh;
    const std::string defaults = Form(*fresh);
    std::string::size_type at = 0;
    while (at < form.size()) {
      // Split at blanks outside parentheses.
      int depth = 0;
      // Groups such as threadPool(...) contain blanks themselves, so a blank ends a part only at
      // depth 0. A single changed child therefore puts the whole group into the result, as in the
      // expected texts above.
      std::string::size_type end = at;
      for (; end < form.size() && (form[end] != ' ' || depth > 0); ++end) {
        if (form[end] == '(') ++depth;
        if (form[end] == ')') --depth;
      }
      const std::string part = form.substr(at, end - at);
      // The added blanks make the search match whole parts: without them
      // "renewInterval[latency=60]=18" would be found inside the default that ends in 1800.
      if ((" " + defaults + " ").find(" " + part + " ") == std::string::npos)
        changed += (changed.empty() ? "" : " ") + part;
      // Steps over the separating blank; after the last part this lies beyond the end of the form,
      // which ends the loop.
      at = end + 1;
    }
    EXPECT_EQ(changed, c.form);
  }
  // A value above 2^31-1 is written negative.
  New<VarnoConfig> config;
  // Written as a signed 32-bit number: 3000000000 - 4294967296 = -1294967296.
  config->SetThreadPool(1, 3000000000u, 1, 1);
  EXPECT_NE(Form(*config).find("maxThreads=-1294967296"), std::string::npos);
}

// A port that reads as 0 ends the read: what follows "ssdp" keeps its default.
TEST(VarnoConfigTest, PortZeroEndsTheRead) {
  // All three texts give port 0: the first directly, 65536 because just its low 16 bits are kept,
  // and "x" because a malformed number reads as 0.
  for (const char* port : {"0", "65536", "x"}) {
    SCOPED_TRACE(port);
    New<VarnoConfig> config;
    const std::string xml =
        "<renewInterval>900</renewInterval><ssdp><port in=\"1\">1900</port><port in=\"1\">" +
        std::string(port) + "</port></ssdp><ntpAddress>ntp</ntpAddress><isSynced>1</isSynced>";
    EXPECT_EQ(vttest::Read(*config, xml), 0);
    // Nothing is rolled back: the interval and the first port, read before the zero port, stay in
    // the object although the result is 0.
    EXPECT_EQ(config->GetRenewInterval(), 900u);
    EXPECT_EQ(Ports(*config), "1900/1 ");
    EXPECT_EQ(config->GetNtpAddress(), "");
    EXPECT_EQ(config->IsSynced(), 0);
  }
  New<VarnoConfig> config;
  // The low 16 bits of 65537 are 1, which is not zero, so this read succeeds and stores port 1.
  EXPECT_EQ(vttest::Read(*config, "<ssdp><port in=\"1\">65537</port></ssdp>"), 1);
  EXPECT_EQ(Ports(*config), "1/1 ");
}

// The reader starts from the defaults, also when reading a file.
TEST(VarnoConfigTest, FileRoundTripStartsFromTheDefaults) {
  // Must be a writable array, since mkdtemp replaces the six X in place; the path is therefore put
  // together after that call.
  char pattern[] = "/tmp/ztvarnoXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/Varno.xml";
  New<VarnoConfig> config;
  config->SetNtpAddress("ntp");
  config->AddSsdpPort(1900, 1);
  ASSERT_EQ(config->ToFile(path.c_str(), "varnoConfig"), 1);

  New<VarnoConfig> back;
  // Old values that must survive the two failed reads below and be gone after the successful one.
  back->SetUCN("stale");
  back->AddSsdpPort(2000, 2);
  // The name given must be that of the root element. A different name, like a missing file,
  // answers 0 before the old values are cleared.
  EXPECT_EQ(back->FromFile(path.c_str(), "other"), 0);
  EXPECT_EQ(back->GetUCN(), "stale");
  EXPECT_EQ(back->FromFile((path + ".missing").c_str(), "varnoConfig"), 0);
  EXPECT_EQ(back->GetUCN(), "stale");
  ASSERT_EQ(back->FromFile(path.c_str(), "varnoConfig"), 1);
  // The file holds no UCN, as none was set when it was written, so an empty value here can only
  // come from the reset.
  EXPECT_EQ(back->GetUCN(), "");
  EXPECT_EQ(Ports(*back), "1900/1 ");
  EXPECT_EQ(Form(*back), Form(*config));

  // The file goes first because rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(pattern);
}
