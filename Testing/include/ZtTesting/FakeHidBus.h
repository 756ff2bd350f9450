// FakeHidBus.h: a simulated HID bus with two faces over one state: the front-panel
// tools' HidSys (hiddev devices and their boot loaders as state machines, hidraw
// panels over socket pairs, fault switches and a virtual clock) and the HID reader
// library's ZtHidSys (hiddev nodes by path that deliver fed records, answer the
// device-information, usage and report requests, record every request and can fail
// one on purpose or be unplugged).
#ifndef ZT_TESTING_FAKEHIDBUS_H
#define ZT_TESTING_FAKEHIDBUS_H

#include "HidSys.h"
#include "System/ZtHidSys.h"

#include <linux/hiddev.h>
#include <sys/ioctl.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hidsim {

constexpr uint16_t kVendor = 0x136A;
constexpr uint16_t kLoaderProduct = 0x20D;

enum class Fault {
  kNone,
  kRefuseSwitch,    // the switch to the boot loader fails to send
  kNeverAppear,     // the device leaves for its boot loader, which never shows
  kBadStartStatus,  // the boot loader answers status 2 after the start command
  kBadEndStatus,    // ... and 3 after the end of the image
  kFailDataIoctl,   // sending an image data report fails
  kRejectFlags,     // the boot loader refuses report flags
  kShortWrite,      // a hidraw write gives one byte less
  kSilent,          // the boot loader never answers
  kStuckInput,      // the device signals input that cannot be read
};

/// (field, usage) -> value of one report.
using Usages = std::map<std::pair<int, int>, int>;

/// One report the tool sent, as the device saw it (or would have: `delivered`
/// false for a failed send).
struct SentReport {
  long long atMs;
  bool toLoader;
  Usages usages;
  bool delivered;
};

/// One simulated device: its application face (a hiddev node or a hidraw node)
/// and, while it runs its boot loader, its boot-loader face (a hiddev node).
struct Unit {
  enum class State { kApp, kSwitching, kLoader, kRebooting };

  bool raw = false;
  std::string appPath;
  std::string loaderPath;
  uint16_t vendor = kVendor;
  uint16_t product = 0;
  uint16_t version = 0;  // BCD, as bcdDevice
  Fault fault = Fault::kNone;
  long long loaderDelayMs = 3000;  // from the switch until the boot loader shows
  long long returnDelayMs = 500;   // from the finish until the device is back

  State state = State::kApp;
  long long changeAtMs = 0;
  unsigned generation = 0;

  Usages out;
  Usages in;
  std::deque<hiddev_event> events;
  std::vector<SentReport> sent;
  std::vector<std::vector<unsigned char>> rawWrites;

  // The HID reader's face: what a read hands out (whole chunks, as many as fit), whether the
  // node reports end of file, the requests that fail with EIO, and every request made.
  struct Request {
    unsigned long request;
    std::vector<unsigned char> arg;  // the record as it was passed
    bool ok;
    long order;  // across all nodes of the bus
  };
  std::deque<std::vector<unsigned char>> input;
  bool unplugged = false;
  std::set<unsigned long> failing;
  std::vector<Request> requests;
  int inputReads = 0;

  // The boot loader's side.
  int status = 0;
  std::vector<unsigned char> received;
  std::vector<unsigned char> loaded;  // the last image finished
  /// The boot loader's answer to a read-back: the 16 bytes of its report as given (byte 0 the
  /// count), zeros after them.
  std::vector<unsigned char> readBack;
  int downloadsFinished = 0;

  /// The special function codes of the reports sent to the application face.
  std::vector<int> SpecialCodes() const;
  /// Byte 0 of every report sent to the boot loader.
  std::vector<int> LoaderCommands() const;
  /// The 16 bytes of a boot-loader report.
  static std::vector<unsigned char> LoaderBytes(const SentReport& report);
};

/// HidSys over simulated devices. The virtual clock moves only by SleepMs and by
/// waits for input; with Clock::kReal the pauses are real.
class FakeHidBus : public HidSys, public UdevSource {
 public:
  enum class Clock { kVirtual, kReal };
  explicit FakeHidBus(Clock clock = Clock::kVirtual);
  ~FakeHidBus() override;
  FakeHidBus(const FakeHidBus&) = delete;
  FakeHidBus& operator=(const FakeHidBus&) = delete;

  Unit& AddHiddev(const std::string& path, uint16_t product, uint16_t version, uint16_t vendor = kVendor);
  /// A device already in its boot loader, of device type `type`.
  Unit& AddBootLoader(const std::string& path, uint16_t type);
  /// A hidraw panel; its boot loader shows as the hiddev node `loaderPath`.
  Unit& AddHidraw(const std::string& devnode, uint16_t product, uint16_t version,
                  const std::string& loaderPath = "", uint16_t vendor = kVendor);
  /// A hidraw entry as udev lists it, served by no device.
  void AddUdevEntry(const HidrawEntry& entry);
  /// Runs `action` once the clock reaches `atMs`.
  void At(long long atMs, std::function<void()> action);

  const std::vector<std::string>& OpenAttempts() const { return m_openAttempts; }
  size_t OpenFiles() const { return m_files.size(); }
  int UdevListings() const { return m_listings; }
  int Reads() const { return m_reads; }
  /// Every pause asked for, in order.
  const std::vector<long> Sleeps() const { return m_sleeps; }

  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  ssize_t Read(int fd, void* buf, size_t size) override;
  ssize_t Write(int fd, const void* buf, size_t size) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
  void SleepMs(long ms) override;
  long long NowMs() override;
  UdevSource& Udev() override { return *this; }
  std::vector<HidrawEntry> ListHidraw() override;

  /// The HID reader library's face. Its calls may come from any thread; the bus's own
  /// operations below lock the same state. Descriptors it does not know (pipes) get the
  /// real calls, and its pauses and clock are real.
  ZtHidSys& ZtHid() { return m_zt; }
  /// A hiddev node at `path` for the reader's face.
  Unit& AddHidNode(const std::string& path, uint16_t product, uint16_t vendor = kVendor);
  /// Queues one chunk of bytes for the node's next read.
  void FeedBytes(const std::string& path, const std::vector<unsigned char>& bytes);
  /// Queues the 8-byte records (usage, value) as one chunk.
  void Feed(const std::string& path, const std::vector<std::pair<uint32_t, int32_t>>& records);
  /// From now on the node is always readable and reads give end of file.
  void Unplug(const std::string& path);
  /// Makes `request` fail with EIO on the node.
  void FailRequest(const std::string& path, unsigned long request);
  std::vector<Unit::Request> Requests(const std::string& path);
  /// The node's lamp writes from its `from`th request on: "u f,i=v" a usage set, "r" a report sent.
  std::vector<std::string> LampWrites(const std::string& path, size_t from = 0);
  int InputReads(const std::string& path);
  /// The reader face's pauses, in microseconds.
  std::vector<long> HidSleeps();
  /// Writes the reader face passed on to descriptors of no node (its command pipe).
  int PipeWrites();

 private:
  struct File {
    Unit* unit;
    bool loaderFace;
    unsigned generation;
    int simEnd;  // the simulator's end of a hidraw socket pair, else -1
    int flags;
    bool signalled = false;  // the reader face's descriptor is readable
  };

  class ZtFace : public ZtHidSys {
   public:
    explicit ZtFace(FakeHidBus& bus) : m_bus(bus) {}
    int Open(const char* path, int flags) override;
    int Close(int fd) override;
    ssize_t Read(int fd, void* buf, size_t size) override;
    ssize_t Write(int fd, const void* buf, size_t size) override;
    int Ioctl(int fd, unsigned long request, void* arg) override;
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
    int Pipe(int fds[2]) override;
    void SleepUs(long us) override;
    long long NowMs() override;

   private:
    FakeHidBus& m_bus;
  };

  Unit* UnitAt(const std::string& path);
  void SignalInput(Unit& unit);

  void Advance(long long ms);
  void RunDue();
  void Settle(Unit& unit);
  File* Find(int fd);
  bool Stale(const File& file);
  int HandleReport(File& file);
  void LoaderCommand(Unit& unit);
  void AppSpecial(Unit& unit, int code);
  void RawReport(File& file);
  bool Readable(int fd);

  Clock m_clock;
  long long m_now = 0;
  long long m_realStart = 0;
  std::vector<std::unique_ptr<Unit>> m_units;
  struct UdevSlot {
    Unit* unit;
    HidrawEntry fixed;
  };
  std::vector<UdevSlot> m_udev;
  std::map<int, File> m_files;
  std::vector<std::pair<long long, std::function<void()>>> m_actions;
  std::vector<std::string> m_openAttempts;
  std::vector<long> m_sleeps;
  int m_listings = 0;
  int m_reads = 0;
  std::recursive_mutex m_lock;
  std::vector<long> m_hidSleeps;
  long m_requestOrder = 0;
  int m_pipeWrites = 0;
  ZtFace m_zt{*this};
};

}  // namespace hidsim

#endif
