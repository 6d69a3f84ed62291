// Test fixture of the service records: a temporary tree with ITEMS, IMAGES
// and MAIN folders installed as the program's items, images and main folders,
// the service classes registered and numbered texts "#<id>"; all restored and
// the tree deleted after.
#ifndef VOK_DATABASE_TESTS_SERVICETESTFOLDERS_H
#define VOK_DATABASE_TESTS_SERVICETESTFOLDERS_H

#include <string>

#include "core/VokText.h"
#include "database/tests/DatabaseTestSupport.h"

class ServiceTestFolders
{
public:
    static constexpr int ItemsKind = 36;
    static constexpr int ImagesKind = 34;
    static constexpr int MainKind = 3;

    ServiceTestFolders();
    ~ServiceTestFolders();

    // Full path ('/' separated) of a name below the root ("ITEMS/a.itm").
    VokText Path(const char16_t* name) const;
    // Writes a small file (folders made as needed); its full path.
    VokText Touch(const char16_t* name) const;
    VokDatabase& Database() { return m_database.Database(); }

private:
    InstalledDatabase m_database;
    std::u16string m_root;
    VokText m_previous[3];
};

#endif
