// The process-wide flag that the main frame has been built; 3D model
// builders read it before they use display-only primitives.
#ifndef VOK_VIEWS_FRAMEREADY_H
#define VOK_VIEWS_FRAMEREADY_H

#include <cstdint>

// Nonzero sets the flag, 0 clears it.
void SetFrameReady(int32_t ready);
int32_t IsFrameReady();

#endif
