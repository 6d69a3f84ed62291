// The IFC STEP import: loading the model and walking its relations.
#include "exchange/ifc/IfcStepFile.h"

#include <new>

#include "app/KeyboardHelpers.h"
#include "exchange/ifc/IfcOptions.h"
#include "exchange/ifc/IfcStepAccess.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"

#include <windows.h>

namespace {

// The path must be at least as long as the extension, or the pointer below would start before the
// text. For "a.bifc" the last five characters, ".bifc", are compared.
bool IfcEndsWithNoCase(const VokText& path, const char16_t* extension)
{
    const VokText p(path);
    int32_t n = 0;
    while (extension[n])
        ++n;
    if (p.Length() < n)
        return false;
    return VokText(p.CStr() + p.Length() - n).EqualsNoCase(extension);
}

// The path with an X before the extension, and the new extension.
VokText IfcConvertedPath(const VokText& path, const char16_t* extension)
{
    // A separator resets the dot, so only a dot in the file name counts: "C:\v1.2\house.ifc" with
    // ".bIFC" gives "C:\v1.2\houseX.bIFC". A name without a dot is kept whole before the X.
    const char16_t* s = path.CStr();
    int32_t dot = -1;
    for (int32_t i = 0; s[i]; ++i) {
        if (s[i] == u'.')
            dot = i;
        else if (s[i] == u'/' || s[i] == u'\\')
            dot = -1;
    }
    VokText out;
    for (int32_t i = 0; s[i] && (dot < 0 || i < dot); ++i)
        out += s[i];
    out += u"X";
    out += extension;
    return out;
}

} // namespace

void IfcStepFile::LoadProgress(double, int32_t* stop, void* context)
{
    // The context is the caller's cancel flag, handed over by Read. Stop is only ever set here,
    // never cleared.
    int32_t* cancel = static_cast<int32_t*>(context);
    if (cancel && *cancel && stop)
        *stop = 1;
}

int32_t IfcStepFile::Read(void*, DynPtrArray<Shell3D>& shells, int32_t* cancel)
{
    const bool zipped = IfcEndsWithNoCase(path, u".IFCZIP");
    const bool binary = IfcEndsWithNoCase(path, u".bIFC");
    // The Shift key is sampled before the load, so what counts is whether it is down when the
    // import starts, not when a long load ends.
    const bool convert = IsKeyDown(VK_SHIFT);
    bStepModel* model = new (std::nothrow) bStepModel();
    if (!model)
        return 0;
    int ok = binary ? model->LoadBinary(path.CStr())
                    : model->Read(path.CStr(), zipped ? u".IFC" : nullptr, &IfcStepFile::LoadProgress, cancel);
    int32_t result = 0;
    // After a failed load ImportModel must not run, since it clears the messages and the error
    // flag and would lose this report. A cancelled load reports nothing and returns 0.
    if (!ok) {
        ReportError(model->ErrorText().IsEmpty() ? u"The file could not be read" : VokText(model->ErrorText().CStr()).CStr(),
                    nullptr, nullptr, nullptr);
    } else if (!(cancel && *cancel)) {
        // With Shift held the loaded model is also written in the other form, binary to text or
        // text to binary, beside the source file.
        if (convert) {
            if (binary)
                model->Write(IfcConvertedPath(path, u".IFC").CStr(), nullptr, nullptr, nullptr);
            else
                model->SaveBinary(IfcConvertedPath(path, u".bIFC").CStr());
        }
        result = ImportModel(*model, shells, cancel);
    }
    delete model;
    return result;
}

int32_t IfcStepFile::ImportModel(bStepModel& model, DynPtrArray<Shell3D>& shells, int32_t* cancel)
{
    // Flag and messages start afresh, so one object can import more than once.
    errorFlag = 0;
    messages.RemoveAll();
    // Ties the IFC names to the type numbers of this model. Each Is() call and each names[] lookup
    // below depends on it.
    names.Build(model.names);
    auto cancelled = [&]() { return cancel && *cancel; };
    const IfcName::Id indexed[] = { IfcName::IfcRelContainedInSpatialStructure, IfcName::IfcRelDefinesByProperties,
                                    IfcName::IfcStyledItem, IfcName::IfcRelVoidsElement,
                                    IfcName::IfcRelAggregates, IfcName::IfcProject };
    // All wanted types are registered first, then indexed together by BuildTypeIndexes;
    // FindTypeIndex is used only after that.
    for (IfcName::Id type : indexed)
        model.AddTypeIndex(names[type]);
    model.BuildTypeIndexes();
    bStepTypeIndex* contained = model.FindTypeIndex(names[IfcName::IfcRelContainedInSpatialStructure]);
    if (!contained || contained->Count() == 0) {
        ReportError(u"IFCRELCONTAINEDINSPATIALSTRUCTURE not found", nullptr, nullptr, nullptr);
        return 0;
    }

    // The length unit the project declares, unless the setting names one.
    bStepTypeIndex* projects = model.FindTypeIndex(names[IfcName::IfcProject]);
    // This must come before any geometry is read, because Length converts with fileUnit. If the
    // project names no usable length unit, the value set by the constructor stays.
    if (projects && projects->Count() && g_ifcFileUnits == IfcUnit::None) {
        bStepInstance* project = model.GetInstance(projects->At(0));
        if (project) {
            IfcEntity assignment(model, project, 8);
            if (Is(assignment, IfcName::IfcUnitAssignment)) {
                const int32_t n = IfcStepCount(assignment, 0);
                for (int32_t i = 0; i < n; ++i) {
                    IfcEntity unit(model, assignment, 0, i);
                    const int32_t code = ReadUnit(model, unit);
                    // Area, volume and other units in the list come back as None and are passed
                    // over; the first length unit ends the search.
                    if (IfcIsLengthUnit(code)) {
                        fileUnit = code;
                        break;
                    }
                }
            }
            model.ReleaseInstance(project);
        }
    }

    // Containment: every element the spatial structure names.
    for (int32_t r = 0; r < contained->Count() && !cancelled() && !errorFlag; ++r) {
        bStepInstance* relation = model.GetInstance(contained->At(r));
        if (!relation)
            continue;
        const int32_t n = IfcStepCount(relation, 4);
        for (int32_t j = 0; j < n && !cancelled() && !errorFlag; ++j) {
            IfcEntity element(model, relation, 4, j);
            if (!element.Get()) {
                ReportError(u"Expected Entity @ P5", &model, relation, nullptr);
                continue;
            }
            // An element named twice is read once.
            if (FindShellByReference(shells, element->number))
                continue;
            // ReadProduct also returns a shell for an element without geometry. It stays in the
            // list for now, so that later relations can find it by number.
            if (Shell3D* shell = ReadProduct(model, element))
                shells.InsertAt(shell, -1);
        }
        model.ReleaseInstance(relation);
    }

    // Property sets.
    if (bStepTypeIndex* list = model.FindTypeIndex(names[IfcName::IfcRelDefinesByProperties]))
        for (int32_t r = 0; r < list->Count() && !cancelled() && !errorFlag; ++r) {
            bStepInstance* relation = model.GetInstance(list->At(r));
            if (!relation)
                continue;
            // The set belongs to this loop until a shell takes it over. The inner block releases
            // the definition as soon as it has been read.
            VokPropertySet* set = nullptr;
            {
                IfcEntity definition(model, relation, 5);
                if (Is(definition, IfcName::IfcPropertySet))
                    set = ReadPropertySet(model, definition);
            }
            bStepParam* related = relation->Param(4);
            if (set && related && related->kind == bStepParam::List) {
                const int32_t m = related->members.Count();
                for (int32_t j = 0; j < m; ++j) {
                    Shell3D* shell = FindShellByReference(shells, IfcStepReference(relation, 4, j));
                    // Zero means the member is no reference, and it must not match a shell whose
                    // reference is 0.
                    if (!shell || IfcStepReference(relation, 4, j) == 0)
                        continue;
                    // The last related object gets the original and the others get clones, so
                    // three elements cost two clones. If the last one has no shell, the original
                    // is still held here and is deleted below.
                    VokPropertySet* copy = j == m - 1 ? set : ClonePropertySet(*set);
                    if (copy == set)
                        set = nullptr;
                    if (copy)
                        shell->MergePropertySet(copy);
                }
            }
            delete set;
            model.ReleaseInstance(relation);
        }

    // Colours of styled items, on the shell whose last item they name.
    if (bStepTypeIndex* list = model.FindTypeIndex(names[IfcName::IfcStyledItem]))
        for (int32_t r = 0; r < list->Count() && !cancelled() && !errorFlag; ++r) {
            bStepInstance* styled = model.GetInstance(list->At(r));
            if (!styled)
                continue;
            const int32_t item = IfcStepReference(styled, 0);
            IfcEntity assignment(model, styled, 1);
            if (item && Is(assignment, IfcName::IfcPresentationStyleAssignment)) {
                const uint32_t colour = ReadSurfaceColour(model, assignment);
                // ReadRepresentationItem tags its target with the item's number, so a later item
                // of the same product replaces the tag of an earlier one.
                Shell3D* shell = FindShellByIdTag(shells, item);
                if (colour != NoColour && shell)
                    shell->SetSurfaceColour(RGBColour(colour));
            }
            model.ReleaseInstance(styled);
        }

    // Parts of aggregated elements that are not read yet.
    if (bStepTypeIndex* list = model.FindTypeIndex(names[IfcName::IfcRelAggregates]))
        for (int32_t r = 0; r < list->Count() && !cancelled() && !errorFlag; ++r) {
            bStepInstance* relation = model.GetInstance(list->At(r));
            if (!relation)
                continue;
            const int32_t relating = IfcStepReference(relation, 4);
            bStepParam* related = relation->Param(5);
            // Parts are read only when their whole is already in the list. Parts appended here can
            // in turn be the whole of a relation handled later in this loop.
            if (relating && related && related->kind == bStepParam::List && FindShellByReference(shells, relating)) {
                for (int32_t j = 0; j < related->members.Count(); ++j) {
                    const int32_t k = IfcStepReference(relation, 5, j);
                    if (!k || FindShellByReference(shells, k))
                        continue;
                    IfcEntity part(model, relation, 5, j);
                    if (!part.Get()) {
                        ReportError(u"Expected Entity in Set @ P6", &model, relation, nullptr);
                        continue;
                    }
                    if (Shell3D* shell = ReadProduct(model, part))
                        shells.InsertAt(shell, -1);
                }
            }
            model.ReleaseInstance(relation);
        }

    // Openings cut out of their hosts.
    if (bStepTypeIndex* list = model.FindTypeIndex(names[IfcName::IfcRelVoidsElement]))
        for (int32_t r = 0; r < list->Count() && !cancelled() && !errorFlag; ++r) {
            bStepInstance* relation = model.GetInstance(list->At(r));
            if (!relation)
                continue;
            const int32_t h = IfcStepReference(relation, 4);
            if (h) {
                const int32_t o = IfcStepReference(relation, 5);
                Shell3D* host = FindShellByReference(shells, h);
                Shell3D* opening = o ? FindShellByReference(shells, o) : nullptr;
                // An opening is seldom part of the spatial containment, so it is read on demand.
                // Adding it to the list gives it an owner.
                if (!opening) {
                    IfcEntity element(model, relation, 5);
                    if (element.Get()) {
                        opening = ReadProduct(model, element);
                        if (opening)
                            shells.InsertAt(opening, -1);
                    }
                }
                if (host && opening && host != opening) {
                    host->ClipByShell(*opening, 1, true);
                    // The opening has done its work once the host is cut. Emptied, it drops out in
                    // the final sweep instead of staying as a solid of its own.
                    opening->Clear(true, false);
                }
            }
            model.ReleaseInstance(relation);
        }

    model.ReleaseAll();
    // Instance numbers mean something only within this file. Left in place, they would make a
    // second import into the same list take its elements for ones already read. After a removal
    // the index stays, because the next shell moves into that slot.
    for (int32_t i = 0; i < shells.Count();) {
        Shell3D* shell = shells.At(i);
        if (shell) {
            shell->SetReference(0);
            shell->SetIdTag(-1);
        }
        if (!shell || shell->IsEmpty(true))
            shells.RemoveAt(i, true);
        else
            ++i;
    }
    // The count covers the whole list, including shells it held before the call. After an error
    // the result is 0, though shells already read remain in the list.
    return errorFlag ? 0 : shells.Count();
}
