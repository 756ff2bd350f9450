// RkMatrix.h: free functions on 3 x 3 and 4 x 4 float and double matrices held column-major in plain
// arrays, as OpenGL takes them: element (row, col) of an N x N matrix lies at col * N + row.
#ifndef GLRENDERER_RKMATRIX_H
#define GLRENDERER_RKMATRIX_H

typedef float RkMatrix33f[9];
typedef double RkMatrix33d[9];
typedef float RkMatrix44f[16];
typedef double RkMatrix44d[16];

#define RK_MATRIX_DECLARE(T, S)                                                            \
  void SetRowColRkMatrix33##S(T* m, int row, int col, T value);                            \
  void SetRowColRkMatrix44##S(T* m, int row, int col, T value);                            \
  T GetRowColRkMatrix33##S(const T* m, int row, int col);                                  \
  T GetRowColRkMatrix44##S(const T* m, int row, int col);                                  \
  void SetColumnRkMatrix33##S(T* m, const T* v, int column);                               \
  void SetColumnRkMatrix44##S(T* m, const T* v, int column);                               \
  void GetColumnRkMatrix33##S(T* v, const T* m, int column);                               \
  void GetColumnRkMatrix44##S(T* v, const T* m, int column);                               \
  void LoadIdentityRkMatrix33##S(T* m);                                                    \
  void LoadIdentityRkMatrix44##S(T* m);                                                    \
  void CopyRkMatrix33##S(T* dst, const T* src);                                            \
  void CopyRkMatrix44##S(T* dst, const T* src);                                            \
  /** Rotation by angle radians about (x, y, z); a zero-length axis gives the identity. */ \
  void RotationRkMatrix33##S(T* m, T angle, T x, T y, T z);                                \
  void RotationRkMatrix44##S(T* m, T angle, T x, T y, T z);                                \
  void TransposeRkMatrix44##S(T* dst, const T* src);                                       \
  /** False, with dst untouched, when src is singular. */                                  \
  bool InvertRkMatrix44##S(T* dst, const T* src);

RK_MATRIX_DECLARE(float, f)
RK_MATRIX_DECLARE(double, d)

#undef RK_MATRIX_DECLARE

#endif
