// GetDeviceAgentAsync.h: the sink of one asynchronous device-agent look-up of the control point,
// which hands the outcome to a Qt object on its own thread as a posted event.
#ifndef ZT_GUIENGINE_GETDEVICEAGENTASYNC_H
#define ZT_GUIENGINE_GETDEVICEAGENTASYNC_H

#include "GuiEngineExport.h"
#include "System/GuiEvents.h"
#include "System/IDeviceAgentAsync.h"
#include "System/Zentorr.h"

#include <QEvent>
#include <QMutex>

class DeviceAgent;
class QObject;

/// The outcome of a look-up (type 1931): the look-up's id, whether it found the device, and the
/// device agent with one reference for whoever takes it (released with the event otherwise).
class GUIENGINE_EXPORT CGetDeviceAgentAsyncEvent : public QEvent {
 public:
  CGetDeviceAgentAsyncEvent(unsigned uniqueId, bool success, DeviceAgent* agent);
  ~CGetDeviceAgentAsyncEvent() override;
  CGetDeviceAgentAsyncEvent(const CGetDeviceAgentAsyncEvent&) = delete;
  CGetDeviceAgentAsyncEvent& operator=(const CGetDeviceAgentAsyncEvent&) = delete;

  unsigned UniqueId() const { return m_uniqueId; }
  bool Success() const { return m_success; }
  DeviceAgent* Agent() const { return m_agent; }
  /// The agent and its reference go to the caller.
  DeviceAgent* TakeAgent();

 private:
  unsigned m_uniqueId;
  bool m_success;
  DeviceAgent* m_agent;
};

/// Counted; the control point holds a reference while the look-up runs, the starter another until
/// it lets the look-up go. The outcome arrives once, on the look-up's worker thread, and is posted to
/// the response object; `SetResponseObject(nullptr)` detaches it, after which nothing is posted.
class GUIENGINE_EXPORT CGetDeviceAgentAsync : public Zentorr<DynamicRef<MultiLock>>,
                                              public IDeviceAgentAsync {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  CGetDeviceAgentAsync() = default;
  CGetDeviceAgentAsync(const CGetDeviceAgentAsync&) = delete;
  CGetDeviceAgentAsync& operator=(const CGetDeviceAgentAsync&) = delete;

  void SetResponseObject(QObject* receiver);
  void SetUniqueId(unsigned uniqueId);
  unsigned GetUniqueId() const;

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void OnGetDeviceAgentAsync(const char* udn, DeviceAgent* agent) override;
  void OnGetDeviceAgentError(const char* udn, CRkException& error) override;

 protected:
  ~CGetDeviceAgentAsync() override = default;

 private:
  void Post(bool success, DeviceAgent* agent);

  mutable QMutex m_mutex;
  QObject* m_receiver = nullptr;
  unsigned m_uniqueId = 0;
};

#endif
