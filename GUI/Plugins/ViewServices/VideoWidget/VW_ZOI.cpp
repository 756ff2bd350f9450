// VW_ZOI.cpp: a tile's zones of interest: the camera whose zones it shows, the indicator buttons,
// adding a zone and the zone configuration mode. The magnifier, the zone menu and the event filter
// are in VW_ZOIMagnifier.cpp.
#include "VW_ZOI.h"

#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"
#include "ZtShadowLabel.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZOIList.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <string>

// Shows a camera's zones of interest over a tile as small floating buttons and runs the mode in
// which they are edited. LoadZoneIndicators determines the camera's id and makes the buttons from
// the shared zone list. After that, a button's position in m_ZoneIndicators serves as the zone's
// index in that list, so both must change in step. A click opens the zone in the magnifier while
// the mode is on and tears it off otherwise. Whatever the magnifier holds is saved before it turns
// to another zone or the mode ends, and that needs the camera id to be still set.
const char* const CVW_ZOI::m_strFishEyeUI = "fFishEyeDlg.ui";
const char* const CVW_ZOI::m_strFishEyeDlg = "FishEyeDlg";
const char* const CVW_ZOI::m_strMinimizeBtn = "minimizeBtn";
const char* const CVW_ZOI::m_strTearOffBtn = "tearOffBtn";
const char* const CVW_ZOI::m_strDeleteBtn = "deleteBtn";
const char* const CVW_ZOI::m_strGripperBtn = "gripperBtn";
const char* const CVW_ZOI::m_strZoneEdit = "zoneEdit";
const char* const CVW_ZOI::m_strZoneLabel = "zoneLabel";
const char* const CVW_ZOI::m_strVideoFrame = "videoFrame";
const char* const CVW_ZOI::m_strZoneName = "ZOI_LABEL";
const char* const CVW_ZOI::m_strAddCM = "ZOI_ADD_CM";
const char* const CVW_ZOI::m_strTearOffAllCM = "ZOI_TEAROFF_ALLZONES_CM";
const char* const CVW_ZOI::m_strDeleteCM = "ZOI_DELETE_CM";
const char* const CVW_ZOI::m_strTearOffCM = "ZOI_TEAROFF_CM";
const char* const CVW_ZOI::m_strExitConfigCM = "ZOI_EXIT_CONFIG_CM";
const char* const CVW_ZOI::m_strConfirmDel = "ZOI_DELETE_CONFIRMATION";
const char* const CVW_ZOI::m_strMaxZones = "ZOI_MAX_ZONES";
const char* const CVW_ZOI::kIndicatorIcon = "Packages/Resources/16x16VideoWidgetIcons/zoiIndicator_16x16.png";
const char* const CVW_ZOI::kAppIcon = "Packages/Resources/AppIcon.png";

namespace {

const QString kTitle = QStringLiteral("Ostrel");

CZOIList* Zones() { return CDataStore::Instance()->GetZOIList(); }

// One reference on the workspace plug-in for the length of one call.
class WorkspaceRef {
 public:
  WorkspaceRef() { CFactory::Instance()->GetPlugin("MediaWorkspace", &m_workspace); }
  ~WorkspaceRef() {
    if (m_workspace != nullptr) m_workspace->Release(-1);
  }
  WorkspaceRef(const WorkspaceRef&) = delete;
  WorkspaceRef& operator=(const WorkspaceRef&) = delete;
  CMediaWorkspace* get() const { return m_workspace; }

 private:
  CMediaWorkspace* m_workspace = nullptr;
};

}  // namespace

// Access is granted from the start, so SetZOIVisibility may show the zone buttons until
// m_bHasAccess is cleared.
CVW_ZOI::CVW_ZOI() : m_bHasAccess(true) {}

CVW_ZOI::~CVW_ZOI() {
  // Comes first, while the magnifier and its video frame still exist.
  DisconnectFishEyeVideo();
  delete m_pContextMenu;
  // The indicators are children of the tile and would go with it, but they have this object as
  // event filter and click receiver, so they are removed here.
  RemoveZoneIndicators();
  // The magnifier's parts are the tile's children; they go now, unwatched: a widget being
  // destroyed still sends events, which must not reach this filter.
  for (QObject* part :
       {static_cast<QObject*>(m_pZoneLabel.data()), static_cast<QObject*>(m_pFishEyeBackground.data()),
        static_cast<QObject*>(m_pFishEye.data()), static_cast<QObject*>(m_pVideoFrame),
        static_cast<QObject*>(m_pGripperBtn)}) {
    if (part != nullptr) part->removeEventFilter(this);
  }
  delete m_pZoneLabel.data();
  delete m_pFishEyeBackground.data();
  delete m_pFishEye.data();
}

// The caller must take the pointer out of m_ZoneIndicators first, as DeleteZoneInd and
// RemoveZoneIndicators do; otherwise the list would keep a pointer to a deleted button.
void CVW_ZOI::DeleteIndicator(QPushButton* indicator) {
  if (indicator == nullptr) return;
  indicator->removeEventFilter(this);
  delete indicator;
}

QWidget* CVW_ZOI::Tile() const {
  return m_pVideoWidget != nullptr ? static_cast<QLabel*>(m_pVideoWidget) : nullptr;
}

// Looks the text up on first use and keeps it in the caller's cache. A text that comes back empty
// is looked up again on the next call, and a filled cache stays as it is until someone empties it.
const QString& CVW_ZOI::Text(QString& cache, const char* key) {
  if (cache.isEmpty())
    cache = SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
  return cache;
}

// A live tile answers with its device's own id, a recorder with the source id of its stream
// session. CheckForZOIMode relies on this to match a live tile with one that plays a recording of
// the same camera. Without a device, stream parameters or session the result is empty.
QString CVW_ZOI::CameraUidOf(CVideoWidget* tile) {
  COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
  if (device == nullptr) return QString();
  if (!tile_device::IsRecorder(device)) return device->GetUdn();
  // A recording shows the zones of the camera it was recorded from.
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return QString();
  CZtAutoRef<StreamSession> session;
  session = params->GetStreamSession();
  if (session.IsEmpty()) return QString();
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  return QString::fromStdString(udn);
}

// ---- Indicators ----

void CVW_ZOI::LoadZoneIndicators() {
  // Also clears the camera id, so a tile that has lost its device ends up with neither buttons nor
  // id.
  RemoveZoneIndicators();
  if (m_pVideoWidget == nullptr || m_pVideoWidget->GetDevice() == nullptr) return;
  m_strCameraUID = CameraUidOf(m_pVideoWidget);
  CZOIList* zones = Zones();
  const int count = zones->GetZoneCount(m_strCameraUID);
  for (int i = 0; i < count; ++i) {
    CVW_Zone* zone = zones->GetZone(m_strCameraUID, i);
    // Made hidden; ShowZoneIndicators or ShowAllZoneIndicators decides later whether they appear.
    if (zone != nullptr) CreateZoneIndicators(zone->m_dL, zone->m_dT, zone->GetName(), false);
  }
}

// dL and dT are fractions of the tile's width and height. In a 640 by 480 tile, 0.25 and 0.5 give
// the tile point (160, 240), cut to whole pixels and then mapped to the screen.
void CVW_ZOI::CreateZoneIndicators(double dL, double dT, const QString& strZoneName, bool bVisible) {
  QWidget* tile = Tile();
  if (tile == nullptr) return;
  // A tool window without a frame, so that it floats above the video surface.
  auto* indicator = new QPushButton(tile);  // NOLINT(cppcoreguidelines-owning-memory): kept in the list
  // The Tool flag makes the button a top-level window although it has a parent, which is why
  // move() below takes screen coordinates.
  indicator->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  indicator->setToolTip(strZoneName);
  // Without this attribute Qt shows tool tips only in the active window, and a tool window is
  // often not the active one.
  indicator->setAttribute(Qt::WA_AlwaysShowToolTips);
  QPixmap icon;
  // When the picture cannot be loaded the button is still made and clickable, just without an
  // icon.
  if (CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kIndicatorIcon), icon)) {
    indicator->setIcon(QIcon(icon));
    indicator->setIconSize(icon.size());
  }
  indicator->setFlat(true);
  indicator->setCursor(Qt::PointingHandCursor);
  indicator->setAutoDefault(false);
  indicator->setWindowOpacity(kIndicatorOpacity);
  indicator->setFixedSize(kIndicatorSide, kIndicatorSide);
  indicator->installEventFilter(this);
  connect(indicator, &QPushButton::clicked, this, &CVW_ZOI::IndicatorSelectedSlot);
  indicator->move(
      tile->mapToGlobal(QPoint(static_cast<int>(tile->width() * dL), static_cast<int>(tile->height() * dT))));
  m_ZoneIndicators.append(indicator);
  // The test reads the button's geometry, so it has to follow the size and the move above.
  if (bVisible && !IsIndicatorBlockedByFishEye(indicator)) indicator->show();
  m_pVideoWidget->SetVideoPlaybackControlZOITotal(m_strCameraUID);
}

// Both rectangles are in screen coordinates. Testing the four corners is enough while the
// indicator is smaller than the magnifier; a larger one could cover it with no corner inside. A
// missing or hidden magnifier blocks nothing.
bool CVW_ZOI::IsIndicatorBlockedByFishEye(QPushButton* indicator) const {
  if (m_pFishEye.isNull() || m_pFishEye->isHidden() || indicator == nullptr) return false;
  const QRect magnifier = m_pFishEye->geometry();
  const QRect r = indicator->geometry();
  return magnifier.contains(r.topLeft()) || magnifier.contains(r.topRight()) ||
         magnifier.contains(r.bottomLeft()) || magnifier.contains(r.bottomRight());
}

void CVW_ZOI::ShowZoneIndicators(bool show) {
  for (int i = 0; i < m_ZoneIndicators.count(); ++i) {
    QPushButton* indicator = m_ZoneIndicators.at(i);
    // The magnifier stands in for the current zone, so that zone's button is hidden too: with
    // three zones and current index 1, only buttons 0 and 2 can show.
    if (!show || i == m_nCurZoneIndex || IsIndicatorBlockedByFishEye(indicator))
      indicator->hide();
    else
      indicator->show();
  }
}

// Unlike ShowZoneIndicators, this also shows the current zone's button, and it leaves blocked
// buttons as they are instead of hiding them.
void CVW_ZOI::ShowAllZoneIndicators() {
  for (QPushButton* indicator : m_ZoneIndicators) {
    if (!IsIndicatorBlockedByFishEye(indicator)) indicator->show();
  }
}

void CVW_ZOI::HideAllZoneIndicators() {
  for (QPushButton* indicator : m_ZoneIndicators) indicator->hide();
}

void CVW_ZOI::SetZoiIndicatorsVisibilty(bool visible) {
  if (visible)
    ShowAllZoneIndicators();
  else
    HideAllZoneIndicators();
}

// In configuration mode the open zone is saved and the argument alone decides. Outside it the
// tile's own setting must agree as well.
void CVW_ZOI::SetZOIIndicatorVisibility(bool visible) {
  if (m_bZOIMode) {
    SaveFishEyeSlot();
    ShowZoneIndicators(visible);
  } else {
    ShowZoneIndicators(visible && m_pVideoWidget != nullptr && m_pVideoWidget->GetShowZoiIndicators());
  }
}

// Top-level windows do not follow their parent, so this has to run whenever the tile moves or
// changes size. A button whose zone is not found keeps its place.
void CVW_ZOI::UpdateZoneIndPosition() {
  QWidget* tile = Tile();
  if (tile == nullptr) return;
  for (int i = 0; i < m_ZoneIndicators.count(); ++i) {
    CVW_Zone* zone = Zones()->GetZone(m_strCameraUID, i);
    if (zone == nullptr) continue;
    m_ZoneIndicators.at(i)->move(tile->mapToGlobal(
        QPoint(static_cast<int>(tile->width() * zone->m_dL), static_cast<int>(tile->height() * zone->m_dT))));
  }
}

// Takes place and name from the caller, not from the zone list. It can make a hidden button
// visible but does not hide one that the magnifier blocks.
void CVW_ZOI::UpdateZoneInd(int index, double dL, double dT, const QString& name) {
  QWidget* tile = Tile();
  if (tile == nullptr || index < 0 || index >= m_ZoneIndicators.count()) return;
  QPushButton* indicator = m_ZoneIndicators.at(index);
  indicator->move(
      tile->mapToGlobal(QPoint(static_cast<int>(tile->width() * dL), static_cast<int>(tile->height() * dT))));
  indicator->setToolTip(name);
  if (!IsIndicatorBlockedByFishEye(indicator)) indicator->show();
}

void CVW_ZOI::SetIndicatorToolTip(int index, const QString& name) {
  if (index < 0 || index >= m_ZoneIndicators.count()) return;
  m_ZoneIndicators.at(index)->setToolTip(name);
}

void CVW_ZOI::DeleteZoneInd(int index) {
  if (index < 0 || index >= m_ZoneIndicators.count()) return;
  // Taken out of the list before it is deleted, so no event can find it there. Later buttons move
  // down by one: after index 1 goes, the old 2 is the new 1, which fits only if the zone list
  // loses the same entry.
  DeleteIndicator(m_ZoneIndicators.takeAt(index));
  if (m_pVideoWidget != nullptr) m_pVideoWidget->SetVideoPlaybackControlZOITotal(m_strCameraUID);
}

// Gives -1 for null, for an object that is not a button and for a button that is not in the list.
int CVW_ZOI::GetZoneIndicatorsIndex(QObject* object) const {
  auto* button = qobject_cast<QPushButton*>(object);
  return button != nullptr ? static_cast<int>(m_ZoneIndicators.indexOf(button)) : -1;
}

void CVW_ZOI::RemoveZoneIndicators() {
  m_strCameraUID.clear();
  // The loop runs over a copy while the member is already empty, so code that runs during a
  // deletion does not meet a half-deleted list.
  const QList<QPushButton*> indicators = m_ZoneIndicators;
  m_ZoneIndicators.clear();
  for (QPushButton* indicator : indicators) DeleteIndicator(indicator);
}

void CVW_ZOI::IndicatorSelectedSlot() {
  // sender() is set only while a signal is being delivered; a plain call of this slot finds no
  // button and does nothing.
  const int index = GetZoneIndicatorsIndex(sender());
  CVW_Zone* zone = index >= 0 ? Zones()->GetZone(m_strCameraUID, index) : nullptr;
  if (zone == nullptr) return;
  if (m_bZOIMode) {
    // Saved while m_nCurZoneIndex still names the zone that was open.
    SaveFishEyeSlot();
    m_nCurZoneIndex = index;
    OpenFishEye(zone);
    // The index was found before the save and the opening, so its range is checked again.
    if (index < m_ZoneIndicators.count()) m_ZoneIndicators.at(index)->hide();
  } else {
    Zones()->TearOffZone(m_strCameraUID, Tile(), zone);
  }
}

// ---- Configuration mode ----

void CVW_ZOI::ZOIMode() {
  m_bZOIMode = !m_bZOIMode;
  if (m_pVideoWidget == nullptr || m_pVideoWidget->GetDevice() == nullptr) return;
  // Runs after the flag has changed, because CheckForZOIMode returns at once while the mode is
  // off.
  CheckForZOIMode();
  if (m_bZOIMode) {
    if (m_pVideoWidget->GetDigitalZoomMode()) m_pVideoWidget->DigitalZoomMode();
    m_pVideoWidget->SetFrameColorMode(FRAME_COLOR_MODE_ZOI, false);
  } else {
    SaveFishEyeSlot();
    m_pVideoWidget->ResetFrameColor();
  }
  // The bar gets the reverse of the mode: false when editing begins, true when it ends. The same
  // true is passed in CheckForZOIMode and SetZOIVisibility.
  m_pVideoWidget->SetVideoPlaybackControlZOIMode(!m_bZOIMode);
  if (m_bZOIMode) {
    m_pVideoWidget->SetVideoPlaybackControlZOITotal(m_strCameraUID);
    ShowZoneIndicators(true);
  } else {
    ShowZoneIndicators(m_pVideoWidget->GetShowZoiIndicators());
  }
}

// Goes through the tiles of all workspaces and ends the mode on others that show the same camera.
// If the workspace throws, the search stops and is logged, and ZOIMode still goes on to enter the
// mode here.
void CVW_ZOI::CheckForZOIMode() {
  if (!m_bZOIMode) return;
  try {
    WorkspaceRef workspace;
    if (workspace.get() == nullptr) return;
    const ZtPtrList<CWorkspaceData>* list = &workspace.get()->m_pWorkspaces.Items();
    if (list == nullptr) return;
    for (int w = 0; w < list->count(); ++w) {
      CWorkspaceData* data = list->at(w);
      if (data == nullptr) continue;
      for (int t = 0; t < data->m_VideoWidget.count(); ++t) {
        // Entries that are not video tiles give null and are passed over.
        auto* other = dynamic_cast<CVideoWidget*>(data->m_VideoWidget.at(t));
        if (other == nullptr || other == m_pVideoWidget || other->GetDevice() == nullptr ||
            !other->GetZOIMode())
          continue;
        if (CameraUidOf(other) != m_strCameraUID) continue;
        // One tile per camera edits its zones.
        other->ExitZOIMode();
        other->ResetFrameColor();
        other->SetVideoPlaybackControlZOIMode(true);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Changes neither the frame colour nor the bar; a caller that needs them reset does so itself. It
// may be called when the mode is already off.
void CVW_ZOI::ExitZOIMode() {
  SaveFishEyeSlot();
  HideAllZoneIndicators();
  m_bZOIMode = false;
}

// Showing the buttons requires access; hiding them does not, and it also ends a running
// configuration.
void CVW_ZOI::SetZOIVisibility(bool visible, CVideoPlaybackControl* control) {
  if (control == nullptr) return;
  if (visible) {
    if (m_bHasAccess) control->SetZOIButtonsVisible(true);
    return;
  }
  ExitZOIMode();
  control->SetZOIMode(true);
  control->SetZOIListMode(true);
  control->SetZOIButtonsVisible(false);
}

void CVW_ZOI::StopStreaming() {
  CZOIList* zones = Zones();
  // Finds the torn-off views by the camera id, so it must run before RemoveZoneIndicators clears
  // that id.
  zones->CloseAllTearOff(m_strCameraUID, Tile());
  HideAllZoneIndicators();
  if (m_pVideoWidget != nullptr) m_pVideoWidget->SetShowZoiIndicators(false);
  // The mode ends while the camera is still known: a zone the magnifier holds is stored under it.
  ExitZOIMode();
  RemoveZoneIndicators();
}

// ---- Adding a zone ----

void CVW_ZOI::AddZOI(QPoint point) {
  InitFishEyeDlg();
  if (m_pFishEye.isNull() || m_pVideoWidget == nullptr) return;
  // Must come before the count below, so that a zone stored by this save is included in it.
  if (m_pFishEye->isVisible()) SaveFishEyeSlot();
  m_nZoomFactor = 1;
  CZOIList* zones = Zones();
  // With three zones the new one is number 4, which also goes into its name. If the maximum is 3,
  // the message appears and the magnifier is not opened for a new zone.
  const int n = zones->GetZoneCount(m_strCameraUID) + 1;
  if (n > zones->GetMaxZones()) {
    ZtMessageBox::information(nullptr, kTitle, Text(m_strMaxZonesTr, m_strMaxZones).arg(zones->GetMaxZones()),
                              QMessageBox::Ok);
    return;
  }
  const QString name = Text(m_strZoneNameTr, m_strZoneName) + QLatin1Char(' ') + QString::number(n);
  if (!m_pZoneLabel.isNull()) m_pZoneLabel->setText(name);
  if (m_pZoneEdit != nullptr) m_pZoneEdit->setText(name);
  const QPoint at = InitZoneLocation(point);
  m_pFishEye->resize(kNewZoneSide, kNewZoneSide);
  m_pFishEye->move(at);
  PostUpdateVideo();
  // Background and label are shown before the magnifier, once text, size and place are set.
  if (!m_pFishEyeBackground.isNull()) m_pFishEyeBackground->show();
  if (!m_pZoneLabel.isNull()) m_pZoneLabel->show();
  m_pFishEye->show();
}

// In a 640 by 480 tile the magnifier's corner is at (220, 140). In a tile narrower than 200 pixels
// the offset turns negative and the magnifier sticks out on both sides.
void CVW_ZOI::ZOIAdd() {
  QWidget* tile = Tile();
  if (tile == nullptr) return;
  // The 200-pixel magnifier centred on the tile.
  AddZOI(
      tile->mapToGlobal(QPoint(tile->width() / 2 - kNewZoneSide / 2, tile->height() / 2 - kNewZoneSide / 2)));
}

void CVW_ZOI::ZOIAddCM() {
  QWidget* tile = Tile();
  if (tile == nullptr) return;
  QPoint at = m_ContextMenuPt;
  const QPoint corner = tile->mapToGlobal(tile->rect().bottomRight());
  // Pulls the magnifier back inside the tile. With the right edge at 1000 and a click at 900, its
  // last pixel would be 1099, so it starts at 800 and ends at 999. The next line does the same for
  // the height.
  if (at.x() + kNewZoneSide - 1 >= corner.x()) at.setX(corner.x() - kNewZoneSide);
  if (at.y() + kNewZoneSide - 1 >= corner.y()) at.setY(corner.y() - kNewZoneSide);
  AddZOI(at);
}

bool CVW_ZOI::IsNewZoneLocationUnique(QPoint point) const {
  QWidget* tile = Tile();
  if (tile == nullptr) return true;
  CZOIList* zones = Zones();
  const int count = zones->GetZoneCount(m_strCameraUID);
  for (int i = 0; i < count; ++i) {
    CVW_Zone* zone = zones->GetZone(m_strCameraUID, i);
    if (zone == nullptr) continue;
    const QPoint corner = tile->mapToGlobal(
        QPoint(static_cast<int>(tile->width() * zone->m_dL), static_cast<int>(tile->height() * zone->m_dT)));
    // Corners that coincide or differ by one pixel in one direction count as the same place, which
    // absorbs the pixel that cutting fractions can lose. From (100, 100), the point (101, 100) is
    // taken, but (101, 101) at distance 2 is free.
    if ((corner - point).manhattanLength() < 2) return false;
  }
  return true;
}

// Moves diagonally from the wanted point until no zone starts there. On leaving the tile it starts
// once more from the top left corner; on leaving it again it returns the wanted point, occupied or
// not, which keeps the loop finite.
QPoint CVW_ZOI::InitZoneLocation(QPoint point) {
  QWidget* tile = Tile();
  if (tile == nullptr || m_pFishEye.isNull()) return point;
  const QRect area(tile->mapToGlobal(QPoint(0, 0)), tile->size());
  const QSize size = m_pFishEye->size();
  QPoint at = point;
  bool restarted = false;
  while (!IsNewZoneLocationUnique(at)) {
    at += QPoint(kZoneLocationStep, kZoneLocationStep);
    // The whole magnifier must fit, not just its corner. The wanted point itself is not tested
    // this way: if it is free it is returned even when the magnifier would stick out.
    if (!area.contains(QRect(at, size))) {
      if (restarted) return point;
      restarted = true;
      at = area.topLeft();
    }
  }
  return at;
}
