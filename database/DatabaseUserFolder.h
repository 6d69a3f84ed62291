// The per-user folder of the database's personal files ("useropt.VOK",
// "LOCALDB.VOK"): the application's local application-data folder.
#ifndef VOK_DATABASE_DATABASEUSERFOLDER_H
#define VOK_DATABASE_DATABASEUSERFOLDER_H

#include "core/VokText.h"

// With '/' separators and a trailing '/'; empty when there is none.
VokText DatabaseUserFolder();
// Puts another folder in place of the application's (null: back to it),
// for programs that run without the application object.
void SetDatabaseUserFolder(const char16_t* folder);

#endif
