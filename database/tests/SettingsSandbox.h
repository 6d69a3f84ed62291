// A throw-away installation for the settings tests: a configuration folder
// with its VOK.INI (program paths below it), a per-user folder, recorded
// message boxes, and an empty profile list on both ends.
#ifndef VOK_DATABASE_TESTS_SETTINGSSANDBOX_H
#define VOK_DATABASE_TESTS_SETTINGSSANDBOX_H

#include <string>
#include <vector>

#include "core/UiMessage.h"
#include "core/VokText.h"

class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();

    // The configuration (and main) folder, with its slash.
    const VokText& Root() const { return m_root; }
    VokText UserFolder() const { return m_root + u"user/"; }
    // The program path of a kind, with its slash.
    static VokText Folder(int kind);

    static void WriteBytes(const VokText& path, const void* bytes, unsigned long n);
    static void WriteText(const VokText& path, const char* text);
    static bool Exists(const VokText& path);
    static void MakeFolder(const VokText& path);

    // Message box texts shown meanwhile.
    static std::vector<std::string>& Messages();

private:
    VokText m_root;
    UiMessageHandler m_previousHandler;
};

// Gives the logged-in user the right to edit the database, or takes it.
class DatabaseRight
{
public:
    explicit DatabaseRight(bool granted);
    ~DatabaseRight();

private:
    unsigned m_before;
};

#endif
