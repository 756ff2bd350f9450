// UpnpConfigTest.cpp: the UPnP stack settings and the user-interface language: refusals, XML and file forms.
#include "System/UpnpConfig.h"

#include "System/UIConfig.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

using vttest::New;
using vttest::SlotOf;

namespace {

const char kDefaults[] =
    "renewInterval=1800 startupInterval=0 ssdp threadPool(minThreads=2 maxThreads=60 jobsPerThread=2 "
    "threadIdleTime=5000)";

std::string Form(IXMLSerializable& config) { return vttest::Outline(config, {"in", "out", "search"}); }

struct TempDir {
  std::string path;
  TempDir() {
    char pattern[] = "/tmp/ztupnpXXXXXX";
    if (mkdtemp(pattern) != nullptr) path = pattern;
  }
  ~TempDir() {
    for (const char* name : {"/c.xml", "/c.xml.bak"}) std::remove((path + name).c_str());
    rmdir(path.c_str());
  }
};

}  // namespace

TEST(UpnpConfigTest, OperationsKeepTheirDeclaredOrder) {
  using U = UpnpConfig;
  vttest::ExpectOwnSlots(
      {SlotOf(&U::SetRenewInterval), SlotOf(&U::GetRenewInterval), SlotOf(&U::SetStartupInterval),
       SlotOf(&U::GetStartupInterval), SlotOf(&U::AddSsdpPort), SlotOf(&U::GetSsdpPort),
       SlotOf(&U::GetNumberOfPorts), SlotOf(&U::SetThreadPool), SlotOf(&U::GetThreadPool), SlotOf(&U::Clear),
       SlotOf(&U::ToStr), SlotOf(&U::ToFile), SlotOf(&U::FromFile), SlotOf(&U::ToXML), SlotOf(&U::FromXML)});
  using I = UIConfig;
  vttest::ExpectOwnSlots({SlotOf(&I::SetLanguage), SlotOf(&I::GetLanguage), SlotOf(&I::Clear),
                          SlotOf(&I::ToFile), SlotOf(&I::FromFile), SlotOf(&I::ToStr), SlotOf(&I::ToXML),
                          SlotOf(&I::FromXML)});
}

TEST(UpnpConfigTest, PortsAndThreadPoolAreWrittenInFull) {
  New<UpnpConfig> config;
  EXPECT_EQ(Form(*config), kDefaults);
  config->AddSsdpPort(1900, 3);
  config->AddSsdpPort(1901, 4);
  config->SetRenewInterval(300);
  config->SetStartupInterval(5);
  config->SetThreadPool(1, 3000000000u, 3, 4);
  EXPECT_EQ(
      Form(*config),
      "renewInterval=300 startupInterval=5 ssdp(port[in=1 out=1 search=0]=1900 port[in=0 out=0 "
      "search=1]=1901) threadPool(minThreads=1 maxThreads=-1294967296 jobsPerThread=3 threadIdleTime=4)");
  New<UpnpConfig> back;
  EXPECT_EQ(vttest::Read(*back, "<renewInterval>3000000000</renewInterval>"), 1);
  EXPECT_EQ(back->GetRenewInterval(), 3000000000u);
}

TEST(UpnpConfigTest, RefusedArgumentsChangeNothing) {
  New<UpnpConfig> config;
  const char* pool = "UpnpConfig::SetThreadPool";
  const struct {
    std::function<void()> call;
    const char* arg;
    const char* op;
  } kCases[] = {
      {[&] { config->SetRenewInterval(299); }, "renewInterval", "UpnpConfig::SetRenewInterval"},
      {[&] { config->AddSsdpPort(0, 1); }, "port", "UpnpConfig::AddSsdpPort"},
      {[&] { config->AddSsdpPort(1900, 0); }, "flags", "UpnpConfig::AddSsdpPort"},
      {[&] { config->SetThreadPool(0, 5, 1, 1); }, "minThreads", pool},
      {[&] { config->SetThreadPool(6, 5, 1, 1); }, "minThreads", pool},
      {[&] { config->SetThreadPool(1, 5, 0, 1); }, "jobsPerThread", pool},
      {[&] { config->SetThreadPool(1, 5, 1, 0); }, "threadIdleTime", pool},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    vttest::ExpectInvalidArg(c.call, c.arg, c.op, "UpnpConfig");
    EXPECT_EQ(Form(*config), kDefaults);
  }
  unsigned short port = 1;
  unsigned char flags = 1;
  EXPECT_EQ(config->GetSsdpPort(0, &port, &flags), 0);
  EXPECT_EQ(port, 1);
}

// Ports count wherever they are; one that reads as 0, or has no flag, ends
// the read after the ports before it, leaving the thread pool at its
// defaults.
TEST(UpnpConfigTest, ReaderTakesPortsAnywhere) {
  const struct {
    const char* xml;
    int result;
    const char* form;
  } kCases[] = {
      {"<renewInterval>100</renewInterval><port search=\"1\">1901</port><ssdp><port in=\"1\" "
       "out=\"1\">1900</port>"
       "</ssdp><threadPool><minThreads>0</minThreads></threadPool>",
       1,
       "renewInterval=100 startupInterval=0 ssdp(port[in=0 out=0 search=1]=1901 port[in=1 out=1 "
       "search=0]=1900) "
       "threadPool(minThreads=0 maxThreads=60 jobsPerThread=2 threadIdleTime=5000)"},
      {"<ssdp><port in=\"1\">1900</port><port in=\"1\">70000</port></ssdp><minThreads>9</minThreads>", 0,
       "renewInterval=1800 startupInterval=0 ssdp(port[in=1 out=0 search=0]=1900) threadPool(minThreads=2 "
       "maxThreads=60 jobsPerThread=2 threadIdleTime=5000)"},
      {"<ssdp><port in=\"true\">1900</port></ssdp><minThreads>9</minThreads>", 0, kDefaults},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<UpnpConfig> config;
    config->AddSsdpPort(2000, 1);
    EXPECT_EQ(vttest::Read(*config, c.xml), c.result);
    EXPECT_EQ(Form(*config), c.form);
  }
}

TEST(UpnpConfigTest, FileReadStartsFromTheDefaults) {
  TempDir dir;
  const std::string path = dir.path + "/c.xml";
  New<UpnpConfig> config;
  config->AddSsdpPort(1900, 2);
  ASSERT_EQ(config->ToFile(path.c_str(), "upnpConfig"), 1);
  New<UpnpConfig> back;
  back->AddSsdpPort(2000, 1);
  back->SetStartupInterval(9);
  EXPECT_EQ(back->FromFile(path.c_str(), "nothing"), 0);
  EXPECT_EQ(back->GetNumberOfPorts(), 1u);
  ASSERT_EQ(back->FromFile(path.c_str(), "upnpConfig"), 1);
  EXPECT_EQ(Form(*back), Form(*config));
}

TEST(UIConfigTest, LanguageTravelsAsOneElement) {
  New<UIConfig> config;
  EXPECT_EQ(vttest::Written(*config), std::vector<std::string>{"language="});
  config->SetLanguage("fr");
  std::string text = "old";
  ASSERT_EQ(config->ToStr("uiConfig", text), 1);
  EXPECT_EQ(config->GetLanguage(), "fr");
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  EXPECT_EQ(vttest::Outline(root), "uiConfig(language=fr)");
  vttest::ExpectInvalidArg([&] { config->SetLanguage(nullptr); }, "language", "UIConfig::SetLanguage",
                           "UIConfig");
  EXPECT_EQ(config->GetLanguage(), "fr");

  EXPECT_EQ(vttest::Read(*config, "<other/>"), 1);
  EXPECT_EQ(config->GetLanguage(), "");
  EXPECT_EQ(vttest::Read(*config, "<x><language>de</language></x>"), 1);
  EXPECT_EQ(config->GetLanguage(), "de");
}

// Reading a file does not reset: a file without a language keeps the one held.
TEST(UIConfigTest, FileReadKeepsWhatTheFileLacks) {
  TempDir dir;
  const std::string path = dir.path + "/c.xml";
  New<UIConfig> empty;
  ASSERT_EQ(empty->ToFile(path.c_str(), "uiConfig"), 1);
  New<UIConfig> config;
  config->SetLanguage("it");
  ASSERT_EQ(config->FromFile(path.c_str(), "uiConfig"), 1);
  EXPECT_EQ(config->GetLanguage(), "");

  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("<uiConfig/>", out);
  std::fclose(out);
  config->SetLanguage("it");
  ASSERT_EQ(config->FromFile(path.c_str(), "uiConfig"), 1);
  EXPECT_EQ(config->GetLanguage(), "it");
  EXPECT_EQ(config->FromFile((path + "x").c_str(), "uiConfig"), 0);
}
