/*
 * Holds a system's product groups and its tabs of item buttons, and covers editing, deep copying,
 * searching and storing them. A SystemDef holds the group and tab lists, and a tab holds its
 * buttons; searches lend pointers into these lists, while the Clone methods return new objects
 * that belong to the caller. Each Serialise both reads and writes, so the order of its transfers
 * is the stored format. Group ids are drawn from a counter that is raised past the ids in use, so
 * a deleted id is not handed out again until the range is spent. The registration at the end ties
 * class ids to the Create factories.
 */
#include "database/services/SystemDef.h"

#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "geometry/flat/Part.h"
#include "persist/StorableRegistry.h"
#include "persist/StoredObjectList.h"
#include "persist/StoreArchive.h"

namespace {

// An empty slot never matches, so callers may pass list entries unchecked. A null code is no
// wildcard: it is still compared.
bool SameCode(const ScriptCmds* button, const char16_t* code)
{
    return button && button->code.Equals(VokText(code ? code : u""));
}

// Null and empty both count as not given, which is how FindButtonByCode switches off its optional
// title and tab filters.
bool IsGiven(const char16_t* s)
{
    return s && *s;
}

} // namespace

// ---- ProductGroupSpec ---------------------------------------------------------

uint32_t ProductGroupSpec::ClassId() const
{
    return ClassIdValue;
}

Storable* ProductGroupSpec::Create()
{
    return new ProductGroupSpec();
}

// The id is copied too, which SystemDef::Assign needs so that both definitions number their groups
// alike. Within one list the copy would be a duplicate, and FindGroup would return only the first.
void ProductGroupSpec::CopyFrom(const ProductGroupSpec& other)
{
    sizeUpTo = other.sizeUpTo;
    sizeAbove = other.sizeAbove;
    groupId = other.groupId;
    name = other.name;
    hangerSpec = other.hangerSpec;
}

ProductGroupSpec* ProductGroupSpec::Clone() const
{
    ProductGroupSpec* copy = new ProductGroupSpec();
    copy->CopyFrom(*this);
    return copy;
}

// Moving or inserting a transfer changes the layout and makes data stored earlier unreadable; note
// that sizeAbove comes before sizeUpTo.
void ProductGroupSpec::Serialise(StoreArchive& archive)
{
    archive.Transfer(groupId);
    archive.TransferDouble(sizeAbove);
    archive.TransferDouble(sizeUpTo);
    archive.TransferText(name);
    archive.Transfer(hangerSpec);
    archive.EndObject();
    // A group read without a name shows its id instead, so id 7 becomes "7". Writing leaves the
    // empty name alone.
    if (archive.IsReading() && name.IsEmpty())
        name.Format(u"%d", groupId);
}

// ---- ButtonTab ------------------------------------------------------------------

ButtonTab::~ButtonTab() = default;

uint32_t ButtonTab::ClassId() const
{
    return ClassIdValue;
}

Storable* ButtonTab::Create()
{
    return new ButtonTab();
}

// Empty slots are dropped, so buttons {A, null, B} become {A, B} and positions may shift;
// Serialise, in contrast, asks for the slots to be kept.
ButtonTab* ButtonTab::Clone() const
{
    ButtonTab* copy = new ButtonTab();
    copy->name = name;
    copy->excludeFromFill = excludeFromFill;
    // The cast only gives access to At on a const tab; the source list is not changed.
    DynPtrArray<ScriptCmds>& own = const_cast<DynPtrArray<ScriptCmds>&>(buttons);
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (ScriptCmds* button = own.At(i))
            copy->buttons.InsertAt(button->Clone(), -1);
    }
    return copy;
}

// Returns 1 when a button was added and 0 when the path already has one. Only buttons holding
// exactly one item count as a match, so a file inside a multi-item button still gets its own. The
// product group is not compared: the same path with another group adds nothing.
int32_t ButtonTab::AddItemButton(const char16_t* path, int32_t productGroupId)
{
    VokText wanted(path ? path : u"");
    for (int32_t i = 0; i < buttons.Count(); ++i) {
        ScriptCmds* button = buttons.At(i);
        if (button && button->items.Count() == 1 && button->items.At(0) &&
            button->items.At(0)->path.CompareNatural(wanted, true, false) == 0)
            return 0;
    }
    VokText title = FileNameOf(wanted.CStr(), true);
    title.TakeExtension();
    ScriptCmds* button = new ScriptCmds(title.CStr());
    button->AddItemFile(wanted.CStr(), productGroupId);
    buttons.InsertAt(button, -1);
    return 1;
}

void ButtonTab::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.Transfer(excludeFromFill);
    archive.NextSection();
    if (archive.IsReading()) {
        // The old buttons go first, so reading into a tab already in use does not mix them with
        // the stored ones.
        buttons.DeleteAll();
        ReadStoredObjectList(archive, buttons, StoredListSlots::KeepSlots);
    } else {
        WriteStoredObjectList(archive, buttons, StoredListSlots::KeepSlots);
    }
    archive.EndObject();
}

// ---- SystemDef ------------------------------------------------------------------

SystemDef::SystemDef() = default;

SystemDef::SystemDef(int32_t specNumberValue, const char16_t* nameValue,
                     const char16_t* groupNameValue, bool addDefaultGroup)
    : name(nameValue ? nameValue : u""),
      groupName(groupNameValue ? groupNameValue : u""),
      specNumber(specNumberValue)
{
    if (addDefaultGroup)
        AddDefaultGroup();
}

SystemDef::~SystemDef() = default;

uint32_t SystemDef::ClassId() const
{
    return ClassIdValue;
}

Storable* SystemDef::Create()
{
    return new SystemDef();
}

// AddGroup may find no free id and return null, hence the check before naming.
void SystemDef::AddDefaultGroup()
{
    ProductGroupSpec* group = AddGroup(nullptr);
    if (group) {
        const char16_t* text = UiText(DefaultGroupText);
        group->name = text ? text : u"";
    }
}

// Moves the counter past the ids held: with counter 3 and ids 1 and 5 it ends at 6. An id at or
// above MaxGroupId sets it to MaxGroupId + 1, the mark of a spent range.
void SystemDef::RaiseGroupCounter()
{
    for (int32_t i = 0; i < groups.Count(); ++i) {
        ProductGroupSpec* group = groups.At(i);
        if (group && group->groupId >= m_nextGroupId && group->groupId < MaxGroupId)
            m_nextGroupId = group->groupId + 1;
        else if (group && group->groupId >= MaxGroupId)
            m_nextGroupId = MaxGroupId + 1;
    }
}

// Works out the id without reserving it; AddGroup moves the counter afterwards. The groups are
// scanned as well because one may hold an id the counter has not passed: counter 6 with ids 1 and
// 8 gives 9.
int32_t SystemDef::NextFreeGroupId() const
{
    int32_t next = m_nextGroupId;
    for (int32_t i = 0; i < groups.Count(); ++i) {
        ProductGroupSpec* group = const_cast<DynPtrArray<ProductGroupSpec>&>(groups).At(i);
        if (group && group->groupId >= next)
            next = group->groupId >= MaxGroupId ? MaxGroupId + 1 : group->groupId + 1;
    }
    if (next <= MaxGroupId)
        return next < 0 ? 0 : next;
    // The range is spent: the smallest id no group holds.
    for (int32_t id = 0; id <= MaxGroupId; ++id)
        if (!FindGroup(id))
            return id;
    // No id is free. 0 is in use here as well, so the caller has to check it.
    return 0;
}

ProductGroupSpec* SystemDef::AddGroup(const char16_t* groupName)
{
    int32_t id = NextFreeGroupId();
    // Catches the fallback 0 of NextFreeGroupId when all ids are taken, so no duplicate is
    // inserted.
    if (FindGroup(id))
        return nullptr;
    ProductGroupSpec* group = new ProductGroupSpec();
    group->groupId = id;
    if (groupName)
        group->name = groupName;
    groups.InsertAt(group, -1);
    RaiseGroupCounter();
    return group;
}

// Removes the first group with this id and returns false if there is none. Pointers to the group
// must not be used afterwards.
bool SystemDef::DeleteGroup(int32_t groupId)
{
    // Must come before the removal: if 9 is the highest id, the counter goes to 10 first and the
    // next group gets 10. Afterwards the 9 would no longer be there to count.
    RaiseGroupCounter();
    for (int32_t i = 0; i < groups.Count(); ++i) {
        ProductGroupSpec* group = groups.At(i);
        if (group && group->groupId == groupId) {
            groups.RemoveAt(i, true);
            return true;
        }
    }
    return false;
}

ProductGroupSpec* SystemDef::FindGroup(int32_t groupId) const
{
    DynPtrArray<ProductGroupSpec>& own = const_cast<DynPtrArray<ProductGroupSpec>&>(groups);
    for (int32_t i = 0; i < own.Count(); ++i) {
        ProductGroupSpec* group = own.At(i);
        if (group && group->groupId == groupId)
            return group;
    }
    return nullptr;
}

// An id that no group holds counts as unrestricted, so a stale reference imposes no limit.
bool SystemDef::IsGroupUnrestricted(int32_t groupId) const
{
    ProductGroupSpec* group = FindGroup(groupId);
    return !group || group->IsUnrestricted();
}

// Names are not checked for duplicates. The new tab belongs to the list; the caller only borrows
// it.
ButtonTab* SystemDef::AddTab(const char16_t* tabName)
{
    ButtonTab* tab = new ButtonTab();
    tab->name = tabName ? tabName : u"";
    tabs.InsertAt(tab, -1);
    return tab;
}

// Group objects are reused in place, so a pointer to one may afterwards describe a different
// group, while tabs are rebuilt and old tab pointers become invalid. specName and legacyTabNames
// keep their present values.
void SystemDef::Assign(const SystemDef& other)
{
    // Without this, self-assignment would delete the tabs before they could be cloned.
    if (&other == this)
        return;
    templateId = other.templateId;
    specNumber = other.specNumber;
    name = other.name;
    inUse = other.inUse;
    groupName = other.groupName;
    note = other.note;
    settingA = other.settingA;
    category = other.category;
    settingB = other.settingB;

    DynPtrArray<ProductGroupSpec>& from = const_cast<DynPtrArray<ProductGroupSpec>&>(other.groups);
    while (groups.Count() > from.Count())
        groups.RemoveAt(groups.Count() - 1, true);
    while (groups.Count() < from.Count())
        groups.InsertAt(new ProductGroupSpec(), -1);
    for (int32_t i = 0; i < from.Count(); ++i) {
        if (!groups.At(i))
            groups.At(i) = new ProductGroupSpec();
        if (from.At(i))
            groups.At(i)->CopyFrom(*from.At(i));
    }
    // The larger counter wins, so ids retired by either definition stay retired: own 12 and other
    // 8 stay at 12.
    if (other.m_nextGroupId > m_nextGroupId)
        m_nextGroupId = other.m_nextGroupId;
    RaiseGroupCounter();

    tabs.DeleteAll();
    DynPtrArray<ButtonTab>& fromTabs = const_cast<DynPtrArray<ButtonTab>&>(other.tabs);
    for (int32_t i = 0; i < fromTabs.Count(); ++i) {
        if (ButtonTab* tab = fromTabs.At(i))
            tabs.InsertAt(tab->Clone(), -1);
    }
}

SystemDef* SystemDef::Clone(const SystemDef& other)
{
    SystemDef* copy = new SystemDef();
    copy->Assign(other);
    return copy;
}

// specNumber is not stored, only specName. SyncSpecificationName converts between them: any mode
// but 2 fills the name from the number, mode 2 finds the number again after reading.
void SystemDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(specName);
    archive.TransferText(name);
    archive.Transfer(inUse);
    archive.Transfer(templateId);
    archive.TransferText(groupName);
    archive.TransferText(note);
    archive.Transfer(settingA);
    archive.Transfer(category);
    archive.Transfer(settingB);

    archive.NextSection();
    if (archive.IsReading()) {
        groups.DeleteAll();
        legacyTabNames.DeleteAll();
        tabs.DeleteAll();
        ReadStoredObjectList(archive, groups, StoredListSlots::KeepSlots);
        int32_t n = 0;
        archive.Transfer(n);
        // The count comes from the archive, so it is checked before it drives the loop. An error
        // already raised is kept rather than replaced by the damage code.
        if (n < 0 || !archive.CountFits(n, 1)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            VokText* text = new VokText();
            archive.TransferText(*text);
            legacyTabNames.InsertAt(text, -1);
        }
        ReadStoredObjectList(archive, tabs, StoredListSlots::KeepSlots);
    } else {
        WriteStoredObjectList(archive, groups, StoredListSlots::KeepSlots);
        int32_t n = legacyTabNames.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            // An empty slot is written as an empty text, so the number of texts still equals the
            // count written before them.
            VokText empty;
            VokText* text = legacyTabNames.At(i);
            archive.TransferText(text ? *text : empty);
        }
        WriteStoredObjectList(archive, tabs, StoredListSlots::KeepSlots);
    }

    // The group id counter, after the lists: readers that know no counter
    // skip it, and files without it start from the ids they hold.
    archive.NextSection();
    // Reading starts from 0, which stays in place when the archive holds no counter; with ids 0, 1
    // and 4 the counter then ends at 5.
    int32_t counter = m_nextGroupId;
    if (archive.IsReading())
        counter = 0;
    archive.Transfer(counter);
    archive.EndObject();

    if (archive.IsReading()) {
        // Set before the default group is added, because that group draws its id from it: a stored
        // counter of 3 without groups gives the default group id 3.
        m_nextGroupId = counter < 0 ? 0 : counter;
        if (groups.Count() == 0)
            AddDefaultGroup();
        RaiseGroupCounter();
    }
}

// ---- buttons ---------------------------------------------------------------------

ScriptCmds* SystemDef::FindButtonByCode(const char16_t* code, const char16_t* title,
                                        const char16_t* tabName) const
{
    DynPtrArray<ButtonTab>& own = const_cast<DynPtrArray<ButtonTab>&>(tabs);
    for (int32_t t = 0; t < own.Count(); ++t) {
        ButtonTab* tab = own.At(t);
        // Without a tab name all tabs are searched, including those excluded from filling. Tab
        // name and title ignore case.
        if (!tab || (IsGiven(tabName) && !tab->name.EqualsNoCase(tabName)))
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!SameCode(button, code))
                continue;
            if (IsGiven(title) && !button->title.EqualsNoCase(title))
                continue;
            return button;
        }
    }
    return nullptr;
}

// Steps through the matches in tab order: null starts, and each result is passed back in to get
// the next. For codes x, y, x the calls return the first button, the third, then null.
ScriptCmds* SystemDef::NextButtonWithCode(const char16_t* code, const ScriptCmds* previous) const
{
    bool passed = previous == nullptr;
    DynPtrArray<ButtonTab>& own = const_cast<DynPtrArray<ButtonTab>&>(tabs);
    for (int32_t t = 0; t < own.Count(); ++t) {
        ButtonTab* tab = own.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!passed) {
                // Only the address is compared. If previous is no longer in any tab, nothing
                // passes and the result is null, which looks like the end of the list.
                passed = button == previous;
                continue;
            }
            if (SameCode(button, code))
                return button;
        }
    }
    return nullptr;
}

// Matches are appended to what the list already holds, and the buttons still belong to their tabs.
// The exclusion flag of either the tab or the button is enough to leave a button out.
void SystemDef::CollectButtonsWithCode(const char16_t* code, DynPtrArray<ScriptCmds>& list) const
{
    DynPtrArray<ButtonTab>& own = const_cast<DynPtrArray<ButtonTab>&>(tabs);
    for (int32_t t = 0; t < own.Count(); ++t) {
        ButtonTab* tab = own.At(t);
        if (!tab || tab->excludeFromFill)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (button && !button->excludeFromFill && SameCode(button, code))
                list.InsertAt(button, -1);
        }
    }
}

int32_t SystemDef::CollectItemsByPattern(int32_t patternNumber, DynPtrArray<CacheItem>& list) const
{
    DynPtrArray<ButtonTab>& own = const_cast<DynPtrArray<ButtonTab>&>(tabs);
    for (int32_t t = 0; t < own.Count(); ++t) {
        ButtonTab* tab = own.At(t);
        if (!tab || tab->excludeFromFill)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!button || button->excludeFromFill)
                continue;
            for (int32_t i = 0; i < button->items.Count(); ++i) {
                CacheItem* item = button->items.At(i);
                if (item && item->patternNumber == patternNumber)
                    list.InsertAt(item, -1);
            }
        }
    }
    // This is the size of the whole list, not the number added: a list that came with 2 entries
    // and gains 3 returns 5.
    return list.Count();
}

// Excluded tabs and buttons are cleared too, unlike in the collecting methods. The result counts
// only items that were loaded.
int32_t SystemDef::ClearItemCaches()
{
    int32_t cleared = 0;
    for (int32_t t = 0; t < tabs.Count(); ++t) {
        ButtonTab* tab = tabs.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!button)
                continue;
            for (int32_t i = 0; i < button->items.Count(); ++i) {
                CacheItem* item = button->items.At(i);
                if (item && item->IsLoaded()) {
                    item->ClearProducts();
                    ++cleared;
                }
            }
        }
    }
    return cleared;
}

// ---- database references ---------------------------------------------------------

void SystemDef::SyncSpecificationName(int32_t mode, VokDatabase* database)
{
    SpecDatabase* specs = database ? &database->specs : nullptr;
    // Specification numbers start at 1, and 0 means none. It is set first, so a missing database
    // or an unknown name leaves no old number behind.
    if (mode == 2) {
        specNumber = 0;
        if (!specs || specName.IsEmpty())
            return;
        int32_t n = specs->Count(true);
        for (int32_t i = 1; i <= n; ++i) {
            SpecInfo* spec = specs->GetSpec(i, true);
            if (spec && spec->name.Equals(specName)) {
                specNumber = i;
                return;
            }
        }
        return;
    }
    // Cleared before the checks, so a number out of range, such as 4 among 3 specifications, ends
    // with an empty name.
    specName.Clear();
    if (!specs || specNumber < 1 || specNumber > specs->Count(true))
        return;
    if (SpecInfo* spec = specs->GetSpec(specNumber, true))
        specName = spec->name;
}

// ---- registration ----------------------------------------------------------------

void RegisterServiceTemplateClasses()
{
    struct Entry
    {
        uint32_t id;
        const char16_t* name;
        StorableFactory make;
    };
    const Entry entries[] = {
        {SystemDef::ClassIdValue, u"SystemDef", &SystemDef::Create},
        {ButtonTab::ClassIdValue, u"ButtonTab", &ButtonTab::Create},
        {ProductGroupSpec::ClassIdValue, u"ProductGroupSpec", &ProductGroupSpec::Create},
        {ScriptCmds::ClassIdValue, u"ScriptCmds", &ScriptCmds::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        // Ids already known are skipped, so a repeated call does not register these classes twice.
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
    // A button's symbol is a flat part.
    Part::RegisterStoredClass();
}
