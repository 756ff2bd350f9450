// Interval.cpp: a recorded interval, its place in its chain and its segments.
#include "System/Interval.h"

#include "System/OnlineDeviceObj.h"

// Keeps recorded intervals in a chain ordered by time and groups neighbours into segments at five
// levels, each allowing a wider gap in seconds than the one before. AddNext finds the place by
// TimeRelation, and LinkNextInterval joins two neighbours and merges their segments. A segment is
// represented by its last interval, the owner, which also knows the segment's first interval; the
// other members reach it through their owner links.
const int GAP_WIDTHS[5] = {0, 1, 60, 3600, 216000};

CInterval::CInterval(QDateTime& startUTC, QDateTime& endUTC)
    : m_startTimeUTC(startUTC), m_endTimeUTC(endUTC) {
  for (CInterval*& begin : m_pSegBegins) begin = this;
}

// Deletes the device but none of the linked intervals.
CInterval::~CInterval() {
  delete m_pDevice;
  m_pDevice = nullptr;
}

// Takes ownership, so two intervals must not be given the same device. Setting the present device
// again does nothing; otherwise it would be deleted and kept.
void CInterval::SetDevice(COnlineDeviceObj* device) {
  if (device == m_pDevice) return;
  delete m_pDevice;
  m_pDevice = device;
}

QString CInterval::GetIntervalUdn() { return m_intervalUdn; }
void CInterval::SetIntervalUdn(const QString& udn) { m_intervalUdn = udn; }
void CInterval::SetType(RECORDTYPE type) { m_type = type; }
RECORDTYPE CInterval::GetType() { return m_type; }
void CInterval::SetStartMSec(int msec) { m_nStartMSec = msec; }
int CInterval::GetStartMSec() { return m_nStartMSec; }
void CInterval::SetDeletionPriority(MEDIA::DELETION_PRIORITY priority) { m_deletionPriority = priority; }
MEDIA::DELETION_PRIORITY CInterval::GetDeletionPriority() { return m_deletionPriority; }
bool CInterval::GetAddHead() { return m_bAddHead; }
QDateTime CInterval::GetStartTimeUTC() { return m_startTimeUTC; }
QDateTime CInterval::GetEndTimeUTC() { return m_endTimeUTC; }

// Intervals that merely touch count as before: 10:00 to 10:10 is before 10:10 to 10:20. If the
// other starts first, the question is turned round once and the answer negated, so opposite
// relations in the enum must have opposite values.
RELATION CInterval::TimeRelation(CInterval* other) {
  CInterval& a = *this;
  CInterval& b = *other;
  if (b.m_startTimeUTC >= a.m_endTimeUTC) return RELATION_IS_BEFORE;
  if (b.m_startTimeUTC < a.m_startTimeUTC)
    return static_cast<RELATION>(-static_cast<int>(b.TimeRelation(&a)));
  if (b.m_endTimeUTC < a.m_endTimeUTC) return RELATION_COVERS;
  if (a.m_startTimeUTC == b.m_startTimeUTC)
    return a.m_endTimeUTC < b.m_endTimeUTC ? RELATION_IS_DURING : RELATION_MATCHES;
  return a.m_endTimeUTC < b.m_endTimeUTC ? RELATION_ENDS_DURING : RELATION_COVERS;
}

// Places this interval in the chain that begins at `head`; m_bAddHead then tells the caller
// whether it is the new head. One that matches or lies within an existing interval is left out.
void CInterval::AddNext(CInterval* head) {
  // A second or less is no recording worth a place in the chain.
  if (m_startTimeUTC.secsTo(m_endTimeUTC) <= 1) {
    m_bAddHead = false;
    return;
  }
  if (head == nullptr) {
    m_bAddHead = true;
    return;
  }
  RELATION relation = TimeRelation(head);
  if (relation == RELATION_IS_BEFORE || relation == RELATION_ENDS_DURING) {
    LinkNextInterval(head);
    m_bAddHead = true;
    return;
  }
  CInterval* p = nullptr;
  CInterval* c = head;
  CInterval* s = nullptr;
  // The first scan: past the intervals this one starts during or after.
  for (;;) {
    relation = TimeRelation(c);
    if (relation == RELATION_MATCHES || relation == RELATION_IS_DURING) {
      m_bAddHead = false;
      return;
    }
    if (relation == RELATION_STARTS_DURING || relation == RELATION_IS_AFTER) {
      p = c;
      c = c->m_pNext;
      if (c == nullptr) break;
      continue;
    }
    // The second scan: this one swallows what it covers, up to the first it lies before.
    for (; c != nullptr; c = c->m_pNext) {
      relation = TimeRelation(c);
      if (relation == RELATION_IS_BEFORE || relation == RELATION_ENDS_DURING) {
        s = c;
        break;
      }
      if (relation == RELATION_MATCHES || relation == RELATION_IS_DURING) {
        m_bAddHead = false;
        return;
      }
    }
    break;
  }
  // Read before the links change, because p->LinkNextInterval(this) overwrites p->m_pNext.
  CInterval* swallowed = p != nullptr ? p->m_pNext : head;
  if (p != nullptr) m_bAddHead = false;
  // The later side is linked first, so that `p` then joins a segment whose owner is already
  // settled.
  if (s != nullptr) LinkNextInterval(s);
  if (p != nullptr) p->LinkNextInterval(this);
  for (CInterval* i = swallowed; i != nullptr && i != s && i != this;) {
    CInterval* after = i->m_pNext;
    // Level 0 makes the link hold at every level, so a swallowed interval leads to this one in any
    // owner lookup.
    i->m_pSegOwner = this;
    i->m_segOwnerLevel = 0;
    i = after;
  }
}

void CInterval::LinkNextInterval(CInterval* next) {
  if (next == nullptr) return;
  m_pNext = next;
  next->m_pPrev = this;
  int merge = -1;
  for (int level = 0; level < 5; ++level) {
    // The lowest level that fits wins. A gap of 30 seconds is too wide for 0 and 1 but fits 60, so
    // the segments merge at levels 2 to 4 and stay apart below. An overlap gives a negative gap
    // and fits level 0.
    const qint64 gap = SegStopTime(level).secsTo(next->SegStartTime(level));
    if (gap <= GAP_WIDTHS[level] && m_deletionPriority == next->SegLevelOwner(level)->m_deletionPriority) {
      merge = level;
      break;
    }
  }
  if (merge < 0) return;
  for (int level = merge; level < 5; ++level) {
    CInterval* owner = next->SegLevelOwner(level);
    if (SegStartTime(level) < owner->SegStartTime(level))
      owner->m_pSegBegins[level] = SegStartInterval(level);
  }
  // Must follow the loop above: once the owner is set, SegStartInterval would look up the merged
  // segment instead of this one's own.
  m_pSegOwner = next->SegLevelOwner(merge);
  m_segOwnerLevel = merge;
}

CInterval* CInterval::SegLevelOwner(int level) {
  CInterval* c = this;
  while (level >= c->m_segOwnerLevel && c->m_pSegOwner != nullptr) c = c->m_pSegOwner;
  return c;
}

QDateTime CInterval::SegStartTime(int level) { return SegStartInterval(level)->m_startTimeUTC; }
QDateTime CInterval::SegStopTime(int level) { return SegStopInterval(level)->m_endTimeUTC; }
CInterval* CInterval::SegStartInterval(int level) { return SegLevelOwner(level)->m_pSegBegins[level]; }
CInterval* CInterval::SegStopInterval(int level) { return SegLevelOwner(level); }

// Call it on an owner: as the last interval of its segment, its next neighbour belongs to the
// following one.
CInterval* CInterval::NextSegLevelOwner(int level) {
  return m_pNext != nullptr ? m_pNext->SegLevelOwner(level) : nullptr;
}

CInterval* CInterval::PrevSegLevelOwner(int level) {
  CInterval* p = m_pSegBegins[level]->m_pPrev;
  while (p != nullptr && p->SegLevelOwner(level) == this) p = p->m_pPrev;
  return p;
}

CInterval* CInterval::FirstSegLevelOwner(int level, const QDateTime& t) {
  CInterval* c = this;
  int k = 5;
  while (c != nullptr && k > level) {
    // Goes from the widest level down to `level`, so long segments that stop before `t` are
    // skipped in one step. A segment stopping exactly at `t` is not skipped, and null means that
    // all stop earlier.
    --k;
    c = c->SegLevelOwner(level);
    while (c->SegStopTime(k) < t) {
      c = c->SegLevelOwner(k)->m_pNext;
      if (c == nullptr) return nullptr;
    }
  }
  return c;
}
