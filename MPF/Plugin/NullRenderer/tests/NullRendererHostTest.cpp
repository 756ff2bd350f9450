// NullRendererHostTest.cpp: the null renderer loaded through its two entries, and through the media
// framework from a scratch plug-ins directory, fed by a test source and read on standard output.
#include "NullRendererIds.h"
#include "TestSourceIds.h"

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/BaseRenderer.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkUuid.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using RK_BASE::IRkUnknown;
using RK_BASE::RkException;
namespace NR = VARNO_RENDERER_NULL_PLUGIN;
namespace TS = NULL_RENDERER_TEST_SOURCE;

namespace {

typedef MPF::IPlugin* (*LoadPluginFn)(IRkUnknown* manager, RkException** error);
typedef void (*UnloadPluginFn)();

const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/nullRenderer.so";

bool Same(const _RK_UUID& a, const _RK_UUID& b) { return RK_CORE::RkUuid(a) == RK_CORE::RkUuid(b); }

template <class T>
RkAutoRef<T> As(IRkUnknown* object) {
  RkAutoRef<T> out;
  out.Query(object);
  return out;
}

// Item i of a collection, which comes with a reference for the caller, as interface T.
template <class T>
RkAutoRef<T> ItemAs(MPF::ICollection<IRkUnknown>* collection, unsigned index) {
  RkAutoRef<IRkUnknown> item(collection->Item(index), 0);
  return As<T>(item.RawPtr());
}

// The library opened as the framework opens plug-ins; closed after the test.
class Library {
 public:
  Library() : m_handle(dlopen(kPluginFile.c_str(), RTLD_LAZY | RTLD_GLOBAL)) {
    if (m_handle == nullptr) return;
    load = reinterpret_cast<LoadPluginFn>(dlsym(m_handle, "MPFLoadPlugin"));
    unload = reinterpret_cast<UnloadPluginFn>(dlsym(m_handle, "MPFUnloadPlugin"));
  }
  ~Library() {
    if (m_handle != nullptr) dlclose(m_handle);
  }
  LoadPluginFn load = nullptr;
  UnloadPluginFn unload = nullptr;

 private:
  void* m_handle;
};

// Standard output through a pipe while it lives, read with a deadline.
class StdoutCapture {
 public:
  StdoutCapture() {
    std::fflush(stdout);
    if (pipe2(m_pipe, O_CLOEXEC) != 0) return;
    m_saved = dup(STDOUT_FILENO);
    dup2(m_pipe[1], STDOUT_FILENO);
  }
  ~StdoutCapture() { Stop(); }

  // Reads until `line` has come `count` times in all, or the time is up.
  bool WaitFor(const std::string& line, int count, int milliseconds = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (Count(line) < count) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p = {m_pipe[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) > 0) Drain();
    }
    return true;
  }
  // Puts standard output back and returns every line written meanwhile.
  std::vector<std::string> Stop() {
    if (m_saved >= 0) {
      std::fflush(stdout);
      dup2(m_saved, STDOUT_FILENO);
      close(m_saved);
      close(m_pipe[1]);
      m_saved = -1;
      Drain();
      close(m_pipe[0]);
    }
    return Lines();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(m_text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

 private:
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : Lines()) n += l == line ? 1 : 0;
    return n;
  }
  void Drain() {
    const int flags = fcntl(m_pipe[0], F_GETFL);
    fcntl(m_pipe[0], F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    ssize_t n;
    while ((n = read(m_pipe[0], buffer, sizeof(buffer))) > 0) m_text.append(buffer, static_cast<size_t>(n));
  }

  int m_pipe[2] = {-1, -1};
  int m_saved = -1;
  std::string m_text;
};

}  // namespace

TEST(NullRendererEntryTest, LoadReturnsTheOnlyReferenceOfANewPluginEachTime) {
  Library library;
  ASSERT_NE(library.load, nullptr);
  ASSERT_NE(library.unload, nullptr);
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  SdkTest::ScopedLogCapture log;
  RkException* error = nullptr;
  RkAutoRef<MPF::IPlugin> first(library.load(static_cast<MPF_SDK::BaseObject*>(allocator.RawPtr()), &error),
                                0);
  RkAutoRef<MPF::IPlugin> second(library.load(static_cast<MPF_SDK::BaseObject*>(allocator.RawPtr()), &error),
                                 0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(error, nullptr);
  EXPECT_NE(first.RawPtr(), second.RawPtr());
  EXPECT_EQ(first->AddRef(), 2);
  EXPECT_EQ(first->Release(), 1);
  EXPECT_EQ(first->GetName(), "Varno Software Null Renderer");
  EXPECT_EQ(second->GetName(), first->GetName());
  EXPECT_TRUE(Same(first->GetUuid(), NR::kClsIdNullRenderer));
  EXPECT_TRUE(Same(second->GetUuid(), NR::kClsIdNullRenderer));
  // Each plug-in holds one reference on the allocator, and gives it back.
  EXPECT_EQ(allocator->AddRef(), 4);
  allocator->Release();
  first.RawPtrRelease();
  second.RawPtrRelease();
  EXPECT_EQ(allocator->AddRef(), 2);
  allocator->Release();
  library.unload();
  EXPECT_TRUE(log->Contains("[INFO] Varno Software Null Renderer: LOADING."));
  EXPECT_TRUE(log->Contains("[INFO] Varno Software Null Renderer: UNLOADING."));
}

TEST(NullRendererEntryTest, AManagerWithoutAllocatorFailsWithoutThrowing) {
  Library library;
  ASSERT_NE(library.load, nullptr);
  RkAutoRef<MPF_SDK::BaseObject> manager(new MPF_SDK::BaseObject("NoAllocator"), 0);
  RkException* error = nullptr;
  EXPECT_EQ(library.load(manager.RawPtr(), &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetErrorId(), 0);
  EXPECT_STREQ(error->GetMsg(), "IRkUnknown::GetInterface failed to find the specified interface.");
  error->Release();
  // Without a slot for the exception the failure is still only a null result.
  EXPECT_EQ(library.load(nullptr, nullptr), nullptr);
}

TEST(NullRendererEntryTest, OneObjectRowAndNoDevices) {
  Library library;
  ASSERT_NE(library.load, nullptr);
  RkAutoRef<SdkTest::TestAllocator> allocator(new SdkTest::TestAllocator, 0);
  RkAutoRef<MPF::IPlugin> plugin(library.load(static_cast<MPF_SDK::BaseObject*>(allocator.RawPtr()), nullptr),
                                 0);
  ASSERT_TRUE(plugin);
  RkAutoRef<MPF::ICollection<IRkUnknown>> devices(plugin->GetDevices(), 0);
  ASSERT_TRUE(devices);
  EXPECT_EQ(devices->Count(), 0);

  RkAutoRef<MPF::IFactory> factory = As<MPF::IFactory>(plugin.RawPtr());
  RkAutoRef<MPF::ICollection<IRkUnknown>> infos(factory->GetObjectInfo(), 0);
  ASSERT_EQ(infos->Count(), 1);
  RkAutoRef<MPF::IObjectInfo> info = ItemAs<MPF::IObjectInfo>(infos.RawPtr(), 0);
  EXPECT_EQ(info->GetName(),
            "VarnoRendererNull: RendererMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET");
  const MPF::_OBJECT_TYPE type = info->GetType();
  EXPECT_EQ(type.Class, MPF::OBJCLS_MEDIA);
  EXPECT_EQ(type.Subclass, MPF::OBJSUBCLS_OUTPUT_TARGET);
  EXPECT_TRUE(Same(type.ClassId, NR::kClsIdRendererMediaObject));

  // Only the row's class id can be created; the object's own class id is not it.
  EXPECT_TRUE(factory->CanCreateObject(NR::kClsIdRendererMediaObject));
  EXPECT_FALSE(factory->CanCreateObject(NR::kClsIdRendererObject));
  EXPECT_FALSE(factory->CanCreateObject(NR::kClsIdNullRenderer));
  EXPECT_EQ(factory->CreateObject(NR::kClsIdRendererObject), nullptr);
  EXPECT_EQ(factory->CreateObject(TS::kClassSource), nullptr);
}

class NullRendererFrameworkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A plug-ins directory of its own: the renderer and the test source, nothing else
    // of the build tree. One per process, since CTest runs the cases side by side.
    s_dir = std::string(ZT_NULLRENDERER_SCRATCH) + "-" + std::to_string(getpid());
    mkdir(s_dir.c_str(), 0755);
    for (const std::string& file : {kPluginFile, std::string(ZT_NULLRENDERER_SOURCE)}) {
      const std::string link = s_dir + file.substr(file.rfind('/'));
      s_links.push_back(link);
      unlink(link.c_str());
      if (symlink(file.c_str(), link.c_str()) != 0) return;
    }
    s_loader = new MPF_SDK::MPFLibrary(s_dir);
  }
  static void TearDownTestSuite() {
    delete s_loader;
    s_loader = nullptr;
    for (const std::string& link : s_links) unlink(link.c_str());
    s_links.clear();
    rmdir(s_dir.c_str());
  }

  void SetUp() override {
    ASSERT_NE(s_loader, nullptr);
    RkAutoRef<MPF::IFramework> framework(s_loader->GetFrameworkPtr(), 0);
    ASSERT_TRUE(framework);
    m_factory = As<MPF::IFactory>(framework.RawPtr());
  }

  RkAutoRef<IRkUnknown> Create(const _RK_UUID& classId) {
    return RkAutoRef<IRkUnknown>(m_factory->CreateObject(classId), 0);
  }
  static RkAutoRef<MPF::ILink> FirstLink(IRkUnknown* object) {
    RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object);
    RkAutoRef<MPF::ICollection<IRkUnknown>> links(media->GetLinks(), 0);
    return ItemAs<MPF::ILink>(links.RawPtr(), 0);
  }
  static void SetFrames(IRkUnknown* source, unsigned int frames) {
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(source);
    params->BeginParams();
    params->SetUInt(TS::kFrames, frames);
    params->EndParams();
  }

  static MPF_SDK::MPFLibrary* s_loader;
  static std::string s_dir;
  static std::vector<std::string> s_links;
  RkAutoRef<MPF::IFactory> m_factory;
};

MPF_SDK::MPFLibrary* NullRendererFrameworkTest::s_loader = nullptr;
std::string NullRendererFrameworkTest::s_dir;
std::vector<std::string> NullRendererFrameworkTest::s_links;

TEST_F(NullRendererFrameworkTest, FramesFromASourceReachTheRendererAndTickEvery30) {
  ASSERT_TRUE(m_factory->CanCreateObject(NR::kClsIdRendererMediaObject));
  std::vector<std::string> lines;
  {
    RkAutoRef<IRkUnknown> renderer = Create(NR::kClsIdRendererMediaObject);
    RkAutoRef<IRkUnknown> source = Create(TS::kClassSource);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(source);
    EXPECT_TRUE(Same(renderer->GetClassId(), NR::kClsIdRendererObject));
    RkAutoRef<MPF::ILink> in = FirstLink(renderer.RawPtr());
    RkAutoRef<MPF::ILink> out = FirstLink(source.RawPtr());
    out->Connect(in.RawPtr());
    SetFrames(source.RawPtr(), 90);

    StdoutCapture capture;
    {
      RkAutoRef<MPF::IMediaControl> control = As<MPF::IMediaControl>(renderer.RawPtr());
      RkAutoRef<MPF::IMediaControl> feed = As<MPF::IMediaControl>(source.RawPtr());
      control->Run(1.0F);
      feed->Run(1.0F);
      // 90 frames hold three multiples of 30, whatever the library counted before.
      EXPECT_TRUE(capture.WaitFor("Null TICK", 3));
      control->Pause();
      feed->Stop();
      control->Stop();
      out->Disconnect(1);
    }
    in.RawPtrRelease();
    out.RawPtrRelease();
    source.RawPtrRelease();
    renderer.RawPtrRelease();
    EXPECT_TRUE(capture.WaitFor("RendererMediaObject::~RendererMediaObject()", 1));
    lines = capture.Stop();
  }
  const std::vector<std::string> expected = {"Run",
                                             "Null TICK",
                                             "Null TICK",
                                             "Null TICK",
                                             "Pause",
                                             "Stop",
                                             "RendererMediaObject::~RendererMediaObject()"};
  EXPECT_EQ(lines, expected);
}

TEST_F(NullRendererFrameworkTest, AllRenderersShareOneCounter) {
  // Two renderers on their own workers, 45 frames each: three ticks between them.
  std::vector<RkAutoRef<IRkUnknown>> renderers;
  std::vector<RkAutoRef<IRkUnknown>> sources;
  std::vector<RkAutoRef<MPF::ILink>> outs;
  for (int i = 0; i < 2; ++i) {
    renderers.push_back(Create(NR::kClsIdRendererMediaObject));
    sources.push_back(Create(TS::kClassSource));
    ASSERT_TRUE(renderers.back());
    ASSERT_TRUE(sources.back());
    outs.push_back(FirstLink(sources.back().RawPtr()));
    outs.back()->Connect(FirstLink(renderers.back().RawPtr()).RawPtr());
    SetFrames(sources.back().RawPtr(), 45);
  }
  StdoutCapture capture;
  for (auto& r : renderers) As<MPF::IMediaControl>(r.RawPtr())->Run(1.0F);
  for (auto& s : sources) As<MPF::IMediaControl>(s.RawPtr())->Run(1.0F);
  EXPECT_TRUE(capture.WaitFor("Null TICK", 3));
  for (auto& s : sources) As<MPF::IMediaControl>(s.RawPtr())->Stop();
  for (auto& r : renderers) As<MPF::IMediaControl>(r.RawPtr())->Stop();
  for (auto& o : outs) o->Disconnect(1);
  outs.clear();
  sources.clear();
  renderers.clear();
  EXPECT_TRUE(capture.WaitFor("RendererMediaObject::~RendererMediaObject()", 2));
  int ticks = 0;
  for (const std::string& line : capture.Stop()) ticks += line == "Null TICK" ? 1 : 0;
  EXPECT_EQ(ticks, 3);
}

TEST_F(NullRendererFrameworkTest, RendererInterfaceAndParameters) {
  RkAutoRef<IRkUnknown> renderer = Create(NR::kClsIdRendererMediaObject);
  ASSERT_TRUE(renderer);
  {
    RkAutoRef<MPF_PLUGINS::IRenderer> face = As<MPF_PLUGINS::IRenderer>(renderer.RawPtr());
    EXPECT_EQ(face->IsFrameFormatSupported(MPF::FRAME_YV12), 1);
    EXPECT_EQ(face->IsFrameFormatSupported(MPF::FRAME_RGBA), 0);
    face->SetWindowHandle(nullptr);
    // Any parameter is stored and changes nothing; unknown names raise nothing either.
    RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(renderer.RawPtr());
    params->BeginParams();
    params->SetString("visible", "0", 1);
    params->SetUInt("renderer_no_buffer_timeout", 1);
    params->EndParams();
    EXPECT_EQ(params->GetString("visible"), "0");
    try {
      renderer->QueryInterface(MPF_PLUGINS::IRenderer::Uuid(), nullptr);
      ADD_FAILURE() << "a null out-pointer was accepted";
    } catch (const RkException& e) {
      EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
      EXPECT_STREQ(e.GetModuleId(), NR::kModuleId);
      EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
    }
  }
  StdoutCapture capture;
  renderer.RawPtrRelease();
  EXPECT_TRUE(capture.WaitFor("RendererMediaObject::~RendererMediaObject()", 1));
}
