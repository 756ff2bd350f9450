// ZentorrLoaderPluginTest.cpp: libraries and entries, plug-ins by URN and module versions.
#include "System/ZentorrLoader.h"

#include "ZtTesting/Exception.h"
#include "System/RkException.h"
#include "System/RkThrow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

std::string Scenario() {
  std::ifstream in("Scenario");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#define REQUIRE_PLUGINS() \
  if (Scenario() != "plugins") GTEST_SKIP() << "runs with the fixture plug-ins on the linker's path"

// The plug-in fixtures hand out the name of their file as their object.
template <class T>
std::string Tag(T* object) {
  return object != nullptr ? std::string(reinterpret_cast<const char*>(object)) : "<null>";
}

std::string Urn(const char* kind, const char* type, const char* version) {
  return std::string("urn:schemas-varno-com:") + kind + ":" + type + ":" + version;
}

ZentorrDevice* const kDevice = reinterpret_cast<ZentorrDevice*>(0x1000);

struct Failure {
  E_RESULT code = 0;
  zttest::Message message;
};

Failure Raised(const std::function<void()>& call) {
  Failure f;
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    f.code = e.GetEResult();
    f.message = zttest::CatalogueMessageOf(e);
    EXPECT_EQ(e.GetNext(), nullptr) << "not wrapped";
  }
  return f;
}

// A module description with only what the loader fills in.
class TestModuleInfo {
 public:
  TestModuleInfo* SetMajorVersion(unsigned int v) {
    major = v;
    return this;
  }
  TestModuleInfo* SetMinorVersion(unsigned int v) {
    minor = v;
    return this;
  }
  TestModuleInfo* SetBuildNumber(unsigned int v) {
    build = v;
    return this;
  }
  TestModuleInfo* SetTag(const char* text) {
    if (text == nullptr) RkThrowInvalidArg("tag", "ModuleInfo::SetTag", 1, "Source/ModuleInfo");
    tag = text;
    return this;
  }
  unsigned int major = 99, minor = 99, build = 99;
  std::string tag = "unchanged";
};

}  // namespace

TEST(ZentorrLoaderPluginTest, OpensLibrariesWithTheLibRetryOnlyForNamesWithoutLib) {
  REQUIRE_PLUGINS();
  EXPECT_NE(ZentorrLoader::LoadEntryProc("libLdrOnce.so", "LdrSomethingElse", 0), nullptr);
  EXPECT_NE(ZentorrLoader::LoadEntryProc("LdrOnce.so", "LdrSomethingElse", 0), nullptr);
  // "libmylibLdrOnce.so" exists, but a name with "lib" anywhere is tried once.
  EXPECT_EQ(ZentorrLoader::LoadEntryProc("mylibLdrOnce.so", "LdrSomethingElse", 0), nullptr);
  EXPECT_EQ(ZentorrLoader::LoadEntryProc("LdrOnce.so", "NoSuchEntry", 0), nullptr);
  EXPECT_EQ(ZentorrLoader::LoadEntryProc(nullptr, "LdrSomethingElse", 0), nullptr);

  const Failure opened = Raised([] { ZentorrLoader::LoadEntryProc("mylibLdrOnce.so", "x", 1); });
  EXPECT_EQ(opened.code, -33);
  EXPECT_EQ(opened.message.msg, 0x230075BEu);
  ASSERT_EQ(opened.message.params.size(), 2u);
  EXPECT_EQ(opened.message.params[0], "mylibLdrOnce.so");
  EXPECT_FALSE(opened.message.params[1].empty());

  const Failure entry = Raised([] { ZentorrLoader::LoadEntryProc("LdrOnce.so", "NoSuchEntry", 1); });
  EXPECT_EQ(entry.code, -34);
  EXPECT_EQ(entry.message.msg, 0x330075BFu);
  ASSERT_EQ(entry.message.params.size(), 3u);
  EXPECT_EQ(entry.message.params[0], "NoSuchEntry");
  EXPECT_EQ(entry.message.params[1], "LdrOnce.so");
}

TEST(ZentorrLoaderPluginTest, LoadsServicesInTheirNameOrder) {
  REQUIRE_PLUGINS();
  const struct {
    const char* type;
    const char* file;
  } kCases[] = {
      {"LdrSvcB", "UpnpLdrSvcB.so"},     // first: Upnp<B>.so, also when <B>.so exists
      {"LdrSvcC", "libUpnpLdrSvcC.so"},  // second: libUpnp<B>.so before <B>.so
      {"LdrSvcD", "LdrSvcD.so"},         // third
      {"LdrSvcA", "libLdrSvcA.so"},      // fourth
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    const std::string urn = Urn("service", c.type, "1");
    EXPECT_EQ(Tag(ZentorrLoader::LoadService(kDevice, urn.c_str(), nullptr)), c.file);
  }
  const std::string none = Urn("service", "LdrSvcNone", "1");
  const Failure missing = Raised([&] { ZentorrLoader::LoadService(kDevice, none.c_str(), nullptr); });
  EXPECT_EQ(missing.code, -33);
  ASSERT_FALSE(missing.message.params.empty());
  EXPECT_EQ(missing.message.params[0], "LdrSvcNone.so");
  const Failure named = Raised([&] { ZentorrLoader::LoadService(kDevice, none.c_str(), "Given"); });
  ASSERT_FALSE(named.message.params.empty());
  EXPECT_EQ(named.message.params[0], "Given.so");
}

TEST(ZentorrLoaderPluginTest, ServiceEntryMayAnswerAnythingNotNegative) {
  REQUIRE_PLUGINS();
  const std::string zero = Urn("service", "LdrSvcB", "0");
  EXPECT_EQ(ZentorrLoader::LoadService(kDevice, zero.c_str(), nullptr), nullptr);
  const std::string two = Urn("service", "LdrSvcB", "2");
  EXPECT_EQ(Tag(ZentorrLoader::LoadService(kDevice, two.c_str(), nullptr)), "UpnpLdrSvcB.so");

  // The entry that failed is in UpnpLdrSvcB.so; the failure names B.
  const std::string failing = Urn("service", "LdrSvcB", "-4");
  const Failure f = Raised([&] { ZentorrLoader::LoadService(kDevice, failing.c_str(), nullptr); });
  EXPECT_EQ(f.code, -16);
  EXPECT_EQ(f.message.msg, 0x33007536u);
  EXPECT_EQ(f.message.params, (std::vector<std::string>{"NewLdrSvcB", "LdrSvcB.so", "-4"}));
}

TEST(ZentorrLoaderPluginTest, AgentDeviceAndManagerEntriesMustAnswerOne) {
  REQUIRE_PLUGINS();
  const std::string lens = Urn("service", "LdrLens", "1");
  EXPECT_EQ(Tag(ZentorrLoader::LoadServiceAgent(nullptr, lens.c_str())), "libLdrLensAgent.so");
  const std::string lensZero = Urn("service", "LdrLens", "0");
  const Failure agent = Raised([&] { ZentorrLoader::LoadServiceAgent(nullptr, lensZero.c_str()); });
  EXPECT_EQ(agent.code, -16);
  EXPECT_EQ(agent.message.params, (std::vector<std::string>{"NewLdrLens", "LdrLensAgent.so", "0"}));

  const std::string dev = Urn("device", "LdrDev", "1");
  EXPECT_EQ(Tag(ZentorrLoader::LoadDevice(kDevice, dev.c_str(), nullptr)), "libLdrDev.so");
  EXPECT_EQ(Tag(ZentorrLoader::LoadDevice(kDevice, dev.c_str(), "LdrCam")), "libLdrCam.so");
  // A given library name is a stem: ".so" is always appended.
  EXPECT_EQ(Tag(ZentorrLoader::LoadDevice(kDevice, dev.c_str(), "LdrCam.so")), "LdrCam.so.so");
  const std::string devTwo = Urn("device", "LdrDev", "2");
  EXPECT_EQ(Raised([&] { ZentorrLoader::LoadDevice(kDevice, devTwo.c_str(), nullptr); }).code, -16);

  EXPECT_EQ(Tag(ZentorrLoader::LoadServiceManager(dev.c_str(), nullptr)), "libLdrDev.so");
  const std::string cam = Urn("device", "LdrCam", "1");
  const Failure manager = Raised([&] { ZentorrLoader::LoadServiceManager(cam.c_str(), nullptr); });
  EXPECT_EQ(manager.code, -16);
  EXPECT_EQ(manager.message.params, (std::vector<std::string>{"NewLdrCamManager", "LdrCam.so", "0"}));
}

TEST(ZentorrLoaderPluginTest, MissingLibrariesAndEntriesReachTheCallerUnwrapped) {
  REQUIRE_PLUGINS();
  const std::string none = Urn("device", "LdrNothing", "1");
  const std::string noEntry = Urn("device", "LdrNoEntryDev", "1");
  const struct {
    const char* name;
    std::function<void()> call;
    E_RESULT code;
    std::string first;
  } kCases[] = {
      {"device library", [&] { ZentorrLoader::LoadDevice(kDevice, none.c_str(), nullptr); }, -33,
       "LdrNothing.so"},
      {"device entry", [&] { ZentorrLoader::LoadDevice(kDevice, noEntry.c_str(), "LdrCam"); }, -34,
       "NewLdrNoEntryDev"},
      {"agent library", [&] { ZentorrLoader::LoadServiceAgent(nullptr, none.c_str()); }, -33,
       "LdrNothingAgent.so"},
      {"manager entry", [&] { ZentorrLoader::LoadServiceManager(noEntry.c_str(), "LdrCam"); }, -34,
       "NewLdrNoEntryDevManager"},
      {"service entry", [&] { ZentorrLoader::LoadService(kDevice, noEntry.c_str(), "LdrCam"); }, -34,
       "NewLdrNoEntryDev"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Failure f = Raised(c.call);
    EXPECT_EQ(f.code, c.code);
    ASSERT_FALSE(f.message.params.empty());
    EXPECT_EQ(f.message.params[0], c.first);
  }
}

TEST(ZentorrLoaderPluginTest, RefusesUrnsAndNamesThatAreNotBareNames) {
  REQUIRE_PLUGINS();
  const char* const kUrns[] = {
      "urn:schemas-varno-com:service",     // too few colons
      "urn:schemas-varno-com:service::1",  // empty type
      "urn:x:service:../LdrSvcD:1",        // a path
      "urn:x:service:/tmp/LdrSvcD:1",      // an absolute path
      "urn:x:service:LdrSvcD.so:1",        // an extension
      "urn:x:service:Ldr Svc:1",           // a blank
  };
  for (const char* urn : kUrns) {
    SCOPED_TRACE(urn);
    const std::vector<std::function<void()>> loaders = {
        [&] { ZentorrLoader::LoadServiceAgent(nullptr, urn); },
        [&] { ZentorrLoader::LoadService(kDevice, urn, nullptr); },
        [&] { ZentorrLoader::LoadDevice(kDevice, urn, nullptr); },
        [&] { ZentorrLoader::LoadServiceManager(urn, nullptr); },
    };
    for (const auto& load : loaders) {
      const Failure f = Raised(load);
      EXPECT_EQ(f.code, -11);
      EXPECT_EQ(f.message.msg, 0x1300791Fu);
      EXPECT_EQ(f.message.mfi, "System/MsgSystemUpnp");
      EXPECT_EQ(f.message.params, std::vector<std::string>{urn});
    }
  }
  // A library name given with a service comes from a peer's description too.
  const std::string urn = Urn("service", "LdrSvcD", "1");
  for (const char* library : {"../LdrSvcD", "LdrSvcD.so", "/tmp/LdrSvcD", ""}) {
    SCOPED_TRACE(library);
    EXPECT_EQ(Raised([&] { ZentorrLoader::LoadService(kDevice, urn.c_str(), library); }).code, -11);
  }
  EXPECT_EQ(Tag(ZentorrLoader::LoadService(kDevice, urn.c_str(), "LdrSvcD")), "LdrSvcD.so");

  const Failure owner = Raised([&] { ZentorrLoader::LoadService(nullptr, urn.c_str(), nullptr); });
  EXPECT_EQ(owner.code, -9);
  EXPECT_EQ(owner.message.params, (std::vector<std::string>{"pOwner", "ZentorrLoader::LoadService()"}));
  const Failure noUrn = Raised([&] { ZentorrLoader::LoadService(kDevice, nullptr, nullptr); });
  EXPECT_EQ(noUrn.code, -9);
  EXPECT_EQ(noUrn.message.params, (std::vector<std::string>{"pUrn", "ZentorrLoader::LoadService()"}));
}

TEST(ZentorrLoaderModuleTest, ReadsVersionsFallingBackToThePlainEntry) {
  REQUIRE_PLUGINS();
  unsigned int major = 0, minor = 0, patch = 9, build = 0;
  EXPECT_EQ(ZentorrLoader::GetModuleVersionEx("libLdrModEx.so", &major, &minor, &patch, &build), 0);
  EXPECT_EQ((std::vector<unsigned int>{major, minor, patch, build}), (std::vector<unsigned int>{1, 2, 3, 4}));

  patch = 9;
  EXPECT_EQ(ZentorrLoader::GetModuleVersionEx("libLdrModPlain.so", &major, &minor, &patch, &build), 0);
  EXPECT_EQ((std::vector<unsigned int>{major, minor, patch, build}), (std::vector<unsigned int>{5, 6, 0, 7}));

  EXPECT_EQ(ZentorrLoader::GetModuleVersion("libLdrModEx.so", &major, &minor, &build), 0);
  EXPECT_EQ((std::vector<unsigned int>{major, minor, build}), (std::vector<unsigned int>{1, 2, 4}));

  std::string tag, platform;
  EXPECT_EQ(ZentorrLoader::GetModuleTag("libLdrModEx.so", tag), 0);
  EXPECT_EQ(tag, "fixture-tag");
  EXPECT_EQ(ZentorrLoader::GetModulePlatform("libLdrModEx.so", platform), 0);
  EXPECT_EQ(platform, "x86");
}

TEST(ZentorrLoaderModuleTest, RaisesFailuresNamingTheEntry) {
  REQUIRE_PLUGINS();
  unsigned int major = 0, minor = 0, patch = 0, build = 0;
  std::string text;
  const struct {
    const char* name;
    std::function<void()> call;
    E_RESULT code;
    std::vector<std::string> params;  // only the first two are compared for -34
  } kCases[] = {
      {"neither version entry",
       [&] { ZentorrLoader::GetModuleVersionEx("libLdrNoEntry.so", &major, &minor, &patch, &build); },
       -34,
       {"GetModuleVersion", "libLdrNoEntry.so"}},
      {"extended entry fails",
       [&] { ZentorrLoader::GetModuleVersion("libLdrModBadEx.so", &major, &minor, &build); },
       -16,
       {"GetModuleVersionEx", "libLdrModBadEx.so", "0"}},
      {"tag entry fails",
       [&] { ZentorrLoader::GetModuleTag("libLdrModPlain.so", text); },
       -16,
       {"GetModuleTag", "libLdrModPlain.so", "-1"}},
      {"no platform entry",
       [&] { ZentorrLoader::GetModulePlatform("libLdrModBadEx.so", text); },
       -34,
       {"GetModulePlatform", "libLdrModBadEx.so"}},
      {"no library", [&] { ZentorrLoader::GetModuleTag("LdrNoModule.so", text); }, -33, {"LdrNoModule.so"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Failure f = Raised(c.call);
    EXPECT_EQ(f.code, c.code);
    ASSERT_GE(f.message.params.size(), c.params.size());
    EXPECT_EQ(std::vector<std::string>(f.message.params.begin(), f.message.params.begin() + c.params.size()),
              c.params);
  }
}

TEST(ZentorrLoaderModuleTest, FillsModuleInfoOrLeavesItUnchanged) {
  REQUIRE_PLUGINS();
  TestModuleInfo info;
  ZentorrLoader::GetModuleInfo("libLdrModEx.so", &info);
  EXPECT_EQ((std::vector<unsigned int>{info.major, info.minor, info.build}),
            (std::vector<unsigned int>{1, 2, 4}));
  EXPECT_EQ(info.tag, "fixture-tag");

  TestModuleInfo untouched;
  EXPECT_EQ(Raised([&] { ZentorrLoader::GetModuleInfo("libLdrModPlain.so", &untouched); }).code, -16);
  EXPECT_EQ((std::vector<unsigned int>{untouched.major, untouched.minor, untouched.build}),
            (std::vector<unsigned int>{99, 99, 99}));
  EXPECT_EQ(untouched.tag, "unchanged");
}
