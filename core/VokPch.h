// Precompiled into every library: the Windows headers, the standard headers
// and the core headers that nearly every source reads. Only headers that
// seldom change belong here, since a change to one rebuilds everything.
#ifndef VOK_CORE_VOKPCH_H
#define VOK_CORE_VOKPCH_H

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

#endif
