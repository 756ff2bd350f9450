// FakeHidBus.cpp: the simulated devices' state machines and the calls of both faces over them.
#include "ZtTesting/FakeHidBus.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace hidsim {
namespace {

constexpr uint16_t kLoaderVersion = 0x0100;
constexpr unsigned kKeyResponseUsage = 0x90003;
constexpr unsigned kTemperatureUsage = 0x10030;
constexpr unsigned kVoltageUsage = 0x10040;

long long RealMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

uint16_t Bcd(int major, int minor) {
  return static_cast<uint16_t>((major / 10) << 12 | (major % 10) << 8 | (minor / 10) << 4 | (minor % 10));
}

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

std::vector<int> Unit::SpecialCodes() const {
  std::vector<int> codes;
  for (const SentReport& report : sent) {
    if (report.toLoader || !report.delivered) continue;
    const auto marker = report.usages.find({1, 0});
    const auto code = report.usages.find({1, 1});
    if (marker != report.usages.end() && marker->second == 0xFF && code != report.usages.end())
      codes.push_back(code->second);
  }
  return codes;
}

std::vector<int> Unit::LoaderCommands() const {
  std::vector<int> commands;
  for (const SentReport& report : sent)
    if (report.toLoader) commands.push_back(LoaderBytes(report)[0]);
  return commands;
}

std::vector<unsigned char> Unit::LoaderBytes(const SentReport& report) {
  std::vector<unsigned char> bytes(16);
  for (int i = 0; i < 16; ++i) {
    const auto it = report.usages.find({0, i});
    bytes[static_cast<size_t>(i)] = it != report.usages.end() ? static_cast<unsigned char>(it->second) : 0;
  }
  return bytes;
}

FakeHidBus::FakeHidBus(Clock clock) : m_clock(clock), m_realStart(RealMs()) {}

FakeHidBus::~FakeHidBus() {
  for (auto& entry : m_files) {
    ::close(entry.first);
    if (entry.second.simEnd >= 0) ::close(entry.second.simEnd);
  }
}

Unit& FakeHidBus::AddHiddev(const std::string& path, uint16_t product, uint16_t version, uint16_t vendor) {
  auto unit = std::make_unique<Unit>();
  unit->appPath = path;
  unit->loaderPath = path;
  unit->product = product;
  unit->version = version;
  unit->vendor = vendor;
  m_units.push_back(std::move(unit));
  return *m_units.back();
}

Unit& FakeHidBus::AddBootLoader(const std::string& path, uint16_t type) {
  Unit& unit = AddHiddev(path, type, 0);
  unit.state = Unit::State::kLoader;
  return unit;
}

Unit& FakeHidBus::AddHidraw(const std::string& devnode, uint16_t product, uint16_t version,
                            const std::string& loaderPath, uint16_t vendor) {
  Unit& unit = AddHiddev(devnode, product, version, vendor);
  unit.raw = true;
  unit.loaderPath = loaderPath;
  m_udev.push_back({&unit, {}});
  return unit;
}

void FakeHidBus::AddUdevEntry(const HidrawEntry& entry) { m_udev.push_back({nullptr, entry}); }

void FakeHidBus::At(long long atMs, std::function<void()> action) {
  m_actions.emplace_back(atMs, std::move(action));
}

long long FakeHidBus::NowMs() { return m_clock == Clock::kVirtual ? m_now : RealMs() - m_realStart; }

void FakeHidBus::Advance(long long ms) {
  if (m_clock == Clock::kVirtual) {
    m_now += ms;
  } else {
    timespec pause = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }
  RunDue();
}

void FakeHidBus::SleepMs(long ms) {
  m_sleeps.push_back(ms);
  Advance(ms);
}

void FakeHidBus::RunDue() {
  const long long now = NowMs();
  for (size_t i = 0; i < m_actions.size();) {
    if (m_actions[i].first <= now) {
      auto action = std::move(m_actions[i].second);
      m_actions.erase(m_actions.begin() + static_cast<long>(i));
      action();
    } else {
      ++i;
    }
  }
  for (auto& unit : m_units) Settle(*unit);
}

void FakeHidBus::Settle(Unit& unit) {
  if (NowMs() < unit.changeAtMs) return;
  if (unit.state == Unit::State::kSwitching && unit.fault != Fault::kNeverAppear) {
    unit.state = Unit::State::kLoader;
    unit.status = 0;
    ++unit.generation;
  } else if (unit.state == Unit::State::kRebooting) {
    unit.state = Unit::State::kApp;
    ++unit.generation;
  }
}

int FakeHidBus::Open(const std::string& path, int flags) {
  RunDue();
  m_openAttempts.push_back(path);
  for (auto& owned : m_units) {
    Unit& unit = *owned;
    const bool app = unit.state == Unit::State::kApp && unit.appPath == path;
    const bool loader = unit.state == Unit::State::kLoader && unit.loaderPath == path;
    if (!app && !loader) continue;
    if ((flags & O_ACCMODE) != O_RDWR) return Fail(EACCES);
    File file = {&unit, loader, unit.generation, -1, 0};
    int fd = -1;
    if (app && unit.raw) {
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
      fd = ends[0];
      file.simEnd = ends[1];
    } else {
      // A real descriptor keeps the numbers apart from the socket pairs'.
      fd = eventfd(0, EFD_CLOEXEC);
      if (fd < 0) return -1;
    }
    m_files[fd] = file;
    return fd;
  }
  return Fail(ENOENT);
}

int FakeHidBus::Close(int fd) {
  const auto it = m_files.find(fd);
  if (it == m_files.end()) return Fail(EBADF);
  ::close(fd);
  if (it->second.simEnd >= 0) ::close(it->second.simEnd);
  m_files.erase(it);
  return 0;
}

FakeHidBus::File* FakeHidBus::Find(int fd) {
  const auto it = m_files.find(fd);
  return it == m_files.end() ? nullptr : &it->second;
}

bool FakeHidBus::Stale(const File& file) { return file.generation != file.unit->generation; }

int FakeHidBus::Ioctl(int fd, unsigned long request, void* arg) {
  RunDue();
  File* file = Find(fd);
  if (file == nullptr) return Fail(EBADF);
  if (file->simEnd >= 0) return Fail(ENOTTY);
  if (Stale(*file)) return Fail(ENODEV);
  Unit& unit = *file->unit;
  switch (request) {
    case HIDIOCGDEVINFO: {
      auto* info = static_cast<hiddev_devinfo*>(arg);
      *info = {};
      info->vendor = static_cast<int16_t>(file->loaderFace ? kVendor : unit.vendor);
      info->product = static_cast<int16_t>(file->loaderFace ? kLoaderProduct : unit.product);
      info->version = static_cast<int16_t>(file->loaderFace ? kLoaderVersion : unit.version);
      return 0;
    }
    case HIDIOCSFLAG:
      if (file->loaderFace && unit.fault == Fault::kRejectFlags) return Fail(EINVAL);
      file->flags = *static_cast<int*>(arg);
      return 0;
    case HIDIOCSUSAGE:
    case HIDIOCGUSAGE: {
      auto* ref = static_cast<hiddev_usage_ref*>(arg);
      if (ref->report_id != 0 || ref->field_index > 7 || ref->usage_index > 15) return Fail(EINVAL);
      const std::pair<int, int> key(static_cast<int>(ref->field_index), static_cast<int>(ref->usage_index));
      if (ref->report_type == HID_REPORT_TYPE_OUTPUT) {
        if (request == HIDIOCSUSAGE)
          unit.out[key] = ref->value;
        else
          ref->value = unit.out[key];
        return 0;
      }
      if (ref->report_type == HID_REPORT_TYPE_INPUT && request == HIDIOCGUSAGE) {
        ref->value = unit.in[key];
        return 0;
      }
      return Fail(EINVAL);
    }
    case HIDIOCSREPORT: {
      const auto* info = static_cast<hiddev_report_info*>(arg);
      if (info->report_type != HID_REPORT_TYPE_OUTPUT || info->report_id != 0) return Fail(EINVAL);
      return HandleReport(*file);
    }
    case HIDIOCGREPORT: {
      const auto* info = static_cast<hiddev_report_info*>(arg);
      if (info->report_type != HID_REPORT_TYPE_INPUT || info->report_id != 0) return Fail(EINVAL);
      return 0;
    }
    default:
      return Fail(EINVAL);
  }
}

int FakeHidBus::HandleReport(File& file) {
  Unit& unit = *file.unit;
  SentReport report = {NowMs(), file.loaderFace, unit.out, true};
  bool refused = false;
  if (file.loaderFace) {
    const int command = unit.out[{0, 0}] >> 4;
    refused = command == 3 && unit.fault == Fault::kFailDataIoctl;
  } else {
    refused = unit.out[{1, 0}] == 0xFF && unit.out[{1, 1}] == 1 && unit.fault == Fault::kRefuseSwitch;
  }
  report.delivered = !refused;
  unit.sent.push_back(report);
  if (refused) return Fail(EIO);
  if (file.loaderFace)
    LoaderCommand(unit);
  else if (unit.out[{1, 0}] == 0xFF)
    AppSpecial(unit, unit.out[{1, 1}]);
  return 0;
}

void FakeHidBus::AppSpecial(Unit& unit, int code) {
  if (code == 1) {
    unit.state = Unit::State::kSwitching;
    unit.changeAtMs = NowMs() + unit.loaderDelayMs;
    ++unit.generation;
  } else if (code == 6) {
    // The panel answers with its whole input report, the response key last.
    for (int i = 0; i < 2; ++i) {
      unit.events.push_back({kTemperatureUsage + static_cast<unsigned>(i), unit.in[{1, i}]});
      unit.events.push_back({kVoltageUsage + static_cast<unsigned>(i), unit.in[{2, i}]});
    }
    unit.events.push_back({kKeyResponseUsage, 1});
  }
}

void FakeHidBus::LoaderCommand(Unit& unit) {
  std::vector<unsigned char> bytes(16);
  for (int i = 0; i < 16; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(unit.out[{0, i}]);
  const int command = bytes[0] >> 4;
  const int length = bytes[0] & 0xF;
  bool answer = false;
  switch (command) {
    case 0:
      for (int i = 0; i < 16; ++i) unit.in[{0, i}] = 0;
      unit.in[{0, 1}] = unit.status;
      answer = true;
      break;
    case 2:
      unit.received.clear();
      unit.status = (bytes[1] | bytes[2] << 8) == unit.product ? 1 : 4;
      if (unit.fault == Fault::kBadStartStatus) unit.status = 2;
      break;
    case 3:
      unit.received.insert(unit.received.end(), bytes.begin() + 1, bytes.begin() + 1 + length);
      break;
    case 4:
      unit.status = unit.status == 1 ? 0 : unit.status;
      if (unit.fault == Fault::kBadEndStatus) unit.status = 3;
      break;
    case 5:
      if (unit.status == 0 && unit.received.size() >= 12) {
        unit.loaded = unit.received;
        ++unit.downloadsFinished;
        unit.version = Bcd(unit.received[10], unit.received[11]);
        unit.state = Unit::State::kRebooting;
        unit.changeAtMs = NowMs() + unit.returnDelayMs;
        ++unit.generation;
      }
      break;
    case 7:
      for (int i = 0; i < 16; ++i) {
        const auto at = static_cast<size_t>(i);
        unit.in[{0, i}] = at < unit.readBack.size() ? unit.readBack[at] : 0;
      }
      answer = true;
      break;
    case 9:
      for (int i = 0; i < 16; ++i) unit.in[{0, i}] = 0;
      unit.in[{0, 1}] = unit.product & 0xFF;
      unit.in[{0, 2}] = unit.product >> 8;
      answer = true;
      break;
    default:
      break;
  }
  if (answer && unit.fault != Fault::kSilent) unit.events.push_back({0, 0});
}

ssize_t FakeHidBus::Read(int fd, void* buf, size_t size) {
  RunDue();
  File* file = Find(fd);
  if (file == nullptr) return Fail(EBADF);
  if (file->simEnd >= 0) return ::read(fd, buf, size);
  if (Stale(*file)) return Fail(ENODEV);
  Unit& unit = *file->unit;
  ++m_reads;
  if (unit.fault == Fault::kStuckInput) return Fail(EIO);
  const bool uref = (file->flags & HIDDEV_FLAG_UREF) != 0;
  const size_t record = uref ? sizeof(hiddev_usage_ref) : sizeof(hiddev_event);
  if (size < record) return Fail(EINVAL);
  if (unit.events.empty()) {
    if (file->loaderFace) return Fail(EAGAIN);
    // A panel reports its temperature now and then; a blocking read waits for that.
    Advance(1000);
    unit.events.push_back({kTemperatureUsage, unit.in[{1, 0}]});
  }
  const hiddev_event event = unit.events.front();
  unit.events.pop_front();
  if (uref) {
    hiddev_usage_ref ref = {};
    ref.report_type = HID_REPORT_TYPE_INPUT;
    ref.usage_code = event.hid;
    ref.value = event.value;
    std::memcpy(buf, &ref, sizeof ref);
  } else {
    std::memcpy(buf, &event, sizeof event);
  }
  return static_cast<ssize_t>(record);
}

ssize_t FakeHidBus::Write(int fd, const void* buf, size_t size) {
  RunDue();
  File* file = Find(fd);
  if (file == nullptr) return Fail(EBADF);
  if (file->simEnd < 0) return Fail(EINVAL);
  if (Stale(*file)) return Fail(ENODEV);
  if (file->unit->fault == Fault::kShortWrite) return size > 0 ? static_cast<ssize_t>(size) - 1 : 0;
  const ssize_t written = ::write(fd, buf, size);
  if (written > 0) RawReport(*file);
  return written;
}

void FakeHidBus::RawReport(File& file) {
  Unit& unit = *file.unit;
  unsigned char report[64];
  const ssize_t got = ::recv(file.simEnd, report, sizeof report, MSG_DONTWAIT);
  if (got <= 0) return;
  unit.rawWrites.emplace_back(report, report + got);
  if (got < 3 || report[1] != 0xFF) return;
  if (report[2] == 1) {
    unit.state = Unit::State::kSwitching;
    unit.changeAtMs = NowMs() + unit.loaderDelayMs;
    ++unit.generation;
  } else if (report[2] == 6) {
    unsigned char input[10] = {};
    for (int i = 0; i < 2; ++i) {
      const int value = unit.in[{1, i}];
      input[2 + 2 * i] = static_cast<unsigned char>(value & 0xFF);
      input[3 + 2 * i] = static_cast<unsigned char>(value >> 8);
    }
    (void)::send(file.simEnd, input, sizeof input, MSG_DONTWAIT);
  }
}

bool FakeHidBus::Readable(int fd) {
  File* file = Find(fd);
  if (file == nullptr) return false;
  if (file->simEnd >= 0) {
    pollfd p = {fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  return !Stale(*file) && (!file->unit->events.empty() || file->unit->fault == Fault::kStuckInput);
}

int FakeHidBus::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  RunDue();
  const long long deadline = NowMs() + (timeoutMs < 0 ? 1000 : timeoutMs);
  for (;;) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = 0;
      File* file = Find(fds[i].fd);
      if (file == nullptr) {
        fds[i].revents = POLLNVAL;
      } else if (file->simEnd < 0 && Stale(*file)) {
        fds[i].revents = POLLERR | POLLHUP;
      } else if ((fds[i].events & POLLIN) != 0 && Readable(fds[i].fd)) {
        fds[i].revents = POLLIN;
      }
      if (fds[i].revents != 0) ++ready;
    }
    const long long left = deadline - NowMs();
    if (ready > 0 || left <= 0) return ready;
    // Nothing the simulator does runs on its own, so waiting ends at the next action
    // or the deadline.
    long long step = left;
    for (const auto& action : m_actions) step = std::min(step, std::max(1LL, action.first - NowMs()));
    if (m_clock == Clock::kReal) step = std::min(step, 5LL);
    Advance(step);
  }
}

std::vector<HidrawEntry> FakeHidBus::ListHidraw() {
  RunDue();
  ++m_listings;
  std::vector<HidrawEntry> entries;
  for (const UdevSlot& slot : m_udev) {
    if (slot.unit == nullptr) {
      entries.push_back(slot.fixed);
    } else if (slot.unit->state == Unit::State::kApp) {
      entries.push_back(
          {slot.unit->appPath, Hex(slot.unit->vendor), Hex(slot.unit->product), Hex(slot.unit->version)});
    }
  }
  return entries;
}

Unit& FakeHidBus::AddHidNode(const std::string& path, uint16_t product, uint16_t vendor) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return AddHiddev(path, product, 0, vendor);
}

Unit* FakeHidBus::UnitAt(const std::string& path) {
  for (auto& unit : m_units)
    if (!unit->raw && unit->appPath == path) return unit.get();
  return nullptr;
}

// A reader face's descriptor is an eventfd that is readable exactly while its node has
// something to read: the reader then waits in the real poll.
void FakeHidBus::SignalInput(Unit& unit) {
  const bool readable = !unit.input.empty() || unit.unplugged;
  for (auto& entry : m_files) {
    File& file = entry.second;
    if (file.unit != &unit || file.simEnd >= 0 || file.signalled == readable) continue;
    uint64_t count = 1;
    if (readable)
      (void)::write(entry.first, &count, sizeof count);
    else
      (void)::read(entry.first, &count, sizeof count);
    file.signalled = readable;
  }
}

void FakeHidBus::FeedBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Unit* unit = UnitAt(path);
  if (unit == nullptr) return;
  unit->input.push_back(bytes);
  SignalInput(*unit);
}

void FakeHidBus::Feed(const std::string& path, const std::vector<std::pair<uint32_t, int32_t>>& records) {
  std::vector<unsigned char> bytes;
  for (const auto& record : records) {
    const hiddev_event event = {record.first, record.second};
    const auto* raw = reinterpret_cast<const unsigned char*>(&event);
    bytes.insert(bytes.end(), raw, raw + sizeof event);
  }
  FeedBytes(path, bytes);
}

void FakeHidBus::Unplug(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Unit* unit = UnitAt(path);
  if (unit == nullptr) return;
  unit->unplugged = true;
  SignalInput(*unit);
}

void FakeHidBus::FailRequest(const std::string& path, unsigned long request) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Unit* unit = UnitAt(path);
  if (unit != nullptr) unit->failing.insert(request);
}

std::vector<Unit::Request> FakeHidBus::Requests(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Unit* unit = UnitAt(path);
  return unit != nullptr ? unit->requests : std::vector<Unit::Request>();
}

std::vector<std::string> FakeHidBus::LampWrites(const std::string& path, size_t from) {
  std::vector<std::string> writes;
  const auto all = Requests(path);
  for (size_t i = from; i < all.size(); ++i) {
    if (all[i].request == HIDIOCSREPORT) {
      writes.push_back("r");
    } else if (all[i].request == HIDIOCSUSAGE) {
      hiddev_usage_ref ref;
      std::memcpy(&ref, all[i].arg.data(), sizeof ref);
      writes.push_back("u " + std::to_string(ref.field_index) + "," + std::to_string(ref.usage_index) + "=" +
                       std::to_string(ref.value));
    }
  }
  return writes;
}

int FakeHidBus::InputReads(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Unit* unit = UnitAt(path);
  return unit != nullptr ? unit->inputReads : 0;
}

std::vector<long> FakeHidBus::HidSleeps() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_hidSleeps;
}

int FakeHidBus::ZtFace::Open(const char* path, int flags) {
  std::lock_guard<std::recursive_mutex> lock(m_bus.m_lock);
  Unit* unit = path != nullptr ? m_bus.UnitAt(path) : nullptr;
  m_bus.m_openAttempts.push_back(path != nullptr ? path : "");
  if (unit == nullptr || unit->unplugged || unit->state != Unit::State::kApp) return Fail(ENOENT);
  if ((flags & O_ACCMODE) != O_RDWR) return Fail(EACCES);
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return -1;
  m_bus.m_files[fd] = File{unit, false, unit->generation, -1, 0};
  m_bus.SignalInput(*unit);
  return fd;
}

int FakeHidBus::ZtFace::Close(int fd) {
  std::lock_guard<std::recursive_mutex> lock(m_bus.m_lock);
  if (m_bus.Find(fd) == nullptr) return ::close(fd);
  return m_bus.Close(fd);
}

ssize_t FakeHidBus::ZtFace::Read(int fd, void* buf, size_t size) {
  std::unique_lock<std::recursive_mutex> lock(m_bus.m_lock);
  File* file = m_bus.Find(fd);
  if (file == nullptr) {
    lock.unlock();
    return ::read(fd, buf, size);
  }
  Unit& unit = *file->unit;
  ++unit.inputReads;
  if (unit.unplugged) return 0;
  if (unit.input.empty()) return Fail(EAGAIN);
  size_t got = 0;
  auto* out = static_cast<unsigned char*>(buf);
  while (!unit.input.empty() && (got == 0 || got + unit.input.front().size() <= size)) {
    const std::vector<unsigned char>& chunk = unit.input.front();
    const size_t n = std::min(chunk.size(), size - got);
    std::memcpy(out + got, chunk.data(), n);
    got += n;
    unit.input.pop_front();
  }
  m_bus.SignalInput(unit);
  return static_cast<ssize_t>(got);
}

ssize_t FakeHidBus::ZtFace::Write(int fd, const void* buf, size_t size) {
  const ssize_t written = [&]() -> ssize_t {
    std::lock_guard<std::recursive_mutex> lock(m_bus.m_lock);
    if (m_bus.Find(fd) != nullptr) return Fail(EINVAL);
    return ::write(fd, buf, size);
  }();
  if (written > 0) {
    std::lock_guard<std::recursive_mutex> lock(m_bus.m_lock);
    ++m_bus.m_pipeWrites;
  }
  return written;
}

int FakeHidBus::PipeWrites() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_pipeWrites;
}

int FakeHidBus::ZtFace::Ioctl(int fd, unsigned long request, void* arg) {
  std::lock_guard<std::recursive_mutex> lock(m_bus.m_lock);
  File* file = m_bus.Find(fd);
  if (file == nullptr) return Fail(EBADF);
  Unit& unit = *file->unit;
  size_t size = 0;
  if (request == HIDIOCSUSAGE) size = sizeof(hiddev_usage_ref);
  if (request == HIDIOCSREPORT) size = sizeof(hiddev_report_info);
  const auto* bytes = static_cast<const unsigned char*>(arg);
  Unit::Request record = {request, std::vector<unsigned char>(bytes, bytes + (arg != nullptr ? size : 0)),
                          false, m_bus.m_requestOrder++};
  const bool known = request == HIDIOCGDEVINFO || request == HIDIOCSUSAGE || request == HIDIOCSREPORT;
  int error = 0;
  if (unit.failing.count(request) != 0)
    error = EIO;
  else if (unit.unplugged)
    error = ENODEV;
  else if (!known || arg == nullptr)
    error = EINVAL;
  record.ok = error == 0;
  unit.requests.push_back(record);
  if (error != 0) return Fail(error);
  if (request == HIDIOCGDEVINFO) {
    auto* info = static_cast<hiddev_devinfo*>(arg);
    *info = {};
    info->vendor = static_cast<int16_t>(unit.vendor);
    info->product = static_cast<int16_t>(unit.product);
    info->version = static_cast<int16_t>(unit.version);
  } else if (request == HIDIOCSUSAGE) {
    const auto* ref = static_cast<const hiddev_usage_ref*>(arg);
    unit.out[{static_cast<int>(ref->field_index), static_cast<int>(ref->usage_index)}] = ref->value;
  }
  return 0;
}

int FakeHidBus::ZtFace::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  return ::poll(fds, count, timeoutMs);
}

int FakeHidBus::ZtFace::Pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC); }

void FakeHidBus::ZtFace::SleepUs(long us) {
  {
    std::lock_guard<std::recursive_mutex> lock(m_bus.m_lock);
    m_bus.m_hidSleeps.push_back(us);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

long long FakeHidBus::ZtFace::NowMs() { return RealMs(); }

}  // namespace hidsim
