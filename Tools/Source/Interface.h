// Interface.h: the base classes of the HID panel family: discovery, opening, version
// and input waiting, over hiddev (CHIDinterface) and hidraw (CRawInterface).
#ifndef ZT_TOOLS_INTERFACE_H
#define ZT_TOOLS_INTERFACE_H

#include "HidSys.h"

#include <cstdint>
#include <string>
#include <vector>

/// Result codes of the panel classes' operations.
enum HidResult {
  kHidOk = 0,
  kHidBadArgument = 1,  // or not supported
  kHidOpenFailed = 2,
  kHidIoFailed = 3,
  kHidNoDevice = 4,
  kHidTimeout = 5,
};

/// USB vendor of the console's HID devices.
constexpr unsigned kHidVendor = 0x136A;

/// One device of the console's HID hardware, found by product id and opened
/// through `HidSys`. Operations answer `HidResult` codes and never log, print or
/// throw. Found devices can be recorded and visited later, so that a tool can
/// collect every match before it changes any of them.
class CInterface {
 public:
  explicit CInterface(HidSys& sys) : m_sys(sys) {}
  virtual ~CInterface();
  CInterface(const CInterface&) = delete;
  CInterface& operator=(const CInterface&) = delete;

  virtual void Close();
  /// Opens Path() read-write: 0, or 2 when it cannot be opened.
  virtual int Open();
  virtual int SwitchToDownload() = 0;
  virtual int FindFirst(unsigned* productId) = 0;
  virtual int FindNext(unsigned* productId) = 0;
  /// The current device's firmware version, decoded from its BCD value.
  virtual void GetVersion(int* major, int* minor);
  virtual int FindFirstOf(unsigned* productId, const unsigned short* ids, unsigned n) = 0;
  virtual int FindNextOf(unsigned* productId, const unsigned short* ids, unsigned n) = 0;
  /// 0 when input is ready within `timeoutMs`, 5 on time-out, 3 on error.
  virtual int WaitForInput(int timeoutMs);

  void RecordCurrent();
  /// Moves to the first (or next) recorded device and makes it current; false at the end.
  bool SelectRecorded(bool first);
  void ClearRecorded();

  const std::string& Path() const { return m_path; }
  uint16_t Version() const { return m_version; }
  bool IsOpen() const { return m_fd >= 0; }

 protected:
  HidSys& m_sys;
  int m_fd = -1;
  /// hiddev: number of the next node to try; hidraw: matches to pass over.
  int m_searchPosition = 0;
  std::string m_path;
  uint16_t m_version = 0;

 private:
  struct FoundDevice {
    uint16_t version;
    std::string path;
  };
  std::vector<FoundDevice> m_found;
  size_t m_cursor = 0;
};

/// A device driven through the kernel's hiddev interface: report fields and
/// usages set and read by ioctl, always report id 0.
class CHIDinterface : public CInterface {
 public:
  using CInterface::CInterface;

  int FindFirstOf(unsigned* productId, const unsigned short* ids, unsigned n) override;
  int FindNextOf(unsigned* productId, const unsigned short* ids, unsigned n) override;
  virtual int SetFunctionSwitch(bool on);

  /// Report and usage-reference delivery: 0 or 3.
  int SetReportFlags();
  int SetOutputUsage(int value, int field, int usage);
  int GetOutputUsage(int* value, int field, int usage);
  int GetInputUsage(int* value, int field, int usage);
  /// Sends the output report with the elements set so far.
  int SendReport();
  /// Fetches the input report from the device into the input usages.
  int FetchInputReport();
  /// Discards pending input; never fails.
  void DrainInput();
  /// One 8-byte hiddev event, waiting at most `timeoutMs` for it.
  int ReadEvent(void* event, int timeoutMs);

 private:
  int Usage(unsigned long request, unsigned reportType, int* value, int field, int usage);
};

/// A device driven through hidraw: whole reports written and read as bytes,
/// found with udev.
class CRawInterface : public CInterface {
 public:
  using CInterface::CInterface;

  int FindFirstOf(unsigned* productId, const unsigned short* ids, unsigned n) override;
  int FindNextOf(unsigned* productId, const unsigned short* ids, unsigned n) override;
  /// Reads exactly `size` bytes, waiting at most `timeoutMs` before each read.
  int ReadExact(unsigned char* buf, int size, int timeoutMs);
};

#endif
