/*
 * Builds an item's CAD layer name from an ordered list of component codes and a separator, and
 * copies, compares and stores that scheme. A caller fills a CadLayerSources first, with
 * TakeCadType and TakeStatus supplying the texts that come from lists; ComposeLayerName then turns
 * each code into one of those texts and joins them. Code names and validity come from a table,
 * while composing uses a separate switch, so a new code has to go into both and into Components.
 */
#include "database/services/CadLayerInfo.h"

#include <new>

#include "core/UiText.h"
#include "item/CustomType.h"
#include "persist/StoreArchive.h"

namespace {

struct CadLayerComponentRow
{
    int32_t code;
    int32_t nameText;
};

const CadLayerComponentRow kCadLayerComponents[] = {
    {CadLayerInfo::ComponentServiceLayer1, 4786},
    {CadLayerInfo::ComponentSection, 4788},
    {CadLayerInfo::ComponentCadType, 4790},
    {CadLayerInfo::ComponentServiceLayer2, 4787},
    {CadLayerInfo::ComponentStatus, 4789},
};

const VokText& CadLayerComponentText(const CadLayerSources& s, int32_t code)
{
    // Static because the function returns a reference, which must outlive the call.
    static const VokText none;
    switch (code) {
    case CadLayerInfo::ComponentServiceLayer1: return s.serviceLayer1;
    case CadLayerInfo::ComponentSection: return s.sectionName;
    case CadLayerInfo::ComponentCadType: return s.cadTypeLayer;
    case CadLayerInfo::ComponentServiceLayer2: return s.serviceLayer2;
    case CadLayerInfo::ComponentStatus: return s.statusLayer;
    // An unknown code yields the empty text, so ComposeLayerName skips it.
    default: return none;
    }
}

} // namespace

const int32_t CadLayerInfo::Components[5] = {0, 2, 3, 4, 5};

Storable* CadLayerInfo::Create()
{
    // Gives null when memory runs out, instead of throwing.
    return new (std::nothrow) CadLayerInfo();
}

void CadLayerInfo::CopyFrom(const CadLayerInfo& other)
{
    if (&other == this)
        return;
    components.Assign(other.components);
    separator = other.separator;
}

bool CadLayerInfo::Equals(VokDatabase* database, const CadLayerInfo& other, uint32_t flags) const
{
    (void)database;
    (void)flags;
    if (!separator.EqualsExact(other.separator))
        return false;
    DynArray<int32_t>& own = const_cast<DynArray<int32_t>&>(components);
    DynArray<int32_t>& theirs = const_cast<DynArray<int32_t>&>(other.components);
    if (own.Count() != theirs.Count())
        return false;
    // Order counts: codes 0, 2 and codes 2, 0 make different schemes.
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) != theirs.At(i))
            return false;
    }
    return true;
}

VokText CadLayerInfo::ComposeLayerName(const CadLayerSources& sources) const
{
    VokText name;
    // A fixed CAD type bypasses components and separator, even if its layer text is empty.
    if (sources.cadTypeFixed) {
        name = sources.cadTypeLayer;
    } else {
        DynArray<int32_t>& own = const_cast<DynArray<int32_t>&>(components);
        // With separator "-", the texts "A", "" and "C" give "A-C", while "", "B" and "C" give
        // "-B-C".
        for (int32_t i = 0; i < own.Count(); ++i) {
            const VokText& text = CadLayerComponentText(sources, own.At(i));
            if (text.IsEmpty())
                continue;
            // By position: an empty first component still lets the
            // separator stand before the second.
            if (i > 0)
                name.Append(separator);
            name.Append(text);
        }
    }
    // Runs on the joined name, so an invalid character in the separator is replaced too.
    ReplaceInvalidLayerChars(name);
    return name;
}

void CadLayerInfo::TakeCadType(const CustomTypeList& cadTypes, int32_t cadTypeId,
                               CadLayerSources& sources)
{
    const int32_t at = cadTypes.IndexOfId(cadTypeId);
    const CustomType* entry = at >= 0 ? cadTypes.At(at) : nullptr;
    // Both fields are set even without an entry, so a reused sources object keeps nothing from an
    // earlier CAD type.
    sources.cadTypeLayer = entry ? entry->layer : VokText();
    sources.cadTypeFixed = entry && entry->toggle != 0;
}

void CadLayerInfo::TakeStatus(const CustomTypeList& statuses, int32_t statusId,
                              CadLayerSources& sources)
{
    const int32_t at = statuses.IndexOfId(statusId);
    const CustomType* entry = at >= 0 ? statuses.At(at) : nullptr;
    // Unlike TakeCadType, this ignores the entry's toggle and leaves cadTypeFixed alone.
    sources.statusLayer = entry ? entry->layer : VokText();
}

bool CadLayerInfo::IsComponent(int32_t code)
{
    for (const CadLayerComponentRow& row : kCadLayerComponents) {
        if (row.code == code)
            return true;
    }
    return false;
}

VokText CadLayerInfo::GetComponentName(int32_t code)
{
    for (const CadLayerComponentRow& row : kCadLayerComponents) {
        if (row.code == code) {
            const char16_t* text = UiText(row.nameText);
            return VokText(text ? text : u"");
        }
    }
    return VokText();
}

// Swaps characters one for one in place, so the length stays the same: "A/B:C" becomes "A#B#C".
void CadLayerInfo::ReplaceInvalidLayerChars(VokText& name)
{
    static const char16_t kInvalid[] = u"\"'*,/:;<=>?\\`|";
    char16_t* s = name.CStr();
    for (int32_t i = 0; i < name.Length(); ++i) {
        for (const char16_t* bad = kInvalid; *bad; ++bad) {
            if (s[i] == *bad) {
                s[i] = u'#';
                break;
            }
        }
    }
}

// The stored order is count, codes, separator; reading and writing must keep to it.
void CadLayerInfo::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        int32_t n = components.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(components.At(i));
    } else {
        components.RemoveAll();
        int32_t n = 0;
        if (archive.Transfer(n)) {
            // The count is checked before the loop relies on it; a negative or oversized one
            // leaves the list empty.
            if (n < 0 || !archive.CountFits(n, 4)) {
                // An error already raised is kept rather than overlaid with the damage error.
                if (!archive.ErrorBits())
                    archive.RaiseError(StoreArchive::ErrorDamaged);
            } else {
                for (int32_t i = 0; i < n; ++i) {
                    int32_t code = 0;
                    // Codes read before a failure stay in the list.
                    if (!archive.Transfer(code))
                        break;
                    components.InsertAt(code, -1);
                }
            }
        }
    }
    archive.TransferText(separator);
    archive.EndObject();
}
