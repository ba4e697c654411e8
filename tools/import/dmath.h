// dmath: the double-precision 4 x 4 affine matrices the importer computes in.
//
// TDMat is row-major and multiplies column vectors (p' = M p), translation in m[0..2][3],
// the layout of assimp's aiMatrix4x4. Everything the importer derives (scene poses, the
// axis turn, the skinning matrices) is carried in double and rounded to 32-bit floats only
// when written, so that our reader's float rebuild is the only rounding left.
//
// RigidPart splits M = R * P (polar decomposition: R the nearest rotation, P symmetric)
// and returns R with M's translation: our file stores rotations and translations only.
// EulerZYX gives the angles (x, y, z) with R = Rz(z) * Ry(y) * Rx(x), the file's convention.
#pragma once

#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

struct TDVec {
    double x, y, z;
};

struct TDMat {
    double m[4][4];
};

TDMat Identity();
TDMat FromAi(const aiMatrix4x4& a);
TDMat Mul(const TDMat& a, const TDMat& b);
TDMat Inverse(const TDMat& a);  // of an affine matrix
TDMat Translation(const TDVec& t);
TDMat UniformScale(double s);
TDVec Apply(const TDMat& m, const TDVec& p);     // point
TDVec Turn(const TDMat& m, const TDVec& v);      // direction: rotation part only
TDVec TurnNormal(const TDMat& m, const TDVec& n);  // by the inverse transpose, normalised
double Determinant3(const TDMat& m);
TDMat RigidPart(const TDMat& m);
TDVec EulerZYX(const TDMat& r);
TDVec ToD(const aiVector3D& v);
double Length(const TDVec& v);
