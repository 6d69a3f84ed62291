// PrintSettings: the print settings of a configuration ("PRINT96.INI"): the
// four printer definitions, the print tasks of the enabled kinds built from
// the reports folder, which of them are selected, the filter answers of the
// reports and the layout files edited last.
#ifndef VOK_REPORTS_TASKS_PRINTSETTINGS_H
#define VOK_REPORTS_TASKS_PRINTSETTINGS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class IniFile;
class JobPrintJob;
class Window;

class PrintSettings
{
public:
    static constexpr int32_t PrinterSlots = 4;
    static constexpr int32_t LastEditedCount = 8;

    // kinds: a list ended by 0, or null. Restricted settings leave out the
    // selection, the filter answers and the last edited files.
    PrintSettings(const char16_t* settingsPath, const int32_t* kinds, bool restricted);
    // A working copy that never writes the file; without other, the default
    // kinds and nothing else.
    PrintSettings(const PrintSettings* other, bool withTasks);
    ~PrintSettings();

    // Tasks (with withTasks) become clones rebound to this object.
    void Assign(const PrintSettings& other, bool withTasks);
    PrintSettings& operator=(const PrintSettings& other);

    void Load();
    void Save();
    // Drops tasks whose kind is off or whose file is gone, adds the files
    // of the reports folder and sorts; with read, unread tasks read.
    void Refresh(bool read);
    void AddFixedTasks();
    // The print dialog over the task list: true when its page was accepted.
    // Unless keepAsIs, the list is refreshed first and saved afterwards.
    bool RunPrintDialog(Window* parent, bool normalTitle, bool keepAsIs, int32_t contextMask);

    // The slot's name with ".PMD" when it has no extension; empty beyond 0-3.
    VokText PrinterDefinitionPath(int32_t slot) const;
    int32_t SetAllSelected(int32_t value);
    bool SelectTask(int32_t kind, const char16_t* title, int32_t value);
    int32_t GetSelectedTitles(int32_t kind, DynPtrArray<VokText>* titles) const;
    JobPrintJob* FindTask(int32_t kind, const char16_t* title) const;
    int32_t FindTaskIndex(int32_t kind, int32_t start) const;
    VokText& LastEditedReport(int32_t kind);
    VokText& LastEditedWorksheet(int32_t kind);

    void ResetKinds(bool withDefaults);
    void EnableKind(int32_t kind, bool on);
    bool IsKindEnabled(int32_t kind) const;

    const VokText& SettingsPath() const { return m_settingsPath; }
    // Ends in "/".
    const VokText& ReportsFolder() const { return m_reportsFolder; }
    // Ends in "/".
    VokText ConfigFolder() const;
    DynPtrArray<JobPrintJob>& Tasks() { return m_tasks; }
    const DynPtrArray<JobPrintJob>& Tasks() const { return m_tasks; }
    const DynPtrArray<VokText>& ActiveTitles() const { return m_activeTitles; }

    VokText printerNames[PrinterSlots];
    // Set by the label layout designer: the label kind it edits; 0 none.
    int32_t lastLabelKind = 0;

private:
    PrintSettings(const PrintSettings&) = delete;

    void BindKeys(bool restricted);
    void FullPrinterNames();

    IniFile* m_binding = nullptr;
    int32_t m_saves = 0;
    DynPtrArray<VokText> m_activeTitles{true};
    DynPtrArray<VokText> m_filterKeys{true};
    DynPtrArray<VokText> m_filterValues{true};
    DynArray<int32_t> m_enabledKinds;
    VokText m_labelTypeText;
    DynPtrArray<JobPrintJob> m_tasks{true};
    VokText m_settingsPath;
    VokText m_reportsFolder;
    VokText m_lastEdited[LastEditedCount];
};

// Moves the layout files of an older installation from the configuration
// folder into the reports folder, once, when that folder does not exist.
void MoveLayoutFilesToReports();

#endif
