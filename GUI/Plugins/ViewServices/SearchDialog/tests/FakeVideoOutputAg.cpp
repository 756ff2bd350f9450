// FakeVideoOutputAg.cpp: a video-output agent "GuiVideoOutputAg" that sends nothing: it reports each
// query and priority change it is given to the test host (GuiFixtureHook), throws for a recorder
// the host's "SearchFakeAgentFails" names, and answers a query only once the host's
// "SearchFakeAgentHold" returns (a recorder that is slow to answer), with the catalogue the host's
// "SearchFakeAgentAnswer" gives, else an empty one.
#include "GuiVideoOutputAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamQuery.h"

#include <QByteArray>

#include <dlfcn.h>

#include <string>

namespace {

// The host's function is looked up by name at run time, so the plug-in library links without it,
// and an event is dropped silently when nobody exports the symbol. The UTF-8 text is a temporary
// that ends with the call, so a host that keeps it has to copy it.
void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

// Blocks the calling thread for as long as the host's function runs; without that function it
// returns at once.
void Hold(const QString& udn) {
  using HoldFn = int (*)(const char*);
  auto fn = reinterpret_cast<HoldFn>(dlsym(RTLD_DEFAULT, "SearchFakeAgentHold"));
  if (fn != nullptr) fn(udn.toUtf8().constData());
}

// The result is not null: a missing host function and a null answer both end in a new empty
// catalogue. In either case the caller receives the object with its reference.
StreamCatalog* Answer(const QString& udn) {
  using AnswerFn = StreamCatalog* (*)(const char*);
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, "SearchFakeAgentAnswer"));
  StreamCatalog* answer = fn != nullptr ? fn(udn.toUtf8().constData()) : nullptr;
  return answer != nullptr ? answer : new StreamCatalog();
}

bool Fails(const QString& udn) {
  using FailsFn = int (*)(const char*);
  auto fn = reinterpret_cast<FailsFn>(dlsym(RTLD_DEFAULT, "SearchFakeAgentFails"));
  return fn != nullptr && fn(udn.toUtf8().constData()) != 0;
}

// Tests compare this text literally, so the order of the fields and the blanks between them must
// stay. The arguments fill the markers in runs: %1 to %4, the priority as %5, %6 to %9, then %10.
// An empty output and id leave "out= id=" in the line.
QString Describe(const char* kind, COnlineDeviceObj* device, StreamQuery* query) {
  std::string source;
  std::string output;
  std::string service;
  // Both calls write `service`; it is just a place for their second result and does not reach the
  // text.
  query->GetSourceURI(source, service);
  query->GetOutputURI(output, service);
  return QStringLiteral("%1 %2 src=%3 urn=%4 prio=%5 from=%6 to=%7 out=%8 id=%9 next=%10")
      .arg(QLatin1String(kind), device != nullptr ? device->GetUdn() : QStringLiteral("-"),
           QString::fromStdString(source), QString::fromStdString(query->GetEventURN()))
      .arg(static_cast<int>(query->GetDeletionPriority()))
      .arg(QString::fromStdString(query->GetStartTime()), QString::fromStdString(query->GetEndTime()),
           QString::fromStdString(output), QString::fromStdString(query->GetQueryId()))
      .arg(query->GetNextEntry());
}

class FakeVideoOutputAg : public CGuiVideoOutputAg {
 public:
  using CGuiVideoOutputAg::SetStreamPriority;
  // The clone is counted on the counter it shares with this object, and takes over the same
  // library key and library handle. The parameters are ignored.
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    auto* p = new FakeVideoOutputAg();
    GetNonSingletonRefCntPtr()->AddRef(1);
    p->SetIsSingleton(0, GetNonSingletonRefCntPtr());
    p->SetLibraryKeyNamePtr(GetLibraryKeyNamePtr());
    p->SetQLibrary(GetQLibrary());
    return p;
  }
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = CountRelease(n, &reachedZero);
    // The count is kept in a local because no member may be touched after the deletion.
    if (reachedZero) delete this;
    return count;
  }
  void QueryAsync(StreamQuery* query, IZentorr* client, RK_UINT32 timeout) override {
    // The failure check precedes the report, so a refused asynchronous query leaves no "async"
    // event. Without a device the host is asked about an empty UDN.
    if (Fails(GetDevice() != nullptr ? GetDevice()->GetUdn() : QString())) {
      CRkException e;
      e.SetThrowPoint(__LINE__, "FakeVideoOutputAg");
      throw e;
    }
    Hook(Describe("async", GetDevice(), query) +
         QStringLiteral(" sink=%1 t=%2").arg(client != nullptr).arg(timeout));
  }
  StreamCatalog* Query(StreamQuery* query, RK_UINT32 timeout, RK_UINT32 retries) override {
    // The report goes out before the hold, so a host can see the query while it is still
    // unanswered. The answer is fetched after the hold, so it can be prepared meanwhile.
    Hook(Describe("sync", GetDevice(), query) + QStringLiteral(" t=%1 r=%2").arg(timeout).arg(retries));
    const QString udn = GetDevice() != nullptr ? GetDevice()->GetUdn() : QString();
    Hold(udn);
    return Answer(udn);
  }
  void SetStreamPriority(const char* source, const char* start, const char* end, RK_UINT32 priority,
                         QString /*comment*/) override {
    const QString udn = GetDevice() != nullptr ? GetDevice()->GetUdn() : QStringLiteral("-");
    // Unlike QueryAsync, this reports first and throws afterwards: a test can see the request a
    // recorder refused.
    Hook(QStringLiteral("priority %1 src=%2 from=%3 to=%4 prio=%5")
             .arg(udn, QString::fromUtf8(source), QString::fromUtf8(start), QString::fromUtf8(end))
             .arg(priority));
    if (Fails(udn)) {
      CRkException e;
      e.SetThrowPoint(__LINE__, "FakeVideoOutputAg");
      throw e;
    }
  }
  void ClearControlAsync() override {
    Hook(
        QStringLiteral("clear %1").arg(GetDevice() != nullptr ? GetDevice()->GetUdn() : QStringLiteral("-")));
  }
  QString GetVideoOutputServiceID(QString /*udn*/) override {
    return QStringLiteral("urn:varno-com:serviceId:VideoOutput-1");
  }
};

}  // namespace

// The exported entry has C linkage and default visibility so that it can be found by its plain
// name in the loaded library. It hands out the instance with its name and type and reports success
// as 1.
extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  auto* p = new FakeVideoOutputAg();
  p->SetIsSingleton(0, p->GetNonSingletonRefCntPtr());
  p->SetLibraryKeyNamePtr(p->GetLibraryKeyNamePtr());
  *instance = p;
  *name = p->GetPluginName();
  *type = p->GetPluginType();
  return 1;
}
