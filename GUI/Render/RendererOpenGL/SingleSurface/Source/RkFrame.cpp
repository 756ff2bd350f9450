// RkFrame.cpp: a reference frame that moves and turns itself and applies itself to the GL matrix stack.
#include "RkFrame.h"

#include "RkMatrix.h"

#include <GL/gl.h>

namespace {

// v = R x v, with R the upper 3 x 3 part of the rotation about (x, y, z).
void Rotate(float* v, float angle, float x, float y, float z) {
  // The matrix is stored by columns, so element (row r, column c) is m[c * 4 + r].
  RkMatrix44f m;
  RotationRkMatrix44f(m, angle, x, y, z);
  // Each result needs all three old components, so v is overwritten only at the end.
  float out[3];
  for (int r = 0; r < 3; ++r) out[r] = m[0 * 4 + r] * v[0] + m[1 * 4 + r] * v[1] + m[2 * 4 + r] * v[2];
  CopyRkVector3f(v, out);
}

}  // namespace

// Starts at the origin, looking along -z with +y up, which is the default view of OpenGL.
RkFrame::RkFrame() {
  LoadRkVector3f(vOrigin, 0.0F, 0.0F, 0.0F);
  LoadRkVector3f(vForward, 0.0F, 0.0F, -1.0F);
  LoadRkVector3f(vUp, 0.0F, 1.0F, 0.0F);
}

void RkFrame::SetOrigin(float x, float y, float z) { LoadRkVector3f(vOrigin, x, y, z); }
void RkFrame::SetOrigin(const float* point) { CopyRkVector3f(vOrigin, point); }
void RkFrame::GetOrigin(float* point) const { CopyRkVector3f(point, vOrigin); }
// The direction is stored as given. The other methods expect forward and up to be perpendicular
// and of unit length, which Normalize can restore.
void RkFrame::SetForwardVector(float x, float y, float z) { LoadRkVector3f(vForward, x, y, z); }
void RkFrame::SetForwardVector(const float* direction) { CopyRkVector3f(vForward, direction); }
void RkFrame::GetForwardVector(float* direction) const { CopyRkVector3f(direction, vForward); }
void RkFrame::SetUpVector(float x, float y, float z) { LoadRkVector3f(vUp, x, y, z); }
void RkFrame::SetUpVector(const float* direction) { CopyRkVector3f(vUp, direction); }
void RkFrame::GetUpVector(float* direction) const { CopyRkVector3f(direction, vUp); }
void RkFrame::GetZAxis(float* axis) const { CopyRkVector3f(axis, vForward); }
void RkFrame::GetYAxis(float* axis) const { CopyRkVector3f(axis, vUp); }
// The X axis is not stored but derived as up x forward, so it follows every turn. A new frame
// gives (0, 1, 0) x (0, 0, -1) = (-1, 0, 0).
void RkFrame::GetXAxis(float* axis) const { CrossProductRkVector3f(axis, vUp, vForward); }

void RkFrame::TranslateWorld(float x, float y, float z) {
  vOrigin[0] += x;
  vOrigin[1] += y;
  vOrigin[2] += z;
}

// The step is delta times the length of the forward vector, so delta is a true distance only while
// that vector has unit length.
void RkFrame::MoveForward(float delta) {
  for (int i = 0; i < 3; ++i) vOrigin[i] += vForward[i] * delta;
}

void RkFrame::MoveUp(float delta) {
  for (int i = 0; i < 3; ++i) vOrigin[i] += vUp[i] * delta;
}

void RkFrame::MoveRight(float delta) {
  RkVector3f x;
  GetXAxis(x);
  for (int i = 0; i < 3; ++i) vOrigin[i] += x[i] * delta;
}

// The three moves change only the origin and leave the axes alone, so their order does not affect
// the result beyond rounding.
void RkFrame::TranslateLocal(float x, float y, float z) {
  MoveForward(z);
  MoveUp(y);
  MoveRight(x);
}

void RkFrame::RotateLocalX(float angle) {
  RkVector3f axis;
  // Fetched before either vector turns, because it is computed from both; fetching it again
  // between the two calls would give a different axis.
  GetXAxis(axis);
  Rotate(vForward, angle, axis[0], axis[1], axis[2]);
  Rotate(vUp, angle, axis[0], axis[1], axis[2]);
}

// Up is the axis and stays put, so only forward turns; X follows because it is derived.
void RkFrame::RotateLocalY(float angle) { Rotate(vForward, angle, vUp[0], vUp[1], vUp[2]); }

void RkFrame::RotateLocalZ(float angle) { Rotate(vUp, angle, vForward[0], vForward[1], vForward[2]); }

// Turns the orientation only; the origin stays where it is.
void RkFrame::RotateWorld(float angle, float x, float y, float z) {
  Rotate(vUp, angle, x, y, z);
  Rotate(vForward, angle, x, y, z);
}

void RkFrame::RotateLocal(float angle, float x, float y, float z) {
  const RkVector3f local = {x, y, z};
  RkVector3f world;
  LocalToWorld(local, world);
  RotateWorld(angle, world[0], world[1], world[2]);
}

// Removes the drift that repeated rotations build up. Up keeps its direction and forward is
// rebuilt perpendicular to it, then both are scaled to unit length. The two must not be parallel,
// as X and with it the new forward would be zero.
void RkFrame::Normalize() {
  RkVector3f x;
  GetXAxis(x);
  CrossProductRkVector3f(vForward, x, vUp);
  NormalizeRkVector3f(vUp);
  NormalizeRkVector3f(vForward);
}

// Writes a column-major matrix from local to world space: X, up and forward fill the first three
// columns and the origin the fourth.
void RkFrame::GetMatrix(float* matrix, bool rotationOnly) const {
  RkVector3f x;
  GetXAxis(x);
  const float* columns[3] = {x, vUp, vForward};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) matrix[c * 4 + r] = columns[c][r];
    matrix[c * 4 + 3] = 0.0F;
  }
  for (int r = 0; r < 3; ++r) matrix[12 + r] = rotationOnly ? 0.0F : vOrigin[r];
  matrix[15] = 1.0F;
}

// Writes the axes as rows, which for perpendicular unit axes is the inverse of the rotation, as a
// view needs. The third axis is the reversed forward, since an OpenGL camera looks along -z. A new
// frame gives back (0, 0, 1) and X (1, 0, 0), which is the identity.
void RkFrame::GetCameraOrientation(float* matrix) const {
  RkVector3f back;
  LoadRkVector3f(back, -vForward[0], -vForward[1], -vForward[2]);
  RkVector3f x;
  CrossProductRkVector3f(x, vUp, back);
  const float* rows[3] = {x, vUp, back};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) matrix[c * 4 + r] = rows[r][c];
    matrix[12 + r] = 0.0F;
  }
  matrix[3] = matrix[7] = matrix[11] = 0.0F;
  matrix[15] = 1.0F;
}

void RkFrame::ApplyCameraTransform(bool rotationOnly) const {
  RkMatrix44f m;
  GetCameraOrientation(m);
  glMultMatrixf(m);
  // Issued after the rotation, so it acts on the vertices first: the world is moved to the
  // camera's origin, then turned.
  if (!rotationOnly) glTranslatef(-vOrigin[0], -vOrigin[1], -vOrigin[2]);
}

void RkFrame::ApplyActorTransform(bool rotationOnly) const {
  RkMatrix44f m;
  GetMatrix(m, rotationOnly);
  glMultMatrixf(m);
}

void RkFrame::LocalToWorld(const float* local, float* world) const {
  RkVector3f rotated;
  RotateVector(local, rotated);
  AddRkVector3f(world, rotated, vOrigin);
}

void RkFrame::WorldToLocal(const float* world, float* local) const {
  RkMatrix44f r;
  RkMatrix44f inverse;
  GetMatrix(r, true);
  // If the axes do not span space the matrix has no inverse, and local is left unchanged.
  if (!InvertRkMatrix44f(inverse, r)) return;
  RkVector3f d;
  // Undoes LocalToWorld in reverse order: the origin is subtracted first, then the rotation is
  // reversed.
  SubtractRkVector3f(d, world, vOrigin);
  for (int i = 0; i < 3; ++i)
    local[i] = inverse[0 * 4 + i] * d[0] + inverse[1 * 4 + i] * d[1] + inverse[2 * 4 + i] * d[2];
}

void RkFrame::TransformPoint(const float* src, float* dst) const {
  RkMatrix44f m;
  GetMatrix(m, false);
  // The separate result lets src and dst be the same array.
  float out[3];
  for (int r = 0; r < 3; ++r) out[r] = m[r] * src[0] + m[4 + r] * src[1] + m[8 + r] * src[2] + m[12 + r];
  CopyRkVector3f(dst, out);
}

// Like TransformPoint but without the origin, for directions rather than positions.
void RkFrame::RotateVector(const float* src, float* dst) const {
  RkMatrix44f m;
  GetMatrix(m, true);
  float out[3];
  for (int r = 0; r < 3; ++r) out[r] = m[r] * src[0] + m[4 + r] * src[1] + m[8 + r] * src[2];
  CopyRkVector3f(dst, out);
}
