/*
 * Records the names of table entries before an edit, compares them by position with the names
 * afterwards, and uses the old and new pairs to mend references that still carry an old name.
 * Snapshot methods fill the old lists; the matching Collect methods then cut these down to the
 * renamed entries and build the new lists beside them. The Add methods append finished pairs
 * without a snapshot. Each lookup finds a position in an old list and reads the same position of
 * the new one, so both lists of a kind must stay in step.
 */
#include "database/TableNameLinks.h"

#include <new>

TableNameSource::~TableNameSource() {}

// A section without lookup by name reports 0, which FindTable takes as not found, so the reference
// stays unresolved.
int32_t TableNameSource::FindByName(const VokText&, const VokText&) const
{
    return 0;
}

// The refusal makes RenameMaterials leave the entry out of its count.
bool TableNameSource::Rename(int32_t, const VokText&, const VokText&)
{
    return false;
}

SupplierNameSource::~SupplierNameSource() {}

TableNameLinks::TableNameLinks() : changed(0) {}

TableNameLinks::~TableNameLinks() {}

VokText TableNameLinks::MakeQualifiedName(const VokText& group, const VokText& name)
{
    VokText text;
    if (group.IsEmpty())
        text = name;
    else
        text.Format(u"[%s]%s", group.CStr(), name.CStr());
    return text;
}

VokText TableNameLinks::SplitQualifiedName(VokText& text)
{
    VokText group;
    const char16_t* s = text.CStr();
    if (s[0] != u'[')
        return group;
    int32_t n = text.Length();
    int32_t close = 1;
    // Without a closing bracket the scan runs to the end, so "[abc" gives the group "abc" and
    // leaves text empty.
    while (close < n && s[close] != u']')
        ++close;
    int32_t end = close;
    // Blanks before the closing bracket are dropped from the group: "[Duct ]Main" gives "Duct" and
    // "Main".
    while (end > 1 && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
        --end;
    for (int32_t i = 1; i < end; ++i)
        group += s[i];
    VokText rest;
    for (int32_t i = close + 1; i < n; ++i)
        rest += s[i];
    text = rest;
    return group;
}

void TableNameLinks::Snapshot(DynPtrArray<VokText>& names, const TableNameSource& section)
{
    int32_t n = section.Count();
    for (int32_t i = 0; i < n; ++i) {
        VokText* name = nullptr;
        if (section.Has(i))
            name = new VokText(MakeQualifiedName(section.Group(i), section.Name(i)));
        // A gap is stored as a null, so that a list index stays equal to the section's position,
        // which Collect relies on. The list is not emptied first, so a snapshot belongs in an
        // empty list.
        names.InsertAt(name, -1);
    }
}

void TableNameLinks::SnapshotPriceLists(const SupplierNameSource& suppliers)
{
    int32_t n = suppliers.GroupCount();
    for (int32_t g = 0; g < n; ++g) {
        SupplierNames* names = nullptr;
        if (suppliers.HasGroup(g)) {
            names = new SupplierNames;
            names->name = suppliers.GroupName(g);
            int32_t lists = suppliers.ListCount(g);
            for (int32_t l = 0; l < lists; ++l)
                names->lists.InsertAt(new VokText(suppliers.ListName(g, l)), -1);
        }
        oldPriceLists.InsertAt(names, -1);
    }
}

// Turns a snapshot into rename pairs. With old names A, B, C and present names A, X, C, only B and
// X remain and the result is 1. Entries that have gone, and entries added after the snapshot, give
// no pair. The old list is compacted on the way and no longer matches the section's positions, so
// each Collect needs a fresh snapshot.
int32_t TableNameLinks::Collect(DynPtrArray<VokText>& oldNames, DynPtrArray<VokText>& newNames,
                                const TableNameSource& section)
{
    newNames.DeleteAll();
    newNames.AppendSlots(oldNames.Count());
    int32_t present = section.Count();
    // Going backwards means a removal shifts only positions already handled, so i still equals the
    // section's position.
    for (int32_t i = oldNames.Count() - 1; i >= 0; --i) {
        const VokText* before = oldNames.At(i);
        if (before && i < present && section.Has(i)) {
            VokText now = MakeQualifiedName(section.Group(i), section.Name(i));
            // The exact comparison makes a mere change of case count as a rename, although
            // FindName ignores case when it looks up old names.
            if (!now.EqualsExact(*before)) {
                newNames.At(i) = new VokText(now);
                continue;
            }
        }
        // Both lists lose the same slot, which keeps the pairs aligned.
        oldNames.RemoveAt(i, true);
        newNames.RemoveAt(i, true);
    }
    return oldNames.Count();
}

// Works like Collect on two levels: list names are paired within each group, then the group itself
// is kept or dropped.
int32_t TableNameLinks::CollectPriceListRenames(const SupplierNameSource& suppliers)
{
    newPriceLists.DeleteAll();
    newPriceLists.AppendSlots(oldPriceLists.Count());
    int32_t present = suppliers.GroupCount();
    for (int32_t g = oldPriceLists.Count() - 1; g >= 0; --g) {
        SupplierNames* before = oldPriceLists.At(g);
        bool keep = false;
        if (before && g < present && suppliers.HasGroup(g)) {
            SupplierNames* now = new SupplierNames;
            now->name = suppliers.GroupName(g);
            int32_t lists = suppliers.ListCount(g);
            now->lists.AppendSlots(before->lists.Count());
            for (int32_t l = before->lists.Count() - 1; l >= 0; --l) {
                const VokText* oldList = before->lists.At(l);
                if (oldList && l < lists) {
                    VokText listNow = suppliers.ListName(g, l);
                    if (!listNow.EqualsExact(*oldList)) {
                        now->lists.At(l) = new VokText(listNow);
                        continue;
                    }
                }
                before->lists.RemoveAt(l, true);
                now->lists.RemoveAt(l, true);
            }
            // A group whose own name is unchanged is still kept when one of its lists was renamed,
            // because FindPriceList reaches the list pairs through their group.
            keep = !now->name.EqualsExact(before->name) || now->lists.Count() > 0;
            if (keep)
                newPriceLists.At(g) = now;
            else
                delete now;
        }
        if (!keep) {
            oldPriceLists.RemoveAt(g, true);
            newPriceLists.RemoveAt(g, true);
        }
    }
    return oldPriceLists.Count();
}

void TableNameLinks::AddPair(DynPtrArray<VokText>& oldNames, DynPtrArray<VokText>& newNames,
                             const VokText& oldName, const VokText& newName)
{
    oldNames.InsertAt(new VokText(oldName), -1);
    newNames.InsertAt(new VokText(newName), -1);
}

void TableNameLinks::AddSpecPair(const VokText& oldName, const VokText& newName)
{
    AddPair(oldSpecs, newSpecs, oldName, newName);
}

void TableNameLinks::AddMaterialPair(const VokText& oldName, const VokText& newName)
{
    AddPair(oldMaterials, newMaterials, oldName, newName);
}

void TableNameLinks::AddFabTablePair(const VokText& oldName, const VokText& newName)
{
    AddPair(oldFabTables, newFabTables, oldName, newName);
}

void TableNameLinks::AddInstTablePair(const VokText& oldName, const VokText& newName)
{
    AddPair(oldInstTables, newInstTables, oldName, newName);
}

// The pair carries no list names; FindPriceList then looks for the unchanged list name in the
// renamed group.
void TableNameLinks::AddSupplierPair(const VokText& oldGroup, const VokText& newGroup)
{
    SupplierNames* before = new SupplierNames;
    before->name = oldGroup;
    SupplierNames* after = new SupplierNames;
    after->name = newGroup;
    oldPriceLists.InsertAt(before, -1);
    newPriceLists.InsertAt(after, -1);
}

void TableNameLinks::AddPriceListPair(const VokText& group, const VokText& oldList,
                                      const VokText& newList)
{
    AddSupplierPair(group, group);
    oldPriceLists.Last()->lists.InsertAt(new VokText(oldList), -1);
    newPriceLists.Last()->lists.InsertAt(new VokText(newList), -1);
}

int32_t TableNameLinks::FindName(const DynPtrArray<VokText>& names, const VokText& name)
{
    for (int32_t i = 0; i < names.Count(); ++i) {
        const VokText* n = names.Items()[i];
        if (n && n->EqualsNoCase(name.CStr()))
            return i;
    }
    return -1;
}

int32_t TableNameLinks::FindTable(int32_t& index, const VokText& name,
                                  const DynPtrArray<VokText>& oldNames,
                                  const DynPtrArray<VokText>& newNames,
                                  const TableNameSource& section)
{
    if (index >= 0)
        return 0;
    int32_t p = FindName(oldNames, name);
    if (p < 0 || p >= newNames.Count() || !newNames.Items()[p])
        return 0;
    // Splitting changes the text, so it works on a copy and the stored pair stays whole for the
    // next lookup.
    VokText newName(*newNames.Items()[p]);
    VokText group = SplitQualifiedName(newName);
    int32_t number = section.FindByName(newName, group);
    // The index is written only after a hit, so a failed lookup leaves it negative.
    if (number == 0)
        return 0;
    index = number;
    return 1;
}

int32_t TableNameLinks::FindSpec(int32_t& index, const VokText& name, const TableNameSource& specs) const
{
    return FindTable(index, name, oldSpecs, newSpecs, specs);
}

int32_t TableNameLinks::FindFabTable(int32_t& index, const VokText& name,
                                     const TableNameSource& table) const
{
    return FindTable(index, name, oldFabTables, newFabTables, table);
}

int32_t TableNameLinks::FindInstTable(int32_t& index, const VokText& name,
                                      const TableNameSource& table) const
{
    return FindTable(index, name, oldInstTables, newInstTables, table);
}

int32_t TableNameLinks::FindPriceList(int32_t& groupIndex, int32_t& listIndex,
                                      const VokText& groupName, const VokText& listName,
                                      const SupplierNameSource& suppliers) const
{
    // A reference with just one of its two indices missing still goes on, and only the missing one
    // is looked up.
    if (groupIndex >= 0 && listIndex >= 0)
        return 0;
    int32_t p = -1;
    for (int32_t i = 0; i < oldPriceLists.Count() && p < 0; ++i) {
        const SupplierNames* n = oldPriceLists.Items()[i];
        if (n && n->name.EqualsNoCase(groupName.CStr()))
            p = i;
    }
    const SupplierNames* before = p >= 0 ? oldPriceLists.Items()[p] : nullptr;
    const SupplierNames* after = p >= 0 && p < newPriceLists.Count() ? newPriceLists.Items()[p] : nullptr;
    if (!before || !after)
        return 0;
    int32_t group = groupIndex, list = listIndex;
    if (group < 0) {
        // The unchanged list name resolves within the renamed group.
        suppliers.Find(after->name, list < 0 ? &listName : nullptr, group, list);
    }
    // The list is still missing, so its own name may have changed too; the pair under this group
    // supplies the new one.
    if (list < 0) {
        int32_t q = FindName(before->lists, listName);
        if (q >= 0 && q < after->lists.Count() && after->lists.Items()[q]) {
            // Find may set the group index it is given, so a local copy protects a group that was
            // already resolved.
            int32_t g = group;
            suppliers.Find(after->name, after->lists.Items()[q], g, list);
            if (group < 0)
                group = g;
        }
    }
    // Finding either index counts as a change, so a reference may come back with its group
    // resolved and its list still negative.
    bool resolved = group != groupIndex || list != listIndex;
    groupIndex = group;
    listIndex = list;
    return resolved ? 1 : 0;
}

int32_t TableNameLinks::RenameMaterial(VokText& text) const
{
    if (text.IsEmpty())
        return 0;
    // The text is matched in its qualified form and replaced as a whole, group part included.
    int32_t p = FindName(oldMaterials, text);
    if (p < 0 || p >= newMaterials.Count() || !newMaterials.Items()[p])
        return 0;
    text = *newMaterials.Items()[p];
    return 1;
}

int32_t TableNameLinks::RenameMaterials(TableNameSource& materials)
{
    int32_t renamed = 0;
    int32_t n = materials.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (!materials.Has(i))
            continue;
        VokText qualified = MakeQualifiedName(materials.Group(i), materials.Name(i));
        if (qualified.IsEmpty())
            continue;
        // Matching goes by name and not by position, so the materials may stand in another order
        // than in the section the pairs came from.
        int32_t p = FindName(oldMaterials, qualified);
        if (p < 0 || p >= newMaterials.Count() || !newMaterials.Items()[p])
            continue;
        VokText name(*newMaterials.Items()[p]);
        VokText group = SplitQualifiedName(name);
        if (materials.Rename(i, group, name)) {
            changed = 1;
            ++renamed;
        }
    }
    return renamed;
}
