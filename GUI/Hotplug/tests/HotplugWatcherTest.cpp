// The hotplug manager's watcher on a scratch device directory, with the audio and disk devices as
// the factory delivers them: nodes created directly in the directory, in a subdirectory, and the
// directory itself going and coming back.
#include "HotplugTestSupport.h"
#include "System/ConsolePlugins.h"
#include "System/Factory.h"

#include <GuiTesting/GuiTestHost.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using hotplug_test::Listener;
using hotplug_test::Scratch;
using hotplug_test::WaitUntil;
using namespace std::chrono_literals;

namespace {

// Bounds for a loaded machine; the benchmark measures the real delays.
constexpr auto kSoon = 1000ms;
constexpr auto kPass = 4000ms;

class HotplugWatcher : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch.Dir().empty()); }
  // Points the manager at the scratch root (with `extra` script lines) and gets `name`.
  ZtHotplugDevice* Start(const char* name, const QString& catalogue = QStringLiteral(ZT_HOTPLUG_CATALOGUE)) {
    root = scratch.Path("varno");
    scratch.Script({"hotplug-root " + root});
    return Make(name, catalogue);
  }
  // As Start, with the console's setting `setting` naming the root and no script line.
  ZtHotplugDevice* StartFromSetting(const char* name, const std::string& setting) {
    root = setting;
    scratch.Script({});
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
    setenv("VARNO_HOTPLUG_ROOT", setting.c_str(), 1);
    return Make(name, QStringLiteral(ZT_HOTPLUG_CATALOGUE));
  }
  ZtHotplugDevice* Make(const char* name, const QString& catalogue) {
    if (!GuiTestHost::EnsureApp()) return nullptr;
    if (!CFactory::Instance()->InitializeFrom(catalogue)) return nullptr;
    auto* device = static_cast<ZtHotplugDevice*>(CFactory::Instance()->GetPlugin(name));
    if (device != nullptr) held.push_back(device);
    return device;
  }
  void TearDown() override {
    for (ZtHotplugDevice* d : held) {
      for (Listener* l : listeners) d->RemoveListener(l);
      d->Release(-1);
    }
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  // A listener of the fixture's, so that it outlives the devices' references in TearDown.
  Listener& Listen(ZtHotplugDevice* device) {
    owned.push_back(std::make_unique<Listener>());
    Listener* l = owned.back().get();
    listeners.push_back(l);
    device->AddListener(l);
    l->Take();
    return *l;
  }
  static bool Heard(Listener& l, const std::string& line, std::chrono::milliseconds limit) {
    return WaitUntil(
        [&] {
          for (const std::string& h : l.Peek())
            if (h == line) return true;
          return false;
        },
        limit);
  }

  Scratch scratch;
  std::string root;
  std::vector<ZtHotplugDevice*> held;
  std::vector<std::unique_ptr<Listener>> owned;
  std::vector<Listener*> listeners;
};

TEST_F(HotplugWatcher, NodesInTheRootAreReportedOnTheWatcherThreadAtOnce) {
  ASSERT_EQ(mkdir(scratch.Path("varno").c_str(), 0700), 0);
  ZtHotplugDevice* audio = Start("HotplugAudio");
  ASSERT_NE(audio, nullptr);
  Listener& l = Listen(audio);
  const std::string node = root + "/audio";
  Scratch::Touch(node);
  ASSERT_TRUE(Heard(l, "add " + node, kSoon));
  EXPECT_NE(l.LastThread(), std::this_thread::get_id());
  std::remove(node.c_str());
  ASSERT_TRUE(Heard(l, "remove " + node, kSoon));
  // Other names in the root are nothing to the audio device: the next thing it hears is its node.
  Scratch::Touch(root + "/kbd-keyboard");
  Scratch::Touch(root + "/audio2");
  Scratch::Touch(node);
  ASSERT_TRUE(WaitUntil([&] { return l.Peek().size() >= 3; }, kSoon));
  EXPECT_EQ(l.Take(), (std::vector<std::string>{"add " + node, "remove " + node, "add " + node}));
}

TEST_F(HotplugWatcher, NodesInSubdirectoriesAreFoundByTheSecondlyPass) {
  std::filesystem::create_directories(scratch.Path("varno/usb/storage"));
  ZtHotplugDevice* disk = Start("HotplugDisk");
  ASSERT_NE(disk, nullptr);
  Listener& l = Listen(disk);
  const std::string node = root + "/usb/storage/disk1";
  Scratch::Touch(node);
  ASSERT_TRUE(Heard(l, "add " + node, kPass));
  std::remove(node.c_str());
  ASSERT_TRUE(Heard(l, "remove " + node, kPass));
}

// A console on a plain PC: the simulated installation's drive, a folder announced by a link where
// the setting's root has the disk, is seen coming and going as a USB disk is.
TEST_F(HotplugWatcher, TheSettingsRootAnnouncesAFolderDrive) {
  const std::string folder = scratch.Path("ExportDrive");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::filesystem::create_directories(scratch.Path("hotplug/usb/storage"));
  ZtHotplugDevice* disk = StartFromSetting("HotplugDisk", scratch.Path("hotplug"));
  ASSERT_NE(disk, nullptr);
  Listener& l = Listen(disk);
  const std::string node = root + "/usb/storage/disk1";
  ASSERT_EQ(symlink(folder.c_str(), node.c_str()), 0);
  ASSERT_TRUE(Heard(l, "add " + node, kPass));
  ASSERT_EQ(unlink(node.c_str()), 0);
  ASSERT_TRUE(Heard(l, "remove " + node, kPass));
}

TEST_F(HotplugWatcher, ARelativeSettingLeavesTheProductsRoot) {
  ZtHotplugDevice* disk = StartFromSetting("HotplugDisk", "hotplug");
  ASSERT_NE(disk, nullptr);
  // A newcomer hears the node's state with its path at once.
  owned.push_back(std::make_unique<Listener>());
  listeners.push_back(owned.back().get());
  disk->AddListener(owned.back().get());
  const std::vector<std::string> heard = owned.back()->Take();
  ASSERT_EQ(heard.size(), 1U);
  EXPECT_EQ(heard.front().substr(heard.front().find(' ') + 1), "/dev/varno/usb/storage/disk1");
}

// Toggles the node until the change is heard; true when each of three toggles was heard within
// `fast`, which the once-a-second pass alone would rarely manage.
bool TogglesAreHeardAtOnce(Listener& l, const std::string& node, std::chrono::milliseconds fast) {
  for (int i = 0; i < 3; ++i) {
    const bool present = std::filesystem::exists(node);
    if (present)
      std::remove(node.c_str());
    else
      Scratch::Touch(node);
    const std::string line = (present ? "remove " : "add ") + node;
    if (!WaitUntil([&] { return !l.Peek().empty() && l.Peek().back() == line; }, fast)) return false;
  }
  return true;
}

TEST_F(HotplugWatcher, ARootThatGoesAndComesBackIsWatchedAgain) {
  // Missing at the start: the devices are still checked, once a second, and the watch is armed once
  // the directory exists.
  ZtHotplugDevice* audio = Start("HotplugAudio");
  ASSERT_NE(audio, nullptr);
  Listener& l = Listen(audio);
  const std::string node = root + "/audio";
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  Scratch::Touch(node);
  ASSERT_TRUE(Heard(l, "add " + node, kPass));
  EXPECT_TRUE(TogglesAreHeardAtOnce(l, node, 400ms));

  // Removed and made again at once: the new directory is watched after the next pass.
  std::filesystem::remove_all(root);
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  Scratch::Touch(node);
  l.Take();
  ASSERT_TRUE(Heard(l, "add " + node, kPass)) << "checked by the pass that finds the new directory";
  EXPECT_TRUE(TogglesAreHeardAtOnce(l, node, 400ms));
}

TEST_F(HotplugWatcher, WithoutTheManagerTheNodeStaysUnnamed) {
  ASSERT_EQ(mkdir(scratch.Path("varno").c_str(), 0700), 0);
  // A catalogue that has the audio device and no manager.
  const std::string catalogue = scratch.Path("catalogue.xml");
  std::ofstream(catalogue) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
                           << "  <Plugin name=\"HotplugAudio\" type=\"hotplug_interface\" "
                              "library=\"libAudioHotplug.so\"/>\n</GuiCatalogue>\n";
  ZtHotplugDevice* audio = Start("HotplugAudio", QString::fromStdString(catalogue));
  ASSERT_NE(audio, nullptr);
  Listener l;
  audio->AddListener(&l);
  EXPECT_EQ(l.Take(), std::vector<std::string>{"remove "});
  Scratch::Touch(root + "/audio");
  audio->Check();
  EXPECT_TRUE(l.Take().empty());
  audio->RemoveListener(&l);
}

}  // namespace
