/*
 * Turns a stored specification number into a picked row or a grid text, applying the same cause
 * and name filters in both places. The combo works lazily: setting a value puts in just the row of
 * that value, and the full list is built when FillList finds m_listBuilt at 0. A filter change
 * that affects the list resets that flag, so the next drop-down builds it again. The cell keeps
 * its own SpecFilters because its editor exists for part of the time; CreateEditor copies them
 * into a new combo, and later changes go to both. Entry numbers are 1-based slots of SpecDatabase,
 * so every loop over them has to expect empty slots.
 */
#include "database/SpecCombo.h"

#include "core/UiText.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "gui/window/StdSize.h"

namespace {

// Picks the section that belongs to a kind. Any kind other than hanger and insulation, including
// the -1 that means no kind filter, ends at the general specs section. Without a VokDatabase the
// result is null, which callers must accept.
SpecDatabase* SpecComboSection(int32_t kind)
{
    VokDatabase* database = VokDatabase::Get();
    if (!database)
        return nullptr;
    if (kind == SpecDatabase::KindHanger)
        return &database->hangerSpecs;
    if (kind == SpecDatabase::KindInsulation)
        return &database->insulationSpecs;
    return &database->specs;
}

// Kind test shared by the combo and the cell.
SpecInfo* SpecComboEntry(SpecDatabase* database, int32_t number, int32_t kindFilter)
{
    // Numbers from 0 down are turned away before GetSpec, because GetSpec answers its special
    // number with a placeholder object instead of null. The none value 0 and SpecValueSpecial
    // therefore both give null here.
    if (!database || number <= 0)
        return nullptr;
    SpecInfo* spec = database->GetSpec(number, true);
    if (!spec || (kindFilter != -1 && spec->kind != kindFilter))
        return nullptr;
    return spec;
}

} // namespace

// ---- SpecFilters --------------------------------------------------------------

void SpecFilters::CopyFrom(const SpecFilters& other)
{
    // Makes a deep copy: the cause array owns its objects, so sharing the pointers would delete
    // them twice. The own causes go first, which means other has to be a different object.
    nameRestrictionOn = other.nameRestrictionOn;
    restrictedNames = other.restrictedNames;
    causes.DeleteAll();
    for (int32_t i = 0; i < other.causes.Count(); ++i) {
        // The cast is needed because At is not const; nothing in other is changed.
        SpecCause* cause = const_cast<DynPtrArray<SpecCause>&>(other.causes).At(i);
        causes.InsertAt(new SpecCause(cause->field, SpecCause::Equal, cause->value), -1);
    }
}

bool SpecFilters::HasCause(int32_t field, double value) const
{
    for (int32_t i = 0; i < causes.Count(); ++i) {
        SpecCause* cause = const_cast<DynPtrArray<SpecCause>&>(causes).At(i);
        // The value is compared exactly, without a tolerance, so a cause is found again just when
        // it is asked for with the same double.
        if (cause->field == field && cause->value == value)
            return true;
    }
    return false;
}

bool SpecFilters::AddCause(int32_t field, double value)
{
    if (HasCause(field, value))
        return false;
    causes.InsertAt(new SpecCause(field, SpecCause::Equal, value), -1);
    return true;
}

int32_t SpecFilters::RemoveCauses(int32_t field)
{
    int32_t removed = 0;
    // Runs from the end, so that a removal shifts down entries that have been looked at already
    // and none is skipped.
    for (int32_t i = causes.Count() - 1; i >= 0; --i)
        if (causes.At(i)->field == field) {
            causes.RemoveAt(i, true);
            ++removed;
        }
    return removed;
}

bool SpecFilters::RulesAccept(const SpecInfo* spec) const
{
    // No causes means no restriction. Leaving early also lets a specification without any rules
    // pass.
    if (causes.Count() == 0)
        return true;
    DynArray<SpecQuery> queries;
    for (int32_t i = 0; i < causes.Count(); ++i) {
        SpecCause* cause = const_cast<DynPtrArray<SpecCause>&>(causes).At(i);
        queries.InsertAt(SpecQuery{cause->field, cause->value}, -1);
    }
    SpecQuery list[64];
    // The array on the stack sets the limit: with 70 causes, n is 64 and the last 6 take no part
    // in the test.
    const int32_t n = queries.Count() < 64 ? queries.Count() : 64;
    for (int32_t i = 0; i < n; ++i)
        list[i] = queries.At(i);
    // One single rule has to take all the queries together; two rules that each take half of them
    // do not count. The result is a rule index, so 0 is a hit and the test is for >= 0.
    return spec->FindFirstRuleForAll(list, n, false) >= 0;
}

bool SpecFilters::NameAccepted(const VokText& name) const
{
    // The switch is separate from the list on purpose of meaning: switched on with an empty list,
    // the restriction rejects every name, while switched off it accepts every name.
    if (!nameRestrictionOn)
        return true;
    for (int32_t i = 0; i < restrictedNames.Count(); ++i)
        if (const_cast<DynArray<VokText>&>(restrictedNames).At(i).EqualsExact(name))
            return true;
    return false;
}

// ---- SpecCombo ----------------------------------------------------------------

SpecCombo::SpecCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable,
                     SpecDatabase* database, int32_t kindFilter, bool none, bool special,
                     int32_t ownerFilter)
    : ReportViewCombo(dialog, controlId, variable, true, false), m_database(nullptr),
      m_kindFilter(kindFilter), m_none(none ? 1 : 0), m_listBuilt(0),
      m_special(special ? 1 : 0), m_ownerFilter(ownerFilter)
{
    // The column must exist before SetDatabase, which loads at once and may write the locker
    // description into column 1 of the row.
    AddColumn(-1);
    SetDatabase(database, kindFilter);
}

SpecCombo::SpecCombo(Window* parent, StdSize* size, uint32_t style, int32_t* variable,
                     SpecDatabase* database, int32_t kindFilter, bool none, bool special,
                     int32_t ownerFilter, int32_t controlId)
    : ReportViewCombo(parent, size, style | WS_VSCROLL, controlId, variable, true, false),
      m_database(nullptr), m_kindFilter(kindFilter), m_none(none ? 1 : 0), m_listBuilt(0),
      m_special(special ? 1 : 0), m_ownerFilter(ownerFilter)
{
    AddColumn(-1);
    SetDatabase(database, kindFilter);
}

SpecCombo::~SpecCombo() = default;

void SpecCombo::SetDatabase(SpecDatabase* database, int32_t kindFilter)
{
    m_kindFilter = kindFilter;
    // A null database is replaced by the section of the kind. It can stay null when there is no
    // VokDatabase; Accepts and BuildList test for that.
    m_database = database ? database : SpecComboSection(kindFilter);
    m_listBuilt = 0;
    ResetContent(false);
    Load();
}

void SpecCombo::AddCauseFilter(int32_t field, double value)
{
    // A pair that is already there changes nothing, so a built list stays valid. A new one takes
    // effect at the next FillList or Refresh; the row on show is not tested again here.
    if (m_filters.AddCause(field, value))
        m_listBuilt = 0;
}

bool SpecCombo::HasCauseFilter(int32_t field, double value) const
{
    return m_filters.HasCause(field, value);
}

int32_t SpecCombo::RemoveCauseFilters(int32_t field)
{
    // The flag is reset before ShowValue because ShowValue empties the control, and a list marked
    // as built would then never be filled again. The other filter changes that call ShowValue keep
    // the same order.
    const int32_t removed = m_filters.RemoveCauses(field);
    m_listBuilt = 0;
    ShowValue(HeldInt());
    return removed;
}

void SpecCombo::ClearCauseFilters()
{
    m_filters.causes.DeleteAll();
    m_listBuilt = 0;
    ShowValue(HeldInt());
}

void SpecCombo::SetNameRestriction(const DynArray<VokText>& names)
{
    m_filters.nameRestrictionOn = 1;
    m_filters.restrictedNames = names;
    m_listBuilt = 0;
    ShowValue(HeldInt());
}

void SpecCombo::ClearNameRestriction()
{
    m_filters.nameRestrictionOn = 0;
    m_filters.restrictedNames.RemoveAll();
    m_listBuilt = 0;
    ShowValue(HeldInt());
}

void SpecCombo::SetMaterialFilter(const DynArray<int32_t>& materials)
{
    // An empty array switches the material test off, as Accepts looks at the materials when there
    // is at least one.
    m_materials = materials;
    m_listBuilt = 0;
}

SpecInfo* SpecCombo::Accepts(int32_t number)
{
    if (!m_database)
        return nullptr;
    // Empty slots and numbers past the end come back as null with this flag, so callers may run
    // through all numbers without testing them first.
    SpecInfo* spec = m_database->GetSpec(number, true);
    if (!spec)
        return nullptr;
    if (m_kindFilter != -1 && spec->kind != m_kindFilter)
        return nullptr;
    VokDatabase* database = VokDatabase::Get();
    // Hidden owners matter just when the caller set the SkipFilteredOwners bit. An entry without
    // an owner passes in any case.
    if ((m_ownerFilter & SkipFilteredOwners) && database && spec->locker.HasOwner() &&
        database->userOptions.hiddenOwners.Find(spec->locker.GetOwner()) >= 0)
        return nullptr;
    // The special entry depends on m_special alone from here on; the rule, material and name tests
    // below are for real entries.
    if (number == SpecValueSpecial)
        return m_special ? spec : nullptr;
    // Double-wall insulation is offered only while treeSwitch6586 is on. The test needs both the
    // insulation kind filter and a VokDatabase; with a kind filter of -1 it does not apply.
    if (m_kindFilter == SpecDatabase::KindInsulation && spec->doubleWall && database &&
        !database->takeOff.treeSwitch6586)
        return nullptr;
    if (!m_filters.RulesAccept(spec))
        return nullptr;
    if (m_materials.Count() > 0) {
        SpecQuery list[64];
        const int32_t n = m_materials.Count() < 64 ? m_materials.Count() : 64;
        // Each material becomes a query on field 3000: the materials 3 and 7 give {3000, 3.0} and
        // {3000, 7.0}. As with the causes, at most 64 are handed on.
        for (int32_t i = 0; i < n; ++i)
            list[i] = SpecQuery{3000, static_cast<double>(m_materials.At(i))};
        if (!spec->AllQueriesCovered(list, n, false))
            return nullptr;
    }
    if (!m_filters.NameAccepted(spec->name))
        return nullptr;
    return spec;
}

bool SpecCombo::FillList()
{
    // BuildList sets the flag, so opening the list again costs nothing until a filter or the
    // database changes. Building empties the control and loses the selection, hence the SelectById
    // afterwards.
    if (!m_listBuilt) {
        BeginRedrawLock();
        BuildList();
        EndRedrawLock(true, false);
        SelectById(HeldInt());
    }
    return true;
}

int32_t SpecCombo::Load()
{
    const int32_t result = ReportViewCombo::Load();
    // A built list already has its rows, and the base class result is enough. Otherwise the value
    // is read from the variable and its single row is put in; the result is 1 just when that row
    // exists and is selected.
    if (!m_listBuilt && DataStore::Load()) {
        ShowValue(HeldInt());
        return RowCount() > 0 && GetSelectedIndex() >= 0 ? 1 : 0;
    }
    return result;
}

void SpecCombo::Refresh(bool reload)
{
    m_listBuilt = 0;
    if (reload)
        Load();
    else
        ShowValue(HeldInt());
}

void SpecCombo::ShowValue(int32_t value)
{
    // Callers make sure that m_listBuilt is 0 before they come here, since this throws all rows
    // away. A value that fails the filters gets no row, so the control then shows no entry for it.
    ResetContent(false);
    if (m_none && value == SpecValueNone) {
        AddItem(VokText(UiText(162)), -1, SpecValueNone, -1);
    } else if (m_special && value == SpecValueSpecial) {
        AddItem(VokText(UiText(184)), -1, SpecValueSpecial, -1);
    } else if (value > 0) {
        if (SpecInfo* spec = Accepts(value)) {
            int32_t row = AddItem(spec->GetDisplayName(false, false), -1, value, -1);
            SetItemText(row, 1, spec->locker.Describe());
        }
    }
    SelectById(value);
}

void SpecCombo::BuildList()
{
    ResetContent(false);
    if (!m_database)
        return;
    DynArray<int32_t> accepted;
    // Counts the empty slots too, because numbers are positions. With slots 1, 3 and 5 filled the
    // count is 5; counting just the filled ones would give 3 and miss entry 5.
    const int32_t count = m_database->Count(true);
    for (int32_t number = 1; number <= count; ++number)
        if (Accepts(number))
            accepted.InsertAt(number, -1);
    if (m_none)
        AddItem(VokText(UiText(162)), -1, SpecValueNone, -1);
    if (m_special)
        AddItem(VokText(UiText(184)), -1, SpecValueSpecial, -1);

    // Group headings in natural order; the ungrouped heading first.
    DynArray<VokText> groups;
    bool someUngrouped = false;
    for (int32_t i = 0; i < accepted.Count(); ++i) {
        const VokText& group = m_database->GetSpec(accepted.At(i), true)->group;
        if (group.IsEmpty()) {
            someUngrouped = true;
            continue;
        }
        AddDistinctGroup(groups, group);
    }
    SortGroupsNaturally(groups);
    // The heading for ungrouped entries is added only beside real groups. Groups A and B with some
    // ungrouped entries give the indices 0 for ungrouped, 1 for A and 2 for B; without any groups
    // the list stays flat.
    if (groups.Count() > 0 && someUngrouped)
        groups.InsertAt(VokText(UiText(4644)), 0);
    for (int32_t g = 0; g < groups.Count(); ++g)
        AddGroup(groups.At(g), g, -1);

    // Entries by name.
    for (int32_t i = 1; i < accepted.Count(); ++i)
        for (int32_t j = i; j > 0; --j) {
            // Insertion sort on the numbers, not on the entries, whose slots must not move. Equal
            // names stop the inner loop, so they stay in number order.
            SpecInfo* a = m_database->GetSpec(accepted.At(j - 1), true);
            SpecInfo* b = m_database->GetSpec(accepted.At(j), true);
            if (a->name.CompareNatural(b->name, true, false) <= 0)
                break;
            int32_t swap = accepted.At(j);
            accepted.At(j) = accepted.At(j - 1);
            accepted.At(j - 1) = swap;
        }
    for (int32_t i = 0; i < accepted.Count(); ++i) {
        SpecInfo* spec = m_database->GetSpec(accepted.At(i), true);
        // An entry with an empty group skips the search and keeps index 0, which is the ungrouped
        // heading inserted in front. With no headings at all the index is -1.
        int32_t group = groups.Count() > 0 ? 0 : -1;
        for (int32_t g = 0; g < groups.Count() && !spec->group.IsEmpty(); ++g)
            if (groups.At(g).EqualsExact(spec->group)) {
                group = g;
                break;
            }
        int32_t row = AddItem(spec->GetDisplayName(false, false), group, accepted.At(i), -1);
        SetItemText(row, 1, spec->locker.Describe());
    }
    m_listBuilt = 1;
}

// ---- SpecCell -----------------------------------------------------------------

SpecCell::SpecCell(MultiBox* grid, int32_t* variable, SpecDatabase* database, int32_t kindFilter,
                   bool none, bool special, int32_t tabOrder)
    : DatabaseCell(grid, variable, tabOrder), m_database(database), m_kindFilter(kindFilter),
      m_none(none ? 1 : 0), m_special(special ? 1 : 0)
{
}

SpecCombo* SpecCell::Combo() const
{
    return static_cast<SpecCombo*>(m_editor);
}

void SpecCell::AddCauseFilter(int32_t field, double value)
{
    // The filter is stored in the cell first, so it also reaches an editor created later; an open
    // editor gets it directly.
    m_filters.AddCause(field, value);
    if (Combo())
        Combo()->AddCauseFilter(field, value);
}

bool SpecCell::HasCauseFilter(int32_t field, double value) const
{
    return m_filters.HasCause(field, value);
}

int32_t SpecCell::RemoveCauseFilters(int32_t field)
{
    const int32_t removed = m_filters.RemoveCauses(field);
    if (Combo())
        Combo()->RemoveCauseFilters(field);
    return removed;
}

void SpecCell::ClearCauseFilters()
{
    m_filters.causes.DeleteAll();
    if (Combo())
        Combo()->ClearCauseFilters();
}

void SpecCell::SetNameRestriction(const DynArray<VokText>& names)
{
    m_filters.nameRestrictionOn = 1;
    m_filters.restrictedNames = names;
    if (Combo())
        Combo()->SetNameRestriction(names);
}

void SpecCell::ClearNameRestriction()
{
    m_filters.nameRestrictionOn = 0;
    m_filters.restrictedNames.RemoveAll();
    if (Combo())
        Combo()->ClearNameRestriction();
}

SpecInfo* SpecCell::Accepts(int32_t number) const
{
    SpecInfo* spec = SpecComboEntry(m_database, number, m_kindFilter);
    if (!spec || !m_filters.RulesAccept(spec) || !m_filters.NameAccepted(spec->name))
        return nullptr;
    return spec;
}

bool SpecCell::Validate()
{
    // The base class result is not used; the verdict comes from the value. None and special pass
    // if the cell offers them, -100000 passes in every cell, and any other number has to pass the
    // filters.
    BoundCell::Validate();
    const int32_t value = HeldInt();
    if (value == SpecValueNone)
        return m_none != 0;
    if (value == SpecValueSpecial)
        return m_special != 0;
    if (value == -100000)
        return true;
    return Accepts(value) != nullptr;
}

int32_t SpecCell::FirstAccepted() const
{
    // Runs over empty slots as well, which Accepts rejects. The 0 for no match equals
    // SpecValueNone.
    const int32_t count = m_database ? m_database->Count(true) : 0;
    for (int32_t number = 1; number <= count; ++number)
        if (Accepts(number))
            return number;
    return 0;
}

void SpecCell::Refresh(bool reload)
{
    if (reload)
        DataStore::Load();
    if (Combo()) {
        // The editor is bound to m_editValue, not to the cell's variable, so the value must be
        // copied before the combo reloads or it would show the former one.
        m_editValue = HeldInt();
        Combo()->Refresh(true);
    }
}

VokText SpecCell::GetDisplayText() const
{
    if (!m_database)
        return VokText();
    const int32_t value = HeldInt();
    if (value == SpecValueNone)
        return VokText(UiText(162));
    if (value == -100000)
        return VokText(UiText(2463));
    if (SpecInfo* spec = Accepts(value))
        return spec->GetDisplayName(false, false);
    // A number that is set but gives no accepted entry, such as an empty slot or one the filters
    // reject, is shown as a text with a star, so that it does not look like an empty cell.
    if (value > 0) {
        VokText text(UiText(38));
        text += VokText(u"*");
        return text;
    }
    return VokText();
}

VokText SpecCell::GetTipText() const
{
    // Uses kind -1 and no filters, so the tip still describes an entry that the cell's filters
    // reject.
    SpecInfo* spec = SpecComboEntry(m_database, HeldInt(), -1);
    return spec ? spec->locker.Describe() : VokText();
}

ReportViewCombo* SpecCell::CreateEditor(Window* parent, int32_t controlId)
{
    SpecCombo* combo =
        new SpecCombo(parent, StdSize::FromRect(RECT{0, 0, 10, 10}), WS_CHILD, &m_editValue,
                      m_database, m_kindFilter, m_none != 0, m_special != 0, 0, controlId);
    // The combo's constructor has already loaded its row, at a time when it had no filters. They
    // are copied in afterwards, and Refresh then tests the value again under them.
    combo->Filters().CopyFrom(m_filters);
    combo->Refresh(true);
    return combo;
}
