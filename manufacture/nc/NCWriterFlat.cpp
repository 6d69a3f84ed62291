// The flat sheet program of the NC writer: its frame, its header remarks and
// the parts of the expanded nest.
#include <windows.h>

#include <cmath>
#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nc/LibraryHandle.h"
#include "manufacture/nc/NCFileSettings.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"
#include "persist/VokFile.h"

namespace {

// A missing database counts as metric, so that the remarks, decimal places and unit factor of one
// program still agree.
bool NcfImperial()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

// Job text for a remark or the job line: commas become semicolons, line
// breaks and other control characters blanks, so that no field ends a
// remark line or splits the comma list.
VokText NcfField(const VokText& field)
{
    VokText out(field);
    out.ReplaceChar(u',', u';');
    // ReplaceCharInRange counts positions from 1, the raw text from 0, hence i - 1. The length
    // does not change, so the loop bound holds.
    for (int32_t i = 1; i <= out.Length(); ++i) {
        char16_t c = out.CStr()[i - 1];
        if (c < 0x20)
            out.ReplaceCharInRange(c, u' ', i, i);
    }
    return out;
}

VokText NcfUpper(const VokText& text)
{
    VokText out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.CStr()[i];
        out.AppendChar(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    }
    return out;
}

// All decimal digits of the name, in order.
int32_t NcfProgramNumber(const VokText& name)
{
    // Digits are joined across other characters: A12B3 gives 123, a name without digits 0. The
    // limit on n keeps the result to nine digits, which fit an int32_t; further digits are
    // dropped.
    int64_t n = 0;
    for (int32_t i = 0; i < name.Length(); ++i) {
        char16_t c = name.CStr()[i];
        if (c >= u'0' && c <= u'9' && n < 100000000)
            n = n * 10 + (c - u'0');
    }
    return static_cast<int32_t>(n);
}

// Stops at the first character that is no digit: 12B3 gives 12 and A12 gives 0.
int32_t NcfLeadingNumber(const VokText& name)
{
    int64_t n = 0;
    for (int32_t i = 0; i < name.Length(); ++i) {
        char16_t c = name.CStr()[i];
        if (c < u'0' || c > u'9')
            break;
        if (n < 100000000)
            n = n * 10 + (c - u'0');
    }
    return static_cast<int32_t>(n);
}

VokText NcfMaterialName(SheetArchive* sheet)
{
    VokDatabase* db = VokDatabase::Get();
    MaterialDef* material = db && sheet ? db->materials.GetMaterial(sheet->materialIndex, true) : nullptr;
    return material ? material->name : VokText(u"");
}

double NcfGaugeThickness(SheetArchive* sheet)
{
    VokDatabase* db = VokDatabase::Get();
    GaugeDef* gauge = db && sheet ? db->materials.GetGauge(sheet->materialIndex, sheet->gaugeIndex) : nullptr;
    return gauge ? gauge->thickness : 0;
}

} // namespace

// Builds the title for PPLProgramStart. NcfField has to run on each value before the commas are
// added, because a comma inside a field would shift those behind it.
VokText NCWriter::JobLine()
{
    VokText line;
    if (job) {
        for (int32_t i = 0; i < 11; ++i) {
            line.AppendStr(NcfField(job->fields[i]).CStr());
            line.AppendChar(u',');
        }
    } else {
        // Without a job the bare commas keep the material at its place in the list.
        line.AppendStr(u",,,,,,,,,,,");
    }
    line.AppendStr(NcfField(NcfUpper(NcfMaterialName(sheet))).CStr());
    return line;
}

// Turns the machine's header codes into remarks, in list order. The sign sets the layout: a
// positive code closes the remark line, a negative one leaves it open, so -1 followed by 2 puts
// both fields on one line. sheetWidth and sheetHeight must be set before the call.
void NCWriter::WriteSheetHeader(const Box2D& box)
{
    if (!machine || !plugin || machine->suppressRemarks || machine->headerFields.Count() == 0)
        return;
    const bool imperial = NcfImperial();
    VokText pending;
    auto flush = [&]() {
        if (!pending.IsEmpty())
            plugin->PPLRemark(pending.CStr());
        pending = VokText(u"");
    };
    // Both tables are indexed by code - 1 and must stay in step: code 1 takes label 1989 and job
    // field 2. A -1 marks a code without a job field, whose text stays empty.
    static const int32_t kJobLabels[11] = {1989, 1083, 1211, 1202, 0, 1206, 1204, 1207, 1208, 1209, 0};
    static const int32_t kJobFieldOf[11] = {2, 1, 3, 4, -1, 6, 7, 8, 9, 10, -1};
    for (int32_t i = 0; i < machine->headerFields.Count(); ++i) {
        const int32_t v = machine->headerFields.At(i);
        const int32_t code = v < 0 ? -v : v;
        VokText field;
        if (code >= 1 && code <= 10) {
            if (job && kJobFieldOf[code - 1] >= 0)
                field.Format(u"%s=%s", UiText(kJobLabels[code - 1]), NcfField(job->fields[kJobFieldOf[code - 1]]).CStr());
        } else if (code == 11) {
            field.Format(u"%s=%s", UiText(37), NcfField(machine->name).CStr());
        } else if (code == 12) {
            field.Format(u"%s=%s", UiText(542), plugin->FileName().CStr());
        } else if (code == 13) {
            field.Format(u"%s=%s", UiText(134), NcfField(NcfMaterialName(sheet)).CStr());
        } else if (code == 14) {
            field.Format(u"%s=%1.3f", UiText(122), NcfGaugeThickness(sheet));
        } else if (code == 15) {
            field.Format(u"%s=%1.3f x %1.3f", UiText(1292), sheetWidth, sheetHeight);
        } else if (code == 16) {
            pending.AppendStr(field.CStr());
            // The tool list has remark lines of its own, so the open line must go out first.
            flush();
            plugin->PPLRemark(machine->preKerfed ? u"PRE KERFED" : u"POST KERFED");
            for (int32_t t = 0; t < machine->tools.Count(); ++t) {
                ToolInfo* tool = machine->tools.Items()[t];
                if (!tool || tool->code.EqualsNoCase(u"NT0"))
                    continue;
                double kerf = 0;
                tool->GetItem(u"TI04", kerf);
                VokText remark;
                remark.Format(u"%s - %s : %1.3f", MachineInfo::CutTypeCode(MachineInfo::CutTypeOf(tool->code)),
                              NcfField(NcfUpper(tool->name)).CStr(), kerf);
                plugin->PPLRemark(remark.CStr());
            }
        } else if (code == 17) {
            field.Format(u"%s=%1.3f", UiText(1290), box.Width());
        } else if (code == 18) {
            field.Format(u"%s=%1.3f", UiText(1288), box.Height());
        } else if (code == 19 || code == 20) {
            double area = box.Width() * box.Height();
            if (code == 20)
                area = nest ? nest->GetArea() : 0;
            // 48 x 120 inches are 5760, and divided by 144 give 40.000 sq. ft.; 1000 x 2000 mm are
            // 2000000, and divided by 1000000 give 2.000 sq. m.
            if (imperial)
                field.Format(u"%s=%1.3f sq. ft.", UiText(code == 19 ? 1287 : 1284), area / 144);
            else
                field.Format(u"%s=%1.3f sq. m.", UiText(code == 19 ? 1287 : 1284), area / 1000000);
        } else if (code == 21) {
            int32_t parts = 0;
            for (int32_t p = 0; nest && p < nest->GetCount(); ++p)
                if (nest->PartAt(p))
                    ++parts;
            field.Format(u"%s=%i", UiText(1345), parts);
        } else if (code == 22) {
            field.AppendStr(UiText(912));
        } else if (code == 23) {
            field.AppendStr(UiText(1776));
        }
        pending.AppendStr(field.CStr());
        // A positive code without text still closes an open line; with nothing pending no blank
        // remark is written.
        if (!pending.IsEmpty()) {
            if (v > 0)
                flush();
            else
                pending.AppendChar(u' ');
        }
    }
    // A list that ends with a negative code leaves its line open until here.
    flush();
}

namespace {

// Start direction (0-360) of the first cut element of the part's last island.
bool NcfLastIslandDirection(Part& part, double& direction)
{
    // direction stays untouched when no element passes, so callers must test the result.
    Island* last = part.Count() > 0 ? part.IslandAt(part.Count() - 1) : nullptr;
    for (int32_t s = 0; last && s < last->Count(); ++s)
        for (int32_t e = 0; last->SectionAt(s) && e < last->SectionAt(s)->Count(); ++e)
            if (last->SectionAt(s)->ElementAt(e) && last->Passes(s, e, 0xAC)) {
                direction = std::fmod(last->SectionAt(s)->ElementAt(e)->StartDirection() + 720.0, 360.0);
                return true;
            }
    return false;
}

// The reference point of a placed part: the centre of its cut elements.
Point2D NcfReference(Part& part)
{
    Box2D box;
    part.Invalidate(true, true, true);
    part.GetBounds(box, 0xAC);
    return box.Centre();
}

// Takes the same corner codes as the ORIGIN remark in WriteFlatSheet; values other than 1, 2 and 3
// give the bottom left.
Point2D NcfCorner(Part& part, int32_t originCorner)
{
    Box2D bounds;
    part.GetBounds(bounds, 0xAC);
    switch (originCorner) {
    case 1: return Point2D(bounds.MinX(), bounds.MaxY());
    case 2: return Point2D(bounds.MaxX(), bounds.MinY());
    case 3: return bounds.Max();
    default: return bounds.Min();
    }
}

// Brings an angle into the range from 0 to below 360: -90 gives 270, 450 gives 90. The inner
// remainder keeps the sign of a, which is why 360 is added before the second one.
double NcfTurn(double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); }

} // namespace

// Announces a part and finds out whether it repeats one written before. The callers store the
// result in subroutineNumber: with -1 the moves are sent to the plug-in, with 0 or more, the index
// in subroutineList, they are counted but not sent. It must therefore run before the first move of
// a part.
int32_t NCWriter::PartStart(Part& part, const Point2D& position)
{
    // WriteIsland clears partStarted after the first announcement, so later islands and passes
    // keep the number found then.
    if (!partStarted)
        return subroutineNumber;
    int32_t number = -1;
    double rotation = 0;
    const double tolerance = 0.01;
    double c = 0;
    if (subroutines && subroutineList.Count() > 0 && NcfLastIslandDirection(part, c)) {
        for (int32_t i = 0; i < subroutineList.Count() && number < 0; ++i) {
            NCSubroutine* known = subroutineList.Items()[i];
            double h = 0;
            if (!known || !known->part || known->part->Count() != part.Count() ||
                !NcfLastIslandDirection(*known->part, h))
                continue;
            bool passes = true;
            // feature75 admits no turn and takes precedence over feature8, which admits quarter
            // turns; with neither, the part is compared at whatever turn it has.
            if (feature75) {
                passes = std::fabs(h - c) <= tolerance;
            } else if (feature8) {
                const double turn = std::floor(NcfTurn(h - c));
                passes = false;
                for (double quarter : {0.0, 90.0, 180.0, 270.0})
                    if (std::fabs(turn - quarter) <= tolerance)
                        passes = true;
            }
            if (!passes)
                continue;
            // The comparison uses a copy turned back onto the known part, so the placed part stays
            // as it is. With the known part at 0 and this one at 90 degrees, the copy turns by -90
            // and rotation becomes 90.
            Part* copy = part.Clone(0);
            if (!copy)
                continue;
            const Point2D ref = NcfReference(*copy);
            if (std::fabs(h - c) > tolerance)
                copy->Rotate(ref, h - c, false);
            copy->Invalidate(true, true, true);
            // A turn can change the box and its centre, so the centre is measured again before the
            // copy is moved.
            const Point2D target = NcfReference(*known->part);
            const Point2D moved = NcfReference(*copy);
            copy->Move(Point2D(target.X() - moved.X(), target.Y() - moved.Y()));
            copy->name = known->part->name;
            // Aligned by the centres, the copy takes the known part's origin.
            copy->origin = known->part->origin;
            if (copy->Equals(*known->part, true)) {
                number = i;
                rotation = NcfTurn(c - h);
            }
            delete copy;
        }
    }
    Box2D bounds;
    part.Invalidate(true, true, true);
    part.GetBounds(bounds, 0xAC);
    Point2D corner = NcfCorner(part, machine ? machine->originCorner : 0);
    if (subroutines) {
        // A new part is kept as a copy with its position, the pattern for later ones. A record
        // whose copy failed has no part, and the search above passes over it.
        if (number < 0) {
            NCSubroutine* record = new (std::nothrow) NCSubroutine();
            if (record) {
                record->part = part.Clone(0);
                record->position = position;
                subroutineList.InsertAt(record, -1);
            }
        } else {
            NCSubroutine* known = subroutineList.Items()[number];
            Point2D k = NcfCorner(*known->part, machine ? machine->originCorner : 0);
            // The known corner is shifted by the distance between the two positions, then turned
            // about the new one. Without a turn, corner (0, 0) at position (10, 10) becomes (40,
            // 0) at position (50, 10).
            k = Point2D(k.X() + position.X() - known->position.X(), k.Y() + position.Y() - known->position.Y());
            k.RotateAbout(position, rotation);
            corner = k;
        }
    }
    double values[9] = {bounds.Width(), bounds.Height(), position.X(), position.Y(), rotation,
                        static_cast<double>(number), corner.X(), corner.Y(), part.GetArea()};
    plugin->PPLPartStart(values, part.name.CStr());
    return number;
}

// Sets partStarted and partBeingWritten for each part, from which WriteIsland knows what to
// announce. *stop is looked at before each part and each island.
int32_t NCWriter::WriteSheetParts(int32_t* stop)
{
    for (int32_t p = 0; nest && p < nest->GetCount() && !*stop; ++p) {
        Part* part = nest->PartAt(p);
        if (!part)
            continue;
        partStarted = 1;
        partBeingWritten = part;
        for (int32_t i = 0; i < part->Count() && !*stop; ++i) {
            Island* island = part->IslandAt(i);
            if (!island)
                continue;
            scratchPart.name = part->name;
            // A result of 0 means that no tool was found for the island; the sheet goes on without
            // it.
            if (!WriteIsland(stop, island, part->name, 1))
                ++islandsWithoutTool;
        }
        partStarted = 0;
        partBeingWritten = nullptr;
        writtenIslands.DeleteAll();
    }
    // A repeat as the last part would leave its number behind, and MapPosition would then bypass
    // the plug-in at the start of the next sheet.
    subroutineNumber = -1;
    return 1;
}

// Returns 1 when the program is in place, and also when *stop ended it midway, with the file at
// path left alone; 0 means no program. Once toolWork is set, each exit has to close or remove the
// .part file and go through finish.
int32_t NCWriter::WriteFlatSheet(int32_t* stop, const VokText& fileName, const VokText& path, int32_t lastSheet,
                                 int32_t firstSheet, int32_t materialChanges, int32_t gaugeChanges)
{
    subroutineList.DeleteAll();
    islandsWithoutTool = 0;
    passesCapped = 0;
    if (!sheet || !sheet->IsFlatSheet() || !machine || !plugin)
        return 0;
    // Each of these three features turns on the search for repeated parts in PartStart.
    subroutines = machine->IsFeatureActive(6) || machine->IsFeatureActive(8) || machine->IsFeatureActive(75);
    feature8 = machine->IsFeatureActive(8);
    feature75 = machine->IsFeatureActive(75);
    feature19 = machine->IsFeatureActive(19);
    // Emptied so that the first island does not deselect a tool of the previous program.
    lastSelectedToolName = VokText(u"");
    currentToolName = VokText(u"");
    currentToolIndex = -1;
    if (*stop)
        return 0;

    // The program goes to a file of its own beside the target and replaces
    // the target only when it was written to its end: a stopped or failed
    // program leaves the previous one as it was.
    VokText temp(path);
    temp.AppendStr(u".part");
    DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
    if (!plugin->PPLFileCreate(temp.CStr(), machine->IsFeatureActive(11) ? 1 : 0)) {
        if (!IsUiQuiet())
            UiMessageBox(path.CStr(), UiText(544), MB_OK | MB_ICONINFORMATION);
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
        return 0;
    }
    auto discard = [&]() {
        plugin->PPLFileClose();
        plugin->PPLFileErase(temp.CStr());
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
    };

    // A sheet without a ToolWork gets one for this run, which finish frees. The counting methods
    // test toolWork for null, so a failed allocation costs the statistics but not the program.
    ToolWork* ownWork = nullptr;
    toolWork = sheet->GetToolWork();
    if (!toolWork) {
        ownWork = new (std::nothrow) ToolWork(machine->name.CStr());
        toolWork = ownWork;
    }
    if (toolWork)
        toolWork->Clear();
    auto finish = [&](int32_t result) {
        delete ownWork;
        toolWork = nullptr;
        return result;
    };

    int32_t parts = 0;
    for (int32_t p = 0; nest && p < nest->GetCount(); ++p)
        if (nest->PartAt(p))
            ++parts;
    if (parts == 0) {
        if (!IsUiQuiet())
            UiMessageBox(fileName.CStr(), UiText(555), MB_OK | MB_ICONINFORMATION);
        discard();
        return finish(0);
    }
    Box2D plate(0, 0, 0, 0);
    if (sheet->sheetPart)
        sheet->sheetPart->GetBounds(plate, 0xAC);
    sheetWidth = plate.Width();
    sheetHeight = plate.Height();

    const bool imperial = NcfImperial();
    // Differs from 1 when the machine's own unit is not that of the database: 254 mm become 10 on
    // an inch machine, and 10 inches become 254 on a metric one.
    double unitFactor = 1;
    if (machine->ownUnits) {
        if (machine->inchUnits && !imperial)
            unitFactor = 1 / 25.4;
        else if (!machine->inchUnits && imperial)
            unitFactor = 25.4;
    }
    // A negative value means not set. The default is stored in the machine, where the moves and
    // the height control read it; one place more is output, so three for inches and two for
    // millimetres by default.
    if (machine->decimalPlaces < 0)
        machine->decimalPlaces = imperial ? 2 : 1;

    plugin->PPLSuppressRemarks(machine->suppressRemarks);
    plugin->PPLInitialise(machine->originCorner, machine->tableWidth, machine->tableHeight, unitFactor, machine->outputScale,
                          machine->originX, machine->originY);
    plugin->PPLActiveFeatures(machine->activeFeatures.CStr());
    // Names the program to load next: 12B gives 13, the last sheet gives 0.
    if (machine->autoReload && !(materialChanges && machine->noReloadOnMaterialChange) &&
        !(gaugeChanges && machine->noReloadOnGaugeChange))
        plugin->PPLAutoReload(lastSheet ? 0 : NcfLeadingNumber(fileName) + 1, firstSheet);
    plugin->PPLActivateLathe(lathe, latheRadius);
    plugin->PPLMainUnit(imperial ? 1 : 2);
    const int32_t programNumber = NcfProgramNumber(fileName);
    int32_t sequence = 1;
    // The place of the sheet within the job: with 100 as the first number, program 102 is the
    // third. A number below the first gives 1.
    if (job) {
        sequence = programNumber - job->firstFlatNumber + 1;
        if (sequence < 1)
            sequence = 1;
    }
    Size2D used = sheet->UsedSize();
    Box2D usedBox(0, 0, used.Width(), used.Height());
    double start[5] = {static_cast<double>(programNumber), used.Width(), used.Height(),
                       static_cast<double>(machine->twoTables), static_cast<double>(sequence)};
    VokText title = JobLine();
    plugin->PPLProgramStart(5, start, title.CStr());
    plugin->PPLSetDecimalPlaces(machine->decimalPlaces + 1);
    WriteSheetHeader(usedBox);
    const int32_t corner = machine->originCorner;
    plugin->PPLRemark(corner == 1   ? u"ORIGIN=TOP LEFT"
                      : corner == 2 ? u"ORIGIN=BOTTOM RIGHT"
                      : corner == 3 ? u"ORIGIN=TOP RIGHT"
                                    : u"ORIGIN=BOTTOM LEFT");
    double hx = 0, hy = 0;
    plugin->PPLAtCorner(machine->homeCorner, &hx, &hy);
    Point2D home(hx, hy);
    // The shifted home must be known before PPLSetHome; PPLPark returns to the same point at the
    // end.
    if (StartFromCutOrder(home)) {
        hx = home.X();
        hy = home.Y();
    }
    plugin->PPLSetHome(hx, hy);
    plugin->PPLAt(hx, hy);
    // The first traverse is measured from here.
    currentPosition = MapPosition(Point2D(hx, hy));
    bool inches = machine->ownUnits ? machine->inchUnits != 0 : imperial;
    if (inches)
        plugin->PPLInchUnits();
    else
        plugin->PPLMetricUnits();
    if (machine->relativeMotion == 1)
        plugin->PPLRelativeMotion();
    else
        plugin->PPLAbsoluteMotion();

    WriteSheetParts(stop);
    if (subroutines)
        plugin->PPLSubroutineEnd();
    if (*stop) {
        discard();
        subroutineList.DeleteAll();
        return finish(1);
    }
    plugin->PPLPark(hx, hy);
    plugin->PPLToolOff();
    plugin->PPLProgramEnd(batch ? machine->twoTables : 0, batch ? machine->parkCentral : 0, machine->tableGap);
    int32_t closed = plugin->PPLFileClose();
    if (subroutines && plugin->PPLSkipSubs() != 0) {
        // Read before the list is emptied below. Three stored parts add three to job->lastFlat.
        const int32_t count = subroutineList.Count();
        fileSettings->TakeNextNumber(count);
        if (job)
            job->lastFlat += count;
    }
    subroutineList.DeleteAll();
    // A program the plug-in could not finish is not shown as written.
    if (!closed || !VokFile::ReplaceWithFile(temp.CStr(), path.CStr())) {
        DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
        return finish(0);
    }
    // Written under a new name: the program of the old name goes. In a batch
    // the name is the one the sheet had before the run, for every machine.
    const bool renamed = batch ? hasPreviousName != 0 : sheet->ncNumber >= 0 && sheet->sheetPart;
    // A copy, because the sheet part takes the new name further down.
    const VokText oldName = batch ? previousName : (sheet->sheetPart ? sheet->sheetPart->name : VokText(u""));
    // Case is ignored, as Windows does for file names: a name that differs in case alone is the
    // same file, and deleting it would remove the program just written.
    if (renamed && !oldName.EqualsNoCase(fileName.CStr())) {
        VokText old = OutputPath(oldName);
        if (!old.EqualsNoCase(path.CStr()))
            DeleteFileW(reinterpret_cast<LPCWSTR>(old.CStr()));
    }
    // Name and number change after success alone; outside a batch the next run reads them to find
    // the old program.
    if (sheet->sheetPart)
        sheet->sheetPart->name = fileName;
    sheet->ncNumber = programNumber;
    bool listed = false;
    for (int32_t i = 0; i < sheet->machineNames.Count(); ++i)
        if (sheet->machineNames.Items()[i] && sheet->machineNames.Items()[i]->EqualsExact(machine->name))
            listed = true;
    if (!listed)
        sheet->machineNames.InsertAt(new (std::nothrow) VokText(machine->name), -1);
    return finish(1);
}
