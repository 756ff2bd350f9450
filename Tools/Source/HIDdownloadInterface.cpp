// HIDdownloadInterface.cpp: boot-loader search and the download protocol.
#include "HIDdownloadInterface.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

const unsigned short kLoaderIds[] = {0x20D};
constexpr int kResponseWaitMs = 1000;
constexpr long kCommandPauseMs = 50;
constexpr long kDataPauseMs = 40;
constexpr int kChunk = 15;

enum Command {
  kGetStatus = 0,
  kStart = 2,
  kData = 3,
  kEnd = 4,
  kFinish = 5,
  kCommand6 = 6,
  kReadBack = 7,
  kBeginBlock = 8,
  kGetType = 9,
  kBlockFirst = 0xA,
  kBlockNext = 0xB
};

}  // namespace

int CHIDdownloadInterface::SwitchToDownload() { return kHidBadArgument; }
int CHIDdownloadInterface::SetFunctionSwitch(bool) { return kHidBadArgument; }
int CHIDdownloadInterface::FindFirst(unsigned* productId) { return FindFirstOf(productId, kLoaderIds, 1); }
int CHIDdownloadInterface::FindNext(unsigned* productId) { return FindNextOf(productId, kLoaderIds, 1); }

int CHIDdownloadInterface::CheckType() {
  m_reportMode = SetReportFlags() != kHidOk;
  return GetType() == m_wantedType ? kHidOk : kHidNoDevice;
}

int CHIDdownloadInterface::FindType(unsigned short type) {
  m_wantedType = type;
  m_searchPosition = 0;
  return FindTypeNext();
}

int CHIDdownloadInterface::FindTypeNext() {
  unsigned product = 0;
  for (int r = FindNext(&product); r == kHidOk; r = FindNext(&product)) {
    if (CheckType() == kHidOk) return kHidOk;
    Close();
  }
  return kHidNoDevice;
}

int CHIDdownloadInterface::Send() {
  for (int i = 0; i < 16; ++i)
    if (SetOutputUsage(m_outReport[i], 0, i) != kHidOk) return kHidIoFailed;
  // A response left from the previous command must not pass for this one's.
  DrainInput();
  return SendReport();
}

int CHIDdownloadInterface::Receive() {
  const int waited = WaitForInput(kResponseWaitMs);
  if (waited != kHidOk && !(waited == kHidTimeout && m_reportMode)) return waited;
  if (FetchInputReport() != kHidOk) return kHidIoFailed;
  for (int i = 0; i < 16; ++i) {
    int value = 0;
    if (GetInputUsage(&value, 0, i) != kHidOk) return kHidIoFailed;
    m_inReport[i] = static_cast<unsigned char>(value);
  }
  return kHidOk;
}

int CHIDdownloadInterface::SendCommand(int command) {
  m_outReport[0] = static_cast<unsigned char>(command * 16);
  return Send();
}

int CHIDdownloadInterface::Exchange(int command) {
  const int r = SendCommand(command);
  return r == kHidOk ? Receive() : r;
}

int CHIDdownloadInterface::GetStatus() { return Exchange(kGetStatus) == kHidOk ? m_inReport[1] : -1; }

int CHIDdownloadInterface::GetType() {
  return Exchange(kGetType) == kHidOk ? m_inReport[1] | (m_inReport[2] << 8) : -1;
}

int CHIDdownloadInterface::Download(const std::vector<unsigned char>& image) {
  assert(image.size() >= 12 && "the caller checks the image header");
  m_reportMode = SetReportFlags() == kHidOk;
  m_outReport[0] = kStart << 4 | 2;
  m_outReport[1] = image[8];
  m_outReport[2] = image[9];
  if (Send() != kHidOk) return -3;
  m_sys.SleepMs(kCommandPauseMs);
  if (GetStatus() != 1) return -1;

  size_t offset = 0;
  size_t taken = 0;
  do {
    taken = std::min<size_t>(kChunk, image.size() - offset);
    if (taken == 0) break;
    m_outReport[0] = static_cast<unsigned char>(kData << 4 | taken);
    std::memcpy(m_outReport + 1, image.data() + offset, taken);
    offset += taken;
    if (Send() != kHidOk) return -3;
    m_sys.SleepMs(kDataPauseMs);
  } while (taken == kChunk);

  if (m_reportMode && GetStatus() != 1) return -3;
  if (SendCommand(kEnd) != kHidOk) return -3;
  m_sys.SleepMs(kCommandPauseMs);
  if (GetStatus() != 0) return -2;
  if (SendCommand(kFinish) != kHidOk) return -3;
  return 0;
}

int CHIDdownloadInterface::SendCommand6() { return SendCommand(kCommand6); }

int CHIDdownloadInterface::ReadBack(void* out, int* n) {
  if (Exchange(kReadBack) != kHidOk) return -1;
  const int count = std::min<int>(m_inReport[0], kChunk);
  std::memcpy(out, m_inReport + 1, static_cast<size_t>(count));
  *n = count;
  return count <= kChunk - 1 ? 1 : 0;
}

int CHIDdownloadInterface::WriteBlock(const void* data, int n) {
  if (SendCommand(kBeginBlock) != kHidOk) return 0;
  m_sys.SleepMs(kDataPauseMs);
  const auto* bytes = static_cast<const unsigned char*>(data);
  int offset = 0;
  bool first = true;
  for (;;) {
    const int take = std::min(kChunk, n - offset);
    m_outReport[0] = static_cast<unsigned char>((first ? kBlockFirst : kBlockNext) << 4 | take);
    if (take > 0) std::memcpy(m_outReport + 1, bytes + offset, static_cast<size_t>(take));
    offset += take;
    first = false;
    if (Send() != kHidOk) return 0;
    m_sys.SleepMs(kDataPauseMs);
    if (take < kChunk) break;
  }
  return GetStatus() == 0 ? 1 : 0;
}
