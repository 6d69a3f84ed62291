/*
 * Resolves the folder afresh on each call: an override held in a function-local static wins,
 * otherwise the application object is asked, if there is one.
 */
#include "database/DatabaseUserFolder.h"

#include "app/Application.h"

namespace {

VokText& UserFolderOverride()
{
    static VokText folder;
    return folder;
}

} // namespace

VokText DatabaseUserFolder()
{
    VokText folder = UserFolderOverride();
    if (folder.IsEmpty()) {
        Application* application = *Application::Instance();
        if (application)
            folder = application->UserDataFolder();
    }
    // An empty folder stays empty; with a '/' added it would read as the root.
    if (!folder.IsEmpty()) {
        folder.ReplaceChar(u'\\', u'/');
        folder.EnsureLast(u'/', false);
    }
    return folder;
}

void SetDatabaseUserFolder(const char16_t* folder)
{
    UserFolderOverride() = folder ? folder : u"";
}
