/*
 * Holds one catalogue row as plain values plus an optional model that the entry owns through a raw
 * pointer. Copying is deep: the copy constructor and Clone both go through Assign, which replaces
 * the model by a clone. Serialise uses one sequence of transfers for both directions and, when
 * reading, converts two older forms, a numeric id and a model stored inline. Equals and
 * AddToChecksum walk the same value fields, but the checksum takes in the whole model where Equals
 * looks at its point.
 */
#include "database/cad/CatItemEntry.h"

#include <new>

#include "core/Checksum64.h"
#include "database/cad/ModelData.h"
#include "persist/StoreArchive.h"

namespace {

// Transfers the count and then the values. When reading, the old contents go first; a count that
// is zero, negative or refused by CountFits leaves the list empty, and an archive error ends the
// loop early.
void CatEntryValues(StoreArchive& archive, DynArray<double>& values)
{
    int32_t n = values.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferDouble(values.At(i));
        return;
    }
    values.RemoveAll();
    if (n <= 0 || !archive.CountFits(n, 8))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        double value = 0;
        archive.TransferDouble(value);
        values.InsertAt(value, -1);
    }
}

// Same scheme as CatEntryValues, with texts as the elements.
void CatEntryTexts(StoreArchive& archive, DynArray<VokText>& texts)
{
    int32_t n = texts.Count();
    archive.Transfer(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i)
            archive.TransferText(texts.At(i));
        return;
    }
    texts.RemoveAll();
    if (n <= 0 || !archive.CountFits(n, 4))
        return;
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        VokText text;
        archive.TransferText(text);
        texts.InsertAt(text, -1);
    }
}

// Compares position by position and exactly, without a tolerance: 1.0 and 1.0000001 differ, and a
// NaN differs even from itself.
bool CatEntrySameValues(const DynArray<double>& a, const DynArray<double>& b)
{
    if (a.Count() != b.Count())
        return false;
    auto& x = const_cast<DynArray<double>&>(a);
    auto& y = const_cast<DynArray<double>&>(b);
    for (int32_t i = 0; i < a.Count(); ++i)
        if (!(x.At(i) == y.At(i)))
            return false;
    return true;
}

bool CatEntrySameTexts(const DynArray<VokText>& a, const DynArray<VokText>& b)
{
    if (a.Count() != b.Count())
        return false;
    auto& x = const_cast<DynArray<VokText>&>(a);
    auto& y = const_cast<DynArray<VokText>&>(b);
    for (int32_t i = 0; i < a.Count(); ++i)
        if (!x.At(i).EqualsExact(y.At(i)))
            return false;
    return true;
}

// The count goes in ahead of the values so that neighbouring lists stay apart: dims 1, 2 with
// option 3 feed the sum differently from dim 1 with options 2, 3.
void CatEntrySumValues(Checksum64& sum, DynArray<double>& values, int32_t decimals)
{
    sum.AddInt(values.Count());
    for (int32_t i = 0; i < values.Count(); ++i)
        sum.AddReal(values.At(i), decimals);
}

void CatEntrySumTexts(Checksum64& sum, DynArray<VokText>& texts)
{
    sum.AddInt(texts.Count());
    for (int32_t i = 0; i < texts.Count(); ++i)
        sum.AddText(texts.At(i).CStr());
}

} // namespace

CatItemEntry::CatItemEntry()
    : model(nullptr), area(0), weight(0), boughtOut(0), flowMin(0), flowMax(0)
{
}

// The model pointer has to be null before Assign runs, because Assign deletes whatever model it
// finds.
CatItemEntry::CatItemEntry(const CatItemEntry& other)
    : Storable(), model(nullptr), area(0), weight(0), boughtOut(0), flowMin(0), flowMax(0)
{
    Assign(other);
}

CatItemEntry::~CatItemEntry()
{
    delete model;
}

Storable* CatItemEntry::Create()
{
    return new (std::nothrow) CatItemEntry();
}

CatItemEntry* CatItemEntry::Clone() const
{
    return new (std::nothrow) CatItemEntry(*this);
}

void CatItemEntry::DeleteModel()
{
    delete model;
    model = nullptr;
}

void CatItemEntry::Assign(const CatItemEntry& other)
{
    if (&other == this)
        return;
    name = other.name;
    dimValues = other.dimValues;
    optionValues = other.optionValues;
    area = other.area;
    weight = other.weight;
    alias = other.alias;
    orderCode = other.orderCode;
    cadBlock = other.cadBlock;
    databaseId = other.databaseId;
    boughtOut = other.boughtOut;
    customNames = other.customNames;
    customValues = other.customValues;
    flowMin = other.flowMin;
    flowMax = other.flowMax;
    // The old model goes before the new one is cloned. If the source has none, the pointer stays
    // null as DeleteModel left it.
    DeleteModel();
    if (other.model)
        model = other.model->Clone();
}

void CatItemEntry::Clear()
{
    dimValues.RemoveAll();
    optionValues.RemoveAll();
    customNames.RemoveAll();
    customValues.RemoveAll();
    name.Clear();
    alias.Clear();
    orderCode.Clear();
    cadBlock.Clear();
    databaseId.Clear();
    area = weight = flowMin = flowMax = 0;
    boughtOut = 0;
    // The model object stays allocated, so whether the entry has a model does not change; a caller
    // that wants it gone calls DeleteModel as well.
    if (model)
        model->Clear();
}

bool CatItemEntry::Equals(const CatItemEntry& other) const
{
    if (!name.EqualsExact(other.name) || !(area == other.area) || !(weight == other.weight) ||
        !alias.EqualsExact(other.alias) || !databaseId.EqualsExact(other.databaseId) ||
        !orderCode.EqualsExact(other.orderCode) || !cadBlock.EqualsExact(other.cadBlock) ||
        boughtOut != other.boughtOut)
        return false;
    if (!CatEntrySameValues(dimValues, other.dimValues) ||
        !CatEntrySameValues(optionValues, other.optionValues) ||
        !CatEntrySameTexts(customNames, other.customNames) ||
        !CatEntrySameTexts(customValues, other.customValues))
        return false;
    // An entry with a model never equals one without, even when the model is empty. Past this test
    // both pointers are set or both are null, so checking one is enough.
    if ((model != nullptr) != (other.model != nullptr))
        return false;
    if (model && !(model->point.x == other.model->point.x && model->point.y == other.model->point.y &&
                   model->point.z == other.model->point.z))
        return false;
    return flowMin == other.flowMin && flowMax == other.flowMax;
}

void CatItemEntry::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.TransferText(name);
    archive.NextSection();
    CatEntryValues(archive, dimValues);
    CatEntryValues(archive, optionValues);
    archive.TransferDouble(area);
    archive.TransferDouble(weight);
    archive.TransferText(alias);
    archive.TransferText(orderCode);
    archive.TransferText(cadBlock);
    // Writing puts 0 here. When reading, an older numeric id is used only if the text id further
    // on is empty: 42 becomes "42".
    int32_t legacyId = 0;
    archive.Transfer(legacyId);
    archive.Transfer(boughtOut);
    CatEntryTexts(archive, customNames);
    CatEntryTexts(archive, customValues);
    archive.TransferText(databaseId);
    if (reading && databaseId.IsEmpty() && legacyId != 0)
        databaseId.Format(u"%i", legacyId);
    // Older streams kept the model inline here; it is written empty now.
    ModelData inlineModel;
    archive.TransferObject(&inlineModel);
    int32_t hasModel = model ? 1 : 0;
    archive.Transfer(hasModel);
    if (reading) {
        DeleteModel();
        if (hasModel == 1) {
            Storable* made = archive.ReadNewObjectSkipping();
            // An object of another class gives null in the cast and is deleted here, since nothing
            // else would hold it. The entry then has no model.
            model = dynamic_cast<ModelData*>(made);
            if (!model)
                delete made;
        }
    } else if (model) {
        archive.WriteObject(model);
    }
    archive.TransferDouble(flowMin);
    archive.TransferDouble(flowMax);
    // The inline model is merged only now because the step above deletes the entry's model before
    // reading the separate one; merged earlier, it would be lost. A non-empty file name is the
    // sign that the older form was used.
    if (reading && !inlineModel.fileName.IsEmpty()) {
        if (!model)
            model = new (std::nothrow) ModelData();
        if (model) {
            model->CopyShell(inlineModel);
            model->point = inlineModel.point;
            model->fileName = inlineModel.fileName;
        }
    }
    archive.EndObject();
}

void CatItemEntry::AddToChecksum(Checksum64& sum, uint32_t flags)
{
    // The flags are taken as the number of decimals for the reals, and are also passed on
    // unchanged to the model.
    const int32_t decimals = int32_t(flags);
    sum.AddText(name.CStr());
    CatEntrySumValues(sum, dimValues, decimals);
    CatEntrySumValues(sum, optionValues, decimals);
    sum.AddReal(area, decimals);
    sum.AddReal(weight, decimals);
    sum.AddText(alias.CStr());
    sum.AddText(orderCode.CStr());
    sum.AddText(cadBlock.CStr());
    sum.AddText(databaseId.CStr());
    sum.AddInt(boughtOut);
    CatEntrySumTexts(sum, customNames);
    CatEntrySumTexts(sum, customValues);
    if (model) {
        // The 1 or 0 records whether a model follows, so an entry without one gives the sum a
        // different input from an entry with one.
        sum.AddInt(1);
        model->AddToChecksum(sum, flags);
    } else {
        sum.AddInt(0);
    }
    sum.AddReal(flowMin, decimals);
    sum.AddReal(flowMax, decimals);
}
