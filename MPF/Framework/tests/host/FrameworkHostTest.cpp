// FrameworkHostTest.cpp: a host opens libMediaFlow by name, initialises it on a plug-ins directory of fixture
// plug-ins and files that are not plug-ins, and uses the framework's services, checking what reaches the
// system log.
#include "FixtureProbe.h"

#include "../FrameworkTestSupport.h"
#include "../SyslogCapture.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ILogControl.h"
#include "MPF/SDK/IMemoryManager.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkUuid.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using FrameworkTest::Raised;
using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
using Items = MPF::ICollection<IRkUnknown>;

namespace {

const char* const kPlugins[] = {"FwFixtureAlpha.so", "FwFixtureBeta.so", "FwFixtureGamma.so"};

std::string FixtureDir() { return ZT_FW_FIXTURE_DIR; }

template <class T>
RkAutoRef<T> Face(IRkUnknown* object) {
  RkAutoRef<T> face;
  face.Query(object);
  return face;
}

std::vector<RkAutoRef<IRkUnknown>> ItemsOf(Items* collection) {
  std::vector<RkAutoRef<IRkUnknown>> items;
  for (int i = 0; i < collection->Count(); ++i) {
    items.emplace_back(collection->Item(static_cast<unsigned>(i)), 0);
  }
  return items;
}

class FrameworkHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_library = dlopen(ZT_MEDIA_FRAMEWORK_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
    void* get = dlsym(m_library, "GetFramework");
    void* free = dlsym(m_library, "FreeFramework");
    ASSERT_TRUE(get && free);
    __builtin_memcpy(&m_get, &get, sizeof get);
    __builtin_memcpy(&m_free, &free, sizeof free);

    // A plug-ins directory of the fixtures, a library without the load entry, a plug-in
    // that refuses to load, a versioned name and a directory named like a library.
    char dir[] = "/tmp/mpf-plugins-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    namespace fs = std::filesystem;
    for (const char* name : kPlugins) fs::copy_file(FixtureDir() + "/" + name, m_dir + "/" + name);
    fs::copy_file(FixtureDir() + "/FwFixtureRefusing.so", m_dir + "/FwFixtureRefusing.so");
    fs::copy_file(FixtureDir() + "/FwFixtureDelta.so", m_dir + "/FwFixtureDelta.so");
    fs::copy_file(FixtureDir() + "/libFwNotAPlugin.so", m_dir + "/libFwNotAPlugin.so");
    fs::copy_file(FixtureDir() + "/FwFixtureBeta.so", m_dir + "/libx.so.1");
    fs::create_directory(m_dir + "/d.so");

    RkException* error = nullptr;
    m_framework.RawPtrAssign(m_get(nullptr, &error), 0);
    ASSERT_TRUE(m_framework);
    ASSERT_EQ(error, nullptr);
    RkAutoRef<MPF::ILogControl> log = Face<MPF::ILogControl>(m_framework.RawPtr());
    log->SetLogState(1);
    log->SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
    SyslogCapture::Clear();
  }

  void TearDown() override {
    m_framework.RawPtrRelease();
    if (m_free) m_free(nullptr);
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

  void Initialize() { m_framework->Initialize(m_dir); }

  // The plug-ins in the order the directory lists them: the order they load in.
  std::vector<std::string> ListedPlugins() {
    std::vector<std::string> names;
    DIR* listing = opendir(m_dir.c_str());
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "FwFixtureAlpha.so") names.push_back("Alpha");
      if (name == "FwFixtureBeta.so") names.push_back("Beta");
      if (name == "FwFixtureGamma.so") names.push_back("Gamma");
    }
    closedir(listing);
    return names;
  }

  RkAutoRef<MPF::IFactory> Factory() { return Face<MPF::IFactory>(m_framework.RawPtr()); }

  std::string OriginOf(const _RK_UUID& classId) {
    RkAutoRef<IRkUnknown> object(Factory()->CreateObject(classId), 0);
    return Face<FW_FIXTURE::IFixtureProbe>(object.RawPtr())->Origin();
  }

  void* m_library = nullptr;
  MPFGetFrameworkFn m_get = nullptr;
  MPFFreeFrameworkFn m_free = nullptr;
  std::string m_dir;
  RkAutoRef<MPF::IFramework> m_framework;
};

TEST_F(FrameworkHostTest, LoadsExactlyTheValidPluginsInListingOrder) {
  Initialize();
  RkAutoRef<Items> plugins(m_framework->GetPlugins(nullptr), 0);
  std::vector<std::string> names;
  for (auto& item : ItemsOf(plugins.RawPtr())) names.push_back(Face<MPF::IPlugin>(item.RawPtr())->GetName());
  EXPECT_EQ(names, ListedPlugins());
  for (const char* name : kPlugins) {
    EXPECT_EQ(SyslogCapture::Count("MPF: [INFO] Loaded plugin: " + m_dir + "/" + name + "\n"), 1) << name;
  }
  EXPECT_EQ(SyslogCapture::Count("Loaded plugin"), 3);
  // The directory fails to open as a library and is reported; the library without the
  // entry, the versioned name and the refusing plug-in's -39 leave no line.
  EXPECT_TRUE(SyslogCapture::Contains("MPF: [WARNING] Failed to load library: File: \"" + m_dir + "/d.so\""));
  EXPECT_FALSE(SyslogCapture::Contains("NotAPlugin"));
  EXPECT_FALSE(SyslogCapture::Contains("libx.so"));
  EXPECT_FALSE(SyslogCapture::Contains("Error: -39"));
  // A device without a factory fails its plug-in's load, reported once.
  EXPECT_EQ(
      SyslogCapture::Count("MPF: [ERROR] Exception thrown. Error: -33, Msg: \"The device object doesn't "
                           "implement the IFactory interface.\""),
      1);
}

TEST_F(FrameworkHostTest, ListsObjectInfosOfTheFactoriesThenThePlugins) {
  Initialize();
  RkAutoRef<Items> first(Factory()->GetObjectInfo(), 0);
  RkAutoRef<Items> second(Factory()->GetObjectInfo(), 0);
  EXPECT_NE(first.RawPtr(), second.RawPtr());
  // 3 framework objects, the template, Alpha 2 + device one 2 + device two 1, Beta 2, Gamma 1.
  ASSERT_EQ(first->Count(), 12);
  EXPECT_EQ(second->Count(), 12);
  const char* kLeading[] = {"MPF::SystemClock", "MPF::Pipeline", "MPF::SyncGroup", "MPF::Template"};
  const MPF::_OBJECT_SUBCLASS kSubclasses[] = {MPF::OBJSUBCLS_REFERENCE_CLOCK, MPF::OBJSUBCLS_PIPELINE,
                                               MPF::OBJSUBCLS_SYNC_GROUP, MPF::OBJSUBCLS_TEMPLATE};
  std::vector<RkAutoRef<IRkUnknown>> items = ItemsOf(first.RawPtr());
  for (int i = 0; i < 4; ++i) {
    RkAutoRef<MPF::IObjectInfo> info = Face<MPF::IObjectInfo>(items[static_cast<size_t>(i)].RawPtr());
    EXPECT_EQ(info->GetName(), kLeading[i]);
    EXPECT_EQ(info->GetType().Subclass, kSubclasses[i]);
  }
}

TEST_F(FrameworkHostTest, ListsDevicesByClassAndSubclass) {
  Initialize();
  const MPF::_DEVICE_CLASS decoder = MPF::DEVCLS_DECODER;
  const MPF::_DEVICE_CLASS encoder = MPF::DEVCLS_ENCODER;
  const MPF::_DEVICE_SUBCLASS none = MPF::DEVSUBCLS_NONE;
  const MPF::_DEVICE_SUBCLASS bsp15 = MPF::DEVSUBCLS_BSP15;
  const struct {
    const MPF::_DEVICE_CLASS* deviceClass;
    const MPF::_DEVICE_SUBCLASS* subclass;
    std::vector<std::string> names;
  } kCases[] = {{nullptr, nullptr, {"Device1", "Device2"}},
                {&decoder, nullptr, {"Device1"}},
                {nullptr, &bsp15, {"Device2"}},
                {&encoder, &bsp15, {"Device2"}},
                {&encoder, &none, {}}};
  for (const auto& c : kCases) {
    RkAutoRef<Items> devices(m_framework->GetDevices(c.deviceClass, c.subclass), 0);
    std::vector<std::string> names;
    for (auto& item : ItemsOf(devices.RawPtr()))
      names.push_back(Face<MPF::IDevice>(item.RawPtr())->GetName());
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(FrameworkHostTest, CreatesByClassIdAskingDevicesThenPluginsThenTheFramework) {
  Initialize();
  const std::vector<std::string> order = ListedPlugins();
  const bool alphaFirst = order[0] == "Alpha" || (order[1] == "Alpha" && order[0] == "Gamma");
  EXPECT_EQ(OriginOf(FW_FIXTURE::kClassShared), alphaFirst ? "Alpha/Device1" : "Beta");
  EXPECT_EQ(OriginOf(FW_FIXTURE::kClassDeviceOne), "Alpha/Device1");
  // Beta claims the pipeline's class: the plug-ins are asked before the object factory.
  EXPECT_EQ(OriginOf(MPF::kClsIdPipeline), "Beta");
  RkAutoRef<Items> both(m_framework->GetPlugins(&FW_FIXTURE::kClassShared), 0);
  EXPECT_EQ(both->Count(), 2);

  RkAutoRef<IRkUnknown> clockObject(Factory()->CreateObject(MPF::kClsIdDefaultSystemClock), 0);
  RkAutoRef<MPF::IReferenceClock> clock = Face<MPF::IReferenceClock>(clockObject.RawPtr());
  EXPECT_GT(clock->GetTime(), 0u);
  RkAutoRef<IRkUnknown> another(Factory()->CreateObject(MPF::kClsIdDefaultSystemClock), 0);
  EXPECT_NE(another.RawPtr(), clockObject.RawPtr());

  const _RK_UUID unknown = MPF_SDK::MakeUuid("0123ABCD-0000-4000-8000-00000000BEEF");
  const RkException e = Raised([&] { Factory()->CreateObject(unknown); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_CLASS_ID);
  EXPECT_STREQ(e.GetMsg(), "Could not find a factory to create object 0123ABCD-0000-4000-8000-00000000BEEF.");
  EXPECT_TRUE(SyslogCapture::Contains(
      "MPF: [ERROR] Exception thrown. Error: -13, Msg: \"Could not find a factory to create object "
      "0123ABCD-0000-4000-8000-00000000BEEF.\""));
  EXPECT_EQ(Factory()->CanCreateObject(unknown), 0);
  EXPECT_EQ(Factory()->CanCreateObject(MPF::kClsIdSyncGroup), 1);
  EXPECT_EQ(Factory()->CanCreateObject(MPF::kClsIdFramework), 0);
}

TEST_F(FrameworkHostTest, AFixtureObjectDrawsBuffersAndIsCalledBackByAClockTimer) {
  Initialize();
  RkAutoRef<IRkUnknown> object(Factory()->CreateObject(FW_FIXTURE::kClassProbe), 0);
  RkAutoRef<FW_FIXTURE::IFixtureProbe> probe = Face<FW_FIXTURE::IFixtureProbe>(object.RawPtr());
  // Alpha and Gamma both make the probe: the one listed first does.
  std::string maker;
  for (const std::string& name : ListedPlugins()) {
    if (maker.empty() && name != "Beta") maker = name;
  }
  EXPECT_EQ(probe->Origin(), maker);
  EXPECT_EQ(probe->DrawBuffers(8, 64 * 1024), 8);
  RkAutoRef<MPF::IMemoryManager> memory = Face<MPF::IMemoryManager>(m_framework.RawPtr());
  EXPECT_GT(memory->GetCurrentMemUsage(), 0u);

  RkAutoRef<IRkUnknown> clockObject(Factory()->CreateObject(MPF::kClsIdDefaultSystemClock), 0);
  RkAutoRef<MPF::IReferenceClock> clock = Face<MPF::IReferenceClock>(clockObject.RawPtr());
  probe->StartTimer(clock.RawPtr(), 20000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (probe->Notifications() < 3 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(probe->Notifications(), 3);
  probe->StopTimer();
}

TEST_F(FrameworkHostTest, FreeFrameworkThenInitializeStartsAfresh) {
  Initialize();
  m_free(nullptr);
  EXPECT_EQ(Raised([&] { Factory(); }).GetErrorId(), MPF::F_NOT_INITIALIZED);
  EXPECT_EQ(Raised([&] { m_framework->GetPlugins(nullptr); }).GetErrorId(), MPF::F_NOT_INITIALIZED);
  EXPECT_TRUE(SyslogCapture::Contains("Error: -19, Msg: \"The framework has not been initialized.\""));
  SyslogCapture::Clear();
  Initialize();
  RkAutoRef<Items> plugins(m_framework->GetPlugins(nullptr), 0);
  EXPECT_EQ(plugins->Count(), 3);
  EXPECT_EQ(SyslogCapture::Count("Loaded plugin"), 3);
  EXPECT_EQ(SyslogCapture::Count("MemoryPool Created."), 8);
}

TEST_F(FrameworkHostTest, ASecondInitializeIsRefusedAndTheFrameworkStaysUp) {
  Initialize();
  const RkException e = Raised([&] { Initialize(); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_ALREADY_INITIALIZED);
  EXPECT_STREQ(e.GetMsg(), "Double initialization attempt. The framework is already initialized.");
  EXPECT_TRUE(SyslogCapture::Contains("MPF: [ERROR] Exception thrown. Error: -32"));
  RkAutoRef<Items> plugins(m_framework->GetPlugins(nullptr), 0);
  EXPECT_EQ(plugins->Count(), 3);
}

TEST_F(FrameworkHostTest, AMissingDirectoryFailsAndALaterInitializeSucceeds) {
  const std::string missing = m_dir + "/missing";
  const RkException e = Raised([&] { m_framework->Initialize(missing); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_CANT_LIST_DIRECTORY);
  EXPECT_EQ(std::string(e.GetMsg()), "Failed to list plugin directory \"" + missing + "/\"");
  EXPECT_TRUE(SyslogCapture::Contains("MPF: [ERROR] Exception thrown. Error: -14"));
  EXPECT_TRUE(SyslogCapture::Contains("MPF: [CRITICAL] The framework failed to initialize.\n"));
  Initialize();
  RkAutoRef<Items> plugins(m_framework->GetPlugins(nullptr), 0);
  EXPECT_EQ(plugins->Count(), 3);
}

TEST_F(FrameworkHostTest, AnEmptyDirectoryNameIsRefused) {
  const RkException e = Raised([&] { m_framework->Initialize(""); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_INVALID_VALUE);
  EXPECT_STREQ(e.GetMsg(), "The plugin path has not been set internally.");
}

TEST_F(FrameworkHostTest, EntriesShareOneUncountedFramework) {
  RkException* error = nullptr;
  MPF::IFramework* again = m_get(nullptr, &error);
  EXPECT_EQ(again, m_framework.RawPtr());
  EXPECT_EQ(again->Release(), 1);
  m_free(nullptr);  // nothing to reset yet
  void* out = nullptr;
  EXPECT_EQ(m_framework->QueryInterface(MPF::IFramework::Uuid(), nullptr), 0);
  ASSERT_EQ(m_framework->QueryInterface(MPF::IMemoryManager::Uuid(), &out), 1);
  EXPECT_EQ(Raised([&] { static_cast<MPF::IMemoryManager*>(out)->GetCurrentMemUsage(); }).GetErrorId(),
            MPF::F_NOT_INITIALIZED);
  EXPECT_EQ(Raised([&] { Factory(); }).GetErrorId(), MPF::F_NOT_INITIALIZED);
  EXPECT_TRUE(RK_CORE::RkUuid(m_framework->GetClassId()) == MPF::kClsIdFramework);

  Initialize();
  void* root = nullptr;
  ASSERT_EQ(m_framework->QueryInterface(IRkUnknown::Uuid(), &root), 1);
  EXPECT_EQ(root, static_cast<IRkUnknown*>(Factory().RawPtr()));
}

TEST_F(FrameworkHostTest, LoggingControlsWorkBeforeInitialize) {
  RkAutoRef<MPF::ILogControl> log = Face<MPF::ILogControl>(m_framework.RawPtr());
  log->SetLogLevel(MPF_SDK::LOGLEVEL_NOTICE);
  EXPECT_EQ(log->GetLogLevel(), MPF_SDK::LOGLEVEL_NOTICE);
  log->SetLogFlags(0);
  EXPECT_EQ(log->GetLogFlags(), 0u);
  // Filtered by the front end: INFO lines stay out.
  SyslogCapture::Clear();
  Initialize();
  EXPECT_FALSE(SyslogCapture::Contains("[INFO]"));
}

}  // namespace
