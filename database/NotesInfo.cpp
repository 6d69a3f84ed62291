/*
 * Owns a list of note texts and looks them up, copies them and stores them, giving null slots a
 * substitute text so that positions and counts hold.
 */
#include "database/NotesInfo.h"

#include <new>

#include "core/UiText.h"
#include "persist/StoreArchive.h"

NotesInfo::~NotesInfo() = default;

Storable* NotesInfo::Create()
{
    return new (std::nothrow) NotesInfo();
}

VokText& NotesInfo::GetNote(int32_t index)
{
    if (index >= 0 && index < notes.Count() && notes.At(index))
        return *notes.At(index);
    // One object serves every failed lookup and is refilled each time, so text written to it is
    // lost at the next miss.
    static VokText missing;
    missing = UiText(162);
    return missing;
}

NotesInfo& NotesInfo::CopyFrom(const NotesInfo& other)
{
    // Copying from itself would otherwise delete the notes before they are read.
    if (&other == this)
        return *this;
    notes.DeleteAll(true);
    notes.Clear();
    for (int32_t i = 0; i < other.notes.Count(); ++i) {
        const VokText* note = other.notes.Items()[i];
        notes.InsertAt(new VokText(note ? *note : VokText(UiText(162))), -1);
    }
    fileName = other.fileName;
    return *this;
}

void NotesInfo::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        notes.DeleteAll(true);
        notes.Clear();
        int32_t count = 0;
        archive.Transfer(count);
        if (count < 0 || count > MaxStoredCount || !archive.CountFits(count, 4)) {
            if (!archive.HasError())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            VokText* note = new VokText();
            archive.TransferText(*note);
            notes.InsertAt(note, -1);
        }
    } else {
        int32_t count = notes.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            // A null slot is written as an empty text, so that the number of texts matches the
            // stored count.
            VokText empty;
            archive.TransferText(notes.At(i) ? *notes.At(i) : empty);
        }
    }
    archive.EndObject();
}
