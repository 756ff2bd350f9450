// LiveExportFakes.cpp: the live export cases' recording agents, workspace and receiver.
#include "LiveExportFakes.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/MediaQuality.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"
#include "System/VideoLayout.h"
#include "System/ZtVideoQuality.h"

#include <memory>

namespace livetest {

// Stands in for the output agents and the workspace around a live exporter and notes what they are
// asked as text lines in one shared list, so a case can compare calls and their order across
// fakes. The agents never answer: the case posts the replies itself, using the entries and
// catalogs built here. List and failure flags outlive a case, so a fixture must reset them before
// each run.
QStringList& Calls() {
  static QStringList calls;
  return calls;
}
bool g_failVideoQuery = false;
bool g_failVideoDisconnect = false;

void Settle() {
  for (int i = 0; i < 4; ++i) GuiTestHost::RunPostedEvents();
}

namespace {
QString Name(StreamParameters* params) {
  return params != nullptr ? QString::fromStdString(params->GetDisplayName()) : QStringLiteral("null");
}
}  // namespace

void FakeVideoAg::QueryAsync(StreamQuery* /*query*/, IZentorr* /*client*/, RK_UINT32 timeoutSec) {
  // Raises before noting, so a failed query leaves no line in the list. The flag is not cleared
  // here: later queries raise too until the case resets it.
  if (g_failVideoQuery) RkThrowInvalidArg("query", "FakeVideoAg::QueryAsync", __LINE__, "LiveExportFakes");
  Calls() << QStringLiteral("video:Query %1").arg(timeoutSec);
}
void FakeVideoAg::ConnectAsync(StreamParameters* params, IZentorr* /*client*/) {
  Calls() << QStringLiteral("video:Connect ") + Name(params);
}

void FakeVideoAg::Disconnect(const char* sessionId) {
  // Noted before the possible raise, so a case still sees the attempt.
  Calls() << QStringLiteral("video:Disconnect ") + QString::fromLatin1(sessionId);
  if (g_failVideoDisconnect) {
    // Cleared first because the raise leaves the function; only one disconnect fails per setting.
    g_failVideoDisconnect = false;
    RkThrowInvalidArg("disconnect", "FakeVideoAg::Disconnect", __LINE__, "LiveExportFakes");
  }
}

void FakeAudioAg::SetDevice(COnlineDeviceObj* device) {
  // Bound only: the agent's own binding would look for the device's service.
  m_pDevice = device;
  Calls() << QStringLiteral("audio:Bind ") + (device != nullptr ? device->GetUDN() : QStringLiteral("null"));
}
void FakeAudioAg::QueryAsync(StreamQuery* /*query*/, IZentorr* /*client*/) {
  Calls() << QStringLiteral("audio:Query");
}
void FakeAudioAg::ConnectAsync(StreamParameters* params, IZentorr* /*client*/) {
  Calls() << QStringLiteral("audio:Connect ") + Name(params);
}

FakeWorkspace::FakeWorkspace() {
  auto* layout = new CVideoLayout();
  layout->SetName(QStringLiteral("1x1"));
  auto* quality = new CZtVideoQuality();
  // Value 5 reaches the stream's session as its I-frame-only flag (1), value 6 as the seconds per
  // I-frame (3).
  quality->SetValue5(1);
  quality->SetValue6(3);
  layout->AddQuality(quality);
  m_pLayouts.append(layout);
}
CVideoLayout* FakeWorkspace::GetVideoLayout(const QString& name) {
  Calls() << QStringLiteral("workspace:Layout ") + name;
  // The name is only noted; whatever is asked for, the same layout comes back.
  return m_pLayouts.isEmpty() ? nullptr : m_pLayouts.at(0);
}

void Receiver::customEvent(QEvent* e) {
  if (static_cast<int>(e->type()) == ZtGuiEvent::kExportUpdate) {
    auto* update = static_cast<CExportUpdateEvent*>(e);
    // An update of type 7 without an item reads "1958 7 null".
    events << QStringLiteral("1958 %1 %2")
                  .arg(update->m_type)
                  .arg(update->m_pPlaylistItem != nullptr ? QStringLiteral("item") : QStringLiteral("null"));
  } else if (static_cast<int>(e->type()) == ZtGuiEvent::kLiveExportUpdate) {
    events << QStringLiteral("1947 %1").arg(static_cast<CLiveExportUpdateEvent*>(e)->m_videoBitRate);
  }
}

StreamParameters* VideoEntry(const char* name, int size, unsigned bitRate) {
  auto* params = new StreamParameters();
  params->SetDisplayName(name);
  auto* session = new StreamSession();
  params->SetStreamSession(session);
  // The parameters hold their own reference, so this gives up the creating one.
  session->Release(-1);
  // The marker is 1000 because -1 is a real size, the custom one.
  if (size == kNoQuality) {
    // An audio quality: the entry then has no video quality.
    auto* quality = new MediaQuality();
    quality->SetMediaFormat("G711");
    params->SetMediaQuality(quality);
    quality->Release(-1);
  } else {
    auto* quality = new VideoQuality();
    quality->SetMediaFormat("MPEG4");
    quality->SetVideoSize(static_cast<VIDEO::VIDEO_SIZE>(size));
    quality->SetBitRate(bitRate);
    params->SetVideoQuality(quality);
    quality->Release(-1);
  }
  // The caller owns this reference and must release it or pass it on.
  return params;
}

StreamParameters* AudioEntry(const char* name, const char* format, unsigned bitRate) {
  auto* params = new StreamParameters();
  params->SetDisplayName(name);
  auto* quality = new MediaQuality();
  quality->SetMediaFormat(format);
  quality->SetBitRate(bitRate);
  params->SetMediaQuality(quality);
  quality->Release(-1);
  return params;
}

StreamCatalog* Catalog(std::initializer_list<StreamParameters*> entries) {
  auto* catalog = new StreamCatalog();
  for (StreamParameters* entry : entries) {
    catalog->AddEntry(entry);
    // A case that inspects an entry afterwards must take its own reference before this call.
    entry->Release(-1);
  }
  return catalog;
}

}  // namespace livetest
