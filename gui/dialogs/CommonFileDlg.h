// The program's file-open and save-as dialogs over the Windows common
// dialogs: the dialog runs in the constructor, the chosen names, the filter
// the user ended on and the result flag stay for the caller.
#ifndef VOK_GUI_DIALOGS_COMMONFILEDLG_H
#define VOK_GUI_DIALOGS_COMMONFILEDLG_H

#include <windows.h>
#include <commdlg.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class Window;

class CommonFileDlg
{
public:
    static const uint32_t NameBufferSize = 1024;
    static const uint32_t MultiNameBufferSize = 0xFFFF;
    static const uint32_t FolderBufferSize = 1024;

    CommonFileDlg();
    virtual ~CommonFileDlg();
    CommonFileDlg(const CommonFileDlg&) = delete;
    CommonFileDlg& operator=(const CommonFileDlg&) = delete;

    // The name the program uses for a name the user typed or chose; the
    // base keeps it.
    virtual VokText AdjustName(const VokText& name);

    // Fills the dialog record. filters holds pairs of description and
    // pattern ended by a null; null offers all files.
    void Prepare(OPENFILENAMEW& record, Window* parent, const char16_t* title,
                 const char16_t* initialPath, const char16_t* const* filters,
                 int32_t filterIndex, bool multiple);
    // Takes the names and the filter index from a record the dialog filled;
    // returns the number of names.
    int32_t CollectNames(const OPENFILENAMEW& record);

    VokText GetFileName();
    int32_t GetFilterIndex() const { return m_chosenFilter; }
    int32_t GetPatternCount() const { return m_patterns.Count(); }
    const char16_t* FilterString() const { return m_filter; }

    // 1 when at least one name was chosen.
    int32_t result;

protected:
    // Suspends the hot keys around the call; the record must come from
    // Prepare.
    void Run(OPENFILENAMEW& record, bool save);
    void FreeBuffers();
    // The pattern of the chosen filter, empty when there is none.
    VokText ChosenPattern();

    DynArray<VokText> m_patterns;
    char16_t* m_fileBuffer;
    char16_t* m_folderBuffer;
    char16_t* m_filter;
    DynArray<VokText> m_names;
    int32_t m_chosenFilter;
};

class FileOpenForm : public CommonFileDlg
{
public:
    // Shows the open dialog at once; show false only prepares (for tests
    // and callers that run it later with Show).
    FileOpenForm(Window* parent, const char16_t* title, const char16_t* initialPath,
                 const char16_t* const* filters, int32_t filterIndex, bool multiple,
                 bool show = true);

    int32_t Show();
    // An existing file of the chosen filter's extensions when there is one.
    VokText AdjustName(const VokText& name) override;
    using CommonFileDlg::GetFileName;
    VokText GetFileName(int32_t index);
    int32_t GetFileCount() const { return m_names.Count(); }

    OPENFILENAMEW record;
};

class FileSaveAsForm : public CommonFileDlg
{
public:
    FileSaveAsForm(Window* parent, const char16_t* title, const char16_t* initialPath,
                   const char16_t* const* filters, int32_t filterIndex, bool multiple,
                   bool show = true);

    int32_t Show();
    // Gives the name the chosen filter's extension unless it has it.
    VokText AdjustName(const VokText& name) override;

    OPENFILENAMEW record;
};

#endif
