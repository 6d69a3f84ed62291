// ItemPathMapping and ButtonItemCheck: the check of the item and icon files
// behind every service button, moving item references as a mapping file of
// old and new item paths says and clearing icons whose files are gone.
#ifndef VOK_DATABASE_SERVICES_BUTTONITEMCHECK_H
#define VOK_DATABASE_SERVICES_BUTTONITEMCHECK_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ProgressBar;
class ScriptCmds;
class ScriptManager;
class SystemDef;

// Old item paths and what they become (an empty new path removes the item),
// full paths inside the items folder, in file order.
class ItemPathMapping
{
public:
    static constexpr int32_t MaxLines = 200000;
    static constexpr int32_t MaxPathLength = 1024;
    enum Result : int32_t { Loaded = 0, OpenFailed, NoEntries, BadLine };

    ItemPathMapping();

    // Reads a mapping file. Anything but Loaded leaves the mapping empty;
    // error then tells why (a bad line by its number).
    int32_t Load(const char16_t* path, VokText& error);
    // One line: 1 added, 0 a comment or blank, -1 refused with the reason.
    int32_t AddLine(const VokText& line, VokText& error);
    void Clear();

    int32_t Count() const { return m_oldPaths.Count(); }
    bool IsEmpty() const { return m_oldPaths.Count() == 0; }
    // The first entry of the path (ASCII case and slash direction ignored);
    // -1 when it is not mapped.
    int32_t Find(const VokText& path) const;
    const VokText& OldPath(int32_t index) const { return *m_oldPaths.Items()[index]; }
    const VokText& NewPath(int32_t index) const { return *m_newPaths.Items()[index]; }

    static bool SamePath(const VokText& a, const VokText& b);

private:
    // The full path of a field, or empty with the reason when it lies
    // outside the items folder.
    VokText FullItemPath(const VokText& field, VokText& error) const;

    VokText m_itemsFolder;
    DynPtrArray<VokText> m_oldPaths{true};
    DynPtrArray<VokText> m_newPaths{true};
};

// One run over the templates: the counts, the log of every event and the
// item files found missing.
class ButtonItemCheck
{
public:
    // mapping may be null or empty: then the run only checks.
    explicit ButtonItemCheck(const ItemPathMapping* mapping);

    // Every button of the template; true when the template changed.
    bool CheckTemplate(SystemDef& systemDef, ProgressBar* progress);
    // Every template of the collection; the ids of the changed ones go to
    // changedIds. True when one changed.
    bool CheckTemplates(ScriptManager& scripts, ProgressBar* progress, DynArray<int32_t>* changedIds);

    // The report: the counts, or that nothing changed, the missing files and,
    // when asked, the question whether to save.
    VokText SummaryText(bool askSave) const;
    // The missing item files, relative to the items folder, one a line.
    VokText MissingText() const;
    bool HasChanged() const { return m_changed; }

    int32_t removedItems = 0;
    int32_t removedButtons = 0;
    int32_t remappedItems = 0;
    int32_t clearedIcons = 0;
    int32_t missingFiles = 0;
    VokText log;
    DynPtrArray<VokText> missing{true};

private:
    // False when the button is to be removed.
    bool CheckButton(ScriptCmds& button, bool& changed);

    const ItemPathMapping* m_mapping;
    VokText m_itemsFolder;
    bool m_changed = false;
};

#endif
