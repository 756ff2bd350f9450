// RkMatrix.h: free functions on 3 x 3 and 4 x 4 float and double matrices held column-major in plain
// arrays, as OpenGL takes them: element (row, col) of an N x N matrix lies at col * N + row.
#ifndef GLRENDERER_RKMATRIX_H
#define GLRENDERER_RKMATRIX_H

typedef float RkMatrix33f[9];
typedef double RkMatrix33d[9];
typedef float RkMatrix44f[16];
typedef double RkMatrix44d[16];

void SetRowColRkMatrix33f(float* m, int row, int col, float value);
void SetRowColRkMatrix44f(float* m, int row, int col, float value);
float GetRowColRkMatrix33f(const float* m, int row, int col);
float GetRowColRkMatrix44f(const float* m, int row, int col);
void SetColumnRkMatrix33f(float* m, const float* v, int column);
void SetColumnRkMatrix44f(float* m, const float* v, int column);
void GetColumnRkMatrix33f(float* v, const float* m, int column);
void GetColumnRkMatrix44f(float* v, const float* m, int column);
void LoadIdentityRkMatrix33f(float* m);
void LoadIdentityRkMatrix44f(float* m);
void CopyRkMatrix33f(float* dst, const float* src);
void CopyRkMatrix44f(float* dst, const float* src);
/// Rotation by angle radians about (x, y, z); a zero-length axis gives the identity.
void RotationRkMatrix33f(float* m, float angle, float x, float y, float z);
void RotationRkMatrix44f(float* m, float angle, float x, float y, float z);
void TransposeRkMatrix44f(float* dst, const float* src);
/// False, with dst untouched, when src is singular.
bool InvertRkMatrix44f(float* dst, const float* src);

void SetRowColRkMatrix33d(double* m, int row, int col, double value);
void SetRowColRkMatrix44d(double* m, int row, int col, double value);
double GetRowColRkMatrix33d(const double* m, int row, int col);
double GetRowColRkMatrix44d(const double* m, int row, int col);
void SetColumnRkMatrix33d(double* m, const double* v, int column);
void SetColumnRkMatrix44d(double* m, const double* v, int column);
void GetColumnRkMatrix33d(double* v, const double* m, int column);
void GetColumnRkMatrix44d(double* v, const double* m, int column);
void LoadIdentityRkMatrix33d(double* m);
void LoadIdentityRkMatrix44d(double* m);
void CopyRkMatrix33d(double* dst, const double* src);
void CopyRkMatrix44d(double* dst, const double* src);
/// Rotation by angle radians about (x, y, z); a zero-length axis gives the identity.
void RotationRkMatrix33d(double* m, double angle, double x, double y, double z);
void RotationRkMatrix44d(double* m, double angle, double x, double y, double z);
void TransposeRkMatrix44d(double* dst, const double* src);
/// False, with dst untouched, when src is singular.
bool InvertRkMatrix44d(double* dst, const double* src);

#endif
