// ExportQueue.h: an ordered list of export jobs of the export manager: the recorded exports, the
// live ones or the log of finished ones.
#ifndef ZT_EXPORTMANAGER_EXPORTQUEUE_H
#define ZT_EXPORTMANAGER_EXPORTQUEUE_H

#include "ExportManagerExport.h"
#include "System/ExportRecords.h"

#include <QList>
#include <QRecursiveMutex>
#include <QString>

class CExportManager;

/// Owns the items it holds; the first is the oldest. Adding prepares each clip from its camera's
/// current stream sessions (their ranges are cut to the requested one, in the device object's
/// shared session) and fills the list texts through the manager.
class EXPORTMANAGER_EXPORT CExportQueue {
 public:
  CExportQueue() = default;
  explicit CExportQueue(CExportManager* pExportManager) : m_pExportManager(pExportManager) {}
  CExportQueue(const CExportQueue&) = delete;
  CExportQueue& operator=(const CExportQueue&) = delete;
  virtual ~CExportQueue();

  /// 0 keeps the limit as it is; -1 is none.
  void SetMaxSize(RK_INT32 maxSize);
  RK_INT32 Size();
  CPlaylistItem* FirstItem();
  /// The items in queue order, as a copy.
  QList<CPlaylistItem*> Items();
  bool Contains(CPlaylistItem* item);
  CPlaylistItem* FindMsgObject(QObject* pMsgObject);
  /// Prepares the item and queues it. False when the preparation failed: the item is then not
  /// queued and stays the caller's. `*evicted` (when given) is the item pushed out, or null; it is
  /// the caller's unless `bDeleteRemoved` deleted it.
  bool Add(CPlaylistItem* item, bool bInitStatus, bool bAddToFront, bool bDeleteRemoved,
           CPlaylistItem** evicted = nullptr);
  /// Queues without preparing; the evicted item or null (null also for a null item).
  CPlaylistItem* AddToQueue(CPlaylistItem* item, bool bAddToFront, bool bDeleteRemoved);
  /// Takes the first occurrence out and gives it back to the caller.
  void Remove(CPlaylistItem* item);

  /// Cuts the clip range to the export range (strict comparisons); true when both ends remain set.
  static bool ClampExportTimeRange(const CZtTime& exportStartTime, const CZtTime& exportEndTime,
                                   CZtTime& clipStartTime, CZtTime& clipEndTime);
  /// The range of the clip's valid media; untouched when it has none.
  static void CalculateDuration(CExportClips* clip, CZtTime& startTime, CZtTime& endTime);
  void UpdateVideoStreamParameters(CExportClips* clip);
  void UpdateAudioStreamParameters(CExportClips* clip);
  bool IsVarnoFormatWithPlayerSelected(QString strFormat);
  /// Throws without a manager.
  CExportManager* GetExportManager();

 private:
  void UpdateStreamParameters(CExportClips* clip, bool video);

  QList<CPlaylistItem*> m_Playlist;
  QRecursiveMutex m_queueMutex;
  RK_INT32 m_maxSize = -1;
  CExportManager* m_pExportManager = nullptr;
};

#endif
