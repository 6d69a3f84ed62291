// FormDialog: the dialog of data-entry windows. Loads its data controls from
// their bound variables, checks them on OK and stores them only when all pass;
// remembers acceptance and modification; hides and closes up rows of disabled
// controls (row compaction).
#ifndef VOK_GUI_FORMDIALOG_H
#define VOK_GUI_FORMDIALOG_H

#include "gui/dialogs/DialogFrame.h"

class DataStore;

class FormDialog : public DialogFrame
{
public:
    FormDialog(Window* parent, const ResourceRef& dialogTemplate, bool handlesOk,
               bool handlesCancel);
    // In-memory template (tests); not owned.
    FormDialog(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
               bool handlesCancel);
    ~FormDialog() override;

    LRESULT OnMessage(const WinMessage& message) override;
    // 1: a control refused (focused, the dialog flashed); 0: all stored.
    int32_t Accept() override;
    // The first enabled, editable data control whose check fails, or null.
    virtual Window* FindInvalidField();

    // Loads every data control; the first whose loaded value fails, or null.
    Window* LoadControls();
    // The control that refused (nothing stored), or null after storing all.
    Window* ValidateControls();

    // Hides rows without enabled controls and closes the gaps; with resize
    // the dialog shrinks by the gaps. Returns the pixels removed.
    int32_t CompactRows(bool resize);
    void RestoreRows(bool resize);
    void ShowRowOf(HWND window);
    void HideRowOf(HWND window);
    const DialogRowSet& Rows() const { return m_rows; }

    bool IsAccepted() const { return m_accepted != 0; }
    bool IsModified() const { return m_modified != 0; }

    // The data store of a data control of the dialog, or null.
    static DataStore* StoreOf(Window* window);

protected:
    int32_t m_accepted;
    int32_t m_modified;

private:
    void SetRowShown(HWND window, bool show);
};

#endif
