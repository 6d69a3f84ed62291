/*
 * Keeps named folders under the product's registry key, lets a picker choose and edit them, and
 * settles at start-up which folder the program takes its INI file from. ProgramPaths::Load tries a
 * folder given with the INI name first, then the remembered start-in folder, then the registered
 * list, and opens the picker when that list does not settle it. PickMultiConfig works on two lists
 * of its caller, where one index means the same configuration in both. Edits reach the registry
 * before the lists, while the choice itself is stored only by Accept.
 */
#include "app/Configurations.h"

#include "app/ProductKey.h"
#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "persist/RegistryKey.h"
#include "persist/VokFile.h"

#include <windows.h>

namespace {

const char16_t kConfigKeyName[] = u"Configuration";
const char16_t kConfigPathValue[] = u"Path";
const char16_t kConfigStartIn[] = u"StartIn";
const char16_t kConfigLast[] = u"LastConfig";

ConfigPickerRunner g_configPickerRunner = nullptr;

VokText ConfigKeyPath(const char16_t* name)
{
    // The name is joined on without a separator, so the product key's path must already end in
    // one. A null or empty name gives the path of the parent key itself.
    VokText path = GetProductRegistryKey(kConfigKeyName, true);
    if (VokStrLen(name))
        path.AppendStr(name);
    return path;
}

// A folder without its trailing slash, for the system's existence test.
bool ConfigFolderExists(const VokText& folder)
{
    if (folder.IsEmpty())
        return false;
    VokText bare(folder);
    // A drive root keeps its slash: in "C:/" the character before it is ':', and "C:" alone would
    // mean the drive's current folder. "C:/Work/" becomes "C:/Work".
    if (bare.Length() > 1 && bare.CStr()[bare.Length() - 2] != u':')
        bare.DropLastIf(u'/');
    return FileExists(bare.CStr());
}

// The folder must end in a slash, because the file name is appended as it stands.
bool ConfigHasIni(const VokText& folder, const char16_t* iniName)
{
    return !folder.IsEmpty() && FileExists((folder + iniName).CStr());
}

bool ConfigKeyHeld(int key)
{
    // The high bit says that the key is down now; the low bit is masked out.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

} // namespace

VokText ConfigFolderText(const char16_t* folder)
{
    VokText text(folder);
    text.Trim(0, 0);
    // Backslashes are turned before the last slash is ensured, so that "C:\Work\" gives "C:/Work/"
    // and not a mixed ending.
    text.ReplaceChar(u'\\', u'/');
    text.EnsureLast(u'/', false);
    return text;
}

int32_t ReadConfigurations(const char16_t* iniName, DynPtrArray<VokText>& names,
                           DynArray<VokText>& folders)
{
    int32_t found = 0;
    RegistryKey key(ConfigKeyPath(nullptr).CStr(), 0);
    int32_t n = key.EnumerateChildren();
    for (int32_t i = 0; i < n; ++i) {
        VokText name = key.Child(i)->Name();
        RegistryKey config(ConfigKeyPath(name.CStr()).CStr(), RegistryKey::ForReading);
        VokText folder = ConfigFolderText(config.GetString(kConfigPathValue).CStr());
        // A configuration whose folder lacks the INI file is left out of the lists but keeps its
        // key, so the count can be lower than the number of keys.
        if (!ConfigHasIni(folder, iniName))
            continue;
        names.InsertAt(new VokText(name), -1);
        folders.InsertAt(folder, -1);
        ++found;
    }
    return found;
}

bool RegisterConfiguration(const char16_t* name, const char16_t* folder)
{
    // An empty name would resolve to the parent key, and the path would be written there.
    if (!VokStrLen(name))
        return false;
    RegistryKey key(ConfigKeyPath(name).CStr(), RegistryKey::ForWriting);
    return key.IsOpen() && key.SetString(kConfigPathValue, ConfigFolderText(folder).CStr());
}

bool RegisterFirstConfiguration(const char16_t* name, const char16_t* folder)
{
    RegistryKey key(ConfigKeyPath(nullptr).CStr(), 0);
    // Keys count here whether or not their folder holds an INI file, unlike in ReadConfigurations.
    if (key.EnumerateChildren() > 0)
        return true;
    return RegisterConfiguration(name, folder);
}

bool UnregisterConfiguration(const char16_t* name)
{
    if (!VokStrLen(name))
        return false;
    RegistryKey key(ConfigKeyPath(nullptr).CStr(), RegistryKey::OpenWrite);
    return key.IsOpen() && key.DeleteSubKey(name);
}

ConfigPickerRunner SetConfigPickerRunner(ConfigPickerRunner runner)
{
    ConfigPickerRunner previous = g_configPickerRunner;
    g_configPickerRunner = runner;
    return previous;
}

// ---- the picker's logic --------------------------------------------------------

PickMultiConfig::PickMultiConfig(void* parent, const char16_t* subKey,
                                 DynPtrArray<VokText>& names, DynArray<VokText>& folders,
                                 const char16_t* iniName)
    : m_parent(parent), m_names(names), m_folders(folders), m_subKey(subKey),
      m_iniName(VokStrLen(iniName) ? iniName : u"VOK.INI"), m_selection(-1), m_startIn(0),
      m_accepted(0)
{
    // Without a sub key nothing was remembered, and the first row is preselected.
    if (!m_subKey.IsEmpty()) {
        RegistryKey key(GetProductRegistryKey(m_subKey.CStr(), true).CStr(),
                        RegistryKey::ForReading);
        VokText startIn = key.GetString(kConfigStartIn);
        if (!startIn.IsEmpty()) {
            for (int32_t i = 0; i < m_folders.Count(); ++i) {
                // There is no break, so among several rows with this folder the last one is
                // selected.
                if (m_folders.At(i).ComparePath(startIn.CStr()) == 0) {
                    m_selection = i;
                    m_startIn = 1;
                }
            }
        }
        // The name used last counts only when the start-in folder matched no row. A name that is
        // no longer listed falls through to row 0.
        if (m_selection < 0) {
            VokText last = key.GetString(kConfigLast);
            for (int32_t i = 0; i < m_names.Count() && m_selection < 0; ++i) {
                const VokText* name = m_names.At(i);
                if (name && name->CompareNatural(last, true, false) == 0)
                    m_selection = i;
            }
        }
    }
    // With empty lists the selection is still 0, which is why Accept tests it against both counts.
    if (m_selection < 0)
        m_selection = 0;
}

int PickMultiConfig::Accept()
{
    if (m_selection < 0 || m_selection >= m_names.Count() || m_selection >= m_folders.Count()
        || !m_names.At(m_selection)) {
        MessageBeep(MB_ICONERROR);
        return 1;
    }
    if (!m_subKey.IsEmpty()) {
        VokText keyPath = GetProductRegistryKey(m_subKey.CStr(), true);
        if (m_startIn) {
            RegistryKey key(keyPath.CStr(), RegistryKey::ForWriting);
            key.SetString(kConfigStartIn, m_folders.At(m_selection).CStr());
        } else {
            // Without start-in the old value has to go, or Load would go on taking that folder
            // without asking.
            RegistryKey key(keyPath.CStr(), RegistryKey::OpenWrite);
            if (key.IsOpen())
                key.DeleteValue(kConfigStartIn);
        }
        RegistryKey key(keyPath.CStr(), RegistryKey::ForWriting);
        key.SetString(kConfigLast, m_names.At(m_selection)->CStr());
    }
    m_accepted = 1;
    return 0;
}

bool PickMultiConfig::IsNameFree(const char16_t* name) const
{
    VokText text(name);
    for (int32_t i = 0; i < m_names.Count(); ++i) {
        const VokText* other = m_names.At(i);
        if (other && other->Equals(text))
            return false;
    }
    return true;
}

VokText PickMultiConfig::ProposeName(const char16_t* folder) const
{
    // For "C:/Work/Plant/" the slash is dropped first, so that cutting off the folder part leaves
    // "Plant" and not an empty text. Each try is built from base again, giving "Plant #2", then
    // "Plant #3", and not "Plant #2 #3".
    VokText base = ConfigFolderText(folder);
    base.DropLastIf(u'/');
    base.TakeFolder(false);
    VokText name(base);
    for (int32_t n = 2; !IsNameFree(name.CStr()); ++n)
        name.Format(u"%s #%i", base.CStr(), n);
    return name;
}

bool PickMultiConfig::CreateIniFile(const char16_t* folder) const
{
    VokFile file((ConfigFolderText(folder) + m_iniName).CStr());
    if (!file.Open(VokFile::ModeWrite | VokFile::ModeText))
        return false;
    VokText text(u"[PROGRAM PATHS]\nMAIN=.\n");
    bool written = file.WriteText(text) > 0;
    if (!written) {
        file.Abandon();
        return false;
    }
    // The result of closing counts too, so a file that was written but could not be closed
    // properly is reported as a failure.
    return file.Close();
}

bool PickMultiConfig::HasFolder(const char16_t* folder) const
{
    for (int32_t i = 0; i < m_folders.Count(); ++i)
        if (m_folders.At(i).ComparePath(folder) == 0)
            return true;
    return false;
}

int32_t PickMultiConfig::AddConfig(const char16_t* name, const char16_t* folder)
{
    if (!VokStrLen(name) || !IsNameFree(name))
        return -1;
    VokText text = ConfigFolderText(folder);
    // The registry comes first; if it refuses, both lists are still unchanged.
    if (!RegisterConfiguration(name, text.CStr()))
        return -1;
    m_names.InsertAt(new VokText(name), -1);
    m_folders.InsertAt(text, -1);
    return m_names.Count() - 1;
}

bool PickMultiConfig::RenameConfig(int32_t index, const char16_t* name)
{
    if (index < 0 || index >= m_names.Count() || !m_names.At(index) || !VokStrLen(name))
        return false;
    // The old key is deleted before the new one is written because registry key names ignore case:
    // in the other order, going from "plant" to "Plant" would delete the key just written.
    if (!UnregisterConfiguration(m_names.At(index)->CStr()))
        return false;
    if (RegisterConfiguration(name, m_folders.At(index).CStr())) {
        m_names.At(index)->AssignStr(name);
        return true;
    }
    // The old key is gone: the configuration no longer exists.
    m_names.RemoveAt(index, true);
    m_folders.RemoveAt(index);
    // With three rows and the last one selected and removed, selection 2 becomes 1. When the list
    // runs empty it becomes -1, which Accept refuses.
    if (m_selection >= m_names.Count())
        m_selection = m_names.Count() - 1;
    return false;
}

bool PickMultiConfig::DeleteConfig(int32_t index)
{
    if (index < 0 || index >= m_names.Count() || !m_names.At(index))
        return false;
    // If the key cannot be deleted the row stays, so the lists do not hide a configuration that is
    // still registered.
    if (!UnregisterConfiguration(m_names.At(index)->CStr()))
        return false;
    m_names.RemoveAt(index, true);
    m_folders.RemoveAt(index);
    if (m_selection >= m_names.Count())
        m_selection = m_names.Count() - 1;
    return true;
}

// ---- choosing the configuration at start-up ----------------------------------

bool ProgramPaths::Load(const char16_t* iniName, const int* kinds, const char16_t* subKey,
                        bool alwaysPick, bool makeDefault)
{
    Reset();
    m_iniName.Clear();
    m_kinds.RemoveAll();
    m_reportFolder.AssignStr(subKey);

    bool result = false;
    VokText name(iniName);
    VokText fileName = name;
    VokText folderPart = fileName.TakeFolder(false);
    if (!folderPart.IsEmpty()) {
        folderPart = ConfigFolderText(folderPart.CStr());
        // A folder given by the caller bypasses the registry and the picker. It only has to exist:
        // the INI file in it is not tested, and a failure returns false without the message box.
        if (ConfigFolderExists(folderPart)) {
            m_iniName = fileName;
            SetConfigFolder(folderPart.CStr());
            result = true;
        }
        SetKinds(kinds);
        return result;
    }

    m_iniName = name;
    bool startInResult = false;
    VokText editionKey = VokStrLen(subKey) ? GetProductRegistryKey(subKey, true) : VokText();
    if (!editionKey.IsEmpty()) {
        RegistryKey key(editionKey.CStr(), RegistryKey::ForReading);
        VokText startIn = ConfigFolderText(key.GetString(kConfigStartIn).CStr());
        // Holding Alt skips the remembered folder for this start, and so does a folder without the
        // INI file. With alwaysPick the folder is still set here, so that cancelling the picker
        // can fall back on it.
        if (!startIn.IsEmpty() && !ConfigKeyHeld(VK_MENU) && ConfigHasIni(startIn, m_iniName.CStr())) {
            SetConfigFolder(startIn.CStr());
            startInResult = true;
        }
    }

    if (startInResult && !alwaysPick) {
        result = true;
    } else {
        DynPtrArray<VokText> names(true);
        DynArray<VokText> folders;
        ReadConfigurations(m_iniName.CStr(), names, folders);
        // Nothing usable is registered, so one entry is made up, tried in the order current
        // configuration folder, shared documents, program folder. It goes into the lists only and
        // is not registered here.
        if (names.Count() == 0) {
            VokText config = ConfigFolder();
            VokText shared = SharedDocumentsFolder();
            VokText exe = ExecutableFolder();
            VokText found;
            if (ConfigHasIni(config, m_iniName.CStr())) {
                found = config;
            } else if (makeDefault && VokStrLen(subKey) && !shared.IsEmpty()) {
                // The shared folder must end in a slash: "C:/Docs/" and "Plant" make
                // "C:/Docs/Plant/". This entry needs no INI file, and since found is now set, the
                // program folder is not tried any more.
                found = shared + subKey;
                found.AppendChar(u'/');
                VokFile create(found.CStr());
                if (!ConfigFolderExists(found))
                    create.CreateFolder(false);
            }
            if (found.IsEmpty() && ConfigHasIni(exe, m_iniName.CStr()))
                found = exe;
            if (!found.IsEmpty()) {
                names.InsertAt(new VokText(UiText(1604)), -1);
                folders.InsertAt(found, -1);
            }
        }
        // A single entry is taken without asking. None, several, alwaysPick, or Shift and Ctrl
        // held together open the picker.
        bool pick = alwaysPick || names.Count() != 1
                    || (ConfigKeyHeld(VK_SHIFT) && ConfigKeyHeld(VK_CONTROL));
        if (pick) {
            PickMultiConfig picker(MainWindow(), subKey, names, folders, m_iniName.CStr());
            bool ok = g_configPickerRunner ? g_configPickerRunner(picker) : picker.Run();
            // The picker can add and delete rows, so the selection is tested against the list as
            // it is now.
            if (ok && picker.IsAccepted() && picker.Selection() >= 0
                && picker.Selection() < folders.Count()) {
                SetConfigFolder(folders.At(picker.Selection()).CStr());
                result = true;
            } else {
                result = startInResult;
            }
        } else {
            SetConfigFolder(folders.At(0).CStr());
            result = true;
        }
    }

    if (!result) {
        VokText text;
        text.Format(u"%s - %s", UiText(9704), UiText(2313));
        UiMessageBox(text.CStr(), VokStrLen(subKey) ? subKey : UiText(251), MB_ICONERROR, 0,
                     MainWindow());
    }
    // The kinds are set after a failure too, as in the early return above.
    SetKinds(kinds);
    return result;
}
