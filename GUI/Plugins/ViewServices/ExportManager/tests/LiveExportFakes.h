// LiveExportFakes.h: what the live export cases put around a live exporter: recording GUI agents
// over the real agent classes, a workspace that names the layout asked for, a receiver of the
// exporter's update events, and the streams its catalogs offer.
#ifndef ZT_EXPORTMANAGER_TESTS_LIVEEXPORTFAKES_H
#define ZT_EXPORTMANAGER_TESTS_LIVEEXPORTFAKES_H

#include "CustomEvents.h"
#include "GuiAudioOutputAg.h"
#include "GuiVideoOutputAg.h"
#include "System/MediaWorkspace.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/VideoQuality.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>

#include <ostream>

/// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace livetest {

/// Delivers what is posted, and what that posts in turn.
void Settle();

/// Every agent call of a case, "video:Query 15", "audio:Connect <name>" ..., in order.
QStringList& Calls();
/// The next video query raises CRkException (as an agent without its service does).
extern bool g_failVideoQuery;
/// The next video disconnect raises CRkException after it is noted.
extern bool g_failVideoDisconnect;

class FakeVideoAg : public CGuiVideoOutputAg {
 public:
  void SetDevice(COnlineDeviceObj* device) override { m_pDevice = device; }
  void QueryAsync(StreamQuery* query, IZentorr* client, RK_UINT32 timeoutSec) override;
  void ConnectAsync(StreamParameters* params, IZentorr* client) override;
  void ClearControlAsync() override { Calls() << QStringLiteral("video:Clear"); }
  void Disconnect(const char* sessionId) override;
};

class FakeAudioAg : public CGuiAudioOutputAg {
 public:
  void SetDevice(COnlineDeviceObj* device) override;
  void QueryAsync(StreamQuery* query, IZentorr* client) override;
  void ConnectAsync(StreamParameters* params, IZentorr* client) override;
  void ClearControlAsync() override { Calls() << QStringLiteral("audio:Clear"); }
  void Disconnect(const char* sessionId) override {
    Calls() << QStringLiteral("audio:Disconnect ") + QString::fromLatin1(sessionId);
  }
};

/// Names the layout asked for; answers a layout whose first preferred quality asks for I-frames
/// only, one every 3 seconds.
class FakeWorkspace : public ZtPerRequestPlugin<FakeWorkspace, CMediaWorkspace> {
 public:
  FakeWorkspace();
  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*main*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*main*/) override {}
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* /*tile*/) override { return nullptr; }
  CVideoLayout* GetVideoLayout(const QString& name) override;
};

/// A plain plug-in under an output agent's or the workspace's name that is none of them; counts
/// its live instances, so that a case sees it given back.
class ForeignPlugin : public ZtPerRequestPlugin<ForeignPlugin> {
 public:
  ForeignPlugin() { ++s_live; }
  ~ForeignPlugin() override { --s_live; }
  ForeignPlugin(const ForeignPlugin&) = delete;
  ForeignPlugin& operator=(const ForeignPlugin&) = delete;
  QString GetPluginName() override { return QStringLiteral("Foreign"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  static inline int s_live = 0;
};

/// Keeps the update events posted to it: "1958 <type> item|null" and "1947 <video bit rate>".
class Receiver : public QObject {
 public:
  void customEvent(QEvent* e) override;
  QStringList events;
};

/// A catalog entry named `name` with a video quality of `size` (no quality for kNoQuality).
constexpr int kNoQuality = 1000;
StreamParameters* VideoEntry(const char* name, int size, unsigned bitRate = 0);
/// A catalog entry named `name` whose media quality has the format `format`.
StreamParameters* AudioEntry(const char* name, const char* format, unsigned bitRate = 0);
/// A catalog of the entries (their references pass to it).
StreamCatalog* Catalog(std::initializer_list<StreamParameters*> entries);
/// The reference count of a counted value, unchanged.
template <class T>
int Count(T* value) {
  return value->AddRef(0);
}

}  // namespace livetest

#endif
