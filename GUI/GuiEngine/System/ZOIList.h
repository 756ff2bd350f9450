// ZOIList.h: the session's zones of interest, kept per camera, and their torn-off windows per tile.
#ifndef ZT_GUIENGINE_ZOILIST_H
#define ZT_GUIENGINE_ZOILIST_H

#include "GuiEngineExport.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <mutex>

class QMenu;

/// One zone of interest: a named rectangle of a camera's picture, its edges as fractions of the
/// picture's width and height, the magnification it is shown at, and where its torn-off window
/// was last (-1 while it never was). Once added to the zone list, the list owns it.
class GUIENGINE_EXPORT CVW_Zone {
 public:
  explicit CVW_Zone(const QString& name) : m_strName(name) {}
  virtual ~CVW_Zone();
  CVW_Zone(const CVW_Zone&) = default;
  CVW_Zone& operator=(const CVW_Zone&) = default;

  void SetPosition(double l, double t, double r, double b) {
    m_dL = l;
    m_dT = t;
    m_dR = r;
    m_dB = b;
  }
  void GetPosition(double& l, double& t, double& r, double& b) const {
    l = m_dL;
    t = m_dT;
    r = m_dR;
    b = m_dB;
  }
  QString GetName() const { return m_strName; }
  void SetName(const QString& name) { m_strName = name; }
  float GetZoomFactor() const { return m_nZoomFactor; }
  void SetZoomFactor(float factor) { m_nZoomFactor = factor; }
  void SetTearOffPosition(QPoint at) {
    m_nTearOffLoc_X = at.x();
    m_nTearOffLoc_Y = at.y();
  }
  QPoint GetTearOffPosition() const { return {m_nTearOffLoc_X, m_nTearOffLoc_Y}; }
  void SetTearOffSize(QSize size) {
    m_nTearOff_Width = size.width();
    m_nTearOff_Height = size.height();
  }
  QSize GetTearOffSize() const { return {m_nTearOff_Width, m_nTearOff_Height}; }
  void SetTearOffPanPosition(double l, double t, double r, double b) {
    m_dPanL = l;
    m_dPanT = t;
    m_dPanR = r;
    m_dPanB = b;
  }
  void GetTearOffPanPosition(double& l, double& t, double& r, double& b) const {
    l = m_dPanL;
    t = m_dPanT;
    r = m_dPanR;
    b = m_dPanB;
  }

  QString m_strName;
  double m_dL = 0, m_dT = 0, m_dR = 0, m_dB = 0;
  float m_nZoomFactor = 1;
  double m_dPanL = -1.0, m_dPanT = -1.0, m_dPanR = -1.0, m_dPanB = -1.0;
  int m_nTearOffLoc_X = -1, m_nTearOffLoc_Y = -1;
  int m_nTearOff_Width = -1, m_nTearOff_Height = -1;
};

/// The zones of interest of every camera, by camera UDN, so that every tile showing a camera (live
/// or from a recorder) shows the same zones; and the zones' torn-off windows, each belonging to the
/// tile widget it was torn off from. A tile's windows follow the camera it was last told of
/// (SetZoiTearOffWindowVisibility): the windows of that camera are shown, its others hidden; and
/// they hide while the tile's tab is not shown.
///
/// The zone operations may be called on any thread. A zone record handed out stays valid until
/// its zone is deleted, which is the GUI thread's doing. The window operations and the context
/// menu touch widgets and belong to the GUI thread. Indices outside a camera's zones are ignored
/// (null, empty, false or -1).
class GUIENGINE_EXPORT CZOIList {
 public:
  /// The largest number of zones a camera may have.
  static constexpr int kMaxZones = 8;

  CZOIList() = default;
  /// Deletes every zone and closes every torn-off window.
  ~CZOIList();
  CZOIList(const CZOIList&) = delete;
  CZOIList& operator=(const CZOIList&) = delete;

  int GetZoneCount(const QString& uid) const;
  /// The zone at `index` (from 0, in the order added), or null; the list keeps it.
  CVW_Zone* GetZone(const QString& uid, int index) const;
  QString GetZoneName(const QString& uid, int index) const;
  /// Appends `zone` and takes it; its index. -1, and the caller keeps it, for a null zone, a zone
  /// already in the list, or a camera at the maximum.
  int AddZone(const QString& uid, CVW_Zone* zone);
  /// Closes the zone's torn-off windows and deletes it; later zones move down by one.
  bool DeleteZone(const QString& uid, int index);
  int GetMaxZones() const { return kMaxZones; }

  /// Opens (or raises) the zone's torn-off window for the tile widget `parent`, placed and sized
  /// as the zone last had it; the window, or null for an unknown zone or no parent. The window
  /// is a child window of `parent` and goes with it.
  QWidget* TearOffZone(const QString& uid, QWidget* parent, int index);
  QWidget* TearOffZone(const QString& uid, QWidget* parent, CVW_Zone* zone);
  /// Closes every torn-off window of zone `index`, before it is deleted.
  void DeleteTearOff(const QString& uid, int index);
  /// The zone's windows take its new name.
  void RenameTearOff(const QString& uid, CVW_Zone* zone);
  /// The zone's windows take its name, place and size.
  void UpdateTearOff(const QString& uid, CVW_Zone* zone);
  /// Closes the camera's windows that belong to `parent`, keeping their place in the zones.
  void CloseAllTearOff(const QString& uid, QWidget* parent);
  /// `parent` now shows the camera `uid`: its windows of that camera are shown, its others hidden.
  void SetZoiTearOffWindowVisibility(const QString& uid, QWidget* parent);
  /// Whether `parent` has windows of the camera `uid` and shows them.
  bool GetZoiTearOffWindowVisibility(const QString& uid, QWidget* parent) const;
  /// The tile's tab is hidden, or shown again: its windows follow.
  void HideTearOffWindowOnTabChg(QWidget* parent);
  void ShowTearOffWindowOnTabChg(QWidget* parent);
  /// The open windows of the camera `uid` that belong to `parent`, in the order opened.
  QList<QWidget*> GetTearOffWindows(const QString& uid, QWidget* parent) const;

  /// Adds to `menu` one item per zone of the camera `uid`, which opens that zone's torn-off
  /// window for `parent`; true when it added any.
  bool AddZOIContextMenu(QWidget* parent, const QString& uid, QMenu* menu);

 private:
  struct TearOff {
    QString uid;
    CVW_Zone* zone;
    QPointer<QWidget> parent;
    QPointer<QWidget> window;
  };
  struct TileState {
    QPointer<QWidget> tile;  // a tile gone drops its state, so that a new one at its address starts afresh
    QString uid;             // the camera the tile's windows follow
    bool followsCamera = false;
    bool tabHidden = false;
  };
  // What applies to one window once the lock is let go: widgets are touched outside it.
  struct WindowChange {
    QPointer<QWidget> window;
    bool show;
  };

  bool HasZone(const QString& uid, const CVW_Zone* zone) const;
  bool ShownLocked(const TearOff& t) const;
  void PruneLocked();
  QList<WindowChange> ChangesLocked(QWidget* parent) const;
  static void Apply(const QList<WindowChange>& changes);
  /// Hides or shows the tile's torn-off windows as its tab goes or comes; GUI thread.
  void SetTabHidden(QWidget* parent, bool hidden);
  // Takes out the windows of `zone` (any zone when null) of the camera (any when `anyUid`) and of
  // `parent` (any when null), keeping each window's place and size in its zone.
  QList<QPointer<QWidget>> TakeWindowsLocked(const QString& uid, bool anyUid, const CVW_Zone* zone,
                                             QWidget* parent);
  const TileState* TileLocked(QWidget* parent) const;
  static void Close(const QList<QPointer<QWidget>>& windows);

  mutable std::mutex m_mutex;
  QMap<QString, QList<CVW_Zone*>> m_zones;
  QList<TearOff> m_tearOffs;
  QMap<QWidget*, TileState> m_tiles;
};

#endif
