// ZtHIDWriteContext.cpp: usage writes and output reports through the hiddev requests.
#include "System/ZtHIDWriteContext.h"

#include "System/MutexMap.h"
#include "System/RkException.h"
#include "System/ZtHidSys.h"
#include "System/ZtMutex.h"

#include <sys/ioctl.h>

#include <cstring>

#if defined(__x86_64__)
static_assert(HIDIOCGDEVINFO == 0x801C4803, "the device-information request");
static_assert(HIDIOCSUSAGE == 0x4018480C, "the set-usage request");
static_assert(HIDIOCSREPORT == 0x400C4808, "the send-report request");
static_assert(sizeof(hiddev_usage_ref) == 24, "the usage record");
static_assert(sizeof(hiddev_report_info) == 12, "the report record");
#endif

namespace {
// The report id of the first report of a node.
constexpr unsigned kFirstReport = 0x100;
}  // namespace

ZtHIDWriteArgs::~ZtHIDWriteArgs() {}

ZtHIDWriteContext::ZtHIDWriteContext(const ZTDEVICEHANDLE& handle)
    : m_sys(ZtHidSystem()), m_handle(handle), m_queue(new MutexVector<ZtHIDWriteArgs*>()), m_reportInfo{} {
  resetReportInfo();
}

ZtHIDWriteContext::~ZtHIDWriteContext() {
  PopAll();
  delete m_queue;
}

void ZtHIDWriteContext::SetDeviceHandle(const ZTDEVICEHANDLE& handle) { m_handle = handle; }

int ZtHIDWriteContext::Push(const ZTDEVICEHANDLE& handle, const unsigned& field, const unsigned& usage,
                            const unsigned char& value) {
  auto* args = new ZtHIDWriteArgs(handle, field, usage, value);
  CZtMutexAutoLock lock(m_queue->GetLock());
  try {
    m_queue->Push(args);
  } catch (CRkException&) {
    delete args;
    return 0;
  }
  return 1;
}

int ZtHIDWriteContext::Push(const unsigned& field, const unsigned& usage, const unsigned char& value) {
  return Push(m_handle, field, usage, value);
}

void ZtHIDWriteContext::PopAll() {
  CZtMutexAutoLock lock(m_queue->GetLock());
  try {
    while (m_queue->Empty() == 0) delete m_queue->Pop();
  } catch (CRkException&) {
  }
}

int ZtHIDWriteContext::Execute() {
  try {
    MutexMap<ZTDEVICEHANDLE, bool> owing;
    CZtMutexAutoLock lock(m_queue->GetLock());
    int result = 1;
    for (auto it = m_queue->First(); it != m_queue->Last(); ++it) {
      if (*it == nullptr) continue;
      hiddev_usage_ref ref;
      fillHIDStruct(*it, ref);
      if (m_sys.Ioctl((*it)->m_handle, HIDIOCSUSAGE, &ref) < 0) result = 0;
      owing.SetKeyValue((*it)->m_handle, true);
    }
    for (auto it = m_queue->First(); it != m_queue->Last(); ++it) {
      if (*it == nullptr) continue;
      bool marked = false;
      if (owing.HasKey((*it)->m_handle, marked) == 0 || !marked) continue;
      owing.SetKeyValue((*it)->m_handle, false);
      if (m_sys.Ioctl((*it)->m_handle, HIDIOCSREPORT, &m_reportInfo) < 0) result = 0;
    }
    return result;
  } catch (CRkException&) {
    return 0;
  }
}

int ZtHIDWriteContext::Execute(const ZTDEVICEHANDLE& handle, const unsigned& field, const unsigned& usage,
                               const unsigned char& value) {
  hiddev_usage_ref ref;
  fillHIDStruct(field, usage, value, ref);
  const bool usageSet = m_sys.Ioctl(handle, HIDIOCSUSAGE, &ref) >= 0;
  const bool reportSent = m_sys.Ioctl(handle, HIDIOCSREPORT, &m_reportInfo) >= 0;
  return usageSet && reportSent ? 1 : 0;
}

int ZtHIDWriteContext::Execute(const unsigned& field, const unsigned& usage, const unsigned char& value) {
  return Execute(m_handle, field, usage, value);
}

int ZtHIDWriteContext::GetReport(const ZTDEVICEHANDLE& handle) {
  return m_sys.Ioctl(handle, HIDIOCSREPORT, &m_reportInfo) >= 0 ? 1 : 0;
}

int ZtHIDWriteContext::GetReport() { return GetReport(m_handle); }

int ZtHIDWriteContext::fillHIDStruct(const unsigned& field, const unsigned& usage, const unsigned char& value,
                                     hiddev_usage_ref& ref) {
  std::memset(&ref, 0, sizeof ref);
  ref.report_type = HID_REPORT_TYPE_OUTPUT;
  ref.field_index = field;
  ref.usage_index = usage;
  ref.value = value;
  return 1;
}

int ZtHIDWriteContext::fillHIDStruct(ZtHIDWriteArgs* args, hiddev_usage_ref& ref) {
  if (args == nullptr) return -9;
  return fillHIDStruct(args->m_field, args->m_usage, args->m_value, ref);
}

void ZtHIDWriteContext::resetReportInfo() {
  m_reportInfo.report_type = HID_REPORT_TYPE_OUTPUT;
  m_reportInfo.report_id = kFirstReport;
  m_reportInfo.num_fields = 0;
}
