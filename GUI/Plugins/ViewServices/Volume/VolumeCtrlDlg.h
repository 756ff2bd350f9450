// VolumeCtrlDlg.h: the volume control's dialog: a level bar of 0 to 100 that the arrow keys and the
// jog move, each change applied at once to the active tile's audio output.
#ifndef ZT_VOLUME_VOLUMECTRLDLG_H
#define ZT_VOLUME_VOLUMECTRLDLG_H

#include "System/ZtDlgBase.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QEvent;
class QProgressBar;
class QPushButton;
class QSlider;
class QWidget;

class CVolumeCtrlDlg : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strVolumeCtrlUI;
  static const char* const m_strVolumeCtrlDlg;
  static const char* const m_strOKButton;
  static const char* const m_strCancelButton;
  static const char* const m_strVolumeSlider;
  static const char* const m_strMuteCheckBox;

  CVolumeCtrlDlg() = default;
  ~CVolumeCtrlDlg() override;
  CVolumeCtrlDlg(const CVolumeCtrlDlg&) = delete;
  CVolumeCtrlDlg& operator=(const CVolumeCtrlDlg&) = delete;

  /// Loads the form on first use, fills the level from the preference and runs the dialog modally;
  /// true when it returns (also when the form could not be loaded).
  bool Initialize(QWidget* pParent);
  void InitControls();
  /// Moves the level by `value`, kept within 1 to 100, and applies it.
  void adjustAudioVolume(int value);
  bool handleJogShuttle(QObject* object, QEvent* pEvent);
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  /// The form for the console's display type: `base` with "NTSC.ui", "PAL.ui" or ".ui".
  QString initializeUIFileName(RK_BUFFER uiFileNameBase);
  QString initializeLMXUIFileName(RK_BUFFER uiFileNameBase);

  /// For the tests: the dialog as loaded (none before the first opening or without its form).
  QDialog* Dialog() const { return m_pVolumeCtrlDlg; }

 public slots:
  void MuteButtonSlot();
  /// Applies the level to the active tile while the controls are filled; the preference stays.
  void VolumeChangedSlot(int nValue);
  void CancelButtonSlot();
  void OKButtonSlot();

 private:
  QProgressBar* Level();

  QPointer<QDialog> m_pVolumeCtrlDlg;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  QCheckBox* m_pMuteCheckBox = nullptr;
  QWidget* m_pParent = nullptr;
  QSlider* m_pVolumeSlider = nullptr;
  bool m_bInit = false;
};

#endif
