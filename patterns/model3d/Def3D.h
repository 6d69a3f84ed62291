// The 3D primitives live with the geometry kernel; the model's sources reach
// them under their old name.
#include "geometry/model3d/Def3D.h"
