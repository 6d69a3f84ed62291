// ShellBrowser: the program's dialog for choosing a folder, with a prompt, a
// folder tree, an editable path and Select and Cancel buttons.
#ifndef VOK_APP_FOLDERBROWSER_H
#define VOK_APP_FOLDERBROWSER_H

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/dialogs/DialogTemplate.h"

class Control;
class ShellTreeView;

class ShellBrowser : public DialogFrame
{
public:
    static constexpr int32_t TemplateId = 1012;
    static constexpr uint16_t TreeId = 1232;
    static constexpr uint16_t PromptId = 1233;
    static constexpr uint16_t PathEditId = 1234;
    static constexpr uint16_t NewFolderId = 1348;
    static constexpr uint32_t RefreshCommand = 1803;

    // A start path that does not exist climbs to its nearest existing
    // ancestor; a file's folder is taken for a file.
    ShellBrowser(Window* parent, const char16_t* prompt, const char16_t* startPath,
                 const char16_t* title);
    ~ShellBrowser() override;

    intptr_t OnCommand(const WinMessage& message) override;
    intptr_t OnMessage(const WinMessage& message) override;
    intptr_t OnInitDialog(const WinMessage& message) override;
    int32_t Accept() override;

    void AddLocation(const char16_t* name, const char16_t* path);
    int32_t LocationCount() const { return m_locationNames.Count(); }
    // The chosen folder: slashes and a trailing slash once accepted.
    VokText GetPath() const { return m_selectedPath; }
    const VokText& GetStartFolder() const { return m_startFolder; }
    bool IsAccepted() const { return m_accepted != 0; }

    // Takes the tree's selected path (with backslashes) as the selection and
    // shows it in the path edit; true when it is not empty.
    bool UpdateFromTree();
    void OnSelectionChanged();
    void OnNewFolder();
    // Creates the folder name below the selection and selects it; false when
    // nothing is selected, the name is no plain folder name or the folder
    // could not be made.
    bool CreateSubFolder(const char16_t* name);
    // The folder tree while the dialog is open, else null.
    ShellTreeView* Tree() const { return m_tree; }

private:
    void EnableSelectButtons(bool enable);
    void RefuseTypedPath();

    VokText m_title;
    VokText m_prompt;
    VokText m_startFolder;
    VokText m_selectedPath;
    DynPtrArray<VokText> m_locationNames;
    DynPtrArray<VokText> m_locationPaths;
    int32_t m_accepted;
    void DeleteControls();

    ShellTreeView* m_tree;
    Control* m_pathEdit;
    Control* m_newFolderButton;
    // Wrappers made for OK and Cancel when the dialog has none.
    Control* m_madeButtons[2];
    // The start folder, standing in for the tree's selection while the
    // dialog has no window.
    VokText m_treePath;
    DialogTemplate m_dialogTemplate;
};

#endif
