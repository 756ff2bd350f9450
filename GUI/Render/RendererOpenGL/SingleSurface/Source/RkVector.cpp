// RkVector.cpp: free functions on 2-, 3- and 4-element float and double vectors.
#include "RkVector.h"

#include <cmath>

namespace {

// N cannot be deduced from pointer arguments, which is why the wrappers below spell out both
// template arguments. Both arrays must hold at least N elements.
template <class T, int N>
void Copy(T* dst, const T* src) {
  for (int i = 0; i < N; ++i) dst[i] = src[i];
}
// Each element is read before the same index is written, so r may be a or b.
template <class T, int N>
void Add(T* r, const T* a, const T* b) {
  for (int i = 0; i < N; ++i) r[i] = a[i] + b[i];
}
// Order matters: the result is a minus b, the vector that leads from b to a.
template <class T, int N>
void Subtract(T* r, const T* a, const T* b) {
  for (int i = 0; i < N; ++i) r[i] = a[i] - b[i];
}
// Works in place; a caller that still needs the unscaled vector must copy it first.
template <class T, int N>
void Scale(T* v, T s) {
  for (int i = 0; i < N; ++i) v[i] *= s;
}
// Right-handed product: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1). Swapping u and v flips the sign
// of the result.
template <class T>
void Cross(T* r, const T* u, const T* v) {
  // Through a temporary: r may be u or v.
  const T x = u[1] * v[2] - v[1] * u[2];
  const T y = v[0] * u[2] - u[0] * v[2];
  const T z = u[0] * v[1] - v[0] * u[1];
  r[0] = x;
  r[1] = y;
  r[2] = z;
}
// Fixed at three elements, unlike the templates above that take N, so a fourth component would be
// ignored.
template <class T>
T Dot(const T* u, const T* v) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}
// The difference goes into a local array, so neither input changes. For (1, 2, 3) and (1, 5, 7) it
// is (0, -3, -4), giving 25.
template <class T>
T DistanceSquared(const T* u, const T* v) {
  T d[3];
  Subtract<T, 3>(d, u, v);
  return Dot(d, d);
}

}  // namespace

void LoadRkVector2f(float* v, float x, float y) {
  v[0] = x;
  v[1] = y;
}

void LoadRkVector3f(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

void LoadRkVector4f(float* v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// Touches exactly two elements, so a longer dst keeps its remaining values.
void CopyRkVector2f(float* dst, const float* src) { Copy<float, 2>(dst, src); }

void CopyRkVector3f(float* dst, const float* src) { Copy<float, 3>(dst, src); }

void CopyRkVector4f(float* dst, const float* src) { Copy<float, 4>(dst, src); }

void AddRkVector2f(float* r, const float* a, const float* b) { Add<float, 2>(r, a, b); }

void AddRkVector3f(float* r, const float* a, const float* b) { Add<float, 3>(r, a, b); }

void AddRkVector4f(float* r, const float* a, const float* b) { Add<float, 4>(r, a, b); }

void SubtractRkVector2f(float* r, const float* a, const float* b) { Subtract<float, 2>(r, a, b); }

void SubtractRkVector3f(float* r, const float* a, const float* b) { Subtract<float, 3>(r, a, b); }

void SubtractRkVector4f(float* r, const float* a, const float* b) { Subtract<float, 4>(r, a, b); }

// Changes v itself, unlike the add and subtract functions, which write to a separate result
// argument.
void ScaleRkVector2f(float* v, float s) { Scale<float, 2>(v, s); }

void ScaleRkVector3f(float* v, float s) { Scale<float, 3>(v, s); }

void ScaleRkVector4f(float* v, float s) { Scale<float, 4>(v, s); }

void CrossProductRkVector3f(float* r, const float* u, const float* v) { Cross(r, u, v); }

float DotProductRkVector3f(const float* u, const float* v) { return Dot(u, v); }

// Skips the square root, which is enough for comparing lengths: squared lengths sort in the same
// order.
float GetRkVector3fLengthSquared(const float* u) { return Dot(u, u); }

float GetRkVector3fMagnitudeSquared(const float* u) { return Dot(u, u); }

float GetRkVector3fLength(const float* u) { return std::sqrt(Dot(u, u)); }

float GetRkVector3fMagnitude(const float* u) { return std::sqrt(Dot(u, u)); }

float GetRkVector3fDistanceSquared(const float* u, const float* v) { return DistanceSquared(u, v); }

// Takes the root of the squared distance, so (1, 2, 3) and (1, 5, 7) are 5 apart.
float GetRkVector3fDistance(const float* u, const float* v) { return std::sqrt(DistanceSquared(u, v)); }

// Multiplies by the reciprocal of the length, so u must not have zero length. (3, 0, 4) has length
// 5, is scaled by 0.2 and becomes about (0.6, 0, 0.8).
void NormalizeRkVector3f(float* u) { Scale<float, 3>(u, static_cast<float>(1) / std::sqrt(Dot(u, u))); }

// The dot product is not divided by the lengths, so both vectors must already be normalized for
// this to be their angle. The result is in radians, from 0 to pi, and does not tell which way the
// turn goes.
float GetAngleBetweenRkVector3f(const float* u, const float* v) { return std::acos(Dot(u, v)); }

void LoadRkVector2d(double* v, double x, double y) {
  v[0] = x;
  v[1] = y;
}

void LoadRkVector3d(double* v, double x, double y, double z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

void LoadRkVector4d(double* v, double x, double y, double z, double w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

void CopyRkVector2d(double* dst, const double* src) { Copy<double, 2>(dst, src); }

void CopyRkVector3d(double* dst, const double* src) { Copy<double, 3>(dst, src); }

void CopyRkVector4d(double* dst, const double* src) { Copy<double, 4>(dst, src); }

void AddRkVector2d(double* r, const double* a, const double* b) { Add<double, 2>(r, a, b); }

// r may be one of the operands, which allows accumulating into a running sum.
void AddRkVector3d(double* r, const double* a, const double* b) { Add<double, 3>(r, a, b); }

void AddRkVector4d(double* r, const double* a, const double* b) { Add<double, 4>(r, a, b); }

void SubtractRkVector2d(double* r, const double* a, const double* b) { Subtract<double, 2>(r, a, b); }

void SubtractRkVector3d(double* r, const double* a, const double* b) { Subtract<double, 3>(r, a, b); }

void SubtractRkVector4d(double* r, const double* a, const double* b) { Subtract<double, 4>(r, a, b); }

void ScaleRkVector2d(double* v, double s) { Scale<double, 2>(v, s); }

void ScaleRkVector3d(double* v, double s) { Scale<double, 3>(v, s); }

void ScaleRkVector4d(double* v, double s) { Scale<double, 4>(v, s); }

// r may alias an input, since Cross computes all three components before storing them.
void CrossProductRkVector3d(double* r, const double* u, const double* v) { Cross(r, u, v); }

double DotProductRkVector3d(const double* u, const double* v) { return Dot(u, v); }

double GetRkVector3dLengthSquared(const double* u) { return Dot(u, u); }

double GetRkVector3dMagnitudeSquared(const double* u) { return Dot(u, u); }

double GetRkVector3dLength(const double* u) { return std::sqrt(Dot(u, u)); }

// Gives the same value as GetRkVector3dLength; a change to one needs the same change in the other.
double GetRkVector3dMagnitude(const double* u) { return std::sqrt(Dot(u, u)); }

double GetRkVector3dDistanceSquared(const double* u, const double* v) { return DistanceSquared(u, v); }

double GetRkVector3dDistance(const double* u, const double* v) { return std::sqrt(DistanceSquared(u, v)); }

// Needs a nonzero length, as in the float form; the reciprocal is computed in double.
void NormalizeRkVector3d(double* u) { Scale<double, 3>(u, static_cast<double>(1) / std::sqrt(Dot(u, u))); }

// Expects unit vectors: perpendicular ones have dot product 0 and give pi / 2.
double GetAngleBetweenRkVector3d(const double* u, const double* v) { return std::acos(Dot(u, v)); }
