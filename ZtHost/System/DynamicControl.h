// DynamicControl.h: the process-wide queue of requests that switch embedded devices and services on and off.
#ifndef ZT_ZTHOST_DYNAMICCONTROL_H
#define ZT_ZTHOST_DYNAMICCONTROL_H

#include "System/UpnpDeviceDescription.h"
#include "System/Zentorr.h"
#include "System/ZtEventTimer.h"
#include "ZtHostExport.h"

#include <pthread.h>

#include <map>
#include <string>
#include <vector>

class ZentorrDevice;

/// The pending requests of one embedded device: requested state by item
/// name (a UDN or a service id), in byte order of the names.
class ZTHOST_EXPORT CStateContainer {
 public:
  std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE> m_states;
  std::string m_ownerUdn;
};

/// The request queue of the process. Embedded devices queue requests for
/// their own services and embedded devices; the queue's timer thread checks
/// them against what runs and hands each device its batch. Every stored
/// request moves the next scan to 5 seconds later, so a burst is applied
/// together; without requests a scan runs every 300 seconds.
///
/// One instance at a time (`Instance`); it lives while it is referenced and
/// its destructor joins the timer thread. Nothing here holds a reference to
/// the root device: the root's `Free` drops the device runtime's reference.
class ZTHOST_EXPORT CDynamicControl : public Zentorr<DynamicRef<MultiLock>> {
 public:
  /// Seconds from a stored request to the scan that takes it.
  static constexpr long kRequestDelay = 5;
  /// Seconds between scans when nothing is queued.
  static constexpr long kScanPeriod = 300;

  ~CDynamicControl() override;
  CDynamicControl(const CDynamicControl&) = delete;
  CDynamicControl& operator=(const CDynamicControl&) = delete;

  /// The singleton, made (with one reference for the caller, its timer
  /// started) when there is none; an existing one gets a reference when
  /// `addRef` is not 0.
  static CDynamicControl* Instance(int addRef);

  /// A release that ends the object runs under the instance lock, so that
  /// `Instance` never hands out an object being destroyed.
  RK_INT32 Release(RK_INT32 delta) override;

  /// Stores one request of `device` (null: nothing). The overwrite flag 0
  /// keeps a pending request for the same name and leaves the timer alone.
  virtual void AddToList(ZentorrDevice* device, const char* name, ZENTORR::DYNAMIC_UPNP_STATE state,
                         int overwrite);

  /// 1 when the named item of `device` exists and runs: a UDN among its
  /// direct embedded devices, a service id among its own services.
  int IsActive(ZentorrDevice* device, std::string name);
  /// Checks one container's requests against what runs and hands the
  /// fitting ones to its device. Never throws.
  void FilterProcessList(CStateContainer* container);
  /// Takes the whole queue and processes it, container by container.
  void DynamicControlScan();
  static void OnDynamicControlScanEntry(unsigned int id, void* context);

  /// When the next scan is due (seconds since the epoch; 0 none).
  long NextScanTime() const { return m_scanTimer.EtGetFireTime(1); }

 protected:
  CDynamicControl();

  ZentorrDevice* m_rootDevice;
  pthread_mutex_t m_listMutex;
  std::vector<CStateContainer*>* m_containerList;
  CZtEventTimer<long> m_scanTimer;

  static CDynamicControl* m_instance;
  static pthread_mutex_t m_accessMutex;
};

#endif
