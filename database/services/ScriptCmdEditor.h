// ScriptCmdEditor: the dialog that edits the script of a service button: the
// available commands on the left, the button's script lines in order on the
// right, with add, remove and move. OK writes the lines into the button.
#ifndef VOK_DATABASE_SERVICES_SCRIPTCMDEDITOR_H
#define VOK_DATABASE_SERVICES_SCRIPTCMDEDITOR_H

#include <windows.h>

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class ScriptCmds;

class ScriptCmdEditor : public FormDialog
{
public:
    enum : int32_t {
        IdCommands = 7674, IdLines = 7673, IdAdd = 7675, IdRemove = 7676, IdUp = 7677,
        IdDown = 7679, IdSpare = 7678
    };
    static constexpr int32_t MaxCommands = 23;
    static constexpr int32_t UnknownText = 136;

    // The button and the names stay the caller's; names may be null.
    ScriptCmdEditor(Window* parent, ScriptCmds* button, const DynPtrArray<VokText>* commandNames);
    ~ScriptCmdEditor() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Replaces the button's script with the lines listed.
    int32_t Accept() override;

    // The text of line i: its own text, else its command's name in the list
    // of the database in use, else text 136.
    static VokText LineText(ScriptCmds& button, int32_t line);

    void FillLines();
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int32_t step);

private:
    HWND List(int32_t id) const;
    VokText NameOf(int32_t code) const;

    ScriptCmds* m_button;
    const DynPtrArray<VokText>* m_names;
};

#endif
