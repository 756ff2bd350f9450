// IZtDeviceReader.h: the HID reader as the device plug-ins call it. Callers in other libraries
// reach the operations by position: the order is part of the interface.
#ifndef ZT_HID_IZTDEVICEREADER_H
#define ZT_HID_IZTDEVICEREADER_H

#include "System/IZtDevice.h"
#include "ZtHidExport.h"

class ZtHIDWriteContext;

class ZTHID_EXPORT IZtDeviceReader {
 public:
  virtual ~IZtDeviceReader();
  virtual E_RESULT Initialize() = 0;
  virtual E_RESULT Run() = 0;
  virtual bool IsRunning() = 0;
  virtual E_RESULT Stop() = 0;
  virtual E_RESULT AddDevice(const int& vendor, const int& product, const IZtDevice* device,
                             ZTDEVICEHANDLE* handle) = 0;
  virtual E_RESULT RemoveDevice(const int& vendor, const int& product, const ZTDEVICEHANDLE& handle) = 0;
  virtual E_RESULT AddDevice(const char* path, const IZtDevice* device, ZTDEVICEHANDLE* handle) = 0;
  virtual E_RESULT RemoveDevice(const ZTDEVICEHANDLE& handle) = 0;
  virtual E_RESULT DevicePlugged(const int& vendor, const int& product) = 0;
  virtual E_RESULT DeviceUnplugged(const int& vendor, const int& product) = 0;
  virtual E_RESULT CreateWriteContext(const ZTDEVICEHANDLE& handle, ZtHIDWriteContext** context) = 0;
  virtual E_RESULT DestroyWriteContext(ZtHIDWriteContext* context) = 0;
};

#endif
