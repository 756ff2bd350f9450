// VideoWidget.cpp: the tile's construction, plug-in identity, counting and destruction.
#include "VideoWidget.h"
#include "ZtRender.h"

#include "AudioOutputMedia.h"
#include "ColorConversion.h"
#include "VideoWidgetAsync.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/InfoBar.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"

#include <QTimer>

#include <new>

CRefCnt CVideoWidget::m_nonSingletonRefCnt;
QString CVideoWidget::m_libraryKeyName;
QMutex CVideoWidget::m_VOAgMutex;
int CVideoWidget::m_nVOAgCount = 0;
int CVideoWidget::nPriorityChannel[4] = {0, 0, 0, 0};

namespace {

// The message-stack numbers a tile takes, in the order it asks for them.
constexpr int kRegisteredMessages[] = {1003, 1004, 1891, 1929, 1948};

}  // namespace

CVideoWidget::CVideoWidget() : IZtMediaWidget(nullptr), m_InfoBar(LMXInfoBar::INVALID_INFO_BAR_ID) {
  CommonConstructor();
}

CVideoWidget::CVideoWidget(COnlineDeviceObj* pDevice, QWidget* parent, const char* name, Qt::WindowFlags f)
    : IZtMediaWidget(parent), m_InfoBar(LMXInfoBar::INVALID_INFO_BAR_ID) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  if (f != Qt::WindowFlags()) setWindowFlags(f);
  // The engine base keeps its own copy; the caller keeps (and frees) the one it passed.
  if (pDevice != nullptr) IZtMediaWidget::SetNewDevice(pDevice, false);
  CommonConstructor();
  m_pAsyncHandler = new CVideoWidgetAsync(this);
  Init();
  RegisterMessages();
  // After Init: a tile built with a device shows the connecting message as it was then, empty.
  LookUpTexts();
}

void CVideoWidget::CommonConstructor() {
  // The first converter builds the shared tables, the last one frees them.
  m_colorConv = new (std::nothrow) CColorConversion();
  setMouseTracking(false);
  m_ExportImageDir = QString();
  m_nChannel = 0;
  m_nBoardNumber = 0;
  IZtMediaWidget::SetCanBeCurrentMediaWidget(1);
  m_pAudioOutputMedia = new CAudioOutputMedia();
  {
    QMutexLocker lock(&m_asyncIdMutex);
    m_asyncId = 1;
  }
  m_ResizeEventTimerShots = 1;
  m_ResizeEventTimerInterval = 200;
  m_ResizeEventTimer = MakeTimer(SLOT(UpdateAfterResizeEvent()));
  m_ResizeEventTimer->setSingleShot(true);
  m_ResizeEventTimer->setInterval(m_ResizeEventTimerInterval);
  m_pShuttleUpdateTimer = MakeTimer(SLOT(ShuttleUpdateTimeout()));
  m_pSeekAndPlayTimer = MakeTimer(SLOT(SeekAndPlayTimeout()));
  m_ResizePausedPixmapTimer = MakeTimer(SLOT(UpdatePausePixmapAfterResizeEvent()));
  m_ReconfigureTimer = MakeTimer(SLOT(ReconfigureSlot()));
  m_SetCurrentTimer = MakeTimer(SLOT(SetCurrentSyncSlot()));
  m_InitAudioTimer = MakeTimer(SLOT(InitAudioTimerSlot()));
  m_ReconnectTimer = MakeTimer(SLOT(ReconnectTimerSlot()));
  m_PlaybackFailedTimer = MakeTimer(SLOT(PlaybackFailedTimeout()));
  setScaledContents(true);
  m_SeekAndPlayTimeout = 200;
  m_SeekAndPlayTolerance = 10;
  m_SeekAndPlayAttempts = 0;
  m_shuttleUpdateLastPos = 999;
  m_shuttleUpdateTimeout = 200;
  m_VWDZoom.m_pVideoWidget = this;
  m_VWPTZMode.m_pVideoWidget = this;
  m_VWPTZHandler.m_pVideoWidget = this;
  m_VWWorkspaceHandler.m_pVideoWidget = this;
  m_VWMetaData.m_pVideoWidget = this;
  m_VWMenu.m_pVideoWidget = this;
  m_VWExport.m_pVideoWidget = this;
  m_VWZOI.m_pVideoWidget = this;
  // The backup only keeps values: it never paints a frame.
}

QTimer* CVideoWidget::MakeTimer(const char* slot) {
  auto* timer = new QTimer(this);
  connect(timer, SIGNAL(timeout()), this, slot);
  return timer;
}

void CVideoWidget::RegisterMessages() {
  CMsgStack* stack = CMsgStack::Instance();
  for (int number : kRegisteredMessages) stack->Register(this, number);
}

void CVideoWidget::LookUpTexts() {
  // A failed lookup leaves the text empty; the tile still works.
  struct Text {
    const char* key;
    QString* out;
  };
  const Text texts[] = {{"VIDEO_CONNECTING", &m_strConnectingMsg},
                        {"VIDEO_CONNECT_FAILED", &m_strConnectFailedMsg},
                        {"VIDEO_CONNECT_STREAM_TO_LARGE", &m_strConnectStreamToLargeMsg},
                        {"VIDEO_CONNECT_STREAM_TO_LARGE_BRIEF", &m_strConnectStreamToLargeBriefMsg}};
  CZtTrans* trans = CZtTrans::Instance();
  for (const Text& t : texts) {
    try {
      trans->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(t.key), QStringLiteral("text"),
                             t.out, QStringLiteral("Resources"));
    } catch (const CRkException&) {
      // The translation service failing leaves the text empty, as a missing key does.
      t.out->clear();
    }
  }
}

CVideoWidget::~CVideoWidget() {
  m_VWMetaData.SetDestructorFlag(true);
  // Before anything of the tile goes: the widget under the cell may still send it events.
  delete m_pCellMouseFilter;
  m_pCellMouseFilter = nullptr;
  for (QTimer** timer :
       {&m_ResizeEventTimer, &m_SetCurrentTimer, &m_InitAudioTimer, &m_ResizePausedPixmapTimer,
        &m_ReconfigureTimer, &m_ReconnectTimer, &m_PlaybackFailedTimer}) {
    if (*timer != nullptr) {
      (*timer)->stop();
      delete *timer;
      *timer = nullptr;
    }
  }
  ReleaseDevice(false);
  if (m_pOverlayRender != nullptr) {
    m_pOverlayRender->Release(-1);
    m_pOverlayRender = nullptr;
  }
  for (COnlineDeviceObj** copy : {&m_pConnectFailedDeviceCopy, &m_pReconnectVideoDeviceCopy,
                                  &m_pReconnectAudioDeviceCopy, &m_pAudioDevice}) {
    delete *copy;
    *copy = nullptr;
  }
  m_pDeviceAgent.Clear();
  delete m_pAudioOutputMedia;
  m_pAudioOutputMedia = nullptr;
  // No tile of this module ever creates a playback control bar: there is nothing to delete.
  m_pVideoPlaybackControl = nullptr;
  delete m_pAsyncHandler;
  m_pAsyncHandler = nullptr;
  CMsgStack::Instance()->Unregister(this);
  CDataStore* store = CDataStore::Instance();
  if (store->GetCurrentMediaWidget() == this) store->SetCurrentMediaWidget(nullptr);
  _pAVSyncGroup.Clear();
  delete m_pPolarityCtrlMenu;
  m_pPolarityCtrlMenu = nullptr;
  delete m_colorConv;
  m_colorConv = nullptr;
}

IZtPlugin* CVideoWidget::NewEntryInstance() {
  auto* tile = new CVideoWidget();
  ZtMoveToGuiThread(tile);
  tile->SetIsSingleton(0, tile->GetNonSingletonRefCntPtr());
  tile->SetLibraryKeyNamePtr(tile->GetLibraryKeyNamePtr());
  return tile;
}

RK_INT32 CVideoWidget::AddRef(RK_INT32 n) { return CRefCnt::AddRef(n); }

RK_INT32 CVideoWidget::Release(RK_INT32 n) {
  bool reachedZero = false;
  const RK_INT32 count = CountRelease(n, &reachedZero);
  // Only the step to 0 deletes: a tile left at 0 to its parent is never deleted twice.
  if (reachedZero && GetWidgetParent() == nullptr) {
    delete this;
    return 0;
  }
  return count;
}

IZtPlugin* CVideoWidget::Clone(IPluginParams* params) {
  QWidget* parent = params != nullptr ? params->GetParent() : nullptr;
  QString name = QStringLiteral("VideoWidget");
  CVideoWidget* tile = nullptr;
  if (parent != nullptr) {
    name += QLatin1Char('_') + parent->objectName();
    tile = new CVideoWidget(nullptr, parent, name.toUtf8().constData(), Qt::WindowFlags());
  } else {
    tile = new CVideoWidget();
    tile->setObjectName(name);
    ZtMoveToGuiThread(tile);
  }
  GetNonSingletonRefCntPtr()->AddRef(1);
  tile->SetIsSingleton(0, m_pNonSingletonRefCnt);
  tile->SetLibraryKeyNamePtr(m_pLibraryKeyName);
  tile->SetQLibrary(GetQLibrary());
  tile->SetWidgetParent(parent);
  return tile;
}

QString CVideoWidget::GetPluginName() { return QStringLiteral("VSrvVideoWidgetPlugin"); }
QString CVideoWidget::GetPluginType() { return QString(); }
QString CVideoWidget::GetPluginSubType() { return QString(); }
void CVideoWidget::InitPlugin() {}
void CVideoWidget::InitVideoPlayback() {}

CRefCnt* CVideoWidget::GetNonSingletonRefCntPtr() { return &m_nonSingletonRefCnt; }
QString* CVideoWidget::GetLibraryKeyNamePtr() { return &m_libraryKeyName; }

int CVideoWidget::VOAgCount() {
  QMutexLocker lock(&m_VOAgMutex);
  return m_nVOAgCount;
}

void CVideoWidget::Init() {
  QMutexLocker lock(&m_deviceMutex);
  m_VWPTZHandler.InitVideoWidgetPTZFlag(GetDevice());
  InitVideoWidget();
  InitBackground();
  // The overlay object's labels exist from the engine base's construction on.
  if (GetDevice() != nullptr) InitNetVideo(nullptr);
}

void CVideoWidget::InitVideoWidget() {
  QMutexLocker lock(&m_deviceMutex);
  m_VWPTZHandler.InitPTZHandler();
  QLabel::setAcceptDrops(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAlignment(Qt::AlignTop | Qt::AlignLeft);
  setFocusPolicy(Qt::StrongFocus);
  // Enter, leave and activation of the tile's own widget pass its filter (eventFilter).
  installEventFilter(this);
  SetFrameStyleSize(false);
  COnlineDeviceObj* device = GetDevice();
  if (device != nullptr) GetOverlays()->SetCameraLabel(DeviceDisplayLabel(device));
  QLabel::show();
  repaint();
}

IZtMediaWidget::DeviceCopy CVideoWidget::CopyDevice(COnlineDeviceObj* device) {
  COnlineDeviceObj* copy = device != nullptr ? device->Clone() : nullptr;
  return DeviceCopy(copy, [](COnlineDeviceObj* d) { delete d; });
}

QString CVideoWidget::DeviceUdn(COnlineDeviceObj* device) {
  return device != nullptr ? device->GetUdn() : QString();
}
