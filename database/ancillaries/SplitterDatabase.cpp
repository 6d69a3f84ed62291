/*
 * Keeps the splitter entries and two default values together as one unit: writing, copying and
 * restoring handle the slot list first and the defaults after it. Load moves the entries held into
 * a temporary section before reading, and hands them back with the defaults when the read fails.
 * FileName decides whether there is a file to read at all, and it depends on the state of the
 * global VokDatabase.
 */
#include "database/ancillaries/SplitterDatabase.h"

#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kSplitterTitleText = 68;

} // namespace

const char16_t* const SplitterDatabase::OwnFile = u"splitter.VOK";

SplitterDatabase::SplitterDatabase()
    : DbHolderSection(ClassIdValue, CurrentVersion, SectionNumber, kSplitterTitleText, OwnFile),
      defaultValueA(0), defaultValueB(0)
{
}

SplitterDatabase::~SplitterDatabase()
{
}

Storable* SplitterDatabase::Create()
{
    return new (std::nothrow) SplitterDatabase();
}

void SplitterDatabase::Serialise(StoreArchive& archive)
{
    TransferEntries(archive);
    archive.TransferDouble(defaultValueA);
    archive.TransferDouble(defaultValueB);
    archive.EndObject();
}

VokText SplitterDatabase::FileName() const
{
    if (VokDatabase::Get()->IsArchived())
        return VokText();
    return DbHolderSection::FileName();
}

SplitterInfo* SplitterDatabase::GetSplitter(int32_t number, bool allowNull)
{
    // Asking with null allowed first keeps a gap apart from an entry of another class: only the
    // latter leaves held set while the cast gives null.
    DbEntry* held = GetEntry(number, true);
    SplitterInfo* splitter = dynamic_cast<SplitterInfo*>(held);
    if (splitter || allowNull)
        return splitter;
    // An entry of another class is named and flagged as a missing number.
    return static_cast<SplitterInfo*>(GetEntry(held ? -1 : number));
}

void SplitterDatabase::CopyFrom(const SplitterDatabase& other)
{
    if (&other == this)
        return;
    DbHolder::CopyFrom(&other);
    defaultValueA = other.defaultValueA;
    defaultValueB = other.defaultValueB;
}

bool SplitterDatabase::Load(void* window, bool reset)
{
    // No name means an archived copy is in use; leaving here keeps entries and defaults untouched.
    if (FileName().IsEmpty())
        return false;
    // The entries held stay aside until the file has been read whole.
    SplitterDatabase kept;
    kept.TakeEntriesFrom(this);
    const double keptA = defaultValueA;
    const double keptB = defaultValueB;
    const bool ok = DbHolderSection::Load(window, reset);
    // A false result without LoadFailed restores nothing.
    if (!ok && LoadFailed()) {
        TakeEntriesFrom(&kept);
        defaultValueA = keptA;
        defaultValueB = keptB;
    }
    return ok;
}
