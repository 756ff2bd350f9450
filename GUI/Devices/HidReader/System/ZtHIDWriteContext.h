// ZtHIDWriteContext.h: writes HID output reports (lamps, brightness) to hiddev nodes, one usage at a
// time or as a queued batch.
#ifndef ZT_HID_ZTHIDWRITECONTEXT_H
#define ZT_HID_ZTHIDWRITECONTEXT_H

#include "System/IZtDevice.h"
#include "System/MutexVector.h"
#include "System/Zentorr.h"
#include "ZtHidExport.h"

#include <linux/hiddev.h>

class ZtHidSys;

/// One queued usage write.
class ZTHID_EXPORT ZtHIDWriteArgs {
 public:
  ZtHIDWriteArgs(ZTDEVICEHANDLE handle, unsigned field, unsigned usage, unsigned char value)
      : m_handle(handle), m_field(field), m_usage(usage), m_value(value) {}
  virtual ~ZtHIDWriteArgs();

  ZTDEVICEHANDLE m_handle;
  unsigned m_field;
  unsigned m_usage;
  unsigned char m_value;
};

class ZTHID_EXPORT ZtHIDWriteContext : public Zentorr<DynamicRef<MultiLock>> {
 public:
  explicit ZtHIDWriteContext(const ZTDEVICEHANDLE& handle);
  ~ZtHIDWriteContext() override;
  ZtHIDWriteContext(const ZtHIDWriteContext&) = delete;
  ZtHIDWriteContext& operator=(const ZtHIDWriteContext&) = delete;

  void SetDeviceHandle(const ZTDEVICEHANDLE& handle);
  int Push(const ZTDEVICEHANDLE& handle, const unsigned& field, const unsigned& usage,
           const unsigned char& value);
  int Push(const unsigned& field, const unsigned& usage, const unsigned char& value);
  void PopAll();
  /// Sets every queued usage, then sends each node's report once; the queue stays.
  int Execute();
  int Execute(const ZTDEVICEHANDLE& handle, const unsigned& field, const unsigned& usage,
              const unsigned char& value);
  int Execute(const unsigned& field, const unsigned& usage, const unsigned char& value);
  /// Sends the output report; it reads nothing.
  int GetReport(const ZTDEVICEHANDLE& handle);
  int GetReport();
  int fillHIDStruct(const unsigned& field, const unsigned& usage, const unsigned char& value,
                    hiddev_usage_ref& ref);
  int fillHIDStruct(ZtHIDWriteArgs* args, hiddev_usage_ref& ref);
  void resetReportInfo();

 private:
  ZtHidSys& m_sys;
  ZTDEVICEHANDLE m_handle;
  MutexVector<ZtHIDWriteArgs*>* m_queue;
  hiddev_report_info m_reportInfo;
};

#endif
