// Factory.cpp: catalogue, lazy library loading and the plug-in registry.
#include "System/Factory.h"

#include "GuiThreadCall.h"

#include "System/DataStore.h"
#include "System/GuiEvents.h"
#include "System/GuiTestScript.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"
#include "System/ZtPlugin.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

struct Row {
  QString name;
  QString type;
  QString library;
};

struct Entry {
  Row row;
  IZtPlugin* instance = nullptr;  // the factory's reference
  QString library;
  int order = 0;
  bool creating = false;
  Qt::HANDLE creator = nullptr;
  // Calls into `instance` running without the lock; its release waits for them.
  std::atomic<int> inUse{0};
};

struct Library {
  QLibrary* library = nullptr;
  quint64 generation = 0;
  bool unloadMarked = false;
  quint64 markedGeneration = 0;
};

// A catalogue's library is a bare file name: it is looked up through the run
// path only, never as a path.
bool IsBareLibraryName(const QString& name) {
  static const QRegularExpression bare(QStringLiteral("^lib[A-Za-z0-9_+-]+\\.so$"));
  return bare.match(name).hasMatch();
}

// Runs the factory's queued unloads on the GUI thread, when its event arrives.
void Warn(const char* what, const QString& name) {
  ZtOS::ZtWriteLog(ZtOS::LevelWarning, "GuiEngine/Factory: %s: %s", what, name.toUtf8().constData());
}

}  // namespace

// Hidden, though nested in an exported class: nothing of it is the library's interface.
struct __attribute__((visibility("hidden"))) CFactory::Impl {
  // Standard primitives, not Qt's: a waiting creation releases the lock inside the wait, which
  // ThreadSanitizer follows only for these.
  mutable std::mutex mutex;
  std::condition_variable created;
  QList<Row> catalogue;
  // Names asked for that the catalogue does not hold, and libraries that would not open or had no
  // entry, each reported once: a plug-in asked for on every menu must not repeat its line.
  QSet<QString> reportedMissing;
  QSet<QString> reportedLibraries;
  QHash<QString, std::shared_ptr<Entry>> entries;
  QHash<QString, Library> libraries;
  // Instances shared by name, oldest first (ShareInstance).
  QList<QPair<QString, IZtPlugin*>> shared;
  int nextOrder = 0;
  bool unloadPosted = false;
  std::atomic<bool> running{true};
  std::atomic<int> exitCode{0};

  const Row* FindRow(const QString& name) const {
    for (const Row& r : catalogue) {
      if (r.name == name) return &r;
    }
    return nullptr;
  }
  bool LibraryInUse(const QString& library) const {
    for (const auto& e : entries) {
      if (e->library == library && (e->instance != nullptr || e->creating)) return true;
    }
    return false;
  }
  // Under `mutex`: takes the libraries that may go now out of the table.
  QList<QLibrary*> TakeUnloadable() {
    QList<QLibrary*> out;
    for (auto it = libraries.begin(); it != libraries.end();) {
      if (it->unloadMarked && it->markedGeneration == it->generation && !LibraryInUse(it.key())) {
        out.append(it->library);
        it = libraries.erase(it);
      } else {
        ++it;
      }
    }
    return out;
  }
  static void Unload(const QList<QLibrary*>& libs) {
    for (QLibrary* lib : libs) {
      lib->unload();
      delete lib;
    }
  }
  // Under `mutex`: the creation of `entry` failed; the entry goes and the
  // library with it unless another plug-in holds it.
  void Abandon(const std::shared_ptr<Entry>& entry, QList<QLibrary*>& unload) {
    entry->creating = false;
    if (entries.value(entry->row.name) == entry) entries.remove(entry->row.name);
    auto lib = libraries.find(entry->library);
    if (lib != libraries.end()) {
      lib->unloadMarked = true;
      lib->markedGeneration = lib->generation;
    }
    unload = TakeUnloadable();
    created.notify_all();
  }

  IZtPlugin* Obtain(const QString& name, IPluginParams* params);
};

CFactory::CFactory() : d(new Impl) {}
CFactory::~CFactory() = default;

CFactory* CFactory::Instance() {
  // Never destroyed: plug-ins may call in from static destructors at exit.
  static CFactory* factory = new CFactory();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return factory;
}

#ifdef GUIENGINE_TEST_CONTROL_MODULE
namespace {
// Test builds only: the control socket of a GUI test host, from the module the build tree holds,
// when GUIENGINE_CONTROL names the socket. Opened once per process.
void OpenTestControl() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  const QByteArray path = qgetenv("GUIENGINE_CONTROL");
  if (path.isEmpty()) return;
  QLibrary module(QStringLiteral(GUIENGINE_TEST_CONTROL_MODULE));
  auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
  if (start == nullptr || start(path.constData()) == 0)
    Warn("no test control socket", QString::fromLocal8Bit(path));
}
}  // namespace
#endif

void CFactory::Initialize() {
  InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml"));
#ifdef GUIENGINE_TEST_CONTROL_MODULE
  OpenTestControl();
#endif
}

bool CFactory::InitializeFrom(const QString& path) {
  QList<Row> rows;
  bool ok = true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Warn("cannot read the catalogue", path);
    ok = false;
  } else {
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Plugin")) continue;
      Row r{xml.attributes().value(QLatin1String("name")).toString(),
            xml.attributes().value(QLatin1String("type")).toString(),
            xml.attributes().value(QLatin1String("library")).toString()};
      // The type may be empty (the device manager has none), but the row must give it.
      const bool hasType = xml.attributes().hasAttribute(QLatin1String("type"));
      if (r.name.isEmpty() || !hasType || !IsBareLibraryName(r.library)) {
        Warn("catalogue row left out", r.name + QLatin1Char(' ') + r.library);
        ok = false;
        continue;
      }
      rows.append(r);
    }
    if (xml.hasError()) {
      Warn("damaged catalogue", path);
      rows.clear();
      ok = false;
    }
  }
  QStringList services;
  for (const Row& r : rows) {
    if (r.type == QLatin1String("Service")) services.append(r.name);
  }
  {
    std::unique_lock<std::mutex> lock(d->mutex);
    d->catalogue = rows;
    // Another catalogue: what it lacks is said anew.
    d->reportedMissing.clear();
    d->reportedLibraries.clear();
  }
  // The session store names the plug-in of each service key from the service plug-ins listed now;
  // outside the factory's lock, so that the two locks are never held together.
  CDataStore::Instance()->NameServicePlugins(services);
  return ok;
}

IZtPlugin* CFactory::Impl::Obtain(const QString& name, IPluginParams* params) {
  std::unique_lock<std::mutex> lock(mutex);
  if (params == nullptr) {
    for (const auto& s : shared) {
      if (s.first != name) continue;
      // A count that was 0 belongs to an instance on its way out, whose withdrawal waits for this
      // lock: it is not handed out.
      if (s.second->AddRef(1) > 1) return s.second;
      s.second->AddRef(-1);
    }
  }
  std::shared_ptr<Entry> entry;
  for (;;) {
    entry = entries.value(name);
    if (entry && entry->instance != nullptr) {
      IZtPlugin* instance = entry->instance;
      entry->inUse.fetch_add(1);
      lock.unlock();
      IZtPlugin* p = instance->Clone(params);
      entry->inUse.fetch_sub(1);
      return p;
    }
    if (entry && entry->creating) {
      // The plug-in asking for itself while it is being created gets none.
      if (entry->creator == QThread::currentThreadId()) return nullptr;
      created.wait(lock);
      continue;
    }
    break;
  }
  const Row* row = FindRow(name);
  if (row == nullptr) {
    // Callers treat a missing plug-in as an absent feature and say nothing: say it here, once
    // per name, so that a plug-in left out of the installation can be found.
    if (!reportedMissing.contains(name)) {
      reportedMissing.insert(name);
      Warn("no plug-in of this name in the catalogue", name);
    }
    return nullptr;
  }
  entry = std::make_shared<Entry>();
  entry->row = *row;
  entry->library = row->library;
  entry->creating = true;
  entry->creator = QThread::currentThreadId();
  entries.insert(name, entry);

  Library& lib = libraries[row->library];
  if (lib.library == nullptr)
    lib.library = new QLibrary(row->library);  // NOLINT(cppcoreguidelines-owning-memory)
  ++lib.generation;
  lib.unloadMarked = false;
  QLibrary* library = lib.library;
  QList<QLibrary*> unload;
  // Loading runs the library's static constructors: plug-in code, run unlocked.
  lock.unlock();
  auto entryFn =
      library->load() ? reinterpret_cast<ZtGuiNewInstance>(library->resolve("NewInstance")) : nullptr;
  if (entryFn == nullptr) {
    const QString why = library->errorString();
    lock.lock();
    const bool reported = reportedLibraries.contains(entry->row.library);
    reportedLibraries.insert(entry->row.library);
    lock.unlock();
    if (!reported) Warn("no plug-in library or no entry", entry->row.library + QLatin1Char(' ') + why);
    lock.lock();
    Abandon(entry, unload);
    lock.unlock();
    Unload(unload);
    return nullptr;
  }

  IZtPlugin* p = nullptr;
  QString reportedName;
  QString reportedType;
  try {
    // A test host's script can make a plug-in's creation throw, as a failing constructor would.
    for (const QStringList& line : CGuiTestScript::Lines("throw-on-create")) {
      if (line.value(0) == entry->row.name) RkThrowUnexpected(__LINE__, "GuiEngine/Factory");
    }
    entryFn(&p, &reportedName, &reportedType);
    if (p != nullptr && (reportedName != entry->row.name || reportedType != entry->row.type)) {
      Warn("plug-in reports another name or type", entry->row.name + QLatin1String(" / ") + reportedName);
      p->Release(-1);
      p = nullptr;
    }
    if (p != nullptr) {
      p->SetQLibrary(library);
      p->SetLibraryKeyName(entry->row.name);
      p->InitPlugin();
    }
  } catch (...) {
    // Thrown by the plug-in while it was created: no plug-in, and the caller
    // gets the exception.
    lock.lock();
    Abandon(entry, unload);
    lock.unlock();
    Unload(unload);
    throw;
  }
  lock.lock();
  if (p == nullptr) {
    Abandon(entry, unload);
    lock.unlock();
    Unload(unload);
    return nullptr;
  }
  entry->instance = p;
  entry->order = nextOrder++;
  entry->creating = false;
  entry->inUse.fetch_add(1);
  created.notify_all();
  lock.unlock();
  IZtPlugin* out = p->Clone(params);
  entry->inUse.fetch_sub(1);
  return out;
}

bool CFactory::IsCatalogued(const char* name) const {
  if (name == nullptr) return false;
  std::unique_lock<std::mutex> lock(d->mutex);
  return d->FindRow(QString::fromLatin1(name)) != nullptr;
}

IZtPlugin* CFactory::GetPlugin(const char* name) {
  if (name == nullptr) return nullptr;
  return d->Obtain(QString::fromLatin1(name), nullptr);
}

IZtPlugin* CFactory::GetExistingPlugin(const char* name) {
  if (name == nullptr) return nullptr;
  std::unique_lock<std::mutex> lock(d->mutex);
  const std::shared_ptr<Entry> entry = d->entries.value(QString::fromLatin1(name));
  // A per-request class has no object to hand out: its entry instance is the library's own.
  if (!entry || entry->instance == nullptr || !entry->instance->IsSingletonInstance()) return nullptr;
  // A count that was 0 belongs to an instance on its way out: it is not handed out.
  if (entry->instance->AddRef(1) > 1) return entry->instance;
  entry->instance->AddRef(-1);
  return nullptr;
}

IZtPlugin* CFactory::CreatePlugin(IPluginParams* params) {
  if (params == nullptr || params->GetPluginName() == nullptr) return nullptr;
  return d->Obtain(QString::fromLatin1(params->GetPluginName()), params);
}

int CFactory::CreatePlugin(IPluginParams* params, IZtPlugin** out) {
  *out = CreatePlugin(params);
  return *out != nullptr ? 1 : 0;
}

int CFactory::CreatePluginByName(const char* name, IZtPlugin** out) {
  *out = GetPlugin(name);
  return *out != nullptr ? 1 : -1;
}

QList<IZtPlugin*> CFactory::GetPluginsOfType(const char* type) {
  QList<QString> names;
  {
    std::unique_lock<std::mutex> lock(d->mutex);
    for (const Row& r : d->catalogue) {
      if (r.type == QLatin1String(type)) names.append(r.name);
    }
  }
  QList<IZtPlugin*> out;
  for (const QString& n : names) {
    try {
      IZtPlugin* p = d->Obtain(n, nullptr);
      if (p != nullptr) out.append(p);
    } catch (const CRkException& e) {
      ZtOS::ZtWriteLog(ZtOS::LevelError, e);
    }
  }
  return out;
}

void CFactory::ReleasePluginList(QList<IZtPlugin*>& list) {
  const QList<IZtPlugin*> taken = list;
  list.clear();
  for (IZtPlugin* p : taken) p->Release(-1);
}

void CFactory::ShareInstance(const char* name, IZtPlugin* instance) {
  if (name == nullptr || instance == nullptr) return;
  std::unique_lock<std::mutex> lock(d->mutex);
  const QPair<QString, IZtPlugin*> entry(QString::fromLatin1(name), instance);
  if (!d->shared.contains(entry)) d->shared.append(entry);
}

void CFactory::WithdrawInstance(IZtPlugin* instance) {
  std::unique_lock<std::mutex> lock(d->mutex);
  d->shared.erase(
      std::remove_if(d->shared.begin(), d->shared.end(),
                     [instance](const QPair<QString, IZtPlugin*>& s) { return s.second == instance; }),
      d->shared.end());
}

void CFactory::ForgetPlugin(const char* name) {
  if (name == nullptr || *name == '\0') return;
  std::unique_lock<std::mutex> lock(d->mutex);
  const QString key = QString::fromLatin1(name);
  auto entry = d->entries.value(key);
  if (entry && !entry->creating) {
    entry->instance = nullptr;
    d->entries.remove(key);
  }
}

void CFactory::UnloadLibrary(QLibrary* library) {
  if (library == nullptr) return;
  std::unique_lock<std::mutex> lock(d->mutex);
  for (Library& lib : d->libraries) {
    if (lib.library == library) {
      lib.unloadMarked = true;
      lib.markedGeneration = lib.generation;
    }
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!d->unloadPosted && app != nullptr) {
    d->unloadPosted = true;
    PostToGuiThread(app, [] { CFactory::Instance()->ProcessPendingUnloads(); });
  }
}

void CFactory::ProcessPendingUnloads() {
  // A call handed to the GUI thread runs code of the library that handed it over (its function
  // object's), and may have been queued behind this very unload: every such call queued so far runs
  // first, while the libraries are still mapped. Marks made by those calls join this round, as
  // `unloadPosted` still holds.
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() == app->thread())
    QCoreApplication::sendPostedEvents(nullptr, ZtGuiEvent::kGuiThreadCall);
  QList<QLibrary*> unload;
  {
    std::unique_lock<std::mutex> lock(d->mutex);
    d->unloadPosted = false;
    unload = d->TakeUnloadable();
  }
  Impl::Unload(unload);
}

void CFactory::ShutdownNotice(int exitCode) {
  d->exitCode.store(exitCode);
  d->running.store(false);
}

bool CFactory::IsRunning() const { return d->running.load(); }

int CFactory::ShutdownExitCode() const { return d->exitCode.load(); }

void CFactory::UnloadAll() {
  QList<std::shared_ptr<Entry>> held;
  {
    std::unique_lock<std::mutex> lock(d->mutex);
    for (const auto& e : d->entries) {
      if (e->instance != nullptr) held.append(e);
    }
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
  }
  for (const auto& e : held) {
    IZtPlugin* p = nullptr;
    {
      std::unique_lock<std::mutex> lock(d->mutex);
      p = e->instance;
      e->instance = nullptr;
      if (d->entries.value(e->row.name) == e) d->entries.remove(e->row.name);
    }
    if (p == nullptr) continue;  // forgotten meanwhile by a destructor run before
    while (e->inUse.load() != 0) QThread::yieldCurrentThread();
    p->Release(-1);
  }
  ProcessPendingUnloads();
}

QStringList CFactory::Registry() const {
  std::unique_lock<std::mutex> lock(d->mutex);
  QList<std::shared_ptr<Entry>> held;
  for (const auto& e : d->entries) {
    if (e->instance != nullptr) held.append(e);
  }
  std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  QStringList out;
  for (const auto& e : held)
    out.append(e->row.name + QLatin1Char(' ') + e->row.type + QLatin1Char(' ') + e->library);
  return out;
}
