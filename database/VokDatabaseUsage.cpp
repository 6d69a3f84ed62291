// The database manager's operations: usage report, removing or keeping the
// entries of content sources, and compaction of the numbered sections.
#include "database/VokDatabase.h"

#include <initializer_list>
#include <new>

#include "app/ProgramPaths.h"
#include "database/ConnectorInfo.h"
#include "database/DatabaseConverter.h"
#include "database/SeamInfo.h"
#include "database/SectionDatabase.h"
#include "database/UsageReport.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryKit.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/services/ServicingInfo.h"

namespace {

// Room for the ancillaries and the nine sections listed in CompactedHolders, which fills the array
// without checking its end. Another section there needs this number raised too.
constexpr int32_t kMaxCompacted = 10;

// The entry sections renumbered by compaction, in their order; returns their
// number. Dampers are renumbered beside them (they are no holder section);
// materials and the specification sections keep their numbers, which the
// converter does not carry yet.
int32_t CompactedHolders(VokDatabase& db, DbHolder* (&list)[kMaxCompacted])
{
    // The list holds ten sections, or nine without ancillaries, and then every later section moves
    // up one place. Compact pairs two such lists by index, so it compares their counts before
    // relying on them.
    int32_t n = 0;
    if (db.ancillaries)
        list[n++] = db.ancillaries;
    DbHolder* holders[] = {&db.facings, &db.notches, &db.connectors, &db.seams, &db.stiffeners,
                           &db.airturns, &db.supports, &db.splitters, &db.cutouts};
    for (DbHolder* holder : holders)
        list[n++] = holder;
    return n;
}

// Writes one section under the main window, or with no window when there are no program paths.
// Compression follows the user option for database files in the database passed in.
bool SaveHolder(VokDatabase& db, StorableContainer& section)
{
    ProgramPaths* paths = ProgramPaths::Instance();
    void* frame = paths ? paths->MainWindow() : nullptr;
    const bool compress =
        db.userOptions.GetFileCompression(UserInterfaceOptions::KindDatabase) != 0;
    return section.Save(frame, compress, false);
}

// ---- references the converter does not follow -----------------------------------

// Zero, the special negative values and the fixed notches keep their meaning.
void MapNumber(DatabaseConverter& converter, int32_t section, int32_t& number)
{
    if (number <= 0)
        return;
    if (section == VokDatabase::SectionNotches && number >= NotchDatabase::FixedBothSides)
        return;
    converter.ConvertEntry(section, number);
}

// A copy's field that still holds the original's value was not followed
// while the record was carried across: map it from the original.
void MapCopied(DatabaseConverter& converter, int32_t section, int32_t original, int32_t& field)
{
    // Say the original holds 7. A copy that also holds 7 is mapped, for example to 5. A copy that
    // already holds 5 was converted on the way and is left alone, because 5 would otherwise be
    // looked up as if it were an old number.
    if (field != original)
        return;
    int32_t number = original;
    MapNumber(converter, section, number);
    field = number;
}

void MapConnector(DatabaseConverter& c, const ConnectorInfo& from, ConnectorInfo& to)
{
    const int32_t notches = VokDatabase::SectionNotches;
    const int32_t parts = VokDatabase::SectionAncillaries;
    MapCopied(c, notches, from.firstNotch, to.firstNotch);
    MapCopied(c, notches, from.secondNotch, to.secondNotch);
    MapCopied(c, parts, from.primaryProfile, to.primaryProfile);
    MapCopied(c, parts, from.secondaryProfile, to.secondaryProfile);
    // The casts give null for another kind of connector, so the extra fields of a shape are
    // touched only when original and copy both have that shape.
    const RectangularConnector* rectFrom = dynamic_cast<const RectangularConnector*>(&from);
    RectangularConnector* rectTo = dynamic_cast<RectangularConnector*>(&to);
    if (rectFrom && rectTo) {
        MapCopied(c, parts, rectFrom->cornerPiece, rectTo->cornerPiece);
        MapCopied(c, parts, rectFrom->fixingA, rectTo->fixingA);
        MapCopied(c, parts, rectFrom->fixingB, rectTo->fixingB);
        MapCopied(c, parts, rectFrom->perimeterAncillary, rectTo->perimeterAncillary);
    }
    const CircularConnector* roundFrom = dynamic_cast<const CircularConnector*>(&from);
    CircularConnector* roundTo = dynamic_cast<CircularConnector*>(&to);
    if (roundFrom && roundTo) {
        MapCopied(c, parts, roundFrom->fixingA, roundTo->fixingA);
        MapCopied(c, parts, roundFrom->fixingB, roundTo->fixingB);
        MapCopied(c, parts, roundFrom->perimeterAncillary, roundTo->perimeterAncillary);
    }
}

// Kit entries after the first that failed to convert keep their numbers.
void MapKit(DatabaseConverter& c, const AncillaryPart& from, AncillaryPart& to)
{
    // Breaks and entries are paired by position. If the counts differ, position no longer tells
    // which number belongs to which original, so the kit, or the single break, is left as it is.
    const int32_t breaks = from.kitBreaks.Count();
    if (to.kitBreaks.Count() != breaks)
        return;
    for (int32_t b = 0; b < breaks; ++b) {
        const AncillaryKitBreak* kitFrom = from.kitBreaks.Items()[b];
        AncillaryKitBreak* kitTo = to.kitBreaks.Items()[b];
        if (!kitFrom || !kitTo || kitFrom->entries.Count() != kitTo->entries.Count())
            continue;
        for (int32_t i = 0; i < kitFrom->entries.Count(); ++i) {
            const AncillaryEntry* entryFrom = kitFrom->entries.Items()[i];
            AncillaryEntry* entryTo = kitTo->entries.Items()[i];
            if (entryFrom && entryTo)
                MapCopied(c, VokDatabase::SectionAncillaries, entryFrom->ancillaryIndex,
                          entryTo->ancillaryIndex);
        }
    }
}

// The copies of the ancillaries, connectors and seams in the fresh database.
void MapCopiedRecords(DatabaseConverter& c, VokDatabase& from, VokDatabase& to)
{
    // Numbers run from 1 and include the gaps, for which the allow-empty lookups give null. For
    // the others, mapped goes into the converter as the old number and comes back as the number of
    // the copy in the fresh database.
    if (from.ancillaries && to.ancillaries) {
        for (int32_t number = 1; number <= from.ancillaries->SlotCount(); ++number) {
            AncillaryPart* original = from.ancillaries->GetAncillary(number, true);
            int32_t mapped = number;
            if (!original || !c.ConvertEntry(VokDatabase::SectionAncillaries, mapped))
                continue;
            if (AncillaryPart* copy = to.ancillaries->GetAncillary(mapped, true))
                MapKit(c, *original, *copy);
        }
    }
    for (int32_t number = 1; number <= from.connectors.CountEntries(true); ++number) {
        ConnectorInfo* original = from.connectors.GetConnector(number, true);
        int32_t mapped = number;
        if (!original || !c.ConvertConnector(mapped))
            continue;
        if (ConnectorInfo* copy = to.connectors.GetConnector(mapped, true))
            MapConnector(c, *original, *copy);
    }
    for (int32_t number = 1; number <= from.seams.CountEntries(true); ++number) {
        SeamInfo* original = from.seams.GetSeam(number, true);
        int32_t mapped = number;
        if (!original || !c.ConvertSeam(mapped))
            continue;
        if (SeamInfo* copy = to.seams.GetSeam(mapped, true))
            MapCopied(c, VokDatabase::SectionAncillaries, original->ancillary, copy->ancillary);
    }
}

// The section a specification result names, or 0 when it names none.
int32_t SpecResultSection(int32_t kind, int32_t field, int32_t c)
{
    // Several fields name an entry only for certain values of c, which MapSpecs reads with
    // ValueOf(1000). For KindItem, field 2002 gives the seams section when c is 4 but 0 when c is
    // 2, while field 2000 gives connectors whatever c is.
    const bool shape = c == 2 || c == 4 || c == 8 || c == 16;
    if (kind == SpecDatabase::KindItem) {
        switch (field) {
        case 2000:
        case 2003: return VokDatabase::SectionConnectors;
        case 2001: return shape ? VokDatabase::SectionSeams : 0;
        case 2002: return shape && c != 2 ? VokDatabase::SectionSeams : 0;
        case 3002: return c == 2 || c == 8 ? VokDatabase::SectionStiffeners : 0;
        case 3005: return c == 2 ? VokDatabase::SectionSplitters : 0;
        case 3006: return c == 2 ? VokDatabase::SectionAirturns : 0;
        case 3007: return shape ? VokDatabase::SectionAncillaries : 0;
        case 3014: return shape || c == 256 ? VokDatabase::SectionSupports : 0;
        default: break;
        }
        if (field >= 3100 && field <= 3199)
            return VokDatabase::SectionConnectors;
        if (field >= 3200 && field <= 3299)
            return VokDatabase::SectionSeams;
        return 0;
    }
    if (kind == SpecDatabase::KindInsulation) {
        if (field == 3504 || (field >= 3600 && field <= 3699))
            return VokDatabase::SectionConnectors;
        if (field == 3505 || (field >= 3700 && field <= 3799))
            return VokDatabase::SectionSeams;
        return 0;
    }
    // For these kinds c plays no part. Any other kind or field ends at 0, and MapSpecs then leaves
    // the result untouched, so a new field that holds an entry number has to be entered in this
    // function.
    if (kind == 5 || kind == 10 || kind == 11) {
        if (field == 3024 || field == 3025 || field == 3033 || field == 3034)
            return VokDatabase::SectionAncillaries;
    }
    return 0;
}

// The entry numbers in the rules of the specifications, in place.
void MapSpecs(DatabaseConverter& converter, SpecDatabase& specs)
{
    // Works on the stored rules themselves, with no original to compare with as MapCopied has. It
    // may therefore run only once per compaction: if 7 became 5, a second run would look 5 up as
    // an old number.
    for (int32_t number = 1; number <= specs.Count(true); ++number) {
        SpecInfo* spec = specs.GetSpec(number, true);
        if (!spec)
            continue;
        for (int32_t r = 0; r < spec->rules.Count(); ++r) {
            SpecCauseEffect* rule = spec->RuleAt(r);
            if (!rule)
                continue;
            // Read once for each rule, because the same value helps decide the section for all its
            // results.
            const int32_t c = int32_t(static_cast<const SpecCauseEffect*>(rule)->ValueOf(1000));
            for (int32_t i = 0; i < rule->results.Count(); ++i) {
                SpecEffect* result = rule->results.At(i);
                if (!result || !result->IsNumber())
                    continue;
                const int32_t section = SpecResultSection(spec->kind, result->field, c);
                if (section == 0)
                    continue;
                int32_t value = int32_t(result->number);
                if (value <= 0)
                    continue;
                MapNumber(converter, section, value);
                result->number = value;
            }
        }
    }
}

// The numbers the take-off options keep, in place.
void MapTakeOff(DatabaseConverter& c, TakeOffInfo& t)
{
    const int32_t connectors = VokDatabase::SectionConnectors;
    const int32_t seams = VokDatabase::SectionSeams;
    // Taking the fields by address lets one loop rewrite them in place. A further option that
    // holds an entry number must join one of these lists, or after compaction it could point to a
    // different entry.
    for (int32_t* n : {&t.defaultRectConnector, &t.defaultRoundConnector, &t.defaultOvalConnector,
                       &t.lastRectConnector, &t.lastRoundConnector, &t.lastOvalConnector})
        MapNumber(c, connectors, *n);
    for (int32_t* n : {&t.seamChoice1, &t.seamChoice2, &t.lastSeam, &t.oversizeDefault1,
                       &t.oversizeDefault2, &t.oversizeDefault4, &t.oversizeDefault6,
                       &t.oversizeDefault8, &t.oversizeDefault10, &t.oversizeDefault12,
                       &t.oversizeDefault1b, &t.oversizeDefault2b, &t.oversizeDefault4b,
                       &t.oversizeDefault6b, &t.oversizeDefault8b, &t.oversizeDefault10b,
                       &t.oversizeDefault12b})
        MapNumber(c, seams, *n);
    MapNumber(c, VokDatabase::SectionNotches, t.markerNotchNotch1);
    MapNumber(c, VokDatabase::SectionNotches, t.markerNotchNotch2);
}

} // namespace

int32_t VokDatabase::ReportUsage(UsageReport& report)
{
    int32_t n = 0;
    if (ancillaries)
        n += ancillaries->TagStatistics(report);
    n += materials.ReportNotes(report);
    n += facings.ReportUsage(report);
    n += notches.ReportUsage(report);
    n += connectors.ReportUsage(report);
    n += seams.ReportUsage(report);
    n += stiffeners.ReportUsage(report);
    n += airturns.ReportUsage(report);
    n += supports.ReportUsage(report);
    if (dampers)
        n += dampers->CountTagged(report);
    if (silencers)
        n += silencers->SurveyOwners(report);
    n += splitters.ReportUsage(report);
    n += specs.ReportTags(report);
    n += hangerSpecs.ReportTags(report);
    n += insulationSpecs.ReportTags(report);
    if (services)
        n += services->CollectSourceTags(report);
    // Job sections.
    if (jobSections)
        n += jobSections->CountSourceTags(report);
    // The estimating setup reports here once its section exists.
    n += cutouts.ReportSources(report);
    return n;
}

// Deletes or adopts the entries tagged with one source, section by section, and returns the sum of
// what the sections report. A section is written only if it reports a change, so a source that no
// entry names causes no saving.
int32_t VokDatabase::ReleaseSource(int32_t mode, const char16_t* source)
{
    const VokText tag(source ? source : u"");
    // An empty tag would name every entry of the user's own.
    if (tag.IsEmpty() || (mode != DbHolder::ReleaseDelete && mode != DbHolder::ReleaseAdopt))
        return 0;
    int32_t total = 0;
    if (ancillaries) {
        const int32_t n = ancillaries->PurgeByTag(mode, tag);
        if (n > 0)
            ancillaries->Save();
        total += n;
    }
    if (const int32_t n = materials.RemoveByNote(mode, tag)) {
        materials.Save();
        total += n;
    }
    DbHolder* holders[] = {&facings, &notches, &cutouts, &connectors, &seams, &airturns,
                           &stiffeners, &supports, &splitters};
    for (DbHolder* holder : holders) {
        if (const int32_t n = holder->ReleaseSource(mode, tag)) {
            SaveHolder(*this, *holder);
            total += n;
        }
        if (holder == &supports && dampers) {
            if (const int32_t n = dampers->PurgeByTag(mode, tag.CStr())) {
                SaveSection(SectionDampers);
                total += n;
            }
            if (silencers) {
                const int32_t removed = silencers->RemoveOwnerEntries(mode, tag.CStr());
                if (removed) {
                    SaveSection(SectionSilencers);
                    total += removed;
                }
            }
        }
    }
    SpecDatabase* specSections[] = {&specs, &hangerSpecs, &insulationSpecs};
    for (SpecDatabase* section : specSections) {
        if (const int32_t n = section->RemoveTag(mode, tag)) {
            section->Save();
            total += n;
        }
    }
    if (services) {
        if (const int32_t n = services->ApplySourceTag(mode, tag.CStr())) {
            SaveSection(SectionServices);
            total += n;
        }
    }
    // Job sections.
    if (jobSections) {
        if (const int32_t n = jobSections->PurgeSourceTag(mode, tag.CStr())) {
            SaveSection(SectionJobSections);
            total += n;
        }
    }
    // The estimating setup follows once it exists.
    return total;
}

// Ticks and sources belong together by index, and the loop stops at the end of the shorter list.
// Unnamed sources are skipped even when ticked. Each ticked source goes through ReleaseSource on
// its own, so a section used by two of them is saved twice.
int32_t VokDatabase::ReleaseTickedSources(UsageReport& report, int32_t mode)
{
    int32_t total = 0;
    for (int32_t i = 0; i < report.sources.Count() && i < report.ticks.Count(); ++i) {
        const VokText* name = report.sources.At(i);
        if (report.ticks.At(i) != 0 && name && !name->IsEmpty())
            total += ReleaseSource(mode, name->CStr());
    }
    return total;
}

// Closes the gaps in the numbering by converting the records into a fresh second database,
// redirecting the references to the new numbers and taking the records back. The result is the
// number of slots saved. Zero can mean that there were no gaps, that memory ran out or that the
// copy was incomplete.
int32_t VokDatabase::Compact()
{
    // Without gaps the numbers stay as they are.
    DbHolder* mine[kMaxCompacted];
    const int32_t count = CompactedHolders(*this, mine);
    // The count with true includes empty slots, the one with false only filled ones: 12 slots with
    // 9 records give 3 gaps. Gaps in a single section are enough to start the conversion of them
    // all.
    int32_t gaps = 0;
    for (int32_t i = 0; i < count; ++i)
        gaps += mine[i]->CountEntries(true) - mine[i]->CountEntries(false);
    if (dampers)
        gaps += dampers->Count(true) - dampers->Count(false);
    if (gaps == 0)
        return 0;

    VokDatabase* fresh = new (std::nothrow) VokDatabase();
    if (!fresh)
        return 0;
    // The always-add mode matters to the check further down: if two equal records were merged into
    // one, the counts would differ and the compaction would be dropped.
    DatabaseConverter* converter =
        new (std::nothrow) DatabaseConverter(this, fresh, DatabaseConverter::DirectionToCopy,
                                             nullptr, DatabaseConverter::ModeAlwaysAdd, nullptr);
    if (!converter) {
        delete fresh;
        return 0;
    }

    // The names of price-list and times-table references carry the parts
    // through the fresh database.
    if (ancillaries)
        ancillaries->RefreshOrResolveAll(1);

    DbHolder* theirs[kMaxCompacted];
    const int32_t freshCount = CompactedHolders(*fresh, theirs);
    for (int32_t i = 0; i < count; ++i)
        mine[i]->ConvertAllEntries(converter);
    if (dampers)
        dampers->TranslateAll(*converter);

    // Every record must have arrived, or nothing changes.
    bool complete = count == freshCount;
    // When the two lists differ in length the loop does not run at all, so theirs is never read
    // beyond the places that were filled. Only filled slots are compared, as the gaps are meant to
    // disappear.
    for (int32_t i = 0; i < count && complete; ++i)
        complete = mine[i]->CountEntries(false) == theirs[i]->CountEntries(false);
    if (dampers && complete)
        complete = fresh->dampers && dampers->Count(false) == fresh->dampers->Count(false);

    int32_t removed = 0;
    if (complete) {
        // The references must be mapped before the loop below replaces the originals, since
        // MapCopied compares each copy with its original.
        MapCopiedRecords(*converter, *this, *fresh);
        MapSpecs(*converter, specs);
        MapSpecs(*converter, hangerSpecs);
        MapSpecs(*converter, insulationSpecs);
        MapTakeOff(*converter, takeOff);
        for (int32_t i = 0; i < count; ++i) {
            // AdoptParts moves the pointers, so deleting the fresh database later does not delete
            // the parts. The equal counts checked above also mean that fresh has an ancillary
            // section if this database has one.
            if (mine[i] == ancillaries)
                removed += ancillaries->AdoptParts(*fresh->ancillaries);
            else
                removed += mine[i]->TakeEntriesFrom(theirs[i]);
        }
        if (dampers)
            removed += dampers->TakeEntries(*fresh->dampers);
    }

    // Mode 2 resolves the references from the names that the first call refreshed. It runs after a
    // dropped compaction as well, since the first call was made for either outcome.
    if (ancillaries)
        ancillaries->RefreshOrResolveAll(2);
    // The converter was built with a pointer to the fresh database, so it goes first.
    delete converter;
    delete fresh;
    // Everything is saved together, because renumbering one section also changes references kept
    // in others; a mix of old and new files would point to wrong entries.
    if (complete)
        SaveAll();
    return removed;
}
