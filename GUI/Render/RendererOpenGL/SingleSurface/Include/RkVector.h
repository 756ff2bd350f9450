// RkVector.h: free functions on 2-, 3- and 4-element float and double vectors held in plain arrays.
#ifndef GLRENDERER_RKVECTOR_H
#define GLRENDERER_RKVECTOR_H

typedef float RkVector2f[2];
typedef double RkVector2d[2];
typedef float RkVector3f[3];
typedef double RkVector3d[3];
typedef float RkVector4f[4];
typedef double RkVector4d[4];

// The float forms compute in float (square roots too), the double forms in double.
#define RK_VECTOR_DECLARE(T, S)                                               \
  void LoadRkVector2##S(T* v, T x, T y);                                      \
  void LoadRkVector3##S(T* v, T x, T y, T z);                                 \
  void LoadRkVector4##S(T* v, T x, T y, T z, T w);                            \
  void CopyRkVector2##S(T* dst, const T* src);                                \
  void CopyRkVector3##S(T* dst, const T* src);                                \
  void CopyRkVector4##S(T* dst, const T* src);                                \
  void AddRkVector2##S(T* r, const T* a, const T* b);                         \
  void AddRkVector3##S(T* r, const T* a, const T* b);                         \
  void AddRkVector4##S(T* r, const T* a, const T* b);                         \
  void SubtractRkVector2##S(T* r, const T* a, const T* b);                    \
  void SubtractRkVector3##S(T* r, const T* a, const T* b);                    \
  void SubtractRkVector4##S(T* r, const T* a, const T* b);                    \
  void ScaleRkVector2##S(T* v, T s);                                          \
  void ScaleRkVector3##S(T* v, T s);                                          \
  void ScaleRkVector4##S(T* v, T s);                                          \
  void CrossProductRkVector3##S(T* r, const T* u, const T* v);                \
  T DotProductRkVector3##S(const T* u, const T* v);                           \
  T GetRkVector3##S##LengthSquared(const T* u);                               \
  T GetRkVector3##S##MagnitudeSquared(const T* u);                            \
  T GetRkVector3##S##Length(const T* u);                                      \
  T GetRkVector3##S##Magnitude(const T* u);                                   \
  T GetRkVector3##S##DistanceSquared(const T* u, const T* v);                 \
  T GetRkVector3##S##Distance(const T* u, const T* v);                        \
  void NormalizeRkVector3##S(T* u);                                           \
  /** Arc cosine of u . v in radians; both are taken to be of unit length. */ \
  T GetAngleBetweenRkVector3##S(const T* u, const T* v);

RK_VECTOR_DECLARE(float, f)
RK_VECTOR_DECLARE(double, d)

#undef RK_VECTOR_DECLARE

#endif
