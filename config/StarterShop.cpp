/*
 * Fills the machines, their tools and the estimating set-up of a database from tables, and tests
 * the result. Each reader goes row by row, reports a bad row, leaves it out and returns false at
 * the end. Order matters: Clear wipes what the readers add, so it comes before them, and
 * ReadMachineTools finds its machines by name, so it follows ReadMachines. Check looks at the
 * database and not at the tables, so it also covers entries that came from elsewhere.
 */
#include "config/StarterShop.h"

#include <new>

#include "app/ProgramPaths.h"
#include "config/StarterTable.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "estimating/EstimatingInfo.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/TimesTable.h"
#include "estimating/TimesTableDatabase.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nc/PostProcessorHost.h"

namespace {

// The tool items the tools table fills: the cutting width and the height
// of the marker's text.
constexpr const char16_t* kShopKerfItem = u"TI04";
constexpr const char16_t* kShopMarkItem = u"TI22";

// The folder comes with forward slashes and a slash at the end, so a file name can be joined
// straight on. ReadMachines builds the plug-in path with it and Check compares against it, so both
// must use the same form.
VokText ShopProgramFolder()
{
    VokText folder = ProgramPaths::Instance()->ExecutableFolder();
    folder.ReplaceChar(u'\\', u'/');
    folder.EnsureLast(u'/', false);
    return folder;
}

// A bare file name: no folder, no drive.
bool ShopIsBareName(const VokText& name)
{
    // The colon is refused because a name such as C:file picks a drive without any slash. An empty
    // name is not a bare name either, which makes the post-processor a required cell in
    // ReadMachines.
    const char16_t* p = name.CStr();
    for (int32_t i = 0; i < name.Length(); ++i) {
        if (p[i] == u'/' || p[i] == u'\\' || p[i] == u':')
            return false;
    }
    return !name.IsEmpty();
}

// The last part of a path.
VokText ShopFileName(const VokText& path)
{
    // For a/b.dll the last separator is at 1, so start becomes 2 and the result is b.dll. Without
    // a separator the whole text comes back, and a path that ends in one gives an empty name.
    const char16_t* p = path.CStr();
    int32_t start = 0;
    for (int32_t i = 0; i < path.Length(); ++i) {
        if (p[i] == u'/' || p[i] == u'\\')
            start = i + 1;
    }
    return VokText(p + start);
}

// The result is false every time, so a caller can report and mark the failure in one statement, as
// in ok = ShopFail(...).
bool ShopFail(const StarterTable& table, int32_t row, const char16_t* message, VokText& errors)
{
    table.Fail(row, VokText(message), errors);
    return false;
}

} // namespace

namespace StarterShop {

// Null slots are passed over and the first match wins. The result points at the database's own
// entry, so the tools reader changes the machine in place.
MachineInfo* FindMachine(VokDatabase& database, const VokText& name)
{
    for (int32_t i = 0; i < database.machines.Count(); ++i) {
        MachineInfo* machine = database.machines.At(i);
        if (machine && machine->name.EqualsNoCase(name.CStr()))
            return machine;
    }
    return nullptr;
}

void Clear(VokDatabase& database)
{
    database.machines.DeleteAll();
    database.machines.Clear();
    // ReadMachines makes a machine the current one only while the name for its kind is empty, so
    // the old names have to go together with the machines.
    for (int32_t kind : {MachineInfo::KindProfile, MachineInfo::KindRotary, MachineInfo::KindShear})
        database.setup.SetMachine(kind, -1, VokText());
    if (database.estimating) {
        // The fixed rates must exist again after the reset: ReadLabourRates fills them in place
        // and refuses a row whose fixed rate it cannot get.
        database.estimating->Reset();
        database.estimating->EnsureFixedRates();
    }
}

bool ReadLabourRates(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    EstimatingInfo* setup = database.estimating;
    // The fault belongs to no row of the table, so it is reported at row 0.
    if (!setup)
        return ShopFail(table, 0, u"the database has no estimating set-up", errors);
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& list = table.Text(row, u"list");
        // True selects the A rates and false the B rates; the test of the list word further down
        // makes sure that false stands for installation.
        const bool fabrication = list.EqualsNoCase(u"fabrication");
        const VokText& name = table.Text(row, u"name");
        double rate = 0;
        int32_t place = -1;
        // A missing rate counts as 0 and is refused below, while a missing place counts as -1,
        // which marks a rate of the shop's own.
        if (!table.Number(row, u"rate", 0, rate, errors) ||
            !table.Integer(row, u"place", -1, place, errors)) {
            ok = false;
            continue;
        }
        if (!fabrication && !list.EqualsNoCase(u"installation")) {
            ok = ShopFail(table, row, u"list is fabrication or installation", errors);
            continue;
        }
        // The message spells out 0 to 3 by hand, so it has to be kept in step with FixedRates.
        if (rate <= 0 || place < -1 || place >= EstimatingInfo::FixedRates) {
            ok = ShopFail(table, row,
                          u"a rate needs an amount above 0 and a place of 0 to 3 or none", errors);
            continue;
        }
        if (place < 0) {
            // A rate of the shop's own, after the fixed ones.
            if (name.IsEmpty()) {
                ok = ShopFail(table, row, u"a rate of its own needs a name", errors);
                continue;
            }
            // Names are compared within one list only, so fabrication and installation may each
            // have a rate of the same name.
            const int32_t found =
                fabrication ? setup->FindRateByNameA(name) : setup->FindRateByNameB(name);
            if (found >= 0) {
                ok = ShopFail(table, row, u"a second rate of this name in the list", errors);
                continue;
            }
            if (fabrication)
                setup->AddRateA(name.CStr(), rate, LabourRateInfo::UserKind);
            else
                setup->AddRateB(name.CStr(), rate, LabourRateInfo::UserKind);
            continue;
        }
        // A fixed rate is overwritten, not added. An empty name cell keeps the name it has, and of
        // two rows for the same place the later one wins.
        LabourRateInfo* fixed = fabrication ? setup->GetRateA(place) : setup->GetRateB(place);
        if (!fixed) {
            ok = ShopFail(table, row, u"the list has no fixed rate at that place", errors);
            continue;
        }
        fixed->rate = rate;
        if (!name.IsEmpty())
            fixed->name = name;
    }
    return ok;
}

bool ReadEstimating(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    EstimatingInfo* setup = database.estimating;
    if (!setup)
        return ShopFail(table, 0, u"the database has no estimating set-up", errors);
    static const struct { const char16_t* name; int32_t method; } methods[] = {
        {u"material database", 0}, {u"area", 1}, {u"weight", 2}};
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& option = table.Text(row, u"option");
        const VokText& value = table.Text(row, u"value");
        if (option.EqualsNoCase(u"material method")) {
            // Stays at -1 when no word matches, which tells an unknown method from method 0.
            int32_t method = -1;
            for (const auto& m : methods) {
                if (value.EqualsNoCase(m.name))
                    method = m.method;
            }
            if (method < 0)
                ok = ShopFail(table, row,
                              u"the material method is material database, area or weight",
                              errors);
            else
                setup->materialMethod = method;
        } else if (option.EqualsNoCase(u"waste percentage")) {
            double percent = 0;
            // An empty value counts as 0 and is accepted; 99.9 passes and 100 does not.
            if (!table.Number(row, u"value", 0, percent, errors) || percent < 0 || percent >= 100)
                ok = ShopFail(table, row, u"a waste percentage of 0 to below 100", errors);
            else
                setup->wastePercentage = percent;
        } else {
            // An unknown option is a fault, so a misspelt one does not pass unnoticed with the
            // set-up unchanged.
            VokText message;
            message.Format(u"no estimating option \"%s\"", option.CStr());
            table.Fail(row, message, errors);
            ok = false;
        }
    }
    return ok;
}

bool ReadMachines(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    static const struct { const char16_t* name; int32_t kind; } kinds[] = {
        {u"profile", MachineInfo::KindProfile},
        {u"rotary", MachineInfo::KindRotary},
        {u"shear", MachineInfo::KindShear}};
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& name = table.Text(row, u"name");
        int32_t kind = -1;
        for (const auto& k : kinds) {
            if (table.Text(row, u"kind").EqualsNoCase(k.name))
                kind = k.kind;
        }
        double width = 0, height = 0, feed = 0, traverse = 0;
        int32_t decimals = 0;
        // The chain stops at the first number that cannot be read, so such a row gets no further
        // messages from the tests below.
        if (!table.Number(row, u"tablewidth", 0, width, errors) ||
            !table.Number(row, u"tableheight", 0, height, errors) ||
            !table.Number(row, u"feedrate", 0, feed, errors) ||
            !table.Number(row, u"traverserate", 0, traverse, errors) ||
            !table.Integer(row, u"decimals", 0, decimals, errors)) {
            ok = false;
            continue;
        }
        if (name.IsEmpty() || !ShopIsBareName(name)) {
            ok = ShopFail(table, row, u"a machine needs a name that can name its folder", errors);
            continue;
        }
        // The search includes machines that were in the database before this table, so reading it
        // again without Clear refuses the machines already there.
        if (FindMachine(database, name)) {
            ok = ShopFail(table, row, u"a second machine of this name", errors);
            continue;
        }
        if (kind < 0) {
            ok = ShopFail(table, row, u"kind is profile, rotary or shear", errors);
            continue;
        }
        const VokText& plugin = table.Text(row, u"postprocessor");
        if (!ShopIsBareName(plugin)) {
            ok = ShopFail(table, row,
                          u"the post-processor is a file name of the program folder", errors);
            continue;
        }
        // An empty size cell was read as 0, so this also refuses a row that leaves out the table
        // size.
        if (width <= 0 || height <= 0) {
            ok = ShopFail(table, row, u"a table of a width and height above 0", errors);
            continue;
        }
        // Zero decimals is let through because it stands for an empty cell. With the step of one
        // taken off below, 0 is stored as -1, 1 as 0, 3 as 2 and 7 as 6.
        if (decimals < 0 || decimals > 7 || feed < 0 || traverse < 0) {
            ok = ShopFail(table, row, u"rates of 0 or above and 1 to 7 decimals", errors);
            continue;
        }
        // The machine is created only after the row has passed its tests, so the refusals above
        // have nothing to free.
        MachineInfo* machine = new (std::nothrow) MachineInfo(kind);
        if (!machine)
            return false;
        machine->name = name;
        machine->kind = kind;
        // Stored relative to the program folder, so it follows the program.
        machine->postProcessor = ShopProgramFolder() + plugin;
        machine->fileExtension = table.Text(row, u"extension");
        machine->filePrefix = table.Text(row, u"prefix");
        machine->tableWidth = width;
        machine->tableHeight = height;
        machine->feedRate = feed;
        machine->traverseRate = traverse;
        // Stored as the places less one; none given leaves the default.
        machine->decimalPlaces = decimals - 1;
        // The cut order is made for each sheet, band by band in rows.
        machine->cutOrderMethod = 1;
        machine->nestPageChoice = 1;
        // The new machine goes in at the end, so its index is Count() - 1. It has to be in the
        // array before it can be made current, since SetCurrentMachine takes that index.
        database.machines.InsertAt(machine, -1);
        // The first machine of each kind is the one the shop cuts on.
        if (database.setup.GetMachineName(kind).IsEmpty())
            database.SetCurrentMachine(database.machines.Count() - 1, kind);
    }
    return ok;
}

bool ReadMachineTools(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        // May be null; the number cells are read first, and the missing machine is reported after
        // them.
        MachineInfo* machine = FindMachine(database, table.Text(row, u"machine"));
        const VokText& code = table.Text(row, u"code");
        double kerf = 0, mark = 0;
        if (!table.Number(row, u"kerf", 0, kerf, errors) ||
            !table.Number(row, u"textheight", 0, mark, errors)) {
            ok = false;
            continue;
        }
        if (!machine) {
            VokText message;
            message.Format(u"no machine named \"%s\"", table.Text(row, u"machine").CStr());
            table.Fail(row, message, errors);
            ok = false;
            continue;
        }
        // The cut type takes two letters, so a code of fewer than three characters has no room for
        // a number: CT is refused, while CT1 goes on to the cut type test.
        if (code.Length() < 3 || MachineInfo::CutTypeOf(code) == MachineInfo::CutTypeNone ||
            !ShopIsBareName(code)) {
            ok = ShopFail(table, row,
                          u"a tool code is a cut type (CT, MT, PT, ...) and a number", errors);
            continue;
        }
        // A code must be unique on its own machine only; two machines may both have a CT1.
        if (machine->FindToolByCode(code.CStr(), -1) >= 0) {
            ok = ShopFail(table, row, u"a second tool of this code on the machine", errors);
            continue;
        }
        if (kerf < 0 || mark < 0) {
            ok = ShopFail(table, row, u"a kerf and text height of 0 or above", errors);
            continue;
        }
        const VokText& toolName = table.Text(row, u"name");
        // A tool without a name of its own goes by its code.
        ToolInfo* tool = machine->AddTool(toolName.IsEmpty() ? code.CStr() : toolName.CStr(),
                                          code.CStr());
        if (!tool)
            return false;
        // Zero, which is also what an empty cell gives, leaves the item as AddTool made it; a row
        // needs to fill only the value that suits its tool.
        if (kerf > 0)
            tool->SetItem(kShopKerfItem, kerf);
        if (mark > 0)
            tool->SetItem(kShopMarkItem, mark);
    }
    // Each machine's default tool of every cut type, once its tools are in.
    for (int32_t i = 0; i < database.machines.Count(); ++i) {
        // This covers the machines already in the database too, including those the table gives no
        // tools.
        if (MachineInfo* machine = database.machines.At(i))
            machine->Validate();
    }
    return ok;
}

void Check(VokDatabase& database, VokText& errors)
{
    const VokText programFolder = ShopProgramFolder();
    if (database.machines.Count() == 0)
        errors += u"the database holds no machine\n";
    for (int32_t i = 0; i < database.machines.Count(); ++i) {
        MachineInfo* machine = database.machines.At(i);
        if (!machine)
            continue;
        const char16_t* name = machine->name.CStr();
        if (machine->loadFailed)
            errors.AppendFormat(u"machine \"%s\" does not read\n", name);
        if (machine->tableWidth <= 0 || machine->tableHeight <= 0)
            errors.AppendFormat(u"machine \"%s\" has no table size\n", name);
        if (machine->fileExtension.IsEmpty())
            errors.AppendFormat(u"machine \"%s\" names no program extension\n", name);
        double half = 0;
        // CutHalfWidth is asked only when there is a cutting tool. Its result decides the test;
        // the width left in half is not used.
        if (!machine->FirstCuttingTool() || !machine->CutHalfWidth(half))
            errors.AppendFormat(u"machine \"%s\" has no cutting tool with a kerf width\n", name);
        if (!machine->FirstPenOrMarker())
            errors.AppendFormat(u"machine \"%s\" has no marker with a text height\n", name);
        // The plug-in must lie in the program folder, where a copy of the
        // configuration finds it, and load as a post-processor of ours.
        const VokText module = PostProcessorHost::ModuleFileName(machine->postProcessor.CStr());
        // The path is rebuilt from the program folder and the module's own file name and must come
        // out the same. With the program in D:/app/, the module D:/app/x.dll matches, while
        // D:/other/x.dll is rebuilt as D:/app/x.dll and differs.
        if (machine->postProcessor.IsEmpty() ||
            (programFolder + ShopFileName(module)).ComparePath(module.CStr()) != 0) {
            errors.AppendFormat(u"machine \"%s\": the post-processor %s is not in the program "
                                u"folder %s\n",
                                name, machine->postProcessor.CStr(), programFolder.CStr());
            // A plug-in outside the program folder is reported but not loaded.
            continue;
        }
        // Each machine gets a host of its own that ends with this turn of the loop, so nothing
        // carries over to the next plug-in.
        PostProcessorHost host;
        if (!host.Load(machine->postProcessor.CStr(), nullptr, false, nullptr))
            errors.AppendFormat(u"machine \"%s\": the post-processor %s does not load (%s)\n",
                                name, module.CStr(), host.LastMessage().CStr());
    }

    EstimatingInfo* setup = database.estimating;
    // The remaining tests all read rates from the set-up, so there is nothing more to do without
    // it.
    if (!setup) {
        errors += u"the database has no estimating set-up\n";
        return;
    }
    // Rate 0 matters most because a times-table column without an entry of its own falls back to
    // it below.
    if (setup->GetRateValueA(0) <= 0 || setup->GetRateValueB(0) <= 0)
        errors += u"the first fabrication or installation rate is not above 0\n";
    struct { TimesTableDatabase* times; bool fabrication; } lists[] = {
        {database.fabricationTimes, true}, {database.installationTimes, false}};
    for (const auto& list : lists) {
        // Slots are numbered from 1 up to and including Slots(). A database without this list of
        // times skips the loop, and an empty slot skips the column loop.
        for (int32_t n = 1; list.times && n <= list.times->Slots(); ++n) {
            TimesTable* table = list.times->Get(n, true);
            for (int32_t c = 0; table && c < table->columnCount; ++c) {
                // The list of rates may be shorter than the table is wide. With 3 columns and the
                // single entry 2, the first column prices at rate 2 and the other two at rate 0.
                const int32_t place = c < table->labourRates.Count() ? table->labourRates.At(c) : 0;
                const double rate =
                    list.fabrication ? setup->GetRateValueA(place) : setup->GetRateValueB(place);
                if (rate <= 0)
                    errors.AppendFormat(u"times table \"%s\": column %i prices at rate %i, "
                                        u"which is not above 0\n",
                                        table->name.CStr(), int(c + 1), int(place));
            }
        }
    }
}

} // namespace StarterShop
