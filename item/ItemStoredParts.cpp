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
#include "geometry/flat/StoredPart.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"

namespace {

// A nested part's number never stretches the list further than this.
constexpr int32_t StoredPartsMaxSlots = 100000;

// Parts cut on a lathe or as rotary pipe are not cut from sheet.
bool StoredPartsCutFromSheet(const StoredPart* stored)
{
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

int32_t ItemStruct::AddStoredPart(Part* part, int32_t partMaterial, int32_t partGauge,
                                  int32_t perItem, bool separateCount, bool select, bool merge,
                                  bool normalise)
{
    (void)select;
    if (!part)
        return -1;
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
    if (index < 0 || storedParts.Items()[index] != stored) {
        stored->part = part;
        delete stored;
        return -1;
    }
    stored->number = index + 1;
    if (!insulationPart)
        ++partCount;
    ClearSeamCaches();
    return index;
}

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
    int32_t wanted = StoredPartsNumberInName(part->name) - 1;
    if (wanted >= 0 && wanted < StoredPartsMaxSlots) {
        if (wanted >= storedParts.Count())
            storedParts.AppendSlots(wanted + 1 - storedParts.Count(), nullptr);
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

bool ItemStruct::HasExpandedParts() const
{
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        const StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->expanded)
            return true;
    }
    return false;
}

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

int32_t ItemStruct::SetCatalogue(bool flag)
{
    const int32_t previous = catalogue;
    catalogue = flag ? 1 : 0;
    if (flag)
        return previous;
    if (pattern) {
        storedParts.DeleteAll(true);
        storedParts.Clear();
        expandedParts.DeleteAll(true);
        expandedParts.Clear();
        partCount = 0;
    }
    material = -1;
    gauge = -1;
    specification = 0;
    specLock = 0;
    insSpecLock = 0;
    number.Clear();
    return previous;
}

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
    const bool numbered = storedParts.Count() > 1 || pieces > 1;
    const int32_t mode = StoredPartsDxfMode();

    int32_t fileNumber = 0;
    int32_t written = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (!stored || !stored->part || stored->quantity <= 0)
            continue;
        Part* ready = machineReady ? stored->MakePart(mode) : stored->part;
        if (!ready)
            continue;
        for (int32_t j = 0; j < stored->quantity; ++j) {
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
