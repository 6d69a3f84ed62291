// VokTestFolder: a fresh folder under the temporary folder for one test,
// deleted with everything in it when the test ends.
#ifndef VOK_TESTING_VOKTESTFOLDER_H
#define VOK_TESTING_VOKTESTFOLDER_H

#include <string>

class VokTestFolder
{
public:
    // The folder's name starts with prefix and carries the process id and a
    // tick count, so parallel runs do not meet.
    explicit VokTestFolder(const char* prefix);
    ~VokTestFolder();
    VokTestFolder(const VokTestFolder&) = delete;
    VokTestFolder& operator=(const VokTestFolder&) = delete;

    bool Made() const { return m_made; }
    // With '/' separators and a trailing '/'.
    const std::u16string& Folder() const { return m_folder; }
    std::u16string Path(const char16_t* name) const { return m_folder + name; }
    // Plain files directly in the folder.
    int FileCount() const;

private:
    std::u16string m_folder;
    bool m_made = false;
};

// Copies the folder from into the folder to (both ending in '/'), the
// folders below too; false when anything was not copied.
bool VokTestCopyTree(const std::u16string& from, const std::u16string& to);

#endif
