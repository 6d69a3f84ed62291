/*
 * Keeps the flag in bit 0 of a file-local integer that starts clear.
 */
#include "views/opengl/FrameReady.h"

namespace {

int32_t g_frameReadyFlags = 0;

} // namespace

void SetFrameReady(int32_t ready)
{
    if (ready)
        g_frameReadyFlags |= 1;
    else
        g_frameReadyFlags &= ~1;
}

int32_t IsFrameReady()
{
    return g_frameReadyFlags & 1;
}
