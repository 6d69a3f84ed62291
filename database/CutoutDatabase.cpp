/*
 * Manages numbered cut-outs on top of the general section class. Callers use 1-based numbers,
 * while the entries array and the result of AddUnique are 0-based. Adding with reuse searches by
 * name and shape first and appends a copy only when nothing matches.
 */
#include "database/CutoutDatabase.h"

#include <new>

#include "database/VokDatabase.h"

namespace {

constexpr int32_t kTitleText = 2140;

} // namespace

CutoutDatabase::CutoutDatabase()
    : DbHolderSection(ClassIdValue, FileVersion, VokDatabase::SectionCutouts, kTitleText,
                      u"Cutouts.VOK")
{
    // Missing numbers read as the "none" text, with no source tag.
    m_placeholder.name.Clear();
    m_placeholder.source.Clear();
}

Storable* CutoutDatabase::Create()
{
    return new (std::nothrow) CutoutDatabase();
}

DbEntry* CutoutDatabase::DefaultEntry()
{
    return &m_placeholder;
}

bool CutoutDatabase::UsesOwnership() const
{
    return false;
}

CutoutInfo* CutoutDatabase::GetCutout(int32_t number, bool allowNull)
{
    // A record of another class in a slot counts as missing.
    DbEntry* raw = GetEntry(number, true);
    if (CutoutInfo* cutout = dynamic_cast<CutoutInfo*>(raw))
        return cutout;
    if (allowNull)
        return nullptr;
    // GetEntry would hand back a foreign record under its own number, so in that case a number
    // above the entry count is asked for instead. The cast relies on DefaultEntry giving a
    // CutoutInfo.
    return static_cast<CutoutInfo*>(GetEntry(raw ? CountEntries(true) + 1 : number, false));
}

int32_t CutoutDatabase::FreeNumber()
{
    // With slots 0 and 1 filled and slot 2 empty the result is 3. The slot is not reserved: until
    // it is filled, the next call gives the same number.
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (!entries.At(i))
            return i + 1;
    }
    entries.InsertAt(nullptr, -1);
    return entries.Count();
}

bool CutoutDatabase::DeleteCutout(int32_t number)
{
    DbEntry* entry = GetEntry(number, true);
    if (!entry || entry->IsInUse())
        return false;
    return RemoveEntry(number);
}

int32_t CutoutDatabase::FindMatch(const CutoutInfo* cutout, int32_t mode) const
{
    if (!cutout)
        return 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const CutoutInfo* held = dynamic_cast<const CutoutInfo*>(entries.Items()[i]);
        if (held && held->Matches(cutout, mode))
            return i + 1;
    }
    return 0;
}

int32_t CutoutDatabase::AddUnique(const CutoutInfo& cutout, bool reuse, bool save)
{
    if (reuse) {
        const int32_t found = FindMatch(&cutout, CutoutInfo::MatchShape);
        // FindMatch answers with a number and this method with an index, so a match in the first
        // slot is found as 1 and returned as 0.
        if (found > 0)
            return found - 1;
    }
    DbEntry* copy = cutout.Clone();
    if (!copy)
        return -1;
    // Always a new last slot: an empty slot may still be named by an item.
    entries.InsertAt(copy, -1);
    const int32_t index = entries.Count() - 1;
    VokDatabase* live = VokDatabase::Get();
    // Saving goes through the live database, so a section that belongs to another database is
    // changed in memory only.
    if (save && &live->cutouts == this)
        live->SaveSection(VokDatabase::SectionCutouts);
    return index;
}
