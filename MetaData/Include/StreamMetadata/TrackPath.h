// TrackPath.h: tracked objects of the drawing section, kept across frames with the path of their centre.
#ifndef STREAMMETADATA_TRACKPATH_H
#define STREAMMETADATA_TRACKPATH_H

#include "StreamMetadataExport.h"
#include "StreamMetadata/DrawingPrimitive.h"
#include "StreamMetadata/MetaDataCommon.h"

#include <ctime>
#include <list>
#include <map>

namespace VarnoAPI {

/// One tracked object: its last box (two corners in 1/10000 units of the frame),
/// colour, time of the last update in whole seconds, and up to 50 earlier
/// centres, oldest first. A centre joins the path only when it lies more than
/// 200 units from the last path point on one axis.
class STREAMMETADATA_EXPORT TrackPath {
 public:
  /// Whole-second clock of every track; the default is time().
  typedef time_t (*Clock)();
  /// Replaces the clock (null restores time()); for tests and replay.
  static void SetClock(Clock clock);
  static time_t Now();

  /// The primitive must hold at least two points (TrackPathCache checks it).
  explicit TrackPath(const DrawingPrimitive* primitive);
  virtual ~TrackPath();

  void _UpdateTrack(const DrawingPrimitive* primitive);
  /// True while the track lives: at most 3 seconds since its last update.
  bool _UpdateState() const;
  void GetTrackBox(_VECTOR& corner1, _VECTOR& corner2, DrawingPrimitive::PRIMITIVE_COLOR& colour) const;
  /// The path followed by the current centre, which is not stored.
  void CalculatePath(std::list<_VECTOR>& out) const;

  unsigned char GetTrackId() const { return m_trackId; }
  size_t GetPathLength() const { return m_path.size(); }

 private:
  static _VECTOR Centre(const _POINT& a, const _POINT& b);
  void TakeBox(const DrawingPrimitive* primitive);

  time_t m_lastUpdate;
  unsigned char m_trackId;
  _POINT m_corner1;
  _POINT m_corner2;
  std::list<_VECTOR> m_path;
  DrawingPrimitive::PRIMITIVE_COLOR m_colour;
};

/// The tracks of one drawer by track id. RemoveExpiredTracks and Clear end any
/// iteration: start again with ResetPosition. Not thread-safe.
class STREAMMETADATA_EXPORT TrackPathCache {
 public:
  TrackPathCache();
  virtual ~TrackPathCache();
  TrackPathCache(const TrackPathCache&) = delete;
  TrackPathCache& operator=(const TrackPathCache&) = delete;

  /// The track of a type-7 primitive with two or more points, updated or
  /// created; null for anything else. The cache keeps the track.
  TrackPath* UpdateTrack(const DrawingPrimitive* primitive);
  void RemoveExpiredTracks();
  void ResetPosition();
  /// Null when not iterating or past the last track.
  TrackPath* GetNextTrackPath();
  void Clear();
  size_t Count() const { return m_tracks.size(); }

 private:
  std::map<unsigned char, TrackPath*> m_tracks;
  std::map<unsigned char, TrackPath*>::iterator m_cursor;
  bool m_iterating;
};

}  // namespace VarnoAPI

#endif
