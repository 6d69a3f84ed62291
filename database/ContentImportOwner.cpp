/*
 * Defines the one program-wide instance, which starts at 0.
 */
#include "database/ContentImportOwner.h"

int32_t ContentImportOwner = 0;
