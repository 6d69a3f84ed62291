// NotesCombo: an editable combo bound to a text whose list offers the notes
// of a notes list (the database's notes section when none is given).
#ifndef VOK_DATABASE_NOTESCOMBO_H
#define VOK_DATABASE_NOTESCOMBO_H

#include "gui/controls/ComboBox.h"

class NotesInfo;

class NotesCombo : public ComboBoxFull
{
public:
    NotesCombo(DialogFrame* dialog, int32_t controlId, VokText* boundText, NotesInfo* notes);
    ~NotesCombo() override;

    NotesInfo* GetNotes() const { return notes; }

private:
    NotesInfo* notes;
};

#endif
