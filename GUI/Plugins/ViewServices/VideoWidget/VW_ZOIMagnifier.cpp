// VW_ZOIMagnifier.cpp: the zone magnifier of a tile (a frameless window over the tile that edits
// one zone and shows its picture magnified), the zone context menu and the filter of the
// magnifier's parts and of the indicators.
#include "VW_ZOI.h"

#include "VideoWidget.h"
#include "VideoWidgetMessages.h"
#include "ZtShadowLabel.h"

#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZOIList.h"
#include "System/ZtMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPushButton>
#include <QRegion>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Lets the user edit one zone of interest in a frameless window laid over the tile, with a dimmed
// backdrop and a name label as separate windows beside it. OpenFishEye fills and places the window
// from a zone; dragging and the wheel then change place, size and zoom, and UpdateFishEyeVideo
// re-aims the picture and writes the result back to the stored zone. m_nCurZoneIndex ties these
// methods together: -1 means a zone not stored yet, which SaveNewZOI turns into a list entry with
// an indicator. Saving has to come before CloseFishEye, which drops the index, the label text and
// the picture. Places are kept as fractions of the tile, so a resized tile can put the magnifier
// back over the same part of the image. The context menu works on its own index,
// m_nCurCMZoneIndex.
const QString kTitle = QStringLiteral("Ostrel");

CZOIList* Zones() { return CDataStore::Instance()->GetZOIList(); }

// Rounds toward zero: half of a side of 101 gives 50.
int Truncated(int side, double fraction) { return static_cast<int>(side * fraction); }

}  // namespace

// ---- Building and placing ----

void CVW_ZOI::InitFishEyeDlg() {
  // Builds the magnifier once and keeps it. Later calls do no more than hand the existing dialog
  // to the current tile if its parent differs.
  QWidget* tile = Tile();
  if (tile == nullptr) return;
  if (!m_pFishEye.isNull()) {
    if (m_pFishEye->parentWidget() != tile)
      CUtility::ReparentDlg(tile, m_pFishEye, QString::fromLatin1(kAppIcon), true);
    return;
  }
  QWidget* form =
      SlotLoadDialog(QString::fromLatin1(m_strFishEyeUI), tile, QString::fromLatin1(m_strFishEyeDlg),
                     QStringLiteral("videoWidget"), QString(), QString());
  // A form that is not a dialog is deleted and m_pFishEye stays null, so the methods that test it
  // return early and the next call tries to load again.
  auto* dialog = qobject_cast<QDialog*>(form);
  if (dialog == nullptr) {
    delete form;
    return;
  }
  m_pFishEye = dialog;
  auto child = [this, dialog](const char* name) {
    return SlotGetChildObject(dialog, QString::fromLatin1(name));
  };
  m_pVideoFrame = qobject_cast<QFrame*>(child(m_strVideoFrame));
  m_pMinimizeBtn = qobject_cast<QPushButton*>(child(m_strMinimizeBtn));
  m_pTearOffBtn = qobject_cast<QPushButton*>(child(m_strTearOffBtn));
  m_pDeleteBtn = qobject_cast<QPushButton*>(child(m_strDeleteBtn));
  m_pGripperBtn = qobject_cast<QLabel*>(child(m_strGripperBtn));
  m_pZoneEdit = qobject_cast<QLineEdit*>(child(m_strZoneEdit));

  CUtility::ReparentDlg(tile, dialog, QString::fromLatin1(kAppIcon), true);
  // Qt hides a widget when its window flags are set, so the dialog stays out of sight until
  // OpenFishEye shows it.
  dialog->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  dialog->installEventFilter(this);

  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the tile's child
  m_pFishEyeBackground = new QFrame(tile, Qt::Dialog | Qt::FramelessWindowHint);
  m_pFishEyeBackground->setWindowOpacity(kBackgroundOpacity);
  m_pFishEyeBackground->resize(dialog->size());
  m_pFishEyeBackground->installEventFilter(this);
  m_pFishEyeBackground->setCursor(Qt::OpenHandCursor);

  // A window of its own, so that it lies over the magnifier's corner.
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the tile's child
  m_pZoneLabel = new CZtShadowLabel(tile, Qt::Tool | Qt::FramelessWindowHint);
  m_pZoneLabel->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
  m_pZoneLabel->installEventFilter(this);
  m_pZoneLabel->setCursor(Qt::PointingHandCursor);
  QPalette labelColours = m_pZoneLabel->palette();
  labelColours.setColor(QPalette::Window, QColor(177, 177, 177));
  labelColours.setColor(QPalette::WindowText, QColor(255, 255, 220));
  m_pZoneLabel->setPalette(labelColours);

  if (m_pVideoFrame != nullptr) {
    m_pVideoFrame->installEventFilter(this);
    m_pVideoFrame->setCursor(Qt::OpenHandCursor);
    // The opaque fill matters for more than looks: Qt leaves opaque children out of the region the
    // dialog paints itself, and the Paint case of eventFilter derives the window's mask from that
    // region.
    m_pVideoFrame->setAutoFillBackground(true);
    QPalette black = m_pVideoFrame->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_pVideoFrame->setPalette(black);
  }
  const struct {
    QPushButton* button;
    void (CVW_ZOI::*slot)();
  } kButtons[] = {{m_pMinimizeBtn, &CVW_ZOI::SaveFishEyeSlot},
                  {m_pTearOffBtn, &CVW_ZOI::TearOffSlot},
                  {m_pDeleteBtn, &CVW_ZOI::DeleteBtnSlot}};
  for (const auto& b : kButtons) {
    // A button the form lacks is skipped; the rest of the magnifier still works without it.
    if (b.button == nullptr) continue;
    b.button->setAutoFillBackground(true);
    connect(b.button, &QPushButton::clicked, this, b.slot);
  }
  if (m_pGripperBtn != nullptr) {
    m_pGripperBtn->setCursor(Qt::SizeFDiagCursor);
    m_pGripperBtn->installEventFilter(this);
    m_pGripperBtn->setAutoFillBackground(true);
  }
  if (m_pZoneEdit != nullptr) {
    connect(m_pZoneEdit, &QLineEdit::returnPressed, this, &CVW_ZOI::RenameZone);
    QPalette grey = m_pZoneEdit->palette();
    grey.setColor(m_pZoneEdit->backgroundRole(), QColor(223, 223, 223));
    m_pZoneEdit->setPalette(grey);
    m_pZoneEdit->hide();
  }
}

void CVW_ZOI::PlaceFishEye(double l, double t, double r, double b) {
  QWidget* tile = Tile();
  if (tile == nullptr || m_pFishEye.isNull()) return;
  const int w = tile->width();
  const int h = tile->height();
  // The size is the difference of the truncated edges, not a truncated width, so the right edge
  // lands where the fraction puts it. On a tile 101 wide, 0.5 to 1.0 gives 101 - 50 = 51, while
  // truncating 50.5 would leave a gap of one pixel.
  m_pFishEye->resize(Truncated(w, r) - Truncated(w, l), Truncated(h, b) - Truncated(h, t));
  // The magnifier is a window of its own, so its position is in screen coordinates.
  // GetFishEyeLocation makes the reverse trip with mapFromGlobal.
  m_pFishEye->move(tile->mapToGlobal(QPoint(Truncated(w, l), Truncated(h, t))));
}

bool CVW_ZOI::GetFishEyeLocation(double& dL, double& dT, double& dR, double& dB) const {
  QWidget* tile = Tile();
  if (tile == nullptr || m_pFishEye.isNull() || m_pFishEye->isHidden()) return false;
  const double w = tile->width();
  const double h = tile->height();
  // A tile without width or height would make the divisions below meaningless.
  if (w <= 0 || h <= 0) return false;
  const QPoint at = tile->mapFromGlobal(m_pFishEye->pos());
  dL = at.x() / w;
  dT = at.y() / h;
  dR = (at.x() + m_pFishEye->width()) / w;
  dB = (at.y() + m_pFishEye->height()) / h;
  return true;
}

void CVW_ZOI::ShrinkToZoom(int zoom, double& l, double& t, double& r, double& b) {
  if (zoom <= 1) return;
  // With zoom 2, an extent of 0.2 to 0.6 has w = 0.4 and dx = (0.4 - 0.2) / 2 = 0.1, which leaves
  // 0.3 to 0.5 around the same centre 0.4. A zoom of 1 or less changes nothing.
  const double w = r - l;
  const double dx = (w - w / zoom) / 2;
  l += dx;
  r -= dx;
  const double h = b - t;
  const double dy = (h - h / zoom) / 2;
  t += dy;
  b -= dy;
}

// Defers the refresh to the event loop, where customEvent runs UpdateFishEyeVideo after the
// present handler has finished moving or showing windows.
void CVW_ZOI::PostUpdateVideo() {
  QCoreApplication::postEvent(this, new CGenericMsg(ZT_GENERIC_UPDATEVIDEO));  // NOLINT: the queue takes it
}

void CVW_ZOI::OpenFishEye(CVW_Zone* zone) {
  InitFishEyeDlg();
  if (m_pFishEye.isNull() || m_pVideoWidget == nullptr || zone == nullptr) return;
  // The zone being edited is saved before its fields are overwritten. That save ends in
  // CloseFishEye, so an index set before this call is back at -1 when the magnifier was open.
  if (m_pFishEye->isVisible()) SaveFishEyeSlot();
  m_nZoomFactor = static_cast<int>(zone->GetZoomFactor());
  if (!m_pZoneLabel.isNull()) {
    m_pZoneLabel->setText(zone->GetName());
    // The edit gets the same text although it is hidden, because SaveFishEyeSlot calls RenameZone
    // even when nobody typed. RenameZone copies the edit into the label, so a leftover text would
    // rename this zone to the previous one's name.
    if (m_pZoneEdit != nullptr) m_pZoneEdit->setText(m_pZoneLabel->text());
  }
  double l = 0;
  double t = 0;
  double r = 0;
  double b = 0;
  zone->GetPosition(l, t, r, b);
  PlaceFishEye(l, t, r, b);
  // Posted rather than called: the dialog is still hidden here, and GetFishEyeLocation would
  // report nothing. The event is handled after the show() below.
  PostUpdateVideo();
  if (!m_pFishEyeBackground.isNull()) m_pFishEyeBackground->show();
  if (!m_pZoneLabel.isNull()) m_pZoneLabel->show();
  m_pFishEye->show();
}

// ---- The magnified picture ----

void CVW_ZOI::UpdateFishEyeVideo() {
  if (m_pFishEye.isNull() || m_pVideoFrame == nullptr || m_pVideoWidget == nullptr) return;
  double l = 0;
  double t = 0;
  double r = 0;
  double b = 0;
  // While the magnifier is hidden, nothing is drawn and the stored zone is not touched, so a late
  // update event does no harm after CloseFishEye.
  if (!GetFishEyeLocation(l, t, r, b)) return;
  // The zoom is applied to copies. If a zone at 0.2 to 0.6 with zoom 2 were stored shrunk as 0.3
  // to 0.5, the magnifier would reopen at half its size.
  double zl = l;
  double zt = t;
  double zr = r;
  double zb = b;
  ShrinkToZoom(m_nZoomFactor, zl, zt, zr, zb);
  try {
    // An existing picture is re-aimed and fitted to the frame; a new one is created when there is
    // none and the tile has a stream. Without a stream the zone below is still updated.
    if (m_pAvZoi != nullptr) {
      m_pAvZoi->SetZoom(&zl, &zt, &zr, &zb);
      m_pAvZoi->Resize(0, 0, m_pVideoFrame->width(), m_pVideoFrame->height());
    } else if (m_pVideoWidget->m_pAVStream.IsEmpty() == 0) {
      m_pAvZoi = m_pVideoWidget->m_pAVStream->CreateZOI(m_pVideoFrame, &zl, &zt, &zr, &zb, nullptr, false);
    }
  } catch (const CRkException&) {
    qDebug("CVW_ZOI::UpdateFishEyeVideo Failed");
  }
  // The stored zone keeps the place unshrunk: the zoom is its own field.
  CVW_Zone* zone = m_nCurZoneIndex >= 0 ? Zones()->GetZone(m_strCameraUID, m_nCurZoneIndex) : nullptr;
  // A zone not stored yet has no entry to update; its values are taken from the window when
  // SaveNewZOI runs.
  if (zone != nullptr) {
    zone->SetPosition(l, t, r, b);
    if (!m_pZoneLabel.isNull()) zone->SetName(m_pZoneLabel->text());
    zone->SetZoomFactor(static_cast<float>(m_nZoomFactor));
    Zones()->UpdateTearOff(m_strCameraUID, zone);
  }
}

void CVW_ZOI::DisconnectFishEyeVideo() {
  if (m_pAvZoi == nullptr) return;
  try {
    m_pAvZoi->Release(-1);
  } catch (const CRkException&) {
    qDebug("CVW_ZOI::DisconnectFishEyeVideo Failed");
  }
  // Cleared even when Release throws, so the next UpdateFishEyeVideo creates a new picture instead
  // of using the old pointer.
  m_pAvZoi = nullptr;
}

void CVW_ZOI::ZoomInFishEye() {
  // Doubling from 1 gives 2, 4 and 8, and stops there. At the limit the picture is still
  // refreshed.
  if (m_nZoomFactor < kMaxZoomFactor) m_nZoomFactor *= 2;
  UpdateFishEyeVideo();
}

void CVW_ZOI::ZoomOutFishEye() {
  if (m_nZoomFactor > 1) m_nZoomFactor /= 2;
  UpdateFishEyeVideo();
}

void CVW_ZOI::SetZOIZoom(CVW_Zone* zone) {
  if (m_pFishEye.isNull() || !m_pFishEye->isVisible() || zone == nullptr || m_nCurZoneIndex < 0) return;
  // The pointers are compared so that a zoom set on another zone of the camera does not change the
  // picture of the one being edited.
  if (Zones()->GetZone(m_strCameraUID, m_nCurZoneIndex) != zone) return;
  m_nZoomFactor = static_cast<int>(zone->GetZoomFactor());
  UpdateFishEyeVideo();
}

// ---- Saving, naming, deleting, tearing off ----

void CVW_ZOI::CloseFishEye() {
  // The index goes first, so nothing that runs from here on can write to the stored zone through
  // it. The zone's name must be saved by now, as the label is emptied below.
  m_nCurZoneIndex = -1;
  if (!m_pFishEye.isNull()) m_pFishEye->hide();
  if (!m_pFishEyeBackground.isNull()) m_pFishEyeBackground->hide();
  if (!m_pZoneLabel.isNull()) {
    m_pZoneLabel->setText(QString());
    m_pZoneLabel->hide();
  }
  DisconnectFishEyeVideo();
}

void CVW_ZOI::SaveFishEyeSlot() {
  if (m_pFishEye.isNull() || m_pFishEye->isHidden()) return;
  if (m_nCurZoneIndex == -1)
    SaveNewZOI(true);
  else
    UpdateZOI();
  // Runs between saving and closing: the index still names the zone, so text left in an open edit
  // reaches the zone, its tooltip and its torn-off window. After CloseFishEye it would be lost.
  RenameZone();
  CloseFishEye();
}

void CVW_ZOI::SaveNewZOI(bool bShowIndicator) {
  double l = 0;
  double t = 0;
  double r = 0;
  double b = 0;
  if (!GetFishEyeLocation(l, t, r, b)) return;
  const QString name = m_pZoneLabel.isNull() ? QString() : m_pZoneLabel->text();
  auto* zone = new CVW_Zone(name);  // NOLINT(cppcoreguidelines-owning-memory): the zone list takes it
  zone->SetPosition(l, t, r, b);
  zone->SetZoomFactor(static_cast<float>(m_nZoomFactor));
  // An index of 0 or more means the list now owns the zone. A negative one leaves it with this
  // method, which deletes it and adds no indicator.
  const int index = Zones()->AddZone(m_strCameraUID, zone);
  if (index < 0) {
    delete zone;  // refused: the list did not take it
    return;
  }
  // From here the magnifier edits a stored zone, so the next save goes through UpdateZOI instead
  // of adding a second entry.
  m_nCurZoneIndex = index;
  CreateZoneIndicators(l, t, name, bShowIndicator);
}

void CVW_ZOI::UpdateZOI() {
  CVW_Zone* zone = Zones()->GetZone(m_strCameraUID, m_nCurZoneIndex);
  double l = 0;
  double t = 0;
  double r = 0;
  double b = 0;
  if (zone == nullptr || !GetFishEyeLocation(l, t, r, b)) return;
  zone->SetPosition(l, t, r, b);
  if (!m_pZoneLabel.isNull()) zone->SetName(m_pZoneLabel->text());
  zone->SetZoomFactor(static_cast<float>(m_nZoomFactor));
  UpdateZoneInd(m_nCurZoneIndex, l, t, zone->GetName());
}

void CVW_ZOI::ShowLableEdit() {
  if (m_pZoneEdit == nullptr || m_pZoneLabel.isNull() || m_pFishEye.isNull()) return;
  m_pZoneLabel->hide();
  m_pZoneEdit->setText(m_pZoneLabel->text());
  m_pZoneEdit->raise();
  m_pZoneEdit->show();
  m_pZoneEdit->activateWindow();
  m_pZoneEdit->selectAll();
  m_pZoneEdit->setFocus();
  // A mask that was never set shows everything already.
  if (!m_pFishEye->mask().isEmpty()) m_pFishEye->setMask(m_pFishEye->mask().united(m_pZoneEdit->geometry()));
}

void CVW_ZOI::RenameZone() {
  if (m_pZoneEdit == nullptr || m_pZoneLabel.isNull()) return;
  m_pZoneEdit->hide();
  // An empty edit does not clear the name; the label keeps the one it had.
  if (!m_pZoneEdit->text().isEmpty()) m_pZoneLabel->setText(m_pZoneEdit->text());
  m_pZoneLabel->show();
  CVW_Zone* zone = m_nCurZoneIndex >= 0 ? Zones()->GetZone(m_strCameraUID, m_nCurZoneIndex) : nullptr;
  if (zone != nullptr) {
    zone->SetName(m_pZoneLabel->text());
    SetIndicatorToolTip(m_nCurZoneIndex, zone->GetName());
    Zones()->RenameTearOff(m_strCameraUID, zone);
  }
  if (!m_pFishEye.isNull() && !m_pFishEye->mask().isEmpty())
    m_pFishEye->setMask(m_pFishEye->mask().subtracted(m_pZoneEdit->geometry()));
}

bool CVW_ZOI::ConfirmDelete(const QString& name) {
  const int answer = ZtMessageBox::question(
      nullptr, kTitle, Text(m_strConfirmDelTr, m_strConfirmDel).arg(name), QMessageBox::Yes, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

void CVW_ZOI::DeleteBtnSlot() {
  if (m_pFishEye.isNull()) return;
  CZOIList* zones = Zones();
  const int index = m_nCurZoneIndex;
  // The index has to be valid in the zone list and in the indicator list, since both lose the same
  // entry below.
  if (index >= 0 && index < zones->GetZoneCount(m_strCameraUID) && index < m_ZoneIndicators.count()) {
    // Answering No leaves everything as it was, with the magnifier still open.
    if (!ConfirmDelete(zones->GetZoneName(m_strCameraUID, index))) return;
    // The torn-off window goes while the index still names this zone. With zones A, B and C,
    // deleting index 1 moves C to 1, and a later call would hit C.
    zones->DeleteTearOff(m_strCameraUID, index);
    zones->DeleteZone(m_strCameraUID, index);
    DeleteZoneInd(index);
  }
  // A zone never stored is simply dropped.
  m_nCurZoneIndex = -1;
  // With the index at -1 this just closes the edit and settles the label. With the old index it
  // would write the deleted zone's name into the zone that moved up.
  RenameZone();
  CloseFishEye();
}

void CVW_ZOI::TearOffSlot() {
  // Copied first, because SaveFishEyeSlot closes the magnifier and resets the member to -1.
  int index = m_nCurZoneIndex;
  SaveFishEyeSlot();
  if (index == -1) index = Zones()->GetZoneCount(m_strCameraUID) - 1;
  Zones()->TearOffZone(m_strCameraUID, Tile(), index);
}

void CVW_ZOI::resizeEventHandler() {
  UpdateZoneIndPosition();
  if (m_pFishEye.isNull() || !m_pFishEye->isVisible()) return;
  // A new zone is put into the list, with its indicator hidden, because the place below is read
  // back from a stored zone.
  if (m_nCurZoneIndex == -1) SaveNewZOI(false);
  CVW_Zone* zone = Zones()->GetZone(m_strCameraUID, m_nCurZoneIndex);
  if (zone == nullptr) return;
  double l = 0;
  double t = 0;
  double r = 0;
  double b = 0;
  zone->GetPosition(l, t, r, b);
  // The fractions carry the zone over to the new size: a left edge of 0.25 sits at pixel 200 on a
  // tile 800 wide and at 100 on one 400 wide.
  PlaceFishEye(l, t, r, b);
}

// ---- The zone context menu ----

void CVW_ZOI::BuildContextMenu() {
  // Built at first use and then reused; ShowContextMenu adjusts what is enabled each time it
  // opens.
  if (m_pContextMenu != nullptr) return;
  m_pContextMenu = new QMenu(QStringLiteral("ZOI ContextMenu"), Tile());  // NOLINT: deleted with this object
  auto item = [this](const char* key, void (CVW_ZOI::*slot)()) {
    QString text;
    QAction* action = m_pContextMenu->addAction(Text(text, key));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  m_ConfigActions << item(m_strAddCM, &CVW_ZOI::ZOIAddCM)
                  << item(m_strTearOffAllCM, &CVW_ZOI::TearOffAllCMSlot);
  m_pContextMenu->addSeparator();
  m_ZoneActions << item(m_strDeleteCM, &CVW_ZOI::DeleteCMSlot)
                << item(m_strTearOffCM, &CVW_ZOI::TearOffCMSlot);
  m_pContextMenu->addSeparator();
  item(m_strExitConfigCM, &CVW_ZOI::ZOIMode);
}

void CVW_ZOI::ShowContextMenu(QObject* object, QPoint globalPos) {
  // Reset before anything can return, so a menu that does not open leaves no earlier zone
  // selected.
  m_nCurCMZoneIndex = -1;
  BuildContextMenu();
  m_ContextMenuPt = globalPos;
  const bool onTile = object != nullptr && object == Tile();
  int index = -1;
  if (!onTile) {
    // An object that is neither the tile nor an indicator gets no menu.
    index = GetZoneIndicatorsIndex(object);
    if (index < 0) return;
  }
  // On the tile the add and tear-off-all entries are enabled, on an indicator the entries for a
  // single zone. Leaving the mode is possible from both.
  for (QAction* action : m_ZoneActions) action->setEnabled(!onTile);
  for (QAction* action : m_ConfigActions) action->setEnabled(onTile);
  m_nCurCMZoneIndex = index;
  // Not exec: the console's event loop keeps running while the menu is open.
  m_pContextMenu->popup(globalPos);
}

bool CVW_ZOI::mouseReleaseEventHandler(QMouseEvent* e) {
  // In configuration mode the release of any button is taken, so the tile's usual reaction to a
  // click does not happen; the right button opens the menu as well.
  if (!m_bZOIMode || e == nullptr) return false;
  if (e->button() == Qt::RightButton) ShowContextMenu(Tile(), e->globalPosition().toPoint());
  e->accept();
  return true;
}

void CVW_ZOI::TearOffCMSlot() { Zones()->TearOffZone(m_strCameraUID, Tile(), m_nCurCMZoneIndex); }

void CVW_ZOI::TearOffAllCMSlot() {
  if (m_pVideoWidget == nullptr) return;
  // Read before the pause, so that a stream which was not playing is not started at the end.
  const bool playing = m_pVideoWidget->GetVideoState() == VIDEO_STATE_PLAYING;
  // Declared outside the try blocks: if Pause throws, the zones are still torn off and the second
  // block still has the pipeline to restart and release.
  IAVMPFPipeline* pipeline = nullptr;
  try {
    pipeline = m_pVideoWidget->GetAVMPFPipelineByMediaType();
    if (playing && pipeline != nullptr) pipeline->Pause();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  const int count = Zones()->GetZoneCount(m_strCameraUID);
  for (int i = 0; i < count; ++i) Zones()->TearOffZone(m_strCameraUID, Tile(), i);
  try {
    if (playing && pipeline != nullptr) {
      pipeline->Run(1.0F);
      QThread::msleep(10);
    }
    if (pipeline != nullptr) pipeline->Release(-1);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CVW_ZOI::DeleteCMSlot() {
  // Posted, so the confirmation box opens from customEvent once the menu's signal handler has
  // returned.
  QCoreApplication::postEvent(this, new CGenericMsg(ZT_GENERIC_DELETE));  // NOLINT: the queue takes it
}

void CVW_ZOI::ResetCursor() {
  if (m_pVideoFrame != nullptr) m_pVideoFrame->setCursor(Qt::OpenHandCursor);
}

void CVW_ZOI::customEvent(QEvent* e) {
  // The type test has to come before the cast below, as that is what tells that the event is a
  // CGenericMsg.
  if (!CUtility::IsRunning() || e == nullptr ||
      e->type() != static_cast<QEvent::Type>(VideoTileEvent::kGenericMsg))
    return;
  auto* msg = static_cast<CGenericMsg*>(e);
  if (msg->m_nAction == ZT_GENERIC_UPDATEVIDEO) {
    UpdateFishEyeVideo();
    return;
  }
  if (msg->m_nAction != ZT_GENERIC_DELETE) return;
  CZOIList* zones = Zones();
  const int index = m_nCurCMZoneIndex;
  // Checked again here because the lists can change between the menu click and the delivery of the
  // event.
  if (index < 0 || index >= zones->GetZoneCount(m_strCameraUID) || index >= m_ZoneIndicators.count()) return;
  if (!ConfirmDelete(zones->GetZoneName(m_strCameraUID, index))) return;
  zones->DeleteTearOff(m_strCameraUID, index);
  zones->DeleteZone(m_strCameraUID, index);
  DeleteZoneInd(index);
  m_nCurCMZoneIndex = -1;
  // The magnifier may hold this zone or a later one: its index follows the list, and a zone
  // gone is not written back into its neighbour.
  if (m_nCurZoneIndex == index) {
    // CloseFishEye leaves the edit alone, so it is hidden here. RenameZone is avoided because the
    // index now names the following zone.
    if (m_pZoneEdit != nullptr) m_pZoneEdit->hide();
    CloseFishEye();
  } else if (m_nCurZoneIndex > index) {
    // If zone 1 is deleted while the magnifier edits zone 3, that zone is now at 2.
    --m_nCurZoneIndex;
  }
}

// ---- The filter ----

void CVW_ZOI::FollowFishEye() {
  // The backdrop and the label are separate windows that do not move with the dialog, so they are
  // placed again whenever it moves, resizes or hides.
  if (m_pFishEye.isNull()) return;
  if (m_bZOIMode) ShowZoneIndicators(true);
  if (!m_pFishEyeBackground.isNull()) {
    m_pFishEyeBackground->resize(m_pFishEye->size());
    m_pFishEyeBackground->move(m_pFishEye->pos());
  }
  if (!m_pZoneLabel.isNull()) m_pZoneLabel->move(m_pFishEye->pos() + QPoint(7, 3));
}

void CVW_ZOI::FishEyeMouseMove(QObject* watched, QMouseEvent* e) {
  QWidget* tile = Tile();
  if (m_mouseDownX < 0 || m_mouseDownY < 0 || m_pFishEye.isNull() || tile == nullptr) return;
  // Screen coordinates, since the window moves under the pointer during a drag and local ones
  // would shift with it.
  const QPoint now = e->globalPosition().toPoint();
  const QPoint delta = now - QPoint(m_mouseDownX, m_mouseDownY);
  // Returns without moving the reference point, so several small movements add up until they reach
  // the drag distance.
  if (delta.manhattanLength() < QApplication::startDragDistance()) return;
  const bool grip = m_pGripperBtn != nullptr && watched == m_pGripperBtn;
  const bool body =
      watched == m_pVideoFrame || watched == m_pFishEye.data() || watched == m_pFishEyeBackground.data();
  if (!grip && !body) return;
  const QPoint at = tile->mapFromGlobal(m_pFishEye->pos());
  const int w = tile->width();
  const int h = tile->height();
  if (grip) {
    const QSize grown = m_pFishEye->size() + QSize(delta.x(), delta.y());
    // Growth past the tile's right or bottom edge is refused for that direction alone. At x = 150
    // on a tile 400 wide, a width of 200 dragged by (60, 10) would end at 410, so just the height
    // grows by 10. With both edges crossed the size stays.
    const bool rightOut = at.x() + grown.width() > w;
    const bool bottomOut = at.y() + grown.height() > h;
    QSize size = m_pFishEye->size();
    if (rightOut && !bottomOut)
      size.setHeight(grown.height());
    else if (bottomOut && !rightOut)
      size.setWidth(grown.width());
    else if (!rightOut && !bottomOut)
      size = grown;
    if (size != m_pFishEye->size()) {
      m_pFishEye->resize(size);
      PostUpdateVideo();
    }
  } else {
    const QPoint to = at + delta;
    // A step past the left or top edge is dropped whole, while at the right or bottom edge the
    // magnifier still slides along in the other direction.
    if (to.x() >= 0 && to.y() >= 0) {
      const bool rightOut = to.x() + m_pFishEye->width() > w;
      const bool bottomOut = to.y() + m_pFishEye->height() > h;
      QPoint place = at;
      if (rightOut && !bottomOut)
        place.setY(to.y());
      else if (bottomOut && !rightOut)
        place.setX(to.x());
      else if (!rightOut && !bottomOut)
        place = to;
      if (place != at) {
        m_pFishEye->move(tile->mapToGlobal(place));
        PostUpdateVideo();
      }
    }
  }
  // The next step is measured from here, whether or not this one changed anything.
  m_mouseDownX = now.x();
  m_mouseDownY = now.y();
}

bool CVW_ZOI::eventFilter(QObject* watched, QEvent* e) {
  // Nothing of the zones reacts while the console starts or shuts down.
  if (!CUtility::IsRunning()) return true;
  if (m_pVideoWidget == nullptr || watched == nullptr || e == nullptr) return false;
  QDialog* dialog = m_pFishEye.data();
  switch (e->type()) {
    case QEvent::ContextMenu:
      if (m_bZOIMode) {
        auto* menu = static_cast<QContextMenuEvent*>(e);
        ShowContextMenu(watched, menu->globalPos());
        menu->accept();
      }
      return false;
    case QEvent::Wheel: {
      if (m_pVideoFrame == nullptr || watched != m_pVideoFrame) return false;
      const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
      // The cursor shows the direction of the zoom; ResetCursor brings the open hand back after
      // kWheelCursorMs.
      CDataStore::Instance()->SetWheelCursor(m_pVideoFrame, delta > 0 ? 1 : -1);
      if (delta > 0)
        ZoomInFishEye();
      else
        ZoomOutFishEye();
      QTimer::singleShot(kWheelCursorMs, this, SLOT(ResetCursor()));
      return true;
    }
    case QEvent::WindowActivate:
      if (watched == m_pFishEyeBackground.data()) {
        // Activating the backdrop can bring it in front of the others, so they are raised from
        // bottom to top: magnifier, label, edit.
        if (dialog != nullptr) dialog->raise();
        if (!m_pZoneLabel.isNull()) m_pZoneLabel->raise();
        if (m_pZoneEdit != nullptr) m_pZoneEdit->raise();
      }
      return false;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(e);
      if (mouse->button() != Qt::LeftButton) return false;
      // A press on these parts starts a drag by storing its point; a press on the label opens the
      // name edit instead. The event still goes on to the widget.
      if ((m_pGripperBtn != nullptr && watched == m_pGripperBtn) ||
          (m_pVideoFrame != nullptr && watched == m_pVideoFrame) ||
          (dialog != nullptr && watched == dialog) || watched == m_pFishEyeBackground.data()) {
        const QPoint at = mouse->globalPosition().toPoint();
        m_mouseDownX = at.x();
        m_mouseDownY = at.y();
      } else if (watched == m_pZoneLabel.data()) {
        ShowLableEdit();
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      // Negative values mean that no drag is under way, and FishEyeMouseMove then ignores
      // movement.
      m_mouseDownX = -1;
      m_mouseDownY = -1;
      return false;
    case QEvent::MouseMove:
      FishEyeMouseMove(watched, static_cast<QMouseEvent*>(e));
      return false;
    case QEvent::Resize:
      if (dialog == nullptr || watched != dialog) return false;
      m_bUpdateMask = true;
      // Closing the edit first lets the next paint rebuild the mask, which is skipped while the
      // edit has the focus.
      if (m_pZoneEdit != nullptr && m_pZoneEdit->isVisible()) RenameZone();
      FollowFishEye();
      return false;
    case QEvent::Move:
    case QEvent::Hide:
      if (dialog != nullptr && watched == dialog) FollowFishEye();
      return false;
    case QEvent::Paint:
      if (dialog != nullptr && watched == dialog && m_bUpdateMask &&
          (m_pZoneEdit == nullptr || !m_pZoneEdit->hasFocus())) {
        // What the dialog paints itself is the area its opaque children leave free, so the rest
        // becomes the visible shape. If it paints just the top 30 rows of a 200 by 200 window, the
        // lower 170 remain, and the visible buttons and the grip are added back.
        QRegion mask = QRegion(dialog->rect()).subtracted(static_cast<QPaintEvent*>(e)->region());
        for (QWidget* part : {static_cast<QWidget*>(m_pGripperBtn), static_cast<QWidget*>(m_pMinimizeBtn),
                              static_cast<QWidget*>(m_pTearOffBtn), static_cast<QWidget*>(m_pDeleteBtn)}) {
          if (part != nullptr && part->isVisible()) mask = mask.united(part->geometry());
        }
        dialog->setMask(mask);
        // One mask per resize: a later partial repaint reports a smaller region and would give a
        // wrong shape.
        m_bUpdateMask = false;
      }
      return false;
    default:
      return false;
  }
}
