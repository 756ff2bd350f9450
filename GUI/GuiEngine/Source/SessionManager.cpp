// SessionManager.cpp: the manual recording sessions.
#include "System/SessionManager.h"

#include <algorithm>

namespace {

// Records which recorder holds a session for which camera, and the tile widgets tied to it. Add,
// the lookups and both Remove methods work on m_entries under m_mutex, with one entry per pair of
// camera and recorder. Tiles are held as QPointer, which turns null when its widget is destroyed,
// so the lists handed out leave dead ones aside. The raw pointers in those lists keep no widget
// alive.
void AppendLive(const std::vector<QPointer<QWidget>>& tiles, std::vector<QWidget*>* out) {
  for (const QPointer<QWidget>& t : tiles) {
    if (!t.isNull()) out->push_back(t.data());
  }
}

}  // namespace

CSessionManager* CSessionManager::Instance() {
  // Never destroyed: agents report ended sessions from their threads up to the process's end.
  static auto* manager = new CSessionManager();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return manager;
}

// Takes no lock, so the caller must hold m_mutex and use the iterator only while it does.
std::vector<CSessionManager::Entry>::iterator CSessionManager::Lookup(const QString& cameraUdn,
                                                                      const QString& recorderUdn) {
  return std::find_if(m_entries.begin(), m_entries.end(),
                      [&](const Entry& e) { return e.camera == cameraUdn && e.recorder == recorderUdn; });
}

// Counts entries, so a camera with sessions on two recorders gives 2 and an unknown one 0.
int CSessionManager::Find(const QString& cameraUdn) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& e) { return e.camera == cameraUdn; }));
}

void CSessionManager::Add(const QString& cameraUdn, const QString& recorderUdn, const QString& sessionId,
                          QWidget* tile) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = Lookup(cameraUdn, recorderUdn);
  if (it == m_entries.end()) {
    m_entries.push_back(Entry{cameraUdn, recorderUdn, sessionId, {}});
    // push_back may move the vector's storage, which leaves the old iterator unusable.
    it = m_entries.end() - 1;
  }
  // A pair already known takes the new session's id and keeps its tiles.
  it->sessionId = sessionId;
  if (tile != nullptr && std::find(it->tiles.begin(), it->tiles.end(), tile) == it->tiles.end()) {
    it->tiles.emplace_back(tile);
  }
}

QString CSessionManager::GetSessionId(const QString& cameraUdn, const QString& recorderUdn) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entry& e : m_entries) {
    if (e.camera == cameraUdn && e.recorder == recorderUdn) return e.sessionId;
  }
  return QString();
}

std::vector<QWidget*> CSessionManager::Tiles(const QString& cameraUdn, const QString& recorderUdn) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<QWidget*> out;
  for (const Entry& e : m_entries) {
    if (e.camera == cameraUdn && e.recorder == recorderUdn) AppendLive(e.tiles, &out);
  }
  return out;
}

// A tile entered under two recorders of the camera appears twice in the result.
std::vector<QWidget*> CSessionManager::CameraTiles(const QString& cameraUdn) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<QWidget*> out;
  for (const Entry& e : m_entries) {
    if (e.camera == cameraUdn) AppendLive(e.tiles, &out);
  }
  return out;
}

void CSessionManager::Remove(const QString& sessionId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.sessionId == sessionId; }),
                  m_entries.end());
}

// Also clears out destroyed tiles, even when tile is null. The entry stays when its last tile
// goes, so the session is still found and counted until it is removed by its id.
void CSessionManager::Remove(const QString& cameraUdn, const QString& recorderUdn, QWidget* tile) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = Lookup(cameraUdn, recorderUdn);
  if (it == m_entries.end()) return;
  it->tiles.erase(
      std::remove_if(it->tiles.begin(), it->tiles.end(),
                     [tile](const QPointer<QWidget>& t) { return t.isNull() || t.data() == tile; }),
      it->tiles.end());
}
