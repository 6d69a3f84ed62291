/*
 * Fills the combo's list from a NotesInfo once, in the constructor, before Load is called.
 */
#include "database/NotesCombo.h"

#include "database/NotesInfo.h"
#include "database/VokDatabase.h"

NotesCombo::NotesCombo(DialogFrame* dialog, int32_t controlId, VokText* boundText,
                       NotesInfo* notesIn)
    : ComboBoxFull(dialog, controlId, boundText, nullptr), notes(notesIn)
{
    if (!notes) {
        VokDatabase* db = VokDatabase::Get();
        notes = db ? db->notes : nullptr;
    }
    // With neither a given list nor a database, nothing is added.
    if (notes) {
        for (int32_t i = 0; i < notes->Count(); ++i)
            AddString(notes->GetNote(i).CStr());
    }
    Load();
}

NotesCombo::~NotesCombo() = default;
