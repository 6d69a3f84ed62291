// The item's stored flat parts: adding (with merging of equal parts), parts
// read back from nests, the queries over them, clearing the catalogue flag
// and writing the parts as DXF files.
#include "item/ItemStruct.h"

#include <new>

#include "app/Application.h"
#include "app/ProgramPaths.h"
#include "core/Point2D.h"
#include "core/VokPath.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Part.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/StoredPart.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"

namespace {

// A nested part's number never stretches the list further than this.
constexpr int32_t StoredPartsMaxSlots = 100000;

// Parts cut on a lathe or as rotary pipe are not cut from sheet.
bool StoredPartsCutFromSheet(const StoredPart* stored)
{
    // Both tests are needed before the part is asked for its kind: AddNestedPart can leave null
    // slots in the list, and an entry can be without geometry.
    return stored && stored->part && !stored->IsLathePart() && !stored->IsRotaryPart();
}

// The number that follows the last '/' of the name, -1 without one.
int32_t StoredPartsNumberInName(const VokText& name)
{
    const char16_t* s = name.CStr();
    const char16_t* slash = nullptr;
    for (const char16_t* p = s; p && *p; ++p)
        if (*p == u'/')
            slash = p;
    if (!slash)
        return -1;
    int32_t n = 0;
    bool digits = false;
    // n is below 100000000 before each further digit, so the result never exceeds 999999999 and
    // fits an int32_t. Reading stops at the first other character: "A/12b" gives 12, while "A/"
    // has no digit and gives -1.
    for (const char16_t* p = slash + 1; *p >= u'0' && *p <= u'9' && n < 100000000; ++p) {
        n = n * 10 + (*p - u'0');
        digits = true;
    }
    return digits ? n : -1;
}

// Machine-ready copies: mode 5 for the CAM editions, else mode 2.
int32_t StoredPartsDxfMode()
{
    static const char16_t* const camEditions[] = {u"LURVEX", u"TAVRIN", u"MOSKELAN"};
    Application** app = Application::Instance();
    if (!app || !*app)
        return 2;
    const VokText& edition = (*app)->EditionName();
    for (const char16_t* name : camEditions)
        if (edition.EqualsNoCase(name))
            return 5;
    return 2;
}

} // namespace

// Takes over part: it is deleted when an equal entry absorbs it or no record can be made, and
// belongs to the new entry otherwise, so the caller goes on with the returned index and not the
// pointer. -1 means nothing was added.
int32_t ItemStruct::AddStoredPart(Part* part, int32_t partMaterial, int32_t partGauge,
                                  int32_t perItem, bool separateCount, bool select, bool merge,
                                  bool normalise)
{
    (void)select;
    if (!part)
        return -1;
    // This runs before the search, so the repositioned outline is the one compared and stored. A
    // part with grainFixed keeps its position.
    if (normalise && !part->grainFixed)
        part->SetPosition(Point2D(0, 0), 0, 0x0100 | 4, Part::CutProfile);
    const bool insulationPart = part->IsInsulationPart() != 0;

    if (merge) {
        for (int32_t i = 0; i < storedParts.Count(); ++i) {
            StoredPart* match = storedParts.Items()[i];
            if (!match || !match->part || match->material != partMaterial ||
                match->gauge != partGauge || (match->unlimited != 0) != separateCount ||
                (match->part->IsInsulationPart() != 0) != insulationPart ||
                !match->part->Equals(*part))
                continue;
            delete part;
            // quantity counts pieces per item, remaining the pieces for the whole item quantity.
            // An entry of 2 that gains 1 in an item of quantity 3 ends with quantity 3 and
            // remaining 9. An unlimited entry, or one with pieces in nests, keeps its counts, but
            // its index is still returned.
            if (!match->unlimited && match->nestedCount == 0) {
                match->quantity += perItem;
                match->remaining = match->quantity * quantity;
            }
            ClearSeamCaches();
            return i;
        }
    }

    StoredPart* stored = new (std::nothrow) StoredPart(this, part, partMaterial, partGauge, 0,
                                                       perItem, perItem * quantity,
                                                       separateCount ? 1 : 0);
    if (!stored) {
        delete part;
        return -1;
    }
    storedParts.InsertAt(stored, -1);
    const int32_t index = storedParts.Count() - 1;
    // The last slot is checked because the insertion itself reports nothing here; the index is
    // returned only when the new entry really is there.
    if (index < 0 || storedParts.Items()[index] != stored) {
        stored->part = part;
        delete stored;
        return -1;
    }
    stored->number = index + 1;
    // An insulation part gets a number like the others but is left out of partCount.
    if (!insulationPart)
        ++partCount;
    ClearSeamCaches();
    return index;
}

// Works on a clone, so part stays with the caller. Entries are matched by name alone: a second
// call with the same name raises nestedCount and adds nothing.
int32_t ItemStruct::AddNestedPart(const Part* part, int32_t partMaterial, int32_t partGauge)
{
    if (!part)
        return -1;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->part && stored->part->name.Equals(part->name)) {
            ++stored->nestedCount;
            ClearSeamCaches();
            return i;
        }
    }
    Part* copy = part->Clone(0);
    if (!copy)
        return -1;
    copy->SetPosition(Point2D(0, 0), 0, 0x0100 | 1, Part::CutProfile);
    StoredPart* stored = new (std::nothrow) StoredPart(this, copy, partMaterial, partGauge, 0, 1, 0, 0);
    if (!stored) {
        delete copy;
        return -1;
    }
    // Names count from 1 and slots from 0, so "A/12" asks for slot 11. A name without a number
    // gives -2 and "A/0" gives -1; both are appended instead.
    int32_t wanted = StoredPartsNumberInName(part->name) - 1;
    if (wanted >= 0 && wanted < StoredPartsMaxSlots) {
        // With 3 entries and slot 11 wanted, nine null slots are appended to reach a count of 12.
        // Loops over storedParts therefore have to expect null entries.
        if (wanted >= storedParts.Count())
            storedParts.AppendSlots(wanted + 1 - storedParts.Count(), nullptr);
        // An occupied slot is left to its part; the new one goes to the end and takes its number
        // from there.
        if (wanted < storedParts.Count() && storedParts.Items()[wanted] != nullptr)
            wanted = -1;
    } else {
        wanted = -1;
    }
    if (wanted >= 0)
        storedParts.At(wanted) = stored;
    else
        storedParts.InsertAt(stored, -1);
    const int32_t index = wanted >= 0 ? wanted : storedParts.Count() - 1;
    if (index < 0 || storedParts.Items()[index] != stored) {
        delete stored;
        return -1;
    }
    stored->nestedCount = 1;
    stored->number = (wanted >= 0 ? wanted : index) + 1;
    ++partCount;
    ClearSeamCaches();
    return index;
}

// Replaces one stored part by its pieces and keeps the original in an ExpandedPart, with the
// number, flags and angles CollapseExpandedPart needs to restore it. On success the item takes
// over what pieces and extras hold and empties both lists.
int32_t ItemStruct::ExpandStoredPart(int32_t index, DynPtrArray<Part>& pieces,
                                     DynPtrArray<Def>* extras, bool autoSplit, int32_t flags)
{
    StoredPart* stored = index >= 0 && index < storedParts.Count() ? storedParts.Items()[index]
                                                                  : nullptr;
    // All refusals come before the first change, so after a 0 the pieces still belong to the
    // caller. Pieces in nests refer to the stored part, and an unlimited part can only be
    // exchanged for a single piece.
    if (!stored || stored->item != this || stored->nestedCount > 0 || pieces.Count() == 0 ||
        (pieces.Count() >= 2 && stored->unlimited))
        return 0;
    int32_t autoSplitCount = 1;
    ExpandedPart* split = new (std::nothrow) ExpandedPart(this);
    if (!split)
        return 0;
    // The geometry moves to the split; clearing the old pointer leaves it with one owner.
    split->part = stored->part;
    stored->part = nullptr;
    split->number = stored->number;
    split->checkFlags = stored->checkFlags;
    split->parent = stored->expanded;
    split->pieceCount = pieces.Count();
    split->fixedAngle = stored->fixedAngle;
    split->angleFreedom = stored->angleFreedom;

    // A single piece reuses the entry in its place. The cached area and size belong to the old
    // outline and must be marked invalid.
    if (pieces.Count() == 1) {
        stored->part = pieces.Items()[0];
        stored->number = 1;
        stored->expanded = split;
        stored->areaValid = stored->sizeValid = 0;
    } else {
        autoSplitCount = pieces.Count();
        // The entry is taken out without being deleted, because it still serves as the template
        // for every piece below.
        storedParts.RemoveAt(index, false);
        for (int32_t k = 0; k < pieces.Count(); ++k) {
            Part* piece = pieces.Items()[k];
            if (flags != 0 && piece) {
                // The machine-ready copy of the piece is stored instead.
                stored->part = piece;
                // stored only borrows the piece so that MakePart can apply its settings. The
                // pointer is cleared again before stored is copied or deleted. If no separate copy
                // comes back, the piece itself is kept.
                Part* ready = stored->MakePart(flags);
                stored->part = nullptr;
                if (ready && ready != piece) {
                    delete piece;
                    piece = ready;
                }
            }
            StoredPart* copy = new (std::nothrow) StoredPart(*stored);
            if (!copy) {
                delete piece;
                continue;
            }
            copy->part = piece;
            copy->checkFlags = stored->checkFlags;
            copy->number = k + 1;
            copy->expanded = split;
            // The pieces take the place of the original in order: three pieces of entry 4 become
            // entries 4, 5 and 6.
            storedParts.InsertAt(copy, index + k);
        }
        if (storedParts.Owns())
            delete stored;
    }
    pieces.Clear();
    if (extras) {
        for (int32_t i = 0; i < extras->Count(); ++i)
            if (Def* extra = extras->Items()[i])
                split->splitLines.InsertAt(extra, -1);
        extras->Clear();
    }
    // Splits are appended, so the split of a piece comes after the split that made the piece.
    // CollapseExpandedPart relies on this order.
    expandedParts.InsertAt(split, -1);
    ClearSeamCaches();
    // Each new stored part is split again for its sheet, from the last so
    // that the indexes of the earlier ones stay.
    if (autoSplit)
        for (int32_t k = autoSplitCount - 1; k >= 0; --k)
            AutoSplitStoredPart(index + k);
    return 1;
}

// Puts the original part back in place of its pieces. Null means the split could not be collapsed,
// for instance because a piece is placed in a nest.
StoredPart* ItemStruct::CollapseExpandedPart(int32_t index)
{
    ExpandedPart* split = index >= 0 && index < expandedParts.Count() ? expandedParts.Items()[index]
                                                                     : nullptr;
    if (!split)
        return nullptr;
    // Splits of the pieces go first.
    for (int32_t j = expandedParts.Count() - 1; j > index; --j) {
        // The recursive call removes entry j and nothing before it, so index stays valid while j
        // runs down.
        ExpandedPart* inner = expandedParts.Items()[j];
        if (inner && inner->parent == split && !CollapseExpandedPart(j))
            return nullptr;
    }
    int32_t first = -1, count = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (!stored || stored->expanded != split)
            continue;
        // Pieces placed in nests keep their stored parts.
        if (stored->nestedCount > 0)
            return nullptr;
        if (first < 0)
            first = i;
        ++count;
    }
    if (first < 0)
        return nullptr;
    StoredPart* restored = storedParts.Items()[first];
    if (count == 1) {
        delete restored->part;
        restored->part = nullptr;
        restored->areaValid = restored->sizeValid = 0;
    } else {
        // The template is copied before the pieces, itself among them, are deleted.
        StoredPart* copy = new (std::nothrow) StoredPart(*restored);
        if (!copy)
            return nullptr;
        for (int32_t i = storedParts.Count() - 1; i >= first; --i) {
            StoredPart* stored = storedParts.Items()[i];
            if (stored && stored->expanded == split)
                storedParts.RemoveAt(i, true);
        }
        storedParts.InsertAt(copy, first);
        restored = copy;
    }
    // The part must leave the split before the split is deleted below.
    restored->part = split->part;
    split->part = nullptr;
    restored->number = split->number;
    restored->checkFlags = split->checkFlags;
    restored->fixedAngle = split->fixedAngle;
    restored->angleFreedom = split->angleFreedom;
    restored->nestAngle = StoredPart::FreeAngle;
    restored->expanded = split->parent;
    // Splits that hung on this one are tied to its parent, so no link to the deleted split
    // remains.
    for (int32_t i = 0; i < expandedParts.Count(); ++i)
        if (ExpandedPart* other = expandedParts.Items()[i])
            if (other->parent == split)
                other->parent = split->parent;
    // Splits after this one were collapsed first, so it is still at index.
    expandedParts.RemoveAt(index, true);
    ClearSeamCaches();
    return restored;
}

bool ItemStruct::HasExpandedParts() const
{
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        const StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->expanded)
            return true;
    }
    return false;
}

// The area is per item: two pieces of area 0.5 add 1.0, whatever the item's own quantity is.
double ItemStruct::GetCutArea()
{
    double sum = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (StoredPartsCutFromSheet(stored))
            sum += stored->part->GetArea() * stored->quantity;
    }
    return sum;
}

// Returns the earlier flag. Setting it changes nothing else; clearing it also resets material,
// gauge, specification, locks and number.
int32_t ItemStruct::SetCatalogue(bool flag)
{
    const int32_t previous = catalogue;
    catalogue = flag ? 1 : 0;
    if (flag)
        return previous;
    // Without a pattern the stored parts are left alone.
    if (pattern)
        DropUnnestedParts();
    material = -1;
    gauge = -1;
    specification = 0;
    specLock = 0;
    insSpecLock = 0;
    number.Clear();
    return previous;
}

void ItemStruct::DropUnnestedParts()
{
    // Parts with pieces placed in nests stay, with the splits they came
    // from: the nests still refer to them.
    DynPtrArray<ExpandedPart> keptSplits;
    for (int32_t i = storedParts.Count() - 1; i >= 0; --i) {
        StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->nestedCount > 0) {
            // The whole parent chain is kept, since each split points to the one it came from.
            for (ExpandedPart* split = stored->expanded; split; split = split->parent)
                keptSplits.AddUnique(split);
            continue;
        }
        storedParts.RemoveAt(i, true);
    }
    for (int32_t i = expandedParts.Count() - 1; i >= 0; --i) {
        ExpandedPart* split = expandedParts.Items()[i];
        bool kept = false;
        for (int32_t k = 0; k < keptSplits.Count() && !kept; ++k)
            kept = keptSplits.Items()[k] == split;
        if (!kept)
            expandedParts.RemoveAt(i, true);
    }
    // Null slots were removed as well, so the count covers just the nested parts.
    partCount = storedParts.Count();
}

// Lengths and their flags are cleared together, so an old length cannot pass for a known one once
// the parts change.
void ItemStruct::ClearSeamCaches()
{
    if (sealant) {
        sealant->length = 0;
        sealant->lengthFixed = 0;
    }
    DynPtrArray<SeamDef>* lists[] = {&seams, &skinSeams};
    for (DynPtrArray<SeamDef>* list : lists)
        for (int32_t i = 0; i < list->Count(); ++i)
            if (SeamDef* seam = list->Items()[i]) {
                seam->length = 0;
                seam->lengthKnown = 0;
            }
}

int32_t ItemStruct::WriteDxfFiles(const char16_t* baseName, bool asIs, bool machineReady)
{
    VokText base;
    if (baseName) {
        base = baseName;
    } else {
        VokText folder;
        GetProgramPath(folder, 15, nullptr, false, true);
        base = folder;
        if (!base.IsEmpty() && base.LastChar() != u'/' && base.LastChar() != u'\\')
            base += u'/';
        base += MakeFileName(number.CStr(), false);
    }

    // Every piece gets a file of its own: the number is left out only when
    // exactly one piece is written in all.
    int32_t pieces = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        const StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->part && stored->quantity > 0)
            pieces += stored->quantity;
    }
    // A second slot turns numbering on even when it is empty or has quantity 0.
    const bool numbered = storedParts.Count() > 1 || pieces > 1;
    const int32_t mode = StoredPartsDxfMode();

    int32_t fileNumber = 0;
    int32_t written = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (!stored || !stored->part || stored->quantity <= 0)
            continue;
        // MakePart may hand back the stored part itself, hence the comparison before the delete
        // below.
        Part* ready = machineReady ? stored->MakePart(mode) : stored->part;
        if (!ready)
            continue;
        for (int32_t j = 0; j < stored->quantity; ++j) {
            // Numbers run on across parts: quantities 3 and 2 give files 1 to 3, then 4 and 5. A
            // failed write still uses up its number but is not counted in written.
            ++fileNumber;
            VokText name;
            if (numbered)
                name.Format(u"%s-%i.DXF", base.CStr(), fileNumber);
            else
                name.Format(u"%s.DXF", base.CStr());
            if (ready->WriteDxfFile(name.CStr(), asIs, 0))
                ++written;
        }
        if (ready != stored->part)
            delete ready;
    }
    return written;
}
