// RkVector.h: free functions on 2-, 3- and 4-element float and double vectors held in plain arrays.
#ifndef GLRENDERER_RKVECTOR_H
#define GLRENDERER_RKVECTOR_H

// Vector arithmetic on plain arrays owned by the caller, for the 2-, 3- and 4-element sizes in
// float and double. The typedefs only name array sizes: the functions take bare pointers, so the
// compiler cannot catch an array that is too short for the size in the function's name. Results
// come back through the first, non-const pointer, or as the return value where the result is a
// single number.
typedef float RkVector2f[2];
typedef double RkVector2d[2];
typedef float RkVector3f[3];
typedef double RkVector3d[3];
typedef float RkVector4f[4];
typedef double RkVector4d[4];

// The float forms compute in float (square roots too), the double forms in double.
void LoadRkVector2f(float* v, float x, float y);
void LoadRkVector3f(float* v, float x, float y, float z);
void LoadRkVector4f(float* v, float x, float y, float z, float w);
// Array types cannot be assigned with =, and assigning pointers would only make two names for one
// vector, so copies go through these functions.
void CopyRkVector2f(float* dst, const float* src);
void CopyRkVector3f(float* dst, const float* src);
void CopyRkVector4f(float* dst, const float* src);
void AddRkVector2f(float* r, const float* a, const float* b);
void AddRkVector3f(float* r, const float* a, const float* b);
void AddRkVector4f(float* r, const float* a, const float* b);
void SubtractRkVector2f(float* r, const float* a, const float* b);
void SubtractRkVector3f(float* r, const float* a, const float* b);
void SubtractRkVector4f(float* r, const float* a, const float* b);
// Scales in place: v is both input and result, so copy it first if the unscaled value is still
// needed.
void ScaleRkVector2f(float* v, float s);
void ScaleRkVector3f(float* v, float s);
void ScaleRkVector4f(float* v, float s);
// Operand order matters: (0,1,0) x (0,0,1) is (1,0,0), and swapping u and v gives (-1,0,0).
void CrossProductRkVector3f(float* r, const float* u, const float* v);
float DotProductRkVector3f(const float* u, const float* v);
float GetRkVector3fLengthSquared(const float* u);
float GetRkVector3fMagnitudeSquared(const float* u);
float GetRkVector3fLength(const float* u);
float GetRkVector3fMagnitude(const float* u);
// The squared forms avoid a square root when distances are only compared, but the limit must be
// squared too: points 5 apart give 25.
float GetRkVector3fDistanceSquared(const float* u, const float* v);
float GetRkVector3fDistance(const float* u, const float* v);
// Overwrites u, so its former length is lost. The angle functions depend on unit input: (2,0,0)
// with itself has a dot product of 4, outside the arc cosine's range of -1 to 1.
void NormalizeRkVector3f(float* u);
/// Arc cosine of u . v in radians; both are taken to be of unit length.
float GetAngleBetweenRkVector3f(const float* u, const float* v);

void LoadRkVector2d(double* v, double x, double y);
void LoadRkVector3d(double* v, double x, double y, double z);
void LoadRkVector4d(double* v, double x, double y, double z, double w);
void CopyRkVector2d(double* dst, const double* src);
void CopyRkVector3d(double* dst, const double* src);
void CopyRkVector4d(double* dst, const double* src);
void AddRkVector2d(double* r, const double* a, const double* b);
void AddRkVector3d(double* r, const double* a, const double* b);
void AddRkVector4d(double* r, const double* a, const double* b);
void SubtractRkVector2d(double* r, const double* a, const double* b);
void SubtractRkVector3d(double* r, const double* a, const double* b);
void SubtractRkVector4d(double* r, const double* a, const double* b);
void ScaleRkVector2d(double* v, double s);
void ScaleRkVector3d(double* v, double s);
void ScaleRkVector4d(double* v, double s);
void CrossProductRkVector3d(double* r, const double* u, const double* v);
double DotProductRkVector3d(const double* u, const double* v);
double GetRkVector3dLengthSquared(const double* u);
double GetRkVector3dMagnitudeSquared(const double* u);
double GetRkVector3dLength(const double* u);
double GetRkVector3dMagnitude(const double* u);
double GetRkVector3dDistanceSquared(const double* u, const double* v);
double GetRkVector3dDistance(const double* u, const double* v);
void NormalizeRkVector3d(double* u);
/// Arc cosine of u . v in radians; both are taken to be of unit length.
double GetAngleBetweenRkVector3d(const double* u, const double* v);

#endif
