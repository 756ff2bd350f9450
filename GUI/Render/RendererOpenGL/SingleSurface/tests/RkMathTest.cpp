// RkMathTest.cpp: the 3-D vector and matrix functions and the reference frame.
#include "RkFrame.h"
#include "RkMatrix.h"
#include "RkVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tolerance is absolute because a component that should be 0 may come out of a rotation as a
// tiny non-zero float, which EXPECT_FLOAT_EQ, counting representable steps, would reject.
void ExpectVector(const float* v, float x, float y, float z) {
  EXPECT_NEAR(v[0], x, 1e-6F);
  EXPECT_NEAR(v[1], y, 1e-6F);
  EXPECT_NEAR(v[2], z, 1e-6F);
}

}  // namespace

TEST(RkVectorTest, ProductsLengthsAndNormalising) {
  RkVector3f u = {1, 2, 3};
  RkVector3f v = {4, 5, 6};
  RkVector3f r;
  // Operand order sets the sign: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) is (-3, 6, -3); swapping u and
  // v negates it.
  CrossProductRkVector3f(r, u, v);
  ExpectVector(r, -3, 6, -3);
  EXPECT_FLOAT_EQ(DotProductRkVector3f(u, v), 32.0F);
  EXPECT_FLOAT_EQ(GetRkVector3fLengthSquared(u), 14.0F);
  EXPECT_FLOAT_EQ(GetRkVector3fMagnitude(u), std::sqrt(14.0F));
  EXPECT_FLOAT_EQ(GetRkVector3fDistanceSquared(u, v), 27.0F);
  RkVector3f n = {0, 3, 4};
  NormalizeRkVector3f(n);
  ExpectVector(n, 0.0F, 0.6F, 0.8F);
  RkVector3d a = {1, 0, 0};
  RkVector3d b = {0, 1, 0};
  EXPECT_DOUBLE_EQ(GetAngleBetweenRkVector3d(a, b), M_PI / 2);
  RkVector4d sum;
  const RkVector4d p = {1, 2, 3, 4};
  AddRkVector4d(sum, p, p);
  ScaleRkVector4d(sum, 0.5);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(sum[i], p[i]);
}

TEST(RkMatrixTest, ColumnMajorAccess) {
  RkMatrix44f m;
  LoadIdentityRkMatrix44f(m);
  SetRowColRkMatrix44f(m, 1, 2, 7.0F);
  // Element (row, column) sits at column * 4 + row, so (1, 2) is 2 * 4 + 1 = 9; a row-major layout
  // would use 6.
  EXPECT_FLOAT_EQ(m[9], 7.0F);
  EXPECT_FLOAT_EQ(GetRowColRkMatrix44f(m, 1, 2), 7.0F);
  RkMatrix33d d;
  LoadIdentityRkMatrix33d(d);
  SetRowColRkMatrix33d(d, 2, 0, 5.0);
  EXPECT_DOUBLE_EQ(d[2], 5.0);
  RkMatrix44f t;
  TransposeRkMatrix44f(t, m);
  EXPECT_FLOAT_EQ(GetRowColRkMatrix44f(t, 2, 1), 7.0F);
}

TEST(RkMatrixTest, RotationAboutAxes) {
  RkMatrix44f m;
  // A zero axis has no direction to normalise, so the identity is expected despite the angle of
  // 0.5.
  RotationRkMatrix44f(m, 0.5F, 0, 0, 0);
  RkMatrix44f identity;
  LoadIdentityRkMatrix44f(identity);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], identity[i]);
  // About z by a quarter turn: x goes to y; an axis of any length is normalised.
  RotationRkMatrix44f(m, static_cast<float>(M_PI / 2), 0, 0, 3);
  const float x[3] = {1, 0, 0};
  float out[3];
  for (int r = 0; r < 3; ++r) out[r] = m[r] * x[0] + m[4 + r] * x[1] + m[8 + r] * x[2];
  ExpectVector(out, 0, 1, 0);
  EXPECT_FLOAT_EQ(m[15], 1.0F);
}

TEST(RkMatrixTest, InversionAndSingularMatrices) {
  RkMatrix44d m;
  LoadIdentityRkMatrix44d(m);
  RkMatrix44d inverse;
  ASSERT_TRUE(InvertRkMatrix44d(inverse, m));
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(inverse[i], m[i]);

  // A matrix that needs row swaps: the product with its inverse is the identity.
  const RkMatrix44d a = {0, 2, 0, 1, 1, 0, 0, 0, 0, 0, 3, 0, 4, 0, 0, 2};
  // The first element is 0, so elimination cannot divide by it until another row is swapped in.
  ASSERT_TRUE(InvertRkMatrix44d(inverse, a));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      // Row r of a times column c of the inverse, both stored by columns.
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * inverse[c * 4 + k];
      EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    }

  // A zero column: false, and dst as it was.
  RkMatrix44f singular;
  LoadIdentityRkMatrix44f(singular);
  for (int r = 0; r < 4; ++r) SetRowColRkMatrix44f(singular, r, 2, 0.0F);
  RkMatrix44f dst;
  // The fill value differs from every element of the input and the identity, so the exact
  // comparison below catches even one element written before the function fails.
  for (float& f : dst) f = 42.0F;
  EXPECT_FALSE(InvertRkMatrix44f(dst, singular));
  for (float f : dst) EXPECT_EQ(f, 42.0F);
}

TEST(RkFrameTest, NewFrameAxesAndMatrix) {
  RkFrame frame;
  float x[3];
  frame.GetXAxis(x);
  // Up is +y and forward is -z; x is up cross forward, (0, 1, 0) x (0, 0, -1) = (-1, 0, 0).
  ExpectVector(x, -1, 0, 0);
  float m[16];
  frame.GetMatrix(m, false);
  const float expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST(RkFrameTest, MovesAndTurns) {
  RkFrame frame;
  // The move follows the frame's own axes: 1 * (-1, 0, 0) + 2 * (0, 1, 0) + 3 * (0, 0, -1) = (-1,
  // 2, -3).
  frame.TranslateLocal(1, 2, 3);
  float origin[3];
  frame.GetOrigin(origin);
  ExpectVector(origin, -1, 2, -3);

  // LocalToWorld adds the origin; WorldToLocal undoes it.
  const float local[3] = {1, 1, 1};
  float world[3];
  // The axes turn (1, 1, 1) into (-1, 1, -1); adding the origin (-1, 2, -3) gives (-2, 3, -4).
  frame.LocalToWorld(local, world);
  ExpectVector(world, -2, 3, -4);
  float back[3];
  frame.WorldToLocal(world, back);
  ExpectVector(back, 1, 1, 1);

  // A quarter turn about up turns forward from -z to -x.
  RkFrame turn;
  turn.RotateLocalY(static_cast<float>(M_PI / 2));
  float forward[3];
  turn.GetForwardVector(forward);
  ExpectVector(forward, -1, 0, 0);
}
