// RkVector.cpp: free functions on 2-, 3- and 4-element float and double vectors.
#include "RkVector.h"

#include <cmath>

namespace {

template <class T, int N>
void Copy(T* dst, const T* src) {
  for (int i = 0; i < N; ++i) dst[i] = src[i];
}
template <class T, int N>
void Add(T* r, const T* a, const T* b) {
  for (int i = 0; i < N; ++i) r[i] = a[i] + b[i];
}
template <class T, int N>
void Subtract(T* r, const T* a, const T* b) {
  for (int i = 0; i < N; ++i) r[i] = a[i] - b[i];
}
template <class T, int N>
void Scale(T* v, T s) {
  for (int i = 0; i < N; ++i) v[i] *= s;
}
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
template <class T>
T Dot(const T* u, const T* v) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}
template <class T>
T DistanceSquared(const T* u, const T* v) {
  T d[3];
  Subtract<T, 3>(d, u, v);
  return Dot(d, d);
}

}  // namespace

#define RK_VECTOR_DEFINE(T, S)                                                                     \
  void LoadRkVector2##S(T* v, T x, T y) {                                                          \
    v[0] = x;                                                                                      \
    v[1] = y;                                                                                      \
  }                                                                                                \
  void LoadRkVector3##S(T* v, T x, T y, T z) {                                                     \
    v[0] = x;                                                                                      \
    v[1] = y;                                                                                      \
    v[2] = z;                                                                                      \
  }                                                                                                \
  void LoadRkVector4##S(T* v, T x, T y, T z, T w) {                                                \
    v[0] = x;                                                                                      \
    v[1] = y;                                                                                      \
    v[2] = z;                                                                                      \
    v[3] = w;                                                                                      \
  }                                                                                                \
  void CopyRkVector2##S(T* dst, const T* src) { Copy<T, 2>(dst, src); }                            \
  void CopyRkVector3##S(T* dst, const T* src) { Copy<T, 3>(dst, src); }                            \
  void CopyRkVector4##S(T* dst, const T* src) { Copy<T, 4>(dst, src); }                            \
  void AddRkVector2##S(T* r, const T* a, const T* b) { Add<T, 2>(r, a, b); }                       \
  void AddRkVector3##S(T* r, const T* a, const T* b) { Add<T, 3>(r, a, b); }                       \
  void AddRkVector4##S(T* r, const T* a, const T* b) { Add<T, 4>(r, a, b); }                       \
  void SubtractRkVector2##S(T* r, const T* a, const T* b) { Subtract<T, 2>(r, a, b); }             \
  void SubtractRkVector3##S(T* r, const T* a, const T* b) { Subtract<T, 3>(r, a, b); }             \
  void SubtractRkVector4##S(T* r, const T* a, const T* b) { Subtract<T, 4>(r, a, b); }             \
  void ScaleRkVector2##S(T* v, T s) { Scale<T, 2>(v, s); }                                         \
  void ScaleRkVector3##S(T* v, T s) { Scale<T, 3>(v, s); }                                         \
  void ScaleRkVector4##S(T* v, T s) { Scale<T, 4>(v, s); }                                         \
  void CrossProductRkVector3##S(T* r, const T* u, const T* v) { Cross(r, u, v); }                  \
  T DotProductRkVector3##S(const T* u, const T* v) { return Dot(u, v); }                           \
  T GetRkVector3##S##LengthSquared(const T* u) { return Dot(u, u); }                               \
  T GetRkVector3##S##MagnitudeSquared(const T* u) { return Dot(u, u); }                            \
  T GetRkVector3##S##Length(const T* u) { return std::sqrt(Dot(u, u)); }                           \
  T GetRkVector3##S##Magnitude(const T* u) { return std::sqrt(Dot(u, u)); }                        \
  T GetRkVector3##S##DistanceSquared(const T* u, const T* v) { return DistanceSquared(u, v); }     \
  T GetRkVector3##S##Distance(const T* u, const T* v) { return std::sqrt(DistanceSquared(u, v)); } \
  void NormalizeRkVector3##S(T* u) { Scale<T, 3>(u, static_cast<T>(1) / std::sqrt(Dot(u, u))); }   \
  T GetAngleBetweenRkVector3##S(const T* u, const T* v) { return std::acos(Dot(u, v)); }

RK_VECTOR_DEFINE(float, f)
RK_VECTOR_DEFINE(double, d)
