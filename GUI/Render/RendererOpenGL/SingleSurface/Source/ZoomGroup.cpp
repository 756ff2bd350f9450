// ZoomGroup.cpp: the wall of one screen, the zoom groups on it and the camera that frames them.
#include "ZoomGroup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace VARNO_RENDERER_OPENGL_DEVICE {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// Half the field of view, halved in float, in radians.
double HalfAngle(float fovy) { return static_cast<double>(0.5F * fovy) * kDegreesToRadians; }

// Adapts gettimeofday to the single-argument form in which CameraTranslator calls its clock.
void TimeOfDay(timeval* now) { gettimeofday(now, nullptr); }

}  // namespace

ZoomGroup::ZoomGroup(int left, int top, int width, int height)
    : _left(left), _top(top), _width(width), _height(height) {}

ZoomGroup::~ZoomGroup() = default;

// Distance at which a view with vertical angle fovy, in degrees, just spans the group's height.
// Height 1080 at 45 degrees gives 540 / tan(22.5 degrees), about 1303.7, truncated to 1303. fovy
// must lie strictly between 0 and 180.
int ZoomGroup::CalculateZoomDistance(float fovy) const {
  const int half = _height / 2;
  // Rounds to float before truncating, whereas GetCameraPositionZ truncates the double for id 0,
  // so a value just below a whole number can differ by one between the two.
  const auto distance = static_cast<float>(half / std::tan(HalfAngle(fovy)));
  return static_cast<int>(distance);
}

ZoomGroupManager::ZoomGroupManager(float fovy) : _fovy(fovy) {}

// The manager owns its groups through raw pointers, so they are freed here and in
// DestroyZoomGroup.
ZoomGroupManager::~ZoomGroupManager() {
  for (auto& entry : _zoomGroups) delete entry.second;
}

void ZoomGroupManager::SetWallWidth(int width) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  _wallWidth = width;
}

void ZoomGroupManager::SetWallHeight(int height) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  _wallHeight = height;
}

// The new group has zero position and size until the setters are called with the returned id. The
// counter only moves forward, so destroying a group does not free its id for reuse.
int ZoomGroupManager::CreateZoomGroup() {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  const int id = _nextZoomGroupId++;
  _zoomGroups[id] = new ZoomGroup(0, 0, 0, 0);
  return id;
}

void ZoomGroupManager::DestroyZoomGroup(int id) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  auto it = _zoomGroups.find(id);
  if (it == _zoomGroups.end()) return;
  delete it->second;
  _zoomGroups.erase(it);
}

// Takes no lock itself: callers hold _coreLock, and must keep it while using the pointer, because
// DestroyZoomGroup deletes the object.
ZoomGroup* ZoomGroupManager::Find(int id) {
  auto it = _zoomGroups.find(id);
  return it == _zoomGroups.end() ? nullptr : it->second;
}

void ZoomGroupManager::SetZoomGroupLeft(int id, int value) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  // An unknown id is silently ignored, here and in the other three setters.
  if (ZoomGroup* group = Find(id)) group->SetLeft(value);
}

void ZoomGroupManager::SetZoomGroupTop(int id, int value) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  if (ZoomGroup* group = Find(id)) group->SetTop(value);
}

void ZoomGroupManager::SetZoomGroupWidth(int id, int value) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  if (ZoomGroup* group = Find(id)) group->SetWidth(value);
}

void ZoomGroupManager::SetZoomGroupHeight(int id, int value) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  if (ZoomGroup* group = Find(id)) group->SetHeight(value);
}

// Group positions count from the wall's left edge, camera positions from its centre. On a wall
// 1920 wide, a group at left 960 with width 960 gives 960 + 480 - 960 = 480. Id 0 stands for the
// whole wall, centred at 0.
int ZoomGroupManager::GetCameraPositionX(int id) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  if (id == 0) return 0;
  const ZoomGroup* group = Find(id);
  if (group == nullptr) return -1;
  return group->GetLeft() + group->GetWidth() / 2 - _wallWidth / 2;
}

int ZoomGroupManager::GetCameraPositionY(int id) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  if (id == 0) return 0;
  const ZoomGroup* group = Find(id);
  if (group == nullptr) return -1;
  // The sign flips because top grows downwards while camera y grows upwards. On a wall 1080 high,
  // a group at top 0 with height 540 gives 540 - 0 - 270 = 270.
  return _wallHeight / 2 - group->GetTop() - group->GetHeight() / 2;
}

int ZoomGroupManager::GetCameraPositionZ(int id) {
  std::lock_guard<std::recursive_mutex> guard(_coreLock);
  // The whole wall has no ZoomGroup object, so its distance is worked out from the wall height.
  if (id == 0) {
    const int half = _wallHeight / 2;
    return static_cast<int>(half / std::tan(HalfAngle(_fovy)));
  }
  const ZoomGroup* group = Find(id);
  if (group == nullptr) return 0;
  return group->CalculateZoomDistance(_fovy);
}

bool EaseInOutInterp::Setup(float from, float to, float time) {
  // Written as a negation so that NaN is refused along with zero and negative times; the previous
  // state is then kept.
  if (!(time > 0.0F)) return false;
  _value = from;
  _target = to;
  _totalTime = time;
  _remainingTime = time;
  _speed = 0.0F;
  // Constant acceleration over the first half must cover half the way: a * (time / 2)^2 / 2 = (to
  // - from) / 2, hence a = 4 * (to - from) / time^2.
  _acceleration = (to - from) / (time * time * 0.25F);
  return true;
}

// Speeds up until half the time is left, then slows down at the same rate. After Setup(0, 1, 2)
// the acceleration is 1, and steps of 0.5 give the values 0.25, 0.75, 1 and 1, the last returning
// true. The value is not clamped to the target, so other step sizes may end beside it.
bool EaseInOutInterp::Interpolate(float deltaTime) {
  _remainingTime -= deltaTime;
  if (_totalTime * 0.5F > _remainingTime) {
    _speed -= deltaTime * _acceleration;
  } else {
    _speed += deltaTime * _acceleration;
  }
  _value += deltaTime * _speed;
  return _remainingTime <= 0.0F;
}

CameraTranslator::CameraTranslator() : _clock(TimeOfDay) {}

CameraTranslator::~CameraTranslator() = default;

// Puts the camera at the whole-wall view. The position is read once, so the wall size should be
// set on the manager before this call.
void CameraTranslator::SetZoomGroupManager(ZoomGroupManager* manager) {
  if (manager == nullptr) return;
  _zoomGroupManager = manager;
  _beginPoint = {manager->GetCameraPositionX(0), manager->GetCameraPositionY(0),
                 manager->GetCameraPositionZ(0)};
  _currentPoint = _beginPoint;
}

void CameraTranslator::TranslateTo(int zoomGroupId) {
  // A request made during a move is dropped, not queued.
  if (_translationState != STILL || _zoomGroupManager == nullptr) return;
  _translationState = TRANSLATING;
  // The destination is fixed here; resizing the group during the move does not redirect the
  // camera.
  _endPoint = {_zoomGroupManager->GetCameraPositionX(zoomGroupId),
               _zoomGroupManager->GetCameraPositionY(zoomGroupId),
               _zoomGroupManager->GetCameraPositionZ(zoomGroupId)};
  _currentPoint = _beginPoint;
  _clock(&_translationStartTime);
  _translationInterpolator.Setup(0.0F, 1.0F, 80000000.0F);
}

void CameraTranslator::Apply() {
  if (_translationState == TRANSLATING) {
    timeval now = {0, 0};
    _clock(&now);
    timeval elapsed = {now.tv_sec - _translationStartTime.tv_sec,
                       now.tv_usec - _translationStartTime.tv_usec};
    // Borrows a second when the microseconds go negative: from 5 s 900000 to 7 s 100000 is first 2
    // s and -800000, then 1 s and 200000.
    if (elapsed.tv_usec < 0) {
      elapsed.tv_sec -= 1;
      elapsed.tv_usec += 1000000;
    }
    const auto micros =
        static_cast<float>(static_cast<long long>(elapsed.tv_sec) * 1000000LL + elapsed.tv_usec);
    const bool done = _translationInterpolator.Interpolate(micros);
    const float t = _translationInterpolator.GetValue();
    // Linear blend truncated to whole units: 100 to 200 at t = 0.25 gives 125.
    auto step = [t](int begin, int end) {
      return static_cast<int>(static_cast<float>(begin) + static_cast<float>(end - begin) * t);
    };
    _currentPoint = {step(_beginPoint.x, _endPoint.x), step(_beginPoint.y, _endPoint.y),
                     step(_beginPoint.z, _endPoint.z)};
    // Snaps to the exact destination, since the interpolated value may not land on it, and makes
    // that the start of the next move.
    if (done) {
      _translationState = STILL;
      _beginPoint = _endPoint;
      _currentPoint = _endPoint;
    }
  }
  // Runs on every call, moving or not. The eye looks straight along z at the point with its own x
  // and y on the plane z = 0, with y up. gluLookAt multiplies the current matrix, so the caller
  // chooses and resets the matrix beforehand.
  gluLookAt(_currentPoint.x, _currentPoint.y, _currentPoint.z, _currentPoint.x, _currentPoint.y, 0.0, 0.0,
            1.0, 0.0);
}

}  // namespace VARNO_RENDERER_OPENGL_DEVICE
