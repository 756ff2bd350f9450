// RkFrame.h: a reference frame (origin, forward and up) that moves and turns itself and applies itself to
// the OpenGL matrix stack as a camera or as an object.
#ifndef GLRENDERER_RKFRAME_H
#define GLRENDERER_RKFRAME_H

#include "RkVector.h"

/// Local axes: Z = forward, Y = up, X = up x forward. Forward and up are kept as set (not normalised)
/// until Normalize. The two Apply operations need a current GL context.
class RkFrame {
 public:
  RkFrame();

  void SetOrigin(float x, float y, float z);
  void SetOrigin(const float* point);
  void GetOrigin(float* point) const;
  float GetOriginX() const { return vOrigin[0]; }
  float GetOriginY() const { return vOrigin[1]; }
  float GetOriginZ() const { return vOrigin[2]; }
  void SetForwardVector(float x, float y, float z);
  void SetForwardVector(const float* direction);
  void GetForwardVector(float* direction) const;
  void SetUpVector(float x, float y, float z);
  void SetUpVector(const float* direction);
  void GetUpVector(float* direction) const;
  void GetZAxis(float* axis) const;
  void GetYAxis(float* axis) const;
  void GetXAxis(float* axis) const;

  void TranslateWorld(float x, float y, float z);
  void MoveForward(float delta);
  void MoveUp(float delta);
  void MoveRight(float delta);
  /// Forward by z, then up by y, then right by x.
  void TranslateLocal(float x, float y, float z);

  void RotateLocalX(float angle);
  void RotateLocalY(float angle);
  void RotateLocalZ(float angle);
  void RotateWorld(float angle, float x, float y, float z);
  /// The axis goes through LocalToWorld, origin included, before RotateWorld.
  void RotateLocal(float angle, float x, float y, float z);
  void Normalize();

  void GetMatrix(float* matrix, bool rotationOnly = false) const;
  void GetCameraOrientation(float* matrix) const;
  void ApplyCameraTransform(bool rotationOnly = false) const;
  void ApplyActorTransform(bool rotationOnly = false) const;

  void LocalToWorld(const float* local, float* world) const;
  void WorldToLocal(const float* world, float* local) const;
  void TransformPoint(const float* src, float* dst) const;
  void RotateVector(const float* src, float* dst) const;

 private:
  RkVector3f vOrigin;
  RkVector3f vForward;
  RkVector3f vUp;
};

#endif
