/*
 * Ties sets of pattern numbers to a loss table and loads and saves these links as one list. Row
 * expressions, column expressions and choices are each addressed by a series index and grow one
 * place at a time. Loading fills a temporary ResistanceLinkInfo and clones its links into the
 * caller's list only after a successful read; it also sets loadFailed, which a later save
 * consults. A link uses one Serialise sequence for both directions, while the list treats reading
 * and writing separately because of its empty places. SetPatterns sorts the numbers, and
 * ListVariables relies on that to skip repeats.
 */
#include "database/losses/ResistanceLink.h"

#include <memory>

#include "core/UiText.h"
#include "database/SectionFile.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"

namespace {

constexpr const char16_t* kLinkFileName = u"RESISTLINK.VOK";

// The copies are new objects, so the two lists share no text. An empty place in the source becomes
// an empty text, which keeps the texts after it at their series index.
void LinkCopyTexts(DynPtrArray<VokText>& to, const DynPtrArray<VokText>& from)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const VokText* text = from.Items()[i];
        to.InsertAt(new VokText(text ? *text : VokText()), -1);
    }
}

VokText LinkTextOf(const DynPtrArray<VokText>& list, int32_t series)
{
    if (series < 0 || series >= list.Count() || !list.Items()[series])
        return VokText();
    return *list.Items()[series];
}

void LinkSetTextOf(DynPtrArray<VokText>& list, const char16_t* text, int32_t series)
{
    // Appending first makes the new index pass the range check below. With two texts, series 2
    // adds and fills a third, while series 4 changes nothing.
    if (series == list.Count())
        list.InsertAt(new VokText(), -1);
    if (series < 0 || series >= list.Count())
        return;
    if (!list.Items()[series])
        list.Items()[series] = new VokText();
    list.Items()[series]->AssignStr(text);
}

} // namespace

ResistanceLink::ResistanceLink() : name(UiText(136)), tableName(UiText(0)) {}

ResistanceLink::~ResistanceLink() = default;

Storable* ResistanceLink::Create()
{
    return new ResistanceLink();
}

void ResistanceLink::GetPatterns(DynArray<int32_t>& list) const
{
    list.Assign(patterns);
}

void ResistanceLink::SetPatterns(const DynArray<int32_t>& list)
{
    // Insertion sort on a copy, so the caller's list stays as it was: {5, 2, 5} is stored as {2,
    // 5, 5}. Equal numbers end up side by side, as ListVariables needs.
    DynArray<int32_t> sorted(list);
    for (int32_t i = 1; i < sorted.Count(); ++i) {
        const int32_t value = sorted.At(i);
        int32_t j = i - 1;
        while (j >= 0 && sorted.At(j) > value) {
            sorted.At(j + 1) = sorted.At(j);
            --j;
        }
        sorted.At(j + 1) = value;
    }
    patterns.Assign(sorted);
}

void ResistanceLink::GetRowExpressions(DynPtrArray<VokText>& list) const
{
    list.Assign(rowExpressions);
}

void ResistanceLink::GetColumnExpressions(DynPtrArray<VokText>& list) const
{
    list.Assign(columnExpressions);
}

VokText ResistanceLink::GetRowExpression(int32_t series) const
{
    return LinkTextOf(rowExpressions, series);
}

VokText ResistanceLink::GetColumnExpression(int32_t series) const
{
    return LinkTextOf(columnExpressions, series);
}

void ResistanceLink::SetRowExpression(const char16_t* text, int32_t series)
{
    LinkSetTextOf(rowExpressions, text, series);
}

void ResistanceLink::SetColumnExpression(const char16_t* text, int32_t series)
{
    LinkSetTextOf(columnExpressions, text, series);
}

int32_t ResistanceLink::GetChoice(int32_t series) const
{
    if (series < 0 || series >= choices.Count())
        return 1;
    return const_cast<DynArray<int32_t>&>(choices).At(series);
}

void ResistanceLink::SetChoice(int32_t value, int32_t series)
{
    if (series == choices.Count())
        choices.InsertAt(value, -1);
    else if (series >= 0 && series < choices.Count())
        choices.At(series) = value;
}

// The caller owns the returned link.
ResistanceLink* ResistanceLink::Clone() const
{
    ResistanceLink* copy = new ResistanceLink();
    copy->CopyFrom(*this);
    return copy;
}

void ResistanceLink::CopyFrom(const ResistanceLink& other)
{
    // Without this check LinkCopyTexts would delete the texts it is about to copy.
    if (&other == this)
        return;
    name = other.name;
    tableName = other.tableName;
    patterns.Assign(other.patterns);
    LinkCopyTexts(spareTexts, other.spareTexts);
    LinkCopyTexts(rowExpressions, other.rowExpressions);
    LinkCopyTexts(columnExpressions, other.columnExpressions);
    category = other.category;
    choices.Assign(other.choices);
    enabled = other.enabled;
}

bool ResistanceLink::ListVariables(DynPtrArray<VokText>& list) const
{
    if (patterns.Count() == 0)
        return false;
    bool created = false;
    DynArray<int32_t>& numbers = const_cast<DynArray<int32_t>&>(patterns);
    for (int32_t i = 0; i < numbers.Count(); ++i) {
        const int32_t number = numbers.At(i);
        // Compares with the previous number only, so repeats are skipped only while the list is
        // sorted.
        if (i > 0 && numbers.At(i - 1) == number)
            continue;
        // The fitting is built just to read its dimension names and is freed at the end of each
        // round.
        std::unique_ptr<Pattern> fitting(CreatePattern(number, 0, 1));
        if (!fitting)
            continue;
        created = true;
        DynPtrArray<VokText> captions(true);
        for (int32_t d = 0; d < fitting->GetDimCount(); ++d) {
            const PatternDim* dim = fitting->GetDim(d);
            if (!dim || !dim->IsUsed())
                continue;
            VokText caption = dim->GetDisplayName(false);
            int32_t seen = 0;
            // Names are compared without their suffix, because captions holds the plain names.
            // Three dims with the same name therefore get the name alone, then " (2)", then "
            // (3)". The count starts afresh for each pattern.
            for (int32_t c = 0; c < captions.Count(); ++c)
                if (captions.Items()[c]->EqualsExact(dim->GetDisplayName(false)))
                    ++seen;
            captions.InsertAt(new VokText(dim->GetDisplayName(false)), -1);
            if (seen > 0)
                caption.AppendFormat(u" (%i)", seen + 1);
            VokText* variable = new VokText();
            variable->Format(u"<%i:%s>", number, caption.CStr());
            variable->ReplaceChar(u'#', u' ');
            list.InsertAt(variable, -1);
        }
    }
    // Variables are added only after a fitting was built, so the list is still untouched here.
    if (!created)
        return false;
    list.InsertAt(new VokText(u"<INFLOW>"), -1);
    list.InsertAt(new VokText(u"<OUTFLOW>"), -1);
    return true;
}

// The order of the calls is the stored layout for reading and writing alike; moving one makes
// existing files unreadable.
void ResistanceLink::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    TransferStoredValueList(archive, patterns);
    archive.TransferText(tableName);
    TransferStoredTextList(archive, spareTexts);
    TransferStoredTextList(archive, rowExpressions);
    TransferStoredTextList(archive, columnExpressions);
    archive.Transfer(category);
    TransferStoredValueList(archive, choices);
    archive.Transfer(enabled);
    archive.EndObject();
}

// ---- ResistanceLinkInfo ---------------------------------------------------------------

ResistanceLinkInfo::~ResistanceLinkInfo() = default;

Storable* ResistanceLinkInfo::Create()
{
    return new ResistanceLinkInfo();
}

ResistanceLink* ResistanceLinkInfo::GetLink(int32_t index) const
{
    return index >= 0 && index < links.Count() ? links.Items()[index] : nullptr;
}

// Returns the new count, so the added link sits at the result less one.
int32_t ResistanceLinkInfo::Add(ResistanceLink* link)
{
    links.InsertAt(link, -1);
    return links.Count();
}

// Clones each link and keeps empty places, so indexes match those of the source. loadFailed is not
// copied; LoadResistanceLinkFile sets it itself.
void ResistanceLinkInfo::CopyFrom(const ResistanceLinkInfo& other)
{
    if (&other == this)
        return;
    links.DeleteAll();
    for (int32_t i = 0; i < other.links.Count(); ++i) {
        const ResistanceLink* link = other.links.Items()[i];
        links.InsertAt(link ? link->Clone() : nullptr, -1);
    }
}

void ResistanceLinkInfo::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        links.DeleteAll();
        int32_t n = 0;
        archive.Transfer(n);
        // A count that cannot fit in the remaining data at four bytes a link is refused before the
        // loop. An error already raised is kept.
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            // An object of another class gives null here and is deleted; its place stays empty so
            // that later links keep their index.
            ResistanceLink* link = dynamic_cast<ResistanceLink*>(made);
            if (!link)
                delete made;
            links.InsertAt(link, -1);
        }
        // Only empty places at the end are dropped: link, empty, link, empty becomes link, empty,
        // link.
        while (links.Count() > 0 && !links.Last())
            links.RemoveAt(links.Count() - 1, true);
    } else {
        // An empty place (a link that failed to read) is not written.
        int32_t n = 0;
        // The count must equal the number of objects written below, so empty places are left out
        // of both. Links behind such a place move up when the file is next read.
        for (int32_t i = 0; i < links.Count(); ++i)
            n += links.Items()[i] ? 1 : 0;
        archive.Transfer(n);
        for (int32_t i = 0; i < links.Count(); ++i)
            if (ResistanceLink* link = links.Items()[i])
                archive.WriteObject(link);
    }
    archive.EndObject();
}

bool LoadResistanceLinkFile(ResistanceLinkInfo& links, bool report)
{
    // Reading into a separate list keeps the caller's links intact when the read fails partway.
    ResistanceLinkInfo read;
    const SectionFile::ReadResult result =
        SectionFile(kLinkFileName).ReadObject(ResistanceLinkInfo::FileVersion, nullptr, report,
                                              [&](StoreArchive& a) { read.Serialise(a); });
    if (result == SectionFile::Read)
        links.CopyFrom(read);
    // Any result other than Damaged clears the flag, so a missing file does not block a later save
    // even though this returns false.
    links.loadFailed = result == SectionFile::Damaged ? 1 : 0;
    return result == SectionFile::Read;
}

bool SaveResistanceLinkFile(ResistanceLinkInfo& links)
{
    // A list whose last load found a damaged file passes that on here, before the file is opened
    // for writing.
    if (!SectionFile::MayWrite(links.loadFailed != 0))
        return false;
    return SectionFile(kLinkFileName).WriteObject(ResistanceLinkInfo::FileVersion, &links,
                                                  [&](StoreArchive& a) { links.Serialise(a); });
}
