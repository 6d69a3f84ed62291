// The database's machines: the current machine per kind, machine lookups by
// name, kind and tool code, cut types, and the decoiler and filter folders.
#include "database/VokDatabase.h"

#include <windows.h>

#include <new>

#include "core/UiText.h"
#include "database/ProfileManager.h"
#include "manufacture/machines/DecoilerMachine.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "persist/FolderList.h"
#include "persist/StoreArchive.h"

namespace {

// Keeps the loaded machines in one array and refers to them by position, while the setup holds the
// current index and name for each kind. The Load functions empty an array and refill it from a
// folder; the lookups then scan what was loaded, so they find nothing before that. When the setup
// has no usable index, the choice falls back to the machine groups. Cut types are row numbers in a
// fixed table that gives both their code and their display text.
struct CutTypeRow
{
    // Exactly two characters, since CutTypeFromCode compares only the first two.
    const char16_t* code;
    // Text id that GetCutTypeName resolves through UiText.
    int32_t text;
};

// The row position is the cut type number, so BT is 3 and UT is 8. Reordering or inserting rows
// changes what existing numbers mean; append instead.
const CutTypeRow kCutTypes[] = {{u"CT", 218}, {u"MT", 219}, {u"PT", 220},
                                {u"BT", 221}, {u"DT", 222}, {u"TT", 223},
                                {u"NT", 224}, {u"GT", 6128}, {u"UT", 6564}};
const int32_t kCutTypeCount = int32_t(sizeof(kCutTypes) / sizeof(kCutTypes[0]));

// Adds no separator, so sub must bring its own trailing slash; callers append file names directly
// to the result.
VokText MachineFolder(const char16_t* sub)
{
    VokText folder = ProfileManager::Get().GetDatabaseFolder();
    folder.AppendStr(sub);
    return folder;
}

} // namespace

// Prefers the index held in setup. If that is out of range, say 5 with four machines loaded, the
// machine groups decide. Returns null when neither gives a machine.
MachineInfo* VokDatabase::GetMachine(int32_t kind, bool remember)
{
    int32_t i = setup.GetMachineIndex(kind);
    if (i >= 0 && i < machines.Count() && machines.At(i))
        return machines.At(i);
    int32_t j = FindMachineOfKind(kind);
    MachineInfo* machine = j >= 0 && j < machines.Count() ? machines.At(j) : nullptr;
    // Stores the name beside the index, because PostLoadFixup finds the machine again by name.
    if (machine && remember)
        setup.SetMachine(kind, j, machine->name);
    return machine;
}

// Returns the index held before the call. An unusable index, such as -1 from a failed search,
// leaves the setup unchanged.
int32_t VokDatabase::SetCurrentMachine(int32_t index, int32_t kind)
{
    int32_t previous = setup.GetMachineIndex(kind);
    if (index >= 0 && index < machines.Count() && machines.At(index))
        setup.SetMachine(kind, index, machines.At(index)->name);
    return previous;
}

// Ignores case and returns the first match. A negative kind matches machines of every kind, and a
// null name is searched as an empty one.
int32_t VokDatabase::FindMachineByName(const char16_t* name, int32_t kind) const
{
    for (int32_t i = 0; i < machines.Count(); ++i) {
        const MachineInfo* machine = machines.Items()[i];
        if (machine && machine->name.EqualsNoCase(name ? name : u"")
            && (kind < 0 || machine->kind == kind))
            return i;
    }
    return -1;
}

// Groups are tried in order until one yields an index into machines, which is what callers need
// rather than a position in the group.
int32_t VokDatabase::FindMachineOfKind(int32_t kind) const
{
    int32_t result = -1;
    for (int32_t g = 0; g < machineGroups.GroupCount() && result == -1; ++g) {
        const MachineGroup* group = machineGroups.GetGroup(g);
        if (!group)
            continue;
        // Within a group the last machine of the kind wins.
        for (int32_t m = 0; m < group->MachineCount(); ++m) {
            MachineInfo* machine = group->GetMachine(m);
            if (!machine || machine->kind != kind)
                continue;
            // Drops the earlier match, so if the group's last machine of this kind is not in
            // machines, the search moves on to the next group.
            result = -1;
            for (int32_t i = 0; i < machines.Count(); ++i)
                if (machines.Items()[i] == machine)
                    result = i;
        }
    }
    return result;
}

DecoilerMachine* VokDatabase::GetDecoiler() const
{
    return decoilers.Count() > 0 ? decoilers.Items()[0] : nullptr;
}

bool VokDatabase::HasToolCode(const char16_t* code, int32_t kind) const
{
    for (int32_t i = 0; i < machines.Count(); ++i) {
        const MachineInfo* machine = machines.Items()[i];
        if (machine && machine->kind == kind && machine->FindTool(code, false) >= 0)
            return true;
    }
    return false;
}

// The given machine is asked first, whatever its kind; then the others of the requested kind in
// array order. A tool with an empty name does not end the search, and out stays empty if nothing
// is found.
void VokDatabase::GetToolName(VokText& out, const char16_t* code, MachineInfo* machine,
                              int32_t kind)
{
    out.Clear();
    auto nameIn = [code](MachineInfo* m, VokText& name) {
        int32_t t = m->FindTool(code, false);
        ToolInfo* tool = t >= 0 ? m->ToolAt(t) : nullptr;
        if (tool)
            name = tool->name;
    };
    if (machine)
        nameIn(machine, out);
    for (int32_t i = 0; i < machines.Count() && out.IsEmpty(); ++i) {
        MachineInfo* other = machines.At(i);
        if (other && other != machine && other->kind == kind)
            nameIn(other, out);
    }
}

void VokDatabase::GetCutTypeCode(VokText& out, int32_t cutType, int32_t kind)
{
    GetMachine(kind, false);
    out.Clear();
    if (cutType >= 0 && cutType < kCutTypeCount)
        out = kCutTypes[cutType].code;
}

void VokDatabase::GetCutTypeName(VokText& out, int32_t cutType, int32_t kind)
{
    GetMachine(kind, false);
    out.Clear();
    if (cutType >= 0 && cutType < kCutTypeCount)
        out = UiText(kCutTypes[cutType].text);
}

// The match is case-sensitive and ignores anything after the second character. The wide flag
// changes only the result for an unknown code, not the rows searched.
int32_t VokDatabase::CutTypeFromCode(const char16_t* code, bool wide, int32_t kind)
{
    GetMachine(kind, true);
    const int32_t none = wide ? 9 : 6;
    // Tests the characters in order, so a one-character string is never read past its terminator.
    if (!code || !code[0] || !code[1])
        return none;
    for (int32_t t = 0; t < kCutTypeCount; ++t)
        if (code[0] == kCutTypes[t].code[0] && code[1] == kCutTypes[t].code[1])
            return t;
    return none;
}

// Keeps only the first file that loads, the one GetDecoiler hands out. The result is 1 even when
// none does.
int32_t VokDatabase::LoadDecoilers()
{
    decoilers.DeleteAll();
    decoilers.Clear();
    VokText folder = MachineFolder(u"DECOILER/");
    DynPtrArray<WIN32_FIND_DATAW> files(true);
    ListFolder(files, folder.CStr(), u"*.vok", 0, 0, true, false);
    for (int32_t i = 0; i < files.Count() && decoilers.Count() == 0; ++i) {
        VokText name(reinterpret_cast<const char16_t*>(files.At(i)->cFileName));
        name.TakeExtension();
        DecoilerMachine* machine = new (std::nothrow) DecoilerMachine(name.CStr());
        if (!machine)
            break;
        // A file that does not read is passed over without a message.
        if (machine->Load(true))
            decoilers.InsertAt(machine, -1);
        else
            delete machine;
    }
    return 1;
}

int32_t VokDatabase::LoadFilters()
{
    filters.DeleteAll();
    filters.Clear();
    VokText folder = MachineFolder(u"FILTERS/");
    DynPtrArray<WIN32_FIND_DATAW> files(true);
    ListFolder(files, folder.CStr(), u"*.*", 0, 0, true, false);
    for (int32_t i = 0; i < files.Count(); ++i) {
        VokText fileName(reinterpret_cast<const char16_t*>(files.At(i)->cFileName));
        MachineInfo* machine = new (std::nothrow) MachineInfo();
        if (!machine)
            break;
        // A file that does not read still gives an entry (never saved over).
        machine->LoadFromFile(folder + fileName);
        filters.InsertAt(machine, -1);
    }
    return filters.Count();
}

// Takes each *.mch folder holding MACHINE.VOK or MACHINE.INF. Array positions follow the folder
// listing, so indices saved earlier may point to another machine after a reload.
int32_t VokDatabase::LoadMachines()
{
    machines.DeleteAll();
    machines.Clear();
    const VokText folder = MachineFolder(u"");
    DynPtrArray<WIN32_FIND_DATAW> found(true);
    ListFolder(found, folder.CStr(), u"*.mch", 0, ListFolderFolders, true, false);
    for (int32_t i = 0; i < found.Count(); ++i) {
        VokText machineFolder = folder;
        machineFolder += reinterpret_cast<const char16_t*>(found.At(i)->cFileName);
        machineFolder += u"/";
        if (!FileExists((machineFolder + u"MACHINE.VOK").CStr()) &&
            !FileExists((machineFolder + u"MACHINE.INF").CStr()))
            continue;
        MachineInfo* machine = new (std::nothrow) MachineInfo();
        if (!machine)
            break;
        machine->Load(machineFolder);
        machines.InsertAt(machine, -1);
    }
    return machines.Count();
}
