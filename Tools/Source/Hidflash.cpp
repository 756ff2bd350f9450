// Hidflash.cpp: the firmware downloader: version check, switch to the boot
// loader, download with retries, for every attached device of one type.
#include "HIDdownloadInterface.h"
#include "LedPanelInterface.h"
#include "PanelInterface.h"
#include "Tools.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kMajor = 0;
constexpr int kMinor = 4;
constexpr int kSwitchAttempts = 3;
constexpr long kSwitchPauseMs = 5000;
constexpr int kSearchPasses = 20;
constexpr long kPassPauseMs = 1000;
constexpr long kFoundLoaderPauseMs = 2000;
constexpr int kDownloadAttempts = 3;
// Offsets of the image header: device type (little-endian), major, minor.
constexpr size_t kTypeOffset = 8;
constexpr size_t kMajorOffset = 10;
constexpr size_t kMinorOffset = 11;
constexpr size_t kHeaderSize = 12;

const unsigned kProductIds[] = {0x20B, 0x207, 0x20F, 0x210, 0x211, 0x21D};

const char* const kUsage[] = {
    "Usage is binfile devtype force [showflags]",
    "\tbinfile is binary firmware filename",
    "\tdevtype is device type being downloaded:",
    "\t\t0 - front panel",
    "\t\t1 - gizmo",
    "\t\t2 - keypad",
    "\t\t3 - joystick",
    "\t\t4 - jog shuttle",
    "\t\t5 - LED front panel",
    "\tforce is 1 to force download (despite version numbers),\n\t\t0 otherwise",
    "\tshowflags bit flags:",
    "\t\tbit 0 - send messages to syslog",
    "\t\tbit 1 - send messages to stdout",
    "\t\tdefault value is 3 (send to both)",
};

class Downloader {
 public:
  Downloader(HidSys& sys, FILE* out) : m_sys(sys), m_out(out) {}

  int Run(int argc, char** argv);

 private:
  void Message(int priority, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void Usage();
  std::unique_ptr<CInterface> MakeDevice(unsigned devtype);
  int UpdateNormal(CInterface& device, unsigned expected);
  int UpdateLoaders();
  /// Opens each recorded device in turn and runs `load` on it: the first non-zero
  /// error, or 0.
  template <class Load>
  int ForEachRecorded(CInterface& device, Load load);
  bool WantLoad(CInterface& device);
  int SwitchToLoader(CInterface& device, CHIDdownloadInterface& loader);
  int DownloadWithRetries(CHIDdownloadInterface& loader);

  HidSys& m_sys;
  FILE* m_out;
  unsigned long m_showFlags = 3;
  unsigned long m_force = 0;
  std::vector<unsigned char> m_image;
  unsigned m_imageType = 0;
  int m_count = 0;
};

/// An unsigned decimal argument: false when no number is found or anything follows
/// it. A number is stored even when text follows it.
bool ParseNumber(const char* text, unsigned long* value) {
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(text, &end, 10);
  if (end == text) return false;
  *value = parsed;
  return *end == '\0';
}

bool ReadFile(const char* path, std::vector<unsigned char>* data) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  unsigned char buf[4096];
  size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, file)) > 0) data->insert(data->end(), buf, buf + got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

void Downloader::Message(int priority, const char* format, ...) {
  va_list args;
  if ((m_showFlags & 2) != 0) {
    va_start(args, format);
    std::vfprintf(m_out, format, args);
    va_end(args);
    std::fputc('\n', m_out);
    std::fflush(m_out);
  }
  if ((m_showFlags & 1) != 0) {
    va_start(args, format);
    vsyslog(priority, format, args);
    va_end(args);
  }
}

void Downloader::Usage() {
  for (const char* line : kUsage) Message(LOG_INFO, "%s", line);
}

std::unique_ptr<CInterface> Downloader::MakeDevice(unsigned devtype) {
  switch (devtype) {
    case 0:
      return std::make_unique<CPanelInterface>(m_sys);
    case 1:
      return std::make_unique<CGizmoInterface>(m_sys);
    case 5:
      return std::make_unique<CLedPanelInterface>(m_sys);
    default:
      return std::make_unique<CKbdInterface>(m_sys);
  }
}

int Downloader::Run(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    Message(LOG_WARNING, "Wrong number of arguments");
    Usage();
    return 2;
  }
  if (argc == 5 && !ParseNumber(argv[4], &m_showFlags)) {
    Message(LOG_WARNING, "Bad show flags");
    Usage();
    return 2;
  }
  Message(LOG_INFO, "Version %d.%02d started", kMajor, kMinor);
  if (!ReadFile(argv[1], &m_image)) {
    Message(LOG_WARNING, "Could not open file %s", argv[1]);
    return 2;
  }
  unsigned long devtype = 0;
  if (!ParseNumber(argv[2], &devtype) || devtype > 5) {
    Message(LOG_WARNING, "Bad device type");
    Usage();
    return 2;
  }
  if (!ParseNumber(argv[3], &m_force)) {
    Message(LOG_WARNING, "Bad force load flag");
    Usage();
    return 2;
  }
  // The header holds the type and version; a shorter file is no image.
  if (m_image.size() < kHeaderSize) {
    Message(LOG_WARNING, "File %s too short", argv[1]);
    return 2;
  }
  const unsigned expected = kProductIds[devtype];
  std::unique_ptr<CInterface> device = MakeDevice(static_cast<unsigned>(devtype));
  m_imageType = m_image[kTypeOffset] | (m_image[kTypeOffset + 1] << 8);
  if (m_imageType != expected) {
    Message(LOG_WARNING, "Device types from argument and file do not match");
    return 2;
  }

  int result = UpdateNormal(*device, expected);
  const int loaders = UpdateLoaders();
  if (result == 0) result = loaders;
  if (m_count == 0) {
    Message(LOG_WARNING, "No devices found");
    result = 4;
  }
  if (result != 0)
    Message(LOG_WARNING, "Download failed");
  else
    Message(LOG_INFO, "Download successful");
  return result;
}

int Downloader::UpdateNormal(CInterface& device, unsigned expected) {
  // Every device is recorded before any is touched: one in its boot loader
  // leaves the search.
  unsigned product = 0;
  for (int r = device.FindFirst(&product); r == kHidOk; r = device.FindNext(&product))
    if (product == expected) device.RecordCurrent();
  device.Close();

  CHIDdownloadInterface loader(m_sys);
  return ForEachRecorded(device, [&] {
    if (!WantLoad(device)) {
      Message(LOG_INFO, "New version already installed, no download done\n");
      return 0;
    }
    int error = SwitchToLoader(device, loader);
    if (error == 0) error = DownloadWithRetries(loader);
    loader.Close();
    return error;
  });
}

template <class Load>
int Downloader::ForEachRecorded(CInterface& device, Load load) {
  int result = 0;
  for (bool more = device.SelectRecorded(true); more; more = device.SelectRecorded(false)) {
    int error = 4;
    if (device.Open() == kHidOk) {
      ++m_count;
      error = load();
      device.Close();
    }
    // One device's failure does not stop the others; the first one counts.
    if (result == 0) result = error;
  }
  return result;
}

bool Downloader::WantLoad(CInterface& device) {
  int major = 0;
  int minor = 0;
  device.GetVersion(&major, &minor);
  const int imageMajor = m_image[kMajorOffset];
  const int imageMinor = m_image[kMinorOffset];
  const long have = major * 65536L + minor;
  const long offered = imageMajor * 65536L + imageMinor;
  if (have < offered) {
    Message(LOG_INFO, "Upgrading device from version %d.%02d to version %d.%02d", major, minor, imageMajor,
            imageMinor);
    return true;
  }
  if (have == offered) {
    if (m_force != 0)
      Message(LOG_INFO, "Device and file versions are the same (%d.%02d), forcing load", major, minor);
    else
      Message(LOG_INFO, "Device and file versions are the same (%d.%02d)", major, minor);
    return m_force != 0;
  }
  if (m_force != 0)
    Message(LOG_INFO, "Forcing load from version %d.%02d to earlier version %d.%02d", major, minor,
            imageMajor, imageMinor);
  else
    Message(LOG_INFO, "Device version (%d.%02d) is later than file version (%d.%02d)", major, minor,
            imageMajor, imageMinor);
  return m_force != 0;
}

int Downloader::SwitchToLoader(CInterface& device, CHIDdownloadInterface& loader) {
  bool switched = false;
  for (int i = 0; i < kSwitchAttempts && !switched; ++i) switched = device.SwitchToDownload() == kHidOk;
  if (!switched) {
    Message(LOG_WARNING, "Could not send switch to download command");
    return 4;
  }
  device.Close();
  m_sys.SleepMs(kSwitchPauseMs);
  for (int pass = 0; pass < kSearchPasses; ++pass) {
    unsigned product = 0;
    for (int r = loader.FindFirst(&product); r == kHidOk; r = loader.FindNext(&product)) {
      // Here a failed flag setting selects report mode; the download itself decides anew.
      loader.m_reportMode = loader.SetReportFlags() != kHidOk;
      const int type = loader.GetType();
      if (type < 0) {
        loader.Close();
        break;
      }
      if (static_cast<unsigned>(type) == m_imageType) {
        m_sys.SleepMs(kFoundLoaderPauseMs);
        return 0;
      }
      loader.Close();
    }
    m_sys.SleepMs(kPassPauseMs);
  }
  Message(LOG_WARNING, "Could not find download device after switch");
  return 4;
}

int Downloader::DownloadWithRetries(CHIDdownloadInterface& loader) {
  int first = 0;
  for (int i = 0; i < kDownloadAttempts; ++i) {
    const int r = loader.Download(m_image);
    if (r >= 0) return 0;
    if (i == 0) first = r;
  }
  switch (first) {
    case -1:
      Message(LOG_WARNING, "Bad status at download start");
      break;
    case -2:
      Message(LOG_WARNING, "Bad status at end of download");
      break;
    case -3:
      Message(LOG_WARNING, "I/O error during download");
      break;
    default:
      Message(LOG_WARNING, "Unknown download error %d", first);
      break;
  }
  return 4;
}

int Downloader::UpdateLoaders() {
  // Devices already waiting in their boot loader (an interrupted download) get the
  // image whatever they run.
  CHIDdownloadInterface loader(m_sys);
  for (int r = loader.FindType(static_cast<unsigned short>(m_imageType)); r == kHidOk;
       r = loader.FindTypeNext()) {
    loader.RecordCurrent();
    loader.Close();
  }
  return ForEachRecorded(loader, [&] { return DownloadWithRetries(loader); });
}

}  // namespace

int RunHidflash(int argc, char** argv, HidSys& sys, FILE* out) {
  Downloader downloader(sys, out);
  return downloader.Run(argc, argv);
}
