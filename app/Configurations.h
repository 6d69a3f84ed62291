// Configurations: named configuration folders kept in the registry, and the
// picker that chooses, adds, renames and deletes them.
#ifndef VOK_APP_CONFIGURATIONS_H
#define VOK_APP_CONFIGURATIONS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

// A folder text: slashes only and a trailing '/'; empty stays empty.
VokText ConfigFolderText(const char16_t* folder);

// Appends every registered configuration whose folder holds the INI file,
// in the registry's order; returns the number appended.
int32_t ReadConfigurations(const char16_t* iniName, DynPtrArray<VokText>& names,
                           DynArray<VokText>& folders);
// Writes the key "Configuration\name" with its "Path"; true when written.
bool RegisterConfiguration(const char16_t* name, const char16_t* folder);
// Registers the folder under the name only when no configuration is
// registered at all; true when one is registered afterwards.
bool RegisterFirstConfiguration(const char16_t* name, const char16_t* folder);
// Deletes the key of the name; the folder is not touched.
bool UnregisterConfiguration(const char16_t* name);

class PickMultiConfig
{
public:
    // The lists are the caller's and are kept in step by the picker; the
    // names list owns its texts (new VokText). The
    // row preselected is the remembered start-in folder, else the
    // configuration chosen last, else the first.
    PickMultiConfig(void* parent, const char16_t* subKey, DynPtrArray<VokText>& names,
                    DynArray<VokText>& folders, const char16_t* iniName);

    // Runs the dialog modally; true when it ended with OK.
    bool Run();

    // OK: 0 when accepted; 1 (with the error beep) when the selection names
    // no configuration. Remembers the choice and the start-in folder.
    int Accept();
    bool IsNameFree(const char16_t* name) const;
    // The folder's last component, numbered " #2", " #3"... while taken.
    VokText ProposeName(const char16_t* folder) const;
    // Writes "[PROGRAM PATHS]" and "MAIN=." into the folder's INI file.
    bool CreateIniFile(const char16_t* folder) const;
    // True when the folder already belongs to a configuration.
    bool HasFolder(const char16_t* folder) const;
    // Registers a new configuration and appends it; its index or -1.
    int32_t AddConfig(const char16_t* name, const char16_t* folder);
    // Registers the configuration under a new name; on failure the
    // configuration is dropped from the lists (its old key is gone).
    bool RenameConfig(int32_t index, const char16_t* name);
    // Deletes the key and drops the configuration from the lists.
    bool DeleteConfig(int32_t index);

    int32_t Count() const { return m_names.Count(); }
    int32_t Selection() const { return m_selection; }
    void SetSelection(int32_t index) { m_selection = index; }
    bool StartIn() const { return m_startIn != 0; }
    void SetStartIn(bool startIn) { m_startIn = startIn ? 1 : 0; }
    bool IsAccepted() const { return m_accepted != 0; }
    const VokText& SubKey() const { return m_subKey; }
    const VokText& IniName() const { return m_iniName; }
    void* Parent() const { return m_parent; }
    DynPtrArray<VokText>& Names() { return m_names; }
    DynArray<VokText>& Folders() { return m_folders; }

private:
    PickMultiConfig(const PickMultiConfig&) = delete;
    PickMultiConfig& operator=(const PickMultiConfig&) = delete;

    void* m_parent;
    DynPtrArray<VokText>& m_names;
    DynArray<VokText>& m_folders;
    VokText m_subKey;
    VokText m_iniName;
    int32_t m_selection;
    int32_t m_startIn;
    int32_t m_accepted;
};

// How the start-up shows the picker; tests put their own in. Returns the
// previous one; null goes back to the dialog.
typedef bool (*ConfigPickerRunner)(PickMultiConfig& picker);
ConfigPickerRunner SetConfigPickerRunner(ConfigPickerRunner runner);

#endif
