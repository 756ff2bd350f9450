// RendererDataTest.cpp: the renderer's data files are found in the installation that holds its code,
// whichever the working directory is.
#include "RendererData.h"

#include "OGLMetaDataRenderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using VARNO_RENDERER_OPENGL_DEVICE::DataPath;
using VARNO_RENDERER_OPENGL_DEVICE::InstallationRoot;
using VARNO_RENDERER_OPENGL_DEVICE::kFragmentProgramFile;
using VARNO_RENDERER_OPENGL_DEVICE::kOverlayFontFile;
using VARNO_RENDERER_OPENGL_DEVICE::SetDataDirectory;
using VARNO_RENDERER_OPENGL_PLUGIN::OGLMetaDataRenderer;
namespace fs = std::filesystem;

// Two working directories of the case's own: one holding the data files, one empty.
class RendererDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_home = fs::current_path();
    fs::remove_all(m_withFiles);
    fs::remove_all(m_empty);
    fs::create_directories(m_withFiles);
    fs::create_directories(m_empty);
    for (const char* name : {kFragmentProgramFile, kOverlayFontFile})
      fs::copy_file(fs::path(ZT_GL_BUILD_ROOT) / name, fs::path(m_withFiles) / name);
  }
  void TearDown() override {
    SetDataDirectory("");
    fs::current_path(m_home);
  }
  static bool FontLoads() {
    OGLMetaDataRenderer drawer;
    drawer.Initialize();
    return drawer.HasFont();
  }

  // The case's own: ctest runs the cases side by side.
  static std::string Scratch(const char* what) {
    return std::string(ZT_GL_SCRATCH) + "/data-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what;
  }

  fs::path m_home;
  const std::string m_withFiles = Scratch("with-files");
  const std::string m_empty = Scratch("empty");
};

}  // namespace

// The build tree is laid out as the installation: this program in bin/, the data files in the root.
TEST_F(RendererDataTest, TheRootIsAboveTheDirectoryOfTheCodesFile) {
  EXPECT_EQ(InstallationRoot(), fs::canonical(ZT_GL_BUILD_ROOT).string());
  EXPECT_EQ(DataPath(kFragmentProgramFile), InstallationRoot() + "/yuv.pso");
  EXPECT_EQ(access(DataPath(kOverlayFontFile).c_str(), R_OK), 0);
}

TEST_F(RendererDataTest, TheWorkingDirectoryNeverDecides) {
  // Files in the working directory are not taken when the data directory has none...
  fs::current_path(m_withFiles);
  SetDataDirectory(m_empty);
  EXPECT_FALSE(FontLoads());
  EXPECT_EQ(DataPath(kFragmentProgramFile), m_empty + "/yuv.pso");
  // ...and the installation's are found from a working directory without any.
  fs::current_path(m_empty);
  SetDataDirectory("");
  EXPECT_TRUE(FontLoads());
}
