/*
 * Holds the drawing settings as one flat record and moves them to or from an archive in one fixed
 * order. LoadFile and SaveFile wrap that transfer for the settings file: a load works on a copy
 * and takes it over only when the read succeeds, and a damaged read sets loadFailed, which blocks
 * saving. Assign leaves out loadFailed and the centre-line reset flag, so LoadFile carries the
 * flag across by hand. Lengths may hold the Unset mark, which the getters turn into an inch or
 * millimetre default.
 */
#include "database/cad/MelquorInfo.h"

#include <new>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "database/SectionFile.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

// Most values a remembered list may declare.
constexpr int32_t kMelquorMaxListValues = 100000;

// A text the stream does not carry keeps its value.
void MelquorTransferText(StoreArchive& archive, VokText& text)
{
    if (!archive.IsReading()) {
        archive.TransferText(text);
        return;
    }
    VokText read;
    if (archive.TransferText(read))
        text = read;
}

// A count, then the values; reading empties the list first.
void MelquorTransferList(StoreArchive& archive, DynArray<double>& list)
{
    int32_t count = list.Count();
    if (!archive.IsReading()) {
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.TransferDouble(list.At(i));
        return;
    }
    // The old values go before the count is known to be good, so a failed or refused read leaves
    // an empty or partial list, unlike a text, which keeps what it had.
    list.RemoveAll();
    count = 0;
    if (!archive.Transfer(count) || archive.HasError())
        return;
    // The bound is inclusive: 100000 passes, while 100001 or -1 marks the archive damaged before a
    // single value is read.
    if (count < 0 || count > kMelquorMaxListValues) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    if (!archive.CountFits(count, 4))
        return;
    // An error ends the loop early and a value that did not transfer is not added, so the list can
    // end up shorter than the count.
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        double v = 0;
        if (archive.TransferDouble(v))
            list.InsertAt(v, -1);
    }
}

// Unset is a whole number that a double holds exactly, so plain equality finds it. With defaults
// of 2 and 50, a stored -1000000 gives 2 for imperial and 50 otherwise, while a stored 0 counts as
// set and comes back as 0.
double MelquorLength(double stored, bool imperial, double inches, double millimetres)
{
    if (stored == MelquorInfo::Unset)
        return imperial ? inches : millimetres;
    return stored;
}

// Without a database in use the answer is false, so the getters fall back to millimetres.
bool MelquorImperial()
{
    const VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

VokText MelquorPath(const char16_t* folder)
{
    VokText path = folder ? VokText(folder) : ProgramPaths::Instance()->ConfigFolder();
    // Backslashes turn first, so a folder that ends in one already ends in a slash at the next
    // step. An empty folder gets no slash, which would point at the root, and yields the bare file
    // name.
    path.ReplaceChar(u'\\', u'/');
    if (!path.IsEmpty())
        path.EnsureLast(u'/', false);
    path += MelquorInfo::OwnFileName;
    return path;
}

} // namespace

// Plain number members have no default in the header, apart from loadFailed, so a new one left out
// here would start with an indeterminate value. The five lengths set to Unset get their value
// later from the unit system, and centreLineTextReset starts at 1 so that the first load settles
// the centre-line text.
MelquorInfo::MelquorInfo()
    : roundSegments(12), flag4956(0), centreLineName(u"CLINES"), infoName(u"INFO"),
      minItemLength(Unset), maxItemLength(Unset), maxItemLengthAlt(Unset), flag4957(1),
      length4933(Unset), value15(3), topOfDuctText(u"TOD"), bottomOfDuctText(u"BOD"),
      diameterSymbolPosition(1), flag4954(1), flag4953(0), minDesignLength(Unset), flag4929(0),
      value29(0), value30(1), value31(1), flag4943(1), flag4951(1), value34(0), flag4955(0),
      text1121(u"FOT"), text4944(u"FOB"), text4945(u"SU"), text4946(u"SD"), flag4927(1),
      flag4928(0), length4952(0.0), useStatus(0), statusId(-1), flag4936(0), flag4937(0),
      flag4938(0), flag4990(0), flag4991(0), flag4993(1), roundElevationTopBottom(0),
      group4LinesWithoutAnnotations(1), elevationRelative(1), text5774(u"="), scale5719(1.0),
      choice5704(0),
      flag5718(1), centreLineTextReset(1), centreLineText(u"CL "), elevationPrecision(0),
      flag5713(0), flag5707(0), flag5708(0), flag5712(0), flag5711(0), flag5709(0),
      flag5705(0), diameterSymbol(u"\u00D8"), flag5703(1), flag5750(0), kind5Precision(3),
      offset4551(0.0), kind5FormatReset(0), value83(0), kind5Format(-1), sizeFormat(2),
      flag5579(0), riseFallModelSpace(1), riseFallPaperSpace(1), riseFallClippedView(1),
      riseFallRoundStyle(1), riseFallRectangularStyle(1), flag6761(1), sizePrecision(-1),
      flag7648(0), flag8886(0), flag8872(1), flag8879(1), flag8871(1), flag8874(0),
      flag8876(1), count8877(3), elevationChangeOnly(0), sizeChangeOnly(0), flag8873(1),
      count8878(4), flag8875(1), length6278(0.0), elevationFormat(-1), choice9194(-1),
      flag9202(0), value141(0), length8884(0.0), angle8880(45.0), angle8881(20.0),
      flag8887(1), flag8882(1), flag8883(1), flag9192(1), flag9193(1), lockXRefLeaders(0),
      percentage9338(1.0), flag9418(0), designLineCollisionChecks(0)
{
    // Alignment and placement by kind 1 to 6.
    const int32_t alignments[KindCount] = {0, 1, 1, 0, 1, 1};
    // Read by index, which is kind minus 1: kind 3 is index 2 and gets alignment 1 and placement
    // 2.
    const int32_t placements[KindCount] = {1, 0, 2, 0, 1, 0};
    for (int32_t i = 0; i < KindCount; ++i) {
        annotations[i].style = u"STANDARD";
        annotations[i].alignment = alignments[i];
        annotations[i].placement = placements[i];
    }
}

MelquorInfo::~MelquorInfo() {}

// Returns null when the memory cannot be had, so the result must be tested.
Storable* MelquorInfo::Create()
{
    return new (std::nothrow) MelquorInfo();
}

// One sequence of calls serves both directions, and no field names are passed, so a value is known
// only by its position. Moving, inserting or dropping a transfer would make existing files read
// into the wrong fields.
void MelquorInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    archive.Transfer(roundSegments);
    archive.Transfer(flag4956);
    MelquorTransferText(archive, centreLineName);
    // The annotation records are spread over the stream and not in index order: the styles here
    // run through kinds 4, 5, 1, 3 and 2, and kind 6 follows much later. A loop over the array
    // would break this order.
    MelquorTransferText(archive, annotations[3].style);
    MelquorTransferText(archive, infoName);
    MelquorTransferText(archive, annotations[4].style);
    MelquorTransferText(archive, annotations[0].style);
    MelquorTransferText(archive, annotations[2].style);
    MelquorTransferText(archive, annotations[1].style);
    archive.TransferDouble(minItemLength);
    archive.TransferDouble(maxItemLength);
    archive.TransferDouble(maxItemLengthAlt);
    archive.Transfer(flag4957);
    archive.TransferDouble(length4933);
    archive.Transfer(value15);
    MelquorTransferText(archive, topOfDuctText);
    MelquorTransferText(archive, bottomOfDuctText);
    archive.Transfer(diameterSymbolPosition);
    MelquorTransferText(archive, text4942);
    archive.Transfer(flag4954);
    archive.Transfer(flag4953);
    archive.Transfer(annotations[0].show);
    archive.Transfer(annotations[1].show);
    archive.Transfer(annotations[2].show);
    archive.Transfer(annotations[4].show);
    archive.Transfer(annotations[3].show);
    archive.TransferDouble(minDesignLength);
    archive.Transfer(flag4929);
    archive.Transfer(value29);
    archive.Transfer(value30);
    archive.Transfer(value31);
    archive.Transfer(flag4943);
    archive.Transfer(flag4951);
    archive.Transfer(value34);
    archive.Transfer(flag4955);
    MelquorTransferText(archive, text1121);
    MelquorTransferText(archive, text4944);
    MelquorTransferText(archive, text4945);
    MelquorTransferText(archive, text4946);
    archive.Transfer(annotations[5].show);
    MelquorTransferText(archive, annotations[5].style);
    archive.Transfer(flag4927);
    archive.Transfer(flag4928);
    archive.TransferDouble(length4952);
    archive.Transfer(useStatus);
    archive.Transfer(statusId);
    archive.Transfer(flag4936);
    archive.Transfer(flag4937);
    archive.Transfer(flag4938);
    archive.Transfer(flag4990);
    archive.Transfer(flag4991);
    // This flag is stored for kind 2 here and for kinds 3, 5 and 4 further down; those of kinds 1
    // and 6 are not stored, so a read leaves them alone.
    archive.Transfer(annotations[1].flag4992);
    archive.Transfer(flag4993);
    archive.Transfer(roundElevationTopBottom);
    archive.Transfer(group4LinesWithoutAnnotations);
    archive.Transfer(elevationRelative);
    MelquorTransferText(archive, text5774);
    archive.TransferDouble(scale5719);
    archive.Transfer(choice5704);
    archive.Transfer(flag5718);
    archive.Transfer(centreLineTextReset);
    // A set flag puts the default text in place first. The transfer that follows can still replace
    // it, so the default lasts only if the stream carries no text.
    if (reading && centreLineTextReset != 0) {
        centreLineText = u"CL ";
        centreLineTextReset = 0;
    }
    MelquorTransferText(archive, centreLineText);
    MelquorTransferList(archive, sizingValues);
    archive.Transfer(elevationPrecision);
    archive.Transfer(flag5713);
    archive.Transfer(annotations[0].alignment);
    archive.Transfer(annotations[1].alignment);
    archive.Transfer(annotations[3].alignment);
    archive.Transfer(annotations[2].alignment);
    archive.Transfer(flag5707);
    archive.Transfer(flag5708);
    archive.Transfer(flag5712);
    archive.Transfer(flag5711);
    archive.Transfer(flag5709);
    MelquorTransferText(archive, text5716);
    archive.Transfer(flag5705);
    MelquorTransferText(archive, diameterSymbol);
    archive.Transfer(flag5703);
    archive.Transfer(flag5750);
    archive.Transfer(kind5Precision);
    archive.TransferDouble(offset4551);
    archive.Transfer(kind5FormatReset);
    archive.Transfer(value83);
    archive.Transfer(kind5Format);
    archive.Transfer(sizeFormat);
    // The formats are already transferred: a writer stores the 0 and only
    // the record in memory changes.
    if (sizeFormat == 0)
        sizeFormat = 2;
    // Only 0 is replaced: the constructor's -1 passes through unchanged.
    if (kind5Format == 0)
        kind5Format = 2;
    archive.Transfer(flag5579);
    archive.Transfer(riseFallModelSpace);
    archive.Transfer(riseFallPaperSpace);
    archive.Transfer(riseFallClippedView);
    archive.Transfer(riseFallRoundStyle);
    archive.Transfer(riseFallRectangularStyle);
    archive.Transfer(annotations[1].placement);
    archive.TransferDouble(annotations[1].offsetX);
    archive.TransferDouble(annotations[1].offsetY);
    archive.Transfer(flag6761);
    archive.Transfer(annotations[3].placement);
    archive.TransferDouble(annotations[3].offsetX);
    archive.TransferDouble(annotations[3].offsetY);
    archive.Transfer(annotations[2].placement);
    archive.TransferDouble(annotations[2].offsetX);
    archive.TransferDouble(annotations[2].offsetY);
    archive.Transfer(annotations[0].placement);
    archive.TransferDouble(annotations[0].offsetX);
    archive.TransferDouble(annotations[0].offsetY);
    archive.Transfer(annotations[4].placement);
    archive.TransferDouble(annotations[4].offsetX);
    archive.TransferDouble(annotations[4].offsetY);
    archive.Transfer(annotations[4].alignment);
    archive.Transfer(annotations[5].placement);
    archive.TransferDouble(annotations[5].offsetX);
    archive.TransferDouble(annotations[5].offsetY);
    archive.Transfer(annotations[5].alignment);
    archive.Transfer(sizePrecision);
    archive.Transfer(flag7648);
    archive.Transfer(flag8886);
    archive.Transfer(flag8872);
    archive.Transfer(flag8879);
    archive.Transfer(flag8871);
    archive.Transfer(flag8874);
    archive.Transfer(flag8876);
    archive.Transfer(count8877);
    archive.Transfer(elevationChangeOnly);
    archive.Transfer(sizeChangeOnly);
    archive.Transfer(flag8873);
    archive.Transfer(count8878);
    archive.Transfer(flag8875);
    MelquorTransferText(archive, text7186);
    archive.Transfer(annotations[2].flag4992);
    archive.TransferDouble(length6278);
    archive.Transfer(annotations[4].flag4992);
    archive.Transfer(annotations[3].flag4992);
    archive.Transfer(elevationFormat);
    archive.Transfer(choice9194);
    archive.Transfer(flag9202);
    archive.Transfer(annotations[0].secondFlag);
    archive.Transfer(annotations[1].secondFlag);
    archive.Transfer(annotations[2].secondFlag);
    archive.Transfer(annotations[3].secondFlag);
    archive.Transfer(annotations[4].secondFlag);
    archive.Transfer(annotations[5].secondFlag);
    archive.Transfer(value141);
    archive.TransferDouble(length8884);
    archive.TransferDouble(angle8880);
    archive.TransferDouble(angle8881);
    archive.Transfer(flag8887);
    archive.Transfer(flag8882);
    archive.Transfer(flag8883);
    MelquorTransferList(archive, drainageLengths);
    MelquorTransferList(archive, drainageGradients);
    archive.Transfer(flag9192);
    archive.Transfer(flag9193);
    archive.Transfer(lockXRefLeaders);
    archive.TransferDouble(percentage9338);
    archive.Transfer(flag9418);
    archive.Transfer(designLineCollisionChecks);
    archive.EndObject();
}

// The assignment operator is private, so other code copies a record through here. The operator
// copies every member, so the two that belong to this object's own load history are set aside and
// put back: a reset flag of 0 stays 0 even if the other's is 1.
MelquorInfo& MelquorInfo::Assign(const MelquorInfo& other)
{
    if (&other == this)
        return *this;
    const int32_t reset = centreLineTextReset;
    const int32_t failed = loadFailed;
    *this = other;
    centreLineTextReset = reset;
    loadFailed = failed;
    return *this;
}

// Only kinds 5, 1, 2 and 6 have their styles compared. Lengths are compared as stored, so Unset
// and an entered 50 differ even where the metric getter returns 50 for both.
bool MelquorInfo::Matches(const VokDatabase*, const MelquorInfo& other, int32_t) const
{
    // Names compare with their letter case.
    const int32_t styled[] = {KindFive, KindNumber, KindSize, KindLength};
    for (int32_t kind : styled) {
        if (!KindSettings(kind).style.EqualsExact(other.KindSettings(kind).style))
            return false;
    }
    return roundSegments == other.roundSegments && minDesignLength == other.minDesignLength &&
           centreLineName.EqualsExact(other.centreLineName) &&
           infoName.EqualsExact(other.infoName) && minItemLength == other.minItemLength &&
           maxItemLength == other.maxItemLength && length4933 == other.length4933;
}

bool MelquorInfo::LoadFile(bool report, const char16_t* folder)
{
    const VokText path = MelquorPath(folder);
    const SectionFile file = SectionFile::AtPath(path.CStr());
    // Read into a copy: a file that breaks off midway changes nothing.
    MelquorInfo copy;
    copy.Assign(*this);
    // Assign leaves this flag out and a fresh record has it at 1, so it is copied by hand for
    // Serialise to start from the real state.
    copy.centreLineTextReset = centreLineTextReset;
    const SectionFile::ReadResult read = file.ReadObject(
        FileVersion, nullptr, report, [&](StoreArchive& a) { copy.Serialise(a); });
    if (read == SectionFile::Read) {
        // Assign keeps this object's flag, so the copy's, which Serialise has left at 0, is taken
        // over separately.
        Assign(copy);
        centreLineTextReset = copy.centreLineTextReset;
    } else if (read == SectionFile::Missing && centreLineTextReset != 0) {
        // With no file to read, the default text is set once. The cleared flag keeps a later load
        // that finds no file from overwriting a text set since.
        centreLineText = u"CL ";
        centreLineTextReset = 0;
    }
    // A file that is there but unreadable is kept for the user to mend.
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    // A missing file gives false too, but without setting loadFailed; LoadFailed tells the two
    // cases apart.
    return read == SectionFile::Read;
}

bool MelquorInfo::SaveFile(const char16_t* folder)
{
    if (loadFailed)
        return false;
    const VokDatabase* db = VokDatabase::Get();
    // These tests come before the file is touched. Each refusal returns the same false as a failed
    // load, so the caller cannot tell the reason from the result.
    if (!db || db->IsArchived() || !CurrentUser().HasRights(SaveRight))
        return false;
    const VokText path = MelquorPath(folder);
    return SectionFile::AtPath(path.CStr()).WriteObject(FileVersion, this,
                                                        [&](StoreArchive& a) { Serialise(a); });
}

// The defaults are inches, then millimetres: 2 or 50. They are not conversions of each other, 2
// inches being 50.8 mm, so neither may be worked out from the other.
double MelquorInfo::GetMinItemLength(bool imperial) const
{
    return MelquorLength(minItemLength, imperial, 2, 50);
}

double MelquorInfo::GetMaxItemLength(bool imperial) const
{
    return MelquorLength(maxItemLength, imperial, 30, 750);
}

double MelquorInfo::GetMaxItemLengthAlt(bool imperial) const
{
    return MelquorLength(maxItemLengthAlt, imperial, 24, 550);
}

double MelquorInfo::GetFourthLength(bool imperial) const
{
    return MelquorLength(length4933, imperial, 10, 250);
}

double MelquorInfo::GetMinDesignLength(bool imperial) const
{
    return MelquorLength(minDesignLength, imperial, 2, 50);
}

// These forms ask the database in use at each call, so an Unset length can change from 50 to 2
// when a database with imperial units takes over. A set length stays the same.
double MelquorInfo::GetMinItemLength() const { return GetMinItemLength(MelquorImperial()); }
double MelquorInfo::GetMaxItemLength() const { return GetMaxItemLength(MelquorImperial()); }
double MelquorInfo::GetMaxItemLengthAlt() const { return GetMaxItemLengthAlt(MelquorImperial()); }
double MelquorInfo::GetFourthLength() const { return GetFourthLength(MelquorImperial()); }
double MelquorInfo::GetMinDesignLength() const { return GetMinDesignLength(MelquorImperial()); }
