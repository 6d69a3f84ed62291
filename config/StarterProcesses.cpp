/*
 * Turns the rows of a process table into batch process entries and later tests a finished list.
 * Read parses the yes/no cells of a row, refuses an empty or repeated name, and accepts an NC step
 * only when its machine is found as a profile cutter, so the machines have to be in the database
 * first. A bad row is reported and skipped while the rest go on. Check repeats the machine test on
 * the stored list and gives its findings through the error text alone.
 */
#include "config/StarterProcesses.h"

#include <new>

#include "config/StarterTable.h"
#include "database/VokDatabase.h"
#include "job/batch/BatchProcess.h"
#include "manufacture/machines/MachineInfo.h"

namespace {

// yes or no; false for anything else.
bool YesNo(const StarterTable& table, int32_t row, const char16_t* column, int32_t& out,
           VokText& errors)
{
    // An empty cell is refused like a wrong word, and out then keeps the value the caller gave it.
    const VokText& text = table.Text(row, column);
    if (text.EqualsNoCase(u"yes") || text.EqualsNoCase(u"no")) {
        out = text.EqualsNoCase(u"yes") ? 1 : 0;
        return true;
    }
    VokText message;
    message.Format(u"%s is yes or no", column);
    table.Fail(row, message, errors);
    return false;
}

bool IsProfileCutter(const VokDatabase& database, const VokText& name)
{
    // A negative index means no match; the slot found can still hold null, so both are tested.
    const int32_t index = database.FindMachineByName(name.CStr(), MachineInfo::KindProfile);
    return index >= 0 && database.machines.Items()[index] != nullptr;
}

} // namespace

namespace StarterProcesses {

bool Read(const StarterTable& table, const VokDatabase& database, BatchList& list,
          VokText& errors)
{
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& name = table.Text(row, u"name");
        int32_t nesting = 0, nc = 0;
        // The test stops at the first bad cell, so a row with both cells wrong reports only
        // nesting.
        if (!YesNo(table, row, u"nesting", nesting, errors) ||
            !YesNo(table, row, u"nc", nc, errors)) {
            ok = false;
            continue;
        }
        // The search covers what the list held before this table too, so reading the same table
        // twice into one list refuses the second round.
        if (name.IsEmpty() || list.FindByName(name.CStr(), false) >= 0) {
            table.Fail(row, VokText(u"a process needs a name of its own"), errors);
            ok = false;
            continue;
        }
        const VokText& machine = table.Text(row, u"machine");
        // The machine cell matters only with the NC step on; otherwise its text is stored
        // untested.
        if (nc && !IsProfileCutter(database, machine)) {
            table.Fail(row, VokText(u"the NC step names a profile cutter of Machines.tsv"), errors);
            ok = false;
            continue;
        }
        BatchConfig* process = new (std::nothrow) BatchConfig(name.CStr());
        // Running out of memory ends the read without a message, and the processes added so far
        // stay in the list.
        if (!process)
            return false;
        process->nestingOn = nesting;
        // A process nests with the shop's options until it is given its own.
        if (database.nesting)
            CopyNestingOptions(process->nesting.options, *database.nesting);
        process->ncOn = nc;
        process->machineName = machine;
        list.processes.InsertAt(process, -1);
    }
    return ok;
}

void Check(const BatchList& list, const VokDatabase& database, VokText& errors)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        const BatchConfig* process = list.At(i);
        if (!process)
            continue;
        if (!process->nestingOn && !process->ncOn)
            errors.AppendFormat(u"process \"%s\" does nothing\n", process->name.CStr());
        const NestingOptions& own = process->nesting.options;
        if (process->nestingOn && database.nesting &&
            (own.PartSpacing != database.nesting->PartSpacing ||
             own.EdgeClearance != database.nesting->EdgeClearance))
            errors.AppendFormat(u"process \"%s\" nests with other options than the shop's\n",
                                process->name.CStr());
        // The process keeps a machine name, not a pointer, so a machine renamed or removed since
        // Read shows up here.
        if (process->ncOn && !IsProfileCutter(database, process->machineName))
            errors.AppendFormat(u"process \"%s\" cuts on \"%s\", which is not a profile cutter\n",
                                process->name.CStr(), process->machineName.CStr());
    }
}

} // namespace StarterProcesses
