// heightfield_oracle: the resolver searching the kernel afresh at every pass, with no pass
// replayed and no shift taken in one go: the reference whose results, pass count included,
// CollideHeightField must equal bit for bit. Test-only.
#pragma once

#include "collide/heightfield.h"

// CollideHeightField's contract, one search per pass; sets CollidePasses as it does.
void CollideHeightFieldPassByPass(const TPushKernel& kernel, float& x, float& groundZ, float& z, float& y,
                                  float probeHeight);
