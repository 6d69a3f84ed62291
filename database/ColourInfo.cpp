/*
 * Keeps named colours in three parallel arrays, where one index gives the key, the text number and
 * the colour of an entry. Lookups scan the keys in order and ignore case. AppendEntry extends all
 * three arrays together, and AddKey puts a duplicate check before it. EnsureDefaults fills gaps
 * through AddKey, while GetGroup copies matching entries into a separate table.
 */
#include "database/ColourInfo.h"

#include <new>

namespace {

struct DefaultColour
{
    const char16_t* key;
    int32_t textId;
    int32_t r, g, b;
};

const DefaultColour kDefaults[] = {
    {u"TC_CT_O", 1009, 0, 0, 255},   {u"TC_CT_I", 1010, 255, 0, 0},
    {u"TC_CT_C", 1011, 0, 255, 0},   {u"TC_MT", 219, 255, 128, 0},
    {u"TC_PT", 220, 0, 0, 0},        {u"TC_BT", 221, 0, 0, 0},
    {u"TC_DT", 222, 0, 0, 0},        {u"TC_TT", 223, 0, 0, 0},
    {u"TC_NT", 224, 255, 192, 192},  {u"TC_GT", 6128, 0, 255, 128},
    {u"TC_SL", 911, 255, 255, 0},    {u"TC_MV", 1012, 127, 127, 127},
    {u"TC_ST", 2622, 0, 0, 0},       {u"NC_SH", 768, 0, 0, 0},
    {u"NC_UR", 1029, 192, 192, 192}, {u"PM_CH", 1485, 255, 255, 0},
    {u"PM_BR", 1486, 255, 255, 0},   {u"PC_SL", 1691, 255, 255, 0},
    {u"PC_GP", 1343, 63, 63, 63},    {u"PC_DP", 1344, 192, 63, 192},
    {u"PC_GR", 1473, 127, 127, 127}, {u"PC_OE", 2286, 127, 127, 127},
    {u"PC_DM", 185, 255, 0, 55},     {u"MP_LO", 1474, 0, 127, 0},
    {u"MP_HI", 1475, 192, 0, 0},     {u"MP_MD", 1476, 0, 192, 192},
    {u"PSK_BODY", 6765, 128, 128, 128}, {u"PSK_SKIN", 4870, 0, 0, 255},
    {u"PSK_INSUL", 1217, 224, 146, 47},
};

// The part of a key before its first "_" (all of it without one).
VokText Head(const VokText& key)
{
    VokText head(key);
    const int32_t at = key.FindChar(u'_');
    // Positions count from 1: in "TC_CT_O" the first "_" is at 3, so characters 1 to 2, "TC",
    // remain.
    if (at > 0)
        head.KeepRange(1, at - 1);
    return head;
}

} // namespace

ColourInfo::ColourInfo() = default;

ColourInfo::~ColourInfo()
{
    keys.DeleteAll();
}

uint32_t ColourInfo::ClassId() const
{
    return ClassIdValue;
}

int32_t ColourInfo::IndexOf(const char16_t* key) const
{
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const VokText* k = keys.Items()[i];
        // A key slot may be null after a failed allocation in AppendEntry, so it is skipped.
        if (k && k->EqualsNoCase(key))
            return i;
    }
    return -1;
}

int32_t ColourInfo::AddKey(const char16_t* key, int32_t textId, RGBColour colour)
{
    if (IndexOf(key) >= 0)
        return 0;
    AppendEntry(key, textId, colour);
    return 1;
}

// Does not look for duplicates; with equal keys, lookups find the earliest. All three inserts must
// stay together or the indexes no longer match.
void ColourInfo::AppendEntry(const char16_t* key, int32_t textId, RGBColour colour)
{
    keys.InsertAt(new (std::nothrow) VokText(key ? key : u""), -1);
    textIds.InsertAt(textId, -1);
    colours.InsertAt(colour, -1);
}

int32_t ColourInfo::EnsureDefaults()
{
    int32_t added = 0;
    // A key already there keeps its colour and text number, so repeated calls do not undo changes
    // made with SetColour.
    for (const DefaultColour& d : kDefaults)
        added += AddKey(d.key, d.textId, RGBColour(d.r, d.g, d.b));
    return added;
}

RGBColour ColourInfo::GetColour(const char16_t* key) const
{
    const int32_t i = IndexOf(key);
    return i >= 0 ? const_cast<DynArray<RGBColour>&>(colours).At(i) : RGBColour();
}

bool ColourInfo::SetColour(const char16_t* key, RGBColour colour)
{
    const int32_t i = IndexOf(key);
    if (i < 0)
        return false;
    colours.At(i) = colour;
    return true;
}

ColourInfo* ColourInfo::GetGroup(const VokText& prefix) const
{
    ColourInfo* group = new (std::nothrow) ColourInfo();
    if (!group)
        return nullptr;
    const VokText head = Head(prefix);
    for (int32_t i = 0; i < keys.Count(); ++i) {
        const VokText* key = keys.Items()[i];
        // Unlike IndexOf, this comparison respects case. Only the head of the prefix counts, so
        // "TC_CT" selects the same entries as "TC".
        if (!key || !Head(*key).EqualsExact(head))
            continue;
        VokText rest(*key);
        const int32_t at = key->FindChar(u'_');
        // "TC_CT_O" becomes "CT_O"; a key without "_" goes into the group under an empty key.
        if (at > 0)
            rest.KeepRange(at + 1, key->Length());
        else
            rest.Clear();
        group->AppendEntry(rest.CStr(), const_cast<DynArray<int32_t>&>(textIds).At(i),
                           const_cast<DynArray<RGBColour>&>(colours).At(i));
    }
    return group;
}
