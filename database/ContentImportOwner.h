// The owner value of the content import that is running (0 when none); the
// import sets it for its run, and ownership comparison reads it.
#ifndef VOK_DATABASE_CONTENTIMPORTOWNER_H
#define VOK_DATABASE_CONTENTIMPORTOWNER_H

#include <cstdint>

extern int32_t ContentImportOwner;

#endif
