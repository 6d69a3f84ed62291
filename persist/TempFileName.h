// Temporary files: a new, empty, uniquely named file in the system's
// temporary folder.
#ifndef VOK_PERSIST_TEMPFILENAME_H
#define VOK_PERSIST_TEMPFILENAME_H

#include "core/VokText.h"

// Makes the file (name prefix "VOK") and returns its full path with slashes;
// empty when no file was made. The caller deletes the file.
VokText TempFileName();

#endif
