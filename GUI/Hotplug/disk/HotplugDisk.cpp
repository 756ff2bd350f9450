// HotplugDisk.cpp: the disk hotplug device and its mount and umount programs.
#include "disk/HotplugDisk.h"

#include "HotplugManager.h"
#include "System/GuiTestScript.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

ZT_GUI_PLUGIN_ENTRY(ZtHotplugDisk)

namespace {

constexpr const char* kMountProgram = "/bin/mount";
constexpr const char* kUmountProgram = "/bin/umount";
constexpr const char* kMountTable = "/proc/self/mountinfo";
// The disk is foreign: nothing on it may run, act as a device or gain rights.
constexpr const char* kMountOptions = "utf8,nosuid,nodev,noexec";
constexpr mode_t kMountPointMode = 0666;

std::string Program(const char* keyword, const char* fallback) {
#ifdef ZT_HOTPLUG_TEST_HOOKS
  // Test builds alone let the owner-only test script stand programs of their own in.
  for (const QStringList& line : CGuiTestScript::Lines(keyword)) {
    if (!line.isEmpty()) return line.first().toStdString();
  }
#else
  (void)keyword;
#endif
  return fallback;
}

// A mount point as the mount table spells it: a blank, a tab, a line end and a backslash as three
// octal digits after a backslash.
std::string Unescaped(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field.find_first_not_of("01234567", i + 1) >= i + 4) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

// Whether something is mounted at `mountPoint` now. A place that does not exist holds no mount; a
// table that cannot be read says nothing, so umount is left to decide.
bool SomethingMountedAt(const char* mountPoint) {
  char resolved[PATH_MAX];
  if (::realpath(mountPoint, resolved) == nullptr) return errno != ENOENT && errno != ENOTDIR;
  std::ifstream table(Program("hotplug-mountinfo", kMountTable));
  if (!table) return true;
  // Each line: mount id, parent id, major:minor, root, mount point, ...
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point && Unescaped(point) == resolved) return true;
  }
  return false;
}

// Runs `argv` (its program's path first) without a shell and waits for that child alone: its exit
// status, -1 when it could not run or did not exit normally.
int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void ZtHotplugDisk::InitPlugin() {
  auto* manager = static_cast<HotplugManager*>(CFactory::Instance()->GetPlugin("HotplugManager"));
  if (manager == nullptr) return;
  SetDeviceName(std::string(manager->GetDeviceRoot()) + "/usb/storage/disk1");
  manager->RegisterDevice(this);
  manager->Release(-1);
}

void ZtHotplugDisk::unregister() {
  auto* manager = static_cast<HotplugManager*>(CFactory::Instance()->GetPlugin("HotplugManager"));
  if (manager == nullptr) return;
  manager->UnregisterDevice(this);
  manager->Release(-1);
}

bool ZtHotplugDisk::IsFolderDrive(struct stat* node) {
  const std::string name = DeviceName();
  return !name.empty() && ::stat(name.c_str(), node) == 0 && S_ISDIR(node->st_mode);
}

bool ZtHotplugDisk::Mount(const char* mountPoint) {
  if (mountPoint == nullptr) return false;
  struct stat node {};
  if (IsFolderDrive(&node)) {
    // The folder is the drive: what is written at the mount point lands on it only when the mount
    // point is the folder itself. No mount point is made, and nothing is mounted over another place.
    struct stat point {};
    const bool same =
        ::stat(mountPoint, &point) == 0 && point.st_dev == node.st_dev && point.st_ino == node.st_ino;
    folderMounted.store(same);
    mounted.store(same);
    return same;
  }
  Unmount(mountPoint);
  struct stat st {};
  if (::stat(mountPoint, &st) != 0 && ::mkdir(mountPoint, kMountPointMode) != 0) return false;
  const std::string program = Program("hotplug-mount", kMountProgram);
  if (RunProgram({program, "-t", "vfat", "-o", kMountOptions, DeviceName(), mountPoint}) != 0) return false;
  mounted.store(true);
  return true;
}

void ZtHotplugDisk::Unmount(const char* mountPoint) {
  struct stat node {};
  const bool folder = folderMounted.exchange(false) || IsFolderDrive(&node);
  // With nothing mounted there umount would only print its complaint beside the console's log.
  if (mountPoint != nullptr && !folder && SomethingMountedAt(mountPoint))
    (void)RunProgram({Program("hotplug-umount", kUmountProgram), mountPoint});
  mounted.store(false);
}

unsigned long long ZtHotplugDisk::Free(const char* mountPoint) {
  if (mountPoint == nullptr) return 0;
  struct statvfs fs {};
  if (::statvfs(mountPoint, &fs) != 0) return 0;
  return static_cast<std::uint64_t>(fs.f_frsize) * static_cast<std::uint64_t>(fs.f_bavail);
}
