// GlRendererInstalledTest.cpp: the installed tree (cmake --install into a scratch prefix) shows a
// picture from another working directory: its media framework loads the installed renderer, which
// finds its fragment program and overlay font in the installation.
// GoogleTest before the X headers, whose macros (None, Bool, Status) it would otherwise meet.
#include <gtest/gtest.h>

#include "GlFrames.h"
#include "GlRendererIds.h"
#include "GlTestSupport.h"

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IInputLink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/RkAutoRef.h"
#include "StreamMetadata/DrawingPrimitive.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using RK_BASE::IRkUnknown;
namespace fs = std::filesystem;

namespace {

const Status kThreadsReady = XInitThreads();
const _RK_UUID kObjectClass = MPF_SDK::MakeUuid("E3D89277-0024-4FB9-B1D8-D5E451F57955");
constexpr int kWidth = GlTest::kFrameWidth;
constexpr int kHeight = GlTest::kFrameHeight;

template <class T>
RkAutoRef<T> As(IRkUnknown* object) {
  RkAutoRef<T> out;
  out.Query(object);
  return out;
}

// Runs the program `args` to its end, its output into `log`; true when it exited with 0.
bool RunProgram(const std::vector<std::string>& args, const std::string& log) {
  // The test has threads of its own: a forked child may not allocate before it runs the program.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A label at 10 % of the frame from its left and top, drawn as black text on a white box when the
// renderer has its font and not at all without one.
std::vector<unsigned char> Label() {
  std::vector<unsigned char> record = {
      VarnoAPI::DrawingPrimitive::PRIMITIVE_TEXT, 0, 1, 1000 >> 8, 1000 & 0xFF, 1000 >> 8, 1000 & 0xFF,
      VarnoAPI::DrawingPrimitive::COLOR_BLACK};
  const std::string text = "INSTALLED";
  record.push_back(static_cast<unsigned char>(text.size()));
  record.insert(record.end(), text.begin(), text.end());
  return record;
}

}  // namespace

TEST(GlRendererInstalledTest, TheInstalledTreeShowsAPictureWithItsLabelFromAnotherWorkingDirectory) {
  const std::string why = GlTest::XvfbUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_NE(kThreadsReady, 0);
  const std::string prefix = std::string(ZT_GL_SCRATCH) + "/installed";
  const std::string elsewhere = std::string(ZT_GL_SCRATCH) + "/elsewhere";
  fs::remove_all(prefix);
  fs::remove_all(elsewhere);
  fs::create_directories(elsewhere);
  const std::string log = std::string(ZT_GL_SCRATCH) + "/installed.log";
  ASSERT_TRUE(RunProgram({ZT_CMAKE_COMMAND, "--install", ZT_GL_BUILD_ROOT, "--prefix", prefix}, log))
      << "cmake --install failed (is the whole tree built?), see " << log;
  for (const char* file : {"yuv.pso", "Vera.ttf", "Plugins/glRenderer.so", "lib/libMediaFlow.so"})
    ASSERT_TRUE(fs::exists(fs::path(prefix) / file)) << "not installed: " << file;
  const fs::path home = fs::current_path();
  fs::current_path(elsewhere);

  {
    MPF_SDK::MPFLibrary loader(prefix + "/Plugins", prefix + "/lib/libMediaFlow.so");
    RkAutoRef<MPF::IFramework> framework;
    framework.RawPtrAssign(loader.GetFrameworkPtr(), 0);
    ASSERT_TRUE(framework);
    const MPF::_DEVICE_CLASS video = MPF::DEVCLS_VIDEO_RENDER;
    RkAutoRef<MPF::ICollection<IRkUnknown>> devices(framework->GetDevices(&video, nullptr), 0);
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->Count(), 1);
    RkAutoRef<IRkUnknown> device(devices->Item(0), 0);
    RkAutoRef<MPF::IFactory> factory = As<MPF::IFactory>(device.RawPtr());
    ASSERT_TRUE(factory);
    Display* display = XOpenDisplay(":0");
    ASSERT_NE(display, nullptr);
    const Window parent =
        XCreateSimpleWindow(display, RootWindow(display, 0), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    {
      RkAutoRef<IRkUnknown> object(factory->CreateObject(kObjectClass), 0);
      ASSERT_TRUE(object);
      RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(object.RawPtr());
      params->BeginParams();
      params->SetInt("screen_number", 0);
      params->SetString(MPF_PLUGINS::WINDOW_HANDLE, std::to_string(parent), 1);
      params->SetInt("left", 0);
      params->SetInt("top", 0);
      params->SetInt("width", kWidth);
      params->SetInt("height", kHeight);
      params->SetInt(MPF_PLUGINS::kParamShowAnalytics, 1);
      params->EndParams();
      As<MPF::IMediaControl>(object.RawPtr())->Run(1.0F);
      RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object.RawPtr());
      RkAutoRef<MPF::ICollection<IRkUnknown>> links(media->GetLinks(), 0);
      RkAutoRef<IRkUnknown> link(links->Item(0), 0);
      RkAutoRef<MPF::IInputLink> input = As<MPF::IInputLink>(link.RawPtr());
      // Mid grey: drawn only through the fragment program; the label's box is the one white.
      const GlTest::Rgb grey = GlTest::YuvToRgb(128, 128, 128);
      GlTest::Capture capture;
      bool picture = false;
      int white = 0;
      for (int attempt = 0; attempt < 60 && !(picture && white > 100); ++attempt) {
        RkAutoRef<GlTest::TestFrame> frame(new GlTest::TestFrame, 0);
        frame->data = GlTest::SolidYuv(kWidth, kHeight, 128, 128, 128);
        frame->SetSize(kWidth, kHeight);
        frame->blobs["drawing_data"] = Label();
        input->WriteData(frame.RawPtr(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        capture = GlTest::CaptureWindow(display, parent);
        if (capture.width != kWidth || capture.height != kHeight) continue;
        picture = GlTest::Near(capture.Mean(kWidth * 3 / 4, kHeight * 3 / 4, 4), grey, 6);
        white = 0;
        for (int y = 0; y < kHeight / 2; ++y)
          for (int x = 0; x < kWidth / 2; ++x)
            if (GlTest::Near(capture.At(x, y), {255, 255, 255}, 4)) ++white;
      }
      capture.SavePng(std::string(ZT_GL_SCRATCH) + "/installed.png");
      EXPECT_TRUE(picture) << "no grey picture (the fragment program): "
                           << GlTest::Text(capture.Mean(kWidth * 3 / 4, kHeight * 3 / 4, 4));
      EXPECT_GT(white, 100) << "no label's box (the overlay font)";
    }
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
    GlTest::PinGlDriver();
  }
  fs::current_path(home);
}
