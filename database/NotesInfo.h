// NotesInfo: a list of note texts that entries pick from; the database's
// notes section and the estimating set-up each hold one.
#ifndef VOK_DATABASE_NOTESINFO_H
#define VOK_DATABASE_NOTESINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class NotesInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 5029801;
    // Most notes read from a stream (bounds a damaged count).
    static constexpr int32_t MaxStoredCount = 1000000;

    NotesInfo() = default;
    ~NotesInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // A shared text set to text 162 for an index outside the list.
    VokText& GetNote(int32_t index);
    NotesInfo& CopyFrom(const NotesInfo& other);
    int32_t Count() const { return notes.Count(); }
    void Add(const VokText& note) { notes.InsertAt(new VokText(note), -1); }

    DynPtrArray<VokText> notes{true};
    VokText fileName;   // not stored

private:
    NotesInfo(const NotesInfo&) = delete;
    NotesInfo& operator=(const NotesInfo&) = delete;
};

#endif
