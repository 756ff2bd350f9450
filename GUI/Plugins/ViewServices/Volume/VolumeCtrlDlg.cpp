// VolumeCtrlDlg.cpp: the volume control's form, level, keys and jog.
#include "VolumeCtrlDlg.h"

#include "System/AVPlayer.h"
#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtMediaWidget.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

// Runs a modal dialog around a level bar and passes key and jog steps on to the current video
// tile. Initialize loads the form, routes the events of its widgets into eventFilter, refills the
// bar and blocks until the dialog is hidden. A step goes through adjustAudioVolume, which moves
// the bar and hands the new level to VolumeChangedSlot. The volume in the data store is read at
// each opening and written only by OKButtonSlot.
const char* const CVolumeCtrlDlg::m_strVolumeCtrlUI = "LMXVolumeCtrl";
const char* const CVolumeCtrlDlg::m_strVolumeCtrlDlg = "VolumeCtrlDlg";
const char* const CVolumeCtrlDlg::m_strOKButton = "okButton";
const char* const CVolumeCtrlDlg::m_strCancelButton = "cancelButton";
const char* const CVolumeCtrlDlg::m_strVolumeSlider = "volumeSlider";
const char* const CVolumeCtrlDlg::m_strMuteCheckBox = "muteCheckBox";

namespace {
QString Latin(const char* text) { return QString::fromLatin1(text); }
constexpr int kLowest = 1;
constexpr int kHighest = 100;
}  // namespace

// A dialog without a parent is this controller's; one with a parent goes with it.
CVolumeCtrlDlg::~CVolumeCtrlDlg() {
  // The QPointer is null once a parent has destroyed the dialog, so it is not deleted twice.
  if (m_pVolumeCtrlDlg != nullptr && m_pVolumeCtrlDlg->parentWidget() == nullptr)
    delete m_pVolumeCtrlDlg.data();
}

QString CVolumeCtrlDlg::initializeUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return QString();
  return initializeLMXUIFileName(uiFileNameBase);
}

QString CVolumeCtrlDlg::initializeLMXUIFileName(RK_BUFFER uiFileNameBase) {
  const QString base = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase));
  // The output format picks the suffix: "LMXVolumeCtrl" gives "LMXVolumeCtrlNTSC.ui" for 1 or 3,
  // "LMXVolumeCtrlPAL.ui" for 2 or 4 and "LMXVolumeCtrl.ui" for any other value.
  switch (CDataStore::Instance()->GetVideoOutputFormat()) {
    case 1:
    case 3:
      return base + QStringLiteral("NTSC.ui");
    case 2:
    case 4:
      return base + QStringLiteral("PAL.ui");
    default:
      return base + QStringLiteral(".ui");
  }
}

bool CVolumeCtrlDlg::Initialize(QWidget* pParent) {
  // The buttons only hide the dialog, so later openings reuse it; pParent counts only on a call
  // that loads the form.
  if (m_pVolumeCtrlDlg == nullptr) {
    QByteArray base(m_strVolumeCtrlUI);
    const QString file = initializeUIFileName(reinterpret_cast<RK_BUFFER>(base.data()));
    m_pVolumeCtrlDlg = qobject_cast<QDialog*>(SlotLoadDialog(
        file, pParent, Latin(m_strVolumeCtrlDlg), QStringLiteral("volumeCtrl"), QString(), QString()));
    m_pParent = pParent;
    if (m_pVolumeCtrlDlg == nullptr) return true;
    m_pVolumeCtrlDlg->setObjectName(Latin(m_strVolumeCtrlDlg));
    CUtility::ReparentDlg(pParent, m_pVolumeCtrlDlg, QStringLiteral("Packages/Resources/AppIcon.png"), false);
    // The keys reach the control that holds the focus, not the dialog: every control passes them on.
    m_pVolumeCtrlDlg->installEventFilter(this);
    for (QWidget* child : m_pVolumeCtrlDlg->findChildren<QWidget*>()) child->installEventFilter(this);
    // The form's buttons do what their keys do.
    if (auto* ok = qobject_cast<QAbstractButton*>(SlotGetChildObject(m_pVolumeCtrlDlg, Latin(m_strOKButton))))
      connect(ok, &QAbstractButton::clicked, this, &CVolumeCtrlDlg::OKButtonSlot);
    if (auto* cancel =
            qobject_cast<QAbstractButton*>(SlotGetChildObject(m_pVolumeCtrlDlg, Latin(m_strCancelButton))))
      connect(cancel, &QAbstractButton::clicked, this, &CVolumeCtrlDlg::CancelButtonSlot);
  }
  // Refilled at every opening, so a level left on the bar by a cancelled run does not show again.
  InitControls();
  // Hiding the dialog ends exec(), which is how both button slots let this call return.
  m_pVolumeCtrlDlg->exec();
  return true;
}

QProgressBar* CVolumeCtrlDlg::Level() {
  if (m_pVolumeCtrlDlg == nullptr) return nullptr;
  return qobject_cast<QProgressBar*>(SlotGetChildObject(m_pVolumeCtrlDlg, Latin(m_strVolumeSlider)));
}

void CVolumeCtrlDlg::InitControls() {
  // While this is false VolumeChangedSlot does nothing, so filling the bar cannot send a level to
  // the tile.
  m_bInit = false;
  if (QProgressBar* level = Level()) level->setValue(CDataStore::Instance()->GetVolume());
  m_bInit = true;
}

void CVolumeCtrlDlg::adjustAudioVolume(int value) {
  QProgressBar* level = Level();
  if (level == nullptr) return;
  const int progress = level->value();
  // QProgressBar reports minimum - 1 when it has no value, so -1 on a bar starting at 0 is not a
  // level to step from.
  if (progress < 0 || progress > kHighest) return;
  // Steps stop at the limits: 99 + 2 gives 100, and 2 - 2 gives 1, so they never reach 0.
  const int next = std::clamp(progress + value, kLowest, kHighest);
  level->setValue(next);
  // No signal of the bar is connected to the slot, so it has to be called here.
  VolumeChangedSlot(next);
}

void CVolumeCtrlDlg::VolumeChangedSlot(int nValue) {
  if (!m_bInit) return;
  // A current media widget that is not a tile has no audio to set.
  IVideoTile* tile = AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget());
  if (tile == nullptr) return;
  tile->SetMediaObjectParam(AVPLAYER::AUDIO, "VarnoSinkDSP", QStringLiteral("sound_volume"),
                            QString::number(nValue), 0);
}

void CVolumeCtrlDlg::OKButtonSlot() {
  if (QProgressBar* level = Level()) CDataStore::Instance()->SetVolume(level->value());
  if (m_pVolumeCtrlDlg != nullptr) m_pVolumeCtrlDlg->hide();
}

void CVolumeCtrlDlg::CancelButtonSlot() {
  if (m_pVolumeCtrlDlg != nullptr) m_pVolumeCtrlDlg->hide();
}

void CVolumeCtrlDlg::MuteButtonSlot() {}

bool CVolumeCtrlDlg::handleJogShuttle(QObject* /*object*/, QEvent* pEvent) {
  // The cast relies on eventFilter having checked the event type first.
  const auto* axis = static_cast<CKBOneAxisEvent*>(pEvent);
  // The jog's value is the step itself: 3 moves a level of 50 to 53. Other axes are consumed
  // without effect.
  if (axis->axis == CKBOneAxisEvent::Jog) adjustAudioVolume(axis->value);
  return true;
}

// Returning true consumes the event, so one key press is not also handled by the control or its
// parent; false lets it go on to its receiver.
bool CVolumeCtrlDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pEvent->type() == static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle))
    return handleJogShuttle(pObject, pEvent);
  if (pEvent->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(pEvent)->key()) {
      case Qt::Key_Left:
        adjustAudioVolume(-2);
        return true;
      case Qt::Key_Right:
        adjustAudioVolume(2);
        return true;
      case Qt::Key_Enter:
        OKButtonSlot();
        return true;
      default:
        return false;
    }
  }
  // Letting go of Control confirms like Enter; it is matched on release, so pressing it does
  // nothing here.
  if (pEvent->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Control) {
    OKButtonSlot();
    return true;
  }
  return false;
}
