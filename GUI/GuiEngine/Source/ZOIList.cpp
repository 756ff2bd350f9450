// ZOIList.cpp: the zones of interest and their torn-off windows.
#include "System/ZOIList.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <vector>

CVW_Zone::~CVW_Zone() = default;

CZOIList::~CZOIList() {
  QList<QPointer<QWidget>> windows;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    windows = TakeWindowsLocked(QString(), true, nullptr, nullptr);
    for (QList<CVW_Zone*>& zones : m_zones) qDeleteAll(zones);
    m_zones.clear();
  }
  Close(windows);
}

int CZOIList::GetZoneCount(const QString& uid) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_zones.constFind(uid);
  return it == m_zones.constEnd() ? 0 : static_cast<int>(it->size());
}

CVW_Zone* CZOIList::GetZone(const QString& uid, int index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_zones.constFind(uid);
  if (it == m_zones.constEnd() || index < 0 || index >= it->size()) return nullptr;
  return it->at(index);
}

QString CZOIList::GetZoneName(const QString& uid, int index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_zones.constFind(uid);
  if (it == m_zones.constEnd() || index < 0 || index >= it->size()) return QString();
  return it->at(index)->GetName();
}

int CZOIList::AddZone(const QString& uid, CVW_Zone* zone) {
  if (zone == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  // A record listed twice would be deleted twice.
  for (const QList<CVW_Zone*>& zones : m_zones)
    if (zones.contains(zone)) return -1;
  QList<CVW_Zone*>& zones = m_zones[uid];
  if (zones.size() >= kMaxZones) {
    if (zones.isEmpty()) m_zones.remove(uid);
    return -1;
  }
  zones.append(zone);
  return static_cast<int>(zones.size()) - 1;
}

bool CZOIList::DeleteZone(const QString& uid, int index) {
  CVW_Zone* zone = nullptr;
  QList<QPointer<QWidget>> windows;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_zones.find(uid);
    if (it == m_zones.end() || index < 0 || index >= it->size()) return false;
    zone = it->takeAt(index);
    if (it->isEmpty()) m_zones.erase(it);
    // No window may outlive the record it shows.
    windows = TakeWindowsLocked(uid, false, zone, nullptr);
  }
  Close(windows);
  delete zone;
  return true;
}

bool CZOIList::HasZone(const QString& uid, const CVW_Zone* zone) const {
  const auto it = m_zones.constFind(uid);
  return zone != nullptr && it != m_zones.constEnd() && it->contains(const_cast<CVW_Zone*>(zone));
}

const CZOIList::TileState* CZOIList::TileLocked(QWidget* parent) const {
  const auto it = m_tiles.constFind(parent);
  if (it == m_tiles.constEnd() || it->tile.isNull()) return nullptr;
  return &it.value();
}

bool CZOIList::ShownLocked(const TearOff& t) const {
  const TileState* tile = TileLocked(t.parent.data());
  if (tile == nullptr) return true;
  return !tile->tabHidden && (!tile->followsCamera || tile->uid == t.uid);
}

void CZOIList::PruneLocked() {
  // Windows closed by the operator, or gone with their tile, leave no entry behind.
  m_tearOffs.erase(std::remove_if(m_tearOffs.begin(), m_tearOffs.end(),
                                  [](const TearOff& t) { return t.window.isNull() || t.parent.isNull(); }),
                   m_tearOffs.end());
  for (auto it = m_tiles.begin(); it != m_tiles.end();) {
    if (it->tile.isNull())
      it = m_tiles.erase(it);
    else
      ++it;
  }
}

QList<CZOIList::WindowChange> CZOIList::ChangesLocked(QWidget* parent) const {
  QList<WindowChange> changes;
  for (const TearOff& t : m_tearOffs)
    if (t.parent == parent && !t.window.isNull()) changes.append({t.window, ShownLocked(t)});
  return changes;
}

void CZOIList::Apply(const QList<WindowChange>& changes) {
  for (const WindowChange& c : changes) {
    if (c.window.isNull()) continue;
    if (c.show) {
      c.window->show();
      c.window->raise();
    } else {
      c.window->hide();
    }
  }
}

QList<QPointer<QWidget>> CZOIList::TakeWindowsLocked(const QString& uid, bool anyUid, const CVW_Zone* zone,
                                                     QWidget* parent) {
  QList<QPointer<QWidget>> windows;
  for (auto it = m_tearOffs.begin(); it != m_tearOffs.end();) {
    const bool match = (anyUid || it->uid == uid) && (zone == nullptr || it->zone == zone) &&
                       (parent == nullptr || it->parent == parent);
    if (!match) {
      ++it;
      continue;
    }
    // The next window of the zone opens where the operator left this one.
    if (!it->window.isNull() && HasZone(it->uid, it->zone)) {
      it->zone->SetTearOffPosition(it->window->pos());
      it->zone->SetTearOffSize(it->window->size());
    }
    windows.append(it->window);
    it = m_tearOffs.erase(it);
  }
  return windows;
}

void CZOIList::Close(const QList<QPointer<QWidget>>& windows) {
  for (const QPointer<QWidget>& w : windows) delete w.data();
}

QWidget* CZOIList::TearOffZone(const QString& uid, QWidget* parent, int index) {
  return TearOffZone(uid, parent, GetZone(uid, index));
}

QWidget* CZOIList::TearOffZone(const QString& uid, QWidget* parent, CVW_Zone* zone) {
  if (parent == nullptr || zone == nullptr) return nullptr;
  QString name;
  QPoint at;
  QSize size;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HasZone(uid, zone)) return nullptr;
    name = zone->GetName();
    at = zone->GetTearOffPosition();
    size = zone->GetTearOffSize();
  }
  // Made outside the lock: a new child is announced to the tile at once, and the tile may call
  // back into the list.
  auto* made = new QWidget(
      parent, Qt::Window | Qt::Tool);  // NOLINT(cppcoreguidelines-owning-memory): the tile owns it
  made->setObjectName(QStringLiteral("ZOITearOffWindow"));
  made->setAttribute(Qt::WA_DeleteOnClose);
  made->setWindowTitle(name);
  if (size.width() > 0 && size.height() > 0) made->resize(size);
  if (at.x() >= 0 && at.y() >= 0) made->move(at);
  QList<WindowChange> changes;
  QWidget* window = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (HasZone(uid, zone)) {
      PruneLocked();
      // Tearing a zone off means the tile shows that camera.
      TileState& tile = m_tiles[parent];
      tile.tile = parent;
      tile.uid = uid;
      tile.followsCamera = true;
      for (const TearOff& t : m_tearOffs)
        if (t.zone == zone && t.parent == parent) window = t.window.data();
      if (window == nullptr) {
        window = made;
        made = nullptr;
        m_tearOffs.append({uid, zone, parent, window});
      }
      changes = ChangesLocked(parent);
    }
  }
  delete made;  // the zone already had a window for this tile, or went meanwhile
  Apply(changes);
  return window;
}

void CZOIList::DeleteTearOff(const QString& uid, int index) {
  QList<QPointer<QWidget>> windows;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_zones.constFind(uid);
    if (it == m_zones.constEnd() || index < 0 || index >= it->size()) return;
    windows = TakeWindowsLocked(uid, false, it->at(index), nullptr);
  }
  Close(windows);
}

void CZOIList::RenameTearOff(const QString& uid, CVW_Zone* zone) {
  QList<QPointer<QWidget>> windows;
  QString name;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HasZone(uid, zone)) return;
    name = zone->GetName();
    for (const TearOff& t : m_tearOffs)
      if (t.zone == zone) windows.append(t.window);
  }
  for (const QPointer<QWidget>& w : windows)
    if (!w.isNull()) w->setWindowTitle(name);
}

void CZOIList::UpdateTearOff(const QString& uid, CVW_Zone* zone) {
  QList<QPointer<QWidget>> windows;
  QString name;
  QPoint at;
  QSize size;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HasZone(uid, zone)) return;
    name = zone->GetName();
    at = zone->GetTearOffPosition();
    size = zone->GetTearOffSize();
    for (const TearOff& t : m_tearOffs)
      if (t.zone == zone) windows.append(t.window);
  }
  for (const QPointer<QWidget>& w : windows) {
    if (w.isNull()) continue;
    w->setWindowTitle(name);
    if (size.width() > 0 && size.height() > 0) w->resize(size);
    if (at.x() >= 0 && at.y() >= 0) w->move(at);
  }
}

void CZOIList::CloseAllTearOff(const QString& uid, QWidget* parent) {
  if (parent == nullptr) return;
  QList<QPointer<QWidget>> windows;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    windows = TakeWindowsLocked(uid, false, nullptr, parent);
  }
  Close(windows);
}

void CZOIList::SetZoiTearOffWindowVisibility(const QString& uid, QWidget* parent) {
  if (parent == nullptr) return;
  QList<WindowChange> changes;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    PruneLocked();
    TileState& tile = m_tiles[parent];
    tile.tile = parent;
    tile.uid = uid;
    tile.followsCamera = true;
    changes = ChangesLocked(parent);
  }
  Apply(changes);
}

bool CZOIList::GetZoiTearOffWindowVisibility(const QString& uid, QWidget* parent) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const TearOff& t : m_tearOffs)
    if (t.uid == uid && t.parent == parent && parent != nullptr && !t.window.isNull() && ShownLocked(t))
      return true;
  return false;
}

void CZOIList::HideTearOffWindowOnTabChg(QWidget* parent) { SetTabHidden(parent, true); }

void CZOIList::ShowTearOffWindowOnTabChg(QWidget* parent) { SetTabHidden(parent, false); }

void CZOIList::SetTabHidden(QWidget* parent, bool hidden) {
  if (parent == nullptr) return;
  QList<WindowChange> changes;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    PruneLocked();
    TileState& tile = m_tiles[parent];
    tile.tile = parent;
    tile.tabHidden = hidden;
    changes = ChangesLocked(parent);
  }
  Apply(changes);
}

QList<QWidget*> CZOIList::GetTearOffWindows(const QString& uid, QWidget* parent) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  QList<QWidget*> windows;
  for (const TearOff& t : m_tearOffs)
    if (t.uid == uid && t.parent == parent && !t.window.isNull()) windows.append(t.window.data());
  return windows;
}

bool CZOIList::AddZOIContextMenu(QWidget* parent, const QString& uid, QMenu* menu) {
  if (parent == nullptr || menu == nullptr) return false;
  // A copy of its own, not a shared one: the list's data must not be shared outside the lock.
  std::vector<CVW_Zone*> zones;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_zones.constFind(uid);
    if (it != m_zones.constEnd()) zones.assign(it->cbegin(), it->cend());
  }
  const QPointer<QWidget> tile(parent);
  for (CVW_Zone* zone : zones) {
    // Zone names are the operator's text: an "&" stays a character, not a shortcut mark.
    QString text = zone->GetName();
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* action = menu->addAction(text);
    // The zone may be deleted while the menu is open: it is looked up again when chosen.
    QObject::connect(action, &QAction::triggered, action, [this, uid, zone, tile]() {
      if (!tile.isNull()) TearOffZone(uid, tile.data(), zone);
    });
  }
  return !zones.empty();
}
