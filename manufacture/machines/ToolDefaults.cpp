/*
 * Keeps a table of defaults keyed by tool code, held as parallel lists in which one index ties
 * together a code, three leads style names and two kinds. Lookups by code go through FindEntry,
 * which appends a default entry for an unknown code, so reading can change the table and even the
 * leads collection. Names are resolved to LeadsStyle objects on request, in the collection set on
 * the object or else the database's. Saving and loading both pass through Serialise.
 */
#include "manufacture/machines/ToolDefaults.h"

#include <new>

#include "core/UiText.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "manufacture/leads/LeadsStyle.h"
#include "manufacture/machines/ToolPage.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"

namespace {

VokText TextAt(const DynPtrArray<VokText>& list, int32_t i)
{
    const VokText* text = i >= 0 && i < list.Count() ? list.Items()[i] : nullptr;
    return text ? *text : VokText();
}

void SetTextAt(DynPtrArray<VokText>& list, int32_t i, const VokText& text)
{
    if (i < 0 || i >= list.Count())
        return;
    if (list.At(i))
        *list.At(i) = text;
    else
        list.At(i) = new (std::nothrow) VokText(text);
}

// The kind lists are not brought to the code list's length after a read, so an index past their
// end is expected here and gives 0.
int32_t KindAt(DynArray<int32_t>& list, int32_t i)
{
    return i >= 0 && i < list.Count() ? list.At(i) : 0;
}

void SetKindAt(DynArray<int32_t>& list, int32_t i, int32_t kind)
{
    if (i >= 0 && i < list.Count())
        list.At(i) = kind;
}

// Returns the first match in collection order and skips null slots. The default style is searched
// for with case ignored, the names held in entries with exact case.
LeadsStyle* StyleNamed(LeadArray* leads, const VokText& name, bool ignoreCase)
{
    if (!leads)
        return nullptr;
    for (int32_t i = 0; i < leads->StyleCount(); ++i) {
        LeadsStyle* style = *leads->StyleAt(i);
        if (style && (ignoreCase ? style->name.EqualsNoCase(name.CStr())
                                 : style->name.EqualsExact(name)))
            return style;
    }
    return nullptr;
}

} // namespace

ToolDefaultInfo::ToolDefaultInfo()
    : codes(true), styleNames1(true), styleNames2(true), styleNames3(true)
{
}

ToolDefaultInfo::~ToolDefaultInfo() = default;

uint32_t ToolDefaultInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* ToolDefaultInfo::Create()
{
    return new (std::nothrow) ToolDefaultInfo();
}

void ToolDefaultInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ToolDefaultInfo::Create, ClassIdValue,
                              u"ToolDefaultInfo");
}

// The order of the transfers is the stored layout, with both kind lists between the first and
// second style names, so the lines cannot be rearranged freely.
void ToolDefaultInfo::Serialise(StoreArchive& archive)
{
    TransferStoredTextList(archive, codes);
    TransferStoredTextList(archive, styleNames1);
    TransferStoredValueList(archive, sectionKinds);
    TransferStoredValueList(archive, spareKinds);
    TransferStoredTextList(archive, styleNames2);
    TransferStoredTextList(archive, styleNames3);
    archive.EndObject();
    RepairLengths();
}

// Pads short name lists with the default style name and cuts long ones from the end. With 5 codes,
// a list of 3 names gains 2 and a list of 7 loses its last 2. The kind lists are left as they are.
void ToolDefaultInfo::RepairLengths()
{
    VokText fill(UiText(DefaultStyleText));
    for (DynPtrArray<VokText>* names : {&styleNames1, &styleNames2, &styleNames3}) {
        while (names->Count() < codes.Count())
            names->InsertAt(new (std::nothrow) VokText(fill), -1);
        while (names->Count() > codes.Count())
            names->RemoveAt(names->Count() - 1, true);
    }
}

// Each of the six lists gets one element, so lists of equal length stay aligned. Duplicates are
// not checked for; of two equal codes FindEntry returns the earlier.
void ToolDefaultInfo::AddEntry(const VokText& code, const VokText& style1, const VokText& style2,
                               const VokText& style3, int32_t kind, int32_t spareKind)
{
    codes.InsertAt(new (std::nothrow) VokText(code), -1);
    styleNames1.InsertAt(new (std::nothrow) VokText(style1), -1);
    styleNames2.InsertAt(new (std::nothrow) VokText(style2), -1);
    styleNames3.InsertAt(new (std::nothrow) VokText(style3), -1);
    sectionKinds.InsertAt(kind, -1);
    spareKinds.InsertAt(spareKind, -1);
}

LeadArray* ToolDefaultInfo::Leads() const
{
    if (leadsCollection)
        return leadsCollection;
    VokDatabase* database = VokDatabase::Get();
    return database ? database->leads : nullptr;
}

// A miss appends an entry with both kinds 0 and returns its index, so GetEntry, SetEntry and
// StyleOf need no path of their own for an unknown code.
int32_t ToolDefaultInfo::FindEntry(const VokText& code)
{
    for (int32_t i = 0; i < codes.Count(); ++i) {
        const VokText* held = codes.At(i);
        if (held && held->EqualsNoCase(code.CStr()))
            return i;
    }
    LeadArray* leads = Leads();
    // Mid counts from 1, so "CT05" gives the prefix "CT"; a code of one or two characters is used
    // whole.
    VokText prefix = code.Length() > 2 ? code.Mid(1, 2) : code;
    LeadsStyle* first = nullptr;
    int32_t kind = 0;
    // For the prefixes "CT" and "BT" the first style is the one at the database's default index,
    // or the collection's first when that index is out of range or its slot is null. If first
    // stays null, the fallback name takes its place.
    if (!prefix.IsEmpty() && VokText(u"CT,BT").Find(prefix) > 0) {
        VokDatabase* database = VokDatabase::Get();
        if (leads && leads->StyleCount() > 0) {
            int32_t index = database ? database->setup.defaultLeadStyle : 0;
            first = index >= 0 && index < leads->StyleCount() ? *leads->StyleAt(index) : nullptr;
            if (!first)
                first = *leads->StyleAt(0);
        }
    }
    VokText defaultName(UiText(DefaultStyleText));
    LeadsStyle* fallback = StyleNamed(leads, defaultName, true);
    // The fallback name is meant to resolve to a real style, so a missing one is created and added
    // to the collection. Without a collection only the bare name is stored.
    if (!fallback && leads) {
        fallback = new (std::nothrow) LeadsStyle();
        if (fallback) {
            fallback->name = defaultName;
            leads->InsertStyle(fallback, -1);
        }
    }
    VokText fallbackName = fallback ? fallback->name : defaultName;
    AddEntry(code, first ? first->name : fallbackName, fallbackName, fallbackName, kind, 0);
    return codes.Count() - 1;
}

// The result is always 1, because an unknown code gets its entry on the way and the outputs then
// show the defaults.
int32_t ToolDefaultInfo::GetEntry(const VokText& code, VokText& style1, VokText& style2,
                                  VokText& style3, int32_t& kind, int32_t& spareKind)
{
    int32_t i = FindEntry(code);
    style1 = TextAt(styleNames1, i);
    style2 = TextAt(styleNames2, i);
    style3 = TextAt(styleNames3, i);
    kind = KindAt(sectionKinds, i);
    spareKind = KindAt(spareKinds, i);
    return 1;
}

int32_t ToolDefaultInfo::SetEntry(const VokText& code, const VokText& style1,
                                  const VokText& style2, const VokText& style3, int32_t kind,
                                  int32_t spareKind)
{
    int32_t i = FindEntry(code);
    SetTextAt(styleNames1, i, style1);
    SetTextAt(styleNames2, i, style2);
    SetTextAt(styleNames3, i, style3);
    SetKindAt(sectionKinds, i, kind);
    SetKindAt(spareKinds, i, spareKind);
    return 1;
}

LeadsStyle* ToolDefaultInfo::StyleOf(DynPtrArray<VokText>& names, const VokText& code)
{
    int32_t i = FindEntry(code);
    VokText name = TextAt(names, i);
    // An empty name is replaced by the one in entry 0, so the first entry acts as the default for
    // the others.
    if (name.IsEmpty())
        name = TextAt(names, 0);
    return StyleNamed(Leads(), name, false);
}

LeadsStyle* ToolDefaultInfo::GetFirstStyle(const VokText& code)
{
    if (LeadsStyle* style = StyleOf(styleNames1, code))
        return style;
    LeadArray* leads = Leads();
    return leads && leads->StyleCount() > 0 ? *leads->StyleAt(0) : nullptr;
}

LeadsStyle* ToolDefaultInfo::GetSecondStyle(const VokText& code)
{
    return StyleOf(styleNames2, code);
}

LeadsStyle* ToolDefaultInfo::GetThirdStyle(const VokText& code)
{
    return StyleOf(styleNames3, code);
}

// Reads the lists directly and not through FindEntry, so it adds no entry. If CT1, CT2 and CT3
// have the first styles "A", "B" and "a", the name "A" gives "CT1,CT3".
VokText ToolDefaultInfo::CodesUsingStyle(const VokText& styleName) const
{
    VokText list;
    for (int32_t i = 0; i < codes.Count(); ++i) {
        if (!TextAt(styleNames1, i).EqualsNoCase(styleName.CStr()))
            continue;
        if (!list.IsEmpty())
            list.AppendChar(u',');
        list.Append(TextAt(codes, i));
    }
    return list;
}

// Copies the entries only; leadsCollection and loadFailed keep this object's own values.
void ToolDefaultInfo::Assign(const ToolDefaultInfo& other)
{
    if (&other == this)
        return;
    codes.DeleteAll();
    styleNames1.DeleteAll();
    styleNames2.DeleteAll();
    styleNames3.DeleteAll();
    sectionKinds.RemoveAll();
    spareKinds.RemoveAll();
    DynArray<int32_t>& kinds = const_cast<DynArray<int32_t>&>(other.sectionKinds);
    DynArray<int32_t>& spares = const_cast<DynArray<int32_t>&>(other.spareKinds);
    // Entries are rebuilt one by one, so the kind lists come out as long as the code list: 3 codes
    // with a single kind 2 give the kinds 2, 0, 0.
    for (int32_t i = 0; i < other.codes.Count(); ++i)
        AddEntry(TextAt(other.codes, i), TextAt(other.styleNames1, i),
                 TextAt(other.styleNames2, i), TextAt(other.styleNames3, i), KindAt(kinds, i),
                 KindAt(spares, i));
}

int32_t SaveToolDefaults(ToolDefaultInfo& defaults)
{
    if (!SectionFile::MayWrite(defaults.loadFailed != 0))
        return 0;
    ToolDefaultInfo* record = &defaults;
    return SectionFile(ToolDefaultInfo::FileName)
                   .WriteObject(ToolDefaultInfo::FileVersion, record,
                                [&](StoreArchive& a) { record->Serialise(a); })
               ? 1
               : 0;
}

int32_t LoadToolDefaults(ToolDefaultInfo& defaults, bool tolerant)
{
    (void)tolerant;
    // Serialise fills this temporary object, so a read that breaks off halfway leaves nothing
    // behind in defaults.
    ToolDefaultInfo copy;
    const SectionFile::ReadResult read =
        SectionFile(ToolDefaultInfo::FileName)
            .ReadObject(ToolDefaultInfo::FileVersion, nullptr, false,
                        [&](StoreArchive& a) { copy.Serialise(a); });
    // A missing file clears the flag, so it does not stand in the way of a first save.
    defaults.loadFailed = read == SectionFile::Damaged ? 1 : 0;
    if (read != SectionFile::Read)
        return 0;
    // Taken over whole, kind lists as they were read.
    defaults.codes.DeleteAll();
    defaults.styleNames1.DeleteAll();
    defaults.styleNames2.DeleteAll();
    defaults.styleNames3.DeleteAll();
    defaults.codes.MoveRange(copy.codes, 0, copy.codes.Count(), true);
    defaults.styleNames1.MoveRange(copy.styleNames1, 0, copy.styleNames1.Count(), true);
    defaults.styleNames2.MoveRange(copy.styleNames2, 0, copy.styleNames2.Count(), true);
    defaults.styleNames3.MoveRange(copy.styleNames3, 0, copy.styleNames3.Count(), true);
    defaults.sectionKinds.RemoveAll();
    defaults.spareKinds.RemoveAll();
    for (int32_t i = 0; i < copy.sectionKinds.Count(); ++i)
        defaults.sectionKinds.InsertAt(copy.sectionKinds.At(i), -1);
    for (int32_t i = 0; i < copy.spareKinds.Count(); ++i)
        defaults.spareKinds.InsertAt(copy.spareKinds.At(i), -1);
    return 1;
}
