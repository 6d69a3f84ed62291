// Path texts: splitting names into folder, name and extension, resolving
// stored names (relative or with a program-path code) into full paths, and
// cleaning user-typed names for use as file names.
#ifndef VOK_CORE_VOKPATH_H
#define VOK_CORE_VOKPATH_H

#include "core/VokText.h"

// What path resolution needs of the application core. The application
// registers it at start-up; until then no program-path code is known and the
// configuration folder is empty. Every member may be left null.
struct PathServices
{
    // Key name of a program path kind (0 to 46), the code between percent signs.
    VokText (*kindName)(int kind);
    // The folder of a kind with the file name appended (the program-path table).
    VokText& (*programPath)(VokText& out, int kind, const char16_t* fileName, bool checkFile,
                            bool createFolder, bool report, bool noSubFolder);
    // The application's configuration folder, as it is stored.
    VokText (*configFolder)();
};

// Copies the services; null goes back to none.
void SetPathServices(const PathServices* services);

const int ProgramPathKinds = 47;

VokText ExtensionOf(const char16_t* name);
// Gives the path the extension of the name; true when old and new extension
// are equal, ASCII case ignored.
bool ChangeExtension(const char16_t* name, VokText& path);
VokText FolderOf(const char16_t* name, bool trim);
VokText FileNameOf(const char16_t* name, bool trim);
VokText DriveOf(const char16_t* name);

// The full path of a stored name: plain names go into the preferred folder
// (or the folder); dot-relative and rooted names are read against the folder
// (or the configuration folder); a leading program-path code stands for the
// kind's folder; absolute names stay as given.
VokText ResolvePath(const char16_t* name, const char16_t* folder, const char16_t* preferred);
// The path with a leading program folder replaced by its code; kinds is a
// list ended by a negative value.
VokText EncodePath(const char16_t* path, const int* kinds);
// The part of the path behind the folder, or empty when it lies elsewhere.
VokText RelativeToFolder(const char16_t* folder, const char16_t* path);

// True when a file or folder of that name exists; never shows a system box.
bool FileExists(const char16_t* name);
// The folder of a program path kind; empty while no services are set.
VokText ProgramFolderOf(int kind);
// The name itself when its extension is one of the patterns' (";"
// separated) and the file exists, else the name with the first wildcard-free
// extension of the list under which a file exists, else the name unchanged.
VokText FindFileWithExtensions(const char16_t* name, const char16_t* patterns);
// The name with the characters a file name cannot hold replaced by '_'.
VokText MakeFileName(const char16_t* name, bool quiet);

#endif
