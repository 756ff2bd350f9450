// Zentorr.h: the framework object model: root interfaces, reference policies and the object base.
#ifndef ZT_SYSTEM_ZENTORR_H
#define ZT_SYSTEM_ZENTORR_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>

/// Root interface of every framework object: reference counting and
/// interface queries. Objects cross library boundaries only as pointers to
/// these interfaces, so the order of the virtual operations is fixed.
/// Integer interface id 10.
class ZTRUNTIME_EXPORT IZentorr {
 public:
  virtual ~IZentorr() {}
  virtual RK_INT32 AddRef(RK_INT32 delta) = 0;
  virtual RK_INT32 Release(RK_INT32 delta) = 0;
  virtual E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) = 0;
  virtual E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) = 0;

  /// 88E61EE3-E113-40dc-BA2E-6D259EB5744D
  static CRkGuid Guid() { return CRkGuid(0x88E61EE3u, 0xE113, 0x40DC, 0xBA2E6D259EB5744Dull); }
};

/// Root interface through which an object destroys itself, so that its
/// memory is always freed by the code of the library that created it.
class ZTRUNTIME_EXPORT IDelete {
 public:
  virtual ~IDelete() {}
  virtual void Delete() = 0;
};

/// A plain (not recursive), process-private POSIX mutex. A copy gets a mutex
/// of its own; assignment leaves the target's mutex alone.
class ZTRUNTIME_EXPORT MultiLock {
 public:
  MultiLock() { pthread_mutex_init(&lock, nullptr); }
  MultiLock(const MultiLock&) : MultiLock() {}
  MultiLock& operator=(const MultiLock&) { return *this; }
  ~MultiLock() { pthread_mutex_destroy(&lock); }

  void Lock() { pthread_mutex_lock(&lock); }
  void UnLock() { pthread_mutex_unlock(&lock); }

  pthread_mutex_t lock;
};

/// Counting policy: a reference count guarded by a mutex of its own, between
/// two marker words that show in a memory dump whether the object is alive
/// (0x1133, 0x5577) or released (0x2244, 0x6688). A copy starts afresh with
/// count 1; assignment copies nothing.
template <class L>
class DynamicRef {
 public:
  enum : RK_UINT16 {
    kLiveMarker1 = 0x1133,
    kLiveMarker2 = 0x5577,
    kDeadMarker1 = 0x2244,
    kDeadMarker2 = 0x6688
  };

  DynamicRef() : marker1(kLiveMarker1), refs(1), marker2(kLiveMarker2) {}
  DynamicRef(const DynamicRef&) : DynamicRef() {}
  virtual ~DynamicRef() {}
  virtual DynamicRef& operator=(const DynamicRef&) { return *this; }

  /// Adds `delta` and returns the new count.
  RK_INT32 AddRef(int delta) {
    l.Lock();
    refs += delta;
    const RK_INT32 now = refs;
    l.UnLock();
    return now;
  }

  /// Adds `delta`; returns the new count while it is above 0. Otherwise marks
  /// the object released and destroys it through `owner` and returns 0. The
  /// destruction runs after the mutex is unlocked, because it destroys the
  /// mutex itself.
  RK_INT32 Release(IDelete* owner, int delta) {
    l.Lock();
    refs += delta;
    const RK_INT32 now = refs;
    if (now > 0) {
      l.UnLock();
      return now;
    }
    marker1 = kDeadMarker1;
    marker2 = kDeadMarker2;
    l.UnLock();
    owner->Delete();
    return 0;
  }

  RK_UINT16 marker1;
  RK_INT32 refs;
  L l;
  RK_UINT16 marker2;
};

/// Non-counting policy for objects owned by their scope, an enclosing object
/// or static storage: counting changes nothing and never destroys.
template <class L>
class StaticRef {
 public:
  virtual ~StaticRef() {}
  RK_INT32 AddRef(int delta) { return 0; }
  RK_INT32 Release(IDelete* owner, int delta) { return 0; }
};

/// Base of every framework object. `Zentorr<DynamicRef<MultiLock> >` is a
/// counted heap object born with one reference that belongs to its creator;
/// the release that brings the count to 0 or below destroys it.
/// `Zentorr<StaticRef<MultiLock> >` is an uncounted object for members,
/// statics and locals.
///
/// A class that implements further interfaces overrides the GUID form of
/// `QueryInterface`: it hands out the pointer of the matching base part, and
/// defers to its base class otherwise. The integer form then answers its ids
/// too. Queries never take a reference. Derived classes that override one
/// `QueryInterface` form should bring the other into scope with
/// `using Zentorr<R>::QueryInterface;`.
template <class R>
class Zentorr : public IZentorr, public IDelete {
 public:
  Zentorr() {}
  Zentorr(const Zentorr& other) : IZentorr(other), IDelete(other), r(other.r) {}
  Zentorr& operator=(const Zentorr& other) {
    r = other.r;
    return *this;
  }
  ~Zentorr() override {}

  RK_INT32 AddRef(RK_INT32 delta) override { return r.AddRef(delta); }
  RK_INT32 Release(RK_INT32 delta) override { return r.Release(static_cast<IDelete*>(this), delta); }

  /// Id 10 answers the object itself; any other id is mapped to its GUID and
  /// asked through the (virtual) GUID form. -2 for an id without a GUID.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (id == 10) {
      *out = static_cast<IZentorr*>(this);
      return ZT_RESULT::kOk;
    }
    const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
    if (iid.IsEmpty()) {
      *out = nullptr;
      return ZT_RESULT::kNoInterface;
    }
    return QueryInterface(iid, out);
  }

  /// -9 for a null `out`, -7 for the empty GUID (`*out` untouched), 1 and the
  /// object for the IZentorr GUID, else -2 and null.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IZentorr::Guid())) {
      *out = static_cast<IZentorr*>(this);
      return ZT_RESULT::kOk;
    }
    *out = nullptr;
    return ZT_RESULT::kNoInterface;
  }

  void Delete() override { delete this; }
  virtual OBJECT_ID GetObjId() const { return 0; }
  virtual CRkGuid ObjGuid() const { return CRkGuid(); }

 protected:
  R r;
};

/// Switches a class `T` to the reference policy `R`. With StaticRef a counted
/// class can live on the stack or as a member (counting does nothing); with
/// DynamicRef an uncounted class gets a count, markers and mutex of its own
/// and is destroyed by the release that brings that count to 0 or below.
template <class T, class R>
class RefMethod : public T {
 public:
  using T::T;
  RefMethod() {}

  RK_INT32 AddRef(RK_INT32 delta) override { return m_ref.AddRef(delta); }
  RK_INT32 Release(RK_INT32 delta) override { return m_ref.Release(static_cast<IDelete*>(this), delta); }

 protected:
  R m_ref;
};

#endif
