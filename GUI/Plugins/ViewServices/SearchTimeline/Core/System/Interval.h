// Interval.h: one recorded stretch of a camera's video, and the time-ordered, segmented chains they form.
#ifndef ZT_SEARCHCORE_INTERVAL_H
#define ZT_SEARCHCORE_INTERVAL_H

#include "SearchCoreExport.h"
#include "System/MediaEnums.h"
#include "System/ZtPlugin.h"

#include <QDateTime>
#include <QString>

/// The record types; they also index the model's five chains.
enum RECORDTYPE { CONTINUOUS = 0, MOTION = 1, ALARM = 2, MANUAL = 3, MARKED = 4 };

/// How one interval lies against another; the relation of B to A is the
/// negation of that of A to B.
enum RELATION {
  RELATION_IS_BEFORE = -3,
  RELATION_ENDS_DURING = -2,
  RELATION_COVERS = -1,
  RELATION_MATCHES = 0,
  RELATION_IS_DURING = 1,
  RELATION_STARTS_DURING = 2,
  RELATION_IS_AFTER = 3
};

/// Per segmentation level: the largest gap in seconds that still joins two
/// neighbours of equal deletion priority into one segment.
SEARCHCORE_EXPORT extern const int GAP_WIDTHS[5];

/// A recording of one camera on one recorder: its start and end (UTC, whole
/// seconds), the start's milliseconds, its record type, the recorder's
/// deletion priority and the UDN of the recorder's session. Threaded into
/// one chain per record type ordered by start, in which neighbours are
/// grouped into segments at five levels: each segment is owned by its
/// latest interval, which knows the segment's first one; the others reach
/// their owner through `m_pSegOwner`. An interval lasting a second or less
/// never enters a chain.
///
/// The device it carries is its own copy of the recorder's device object,
/// which it deletes with itself. Made on a query thread, then used on the
/// GUI thread only.
class SEARCHCORE_EXPORT CInterval : public CUIDevice {
 public:
  CInterval(QDateTime& startUTC, QDateTime& endUTC);
  ~CInterval() override;
  CInterval(const CInterval&) = delete;
  CInterval& operator=(const CInterval&) = delete;

  virtual QString GetIntervalUdn();
  virtual void SetIntervalUdn(const QString& udn);
  virtual void SetType(RECORDTYPE type);
  virtual RECORDTYPE GetType();
  virtual void SetStartMSec(int msec);
  virtual int GetStartMSec();
  virtual void SetDeletionPriority(MEDIA::DELETION_PRIORITY priority);
  virtual MEDIA::DELETION_PRIORITY GetDeletionPriority();
  /// Whether the last AddNext made this interval the head of its chain.
  virtual bool GetAddHead();
  virtual QDateTime GetStartTimeUTC();
  virtual QDateTime GetEndTimeUTC();
  /// Inserts this interval into the chain whose head is `head` (null: an
  /// empty chain); GetAddHead() then tells whether it is the new head.
  virtual void AddNext(CInterval* head);
  virtual CInterval* SegLevelOwner(int level);
  virtual QDateTime SegStartTime(int level);
  virtual QDateTime SegStopTime(int level);
  virtual CInterval* SegStartInterval(int level);
  virtual CInterval* SegStopInterval(int level);
  /// The level owner of the interval after this one; null at the chain's end.
  virtual CInterval* NextSegLevelOwner(int level);
  /// Called on a segment owner: the last interval of the level segment before
  /// its own, or null.
  virtual CInterval* PrevSegLevelOwner(int level);
  /// From this interval (a chain's head) on: the first whose level segment
  /// does not end before `t`; null when every one does.
  virtual CInterval* FirstSegLevelOwner(int level, const QDateTime& t);
  /// Makes `next` this interval's successor and joins their segments from
  /// the first level whose gap and priority allow it.
  virtual void LinkNextInterval(CInterval* next);

  RELATION TimeRelation(CInterval* other);

  /// The device is the interval's own: it is deleted once, with the interval.
  void SetDevice(COnlineDeviceObj* device) override;

  /// Links of the chain and the segment owner, for the model and the tests.
  CInterval* Next() const { return m_pNext; }
  CInterval* Prev() const { return m_pPrev; }

 private:
  RECORDTYPE m_type = CONTINUOUS;
  QString m_intervalUdn;
  int m_nStartMSec = 0;
  QDateTime m_startTimeUTC;
  QDateTime m_endTimeUTC;
  MEDIA::DELETION_PRIORITY m_deletionPriority = MEDIA::UNDEFINED;
  CInterval* m_pNext = nullptr;
  CInterval* m_pPrev = nullptr;
  CInterval* m_pSegOwner = nullptr;
  int m_segOwnerLevel = 5;
  bool m_bAddHead = true;
  CInterval* m_pSegBegins[5];
};

#endif
