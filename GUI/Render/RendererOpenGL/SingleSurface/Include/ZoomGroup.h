// ZoomGroup.h: the wall of one screen, the zoom groups on it and the camera that frames them.
#ifndef GLRENDERER_ZOOMGROUP_H
#define GLRENDERER_ZOOMGROUP_H

#include <sys/time.h>

#include <map>
#include <mutex>

namespace VARNO_RENDERER_OPENGL_DEVICE {

/// A rectangle of the wall in pixels from its top-left corner.
class ZoomGroup {
 public:
  ZoomGroup(int left, int top, int width, int height);
  ZoomGroup(const ZoomGroup& other) = default;
  ZoomGroup& operator=(const ZoomGroup& other) = default;
  virtual ~ZoomGroup();
  void Copy(const ZoomGroup& other) { *this = other; }

  void SetLeft(int v) { _left = v; }
  void SetTop(int v) { _top = v; }
  void SetWidth(int v) { _width = v; }
  void SetHeight(int v) { _height = v; }
  int GetLeft() const { return _left; }
  int GetTop() const { return _top; }
  int GetWidth() const { return _width; }
  int GetHeight() const { return _height; }

  /// The camera distance at which the group's height fills the vertical field of view.
  int CalculateZoomDistance(float fovy) const;

 private:
  int _left;
  int _top;
  int _width;
  int _height;
};

/// The wall size, field of view and zoom groups of one screen. Every operation holds the manager's own
/// lock; callers that hold the device's core lock take it first.
class ZoomGroupManager {
 public:
  explicit ZoomGroupManager(float fovy);
  ZoomGroupManager(const ZoomGroupManager&) = delete;
  ZoomGroupManager& operator=(const ZoomGroupManager&) = delete;
  virtual ~ZoomGroupManager();

  void SetWallWidth(int width);
  void SetWallHeight(int height);
  /// Ids start at 1 and are never reused.
  int CreateZoomGroup();
  void DestroyZoomGroup(int id);
  void SetZoomGroupLeft(int id, int value);
  void SetZoomGroupTop(int id, int value);
  void SetZoomGroupWidth(int id, int value);
  void SetZoomGroupHeight(int id, int value);
  /// Camera position that frames group id; 0 is the whole wall, an unknown id gives -1, -1 and 0.
  int GetCameraPositionX(int id);
  int GetCameraPositionY(int id);
  int GetCameraPositionZ(int id);

 private:
  ZoomGroup* Find(int id);

  std::recursive_mutex _coreLock;
  int _nextZoomGroupId = 1;
  int _wallWidth = 0;
  int _wallHeight = 0;
  float _fovy;
  std::map<int, ZoomGroup*> _zoomGroups;
};

/// Eases a value from one number to another over a time: uniform acceleration through the first half,
/// uniform deceleration through the second. Not clamped to the target.
class EaseInOutInterp {
 public:
  bool Setup(float from, float to, float time);
  /// dt is the time since the previous call; true once the time is used up.
  bool Interpolate(float deltaTime);
  float GetValue() const { return _value; }

 private:
  float _value = 0.0F;
  float _target = 0.0F;
  float _remainingTime = 0.0F;
  float _totalTime = 0.0F;
  float _speed = 0.0F;
  float _acceleration = 0.0F;
};

enum CameraTranslatorEnum { STILL = 0, TRANSLATING = 1 };

/// The camera of one screen: sits at the wall position and can glide to a zoom group's position.
class CameraTranslator {
 public:
  struct point {
    int x;
    int y;
    int z;
  };
  /// The time of day; tests put a clock of their own here.
  using Clock = void (*)(timeval* now);

  CameraTranslator();
  CameraTranslator(const CameraTranslator&) = delete;
  CameraTranslator& operator=(const CameraTranslator&) = delete;
  virtual ~CameraTranslator();

  /// Null changes nothing; otherwise the camera is put at the manager's wall position.
  void SetZoomGroupManager(ZoomGroupManager* manager);
  /// Ignored while a translation runs or without a manager.
  void TranslateTo(int zoomGroupId);
  /// Advances a running translation and multiplies the view onto the current GL matrix.
  void Apply();
  int GetTranslationState() const { return _translationState; }
  point GetCurrentPoint() const { return _currentPoint; }
  void SetClock(Clock clock) { _clock = clock; }

 private:
  ZoomGroupManager* _zoomGroupManager = nullptr;
  EaseInOutInterp _translationInterpolator;
  timeval _translationStartTime = {0, 0};
  int _translationState = STILL;
  point _beginPoint = {0, 0, 0};
  point _currentPoint = {0, 0, 0};
  point _endPoint = {0, 0, 0};
  Clock _clock;
};

}  // namespace VARNO_RENDERER_OPENGL_DEVICE

#endif
