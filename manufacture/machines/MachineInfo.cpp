/*
 * Holds the settings and tools of one machine and keeps them in a folder "name.mch": MACHINE.VOK
 * for the settings and one file for each tool. Load reads both and ends with Validate, which
 * brings the default tools and the tool order into line with the tools found; Save refuses while
 * loadFailed is set. Serialise defines the stored form, and Assign copies through it as well. A
 * machine record can also serve as a filter, a single file without tools that SaveFilter writes.
 * Tools are looked up by a code of two type letters and a number, with FindTool falling back from
 * the exact code to a tool of the same type.
 */
#include "manufacture/machines/MachineInfo.h"

#include <cmath>
#include <new>
#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/DatabaseIds.h"
#include "database/ProfileManager.h"
#include "database/VokDatabase.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/machines/ToolReader.h"
#include "persist/FolderList.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "persist/StoredObjectList.h"
#include "persist/StoredValueList.h"

namespace {

// The position is the cut type: 0 is CT, 1 MT, 2 PT, 4 DT. The same number indexes kCutTypeTexts
// and the slots of defaultTools, and some methods use it as a plain number, so the order must not
// change.
const char16_t* const kCutTypes[MachineInfo::CutTypeCount] = {
    u"CT", u"MT", u"PT", u"BT", u"DT", u"TT", u"NT", u"GT", u"UT"};
const int32_t kCutTypeTexts[MachineInfo::CutTypeCount] = {218, 219, 220, 221, 222,
                                                          223, 224, 6128, 6564};
// Program path kinds of the NC folders and of the database.
constexpr int kCncPathKind = 8;
constexpr int kRotaryNcPathKind = 45;
constexpr int kShearNcPathKind = 46;

// Case is ignored here, while FindTool compares other codes exactly. The NT0 tool stands for "no
// tool": it is the last resort of FindTool, and Validate does not add it to the tool order.
bool IsNoToolCode(const VokText& code)
{
    return code.EqualsNoCase(u"NT0");
}

// Returns the folder with forward slashes and a closing one, so callers can append a name
// directly.
VokText DatabaseFolder()
{
    VokText folder = ProfileManager::Get().GetDatabaseFolder();
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

VokText ProgramFolder()
{
    ProgramPaths* paths = ProgramPaths::Instance();
    return paths ? paths->ExecutableFolder() : VokText();
}

// Custom column lists: a count, then each column in place.
void TransferColumns(StoreArchive& archive, DynPtrArray<CustomTakeOffInfo>& list)
{
    // A null column is written as a default one, so that the number of objects matches the count
    // written before them.
    if (!archive.IsReading()) {
        int32_t n = list.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            CustomTakeOffInfo empty;
            archive.TransferObject(list.At(i) ? list.At(i) : &empty);
        }
        return;
    }
    list.DeleteAll();
    int32_t n = 0;
    archive.Transfer(n);
    if (!StoredListCountFits(archive, n, 4))
        return;
    // Stops at the first archive error, so a damaged list does not go on filling up to its stated
    // count.
    for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
        CustomTakeOffInfo* column = new (std::nothrow) CustomTakeOffInfo();
        if (!column)
            break;
        archive.TransferObject(column);
        list.InsertAt(column, -1);
    }
}

// "MACHINE.INF" and the tools' ".INF" files of old folders become ".VOK";
// the path to read (the old name when the rename fails).
VokText MigratedPath(const VokText& vokPath)
{
    // The new name wins when both files exist. When neither does, the new name is returned as
    // well, and the caller finds it missing.
    if (FileExists(vokPath.CStr()))
        return vokPath;
    VokText inf(vokPath);
    inf.TakeExtension();
    inf += u".INF";
    if (!FileExists(inf.CStr()))
        return vokPath;
    // If the rename fails, for instance in a write-protected folder, the old file is read where it
    // lies.
    if (MoveFileW(reinterpret_cast<LPCWSTR>(inf.CStr()), reinterpret_cast<LPCWSTR>(vokPath.CStr())))
        return vokPath;
    return inf;
}

// The code up to its first "(", blanks trimmed.
VokText BareCode(const char16_t* code)
{
    VokText text(code);
    int32_t open = text.FindChar(u'(');
    // Positions count from 1. In "CT1 (6)" the bracket is at 5, so characters 1 to 4 stay and
    // trimming leaves "CT1".
    if (open > 0)
        text.KeepRange(1, open - 1 > 0 ? open - 1 : 0);
    // A text that starts with the bracket has no code in front of it, so the result is empty.
    if (open == 1)
        text.Clear();
    text.Trim();
    return text;
}

} // namespace

const char16_t* MachineInfo::CutTypeCode(int32_t cutType)
{
    return cutType >= 0 && cutType < CutTypeCount ? kCutTypes[cutType] : kCutTypes[CutTypeNone];
}

// Only the first two letters count, and their case matters: "CT12" gives 0, while "ct1", "C" and
// unknown letters give CutTypeNone. The result is therefore usable as an index into kCutTypes.
int32_t MachineInfo::CutTypeOf(const VokText& code)
{
    if (code.Length() < 2)
        return CutTypeNone;
    const char16_t* s = code.CStr();
    for (int32_t t = 0; t < CutTypeCount; ++t) {
        if (s[0] == kCutTypes[t][0] && s[1] == kCutTypes[t][1])
            return t;
    }
    return CutTypeNone;
}

// The tool is appended, so its index is the new count less one, which AddToolFromToolBase relies
// on. Codes already present are not looked for.
ToolInfo* MachineInfo::AddTool(const char16_t* toolName, const char16_t* code)
{
    ToolInfo* tool = new (std::nothrow) ToolInfo(toolName);
    if (!tool)
        return nullptr;
    tool->code.AssignStr(code);
    tools.InsertAt(tool, -1);
    return tool;
}

void MachineInfo::AssignStreamLine(const MachineInfo& other)
{
    streamLineEnabled = other.streamLineEnabled;
    streamLine.Assign(other.streamLine);
}

// "CT" is too short for FindTool's exact search, so it yields the default cutting tool, else the
// first CT tool, else NT0. A TI04 of 3 gives 1.5; a missing, zero or negative one returns false
// and leaves half alone.
bool MachineInfo::CutHalfWidth(double& half)
{
    const int32_t index = FindTool(u"CT", true);
    ToolInfo* tool = index >= 0 ? ToolAt(index) : nullptr;
    double width = 0;
    if (!tool || !tool->GetItem(u"TI04", width) || width <= 0)
        return false;
    half = width / 2;
    return true;
}

// A plainer search than FindTool: it ignores the default tools and does not add a tool. With tools
// MT1 and CT1, "CT3" gives 1 with fallback and -1 without. The fallback takes the first tool of
// the type.
int32_t MachineInfo::FindToolByCode(const char16_t* code, int32_t fallback) const
{
    VokText wanted = BareCode(code);
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (tool && tool->code.EqualsExact(wanted))
            return i;
    }
    if (!fallback || wanted.Length() < 2)
        return -1;
    const int32_t type = CutTypeOf(wanted);
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (tool && CutTypeOf(tool->code) == type)
            return i;
    }
    return -1;
}


// ---- construction and stored form ---------------------------------------------------------

MachineInfo::MachineInfo(int32_t machineKind)
    : defaultTools(true), kind(machineKind), toolOrder(true), machineItems(true),
      customOrder1(true), customOrder2(true), tools(true)
{
    ductBoardTool1 = ductBoardTool2 = ductBoardTool3 = ductBoardTool4 = u"MT";
    ductBoardTool5 = u"GT";
    ductBoardTool6 = u"MT";
    ductBoardCutTool = u"CT";
    ductBoardGrooveTool = u"GT";
    ductBoardMarkTool = u"MT";
    ductBoardTool7 = u"MT";
    const VokDatabase* db = VokDatabase::Get();
    // Only a database that is not metric changes the two lengths; with no database they stay as
    // for a metric one.
    if (db && !db->setup.IsMetric())
        sectionLength = sectionLength2 = 40;
    sectionLeadStyleName = UiText(38);
    // One slot per cut type from the start, filled by Validate.
    for (int32_t t = 0; t < CutTypeCount; ++t)
        defaultTools.InsertAt(new (std::nothrow) VokText(), -1);
}

MachineInfo::~MachineInfo() = default;

Storable* MachineInfo::Create()
{
    return new (std::nothrow) MachineInfo();
}

// Also registers the classes of the materials, tools and custom columns, which belong to a
// machine's stored data.
void MachineInfo::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (registry && !registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &MachineInfo::Create, ClassIdValue, u"MachineInfo");
    MaterialList::RegisterStoredClasses();
    ToolInfo::RegisterStoredClasses();
    if (registry && !registry->HasClass(CustomTakeOffInfo::ClassIdValue))
        RegisterStorableClass(registry, &CustomTakeOffInfo::Create, CustomTakeOffInfo::ClassIdValue,
                              u"CustomTakeOffInfo");
}

// One sequence serves reading and writing, so the order of the fields and the places of the
// NextSection calls are the file format. A field moved or dropped shifts what follows it in its
// section. The tools are not part of it; they have files of their own.
void MachineInfo::Serialise(StoreArchive& archive)
{
    if (archive.ErrorBits())
        return;
    const bool reading = archive.IsReading();
    VokText storedPostProcessor;
    // The path is stored relative to the program folder, so the file does not depend on where the
    // program lies. A local text carries it, and the member keeps its full path while writing.
    if (!reading)
        storedPostProcessor =
            MakeRelativePath(postProcessor.CStr(), ProgramFolder().CStr(), nullptr, true);

    // Section 1.
    archive.TransferText(name);
    archive.Transfer(cornerInEditor);
    archive.Transfer(parkAtEnd);
    archive.Transfer(homeCorner);
    archive.Transfer(parkCorner);
    archive.Transfer(twoTables);
    archive.TransferDouble(tableGap);
    archive.Transfer(remnantCutY);
    archive.Transfer(remnantCutX);
    archive.TransferDouble(minRemnantY);
    archive.TransferDouble(minRemnantX);
    archive.Transfer(originCorner);
    archive.Transfer(cutOrderCorner);
    archive.TransferDouble(tableWidth);
    archive.TransferDouble(tableHeight);
    archive.Transfer(decimalPlaces);
    archive.Transfer(homeAtSheetCorner);
    archive.Transfer(spare1);
    archive.Transfer(cutOrderMethod);
    archive.Transfer(nestPageChoice);
    archive.Transfer(keepCutOrder);
    archive.Transfer(preKerfed);
    archive.Transfer(relativeMotion);
    archive.Transfer(ownUnits);
    archive.Transfer(inchUnits);
    archive.TransferDouble(outputScale);
    archive.TransferText(storedPostProcessor);
    archive.TransferText(fileExtension);
    archive.Transfer(spare3);
    archive.Transfer(spare4);
    TransferStoredTextList(archive, defaultTools);
    archive.TransferText(filePrefix);
    archive.TransferChar(spareChar);
    archive.Transfer(kind);
    // The kind selects the NC folder later, so a value outside 0 to 3, such as 7, falls back to
    // KindProfile.
    if (reading && (kind < 0 || kind > 3))
        kind = KindProfile;
    archive.Transfer(remnantClearY);
    archive.Transfer(remnantClearX);
    archive.TransferText(controllerText);
    archive.Transfer(mainPageSwitch);

    archive.NextSection();
    archive.Transfer(multiTorch);
    TransferStoredTextList(archive, toolOrder);

    archive.NextSection();
    archive.Transfer(markingEnabled);
    TransferStoredValueList(archive, markingItems);

    archive.NextSection();
    archive.TransferDouble(feedRate);
    archive.Transfer(autoReload);
    archive.Transfer(spare5);
    archive.TransferDouble(originX);
    archive.TransferDouble(originY);
    archive.TransferText(activeFeatures);
    archive.Transfer(suppressRemarks);
    TransferStoredValueList(archive, headerFields);
    archive.Transfer(noReloadOnMaterialChange);
    archive.Transfer(noReloadOnGaugeChange);

    archive.NextSection();
    archive.Transfer(cutSheetCuts);
    archive.Transfer(parkCentral);
    archive.Transfer(remnantYAtLowSide);
    archive.Transfer(remnantYLate);
    archive.Transfer(remnantXAtHighSide);
    archive.Transfer(remnantXLate);
    archive.Transfer(remnantKeepY);
    archive.Transfer(remnantKeepX);
    archive.Transfer(webCuts);
    archive.Transfer(webByCount);
    archive.Transfer(webCountX);
    archive.Transfer(webCountY);
    archive.TransferDouble(webPitchX);
    archive.TransferDouble(webPitchY);
    archive.Transfer(sheetCutsAfterParts);
    archive.TransferDouble(webEndClearance);
    archive.Transfer(sectionLeadStyle);

    archive.NextSection();
    archive.Transfer(noTransitionLines);
    archive.Transfer(fullCircles);
    archive.Transfer(blockAtEnd);
    archive.Transfer(blockCorner);
    // The home corner, read in the first section, is the value that stands if the transfer below
    // brings none. It has to be set before that transfer.
    if (reading)
        nestCorner = homeCorner;
    archive.Transfer(nestCorner);

    archive.NextSection();
    archive.Transfer(importFillTest);
    archive.Transfer(importAnyMaterial);
    archive.TransferObject(&materials);
    archive.TransferDouble(importMinFillPercent);

    archive.NextSection();
    archive.Transfer(importClassify);
    archive.TransferDouble(importLimit1);
    archive.Transfer(importTest1);
    archive.Transfer(importTest2);
    archive.TransferText(importText1);
    archive.TransferDouble(importLimit2);
    archive.TransferDouble(importLimit3);
    archive.TransferText(importText2);
    archive.Transfer(sharpCornerTreatment);
    archive.Transfer(importTest3);
    archive.Transfer(importTest4);

    archive.NextSection();
    archive.Transfer(featurePageSwitch);
    archive.Transfer(autoToolPages);

    archive.NextSection();
    archive.Transfer(streamLineEnabled);
    archive.TransferObject(&streamLine);

    // Marks singlePass as really stored in this file. Writing thus changes the machine itself,
    // including the source of an Assign.
    if (!reading)
        singlePassValid = 1;
    archive.NextSection();
    archive.Transfer(importRotate);
    archive.Transfer(importRotateMode);
    archive.Transfer(singlePass);
    archive.TransferText(ductBoardTool1);
    archive.TransferText(ductBoardTool2);
    archive.TransferText(ductBoardTool3);
    archive.TransferText(ductBoardTool4);
    archive.TransferDouble(ductBoardValue1);
    archive.TransferDouble(ductBoardValue2);
    archive.TransferDouble(ductBoardValue3);
    archive.TransferDouble(ductBoardValue4);
    archive.TransferText(ductBoardTool5);
    archive.TransferText(ductBoardTool6);
    archive.Transfer(ductBoardSwitch1);
    archive.Transfer(ductBoardSwitch2);
    archive.Transfer(singlePassValid);
    archive.TransferText(ductBoardCutTool);
    archive.TransferText(ductBoardGrooveTool);
    archive.TransferText(ductBoardMarkTool);
    archive.TransferDouble(ductBoardValue5);
    archive.TransferText(ductBoardTool7);
    archive.TransferDouble(ductBoardValue6);

    archive.NextSection();
    TransferStoredObjectList(archive, machineItems);
    TransferColumns(archive, customOrder1);
    archive.TransferText(secondFileExtension);
    archive.TransferText(secondFilePrefix);
    TransferColumns(archive, customOrder2);

    archive.NextSection();
    archive.Transfer(sectionProcessing);
    archive.Transfer(sectionRipCuts);
    archive.TransferDouble(sectionLength);
    archive.Transfer(sectionReverse);
    archive.TransferDouble(sectionValue);
    archive.TransferDouble(sectionLength2);
    archive.TransferText(sectionLeadStyleName);
    archive.Transfer(sectionWebCuts);
    archive.Transfer(sectionRipLast);

    archive.NextSection();
    archive.Transfer(spare7);

    // The reverse of the step at the top. An empty text stays empty and is not resolved, so "no
    // post-processor" does not turn into a path.
    if (reading)
        postProcessor = storedPostProcessor.IsEmpty()
                            ? VokText()
                            : ResolvePath(storedPostProcessor.CStr(), ProgramFolder().CStr(),
                                          nullptr);
    archive.EndObject();
}

// ---- folders and files --------------------------------------------------------------------

VokText MachineInfo::Folder() const
{
    // Built from the name at each call: "Plasma" in "D:/DB/" gives "D:/DB/Plasma.mch/". After a
    // change of name Save therefore writes to another folder.
    VokText folder = DatabaseFolder();
    folder += name;
    folder += u".mch/";
    return folder;
}

// The old tools are dropped first, whatever happens next. The result speaks only for MACHINE.VOK;
// a tool file that does not read is left out without changing it.
bool MachineInfo::Load(const VokText& machineFolder)
{
    tools.DeleteAll();
    VokText folderPath(machineFolder);
    folderPath.ReplaceChar(u'\\', u'/');
    folderPath.EnsureLast(u'/', false);
    bool ok = false;
    const VokText machinePath = MigratedPath(folderPath + u"MACHINE.VOK");
    if (FileExists(machinePath.CStr())) {
        StoreArchive archive(machinePath.CStr(), StoreArchive::Reading, 0, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0)
            archive.TransferObject(this);
        ok = archive.ErrorBits() == 0;
        if (archive.HasError())
            archive.ReportError(false, false);
    }
    // A missing MACHINE.VOK counts as failed too, so Save cannot write the settings in memory to
    // the folder until a load has succeeded.
    loadFailed = ok ? 0 : 1;

    DynPtrArray<WIN32_FIND_DATAW> files(true);
    // The codes in kCutTypes have T as their second letter, which the pattern uses; MACHINE.VOK
    // does not match it. Old .INF tools are looked for only when there is no .VOK tool at all.
    ListFolder(files, folderPath.CStr(), u"?T*.VOK", 0, 0, true, false);
    if (files.Count() == 0)
        ListFolder(files, folderPath.CStr(), u"?T?.INF", 0, 0, true, false);
    for (int32_t i = 0; i < files.Count(); ++i) {
        VokText file(reinterpret_cast<const char16_t*>(files.At(i)->cFileName));
        file.TakeExtension();
        // The extension is replaced whichever listing the file came from; for an old file
        // MigratedPath then renames it or returns its .INF path.
        const VokText path = MigratedPath(folderPath + file + u".VOK");
        StoreArchive archive(path.CStr(), StoreArchive::Reading, 0, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
        Storable* made = archive.ErrorBits() == 0 ? archive.ReadNewObjectSkipping() : nullptr;
        // The file may hold an object of another class, for which the cast gives null. The failure
        // branch deletes made and not tool, so that such an object is freed as well.
        ToolInfo* tool = dynamic_cast<ToolInfo*>(made);
        if (tool && archive.ErrorBits() == 0) {
            tools.InsertAt(tool, -1);
        } else {
            delete made;
            if (archive.HasError())
                archive.ReportError(false, false);
        }
    }

    // The folder's name is the machine's name.
    VokText last(folderPath);
    // The closing slash must go first, since FileNameOf wants the last part of the path:
    // "D:/DB/Plasma.mch/" ends as "Plasma". This name replaces the one in the file, so a copied or
    // renamed folder shows under its new name.
    last.Trim(1, u'/');
    VokText folderName = FileNameOf(last.CStr(), false);
    folderName.TakeExtension();
    if (!folderName.IsEmpty() && !folderName.EqualsExact(name))
        name = folderName;
    // Must come after the tools are read, because Validate checks the default tools and the order
    // against them.
    Validate();
    return ok;
}

// Writes MACHINE.VOK first and the tools only if that went well and withTools is set. The first
// failed tool ends the loop, and the files written before it stay.
bool MachineInfo::Save(bool withTools)
{
    if (loadFailed || !CurrentUser().HasRights(kRightEditDatabase) || name.IsEmpty())
        return false;
    const VokText folderPath = Folder();
    if (!FileExists(folderPath.CStr())) {
        VokFile made(folderPath.CStr());
        // A failed creation is accepted when the folder is there by now, for example because
        // another station has just made it.
        if (!made.CreateFolder(false) && !FileExists(folderPath.CStr()))
            return false;
    }
    VokDatabase* db = VokDatabase::Get();
    const bool compress = db && db->userOptions.GetFileCompression(3) != 0;
    bool ok = true;
    {
        const VokText path = folderPath + u"MACHINE.VOK";
        StoreArchive archive(path.CStr(), StoreArchive::Writing, 0, 0, nullptr, compress,
                             StoreArchive::TextModeDefault);
        archive.WriteObject(this);
        // CloseFile comes first in the condition, so that errors raised while closing are seen by
        // HasError.
        ok = archive.CloseFile() && !archive.HasError();
    }
    for (int32_t i = 0; withTools && ok && i < tools.Count(); ++i) {
        ToolInfo* tool = tools.At(i);
        if (!tool)
            continue;
        // Only the last part of the tool's file name is used, so the tool is written to this
        // machine's folder wherever its own path points.
        const VokText path = folderPath + FileNameOf(tool->FileName().CStr(), false);
        StoreArchive archive(path.CStr(), StoreArchive::Writing, 0, 0, nullptr, compress,
                             StoreArchive::TextModeDefault);
        archive.WriteObject(tool);
        ok = archive.CloseFile() && !archive.HasError();
    }
    return ok;
}

// Reads one record from a file of any name, such as one SaveFilter wrote. Errors are kept quiet
// and show only in the result and loadFailed. The tools stay empty and Validate is not run. The
// name comes from the file name even when reading fails.
bool MachineInfo::LoadFromFile(const VokText& path)
{
    tools.DeleteAll();
    bool ok = false;
    {
        StoreArchive archive(path.CStr(), StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, false,
                             StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0)
            archive.TransferObject(this);
        ok = archive.ErrorBits() == 0;
    }
    loadFailed = ok ? 0 : 1;
    name = FileNameOf(path.CStr(), false);
    return ok;
}

// Tries the text alone, then with 1, 2 and so on: if the text were "New" and "New" and "New1"
// existed, the name would become "New2". Only the disk is checked and nothing is created, so the
// name is not reserved until the record is saved.
bool MachineInfo::MakeUniqueName(bool forFilter)
{
    // Passed false, so that looking for a free name does not create the filter folder.
    const VokText filters = FiltersFolder(false);
    for (int32_t i = 0; i < 2147483647; ++i) {
        VokText candidate(UiText(136));
        if (i > 0) {
            VokText number;
            number.Format(u"%i", i);
            candidate += number;
        }
        VokText path;
        if (forFilter) {
            path = filters;
            path.EnsureLast(u'/', false);
            path += candidate;
        } else {
            path = DatabaseFolder() + candidate + u".mch";
        }
        if (!FileExists(path.CStr())) {
            name = candidate;
            return true;
        }
    }
    return false;
}

namespace {

// The program file of a machine: its NC folder (ncFolder when set, else the
// program path of its kind), the prefix, name, "." and extension. The file
// stays in the folder whatever the prefix and name hold.
VokText MachineProgramFile(const MachineInfo& machine, VokText& prefix, VokText& extension,
                           const char16_t* fileName)
{
    // Both are references to the machine's own members, so the trimmed texts stay in the machine.
    prefix.Trim();
    extension.Trim();
    VokText out(machine.ncFolder);
    if (out.IsEmpty()) {
        const int kindPath = machine.kind == MachineInfo::KindRotary  ? kRotaryNcPathKind
                             : machine.kind == MachineInfo::KindShear ? kShearNcPathKind
                                                                      : kCncPathKind;
        GetProgramPath(out, kindPath, nullptr, false, true);
    }
    if (!out.IsEmpty()) {
        const char16_t last = out.CStr()[out.Length() - 1];
        if (last != u'\\' && last != u'/')
            out.AppendStr(u"/");
    }
    // The name is built apart from the folder, so that replacing separators does not touch the
    // folder path. Prefix "A/", name "12:3" and extension "nc" give "A_12_3.nc".
    VokText file(prefix);
    file.AppendStr(fileName ? fileName : u"");
    file.AppendStr(u".");
    file.AppendStr(extension.CStr());
    file.ReplaceChar(u'\\', u'_');
    file.ReplaceChar(u'/', u'_');
    file.ReplaceChar(u':', u'_');
    // A leading dot is replaced as well: with no prefix and no name, ".nc" becomes "_nc", and a
    // name beginning with ".." no longer does.
    if (file.CStr()[0] == u'.')
        file.ReplaceCharInRange(u'.', u'_', 1, 1);
    out.AppendStr(file.CStr());
    return out;
}

} // namespace

// Not const, because building the path trims the stored prefix and extension.
VokText MachineInfo::FileName(const char16_t* fileName)
{
    return MachineProgramFile(*this, filePrefix, fileExtension, fileName);
}

// Uses the same folder as FileName. The two files differ only by prefix and extension, so with
// both pairs equal the same name gives one path.
VokText MachineInfo::SecondFileName(const char16_t* fileName)
{
    return MachineProgramFile(*this, secondFilePrefix, secondFileExtension, fileName);
}

// The path comes without a closing slash. With make set, an empty result means the folder could
// not be created; without it, the path is returned whether or not the folder exists.
VokText FiltersFolder(bool make)
{
    VokText folder = DatabaseFolder();
    folder += u"FILTERS";
    if (make && !FileExists(folder.CStr())) {
        VokFile made(folder.CStr());
        if (!made.CreateFolder(false) && !FileExists(folder.CStr()))
            return VokText();
    }
    return folder;
}

// Writes the record without its tools, under its name as it stands and with no extension added. A
// record whose last load failed is refused, so it does not replace a file that could not be read.
bool SaveFilter(MachineInfo& record)
{
    const VokText folder = FiltersFolder(true);
    if (folder.IsEmpty() || record.name.IsEmpty() || record.loadFailed)
        return false;
    VokText path(folder);
    path += u"/";
    path += FileNameOf(record.name.CStr(), false);
    StoreArchive archive(path.CStr(), StoreArchive::Writing, 0, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(&record);
    return archive.CloseFile() && !archive.HasError();
}

// ---- tools and items ----------------------------------------------------------------------

VokText MachineInfo::CutTypeName(int32_t cutType)
{
    return VokText(UiText(kCutTypeTexts[cutType >= 0 && cutType < CutTypeCount ? cutType
                                                                                : CutTypeNone]));
}

// Tries the exact code first; a missing NT0 is then fetched from the tool base. With fallback come
// the default tool of the type, the first tool of the type and at last the NT0 tool. With tools
// NT0, CT1, MT1 and the default "MT1", "MT4" gives 2.
int32_t MachineInfo::FindTool(const char16_t* code, bool fallback) const
{
    VokText wanted = BareCode(code);
    auto exact = [this](const VokText& c) -> int32_t {
        // Two letters name a type and not a tool, as the bare entries of ResetDefaultTools do, so
        // they must not count as an exact match.
        if (c.Length() < 3)
            return -1;
        for (int32_t i = 0; i < tools.Count(); ++i) {
            const ToolInfo* tool = tools.Items()[i];
            if (tool && tool->code.EqualsExact(c))
                return i;
        }
        return -1;
    };
    int32_t found = exact(wanted);
    // The cast lets a const lookup append a tool, so the tool count can grow during this call.
    // Existing indexes stay valid, since the new tool goes to the end.
    if (found < 0 && IsNoToolCode(wanted))
        found = const_cast<MachineInfo*>(this)->AddToolFromToolBase(wanted.CStr());
    if (found >= 0 || !fallback)
        return found;

    const int32_t type = CutTypeOf(wanted);
    // The list can be shorter than the number of types as long as Validate has not run, hence the
    // test of the count.
    const VokText* entry = type < defaultTools.Count() ? defaultTools.Items()[type] : nullptr;
    found = exact(entry ? *entry : VokText());
    if (found >= 0)
        return found;
    int32_t noTool = -1;
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (!tool)
            continue;
        // Remembered but passed over, so that a real tool of the type wins even when NT0 stands
        // before it.
        if (IsNoToolCode(tool->code)) {
            noTool = i;
            continue;
        }
        if (CutTypeOf(tool->code) == type)
            return i;
    }
    return noTool;
}

// Unlike FindTool it has no substitute and returns -1 when no tool has the prefix. A tool with
// unknown letters, which CutTypeOf counts as CutTypeNone, is not found here.
int32_t MachineInfo::FindToolOfCutType(int32_t cutType) const
{
    const char16_t* prefix = CutTypeCode(cutType);
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (tool && tool->code.Length() >= 2 && tool->code.CStr()[0] == prefix[0] &&
            tool->code.CStr()[1] == prefix[1])
            return i;
    }
    return -1;
}

// Looks the code up under "Tool Names" and adds a tool with just that name and code. Without an
// entry nothing is added and the result is -1.
int32_t MachineInfo::AddToolFromToolBase(const char16_t* code)
{
    // Quietly: a tool lookup runs per contour, and a missing tool base would
    // otherwise stop every one of them with a message.
    ToolReader reader(false);
    VokText toolName;
    if (!code || !reader.FindValue(u"Tool Names", code, toolName))
        return -1;
    if (!AddTool(toolName.CStr(), code))
        return -1;
    return tools.Count() - 1;
}

// Ignores case but compares the whole text, so a code with a remark in brackets is not shortened
// as in FindTool. An unknown code gives an empty text.
VokText MachineInfo::ToolName(const char16_t* code) const
{
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.Items()[i];
        if (tool && code && tool->code.EqualsNoCase(code))
            return tool->name;
    }
    return VokText();
}

ToolInfo* MachineInfo::FindToolByName(const char16_t* toolName) const
{
    for (int32_t i = 0; i < tools.Count(); ++i) {
        ToolInfo* tool = tools.Items()[i];
        if (tool && toolName && tool->name.EqualsExact(toolName))
            return tool;
    }
    return nullptr;
}

ToolInfo* MachineInfo::FirstCuttingTool() const
{
    const int32_t i = FindToolOfCutType(0);
    return i >= 0 ? tools.Items()[i] : nullptr;
}

// Pens (type 2) are searched completely before markers (type 1), and a tool without a positive
// TI22 is passed over. With MT1 at 3, PT1 at 0 and PT2 at 2 the result is PT2.
ToolInfo* MachineInfo::FirstPenOrMarker() const
{
    for (const int32_t type : {2, 1}) {
        const char16_t* prefix = CutTypeCode(type);
        for (int32_t i = 0; i < tools.Count(); ++i) {
            ToolInfo* tool = tools.Items()[i];
            double size = 0;
            if (tool && tool->code.Length() >= 2 && tool->code.CStr()[0] == prefix[0] &&
                tool->code.CStr()[1] == prefix[1] && tool->GetItem(u"TI22", size) && size > 0)
                return tool;
        }
    }
    return nullptr;
}

// Type 4 is DT, and TI133 must be positive. On a tie the earlier tool stays: for 6, drills of 5
// and 7 give the one listed first. No limit is set on the distance, so a lone drill of 20 is
// returned even for 3; the caller has to judge the fit.
ToolInfo* MachineInfo::NearestDrill(double diameter) const
{
    ToolInfo* best = nullptr;
    double distance = 2147483647.0;
    for (int32_t i = 0; i < tools.Count(); ++i) {
        ToolInfo* tool = tools.Items()[i];
        double size = 0;
        if (!tool || CutTypeOf(tool->code) != 4 || !tool->GetItem(u"TI133", size) || !(size > 0))
            continue;
        const double d = std::fabs(size - diameter);
        if (d < distance) {
            distance = d;
            best = tool;
        }
    }
    return best;
}

namespace {

const ToolGlobal* MachineItem(const DynPtrArray<ToolGlobal>& items, const char16_t* code)
{
    for (int32_t i = 0; code && i < items.Count(); ++i) {
        const ToolGlobal* item = items.Items()[i];
        if (item && item->code.EqualsNoCase(code))
            return item;
    }
    return nullptr;
}

// Relies on GetItemValue leaving its argument alone when the item is missing, so the preset value
// comes back.
double ItemOr(const MachineInfo& machine, const char16_t* code, double missing)
{
    double value = missing;
    machine.GetItemValue(code, value);
    return value;
}

} // namespace

bool MachineInfo::GetItemValue(const char16_t* code, double& value) const
{
    const ToolGlobal* item = MachineItem(machineItems, code);
    if (item)
        value = item->value;
    return item != nullptr;
}

bool MachineInfo::GetItemInt(const char16_t* code, int32_t& value) const
{
    double v = 0;
    if (!GetItemValue(code, v))
        return false;
    // The fraction is cut off, so 2.9 gives 2 and -2.9 gives -2. A value beyond the 32-bit range
    // gives 0, and the method still returns true because the item exists.
    value = v >= -2147483648.0 && v <= 2147483647.0 ? int32_t(v) : 0;
    return true;
}

bool MachineInfo::GetItemText(const char16_t* code, VokText& value) const
{
    const ToolGlobal* item = MachineItem(machineItems, code);
    if (item)
        value = item->textValue;
    return item != nullptr;
}

// An item already there keeps its text and type. The result is the number of items in either case,
// so it does not show whether one was added.
int32_t MachineInfo::AddItem(const char16_t* code, const char16_t* text, int32_t type)
{
    if (!MachineItem(machineItems, code)) {
        ToolGlobal* item = new (std::nothrow) ToolGlobal(code, u"", 0.0, type);
        if (item) {
            item->textValue.AssignStr(text ? text : u"");
            machineItems.InsertAt(item, -1);
        }
    }
    return machineItems.Count();
}

// The value is a double, so anything less than 0.5 away from 1 counts as 1: 1.4 does, 2 does not.
// A missing TI263 also selects the first pair.
bool MachineInfo::FirstPairActive() const
{
    return std::fabs(ItemOr(*this, u"TI263", 1) - 1) < 0.5;
}

// Missing items count as 0. With TI256 to TI259 at 10, 5, 8 and 2, and TI263 at 2, this gives 10
// and OtherPairSum 15; with TI263 at 1 the two change places.
double MachineInfo::ActivePairSum() const
{
    return FirstPairActive() ? ItemOr(*this, u"TI256", 0) + ItemOr(*this, u"TI257", 0)
                             : SecondPairSum();
}

double MachineInfo::OtherPairSum() const
{
    return FirstPairActive() ? SecondPairSum()
                             : ItemOr(*this, u"TI256", 0) + ItemOr(*this, u"TI257", 0);
}

double MachineInfo::SecondPairSum() const
{
    return ItemOr(*this, u"TI258", 0) + ItemOr(*this, u"TI259", 0);
}

// Reads the comma-separated list piece by piece and compares whole numbers. "3, F12,-5" holds 3,
// 12 and -5. Reading stops at the first character that is no digit, so "12.7" counts as 12, and a
// piece without digits counts as 0.
bool MachineInfo::IsFeatureActive(int32_t number) const
{
    const char16_t* s = activeFeatures.CStr();
    while (s && *s) {
        const char16_t* end = s;
        while (*end && *end != u',')
            ++end;
        // From the first digit, sign or decimal separator of the piece.
        const char16_t* p = s;
        while (p < end && !((*p >= u'0' && *p <= u'9') || *p == u'-' || *p == u'+' || *p == u'.'))
            ++p;
        bool negative = false;
        if (p < end && (*p == u'-' || *p == u'+'))
            negative = *p++ == u'-';
        int64_t value = 0;
        // The limit keeps a long run of digits from overflowing: the value stays below 10 to the
        // 12th. A number stopped there is already beyond the 32-bit range and cannot equal the one
        // asked for.
        while (p < end && *p >= u'0' && *p <= u'9' && value < 100000000000LL)
            value = value * 10 + (*p++ - u'0');
        if ((negative ? -value : value) == number)
            return true;
        // Steps over the comma, but not over the terminator, where the outer loop has to end.
        s = *end ? end + 1 : end;
    }
    return false;
}

// The bare letters choose a type and no particular tool, so FindTool takes the first tool of that
// type until Validate enters a full code.
void MachineInfo::ResetDefaultTools()
{
    defaultTools.DeleteAll();
    for (int32_t t = 0; t < CutTypeCount; ++t)
        defaultTools.InsertAt(new (std::nothrow) VokText(kCutTypes[t]), -1);
}

// The steps build on each other: first at least one tool, then a default for each cut type, then
// the tool order. The order comes last because checking the defaults can add the NT0 tool.
void MachineInfo::Validate()
{
    // Gives FindTool's fallback something to return for any code on a machine without tools.
    if (tools.Count() == 0)
        AddTool(u"NULL TOOL", u"NT0");
    // Slots are indexed by cut type, so a shorter list from a file is filled up first.
    while (defaultTools.Count() < CutTypeCount)
        defaultTools.InsertAt(new (std::nothrow) VokText(), -1);
    for (int32_t t = 0; t < CutTypeCount; ++t) {
        VokText*& entry = defaultTools.At(t);
        if (!entry)
            entry = new (std::nothrow) VokText();
        if (!entry)
            continue;
        // An entry stays only if it names an existing tool. Bare letters such as "CT" fail this
        // test and are replaced by a full code where there is a tool.
        if (!entry->IsEmpty() && FindTool(entry->CStr(), false) >= 0)
            continue;
        // With tools CT1 and MT1, the entry "CT5" becomes "CT1", and an unknown PT entry becomes
        // the bare "PT".
        const int32_t i = FindToolOfCutType(t);
        *entry = i >= 0 ? tools.At(i)->code : VokText(kCutTypes[t]);
    }
    for (int32_t i = 0; i < tools.Count(); ++i) {
        const ToolInfo* tool = tools.At(i);
        if (!tool || IsNoToolCode(tool->code))
            continue;
        bool listed = false;
        for (int32_t k = 0; k < toolOrder.Count() && !listed; ++k)
            listed = toolOrder.At(k) && toolOrder.At(k)->EqualsExact(tool->code);
        // Tools missing from the order go to its end, so the order already set is not disturbed.
        if (!listed)
            toolOrder.InsertAt(new (std::nothrow) VokText(tool->code), -1);
    }
    // From the end: codes of no tool and earlier repeats go.
    for (int32_t k = toolOrder.Count() - 1; k >= 0; --k) {
        // Going backwards, a removal does not shift entries still to be checked. With tools CT1
        // and MT1, the order CT1, MT1, CT1, PT9 becomes MT1, CT1: the last of the repeats stays. A
        // null entry counts as unknown and goes.
        const VokText* code = toolOrder.At(k);
        bool known = false;
        for (int32_t i = 0; code && i < tools.Count() && !known; ++i)
            known = tools.At(i) && tools.At(i)->code.EqualsExact(*code);
        bool later = false;
        for (int32_t j = k + 1; code && j < toolOrder.Count() && !later; ++j)
            later = toolOrder.At(j) && toolOrder.At(j)->EqualsExact(*code);
        if (!known || later)
            toolOrder.RemoveAt(k, true);
    }
}

// Takes over the other machine's settings and tools but keeps some of its own. These are saved
// beforehand and put back at the end, because reading the stored form overwrites them. A new field
// in Serialise is copied automatically unless it is added to both steps.
void MachineInfo::Assign(const MachineInfo& other)
{
    if (&other == this)
        return;
    // Kept: the default tools, tool order, multiTorch, feed rate, reload and
    // origin settings, features, remnant sides and passes, circle output,
    // block move and the first import text.
    const int32_t keptMultiTorch = multiTorch;
    const double keptFeed = feedRate, keptOriginX = originX, keptOriginY = originY;
    const int32_t keptAutoReload = autoReload, keptNoReloadMaterial = noReloadOnMaterialChange,
                  keptNoReloadGauge = noReloadOnGaugeChange;
    const VokText keptFeatures = activeFeatures, keptImportText1 = importText1;
    const int32_t keptRemnant[6] = {remnantYAtLowSide, remnantYLate, remnantXAtHighSide,
                                    remnantXLate, remnantKeepY, remnantKeepX};
    const int32_t keptCircles[3] = {noTransitionLines, fullCircles, blockAtEnd};

    // Everything stored (columns, materials and stream-line settings among
    // it), through the stored form; then the tools.
    ByteBuffer copy;
    StoreArchive out(StoreArchive::Writing, 0, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeDefault);
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeDefault);
    // Deep copies, since reading the stored form replaces the texts in both lists. A null text
    // becomes an empty one.
    DynPtrArray<VokText> defaults(true), order(true);
    for (int32_t i = 0; i < defaultTools.Count(); ++i)
        defaults.InsertAt(new (std::nothrow) VokText(defaultTools.At(i) ? *defaultTools.At(i)
                                                                        : VokText()), -1);
    for (int32_t i = 0; i < toolOrder.Count(); ++i)
        order.InsertAt(new (std::nothrow) VokText(toolOrder.At(i) ? *toolOrder.At(i) : VokText()),
                       -1);
    // In spite of its name this is the source's path. It is set directly, so the copy does not
    // depend on the way through a relative path and back.
    const VokText keptPostProcessor = other.postProcessor;
    if (out.WriteObjectToBuffer(const_cast<MachineInfo*>(&other), copy))
        in.ReadIntoObjectFromBuffer(this, copy);
    postProcessor = keptPostProcessor;
    // The stored form holds no tools, so they are cloned one by one.
    tools.DeleteAll();
    for (int32_t i = 0; i < other.tools.Count(); ++i) {
        const ToolInfo* tool = other.tools.Items()[i];
        ToolInfo* clone = tool ? tool->Clone() : nullptr;
        if (clone)
            tools.InsertAt(clone, -1);
    }

    // Validate is not run here, so a restored code may name a tool that the new list does not
    // have.
    defaultTools.DeleteAll();
    for (int32_t i = 0; i < defaults.Count(); ++i)
        defaultTools.InsertAt(new (std::nothrow) VokText(*defaults.At(i)), -1);
    toolOrder.DeleteAll();
    for (int32_t i = 0; i < order.Count(); ++i)
        toolOrder.InsertAt(new (std::nothrow) VokText(*order.At(i)), -1);
    multiTorch = keptMultiTorch;
    feedRate = keptFeed;
    originX = keptOriginX;
    originY = keptOriginY;
    autoReload = keptAutoReload;
    noReloadOnMaterialChange = keptNoReloadMaterial;
    noReloadOnGaugeChange = keptNoReloadGauge;
    activeFeatures = keptFeatures;
    importText1 = keptImportText1;
    remnantYAtLowSide = keptRemnant[0];
    remnantYLate = keptRemnant[1];
    remnantXAtHighSide = keptRemnant[2];
    remnantXLate = keptRemnant[3];
    remnantKeepY = keptRemnant[4];
    remnantKeepX = keptRemnant[5];
    noTransitionLines = keptCircles[0];
    fullCircles = keptCircles[1];
    blockAtEnd = keptCircles[2];
}

// Moves at most one edge for each axis, and only where both the cut and its clearance are switched
// on. The box can shrink but not grow.
void MachineInfo::ClampToRemnantCuts(Box2D& box, const Box2D& sheetBox) const
{
    const VokDatabase* db = VokDatabase::Get();
    // The margin is in the units of the database; with no database it counts as metric.
    const double m = !db || db->setup.IsMetric() ? 0.5 : 0.02;
    if (remnantCutY && remnantClearY) {
        if (remnantYAtLowSide) {
            if (box.MinY() < sheetBox.MinY() + m)
                box.MinY() = sheetBox.MinY() + m;
        } else if (box.MaxY() > sheetBox.MaxY() - m) {
            box.MaxY() = sheetBox.MaxY() - m;
        }
    }
    // The flags work in opposite senses: Y defaults to the high side, X to the low side. With a
    // metric sheet from 0 to 1000 and a box from -2 to 1001, remnantXAtHighSide at 0 moves the low
    // edge to 0.5 and leaves 1001; set, it moves the high edge to 999.5 and leaves -2.
    if (remnantCutX && remnantClearX) {
        if (remnantXAtHighSide) {
            if (box.MaxX() > sheetBox.MaxX() - m)
                box.MaxX() = sheetBox.MaxX() - m;
        } else if (box.MinX() < sheetBox.MinX() + m) {
            box.MinX() = sheetBox.MinX() + m;
        }
    }
}
