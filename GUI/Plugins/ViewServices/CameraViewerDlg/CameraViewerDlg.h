// CameraViewerDlg.h: the camera viewer "CameraViewerDlg": one camera live in a dialog of its own,
// with its name and location, and in preset mode a preset number the camera moves to as it changes.
#ifndef ZT_CAMERAVIEWERDLG_CAMERAVIEWERDLG_H
#define ZT_CAMERAVIEWERDLG_CAMERAVIEWERDLG_H

#include "System/OnlineDeviceObj.h"
#include "System/SrvScriptCtrl.h"
#include "System/ViewServiceHlpr.h"
#include "System/ZtAutoRef.h"
#include "System/ZtUIBase.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class IVideoTile;
class IZtMediaWidget;
class QEvent;
class QFrame;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QWidget;

/// One per process. GUI thread. The dialog, its tile and the script control reference are kept
/// across calls; each Initialize binds the camera and the mode anew. The tile streams only while
/// the dialog is on the screen, and shows its decoded frames itself: the renderer's one surface is
/// the main view's, under this window.
class CCameraViewerDlg : public ZtProcessWidePlugin<CCameraViewerDlg, IZtViewServiceHlpr, ZtTearDown::AtZero>,
                         public IZtUIBase {
  Q_OBJECT

 public:
  CCameraViewerDlg() = default;
  ~CCameraViewerDlg() override;
  CCameraViewerDlg(const CCameraViewerDlg&) = delete;
  CCameraViewerDlg& operator=(const CCameraViewerDlg&) = delete;

  QString GetPluginName() override { return QStringLiteral("CameraViewerDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Shows a copy of `pDevice`, so that a modeless viewer outlives the caller's object. Preset mode
  /// (`bShowPresets`) always runs modally and returns the preset number after OK; camera mode runs
  /// modally with `bModal`, else it stays on the screen and the call returns. -1 for Cancel, a
  /// closed window, a modeless showing or a form that does not load. The two lists are the
  /// caller's and must outlive the run.
  virtual int Initialize(QWidget* pParent, COnlineDeviceObj* pDevice, int nPreset, int nMax,
                         QList<int>* pInvalidList, QList<int>* pAlgorithmList, bool bShowPresets,
                         bool bModal);
  bool eventFilter(QObject* object, QEvent* event) override;
  /// The shown camera's unique id; empty without one.
  virtual QString GetCurrentCameraUID();
  virtual bool IsDialogShown();
  /// The console's main window goes: the tile stops streaming, the dialog stays.
  virtual void ExitMainWindow();

  QDialog* Dialog() const { return m_pCamViewerDlg; }
  /// The tile, null once its widget is gone with the dialog.
  IVideoTile* Tile() const { return m_pTileWidget != nullptr ? m_pVideoWidget : nullptr; }
  QSpinBox* PresetBox() const { return m_pPresetSB; }

 public slots:
  void OKButtonSlot();
  void CancelButtonSlot();
  void PresetChangedSlot();

 private:
  void ConnectSlots();
  void InitVideoWidget();
  void InitControls(int nPreset, int nMax, QList<int>* pInvalidList, QList<int>* pAlgorithmList,
                    bool bShowPresets, bool bModal);
  /// Makes the tile active or not and binds it to `device` (none: unbinds it), ending the stream it
  /// showed and starting the new one.
  void BindTile(bool active, COnlineDeviceObj* device);
  /// The tile's last decoded frame as its picture, at most one a frame period.
  void ShowFrame();

  bool m_bExit = false;
  // Deleted with the parent it was given, or here when it has none left.
  QPointer<QDialog> m_pCamViewerDlg;
  QLabel* m_pNameEdit = nullptr;
  QLabel* m_pLocEdit = nullptr;
  QFrame* m_pPTZFrame = nullptr;
  QPushButton* m_pOKButton = nullptr;
  QPushButton* m_pCancelButton = nullptr;
  CZtAutoRef<CSrvScriptCtrl> m_pScriptCtrl;
  QGroupBox* m_pPresetGB = nullptr;
  QSpinBox* m_pPresetSB = nullptr;
  QLabel* m_pReservedLabel = nullptr;
  QList<int>* m_pInvalidList = nullptr;
  QList<int>* m_pAlgorithmList = nullptr;
  IVideoTile* m_pVideoWidget = nullptr;
  IZtMediaWidget* m_pTileMedia = nullptr;
  // The tile's own widget: a dialog deleted by its parent takes the tile along. Held as a plain
  // object: its filter still compares it while the widget's destructor runs, when it is no label.
  QPointer<QObject> m_pTileWidget;
  // The viewer's own copy of the shown camera.
  std::unique_ptr<COnlineDeviceObj> m_pCurDevice;
  // When the tile's picture was last taken.
  QElapsedTimer m_frameShown;
  QString m_strCameraCaptionTr;
  QString m_strPresetCaptionTr;
};

#endif
