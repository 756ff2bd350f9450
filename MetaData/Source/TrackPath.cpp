// TrackPath.cpp: tracked objects of the drawing section, kept across frames with the path of their centre.
#include "StreamMetadata/TrackPath.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <new>

namespace VarnoAPI {

namespace {

// Keeps one track per id and lengthens its path of box centres as new boxes arrive. UpdateTrack
// creates or refreshes an entry, and RemoveExpiredTracks deletes those without a recent update, so
// it has to be called regularly for the map to shrink. The cache owns the tracks, and a pointer it
// returned is dead once its track expires or Clear runs. Time comes from one replaceable clock
// shared by the tracks.
constexpr time_t kLifetimeSeconds = 3;
constexpr float kPathStep = 200.0f;  // 1/10000 units
constexpr size_t kMaxPathPoints = 50;

time_t SystemClock() { return time(nullptr); }

std::atomic<TrackPath::Clock> g_clock(&SystemClock);

}  // namespace

// Null brings back the system clock, so Now always has a function to call.
void TrackPath::SetClock(Clock clock) { g_clock.store(clock != nullptr ? clock : &SystemClock); }

time_t TrackPath::Now() { return g_clock.load()(); }

_VECTOR TrackPath::Centre(const _POINT& a, const _POINT& b) {
  const float x1 = static_cast<float>(a.x);
  const float y1 = static_cast<float>(a.y);
  return _VECTOR{x1 + (static_cast<float>(b.x) - x1) * 0.5f, y1 + (static_cast<float>(b.y) - y1) * 0.5f,
                 0.0f};
}

void TrackPath::TakeBox(const DrawingPrimitive* primitive) {
  m_lastUpdate = Now();
  m_colour = primitive->colour;
  primitive->GetPoint(0, m_corner1);
  primitive->GetPoint(1, m_corner2);
}

TrackPath::TrackPath(const DrawingPrimitive* primitive)
    : m_lastUpdate(0),
      m_trackId(primitive->trackId),
      m_corner1{0, 0},
      m_corner2{0, 0},
      m_colour(primitive->colour) {
  TakeBox(primitive);
  // The path starts with one point and never becomes empty, which the back() call in _UpdateTrack
  // relies on. TakeBox must run first to set the corners.
  m_path.push_back(Centre(m_corner1, m_corner2));
}

TrackPath::~TrackPath() = default;

void TrackPath::_UpdateTrack(const DrawingPrimitive* primitive) {
  TakeBox(primitive);
  const _VECTOR centre = Centre(m_corner1, m_corner2);
  const _VECTOR& last = m_path.back();
  // The distance is taken from the last stored point, not the last update, so slow drift adds up:
  // two moves of 150 along x store nothing at 150, then a point at 300.
  if (std::fabs(centre.x - last.x) > kPathStep || std::fabs(centre.y - last.y) > kPathStep) {
    m_path.push_back(centre);
    if (m_path.size() > kMaxPathPoints) m_path.pop_front();
  }
}

// An age of exactly 3 seconds is still alive; at 4 the track expires.
bool TrackPath::_UpdateState() const { return Now() - m_lastUpdate <= kLifetimeSeconds; }

void TrackPath::GetTrackBox(_VECTOR& corner1, _VECTOR& corner2,
                            DrawingPrimitive::PRIMITIVE_COLOR& colour) const {
  corner1 = _VECTOR{static_cast<float>(m_corner1.x), static_cast<float>(m_corner1.y), 0.0f};
  corner2 = _VECTOR{static_cast<float>(m_corner2.x), static_cast<float>(m_corner2.y), 0.0f};
  colour = m_colour;
}

void TrackPath::CalculatePath(std::list<_VECTOR>& out) const {
  out = m_path;
  // The current centre is added because moves within the step are not stored; it makes the path
  // end at the box, with up to 51 points.
  out.push_back(Centre(m_corner1, m_corner2));
}

TrackPathCache::TrackPathCache() : m_cursor(m_tracks.end()), m_iterating(false) {}

TrackPathCache::~TrackPathCache() { Clear(); }

TrackPath* TrackPathCache::UpdateTrack(const DrawingPrimitive* primitive) {
  // A box needs both corners; a record with fewer points makes no track.
  if (primitive == nullptr || primitive->type != DrawingPrimitive::PRIMITIVE_TRACK ||
      primitive->GetNumberOfPoints() < 2) {
    return nullptr;
  }
  const auto found = m_tracks.find(primitive->trackId);
  if (found != m_tracks.end()) {
    found->second->_UpdateTrack(primitive);
    return found->second;
  }
  TrackPath* track = new (std::nothrow) TrackPath(primitive);
  if (track == nullptr) return nullptr;
  try {
    m_tracks.emplace(primitive->trackId, track);
  } catch (const std::bad_alloc&) {
    // The map did not take the pointer, so it must be freed here.
    delete track;
    return nullptr;
  }
  return track;
}

void TrackPathCache::RemoveExpiredTracks() {
  for (auto it = m_tracks.begin(); it != m_tracks.end();) {
    if (it->second->_UpdateState()) {
      ++it;
      continue;
    }
    delete it->second;
    // The track is deleted first, while the iterator is still valid; erase then gives the next
    // entry.
    it = m_tracks.erase(it);
  }
  // A walk in progress is ended, since its cursor may point to an erased entry.
  m_iterating = false;
  m_cursor = m_tracks.end();
}

void TrackPathCache::ResetPosition() {
  m_cursor = m_tracks.begin();
  m_iterating = !m_tracks.empty();
}

TrackPath* TrackPathCache::GetNextTrackPath() {
  if (!m_iterating || m_cursor == m_tracks.end()) {
    m_iterating = false;
    return nullptr;
  }
  TrackPath* track = m_cursor->second;
  if (++m_cursor == m_tracks.end()) m_iterating = false;
  return track;
}

void TrackPathCache::Clear() {
  for (auto& entry : m_tracks) delete entry.second;
  m_tracks.clear();
  m_iterating = false;
  m_cursor = m_tracks.end();
}

}  // namespace VarnoAPI
