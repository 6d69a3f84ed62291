// Bringing an item up to date after its dims, options or specification
// changed: the set-up again, the records brought to the pattern's counts,
// the development and the taking over of the developed parts; the end sizes
// handed to connectors, dampers and support; the stiffener list.
#include "item/ItemStruct.h"

#include <windows.h>

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/DbValues.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/CatLibList.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ConnDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemSpecItem.h"
#include "item/SilencerDef.h"
#include "item/StiffenerDef.h"
#include "item/SubAssemblyInfo.h"
#include "item/SupportDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/Pattern3D.h"


namespace {

// Category bit of items whose stored parts are kept when the item is
// developed again.
constexpr int32_t kKeepsStoredParts = 0x80;

// A developed part about to be stored: its outlines closed and measured,
// its lathe cut counted or plain as the item says, and marked as rotary
// pipe when the item is cut on a rotary machine and the part has a pipe.
void UpdatePrepareTakenPart(Part& part, bool countLathe, bool rotaryItem)
{
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (island && island->cutSide == Island::Outer && island->IsActive())
            island->Close();
    }
    part.Invalidate(true, true, true);
    Box2D box;
    part.GetBounds(box, Part::CutProfile);
    part.GetArea();
    part.SetLatheCutMode(countLathe);
    if (rotaryItem && part.rotaryPipe)
        part.partKind = StoredPart::KindRotary;
}

// The records of an item whose parts are in nests, brought to its pattern
// without developing; false without a pattern or for an item that is not
// catalogued.
bool UpdateRefreshRecordsOnly(ItemStruct& item)
{
    Pattern* pattern = item.pattern;
    if (!pattern)
        return false;
    pattern->SetItem(&item);
    if (!item.catalogue)
        return false;
    if (item.cutType == 0)
        item.cutType = pattern->GetItemKind();
    item.RebuildEnds();
    item.SyncSplitters();
    item.SyncAirturns();
    item.SyncSupport();
    item.SyncStiffeners();
    item.UpdateSealant();
    if (pattern->RecalculateOnAttach() || pattern->CalculateOnAttach())
        pattern->Calculate(0);
    return true;
}

// Builds the model once more and throws the new one away; the model held
// before stays the pattern's.
void UpdateTrialModel(Pattern* pattern)
{
    Pattern3D* kept = pattern->model3D;
    pattern->model3D = nullptr;
    pattern->MakeModel3D();
    if (pattern->model3D) {
        // A model a cache entry holds is only released.
        if (!Pattern::releaseSharedModel || Pattern::releaseSharedModel(pattern) < 0)
            delete pattern->model3D;
    }
    pattern->model3D = kept;
}

} // namespace

int32_t ItemStruct::GetPlacedPartCount() const
{
    int32_t placed = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i)
        if (const StoredPart* part = storedParts.Items()[i])
            placed += part->nestedCount;
    return placed;
}

bool ItemStruct::RebuildItem(bool develop, bool currentSize, bool takeOffSpecification,
                             bool showMessages, double developValue)
{
    // Parts already in nests are never developed again.
    if (GetPlacedPartCount() != 0) {
        if (!UpdateRefreshRecordsOnly(*this))
            return false;
        for (int32_t i = 0; subAssembly && i < subAssembly->Count(); ++i) {
            ItemStruct* sub = subAssembly->GetSubItem(i);
            if (!sub || !UpdateRefreshRecordsOnly(*sub))
                return false;
        }
        return true;
    }

    VokText message;
    bool result = Update(true, takeOffSpecification, currentSize, true, &message);
    if (!result && showMessages && !message.IsEmpty()) {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(9067), message.CStr());
        UiMessageBox(text.CStr(), UiText(251), MB_ICONEXCLAMATION, 0, nullptr);
    }

    // A product-linked item takes its entry again; a length given by the
    // user outlives the entry.
    if (productLinked && !product)
        RefreshProductFromFile();
    if (productLinked && product && pattern) {
        int32_t found = -1;
        for (int32_t e = 0; e < product->EntryCount() && found < 0; ++e)
            if (const CatItemEntry* entry = product->GetEntry(e))
                if (entry->name == description)
                    found = e;
        if (found >= 0) {
            int32_t lengthDim = -1;
            double length = 0;
            if (IsCostedByLength() || pattern->HasStandardLength())
                lengthDim = pattern->GetLengthDim(&length);
            result = ApplyProductEntry(found, false) != 0;
            const PatternDim* dim = pattern->GetDim(lengthDim);
            if (dim && dim->value != PatternDim::ChoiceBase)
                pattern->SetInputDimValue(lengthDim, length);
        }
    }
    if (pattern)
        pattern->EnsureSetUp();
    if (!result)
        return false;

    if (!pattern || !develop) {
        catalogue = 1;
        return true;
    }
    pattern->Calculate(0);
    if (!pattern->CheckDimsAndReport(1, showMessages, nullptr))
        return false;
    UpdateTrialModel(pattern);
    pattern->SetDevelopValue(developValue);
    if (!pattern->DevelopAll(0, nullptr))
        return false;
    TakePattern(pattern, true, true);
    catalogue = 1;
    return true;
}

int32_t ItemStruct::UpdateAndCheckOversize()
{
    UpdateItem(true, 0);
    bool toCut = false;
    for (int32_t i = 0; i < storedParts.Count() && !toCut; ++i)
        if (const StoredPart* part = storedParts.Items()[i])
            toCut = part->remaining > 0;
    if (!toCut)
        return 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i)
        if (StoredPart* part = storedParts.Items()[i])
            if (const int32_t answer = part->CheckOversize(false, nullptr, 0))
                return answer;
    return 0;
}

void ItemStruct::TakePattern(Pattern* developed, bool setCatalogue, bool takeParts)
{
    if (!developed)
        return;
    categoryFlags = developed->GetCategory();
    const bool keepsParts = (categoryFlags & kKeepsStoredParts) != 0;
    if (!keepsParts) {
        partCount = 0;
        storedParts.DeleteAll();
        expandedParts.DeleteAll();
    }

    savedDimValues.RemoveAll();
    savedOptionValues.RemoveAll();
    for (int32_t i = 0; i < developed->GetDimCount(); ++i)
        if (developed->IsDimUsed(i) && developed->IsDimInput(i))
            savedDimValues.InsertAt(developed->GetDim(i)->value, -1);
    for (int32_t i = 0; i < developed->GetOptionCount(); ++i)
        if (developed->IsOptionUsed(i) && !developed->IsOptionHidden(i))
            savedOptionValues.InsertAt(developed->GetOptionValue(i), -1);

    if (developed != pattern) {
        delete pattern;
        pattern = developed;
    }
    pattern->SetItem(this);

    DynPtrArray<Part>* parts = pattern->parts;
    if (takeParts && parts && parts->Count() > 0) {
        // Splits go back into their stored parts before new parts come.
        if (keepsParts)
            while (expandedParts.Count() > 0 && CollapseExpandedPart(0))
                ;
        const int32_t count = parts->Count();
        for (int32_t i = 0; i < count; ++i) {
            Part* part = parts->Items()[i];
            if (!part)
                continue;
            parts->Items()[i] = nullptr;
            if (keepsParts) {
                AddStoredPart(part, material, gauge, 1, false, false, false, true);
                continue;
            }
            UpdatePrepareTakenPart(*part, latheCut != 0, rotary == 2);
            const int32_t partMaterial = part->material >= 0 ? part->material : material;
            const int32_t partGauge = part->gauge >= 0 ? part->gauge : gauge;
            const bool developedHere = i >= pattern->partFlags.Count() || pattern->partFlags.At(i) != 0;
            const int32_t perItem = developedHere ? (part->quantity > 1 ? part->quantity : 1) : 0;
            AddStoredPart(part, partMaterial, partGauge, perItem, false, false, false, true);
        }
        // Every slot was taken over: nothing is deleted here.
        parts->DeleteAll();
        if (keepsParts) {
            for (int32_t i = 0; i < storedParts.Count(); ++i) {
                StoredPart* stored = storedParts.Items()[i];
                if (!stored)
                    continue;
                stored->material = material;
                stored->gauge = gauge;
                stored->remaining = stored->quantity * quantity;
            }
        }
    }
    if (setCatalogue)
        catalogue = 1;

    if (doubleWall)
        insulation.status = InsulationInfo::StatusOutside;
    // The database has no setting yet that keeps insulation parts for
    // cutting, so they are only measured.
    insulation.BuildParts(*this, false);
    ClearSeamCaches();
}

int32_t (*ItemStruct::specApplier)(ItemStruct* item, const SpecInfo* spec) = &ItemSpecItem::Apply;

namespace {

// The entry a specification number names in the database; null for none.
// The special insulation number stands for taking the insulation off.
const SpecInfo* ItemUpdateNamedSpec(SpecDatabase& specs, int32_t number)
{
    const bool special =
        number == DbValue::SpecialSpec && specs.Kind() == SpecDatabase::KindInsulation;
    return number >= 1 || special ? specs.GetSpec(number, true) : nullptr;
}

} // namespace

int32_t ItemStruct::ApplySpecifications(bool apply)
{
    VokDatabase* db = apply && specApplier ? VokDatabase::Get() : nullptr;
    int32_t answer = 0;
    if (const SpecInfo* ins = db ? ItemUpdateNamedSpec(db->insulationSpecs, insSpec) : nullptr) {
        answer = specApplier(this, ins);
    } else if (pattern) {
        for (int32_t i = 0; i < skinConnectors.Count(); ++i) {
            ApplyEndSize(i, -1, true, false);
            if (ConnDef* c = skinConnectors.Items()[i])
                c->endSize = ConnDef::NoEndSize;
        }
    }
    if (const SpecInfo* spec = db ? ItemUpdateNamedSpec(db->specs, specification) : nullptr)
        return specApplier(this, spec);
    if (!pattern)
        return answer;
    for (int32_t i = 0; i < connectors.Count(); ++i)
        ApplyEndSize(i, -1, false, true);
    for (int32_t i = 0; i < dampers.Count(); ++i)
        ApplyDamperSize(i, -1);
    if (silencer)
        silencer->SetSizes(pattern->GetDimValueOrZero(silencer->dimA),
                           pattern->GetDimValueOrZero(silencer->dimB),
                           pattern->GetDimValueOrZero(silencer->dimC));
    UpdateSupport();
    return answer;
}

void ItemStruct::SyncStiffeners()
{
    const int32_t wanted = pattern ? pattern->GetStiffenerCount() : 0;
    const int32_t side = pattern ? pattern->GetStiffenerMode() : 1;
    for (int32_t i = 0; i < stiffeners.Count(); ++i)
        if (StiffenerDef* record = stiffeners.Items()[i])
            record->sideStiffening = side;
    if (wanted <= 0) {
        stiffeners.DeleteAll();
    } else {
        while (stiffeners.Count() < wanted) {
            StiffenerDef* record = new (std::nothrow) StiffenerDef(side);
            if (!record)
                break;
            stiffeners.InsertAt(record, -1);
        }
        while (stiffeners.Count() > wanted) {
            const int32_t last = stiffeners.Count() - 1;
            delete stiffeners.RemoveAt(last, true);
        }
    }
    UpdateStiffeners();
}
