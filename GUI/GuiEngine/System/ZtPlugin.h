// ZtPlugin.h: the GUI plug-in model every GUI plug-in and every caller compiles in.
//
// The classes are header-only and their virtual tables are the interface
// between modules: plug-ins are opened with local symbols, each keeps its own
// copy of this code, and the factory and the plug-ins call each other through
// the tables only. Never dynamic_cast across modules; the type information is
// each module's own.
#ifndef ZT_GUIENGINE_ZTPLUGIN_H
#define ZT_GUIENGINE_ZTPLUGIN_H

#include "System/Factory.h"
#include "System/QtCleanup.h"
#include "System/RkTypes.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QWidget>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

class COnlineDeviceObj;
class IPluginParams;

/// The counted root of every plug-in.
class IZtUnknown {
 public:
  virtual ~IZtUnknown() = default;
  virtual RK_INT32 AddRef(RK_INT32 n) = 0;
  virtual RK_INT32 Release(RK_INT32 n) = 0;
};

/// The reference count of a plug-in or of a per-request plug-in class. It
/// counts only; deleting at 0 is the plug-in class's own Release.
class CRefCnt : public IZtUnknown {
 public:
  CRefCnt() = default;
  CRefCnt(const CRefCnt&) = delete;
  CRefCnt& operator=(const CRefCnt&) = delete;
  ~CRefCnt() override = default;

  /// Adds `n`; returns the new count.
  RK_INT32 AddRef(RK_INT32 n) override {
    QMutexLocker lock(&m_refMutex);
    m_refCnt = Clamp(static_cast<long long>(m_refCnt) + n, LLONG_MIN);
    return m_refCnt;
  }
  /// Adds `n` (negative to release) when the count is above 0, never going
  /// below 0; a count of 0 stays. Returns the count.
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  virtual int RefCnt() {
    QMutexLocker lock(&m_refMutex);
    return m_refCnt;
  }

 protected:
  /// The counting of Release, for the plug-in classes' own Release.
  RK_INT32 CountRelease(RK_INT32 n) { return CountRelease(n, nullptr); }
  /// As above; `*reachedZero` tells whether this call took the count from above 0 to 0.
  RK_INT32 CountRelease(RK_INT32 n, bool* reachedZero) {
    QMutexLocker lock(&m_refMutex);
    const bool wasPositive = m_refCnt > 0;
    if (wasPositive) m_refCnt = Clamp(static_cast<long long>(m_refCnt) + n, 0);
    if (reachedZero != nullptr) *reachedZero = wasPositive && m_refCnt == 0;
    return m_refCnt;
  }

 private:
  static RK_INT32 Clamp(long long v, long long low) {
    if (v < low) v = low;
    if (v < INT_MIN) v = INT_MIN;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<RK_INT32>(v);
  }

  RK_INT32 m_refCnt = 1;
  QMutex m_refMutex;
};

/// Base of every GUI plug-in object. The slot order of its virtual
/// operations is fixed: plug-ins of other modules call them by position.
class IZtPlugin : public CRefCnt {
 public:
  IZtPlugin() = default;
  ~IZtPlugin() override;

  RK_INT32 Release(RK_INT32 n) override = 0;
  /// The object to hand out for a further request, with one reference.
  virtual IZtPlugin* Clone(IPluginParams* params) = 0;
  virtual QString GetPluginName() = 0;
  virtual QString GetPluginType() = 0;
  virtual QString GetPluginSubType() = 0;
  /// Called once by the factory after the plug-in was created.
  virtual void InitPlugin() = 0;
  virtual QLibrary* GetQLibrary() { return m_pQLibrary; }
  virtual void SetQLibrary(QLibrary* library) { m_pQLibrary = library; }
  /// The key text of the plug-in's library, a null text without one.
  virtual QString GetLibraryKeyName() {
    return m_pLibraryKeyName != nullptr ? *m_pLibraryKeyName : QString();
  }
  virtual void SetLibraryKeyName(QString name) {
    if (m_pLibraryKeyName != nullptr) *m_pLibraryKeyName = name;
  }
  virtual void SetLibraryKeyNamePtr(QString* name) { m_pLibraryKeyName = name; }
  virtual void SetIsSingleton(RK_BOOL singleton, CRefCnt* sharedCount) {
    m_bIsSingleton = singleton;
    m_pNonSingletonRefCnt = sharedCount;
  }
  virtual void SetWidgetParent(QWidget* parent) { m_pWidgetParent = parent; }
  virtual QWidget* GetWidgetParent() { return m_pWidgetParent; }
  /// Whether the object is its class's one instance (not one of a per-request class).
  bool IsSingletonInstance() const { return m_bIsSingleton != 0; }

 protected:
  RK_BOOL m_bIsSingleton = 1;
  CRefCnt* m_pNonSingletonRefCnt = nullptr;
  QString* m_pLibraryKeyName = nullptr;
  QWidget* m_pWidgetParent = nullptr;
  QLibrary* m_pQLibrary = nullptr;
};

inline IZtPlugin::~IZtPlugin() {
  // The last instance of a per-request class takes its library with it. The
  // factory only queues the unload: this code runs inside that library.
  if (m_bIsSingleton != 0 || m_pNonSingletonRefCnt == nullptr) return;
  if (m_pNonSingletonRefCnt->Release(-1) != 0) return;
  const QString key = m_pLibraryKeyName != nullptr ? *m_pLibraryKeyName : QString();
  CFactory::Instance()->ForgetPlugin(key.toLatin1().constData());
  if (m_pLibraryKeyName != nullptr) *m_pLibraryKeyName = QString();
  CQtCleanup::QtCleanup();
  if (m_pQLibrary != nullptr) CFactory::Instance()->UnloadLibrary(m_pQLibrary);
}

/// The record a caller hands to the factory to create a plug-in with
/// parameters; lives on the caller's stack for the call only.
class IPluginParams {
 public:
  virtual const char* GetPluginName() = 0;
  /// Stores the record in `out` and answers true when it is of `paramType`.
  virtual bool GetParamsPtr(const char* paramType, void** out) = 0;
  virtual QWidget* GetParent() = 0;
  virtual ~IPluginParams() = default;
};

/// The type name of GenericPluginParams records.
inline constexpr const char* GenericPluginName = "GenericPluginParams";

/// Parameters naming a plug-in and the parent of its widget.
class GenericPluginParams : public IPluginParams {
 public:
  GenericPluginParams(const char* pluginName, QWidget* parent)
      : strPluginName_m(pluginName != nullptr ? pluginName : ""), pParent_m(parent) {}
  const char* GetPluginName() override { return strPluginName_m.c_str(); }
  /// Type names are compared by text: each module has its own copy of the
  /// constant, so an address comparison would fail across modules.
  bool GetParamsPtr(const char* paramType, void** out) override {
    if (paramType == nullptr || out == nullptr || std::strcmp(paramType, pszParamType_m) != 0) return false;
    *out = this;
    return true;
  }
  QWidget* GetParent() override { return pParent_m; }

 protected:
  const char* pszParamType_m = GenericPluginName;
  std::string strPluginName_m;
  QWidget* pParent_m;
};

/// GenericPluginParams with the widget's window flags and object name.
class GenericWidgetPluginParams : public GenericPluginParams {
 public:
  GenericWidgetPluginParams(const char* pluginName, QWidget* parent, const char* widgetName,
                            Qt::WindowFlags flags)
      : GenericPluginParams(pluginName, parent),
        Flags_m(flags),
        strWidgetName_m(widgetName != nullptr ? widgetName : "") {}
  Qt::WindowFlags GetFlags() const { return Flags_m; }
  const std::string& GetWidgetName() const { return strWidgetName_m; }

 protected:
  Qt::WindowFlags Flags_m;
  std::string strWidgetName_m;
};

/// The main-view plug-in's interface ("MainWindow", type "MainView").
class IZtMainView : public IZtPlugin, public QObject {
 public:
  virtual QWidget* LoadView() = 0;
  virtual QString GetAlarmSound() = 0;
  virtual QString GetDeviceOnlineSound() = 0;
  virtual QString GetDeviceOfflineSound() = 0;
};

/// Mix-in of classes bound to one device object (which it never deletes).
class CUIDevice {
 public:
  explicit CUIDevice(COnlineDeviceObj* device = nullptr) : m_pDevice(device) {}
  virtual ~CUIDevice() { m_pDevice = nullptr; }
  virtual void SetDevice(COnlineDeviceObj* device) { m_pDevice = device; }
  virtual COnlineDeviceObj* GetDevice() { return m_pDevice; }
  virtual bool hasDevice() { return m_pDevice != nullptr; }

 protected:
  COnlineDeviceObj* m_pDevice;
};

/// A plug-in object that is also a QObject belongs to the GUI thread, also
/// when a worker thread created it.
template <class T>
void ZtMoveToGuiThread(T* p) {
  if constexpr (std::is_base_of_v<QObject, T>) {
    QCoreApplication* app = QCoreApplication::instance();
    if (p != nullptr && app != nullptr && p->thread() != app->thread()) p->moveToThread(app->thread());
  }
}

/// Which Release of a process-wide plug-in tears its living instance down.
enum class ZtTearDown {
  /// Only the call that takes the count from above 0 to 0.
  OnStepToZero,
  /// Every call that leaves the count at 0, also one on a count already 0.
  AtZero,
};

/// The life cycle of a process-wide plug-in class `T` (one instance, handed
/// out again by Clone). `Base` is IZtPlugin or an interface derived from it.
/// The class-wide data is the plug-in module's own.
template <class T, class Base = IZtPlugin, ZtTearDown Rule = ZtTearDown::OnStepToZero>
class ZtProcessWidePlugin : public Base {
 public:
  /// The one instance, created under the class's creation lock when none lives.
  static T* Instance() {
    T* p = s_instance.load(std::memory_order_acquire);
    if (p != nullptr) return p;
    QMutexLocker lock(&s_createMutex);
    p = s_instance.load(std::memory_order_acquire);
    if (p == nullptr) {
      p = new T();
      ZtMoveToGuiThread(p);
      s_instance.store(p, std::memory_order_release);
    }
    return p;
  }
  /// Entry form: the instance; its first reference is the factory's.
  static IZtPlugin* NewEntryInstance() { return Instance(); }

  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    T* p = Instance();
    if (p != nullptr) p->AddRef(1);
    return p;
  }
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = this->CountRelease(n, &reachedZero);
    const bool tearDown = Rule == ZtTearDown::AtZero ? count == 0 : reachedZero;
    // Only the process-wide instance is torn down. Another object of the class (one a caller made
    // itself, on the stack or as a member) belongs to its maker: deleting it, or forgetting the
    // factory's row and unloading the library under the living instance, would leave both dangling.
    if (tearDown && s_instance.load(std::memory_order_acquire) == static_cast<T*>(this)) {
      CFactory::Instance()->ForgetPlugin(this->GetPluginName().toLatin1().constData());
      QLibrary* library = this->GetQLibrary();
      CQtCleanup::QtCleanup();
      T* self = static_cast<T*>(this);
      // Compared by value only, after the object is gone: taken while it is valid.
      T* expected = self;
      delete self;
      s_instance.compare_exchange_strong(expected, nullptr);
      // Queued by the factory: this code belongs to the library.
      if (library != nullptr) CFactory::Instance()->UnloadLibrary(library);
    }
    return count;
  }

 private:
  static inline std::atomic<T*> s_instance{nullptr};
  static inline QMutex s_createMutex;
};

/// The life cycle of a per-request plug-in class `T` (a new instance per
/// request, all bound to the class-wide count that keeps the library loaded).
template <class T, class Base = IZtPlugin>
class ZtPerRequestPlugin : public Base {
 public:
  /// Entry form: a new instance bound to the class-wide count and key name.
  static IZtPlugin* NewEntryInstance() {
    T* p = new T();
    ZtMoveToGuiThread(p);
    p->SetIsSingleton(0, &s_nonSingletonRefCnt);
    p->SetLibraryKeyNamePtr(&s_libraryKeyName);
    return p;
  }

  IZtPlugin* Clone(IPluginParams* params) override {
    QWidget* parent = params != nullptr ? params->GetParent() : nullptr;
    T* p = new T();
    ZtMoveToGuiThread(p);
    s_nonSingletonRefCnt.AddRef(1);
    p->SetIsSingleton(0, GetNonSingletonRefCntPtr());
    p->SetLibraryKeyNamePtr(GetLibraryKeyNamePtr());
    p->SetQLibrary(this->GetQLibrary());
    p->SetWidgetParent(parent);
    return p;
  }
  /// The step to 0 deletes the instance, unless a widget parent owns it; a count already at 0
  /// stays there and deletes nothing.
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = this->CountRelease(n, &reachedZero);
    if (reachedZero && this->GetWidgetParent() == nullptr) delete static_cast<T*>(this);
    return count;
  }
  virtual CRefCnt* GetNonSingletonRefCntPtr() { return &s_nonSingletonRefCnt; }
  virtual QString* GetLibraryKeyNamePtr() { return &s_libraryKeyName; }

 private:
  static inline CRefCnt s_nonSingletonRefCnt;
  static inline QString s_libraryKeyName;
};

/// Defines the entry of a GUI plug-in library for the plug-in class `T`
/// (derived from ZtProcessWidePlugin or ZtPerRequestPlugin). Always answers 1;
/// `*instance` is the object and carries the factory's reference.
#define ZT_GUI_PLUGIN_ENTRY(T)                                                                           \
  extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name, \
                                                                    QString* type) {                     \
    IZtPlugin* p = T::NewEntryInstance();                                                                \
    *instance = p;                                                                                       \
    if (p != nullptr) {                                                                                  \
      *name = p->GetPluginName();                                                                        \
      *type = p->GetPluginType();                                                                        \
    }                                                                                                    \
    return 1;                                                                                            \
  }

/// The entry's type, as the factory looks it up.
typedef int (*ZtGuiNewInstance)(IZtPlugin** instance, QString* name, QString* type);

#endif
