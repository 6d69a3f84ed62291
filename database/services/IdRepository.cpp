/*
 * Keeps a button list and a product list in memory, with a group list beside each, and answers id
 * lookups by linear search. Load empties the lists, tries the stored file and, if that fails,
 * parses the two text files through ReadTextFile; the lookups then work on what the lists hold.
 * RegisterIdRepositoryClasses enters both classes in the storable registry under their class ids.
 * The lists own their entries, so a pointer from a lookup goes stale at the next Load or Clear.
 */
#include "database/services/IdRepository.h"

#include "app/ProgramPaths.h"
#include "app/StorableFile.h"
#include "core/VokLocale.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "persist/VokFile.h"

namespace {

// Skips null slots; when two entries share an id, the one earlier in the list wins.
IdEntry* IdRepositoryFind(const DynPtrArray<IdEntry>& list, int32_t id)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        IdEntry* entry = list.Items()[i];
        if (entry && entry->id == id)
            return entry;
    }
    return nullptr;
}

// An id without an entry stays readable: 42 gives "*00000042*".
VokText IdRepositoryName(const IdEntry* entry, int32_t id)
{
    VokText text;
    if (entry)
        text = entry->name;
    else
        text.Format(u"*%08i*", id);
    return text;
}

bool IdRepositoryIsNumberStart(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' ||
           c == VokLocale::Decimal();
}

// The first integer of the text: characters that cannot start a number are
// skipped; 0 when there is none.
int32_t IdRepositoryFirstInteger(const VokText& text)
{
    const char16_t* s = text.CStr();
    int32_t i = 0;
    // Stops at a sign or a decimal separator too, so "x.5" gives 0, because no digit follows
    // directly.
    while (s[i] && !IdRepositoryIsNumberStart(s[i]))
        ++i;
    bool negative = false;
    if (s[i] == u'-' || s[i] == u'+')
        negative = s[i++] == u'-';
    int64_t value = 0;
    while (s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10 + (s[i++] - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow; 2147483648 gives 0, with
        // a minus sign as well.
        if (value > 0x7FFFFFFF)
            return 0;
    }
    return int32_t(negative ? -value : value);
}

} // namespace

// ---- IdEntry ----------------------------------------------------------------

IdEntry::IdEntry() : date(false) {}

IdEntry::IdEntry(int32_t entryId, const char16_t* entryName, bool dated)
    : id(entryId), name(entryName), date(dated)
{
}

Storable* IdEntry::Create()
{
    return new IdEntry();
}

void IdEntry::Serialise(StoreArchive& archive)
{
    archive.Transfer(id);
    archive.TransferText(name);
    archive.Transfer(date);
    archive.EndObject();
}

// ---- IdRepository -----------------------------------------------------------

Storable* IdRepository::Create()
{
    return new IdRepository();
}

// Products come before buttons, with a section break between them; reading stored files depends on
// this order.
void IdRepository::Serialise(StoreArchive& archive)
{
    TransferStoredObjectList(archive, products);
    TransferStoredObjectList(archive, productGroups);
    archive.NextSection();
    TransferStoredObjectList(archive, buttons);
    TransferStoredObjectList(archive, buttonGroups);
    archive.EndObject();
}

void IdRepository::Clear()
{
    buttons.DeleteAll();
    products.DeleteAll();
    productGroups.DeleteAll();
    buttonGroups.DeleteAll();
}

bool IdRepository::Load(const char16_t* path)
{
    VokText file;
    if (path && *path)
        file = path;
    else
        GetProgramPath(file, DatabaseFolderKind, FileName);
    Clear();
    if (file.IsEmpty() || !ReadStorableFile(this, file.CStr(), false)) {
        // A read that fails midway may leave entries behind, so the lists are emptied again before
        // the text files fill them.
        Clear();
        VokText text;
        GetProgramPath(text, DatabaseFolderKind, ButtonsFileName);
        if (!text.IsEmpty())
            ReadTextFile(text.CStr(), buttons, buttonGroups);
        GetProgramPath(text, DatabaseFolderKind, ProductsFileName);
        if (!text.IsEmpty())
            ReadTextFile(text.CStr(), products, productGroups);
    }
    return buttons.Count() > 0 && products.Count() > 0;
}

bool IdRepository::ReadTextFile(const char16_t* path, DynPtrArray<IdEntry>& entries,
                                DynPtrArray<IdEntry>& groups)
{
    VokFile file(path);
    // Opening comes before the emptying, so a file that cannot be opened leaves the lists as they
    // were.
    if (!file.Open(VokFile::ModeRead | VokFile::ModeText))
        return false;
    entries.DeleteAll();
    groups.DeleteAll();
    enum { NoSection, GroupSection, EntrySection } section = NoSection;
    for (;;) {
        VokText line;
        // The last line may arrive together with a false result, so it is handled before the loop
        // ends.
        const bool more = file.ReadLine(line, 32, 255);
        line.Trim(0, 0);
        if (!line.IsEmpty() && line.FirstChar() != u';') {
            if (line.EqualsNoCase(u"[GROUPS]")) {
                section = GroupSection;
            } else if (line.EqualsNoCase(u"[PRODUCTS]")) {
                section = EntrySection;
            } else if (section != NoSection && line.FindChar(u'=') > 0) {
                // "id = name" among the groups, "name = id" among the entries.
                const int32_t equals = line.FindChar(u'=');
                // Positions count from 1: in "5 = A" the sign is at 3, so the first part is
                // characters 1 to 2 and the second starts at 4.
                VokText before = equals > 1 ? line.Mid(1, equals - 1) : VokText();
                VokText after = equals < line.Length() ? line.Mid(equals + 1, line.Length())
                                                       : VokText();
                before.Trim(0, 0);
                after.Trim(0, 0);
                // A blank name drops the line; a missing number does not, and gives id 0.
                if (section == GroupSection && !after.IsEmpty())
                    groups.InsertAt(
                        new IdEntry(IdRepositoryFirstInteger(before), after.CStr(), true), -1);
                else if (section == EntrySection && !before.IsEmpty())
                    entries.InsertAt(
                        new IdEntry(IdRepositoryFirstInteger(after), before.CStr(), true), -1);
            }
        }
        if (!more)
            break;
    }
    file.Close();
    return true;
}

IdEntry* IdRepository::FindButton(int32_t id) const
{
    return IdRepositoryFind(buttons, id);
}

IdEntry* IdRepository::FindProduct(int32_t id) const
{
    return IdRepositoryFind(products, id);
}

VokText IdRepository::GetButtonName(int32_t id) const
{
    return IdRepositoryName(FindButton(id), id);
}

VokText IdRepository::GetProductName(int32_t id) const
{
    return IdRepositoryName(FindProduct(id), id);
}

VokText IdRepository::FormatId(int32_t id)
{
    VokText text;
    text.Format(u"%08i", id);
    return text;
}

void RegisterIdRepositoryClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The checks let this run more than once without registering a class twice.
    if (!registry->HasClass(IdRepository::ClassIdValue))
        RegisterStorableClass(registry, &IdRepository::Create, IdRepository::ClassIdValue,
                              u"IdRepository");
    if (!registry->HasClass(IdEntry::ClassIdValue))
        RegisterStorableClass(registry, &IdEntry::Create, IdEntry::ClassIdValue, u"IdEntry");
}
