// SessionManager.h: the manual recording sessions the console started, by camera and recorder.
#ifndef ZT_GUIENGINE_SESSIONMANAGER_H
#define ZT_GUIENGINE_SESSIONMANAGER_H

#include "GuiEngineExport.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <mutex>
#include <vector>

/// Process-wide; any thread. An entry outlives the tiles that showed it: a tile that goes away, or
/// is removed from it, leaves the session in place until it is removed by its id.
class GUIENGINE_EXPORT CSessionManager {
 public:
  static CSessionManager* Instance();

  /// The number of sessions of `cameraUdn` (0: none).
  int Find(const QString& cameraUdn) const;
  /// Records the session `sessionId` of the camera on the recorder, shown by `tile` (may be none); a
  /// second add of the pair takes the new id and adds the tile.
  void Add(const QString& cameraUdn, const QString& recorderUdn, const QString& sessionId, QWidget* tile);
  /// The session id of the pair; empty when there is none.
  QString GetSessionId(const QString& cameraUdn, const QString& recorderUdn) const;
  /// The tiles still alive that show the pair's session.
  std::vector<QWidget*> Tiles(const QString& cameraUdn, const QString& recorderUdn) const;
  /// The tiles still alive that show a session of the camera, on any recorder.
  std::vector<QWidget*> CameraTiles(const QString& cameraUdn) const;
  /// The session ended: its entry goes.
  void Remove(const QString& sessionId);
  /// `tile` no longer shows the pair's session; the session stays.
  void Remove(const QString& cameraUdn, const QString& recorderUdn, QWidget* tile);

 private:
  CSessionManager() = default;
  struct Entry {
    QString camera;
    QString recorder;
    QString sessionId;
    std::vector<QPointer<QWidget>> tiles;
  };
  std::vector<Entry>::iterator Lookup(const QString& cameraUdn, const QString& recorderUdn);

  // A standard mutex: thread checkers follow its hand-over also when contended.
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
};

#endif
