/*
 * Keeps silencers and pods in two owning slot lists, where a number is the slot position plus one
 * and silencers refer to pods by it. Template helpers do the slot work once for both lists, and
 * many members just forward to them. Deleting leaves a null slot and only nulls at the tail are
 * cut off, so no later number shifts. Load reads into a second database and moves its entries over
 * unless the file is damaged; the outcome, kept in loadFailed, feeds the check in Save. The width
 * searches walk pod counts through SilencerInfo.
 */
#include "database/silencers/SilencerDatabase.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/SectionFile.h"
#include "database/UsageReport.h"
#include "persist/StoreArchive.h"

namespace {

// Upper limit for a slot count read from a stream; a larger one is taken as damage before slots
// are made for it.
constexpr int32_t kSilencerMaxSlots = 1000000;
constexpr int32_t kSilencerSectionTitle = 4581;
constexpr int32_t kSilencerPodTitle = 4629;

// Cuts off the null slots behind the last entry; gaps in the middle stay. Slots {A, null, B, null,
// null} shrink to three, and B is still number 3.
template <class T>
void SilencerDropEmptyTail(DynPtrArray<T>& list)
{
    int32_t count = list.Count();
    while (count > 0 && !list.Items()[count - 1])
        --count;
    if (count != list.Count())
        list.SetSize(count);
}

// Deletes the objects before dropping the slots. TakeOverEntries calls Clear() alone on the other
// lists, where the objects must live on.
template <class T>
void SilencerEmpty(DynPtrArray<T>& list)
{
    list.DeleteAll();
    list.Clear();
}

// The layout is the count and then, per slot, an empty flag, followed by the object when the flag
// is 0. Both halves must change together. Writing trims the list itself, not just the stream.
template <class T>
void SilencerStreamSlots(StoreArchive& archive, DynPtrArray<T>& list)
{
    if (archive.IsReading()) {
        SilencerEmpty(list);
        int32_t count = 0;
        archive.TransferInt32(count);
        // Each slot takes at least its empty flag.
        if (count < 0 || count > kSilencerMaxSlots || (count > 0 && !archive.CountFits(count, 4))) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        if (count > 0)
            list.AppendSlots(count);
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            // A flag other than 0, or one that fails to read, leaves the slot as AppendSlots made
            // it.
            int32_t empty = 1;
            if (!archive.TransferInt32(empty) || empty != 0)
                continue;
            Storable* made = archive.ReadNewObject();
            // An object of another class is deleted and its slot set to null, so the entries
            // behind it keep their numbers.
            T* entry = dynamic_cast<T*>(made);
            if (!entry)
                delete made;
            list.Items()[i] = entry;
        }
        return;
    }
    SilencerDropEmptyTail(list);
    int32_t count = list.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        T* entry = list.Items()[i];
        int32_t empty = entry ? 0 : 1;
        archive.TransferInt32(empty);
        if (entry)
            archive.WriteObject(entry);
    }
}

// The list owns the entry from here on. If the append fails the entry is deleted, so after a 0 the
// caller must not use it again. With slots {A, null, C} a new entry becomes number 2 and the next
// one number 4.
template <class T>
int32_t SilencerAddToSlot(DynPtrArray<T>& list, T* entry)
{
    if (!entry)
        return 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (!list.Items()[i]) {
            list.Items()[i] = entry;
            return i + 1;
        }
    }
    int32_t ok = 1;
    list.InsertAt(entry, -1, &ok);
    if (!ok) {
        delete entry;
        return 0;
    }
    return list.Count();
}

// Empties the slot instead of closing the gap, which would renumber the entries behind it. With
// three entries, deleting 2 keeps three slots; deleting 3 after that trims both and leaves one.
// Gives false for a number out of range or a slot already empty.
template <class T>
bool SilencerDeleteSlot(DynPtrArray<T>& list, int32_t number)
{
    bool deleted = false;
    if (number >= 1 && number <= list.Count() && list.Items()[number - 1]) {
        delete list.Items()[number - 1];
        list.Items()[number - 1] = nullptr;
        deleted = true;
    }
    SilencerDropEmptyTail(list);
    return deleted;
}

// Turns a 1-based number into its entry; 0, negative and too large numbers give null, just as an
// empty slot does.
template <class T>
T* SilencerSlot(DynPtrArray<T>& list, int32_t number)
{
    if (number >= 1 && number <= list.Count())
        return list.Items()[number - 1];
    return nullptr;
}

// Empties the target first, so source and target must be different lists. Null slots are copied as
// null slots, which keeps each copy under its old number and the pod references of the silencers
// in step.
template <class T>
void SilencerCopySlots(DynPtrArray<T>& into, const DynPtrArray<T>& from)
{
    SilencerEmpty(into);
    for (int32_t i = 0; i < from.Count(); ++i) {
        const T* entry = from.Items()[i];
        into.InsertAt(entry ? entry->Clone() : nullptr, -1);
    }
}

// A null owner counts as empty text and so matches the entries without an owner. Deleted entries
// turn into null during the walk and the tail is trimmed only after it, so the index stays good
// throughout.
template <class T>
int32_t SilencerRemoveOwner(DynPtrArray<T>& list, int32_t mode, const char16_t* owner)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        T* entry = list.Items()[i];
        if (!entry || !entry->OwnerText.EqualsNoCase(owner ? owner : u""))
            continue;
        if (mode == SilencerDatabase::RemoveDelete) {
            delete entry;
            list.Items()[i] = nullptr;
        } else {
            entry->OwnerText.Clear();
        }
        ++changed;
    }
    SilencerDropEmptyTail(list);
    return changed;
}

template <class T>
int32_t SilencerFilled(const DynPtrArray<T>& list)
{
    int32_t n = 0;
    for (int32_t i = 0; i < list.Count(); ++i)
        n += list.Items()[i] ? 1 : 0;
    return n;
}

} // namespace

const char16_t* const SilencerDatabase::FileName = u"Silencer.VOK";

SilencerDatabase::SilencerDatabase() = default;

SilencerDatabase::~SilencerDatabase()
{
    Silencers.DeleteAll();
    Pods.DeleteAll();
}

uint32_t SilencerDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* SilencerDatabase::Create()
{
    return new (std::nothrow) SilencerDatabase();
}

// The order of the transfers is the stored layout for reading and writing alike, so moving or
// dropping one makes existing files read wrongly. FacingOverlap is not transferred; a read leaves
// the value the object already had.
void SilencerDatabase::Serialise(StoreArchive& archive)
{
    SilencerStreamSlots(archive, Silencers);
    SilencerStreamSlots(archive, Pods);
    archive.TransferDouble(EndPieceHeightAllowance);
    archive.TransferDouble(FaceSheetHeightAllowance);
    archive.TransferDouble(JointStripLengthAllowance);
    archive.TransferDouble(SlabWidth);
    archive.TransferDouble(InnerCapAllowance);
    archive.TransferDouble(OuterCapAllowance);
    archive.TransferDouble(StripWidth);
    archive.TransferInt32(FaceSheetMaterial);
    archive.TransferInt32(FaceSheetGauge);
    archive.TransferInt32(OtherPiecesTypeFlag);
    archive.TransferDouble(EndDepthThreshold);
    archive.TransferDouble(FaceExtension);
    archive.TransferDouble(FaceSheetLap);
    archive.TransferInt32(DoubleStrips);
    archive.TransferDouble(MaxUnstrippedHeight);
    archive.TransferDouble(CrossStripLengthAllowance);
    archive.TransferDouble(SlabLength);
    archive.TransferDouble(CrossStripExtra);
    archive.TransferDouble(MinimumSlabPiece);
    archive.EndObject();
}

// With allowNull false the result is not null, so callers can use it directly. The placeholder is
// one shared member, renamed on each miss: ask for a missing 7 and then for 0, and the first
// pointer shows the name without the asterisk too. It belongs to the database and must not be
// deleted.
SilencerInfo* SilencerDatabase::GetSilencer(int32_t number, bool allowNull)
{
    if (SilencerInfo* entry = SilencerSlot(Silencers, number))
        return entry;
    if (allowNull)
        return nullptr;
    placeholder.Name = UiText(38);
    if (number != 0)
        placeholder.Name.AppendChar(u'*');
    return &placeholder;
}

// Has its own placeholder, apart from the silencers' one. SilencerInfo uses the result without a
// null check and relies on this for references to pods that are gone.
SilencerPodInfo* SilencerDatabase::GetPod(int32_t number, bool allowNull)
{
    if (SilencerPodInfo* entry = SilencerSlot(Pods, number))
        return entry;
    if (allowNull)
        return nullptr;
    placeholderPod.Name = UiText(38);
    if (number != 0)
        placeholderPod.Name.AppendChar(u'*');
    return &placeholderPod;
}

int32_t SilencerDatabase::AddSilencer(SilencerInfo* entry)
{
    return SilencerAddToSlot(Silencers, entry);
}

int32_t SilencerDatabase::AddPod(SilencerPodInfo* entry)
{
    return SilencerAddToSlot(Pods, entry);
}

bool SilencerDatabase::DeleteSilencer(int32_t number)
{
    return SilencerDeleteSlot(Silencers, number);
}

bool SilencerDatabase::DeletePod(int32_t number)
{
    return SilencerDeleteSlot(Pods, number);
}

// Gives the 1-based number of the first match, so of several equal names only the lowest number is
// found; 0 means no match or a null name.
int32_t SilencerDatabase::FindSilencerByName(const char16_t* name) const
{
    if (!name)
        return 0;
    for (int32_t i = 0; i < Silencers.Count(); ++i) {
        const SilencerInfo* entry = Silencers.Items()[i];
        if (entry && entry->Name.EqualsNoCase(name))
            return i + 1;
    }
    return 0;
}

// Equality is left to the entry's Equals, where mode chooses between name and content. The result
// is a number as GetSilencer takes it, or 0.
int32_t SilencerDatabase::FindSilencer(const SilencerInfo* entry, int32_t mode) const
{
    for (int32_t i = 0; i < Silencers.Count(); ++i) {
        const SilencerInfo* own = Silencers.Items()[i];
        if (own && own->Equals(entry, mode))
            return i + 1;
    }
    return 0;
}

int32_t SilencerDatabase::FindPod(const SilencerPodInfo* entry, int32_t mode) const
{
    for (int32_t i = 0; i < Pods.Count(); ++i) {
        const SilencerPodInfo* own = Pods.Items()[i];
        if (own && own->Equals(entry, mode))
            return i + 1;
    }
    return 0;
}

// Load uses this in both directions, to seed its copy and to take the result back, so a new
// setting that is missing here would not arrive after a load.
void SilencerDatabase::CopySettings(const SilencerDatabase& other)
{
    EndPieceHeightAllowance = other.EndPieceHeightAllowance;
    FaceSheetHeightAllowance = other.FaceSheetHeightAllowance;
    JointStripLengthAllowance = other.JointStripLengthAllowance;
    SlabWidth = other.SlabWidth;
    InnerCapAllowance = other.InnerCapAllowance;
    OuterCapAllowance = other.OuterCapAllowance;
    StripWidth = other.StripWidth;
    FaceSheetMaterial = other.FaceSheetMaterial;
    FaceSheetGauge = other.FaceSheetGauge;
    OtherPiecesTypeFlag = other.OtherPiecesTypeFlag;
    EndDepthThreshold = other.EndDepthThreshold;
    FaceExtension = other.FaceExtension;
    FaceSheetLap = other.FaceSheetLap;
    DoubleStrips = other.DoubleStrips;
    MaxUnstrippedHeight = other.MaxUnstrippedHeight;
    CrossStripLengthAllowance = other.CrossStripLengthAllowance;
    SlabLength = other.SlabLength;
    CrossStripExtra = other.CrossStripExtra;
    MinimumSlabPiece = other.MinimumSlabPiece;
    FacingOverlap = other.FacingOverlap;
}

// Without the self check the entries would be deleted before they could be cloned. The
// placeholders and loadFailed are not copied.
void SilencerDatabase::CopyFrom(const SilencerDatabase& other)
{
    if (&other == this)
        return;
    SilencerCopySlots(Silencers, other.Silencers);
    SilencerCopySlots(Pods, other.Pods);
    CopySettings(other);
}

void SilencerDatabase::Clear()
{
    SilencerEmpty(Silencers);
    SilencerEmpty(Pods);
}

// Moves the pointers instead of cloning, so the taken entries keep their addresses while the old
// own ones are deleted. Both slot counts, empty slots included, must be read before the lists
// change: 6 own slots and 4 taken give 2, and a negative result means the lists grew.
int32_t SilencerDatabase::TakeOverEntries(SilencerDatabase& other)
{
    if (&other == this)
        return 0;
    const int32_t before = Silencers.Count() + Pods.Count();
    const int32_t taken = other.Silencers.Count() + other.Pods.Count();
    Clear();
    Silencers.AppendAll(other.Silencers);
    Pods.AppendAll(other.Pods);
    // The objects now belong to this database; pointers left behind would be deleted a second time
    // by the other's destructor.
    other.Silencers.Clear();
    other.Pods.Clear();
    return before - taken;
}

// Counts the entries passed to the converter whatever it answers, while ImportEntries counts only
// those it accepts.
int32_t SilencerDatabase::ConvertAllEntries(DatabaseConverter& converter)
{
    int32_t passed = 0;
    for (int32_t n = 1; n <= Silencers.Count(); ++n) {
        if (!Silencers.Items()[n - 1])
            continue;
        // A separate copy, so that a converter that rewrites the number cannot disturb the loop
        // counter.
        int32_t number = n;
        converter.ConvertSilencer(number);
        ++passed;
    }
    for (int32_t n = 1; n <= Pods.Count(); ++n) {
        if (!Pods.Items()[n - 1])
            continue;
        int32_t number = n;
        converter.ConvertSilencerPod(number);
        ++passed;
    }
    return passed;
}

// The source serves only to find out which numbers are filled; the converter gets the number, not
// the entry.
int32_t SilencerDatabase::ImportEntries(DatabaseConverter& converter, const SilencerDatabase& source)
{
    int32_t converted = 0;
    for (int32_t n = 1; n <= source.Silencers.Count(); ++n) {
        if (!source.Silencers.Items()[n - 1])
            continue;
        int32_t number = n;
        if (converter.ConvertSilencer(number))
            ++converted;
    }
    for (int32_t n = 1; n <= source.Pods.Count(); ++n) {
        if (!source.Pods.Items()[n - 1])
            continue;
        int32_t number = n;
        if (converter.ConvertSilencerPod(number))
            ++converted;
    }
    return converted;
}

// Other modes are refused here because the helper treats everything but RemoveDelete as clearing
// the owner.
int32_t SilencerDatabase::RemoveOwnerEntries(int32_t mode, const char16_t* owner)
{
    if (mode != RemoveDelete && mode != RemoveClearOwner)
        return 0;
    return SilencerRemoveOwner(Silencers, mode, owner) + SilencerRemoveOwner(Pods, mode, owner);
}

// Reports each entry that has an owner, then one section with the totals of both lists together.
// Only AddSource calls that answer true are counted. Five slots with one of them null give 4
// filled and 1 empty.
int32_t SilencerDatabase::SurveyOwners(UsageReport& survey) const
{
    int32_t answers = 0;
    for (int32_t i = 0; i < Silencers.Count(); ++i) {
        const SilencerInfo* entry = Silencers.Items()[i];
        if (entry && !entry->OwnerText.IsEmpty())
            answers += survey.AddSource(entry->OwnerText.CStr(), 1, UiText(kSilencerSectionTitle)) ? 1 : 0;
    }
    for (int32_t i = 0; i < Pods.Count(); ++i) {
        const SilencerPodInfo* entry = Pods.Items()[i];
        if (entry && !entry->OwnerText.IsEmpty())
            answers += survey.AddSource(entry->OwnerText.CStr(), 1, UiText(kSilencerPodTitle)) ? 1 : 0;
    }
    const int32_t filled = SilencerFilled(Silencers) + SilencerFilled(Pods);
    const int32_t empty = Silencers.Count() + Pods.Count() - filled;
    survey.AddSection(UiText(kSilencerSectionTitle), filled, empty);
    return answers;
}

// Walks the totals of each usable silencer from two pods upwards and keeps the closest. With outer
// pods of 100, inner pods of 200, an airway of 100 and a MaxWidth of 1200 the totals are 300, 600,
// 900 and 1200, so 800 gives 900. A tie keeps the total met first: 750 gives 600.
double SilencerDatabase::NearestWidth(double x) const
{
    double best = 2147483647.0;
    double result = 0;
    if (!std::isfinite(x))
        return 0;
    for (int32_t i = 0; i < Silencers.Count(); ++i) {
        const SilencerInfo* entry = Silencers.Items()[i];
        // The negated test also skips an airway that is not a number; without a positive airway
        // the totals need not grow.
        if (!entry || !(entry->Airway > 0) || entry->MaxWidth < 0)
            continue;
        // Totals grow by at least the airway, so the walk ends past MaxWidth.
        double widths[4];
        entry->GetPodWidths(widths);
        for (int32_t n = 2; n <= 100000; ++n) {
            const double t = entry->TotalWidth(n, widths);
            if (std::fabs(x - t) < best) {
                best = std::fabs(x - t);
                result = t;
            }
            if (t > entry->MaxWidth)
                break;
        }
    }
    return result;
}

// Searches a second time only when no silencer reaches x exactly. The list holds slots, one less
// than the numbers GetSilencer takes. With totals of 300, 600 and 900 an x of 800 sets the flag
// and gives a width of 900.
void SilencerDatabase::FindSilencersForWidth(double x, int32_t& notExact, double& width,
                                             DynArray<int32_t>& list) const
{
    notExact = 1;
    width = x;
    list.RemoveAll();
    for (int32_t i = 0; i < Silencers.Count(); ++i) {
        const SilencerInfo* entry = Silencers.Items()[i];
        if (entry && entry->PodCountForWidth(x) >= 2) {
            list.InsertAt(i, -1);
            notExact = 0;
        }
    }
    if (!notExact)
        return;
    // The nearest width comes from the same TotalWidth that PodCountForWidth compares with, so its
    // exact comparison can succeed here.
    width = NearestWidth(x);
    for (int32_t i = 0; i < Silencers.Count(); ++i) {
        const SilencerInfo* entry = Silencers.Items()[i];
        if (entry && entry->PodCountForWidth(width) >= 2)
            list.InsertAt(i, -1);
    }
}

bool SilencerDatabase::Load(bool report, const char16_t* folder)
{
    const SectionFile file(FileName, folder);
    SilencerDatabase copy;
    // Seeds the copy with the current settings, so that one the stream lacks, such as
    // FacingOverlap, comes back unchanged when the copy's settings are taken over.
    copy.CopySettings(*this);
    const SectionFile::ReadResult read =
        file.ReadObject(FileVersion, nullptr, report, [&](StoreArchive& a) { copy.Serialise(a); });
    // A file that is there but does not read is kept for the user to mend;
    // no file at all is no silencers.
    if (read != SectionFile::Damaged) {
        // For a missing file the copy has no entries, so this empties the lists, while the
        // settings stay as they are.
        TakeOverEntries(copy);
        if (read != SectionFile::Missing)
            CopySettings(copy);
    }
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    return read != SectionFile::Damaged;
}

bool SilencerDatabase::Save(const char16_t* folder)
{
    if (!SectionFile::MayWrite(loadFailed != 0))
        return false;
    return SectionFile(FileName, folder).WriteObject(FileVersion, this,
                                                     [&](StoreArchive& a) { Serialise(a); });
}
