/*
 * Builds the list of records a dialog can choose from. The constructors and SetHolder go through
 * Fill, which empties the list, collects the accepted records, works out the group headings, adds
 * the rows and calls Load once they exist. A row carries the record's number in the holder, not
 * its place in the sorted list, so sorting and grouping leave the bound value alone.
 */
#include "database/DbCombo.h"

#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "database/DbEntry.h"
#include "database/DbHolder.h"

DbCombo::DbCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, DbHolder* holder,
                 bool showNone, bool showDefault, bool showVaries, int32_t noneTextId)
    : ReportViewCombo(dialog, controlId, variable, true, false), m_holder(holder),
      m_showNone(showNone ? 1 : 0), m_showDefault(showDefault ? 1 : 0),
      m_showVaries(showVaries ? 1 : 0), m_hasGroups(0), m_noneTextId(noneTextId)
{
    // During construction AcceptsEntry resolves to this class's version and no extra items exist
    // yet; a subclass filter or extra items take effect with a later Fill.
    if (m_holder)
        Fill();
}

DbCombo::DbCombo(Window* parent, StdSize* size, uint32_t style, int32_t controlId,
                 int32_t* variable, DbHolder* holder, bool showNone, bool showDefault,
                 bool showVaries, int32_t noneTextId)
    : ReportViewCombo(parent, size, style | 0x300000, controlId, variable, true, false),
      m_holder(holder), m_showNone(showNone ? 1 : 0), m_showDefault(showDefault ? 1 : 0),
      m_showVaries(showVaries ? 1 : 0), m_hasGroups(0), m_noneTextId(noneTextId)
{
    if (m_holder)
        Fill();
}

DbCombo::~DbCombo() = default;

VokText DbCombo::NoneText(int32_t noneTextId)
{
    return VokText(UiText(noneTextId < 0 ? 38 : noneTextId));
}

int32_t DbCombo::BoundValue() const
{
    const int32_t* variable = static_cast<const int32_t*>(GetVariable());
    // Prefers the caller's variable to the held value, but reads it as an integer only when it is
    // bound as one.
    return variable && VariableKind() == DataKindInt ? *variable : HeldInt();
}

int32_t DbCombo::SetHolder(DbHolder* holder)
{
    m_holder = holder;
    return Fill();
}

void DbCombo::AddExtraItem(const VokText& text, int32_t value)
{
    // The two arrays run in parallel: a text and its value share an index.
    m_extraTexts.InsertAt(text, -1);
    m_extraValues.InsertAt(value, -1);
}

namespace {

struct DbComboEntry
{
    int32_t number;
    DbEntry* entry;
};

bool DbComboNameBefore(const DbComboEntry& a, const DbComboEntry& b)
{
    return a.entry->name.CompareNatural(b.entry->name, true, false) < 0;
}

} // namespace

int32_t DbCombo::Fill()
{
    ResetContent(false);
    m_hasGroups = 0;
    int32_t added = 0;
    // The varies row is offered only while the variable is bound to that value, so a user cannot
    // pick it afresh.
    const bool variesBound = BoundValue() == DbValueVaries;
    if (!m_holder) {
        if (m_showNone) {
            AddItem(NoneText(m_noneTextId), -1, DbValueNone, -1);
            ++added;
        }
        if (m_showVaries && variesBound) {
            AddItem(VokText(UiText(2463)), -1, DbValueVaries, -1);
            ++added;
        }
        Load();
        return added;
    }
    const bool ownership = m_holder->UsesOwnership();
    // A refill finds the owner column already there and must not add another.
    if (ownership && ColumnCount() < 2)
        AddColumn(-1);

    // The offered records.
    DynArray<DbComboEntry> offered;
    // Gaps are counted too, because numbers are slot positions; GetEntry returns null for them and
    // they are skipped.
    const int32_t count = m_holder->CountEntries(true);
    for (int32_t number = 1; number <= count; ++number) {
        DbEntry* entry = m_holder->GetEntry(number, true);
        if (entry && AcceptsEntry(number))
            offered.InsertAt(DbComboEntry{number, entry}, -1);
    }

    // Their groups, sorted, with a heading for the ungrouped ones.
    DynArray<VokText> groups;
    bool someUngrouped = false;
    for (int32_t i = 0; i < offered.Count(); ++i) {
        const VokText& group = offered.At(i).entry->group;
        if (group.IsEmpty()) {
            someUngrouped = true;
            continue;
        }
        m_hasGroups = 1;
        AddDistinctGroup(groups, group);
    }
    SortGroupsNaturally(groups);
    if (m_extraTexts.Count() > 0) {
        groups.InsertAt(VokText(UiText(224)), -1);
        m_hasGroups = 1;
    }
    // The ungrouped heading goes first and the extra heading stays last. With groups A and B,
    // ungrouped records and extra items, the indexes are 0 ungrouped, 1 A, 2 B, 3 extra;
    // firstOwnGroup is then 1 and extraHeading 3.
    if (m_hasGroups && someUngrouped)
        groups.InsertAt(VokText(UiText(4644)), 0);
    const int32_t firstOwnGroup = m_hasGroups && someUngrouped ? 1 : 0;

    if (m_showNone) {
        AddItem(NoneText(m_noneTextId), -1, DbValueNone, -1);
        ++added;
    }
    const int32_t extraHeading = m_extraTexts.Count() > 0 ? groups.Count() - 1 : -1;
    for (int32_t g = 0; g < groups.Count(); ++g)
        AddGroup(groups.At(g), g == extraHeading ? DbExtraGroupId : g, -1);

    // Insertion sort by natural name order. Only a strictly smaller name moves up, so records of
    // equal name stay in number order.
    for (int32_t i = 1; i < offered.Count(); ++i)
        for (int32_t j = i; j > 0 && DbComboNameBefore(offered.At(j), offered.At(j - 1)); --j) {
            DbComboEntry swap = offered.At(j);
            offered.At(j) = offered.At(j - 1);
            offered.At(j - 1) = swap;
        }

    for (int32_t i = 0; i < m_extraTexts.Count(); ++i) {
        AddItem(m_extraTexts.At(i), DbExtraGroupId, m_extraValues.At(i), -1);
        ++added;
    }
    for (int32_t i = 0; i < offered.Count(); ++i) {
        DbEntry* entry = offered.At(i).entry;
        // Without headings a row has group -1. With them, 0 is the ungrouped heading, and a
        // grouped record looks up its own, passing over the extra heading even if the texts are
        // equal.
        int32_t group = -1;
        if (m_hasGroups) {
            group = 0;
            if (!entry->group.IsEmpty())
                for (int32_t g = firstOwnGroup; g < groups.Count(); ++g)
                    if (g != extraHeading && groups.At(g).EqualsExact(entry->group)) {
                        group = g;
                        break;
                    }
        }
        int32_t row = AddItem(entry->Label(DbEntry::LabelSource), group, offered.At(i).number, -1);
        if (ownership)
            SetItemText(row, 1, entry->OwnerLabel());
        ++added;
    }
    if (m_showDefault) {
        AddItem(VokText(UiText(44)), -1, DbValueDefault, -1);
        ++added;
    }
    if (m_showVaries && variesBound) {
        AddItem(VokText(UiText(2463)), -1, DbValueVaries, -1);
        ++added;
    }
    Load();
    return added;
}
