// DvrDeviceModel.h: a recorder's device settings as the administration tabs hold them; no change
// tracking and no checks. Each value has a getter and a setter of the same name that returns what
// it stored.
#ifndef ZT_ADMINVIEW_DVRDEVICEMODEL_H
#define ZT_ADMINVIEW_DVRDEVICEMODEL_H

#include <QString>

class DvrDeviceModel {
 public:
  DvrDeviceModel() = default;
  virtual ~DvrDeviceModel() = default;

#define ZT_DVR_DEVICE_VALUE(Type, Name)  \
  Type Name() const { return m_##Name; } \
  Type Name(Type value) {                \
    m_##Name = value;                    \
    return m_##Name;                     \
  }
  ZT_DVR_DEVICE_VALUE(QString, Name)
  ZT_DVR_DEVICE_VALUE(int, StorageTimeMinutes)
  ZT_DVR_DEVICE_VALUE(bool, OstrelStor)
  ZT_DVR_DEVICE_VALUE(int, OstrelStorDelayHours)
  ZT_DVR_DEVICE_VALUE(bool, DeleteVideo)
  ZT_DVR_DEVICE_VALUE(int, DeleteVideoAfterDays)
  ZT_DVR_DEVICE_VALUE(bool, DeleteLockedVideo)
  ZT_DVR_DEVICE_VALUE(int, DeleteLockedVideoAfterDays)
  ZT_DVR_DEVICE_VALUE(int, SerialPortBps)
  ZT_DVR_DEVICE_VALUE(int, SerialPortDataBits)
  ZT_DVR_DEVICE_VALUE(QString, SerialPortParity)
  ZT_DVR_DEVICE_VALUE(int, SerialPortStopBits)
#undef ZT_DVR_DEVICE_VALUE

 private:
  QString m_Name;
  int m_StorageTimeMinutes = 0;
  bool m_OstrelStor = false;
  int m_OstrelStorDelayHours = 0;
  bool m_DeleteVideo = false;
  int m_DeleteVideoAfterDays = 0;
  bool m_DeleteLockedVideo = false;
  int m_DeleteLockedVideoAfterDays = 0;
  int m_SerialPortBps = 0;
  int m_SerialPortDataBits = 0;
  QString m_SerialPortParity;
  int m_SerialPortStopBits = 0;
};

#endif
