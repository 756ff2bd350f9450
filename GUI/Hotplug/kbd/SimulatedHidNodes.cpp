// SimulatedHidNodes.cpp: the console panel's simulated units as the keyboard hotplug device finds
// them: the FIFOs of one directory, each with its product text beside it.
#include "kbd/UdevHid.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

constexpr const char* kProductSuffix = ".product";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class SimulatedHidNodes : public IZtUdevHid {
 public:
  explicit SimulatedHidNodes(std::string dir) : m_dir(std::move(dir)) {}

  std::vector<UdevHidUnit> Enumerate() override {
    std::vector<UdevHidUnit> units;
    DIR* dir = ::opendir(m_dir.c_str());
    if (dir == nullptr) return units;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || EndsWith(name, kProductSuffix)) continue;
      struct stat st {};
      // The entry itself: a link is not a node, wherever it points.
      if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISFIFO(st.st_mode))
        continue;
      UdevHidUnit unit{name, std::string()};
      if (ReadProduct(name, &unit.product)) units.push_back(std::move(unit));
    }
    ::closedir(dir);
    std::sort(units.begin(), units.end(),
              [](const UdevHidUnit& a, const UdevHidUnit& b) { return a.id < b.id; });
    return units;
  }
  int MonitorFd() override { return -1; }
  bool NextEvent(UdevHidEvent* /*event*/) override { return false; }
  bool Product(const std::string& id, std::string* product) override {
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return false;
    return ReadProduct(id, product);
  }

 private:
  // The first line of <name>.product, a plain file not reached through a link, of at most
  // kMaxSimulatedProductText characters.
  bool ReadProduct(const std::string& name, std::string* product) const {
    const std::string path = m_dir + "/" + name + kProductSuffix;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char text[kMaxSimulatedProductText + 2];
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      got = 0;
      while (got < static_cast<ssize_t>(sizeof text)) {
        const ssize_t n = ::read(fd, text + got, sizeof text - static_cast<size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
      }
    }
    ::close(fd);
    if (got < 0) return false;
    std::string read(text, static_cast<size_t>(got));
    const size_t end = read.find('\n');
    if (end != std::string::npos) read.resize(end);
    if (read.empty() || read.size() > kMaxSimulatedProductText) return false;
    *product = read;
    return true;
  }

  std::string m_dir;
};

}  // namespace

std::unique_ptr<IZtUdevHid> MakeSimulatedHidNodes(const std::string& dir) {
  return std::make_unique<SimulatedHidNodes>(dir);
}
