// RkMatrix.cpp: free functions on 3 x 3 and 4 x 4 column-major matrices.
#include "RkMatrix.h"

#include <cmath>
#include <utility>

namespace {

// N is the side of the square matrix, so m must have room for N * N values: 9 for N = 3, 16 for N
// = 4.
template <class T, int N>
void Identity(T* m) {
  for (int c = 0; c < N; ++c)
    for (int r = 0; r < N; ++r) m[c * N + r] = r == c ? T(1) : T(0);
}

// Builds the axis-angle matrix for column vectors, with angle in radians and an axis of any
// nonzero length. A quarter turn about (0, 0, 1) has s = 1, c = 0 and t = 1, so row 0, column 1
// becomes -1 and row 1, column 0 becomes 1: the x axis turns onto the y axis.
template <class T, int N>
void Rotation(T* m, T angle, T x, T y, T z) {
  // Must come first: the code below writes just the upper left 3 x 3, so for N = 4 the last row
  // and column keep these identity values.
  Identity<T, N>(m);
  const T length = std::sqrt(x * x + y * y + z * z);
  // A zero axis gives no direction to divide by; m stays the identity.
  if (length == T(0)) return;
  x /= length;
  y /= length;
  z /= length;
  const T s = std::sin(angle);
  const T c = std::cos(angle);
  const T t = T(1) - c;
  auto at = [m](int row, int col) -> T& { return m[col * N + row]; };
  at(0, 0) = x * x * t + c;
  at(0, 1) = x * y * t - z * s;
  at(0, 2) = x * z * t + y * s;
  at(1, 0) = x * y * t + z * s;
  at(1, 1) = y * y * t + c;
  at(1, 2) = y * z * t - x * s;
  at(2, 0) = x * z * t - y * s;
  at(2, 1) = y * z * t + x * s;
  at(2, 2) = z * z * t + c;
}

// Gauss-Jordan elimination on a working copy, so dst may be the same array as src. A false result
// leaves dst untouched.
template <class T>
bool Invert(T* dst, const T* src) {
  // One row per source row: [src | identity].
  T a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = src[c * 4 + r];
      a[r][c + 4] = r == c ? T(1) : T(0);
    }
  // Forward pass: clears column c below the diagonal. With 1, 4, 2, 3 in column 0, the swaps give
  // 1, 4, 3, 2 and then 4, 1, 3, 2, so 4 becomes the pivot.
  for (int c = 0; c < 4; ++c) {
    // The largest magnitude bubbles up from the bottom; a tie keeps the upper row.
    for (int r = 3; r > c; --r) {
      if (std::fabs(a[r][c]) > std::fabs(a[r - 1][c])) std::swap(a[r], a[r - 1]);
    }
    const T pivot = a[c][c];
    // Even the largest candidate is zero, so the matrix is singular. The comparison is exact: a
    // tiny nonzero pivot is still accepted.
    if (pivot == T(0)) return false;
    for (int r = c + 1; r < 4; ++r) {
      const T factor = a[r][c] / pivot;
      for (int j = 0; j < 4; ++j) a[r][j] -= factor * a[c][j];
      for (int j = 4; j < 8; ++j) {
        if (a[c][j] != T(0)) a[r][j] -= factor * a[c][j];
      }
    }
  }
  // Backward pass, from the last row up: when row r is reached, the rows below have already been
  // subtracted from it, and dividing by its pivot finishes it. Only the right half is updated,
  // since the left half is just read for pivots and factors.
  for (int r = 3; r >= 0; --r) {
    const T pivot = a[r][r];
    for (int j = 4; j < 8; ++j) a[r][j] /= pivot;
    for (int k = r - 1; k >= 0; --k) {
      const T factor = a[k][r];
      for (int j = 4; j < 8; ++j) a[k][j] -= factor * a[r][j];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) dst[c * 4 + r] = a[r][c + 4];
  return true;
}

// Goes through t so that dst may be src; writing directly would overwrite elements still to be
// read. Element 1 (row 1, column 0) lands at index 4.
template <class T>
void Transpose(T* dst, const T* src) {
  T t[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r * 4 + c] = src[c * 4 + r];
  for (int i = 0; i < 16; ++i) dst[i] = t[i];
}

}  // namespace

// Columns are contiguous, so row 0, column 2 is element 6. Neither index is range-checked; both
// must be 0 to 2.
void SetRowColRkMatrix33f(float* m, int row, int col, float value) { m[col * 3 + row] = value; }

void SetRowColRkMatrix44f(float* m, int row, int col, float value) { m[col * 4 + row] = value; }

float GetRowColRkMatrix33f(const float* m, int row, int col) { return m[col * 3 + row]; }

float GetRowColRkMatrix44f(const float* m, int row, int col) { return m[col * 4 + row]; }

void SetColumnRkMatrix33f(float* m, const float* v, int column) {
  for (int i = 0; i < 3; ++i) m[column * 3 + i] = v[i];
}

// A column is four adjacent floats, so column 3 fills elements 12 to 15.
void SetColumnRkMatrix44f(float* m, const float* v, int column) {
  for (int i = 0; i < 4; ++i) m[column * 4 + i] = v[i];
}

void GetColumnRkMatrix33f(float* v, const float* m, int column) {
  for (int i = 0; i < 3; ++i) v[i] = m[column * 3 + i];
}

void GetColumnRkMatrix44f(float* v, const float* m, int column) {
  for (int i = 0; i < 4; ++i) v[i] = m[column * 4 + i];
}

void LoadIdentityRkMatrix33f(float* m) { Identity<float, 3>(m); }

void LoadIdentityRkMatrix44f(float* m) { Identity<float, 4>(m); }

void CopyRkMatrix33f(float* dst, const float* src) {
  for (int i = 0; i < 9; ++i) dst[i] = src[i];
}

void CopyRkMatrix44f(float* dst, const float* src) {
  for (int i = 0; i < 16; ++i) dst[i] = src[i];
}

void RotationRkMatrix33f(float* m, float angle, float x, float y, float z) {
  Rotation<float, 3>(m, angle, x, y, z);
}

// Same rotation as the 3 x 3 form, with no translation: elements 12 to 14 are 0 and element 15 is
// 1.
void RotationRkMatrix44f(float* m, float angle, float x, float y, float z) {
  Rotation<float, 4>(m, angle, x, y, z);
}

void TransposeRkMatrix44f(float* dst, const float* src) { Transpose(dst, src); }

// Check the result before using dst, which is written only on success.
bool InvertRkMatrix44f(float* dst, const float* src) { return Invert(dst, src); }

void SetRowColRkMatrix33d(double* m, int row, int col, double value) { m[col * 3 + row] = value; }

// The stride is 4 here, so row 1, column 3 is element 13; the 3 x 3 accessors would reach a
// different element of the same array.
void SetRowColRkMatrix44d(double* m, int row, int col, double value) { m[col * 4 + row] = value; }

double GetRowColRkMatrix33d(const double* m, int row, int col) { return m[col * 3 + row]; }

double GetRowColRkMatrix44d(const double* m, int row, int col) { return m[col * 4 + row]; }

void SetColumnRkMatrix33d(double* m, const double* v, int column) {
  for (int i = 0; i < 3; ++i) m[column * 3 + i] = v[i];
}

void SetColumnRkMatrix44d(double* m, const double* v, int column) {
  for (int i = 0; i < 4; ++i) m[column * 4 + i] = v[i];
}

void GetColumnRkMatrix33d(double* v, const double* m, int column) {
  for (int i = 0; i < 3; ++i) v[i] = m[column * 3 + i];
}

void GetColumnRkMatrix44d(double* v, const double* m, int column) {
  for (int i = 0; i < 4; ++i) v[i] = m[column * 4 + i];
}

void LoadIdentityRkMatrix33d(double* m) { Identity<double, 3>(m); }

void LoadIdentityRkMatrix44d(double* m) { Identity<double, 4>(m); }

void CopyRkMatrix33d(double* dst, const double* src) {
  for (int i = 0; i < 9; ++i) dst[i] = src[i];
}

void CopyRkMatrix44d(double* dst, const double* src) {
  for (int i = 0; i < 16; ++i) dst[i] = src[i];
}

// Overwrites m rather than multiplying into it, so an earlier rotation in m is lost.
void RotationRkMatrix33d(double* m, double angle, double x, double y, double z) {
  Rotation<double, 3>(m, angle, x, y, z);
}

void RotationRkMatrix44d(double* m, double angle, double x, double y, double z) {
  Rotation<double, 4>(m, angle, x, y, z);
}

void TransposeRkMatrix44d(double* dst, const double* src) { Transpose(dst, src); }

// The elimination runs wholly in double, including the zero-pivot test.
bool InvertRkMatrix44d(double* dst, const double* src) { return Invert(dst, src); }
