// Whole files of one stored object: a storage stream of format version 1
// holding exactly one object.
#ifndef VOK_APP_STORABLEFILE_H
#define VOK_APP_STORABLEFILE_H

class Storable;

// Reads the file's object into the given one through its Serialise. The
// file's object must be of the same class. With reportErrors every error but
// a missing file and the end of the file is shown; without, none is. True
// only when the stream met no error at all, shown or not.
bool ReadStorableFile(Storable* object, const char16_t* path, bool reportErrors);

// Writes the object with every error shown. An existing file is replaced
// only after the whole stream was written; a failed write leaves it as it
// was. True when the stream met no error.
bool WriteStorableFile(Storable* object, const char16_t* path);

#endif
