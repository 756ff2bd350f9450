// VW_ZOI.h: the zones of interest of a tile's camera: the indicator buttons on the tile, the zone
// configuration mode, the magnifier that edits a zone and the zone context menu. The tile sets
// m_pVideoWidget when it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_ZOI_H
#define ZT_VIDEOTILE_VW_ZOI_H

#include "System/ZtUIBase.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class CVideoPlaybackControl;
class CVideoWidget;
class CVW_Zone;
class CZtShadowLabel;
class IAVZOI;
class QAction;
class QDialog;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPushButton;
class QWidget;

/// The zones of interest of the tile's camera: indicators, magnifier and configuration mode. The
/// zones themselves belong to the camera and live in the data store's zone list; this object keeps
/// one indicator per zone, in list order.
class CVW_ZOI : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  /// The magnifier's side when a zone is added, in pixels.
  static constexpr int kNewZoneSide = 200;
  /// The step between two zones added at the same point.
  static constexpr int kZoneLocationStep = 25;
  static constexpr int kIndicatorSide = 25;
  static constexpr double kIndicatorOpacity = 0.75;
  static constexpr double kBackgroundOpacity = 0.32;
  static constexpr int kMaxZoomFactor = 8;
  static constexpr int kWheelCursorMs = 500;

  static const char* const m_strFishEyeUI;
  static const char* const m_strFishEyeDlg;
  static const char* const m_strMinimizeBtn;
  static const char* const m_strTearOffBtn;
  static const char* const m_strDeleteBtn;
  static const char* const m_strGripperBtn;
  static const char* const m_strZoneEdit;
  static const char* const m_strZoneLabel;
  static const char* const m_strVideoFrame;
  static const char* const m_strZoneName;
  static const char* const m_strAddCM;
  static const char* const m_strTearOffAllCM;
  static const char* const m_strDeleteCM;
  static const char* const m_strTearOffCM;
  static const char* const m_strExitConfigCM;
  static const char* const m_strConfirmDel;
  static const char* const m_strMaxZones;
  static const char* const kIndicatorIcon;
  static const char* const kAppIcon;

  CVW_ZOI();
  ~CVW_ZOI() override;
  CVW_ZOI(const CVW_ZOI&) = delete;
  CVW_ZOI& operator=(const CVW_ZOI&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bUpdateMask = true;
  /// Whether the playback bar may show its zone buttons; read once when built.
  bool m_bHasAccess = false;
  bool m_bZOIMode = false;
  /// The zone the magnifier edits; -1 for none or for a zone not stored yet.
  int m_nCurZoneIndex = -1;
  /// The zone whose indicator the context menu was opened on; -1 for the tile.
  int m_nCurCMZoneIndex = -1;
  QMenu* m_pContextMenu = nullptr;
  QPoint m_ContextMenuPt;
  QList<QAction*> m_ZoneActions;
  QList<QAction*> m_ConfigActions;
  /// The magnifier's picture; one reference.
  IAVZOI* m_pAvZoi = nullptr;
  int m_nZoomFactor = 1;
  QString m_strCameraUID;
  QList<QPushButton*> m_ZoneIndicators;
  int m_mouseDownX = -1;
  int m_mouseDownY = -1;
  // The magnifier and its parts; the widgets are the tile's children, so they are watched.
  QPointer<QDialog> m_pFishEye;
  QPointer<QFrame> m_pFishEyeBackground;
  QPushButton* m_pMinimizeBtn = nullptr;
  QPushButton* m_pTearOffBtn = nullptr;
  QPushButton* m_pDeleteBtn = nullptr;
  QLabel* m_pGripperBtn = nullptr;
  QLineEdit* m_pZoneEdit = nullptr;
  QPointer<CZtShadowLabel> m_pZoneLabel;
  QFrame* m_pVideoFrame = nullptr;
  QString m_strZoneNameTr;
  QString m_strConfirmDelTr;
  QString m_strMaxZonesTr;

  // What the tile calls.
  void LoadZoneIndicators();
  void StopStreaming();
  void resizeEventHandler();
  void SetZoiIndicatorsVisibilty(bool visible);
  void SetZOIIndicatorVisibility(bool visible);
  void SetZOIVisibility(bool visible, CVideoPlaybackControl* control);
  void ExitZOIMode();
  bool GetZOIMode() const { return m_bZOIMode; }
  void SetZOIZoom(CVW_Zone* zone);
  /// First on every mouse release of the tile; true when the release was taken.
  bool mouseReleaseEventHandler(QMouseEvent* e);

  // Zones and indicators.
  /// The camera whose zones `tile` shows: a recorder's stream source, else the device's own UDN.
  static QString CameraUidOf(CVideoWidget* tile);
  void CreateZoneIndicators(double dL, double dT, const QString& strZoneName, bool bVisible);
  bool IsIndicatorBlockedByFishEye(QPushButton* indicator) const;
  void ShowZoneIndicators(bool show);
  void ShowAllZoneIndicators();
  void HideAllZoneIndicators();
  void UpdateZoneIndPosition();
  void UpdateZoneInd(int index, double dL, double dT, const QString& name);
  void SetIndicatorToolTip(int index, const QString& name);
  void DeleteZoneInd(int index);
  int GetZoneIndicatorsIndex(QObject* object) const;
  void RemoveZoneIndicators();
  void CheckForZOIMode();
  /// Opens the magnifier on a new zone at `point` (screen coordinates).
  void AddZOI(QPoint point);
  QPoint InitZoneLocation(QPoint point);
  bool IsNewZoneLocationUnique(QPoint point) const;

  // The magnifier.
  void InitFishEyeDlg();
  void OpenFishEye(CVW_Zone* zone);
  void UpdateFishEyeVideo();
  void DisconnectFishEyeVideo();
  void ZoomInFishEye();
  void ZoomOutFishEye();
  /// The magnifier's place as fractions of the tile; false (nothing written) while it is hidden.
  bool GetFishEyeLocation(double& dL, double& dT, double& dR, double& dB) const;
  /// The rectangle `zoom` shows of (l, t, r, b): the same centre, 1/zoom of each side.
  static void ShrinkToZoom(int zoom, double& l, double& t, double& r, double& b);
  void SaveNewZOI(bool bShowIndicator);
  void UpdateZOI();
  void ShowLableEdit();
  void ShowContextMenu(QObject* object, QPoint globalPos);
  bool eventFilter(QObject* watched, QEvent* e) override;

 public Q_SLOTS:
  void ZOIMode();
  void ZOIAdd();
  void ZOIAddCM();
  void DeleteBtnSlot();
  void DeleteCMSlot();
  void TearOffSlot();
  void TearOffCMSlot();
  void TearOffAllCMSlot();
  void SaveFishEyeSlot();
  void RenameZone();
  void IndicatorSelectedSlot();
  void ResetCursor();

 protected:
  void customEvent(QEvent* e) override;

 private:
  QWidget* Tile() const;
  void DeleteIndicator(QPushButton* indicator);
  const QString& Text(QString& cache, const char* key);
  /// Asks whether the zone named `name` goes; true only for Yes.
  bool ConfirmDelete(const QString& name);
  /// Hides the magnifier, its background and label, and lets its picture go.
  void CloseFishEye();
  /// Sizes and places the magnifier over the zone's fractions of the tile.
  void PlaceFishEye(double l, double t, double r, double b);
  void PostUpdateVideo();
  void FishEyeMouseMove(QObject* watched, QMouseEvent* e);
  void FollowFishEye();
  void BuildContextMenu();
};

#endif
