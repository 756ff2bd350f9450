// Interface.cpp: discovery over hiddev and hidraw, recorded devices, input waiting.
#include "Interface.h"

#include <fcntl.h>
#include <linux/hiddev.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kHiddevNodes = 16;
constexpr long kFoundPauseMs = 1000;

bool InList(unsigned value, const unsigned short* ids, unsigned n) {
  for (unsigned i = 0; i < n; ++i)
    if (ids[i] == value) return true;
  return false;
}

/// A udev attribute as a number: hex text without "0x"; false when absent or not hex.
bool ParseHex(const std::string& text, unsigned* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0' && *end != '\n') return false;
  *value = static_cast<unsigned>(parsed);
  return true;
}

}  // namespace

CInterface::~CInterface() { CInterface::Close(); }

void CInterface::Close() {
  if (m_fd >= 0) m_sys.Close(m_fd);
  m_fd = -1;
}

int CInterface::Open() {
  m_fd = m_sys.Open(m_path, O_RDWR);
  return m_fd < 0 ? kHidOpenFailed : kHidOk;
}

void CInterface::GetVersion(int* major, int* minor) {
  *major = ((m_version >> 12) & 0xF) * 10 + ((m_version >> 8) & 0xF);
  *minor = ((m_version >> 4) & 0xF) * 10 + (m_version & 0xF);
}

int CInterface::WaitForInput(int timeoutMs) {
  pollfd p = {m_fd, POLLIN, 0};
  const int ready = m_sys.Poll(&p, 1, timeoutMs);
  if (ready == 0) return kHidTimeout;
  if (ready < 0 || (p.revents & POLLIN) == 0) return kHidIoFailed;
  return kHidOk;
}

void CInterface::RecordCurrent() { m_found.push_back({m_version, m_path}); }

bool CInterface::SelectRecorded(bool first) {
  m_cursor = first ? 0 : m_cursor + 1;
  if (m_cursor >= m_found.size()) {
    m_cursor = m_found.size();
    return false;
  }
  m_path = m_found[m_cursor].path;
  m_version = m_found[m_cursor].version;
  return true;
}

void CInterface::ClearRecorded() {
  m_found.clear();
  m_cursor = 0;
}

int CHIDinterface::FindFirstOf(unsigned* productId, const unsigned short* ids, unsigned n) {
  m_searchPosition = 0;
  return FindNextOf(productId, ids, n);
}

int CHIDinterface::FindNextOf(unsigned* productId, const unsigned short* ids, unsigned n) {
  static const char* const kNodeNames[] = {"/dev/usb/hiddev%d", "/dev/usb/hid/hiddev%d", "/dev/hiddev%d"};
  Close();
  while (m_searchPosition < kHiddevNodes) {
    const int number = m_searchPosition++;
    for (const char* pattern : kNodeNames) {
      char name[32];
      std::snprintf(name, sizeof name, pattern, number);
      m_path = name;
      m_fd = m_sys.Open(m_path, O_RDWR);
      if (m_fd >= 0) break;
    }
    if (m_fd < 0) continue;
    hiddev_devinfo info = {};
    // The header declares vendor, product and version signed: from 0x8000 on they
    // would turn negative.
    if (m_sys.Ioctl(m_fd, HIDIOCGDEVINFO, &info) >= 0 && static_cast<uint16_t>(info.vendor) == kHidVendor &&
        InList(static_cast<uint16_t>(info.product), ids, n)) {
      m_version = static_cast<uint16_t>(info.version);
      m_sys.SleepMs(kFoundPauseMs);
      *productId = static_cast<uint16_t>(info.product);
      return kHidOk;
    }
    Close();
  }
  return kHidNoDevice;
}

int CHIDinterface::SetFunctionSwitch(bool) { return kHidBadArgument; }

int CHIDinterface::SetReportFlags() {
  int flags = HIDDEV_FLAGS;
  return m_sys.Ioctl(m_fd, HIDIOCSFLAG, &flags) < 0 ? kHidIoFailed : kHidOk;
}

int CHIDinterface::Usage(unsigned long request, unsigned reportType, int* value, int field, int usage) {
  hiddev_usage_ref ref = {};
  ref.report_type = reportType;
  ref.report_id = 0;
  ref.field_index = static_cast<unsigned>(field);
  ref.usage_index = static_cast<unsigned>(usage);
  ref.value = *value;
  if (m_sys.Ioctl(m_fd, request, &ref) < 0) return kHidIoFailed;
  *value = ref.value;
  return kHidOk;
}

int CHIDinterface::SetOutputUsage(int value, int field, int usage) {
  return Usage(HIDIOCSUSAGE, HID_REPORT_TYPE_OUTPUT, &value, field, usage);
}

int CHIDinterface::GetOutputUsage(int* value, int field, int usage) {
  return Usage(HIDIOCGUSAGE, HID_REPORT_TYPE_OUTPUT, value, field, usage);
}

int CHIDinterface::GetInputUsage(int* value, int field, int usage) {
  return Usage(HIDIOCGUSAGE, HID_REPORT_TYPE_INPUT, value, field, usage);
}

int CHIDinterface::SendReport() {
  hiddev_report_info info = {HID_REPORT_TYPE_OUTPUT, 0, 0};
  return m_sys.Ioctl(m_fd, HIDIOCSREPORT, &info) < 0 ? kHidIoFailed : kHidOk;
}

int CHIDinterface::FetchInputReport() {
  hiddev_report_info info = {HID_REPORT_TYPE_INPUT, 0, 0};
  return m_sys.Ioctl(m_fd, HIDIOCGREPORT, &info) < 0 ? kHidIoFailed : kHidOk;
}

void CHIDinterface::DrainInput() {
  // A device that keeps signalling input but gives nothing must not hold the sender.
  int failed = 0;
  while (failed < 6 && WaitForInput(0) == kHidOk) {
    hiddev_usage_ref ref = {};
    if (m_sys.Read(m_fd, &ref, sizeof ref) <= 0) ++failed;
  }
}

int CHIDinterface::ReadEvent(void* event, int timeoutMs) {
  const int waited = WaitForInput(timeoutMs);
  if (waited != kHidOk) return waited;
  return m_sys.Read(m_fd, event, sizeof(hiddev_event)) == static_cast<ssize_t>(sizeof(hiddev_event))
             ? kHidOk
             : kHidIoFailed;
}

int CRawInterface::FindFirstOf(unsigned* productId, const unsigned short* ids, unsigned n) {
  m_searchPosition = 0;
  return FindNextOf(productId, ids, n);
}

int CRawInterface::FindNextOf(unsigned* productId, const unsigned short* ids, unsigned n) {
  Close();
  int passed = 0;
  for (const HidrawEntry& entry : m_sys.Udev().ListHidraw()) {
    unsigned product = 0;
    unsigned vendor = 0;
    if (!ParseHex(entry.idProduct, &product) || !InList(product, ids, n)) continue;
    if (!ParseHex(entry.idVendor, &vendor) || vendor != kHidVendor) continue;
    // Without a device file (no udev data in a container) the node cannot be opened.
    if (entry.devnode.empty()) continue;
    if (passed++ < m_searchPosition) continue;
    unsigned version = 0;
    if (!ParseHex(entry.bcdDevice, &version)) version = 0;
    ++m_searchPosition;
    m_version = static_cast<uint16_t>(version);
    m_path = entry.devnode;
    *productId = product;
    return kHidOk;
  }
  return kHidNoDevice;
}

int CRawInterface::ReadExact(unsigned char* buf, int size, int timeoutMs) {
  int done = 0;
  while (done < size) {
    const int waited = WaitForInput(timeoutMs);
    if (waited != kHidOk) return waited;
    const ssize_t got = m_sys.Read(m_fd, buf + done, static_cast<size_t>(size - done));
    if (got < 1) return kHidIoFailed;
    done += static_cast<int>(got);
  }
  return kHidOk;
}
