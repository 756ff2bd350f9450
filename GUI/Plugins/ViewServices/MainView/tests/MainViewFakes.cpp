// MainViewFakes.cpp: the main view's neighbours for its tests, one library per FAKE_KIND: 1 the tab
// widget "ZtTabWidget", 2 the workspace "MediaWorkspace" with its tiles, 3 the toolbar, 4 the options
// with their status bar, 6 a view service named FAKE_NAME, 7 a service named FAKE_NAME, 8 the
// export view service, 9 the device manager, 10 the screen control, 11 the video-input agent, 12
// the monitor configuration agent, 13 the camera list, 14 the camera control, 15 the script control
// service, 20 the identify overlay (the input-device manager is the engine's stand-in). Each reports
// its calls, in order, through the test host's GuiFixtureHook; the rights and answers come from the
// host's MainViewAnswer.
#include "FixtureHostCalls.h"
#include "MainViewIdentifyStub.h"
#include "VideoWidget.h"
#include "ViewServiceStubs.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/DeviceManagerSeam.h"
#include "System/GuiInputEvents.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTabWidget.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace {

using FixtureHost::Hook;

// Asks the host for the answer to a question through its MainViewAnswer, found by name at run
// time, so this library has no link dependency on the test host. Without that function each
// question is answered 0, which the yes/no questions mostly read as "no". Some kinds, the tab
// widget and the toolbar among them, ask nothing, hence maybe_unused.
[[maybe_unused]] int Answer(const QString& question) {
  using AnswerFn = int (*)(const char*);
  // RTLD_DEFAULT searches the symbols the process has in its global scope, by the plain C name, so
  // the host has to define the function extern "C" and export it. The lookup is repeated on every
  // call and nothing is cached.
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, "MainViewAnswer"));
  // The UTF-8 copy is a temporary that lives until the end of this expression. The host may read
  // the pointer during the call but must not keep it.
  return fn != nullptr ? fn(question.toUtf8().constData()) : 0;
}

}  // namespace

#if FAKE_KIND == 1
// A tab widget that starts with one page named "RenderSurface" and drops it as soon as a page with
// another name comes in. Until then widget(0) has something to give, which the workspace fake uses
// as the parent of its tiles.
class FakeTabWidget : public ZtPerRequestPlugin<FakeTabWidget, CZtTabWidget> {
 public:
  FakeTabWidget() {
    // The page gets its object name before addTab, because addTab runs tabInserted below, which
    // recognises the placeholder by that name and leaves it alone.
    auto* page = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): the tab widget owns it
    page->setObjectName(QStringLiteral("RenderSurface"));
    addTab(page, QStringLiteral("Video"));
  }
  QString GetPluginName() override { return QStringLiteral("ZtTabWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* params) override {
    // The base makes the new object; this override only puts it under the parent from the
    // parameters and reports that parent's class. Both the parameters and the parent in them may
    // be null: the widget then keeps the parent it had and the event ends in "-".
    IZtPlugin* p = ZtPerRequestPlugin<FakeTabWidget, CZtTabWidget>::Clone(params);
    auto* tab = static_cast<FakeTabWidget*>(p);
    QWidget* parent = params != nullptr ? params->GetParent() : nullptr;
    // Qt hides a widget when its parent changes, so whoever asked for the clone still has to show
    // it or the window around it.
    if (parent != nullptr) tab->setParent(parent);
    Hook(QStringLiteral("tab:create ") +
         QLatin1String(parent != nullptr ? parent->metaObject()->className() : "-"));
    return p;
  }

 protected:
  // The render surface stands in for the board's pages until a workspace gives the first one:
  // from then on the pages are the workspace's, the first of them the render surface.
  void tabInserted(int index) override {
    CZtTabWidget::tabInserted(index);
    QWidget* inserted = widget(index);
    // A page named "RenderSurface" never pushes out another one. This also covers the
    // constructor's own addTab.
    if (inserted == nullptr || inserted->objectName() == QLatin1String("RenderSurface")) return;
    for (int i = 0; i < count(); ++i) {
      QWidget* page = widget(i);
      if (page != nullptr && page->objectName() == QLatin1String("RenderSurface")) {
        // removeTab takes the page out of the bar without deleting it, so it is deleted
        // separately, and later, because Qt is still inside the insertion here. With the
        // placeholder at 0 and a new page at 1, the new page moves to index 0. The indices have
        // shifted after this, so the loop ends at once.
        removeTab(i);
        page->deleteLater();
        break;
      }
    }
  }
};
ZT_GUI_PLUGIN_ENTRY(FakeTabWidget)
#elif FAKE_KIND == 2
// The console's own tile, whose operations the view calls reported instead of carried out; the
// device copies, the frame colours it keeps and its event dispatch are the tile's.
class FakeTile : public CVideoWidget {
 public:
  // Made as the tile's module makes its prototype: the light tile, bound to the class-wide count
  // and key name.
  static FakeTile* Make() {
    // The tile comes back without a parent. Its taker has to give it one or delete it, as
    // FakeWorkspace does with its list of tiles.
    auto* tile = new FakeTile();
    ZtMoveToGuiThread(tile);
    tile->SetIsSingleton(0, tile->GetNonSingletonRefCntPtr());
    tile->SetLibraryKeyNamePtr(tile->GetLibraryKeyNamePtr());
    return tile;
  }
  // The device is kept as the engine keeps it; connecting its stream is the tile's own business.
  void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) override {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the engine's copy, without the tile's stream
    IZtMediaWidget::SetNewDevice(device, bSetOverlays);
  }
  bool dropHasAccess(COnlineDeviceObj* device) override {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the engine's live-video check
    return IZtMediaWidget::dropHasAccess(device);
  }
  // The focus shows only in the frame colour mode: gaining it gives the PTZ colour, losing it goes
  // back to the selected colour and not to an unselected one.
  void SetAsFocusVideo(bool bFocus) override {
    SetFrameColorMode(bFocus ? FRAME_COLOR_MODE_PTZ : FRAME_COLOR_MODE_SELECTED, false);
  }
  // A fixed text while the tile has a device and a null string without one, so a test can compare
  // it exactly.
  QString GetVideoInfo() override {
    return GetDevice() != nullptr ? QStringLiteral("704x480 2048 kbps") : QString();
  }
  bool AddZOIContextMenu() override {
    // The call is reported before the host is asked, so the event appears even when the answer is
    // no and the tile adds nothing.
    Hook(QStringLiteral("tile:AddZOIContextMenu"));
    return Answer(QStringLiteral("tile zoi")) > 0;
  }
  void AddPolarityContextMenu() override { Hook(QStringLiteral("tile:AddPolarityContextMenu")); }
  void ModifyDeviceSettings() override { Hook(QStringLiteral("tile:ModifyDeviceSettings")); }
  // Needs both a device and a positive answer to "zoom". Without a device the host is not asked at
  // all.
  bool CanDigitalZoom() override { return GetDevice() != nullptr && Answer(QStringLiteral("zoom")) > 0; }
  bool GetDigitalZoomMode() override { return m_zoom; }
  void DigitalZoomMode() override {
    // Each call flips the mode, and the event is sent after the flip, so a hook that looks at the
    // tile sees the new state.
    m_zoom = !m_zoom;
    Hook(QStringLiteral("tile:DigitalZoomMode"));
  }
  // Clears the mode without an event. A test notices the reset through GetDigitalZoomMode and not
  // in the list of calls.
  void DigitalZoomReset() override { m_zoom = false; }
  // The test sets the state it wants as the tile's property "videoState".
  VIDEO_STATE GetVideoState() override { return static_cast<VIDEO_STATE>(property("videoState").toInt()); }
  void SetAutoPlaySpeed() override { Hook(QStringLiteral("tile:SetAutoPlaySpeed")); }
  // Playback and recording, reported; a recording follows what the tile is asked.
  void Play(float speed) override { Hook(QStringLiteral("tile:Play %1").arg(static_cast<double>(speed))); }
  void Pause(bool bGoToPlayback) override {
    Hook(QStringLiteral("tile:Pause %1").arg(bGoToPlayback ? 1 : 0));
  }
  void UserSeek(int hour, int minute) override {
    Hook(QStringLiteral("tile:UserSeek %1 %2").arg(hour).arg(minute));
  }
  // A manual recording is a session of the session manager, as the console's own tiles start it.
  void record(bool bOn) override {
    // The tile's own flag follows the request even without a device; the session needs one,
    // because its id is made from the device's UDN.
    SetRecording(bOn);
    if (GetDevice() != nullptr) {
      // Starting and stopping build the same id, for example "manual-uuid:cam" for the device
      // "uuid:cam", and that is how the stop finds the session of the start. The tile must
      // therefore still hold the same device when the recording is switched off.
      const QString id = QStringLiteral("manual-") + GetDevice()->GetUdn();
      if (bOn) {
        CSessionManager::Instance()->Add(GetDevice()->GetUdn(), QStringLiteral("uuid:recorder"), id, this);
      } else {
        CSessionManager::Instance()->Remove(id);
      }
    }
    // Reported last, when the session has already been added or removed.
    Hook(QStringLiteral("tile:record %1").arg(bOn ? 1 : 0));
  }
  void FrameFwd() override { Hook(QStringLiteral("tile:FrameFwd")); }
  void FrameRev() override { Hook(QStringLiteral("tile:FrameRev")); }
  void PlayFaster() override { Hook(QStringLiteral("tile:PlayFaster")); }
  void PlaySlower() override { Hook(QStringLiteral("tile:PlaySlower")); }
  void SetActiveFrameColor(unsigned int colour) override {
    // The real tile keeps the colour first, so code that reads it back gets the true value. The
    // event writes it as at least six lower-case hex digits: 0x0A0B0C becomes "0a0b0c".
    CVideoWidget::SetActiveFrameColor(colour);
    Hook(QStringLiteral("tile:SetActiveFrameColor %1").arg(colour, 6, 16, QLatin1Char('0')));
  }
  bool RestartDevice() override {
    // Nothing is restarted and the result is fixed, so a caller's path for a failed restart cannot
    // be reached through this tile.
    Hook(QStringLiteral("tile:RestartDevice"));
    return true;
  }
  // Frames, overlays, recording and stream, kept as the tile's properties ("thickFrame",
  // "highlight", "showMotion", "showAnalytics") and reported as "vw:" events; the output and source
  // URIs come from the properties "outputUri" and "sourceUri" ("<udn> <service id>").
  void SetFrameStyleSize(bool bSelected) override { setProperty("thickFrame", bSelected); }
  void Highlight(bool bOn) override {
    setProperty("highlight", bOn);
    Hook(QStringLiteral("vw:Highlight %1").arg(bOn ? 1 : 0));
  }
  void SetShowMotion(bool bShow) override { setProperty("showMotion", bShow); }
  bool GetShowMotion() override { return property("showMotion").toBool(); }
  void SetShowAnalytics(bool bShow) override { setProperty("showAnalytics", bShow); }
  void SetOverlay() override { Hook(QStringLiteral("vw:SetOverlay")); }
  // Reports and succeeds without letting go of anything: GetDevice still returns the same device
  // afterwards. InitDevice below likewise only reports.
  bool ReleaseDevice(bool bForce) override {
    Hook(QStringLiteral("vw:ReleaseDevice %1").arg(bForce ? 1 : 0));
    return true;
  }
  bool InitDevice(bool bForce) override {
    Hook(QStringLiteral("vw:InitDevice %1").arg(bForce ? 1 : 0));
    return true;
  }
  // Unlike record, this neither sets the recording flag nor adds a session. It reports the call
  // and returns the host's answer to "tile startrecord", so without an answer the start fails.
  bool StartManualRecord() override {
    Hook(QStringLiteral("vw:StartManualRecord"));
    return Answer(QStringLiteral("tile startrecord")) > 0;
  }
  void StopManualRecord() override {
    // Clears the flag but leaves the session manager alone; a session begun by record(true) is
    // taken out by record(false).
    SetRecording(false);
    Hook(QStringLiteral("vw:StopManualRecord"));
  }
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName, QString paramName,
                           QString paramValue, int bPauseStreamRequired) override {
    // The throw comes before the report, so a call that fails in this way leaves no
    // "vw:SetMediaObjectParam" event.
    if (Answer(QStringLiteral("tile paramthrows")) > 0) throw CRkException();
    Hook(QStringLiteral("vw:SetMediaObjectParam %1 %2 %3 %4 %5")
             .arg(type)
             .arg(QLatin1String(mediaObjectName), paramName, paramValue)
             .arg(bPauseStreamRequired));
  }
  // Builds a fresh set of parameters on every call from two properties of the tile. Each property
  // must be two words with one blank between them. An unset property splits into one empty piece,
  // so its size is 1 and the result is null: a tile has no stream until the test gives it both.
  StreamParameters* GetStreamParams() override {
    const QStringList output = property("outputUri").toString().split(QLatin1Char(' '));
    const QStringList source = property("sourceUri").toString().split(QLatin1Char(' '));
    if (output.size() != 2 || source.size() != 2) return nullptr;
    auto* session = new StreamSession();
    session->SetOutputURI(output[0].toUtf8().constData(), output[1].toUtf8().constData());
    session->SetSourceURI(source[0].toUtf8().constData(), source[1].toUtf8().constData());
    auto* params = new StreamParameters();
    params->SetStreamSession(session);
    // This function's hold on the session is given back only after the parameters have received
    // it, and the session is not touched here again.
    session->Release(-1);
    return params;
  }
  // The remote commands' steps; the test sets the property "playback" for a playback tile.
  bool GetPlaybackMode() override { return property("playback").toBool(); }
  void Reverse(float speed) override {
    Hook(QStringLiteral("tile:Reverse %1").arg(static_cast<double>(speed)));
  }
  // The start time is read through the pointer for the event, so the caller must pass a string and
  // not null.
  void SeekAndPlay(QString* startTime) override { Hook(QStringLiteral("tile:SeekAndPlay ") + *startTime); }
  void SeekNextEvent() override { Hook(QStringLiteral("tile:SeekNextEvent")); }
  void SeekPreviousEvent() override { Hook(QStringLiteral("tile:SeekPreviousEvent")); }
  void DigitalZoomIn() override { Hook(QStringLiteral("tile:DigitalZoomIn")); }
  void DigitalZoomOut() override { Hook(QStringLiteral("tile:DigitalZoomOut")); }
  void DigitalZoomPanLeft() override { Hook(QStringLiteral("tile:DigitalZoomPanLeft")); }
  void DigitalZoomPanRight() override { Hook(QStringLiteral("tile:DigitalZoomPanRight")); }
  void DigitalZoomPanUp() override { Hook(QStringLiteral("tile:DigitalZoomPanUp")); }
  void DigitalZoomPanDown() override { Hook(QStringLiteral("tile:DigitalZoomPanDown")); }
  // The input devices' events the view passes on.
  void customEvent(QEvent* e) override {
    // The event type decides which class the event is cast to; there is no other check, so an
    // event sent with one of these types must really be of the matching class.
    if (e->type() == ZtGuiEvent::kJogShuttle) {
      const auto* axis = static_cast<CKBOneAxisEvent*>(e);
      // Axis and value are written in decimal, the state in hex without padding or prefix: axis 1,
      // value -3 and state 0x10 give "tile:axis 1 -3 10".
      Hook(QStringLiteral("tile:axis %1 %2 %3").arg(axis->axis).arg(axis->value).arg(axis->state, 0, 16));
    } else if (e->type() == ZtGuiEvent::kJoystick) {
      const auto* stick = static_cast<CKBTwoAxisEvent*>(e);
      Hook(QStringLiteral("tile:stick %1 %2 %3")
               .arg(stick->x_value)
               .arg(stick->y_value)
               .arg(stick->state, 0, 16));
    }
    // Every event goes on to the real tile, whether it was reported or not, because the tile's own
    // dispatch is meant to stay in play.
    CVideoWidget::customEvent(e);
  }

 private:
  bool m_zoom = false;
};

// Keeps its workspaces in the list inherited from the base and fills them with FakeTile objects.
// Initialize has to come first, since it stores the tab widget whose first page becomes the tiles'
// parent; the lookups then work on whatever Make has appended.
class FakeWorkspace : public ZtPerRequestPlugin<FakeWorkspace, CMediaWorkspace> {
 public:
  // The tiles that still live: a console deletes the windows, and the tiles in them, first.
  ~FakeWorkspace() override {
    // A QPointer turns null when its widget is destroyed elsewhere, and deleting null does
    // nothing. Tiles that went with their page are thus not deleted twice, and tiles that never
    // had a page are still freed here.
    for (QPointer<QLabel>& tile : m_tiles) delete tile.data();
  }
  QString GetPluginName() override { return QStringLiteral("MediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Workspace"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* parent, QWidget* tabWidget) override {
    // The cast goes down by way of QTabWidget and is not checked at run time: the widget passed
    // must be a CZtTabWidget or null. The pointer is stored before the workspace below is made,
    // because Make reads it.
    m_tab = static_cast<CZtTabWidget*>(static_cast<QTabWidget*>(tabWidget));
    Hook(QStringLiteral("ws:Initialize %1")
             .arg(QLatin1String(parent != nullptr ? parent->metaObject()->className() : "-")));
    // A workspace the user's file holds already, when the host says so.
    if (Answer(QStringLiteral("ws:existing")) > 0) Make(QString(), QStringLiteral("2x2"));
  }
  // Finds a workspace by name, and may rename one on the way. If the host announced an existing
  // workspace, it starts unnamed: a first request for "A" finds no match, gives that workspace the
  // name "A" and returns it. A request for "B" after that returns null, which tells the caller to
  // create one.
  CWorkspaceData* GetWorkspace(const QString& name) override {
    for (int w = 0; w < m_pWorkspaces.count(); ++w) {
      CWorkspaceData* data = m_pWorkspaces.at(w);
      // An empty name matches an unnamed workspace here, in the first pass, so asking with an
      // empty name does not use up the one that is waiting for its name.
      if (data->m_name == name || (name.isEmpty() && data->m_name.isEmpty())) return data;
    }
    // The workspace read from the file answers to whatever board name is asked first.
    for (int w = 0; w < m_pWorkspaces.count(); ++w) {
      CWorkspaceData* data = m_pWorkspaces.at(w);
      if (data->m_name.isEmpty()) {
        data->m_name = name;
        return data;
      }
    }
    return nullptr;
  }
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* tile) override {
    for (int w = 0; w < m_pWorkspaces.count(); ++w) {
      CWorkspaceData* data = m_pWorkspaces.at(w);
      for (int i = 0; i < data->m_VideoWidget.count(); ++i) {
        IZtMediaWidget* t = data->m_VideoWidget.at(i);
        // The tile is known here by its media-widget interface and to the caller as a QWidget.
        // Converting through QLabel gives the address of the same base part, so that the two
        // pointers can be compared. A null argument matches nothing, because null entries are
        // skipped.
        if (t != nullptr && static_cast<QWidget*>(static_cast<QLabel*>(t)) == tile) return data;
      }
    }
    return nullptr;
  }
  void RemoveWorkspaceFromFile(const QString& configFile) override {
    // Only the call is reported; the workspaces in the list stay as they are.
    Hook(QStringLiteral("ws:RemoveWorkspaceFromFile ") + configFile);
  }
  void CreateNewWorkspace(const QString& name, const QString& layout, const QString& icon) override {
    // The event goes out before the tiles are built, and the icon appears nowhere else. A name
    // that already exists is not refused: a second entry is appended, and GetWorkspace goes on
    // returning the first.
    Hook(QStringLiteral("ws:CreateNewWorkspace %1 %2 %3").arg(name, layout, icon));
    Make(name, layout);
  }
  void SaveConfiguration() override { Hook(QStringLiteral("ws:SaveConfiguration")); }
  void ExitMainWindow(QWidget* /*unused*/) override { Hook(QStringLiteral("ws:ExitMainWindow")); }
  void TabChanged(QWidget* page) override {
    Hook(QStringLiteral("ws:TabChanged ") + (page != nullptr ? page->objectName() : QStringLiteral("-")));
  }
  // The layout slots differ only in the text they hand to Slot, so they share one form of event
  // and one answer that makes them fail.
  bool FullScreenSlot() override { return Slot("1x1"); }
  bool QuadScreenSlot() override { return Slot("2x2"); }
  bool NineScreenSlot() override { return Slot("3x3"); }
  bool SixteenScreenSlot() override { return Slot("4x4"); }
  bool Custom1x5Slot() override { return Slot("1x5"); }
  bool Custom1x12Slot() override { return Slot("1x12"); }
  bool Custom2x8Slot() override { return Slot("2x8"); }
  bool Custom4x3Slot() override { return Slot("4x3"); }
  bool Custom3x2Slot() override { return Slot("3x2"); }
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  // The tile's operations on the workspace, which the main view does not call.
  bool ShowScreen(QString layout) override {
    Hook(QStringLiteral("ws:ShowScreen ") + layout);
    return false;
  }
  bool ShowFullScreen(const QString& deviceName, IZtMediaWidget* /*tile*/) override {
    Hook(QStringLiteral("ws:ShowFullScreen ") + deviceName);
    return false;
  }
  void MoveToNextWorkspace() override { Hook(QStringLiteral("ws:MoveToNextWorkspace")); }
  void MoveToPreviousWorkspace() override { Hook(QStringLiteral("ws:MoveToPreviousWorkspace")); }

 private:
  // Builds a workspace with 16 tiles whatever the layout says, the first four of them active. The
  // layout text is stored and not interpreted, so a test that needs other active tiles has to set
  // them itself.
  void Make(const QString& name, const QString& layout) {
    auto* data = new CWorkspaceData();
    data->m_name = name;
    data->m_Layout = layout;
    // Null before Initialize or when the tab widget has no page. The tiles are then made without a
    // parent and live until this object's destructor deletes them.
    QWidget* page = m_tab != nullptr ? m_tab->widget(0) : nullptr;
    for (int i = 0; i < 16; ++i) {
      FakeTile* tile = FakeTile::Make();
      tile->QLabel::setParent(page);
      tile->setObjectName(QStringLiteral("VideoWidget"));
      tile->SetActive(i < 4);
      // Places the tiles four to a row in cells of 80 by 60, each tile two pixels smaller than its
      // cell. Tile 6 is in column 2 and row 1, so it sits at (160, 60) and measures 78 by 58.
      tile->setGeometry((i % 4) * 80, (i / 4) * 60, 78, 58);
      data->AppendTile(tile);
      // The tile is listed twice for different purposes: in the workspace data for the view to
      // find, and here under a guard for the destructor.
      m_tiles.emplace_back(tile);
    }
    m_pWorkspaces.append(data);
  }
  bool Slot(const char* layout) {
    Hook(QStringLiteral("ws:slot ") + QLatin1String(layout));
    // The new layout goes to the first workspace, whichever page is showing, and it is stored
    // before the host is asked. A slot that reports failure has therefore changed the layout text
    // all the same.
    if (m_pWorkspaces.count() > 0) m_pWorkspaces.at(0)->m_Layout = QLatin1String(layout);
    // Here the question is whether the slot fails, so no answer means success, the reverse of most
    // questions in these fakes.
    return Answer(QStringLiteral("ws:slotfails")) == 0;
  }
  // Set by Initialize and not owned; null until then.
  CZtTabWidget* m_tab = nullptr;
  std::vector<QPointer<QLabel>> m_tiles;
};
ZT_GUI_PLUGIN_ENTRY(FakeWorkspace)
#elif FAKE_KIND == 3
class FakeToolbar : public ZtProcessWidePlugin<FakeToolbar, CDUIToolbarPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral("DUIToolbar"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {
    Hook(QStringLiteral("vs:Initialize DUIToolbar"));
  }
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {
    Hook(QStringLiteral("vs:ExitMainWindow DUIToolbar"));
  }
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  // No meta-object of its own: the object's is QObject's.
  const QMetaObject* metaObject() const override { return &QObject::staticMetaObject; }
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
  void* qt_metacast(const char* name) override { return QObject::qt_metacast(name); }
  int qt_metacall(QMetaObject::Call call, int id, void** args) override {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
    return QObject::qt_metacall(call, id, args);
  }
  void ShowDlg() override {}
  void HideDlg() override {}
  void AddConnections() override {}
  void GoBackOnePage() override {}
  void DisplayTxtMessage(QString /*text*/, QWidget* /*parent*/) override {}
  void DisplayTxtMessage(QString /*text*/, QWidget* /*parent*/, const QString& /*title*/) override {}
  void DisplayTxtMessage(QString /*text*/) override {}
  void SetToolbarFocus() override {}
  // The menu state is not kept: SetCameraMenuActive and EnterCameraMenu leave this answer at
  // false.
  bool IsCameraMenuActive() override { return false; }
  void SetCameraMenuActive(bool /*active*/, bool /*lock*/) override {}
  void EnterCameraMenu() override { Hook(QStringLiteral("toolbar:EnterCameraMenu")); }
  // The key code is written in hex without a prefix, so 0x1000030 is reported as "toolbar:key
  // 1000030".
  void ActivateKeyPress(int key) override { Hook(QStringLiteral("toolbar:key %1").arg(key, 0, 16)); }
  void ToogleVisibility() override { Hook(QStringLiteral("toolbar:ToogleVisibility")); }
};
ZT_GUI_PLUGIN_ENTRY(FakeToolbar)
#elif FAKE_KIND == 4
class FakeStatusBar : public LMXStatusBar {
 public:
  FakeStatusBar() : LMXStatusBar(nullptr) {}
  RK_BOOL Initialize() override { return 1; }
  RK_BOOL IsShowing() override { return m_showing ? 1 : 0; }
  int Show() override {
    // The state changes before the event is sent. Show and Hide report every call, also when the
    // bar is already in that state, so repeated calls can be counted.
    m_showing = true;
    Hook(QStringLiteral("bar:Show"));
    return 1;
  }
  RK_BOOL Hide() override {
    m_showing = false;
    Hook(QStringLiteral("bar:Hide"));
    return 1;
  }
  // Goes through Show or Hide, so a toggle appears in the events as one of those two. The result
  // is the new state: toggling a hidden bar reports "bar:Show" and returns 1.
  RK_BOOL ToggleVisibility() override {
    if (m_showing) {
      Hide();
    } else {
      Show();
    }
    return IsShowing();
  }
  void SetLMXStatusBarType(LMXStatusBarType /*type*/) override {}
  void SetLMXStatusBarDisplayTime(long /*milliseconds*/) override {}
  E_RESULT SetDevice(COnlineDeviceObj* device) override {
    Hook(QStringLiteral("bar:SetDevice ") + (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
    return 1;
  }
  E_RESULT SetStatusText(QString& text, LMXStatusTextOptions option) override {
    // The brackets make an empty text visible in the event, and the option appears as its number.
    // The caller's string is taken by reference but not changed.
    Hook(QStringLiteral("bar:SetStatusText [%1] %2").arg(text).arg(option));
    return 1;
  }
  void SetPctComplete(int /*percent*/) override {}
  E_RESULT ShowControl(LMXStatusBarCtrls /*control*/) override { return 1; }
  E_RESULT HideControl(LMXStatusBarCtrls /*control*/) override { return 1; }

 private:
  bool m_showing = false;
};

// Holds its status bar as a member, so the pointer from GetStatusBarPtr is good only while this
// plug-in lives.
class FakeOptions : public ZtProcessWidePlugin<FakeOptions, ViewServiceStubs<LMXOptionsPI>> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXOptions"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void ShowProgrammingOptionsDialog() override {}
  void ShowDateTimeDialog() override {}
  void ShowPreferencesDialog() override {}
  void ShowMonitorWallDialog() override {}
  void ShowMonitorFormatDialog() override {}
  void ShowMonitorOverlaysDialog() override {}
  void ShowPTZDefSettingsDlg() override {}
  void ShowThermalSettingsDlg() override {}
  void ShowDVRHelpHelper() override {}
  LMXHotplugDriveListener* GetHotplugDrivePtr() override { return nullptr; }
  // No status bar when the host says so.
  LMXStatusBar* GetStatusBarPtr() override {
    // The host is asked on every call. A test can take the bar away and give it back in mid-case,
    // and the bar keeps its shown or hidden state meanwhile.
    return Answer(QStringLiteral("opt:nobar")) > 0 ? nullptr : &m_bar;
  }
  bool ToggleStatusBar() override {
    // Reports the request and leaves m_bar as it is; "bar:" events come only from calls on the bar
    // itself.
    Hook(QStringLiteral("opt:ToggleStatusBar"));
    return true;
  }
  bool ShowNumberEntryWindow(int initialValue, bool fShow, QWidget* parent) override {
    Hook(QStringLiteral("opt:ShowNumberEntryWindow %1 %2 %3")
             .arg(initialValue)
             .arg(fShow ? 1 : 0)
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-")));
    return false;
  }
  void ShowDVRHelpDlgs(int which) override { Hook(QStringLiteral("opt:ShowDVRHelpDlgs %1").arg(which)); }

 private:
  FakeStatusBar m_bar;
};
ZT_GUI_PLUGIN_ENTRY(FakeOptions)
#elif FAKE_KIND == 6 || FAKE_KIND == 8
class FakeViewService : public ZtProcessWidePlugin<FakeViewService, CVSrvDUIExportPlugin> {
 public:
  // The build supplies the name as a quoted literal. It has to be one, because the events below
  // paste it together with their own text at compile time.
  QString GetPluginName() override { return QStringLiteral(FAKE_NAME); }
  QString GetPluginType() override { return QStringLiteral(FAKE_TYPE); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* parent, QWidget* mainWindow) override {
    Hook(QStringLiteral("vs:Initialize " FAKE_NAME " %1 %2")
             .arg(parent != nullptr ? parent->objectName() : QStringLiteral("-"),
                  mainWindow != nullptr ? mainWindow->objectName() : QStringLiteral("-")));
    // The quick search and the alarm tab build into the dock's frame when they are initialised.
    const auto* dock = parent != nullptr
                           ? parent->findChild<QDockWidget*>(QStringLiteral("quickSearchDockWidget"))
                           : nullptr;
    // Reported only if the view has already built the dock and put a widget named "quickSearch" in
    // it. A view that initialised its services before building the dock would lose the "vs:frame"
    // event, so the event shows the order of the two steps.
    if (dock != nullptr && dock->widget() != nullptr &&
        dock->widget()->objectName() == QLatin1String("quickSearch"))
      Hook(QStringLiteral("vs:frame " FAKE_NAME));
  }
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {
    Hook(QStringLiteral("vs:ExitMainWindow " FAKE_NAME));
  }
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ShowQuickExportDialog() override { Hook(QStringLiteral("export:ShowQuickExportDialog")); }
  // The export is idle throughout: not burning, not exporting and ready for a new one, so none of
  // the three answers holds the caller back.
  bool IsBurning() override { return false; }
  bool IsExporting() override { return false; }
  bool CanBeginNewExport() override { return true; }
  void ShowExportDialog() override {}
  bool ShowExportDialog(CZtSearchDisplay* /*display*/) override { return false; }
  void ShowExportDialog(COnlineDeviceObj* /*device*/) override {}
  void ShowExportDialog(COnlineDeviceObj* /*device*/, QDateTime /*startUTC*/, QDateTime /*endUTC*/,
                        QString /*eventUrn*/) override {}
  void CancelExporting() override {}
  void BeginExport() override {}
  void customEvent(QEvent* /*event*/) override {}
};
ZT_GUI_PLUGIN_ENTRY(FakeViewService)
#elif FAKE_KIND == 7
class FakeService : public ZtProcessWidePlugin<FakeService, IZtService> {
 public:
  QString GetPluginName() override { return QStringLiteral(FAKE_NAME); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* mainWindow) override {
    Hook(QStringLiteral("srv:Initialize " FAKE_NAME " ") +
         (mainWindow != nullptr ? mainWindow->objectName() : QStringLiteral("-")));
    // Thrown after the report, so the events show that the service had its turn before it failed.
    // A service built as "SrvA" asks "throw SrvA", which lets a test make a single one fail.
    if (Answer(QStringLiteral("throw " FAKE_NAME)) > 0) throw CRkException();
  }
  // Adds an item named after the plug-in when the host says so.
  bool AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) override {
    // Every turn is reported, also one that adds nothing. The last figure is 1 for a menu opened
    // on a tile and 0 for one opened on a list.
    Hook(QStringLiteral("srv:AddContextMenu " FAKE_NAME " %1 %2")
             .arg(device != nullptr ? device->GetUdn() : QStringLiteral("-"))
             .arg(mediaWidget ? 1 : 0));
    // Without a positive answer the menu is not touched, and false tells the view that this
    // service needs no separator. With one, the menu pointer is used unchecked and must not be
    // null.
    if (Answer(QStringLiteral("menu " FAKE_NAME)) <= 0) return false;
    menu->insertItem(QStringLiteral(FAKE_NAME));
    return true;
  }
};
ZT_GUI_PLUGIN_ENTRY(FakeService)
#elif FAKE_KIND == 9
// The logon of "operator" with any password as login id "7"; the rights the host grants.
class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    // An empty login id stands for a refused logon. The user name is part of the question, so a
    // host that answers 1 to "logon operator" lets in that user and no other.
    return Answer(QStringLiteral("logon ") + user) > 0 ? QStringLiteral("7") : QString();
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  // Another user's rights (a remote requester's) are asked for under that user's id.
  bool CheckAccess(const QString& loginId, const QString& token, const QString& /*name*/,
                   const QString& value) override {
    // Login id "7" is this console's own user and is left out of the question. With token T and
    // value V the host is asked "grant T V" for that user and "grant 9 T V" for login id "9", so
    // the rights of the two can be set apart.
    const QString user = loginId == QLatin1String("7") ? QString() : loginId + QLatin1Char(' ');
    return Answer(QStringLiteral("grant ") + user + token + QLatin1Char(' ') + value) > 0;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  void SaveDevicesOnlineToFile() override { Hook(QStringLiteral("dm:SaveDevicesOnlineToFile")); }
  // The system manager on loopback when the host says so (its PTZ lock service is the host's).
  QString GetDmUDN() override {
    // The switch for the system manager is here: without a positive answer the UDN is empty.
    // GetDeviceIPValue does not ask again and goes by the UDN alone.
    return Answer(QStringLiteral("dm:smaddress")) > 0 ? QStringLiteral("uuid:fake-sm") : QString();
  }
  bool GetDeviceIPValue(const QString& udn, QString* address) override {
    // On a false result the caller's string is left unchanged.
    if (udn != QLatin1String("uuid:fake-sm") || address == nullptr) return false;
    *address = QStringLiteral("127.0.0.1");
    return true;
  }
};
ZT_GUI_PLUGIN_ENTRY(FakeDM)
#elif FAKE_KIND == 10
// Three monitors of other decoders, none of them this console's board 0: the first without number
// and name, the second missing from the map; or, when the host asks for many, 300 without a gap.
class FakeScreenControl
    : public ZtProcessWidePlugin<FakeScreenControl, mainviewtest::QuietViewService<CDUIScreenControl>> {
 public:
  FakeScreenControl() : m_many(std::make_unique<CMonitorMap>()) {
    for (int i = 0; i < 3; ++i) {
      auto m = std::make_unique<CMonitorMap>();
      // The three entries get the ids 0, 12 and 13, the names empty, "Wall 1" and "Wall 2", and
      // the left edges 200, 400 and 600. At a width of 100 they never touch each other.
      m->m_nMonitorID = i == 0 ? 0 : 11 + i;
      m->m_sMonitorName = i == 0 ? QString() : QStringLiteral("Wall %1").arg(i);
      m->m_sUID = QStringLiteral("uuid:wall-%1").arg(i);
      m->m_nX = 200 * (i + 1);
      m->m_nY = 0;
      m->m_nWidth = 100;
      m->m_nHeight = 80;
      m_monitors.push_back(std::move(m));
    }
  }
  QString GetPluginName() override { return QStringLiteral("DUIMediaWorkspace"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QWidget* FindMonitorByID(int /*id*/) override { return nullptr; }
  void GetMonitorLayout() override { Hook(QStringLiteral("sc:GetMonitorLayout")); }
  int GetMonitorCount() override {
    // The count includes the entry that FindMonitorByIndex withholds, so a loop over it meets a
    // null in the middle and must carry on past it.
    return Answer(QStringLiteral("sc:many")) > 0 ? 300 : static_cast<int>(m_monitors.size());
  }
  CMonitorMap* FindMonitorByIndex(int index) override {
    if (Answer(QStringLiteral("sc:many")) > 0) {
      // All 300 monitors share this one object, which is filled in again on every call. A pointer
      // from an earlier lookup then shows the newer id and UID, so callers must copy what they
      // need before asking for the next index. This path reports no events.
      m_many->m_nMonitorID = 100 + index;
      m_many->m_sUID = QStringLiteral("uuid:many-%1").arg(index);
      return index >= 0 && index < 300 ? m_many.get() : nullptr;
    }
    Hook(QStringLiteral("sc:FindMonitorByIndex %1").arg(index));
    // The gap in the map: index 1 is reported like the others and then answered with null, though
    // it lies within the count.
    if (index == 1) return nullptr;
    return index >= 0 && index < GetMonitorCount() ? m_monitors[static_cast<size_t>(index)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<CMonitorMap>> m_monitors;
  std::unique_ptr<CMonitorMap> m_many;
};
ZT_GUI_PLUGIN_ENTRY(FakeScreenControl)
#elif FAKE_KIND == 11
// A monitor's video-input agent: the agent's own class, whose table the view's calls must meet,
// with its binding and disconnect reported ("vin:") instead of sent.
#include "GuiVideoInputAg.h"
namespace {
class FakeVideoInputAg : public CGuiVideoInputAg {
 public:
  // Reported for every object of the class, the prototype made by NewInstance as well as each
  // clone, so a test that counts agents has to allow for the prototype.
  FakeVideoInputAg() { Hook(QStringLiteral("vin:ctor")); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    auto* p = new FakeVideoInputAg();
    // A clone is entered in the class-wide count before it is tied to that same counter, and it
    // takes over the prototype's key name and library handle. The parameters are not used.
    GetNonSingletonRefCntPtr()->AddRef(1);
    p->SetIsSingleton(0, GetNonSingletonRefCntPtr());
    p->SetLibraryKeyNamePtr(GetLibraryKeyNamePtr());
    p->SetQLibrary(GetQLibrary());
    return p;
  }
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = CountRelease(n, &reachedZero);
    // The count is already in a local variable, because no member may be touched once the object
    // has deleted itself.
    if (reachedZero) delete this;
    return count;
  }
  void SetDevice(COnlineDeviceObj* device) override {
    Hook(QStringLiteral("vin:SetDevice ") + (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
  }
  QString GetVideoOutputServiceID(QString /*udn*/) override { return QString(); }
  void Disconnect() override { Hook(QStringLiteral("vin:Disconnect")); }
};
}  // namespace
extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  // The entry point by which the prototype is obtained, written out here where the other kinds use
  // the macro. It fills all three results without checking the pointers, so the caller must supply
  // each of them.
  auto* p = new FakeVideoInputAg();
  p->SetIsSingleton(0, p->GetNonSingletonRefCntPtr());
  p->SetLibraryKeyNamePtr(p->GetLibraryKeyNamePtr());
  *instance = p;
  *name = p->GetPluginName();
  *type = p->GetPluginType();
  return 1;
}
#elif FAKE_KIND == 12
namespace {
// A plug-in under the agent's name that is not the agent, handed out while the host answers
// "mcfg foreign" with 1: it reports its making and its end ("mcfg:foreign ..."), and shares the
// fake's class-wide count, so that the library stays loaded while it lives.
class ForeignMonitorCfgAg final : public IZtPlugin {
 public:
  // Making and destruction both leave an event, and copying is ruled out, so a test can pair them
  // and see that the view gave the object back.
  ForeignMonitorCfgAg() { Hook(QStringLiteral("mcfg:foreign made")); }
  ~ForeignMonitorCfgAg() override { Hook(QStringLiteral("mcfg:foreign given back")); }
  ForeignMonitorCfgAg(const ForeignMonitorCfgAg&) = delete;
  ForeignMonitorCfgAg& operator=(const ForeignMonitorCfgAg&) = delete;
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = CountRelease(n, &reachedZero);
    if (reachedZero) delete this;
    return count;
  }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  // Name and type are the same as the real agent's, so they do not tell the two apart; only the
  // class does, since this one derives from nothing but IZtPlugin.
  QString GetPluginName() override { return QStringLiteral("GuiMonitorCfgAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
}  // namespace

// A monitor's configuration agent: every call is reported with its arguments ("mcfg:"), and its
// results are the host's answers: "mcfg <Operation>" (1 success, -1 throws, 0 failure) and the
// values the getters give ("mcfg layout", "mcfg layouts" as a bit per layout, "mcfg active",
// "mcfg channel", "mcfg playback", and the colours "mcfg border", "mcfg activeBorder", ...).
class FakeMonitorCfgAg : public ZtPerRequestPlugin<FakeMonitorCfgAg, CGuiMonitorCfgAg> {
 public:
  QString GetPluginName() override { return QStringLiteral("GuiMonitorCfgAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* params) override {
    // Decided anew for each clone, and only by the exact answer 1. A test can switch between the
    // real fake and the foreign object without loading the library again.
    if (Value("foreign") != 1) return ZtPerRequestPlugin<FakeMonitorCfgAg, CGuiMonitorCfgAg>::Clone(params);
    auto* p = new ForeignMonitorCfgAg();
    GetNonSingletonRefCntPtr()->AddRef(1);
    p->SetIsSingleton(0, GetNonSingletonRefCntPtr());
    p->SetLibraryKeyNamePtr(GetLibraryKeyNamePtr());
    p->SetQLibrary(GetQLibrary());
    return p;
  }
  void SetDevice(COnlineDeviceObj* device) override {
    // Keeps a copy of the UDN and not the device pointer, so the device may go away afterwards.
    // SetActiveChannel needs it for its event, as it is not given a device.
    m_udn = device != nullptr ? device->GetUdn() : QString();
  }
  QString GetVideoOutputServiceID(QString /*udn*/) override { return QString(); }
  bool SetConfiguration(COnlineDeviceObj* device, int audioEnabled, int monitorType, int layout,
                        int timeFormat, unsigned int borderColor, unsigned int activeBorderColor,
                        unsigned int textColor, unsigned int textBkgrdColor, unsigned int alertTextColor,
                        unsigned int alertTextBkgrdColor, unsigned int alertBlinkRate) override {
    // The event is one line with twelve values. Nine come from the first template and three from a
    // second, which has its own numbering and is filled before the two are joined. Colours are in
    // hex, the blink rate in decimal.
    Hook(QStringLiteral("mcfg:SetConfiguration %1 %2 %3 %4 %5 %6 %7 %8 %9")
             .arg(Udn(device))
             .arg(audioEnabled)
             .arg(monitorType)
             .arg(layout)
             .arg(timeFormat)
             .arg(Hex(borderColor), Hex(activeBorderColor), Hex(textColor), Hex(textBkgrdColor)) +
         QStringLiteral(" %1 %2 %3").arg(Hex(alertTextColor), Hex(alertTextBkgrdColor)).arg(alertBlinkRate));
    return Result("SetConfiguration");
  }
  bool GetConfiguration(COnlineDeviceObj* device, int& audioEnabled, int& monitorType, int& layout,
                        int& timeFormat, unsigned int& borderColor, unsigned int& activeBorderColor,
                        unsigned int& textColor, unsigned int& textBkgrdColor, QList<int>* layoutList,
                        unsigned int& alertTextColor, unsigned int& alertTextBkgrdColor,
                        unsigned int& alertBlinkRate) override {
    Hook(QStringLiteral("mcfg:GetConfiguration ") + Udn(device));
    // A failure, or an exception from Result, leaves the caller's variables and list untouched;
    // the event has been sent by then.
    if (!Result("GetConfiguration")) return false;
    audioEnabled = Value("audio");
    monitorType = Value("type");
    layout = Value("layout");
    timeFormat = Value("timeFormat");
    // The host answers with an int, so a colour with its top bit set has to be given as a negative
    // number: -1 becomes 0xFFFFFFFF. A value without an answer is 0.
    borderColor = static_cast<unsigned int>(Value("border"));
    activeBorderColor = static_cast<unsigned int>(Value("activeBorder"));
    textColor = static_cast<unsigned int>(Value("text"));
    textBkgrdColor = static_cast<unsigned int>(Value("textBackground"));
    alertTextColor = static_cast<unsigned int>(Value("alert"));
    alertTextBkgrdColor = static_cast<unsigned int>(Value("alertBackground"));
    alertBlinkRate = static_cast<unsigned int>(Value("blink"));
    Layouts(layoutList);
    return true;
  }
  bool GetLayout(COnlineDeviceObj* device, int& layout, QList<int>* layoutList, bool flag) override {
    Hook(QStringLiteral("mcfg:GetLayout %1 %2").arg(Udn(device)).arg(flag ? 1 : 0));
    if (!Result("GetLayout")) return false;
    layout = Value("layout");
    Layouts(layoutList);
    return true;
  }
  bool SetLayout(COnlineDeviceObj* device, int layout, int channel) override {
    Hook(QStringLiteral("mcfg:SetLayout %1 %2 %3").arg(Udn(device)).arg(layout).arg(channel));
    return Result("SetLayout");
  }
  bool GetChannelUID(COnlineDeviceObj* device, int channel, QString& cameraUID, bool& bPlayback) override {
    Hook(QStringLiteral("mcfg:GetChannelUID %1 %2").arg(Udn(device)).arg(channel));
    if (!Result("GetChannelUID")) return false;
    // The UID is made from the channel asked for, for example "uuid:camera-on-3" for channel 3, so
    // a test can see that each tile got the camera of its own channel.
    cameraUID = QStringLiteral("uuid:camera-on-%1").arg(channel);
    bPlayback = Value("playback") > 0;
    return true;
  }
  bool SetActiveChannel(int channel) override {
    Hook(QStringLiteral("mcfg:SetActiveChannel %1 %2").arg(m_udn).arg(channel));
    return Result("SetActiveChannel");
  }
  bool GetActiveChannel(COnlineDeviceObj* device, int& channel) override {
    Hook(QStringLiteral("mcfg:GetActiveChannel ") + Udn(device));
    if (!Result("GetActiveChannel")) return false;
    channel = Value("channel");
    return true;
  }
  bool Identify(QString text) override {
    // Succeeds without asking the host, unlike the operations that go through Result.
    Hook(QStringLiteral("mcfg:Identify ") + text);
    return true;
  }

 private:
  static QString Udn(COnlineDeviceObj* device) {
    return device != nullptr ? device->GetUdn() : QStringLiteral("-");
  }
  static QString Hex(unsigned int colour) {
    return QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0'));
  }
  static int Value(const char* name) { return Answer(QStringLiteral("mcfg ") + QLatin1String(name)); }
  // Turns one answer into three outcomes: below 0 throws, 0 is failure, above 0 is success. An
  // operation the test says nothing about therefore fails, and each one that should work needs its
  // answer set to 1.
  static bool Result(const char* operation) {
    const int answer = Value(operation);
    if (answer < 0) throw CRkException();
    return answer > 0;
  }
  static void Layouts(QList<int>* list) {
    if (list == nullptr) return;
    const int bits = Value("layouts");
    for (int layout = 0; layout < 9; ++layout) {
      // Bit n stands for layout n, from 0 to 8: the answer 5 has bits 0 and 2 set and adds the
      // layouts 0 and 2, and 511 adds all nine. The list is added to and not cleared, so a list
      // that already has entries keeps them.
      if ((bits & (1 << layout)) != 0) list->append(layout);
    }
  }
  QString m_udn;
};
ZT_GUI_PLUGIN_ENTRY(FakeMonitorCfgAg)
#elif FAKE_KIND == 20
// The identify overlay: a label with the text on the board's screen while it shows.
class FakeMonitorIdentify : public ZtProcessWidePlugin<FakeMonitorIdentify, mainviewtest::QuietIdentify> {
 public:
  ~FakeMonitorIdentify() override {
    // The labels have no parent, so nothing else frees them in the normal course; the guard covers
    // one that was destroyed elsewhere.
    for (QPointer<QLabel>& label : m_labels) delete label.data();
  }
  void ShowDlg(int board, QString text) override {
    Hook(QStringLiteral("identify:ShowDlg %1 ").arg(board) + text);
    // The range check protects the two-element array. The call has been reported by now, so
    // without a positive answer to "identify draws" a test gets the event and no window.
    if (board < 0 || board > 1 || Answer(QStringLiteral("identify draws")) <= 0) return;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (board >= screens.size()) return;
    // A second call for the same board replaces the label instead of laying another over it.
    delete m_labels[board].data();
    auto* label = new QLabel(text);  // NOLINT(cppcoreguidelines-owning-memory): kept in m_labels
    label->setScreen(screens.at(board));
    label->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: #202080; color: white; font-size: 48px;"));
    const QRect area = screens.at(board)->geometry();
    // The label covers the middle of the screen: half its width and a third of its height. On a
    // 1920 by 1080 screen that begins at x 1920 it is placed at (2400, 360) with a size of 960 by
    // 360. The screen's own x and y must be added, because these are desktop coordinates.
    label->setGeometry(area.x() + area.width() / 4, area.y() + area.height() / 3, area.width() / 2,
                       area.height() / 3);
    label->show();
    m_labels[board] = label;
  }
  void HideDlg(int board) override {
    Hook(QStringLiteral("identify:HideDlg %1").arg(board));
    // Deleting the label also nulls the guard, so hiding twice, or hiding a board that never
    // showed one, does nothing more than report.
    if (board >= 0 && board <= 1) delete m_labels[board].data();
  }

 private:
  QPointer<QLabel> m_labels[2];
};
ZT_GUI_PLUGIN_ENTRY(FakeMonitorIdentify)
#elif FAKE_KIND == 15
// The script control service; IsScriptableDevice answers what the host says for the device's UDN.
class FakeScriptCtrl : public ZtProcessWidePlugin<FakeScriptCtrl, CSrvScriptCtrl> {
 public:
  QString GetPluginName() override { return QStringLiteral("urn:schemas-varno-com:service:ScriptControl:1"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }
  int IsScriptableDevice(COnlineDeviceObj* device) override {
    const QString udn = device != nullptr ? device->GetUdn() : QStringLiteral("-");
    Hook(QStringLiteral("script:IsScriptableDevice ") + udn);
    // The host's answers start at 0 for "not set", so they are shifted by one: no answer gives -1,
    // an answer of 1 gives 0, and 2 gives 1.
    return Answer(QStringLiteral("scriptable ") + udn) - 1;
  }
  using CSrvScriptCtrl::ExecPattern;
  // An override hides the base's other functions of the same name; the using line above keeps them
  // callable on this class.
  void ExecPattern(int id) override { Hook(QStringLiteral("script:ExecPattern %1").arg(id)); }
  void StopPattern() override { Hook(QStringLiteral("script:StopPattern")); }
  void ExecPreset(int id) override { Hook(QStringLiteral("script:ExecPreset %1").arg(id)); }
  void StopPreset() override { Hook(QStringLiteral("script:StopPreset")); }
  void ExecScan(int id) override { Hook(QStringLiteral("script:ExecScan %1").arg(id)); }
  void StopScan() override { Hook(QStringLiteral("script:StopScan")); }
  int ExecuteScript(QString name) override {
    Hook(QStringLiteral("script:ExecuteScript ") + name);
    return 0;
  }
  void LockSpecTime(QString uid) override { Hook(QStringLiteral("script:LockSpecTime ") + uid); }
  void ShowPresetDlg(QString udn) override { Hook(QStringLiteral("script:ShowPresetDlg ") + udn); }
};
ZT_GUI_PLUGIN_ENTRY(FakeScriptCtrl)
#elif FAKE_KIND == 13 || FAKE_KIND == 14
#if FAKE_KIND == 13
using FakeLensOrListBase = CVSrvDUICamListViewPlugin;
#else
using FakeLensOrListBase = CDUICamCtrlPlugin;
#endif
// The camera list (13) or the camera control (14) view service.
class FakeCameraView
    : public ZtProcessWidePlugin<FakeCameraView, mainviewtest::QuietViewService<FakeLensOrListBase>> {
 public:
  QString GetPluginName() override { return QStringLiteral(FAKE_NAME); }
  QString GetPluginType() override { return QStringLiteral(FAKE_TYPE); }
#if FAKE_KIND == 13
  void ConnectActions(QAction* /*action*/) override {}
  void connectTreeView(QAction* /*action*/) override {}
  QTreeWidget* TreeTabSortedByCamGrp() override { return nullptr; }
  void HideDlg() override {}
  void ShowDlg() override { Hook(QStringLiteral("list:ShowDlg")); }
  bool IsShown() override { return false; }
  void AddTreeItemsByType(bool /*bClear*/) override {}
  void AddTreeItemsByLocation(bool /*bClear*/) override {}
  void AddTreeItemsByService(bool /*bClear*/) override {}
  void AddTreeItemsByCameraGroup(bool /*bClear*/) override {}
  bool SelectDevice(COnlineDeviceObj* device) override {
    Hook(QStringLiteral("list:SelectDevice ") + (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
    // Any device counts as found, whether or not a list would hold it; only null is refused.
    return device != nullptr;
  }
  void UpdateStatus(QObject* /*object*/) override {}
#else
  // The interface's meta-object slots, answered by the QObject part: the fake has no signals.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
  const QMetaObject* metaObject() const override { return QObject::metaObject(); }
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
  void* qt_metacast(const char* name) override { return QObject::qt_metacast(name); }
  // The call is answered by QObject's own table, so signals or slots that the interface declares
  // cannot be reached by their meta-object index on this fake.
  int qt_metacall(QMetaObject::Call call, int id, void** args) override {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
    return QObject::qt_metacall(call, id, args);
  }
  bool eventFilter(QObject* /*object*/, QEvent* /*event*/) override { return false; }
  void UpdateKeyBoardBtns() override {}
  void ShowFocusDlg() override {}
  void ShowIrisDlg() override {}
  void HideFocusDlg() override {}
  void HideIrisDlg() override {}
  void Focus(int /*value*/) override {}
  void Iris(int /*value*/) override {}
  void ShowFeedbackDlg(bool bFocusFeedback) override {
    Hook(QStringLiteral("camctrl:ShowFeedbackDlg %1").arg(bFocusFeedback ? 1 : 0));
  }
  void HideFeedbackDlg() override {}
  void ShowFeedbackDirection(bool /*plus*/) override {}
  void ShowFeedbackControl(bool /*focus*/) override {}
  void ShowFocusDirection(int /*direction*/) override {}
  void ShowIrisDirection(int /*direction*/) override {}
  bool FeedbackFocusShown() override { return false; }
#endif
};
ZT_GUI_PLUGIN_ENTRY(FakeCameraView)
#endif
