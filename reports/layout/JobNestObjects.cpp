/*
 * Answers report requests about nested sheets, the parts placed on them and the tools that worked
 * them. The objects take their source from the report context at each call, so the context, and
 * for tools the tool work's current row, must be set before a value is asked for; the index
 * argument selects nothing. A missing sheet or tool work gives an empty text or 0. Fields without
 * a text case are formatted from GetNumber, which is why sizes and counts have code only there.
 */
#include "reports/layout/JobNestObjects.h"

#include <new>

#include "core/Box2D.h"
#include "core/Size2D.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"
#include "reports/layout/ReportContext.h"

namespace {

// kLength is 0, so a unit of 0 means a length; fields without a unit return NoUnit instead.
constexpr uint32_t kLength = 0x00000;
constexpr uint32_t kTime = 0x20000;

VokText MaterialName(int32_t material)
{
    VokDatabase* database = VokDatabase::Get();
    const MaterialDef* def = database ? database->materials.GetMaterial(material, true) : nullptr;
    return def ? def->name : VokText();
}

}  // namespace

// ---- sheets ---------------------------------------------------------------------------

TextObject* JobSheetObject::Clone() const
{
    // Gives null when the memory for the object cannot be had, so the caller has to test the
    // result.
    return new (std::nothrow) JobSheetObject(m_kind, caption.CStr(), m_name.CStr(), formatFlags);
}

SheetArchive* JobSheetObject::Sheet() const
{
    return context ? static_cast<SheetArchive*>(context->GetSheet()) : nullptr;
}

uint32_t JobSheetObject::GetUnit(int32_t field) const
{
    switch (OwnField(field)) {
    case FieldGauge:
    case FieldWidth:
    case FieldHeight: return kLength;
    default: return NoUnit;
    }
}

double JobSheetObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    SheetArchive* sheet = Sheet();
    if (!sheet)
        return 0;
    switch (OwnField(field)) {
    case FieldPartCount: return sheet->PartCount();
    // SheetBounds is asked only when sheetPart is set; without it the size is 0.
    case FieldWidth: return sheet->sheetPart ? sheet->SheetBounds().Width() : 0;
    case FieldHeight: return sheet->sheetPart ? sheet->SheetBounds().Height() : 0;
    case FieldGauge: {
        VokDatabase* database = VokDatabase::Get();
        const GaugeDef* gauge =
            database ? database->materials.GetGauge(sheet->materialIndex, sheet->gaugeIndex) : nullptr;
        return gauge ? gauge->thickness : 0;
    }
    default: return 0;
    }
}

VokText JobSheetObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    SheetArchive* sheet = Sheet();
    if (!sheet)
        return VokText();
    switch (OwnField(field)) {
    case FieldName: return sheet->GetName();
    case FieldMaterial: return MaterialName(sheet->materialIndex);
    case FieldGauge: {
        VokDatabase* database = VokDatabase::Get();
        const GaugeDef* gauge =
            database ? database->materials.GetGauge(sheet->materialIndex, sheet->gaugeIndex) : nullptr;
        // The gauge prints the text of its definition, not the formatted thickness that GetNumber
        // gives.
        return gauge ? gauge->GetText(true) : VokText();
    }
    default:
        return FormatNumber(GetNumber(field, index, properties), properties, 0);
    }
}

// ---- placed parts ----------------------------------------------------------------------

TextObject* JobPartObject::Clone() const
{
    return new (std::nothrow) JobPartObject(m_kind, caption.CStr(), m_name.CStr(), formatFlags);
}

PartPosition* JobPartObject::Position() const
{
    return context ? static_cast<PartPosition*>(context->GetPosition()) : nullptr;
}

StoredPart* JobPartObject::Stored() const
{
    return context ? static_cast<StoredPart*>(context->GetStoredPart()) : nullptr;
}

uint32_t JobPartObject::GetUnit(int32_t field) const
{
    const int32_t f = OwnField(field);
    return f == FieldWidth || f == FieldHeight ? kLength : NoUnit;
}

double JobPartObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    // Placed position and stored part come separately from the context and either may be null:
    // size and index need the position, pieces the stored part.
    PartPosition* position = Position();
    StoredPart* stored = Stored();
    switch (OwnField(field)) {
    case FieldWidth: return position ? position->GetSize(false).Width() : 0;
    case FieldHeight: return position ? position->GetSize(false).Height() : 0;
    // The part index counts from 0 and the report from 1, which leaves 0 to mean no placed part.
    case FieldIndex: return position && context ? context->GetPartIndex() + 1 : 0;
    case FieldPieces:
        // Pieces per item times the item's quantity: 3 pieces in an item of quantity 4 give 12,
        // and without an item the factor is 1. The cast to double comes first, so the product
        // cannot overflow an integer.
        return stored ? double(stored->GetQuantity()) * (stored->item ? stored->item->quantity : 1)
                      : 0;
    default: return 0;
    }
}

VokText JobPartObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    StoredPart* stored = Stored();
    switch (OwnField(field)) {
    // Part 7 of item 12A prints as "7/12A"; without an item, or with an empty item number, it is
    // just "7".
    case FieldNumber: {
        if (!stored)
            return VokText();
        VokText text;
        text.Format(u"%i", int(stored->number));
        if (stored->item && !stored->item->number.IsEmpty())
            text.AppendFormat(u"/%s", stored->item->number.CStr());
        return text;
    }
    case FieldName:
        // The name of the part itself wins; GetName of the stored part is used only when that is
        // missing or empty.
        if (stored && stored->part && !stored->part->name.IsEmpty())
            return stored->part->name;
        return stored ? stored->GetName() : VokText();
    case FieldMaterial: return stored ? MaterialName(stored->material) : VokText();
    default:
        return FormatNumber(GetNumber(field, index, properties), properties, 0);
    }
}

// ---- tools of a sheet's tool work --------------------------------------------------------

TextObject* JobToolObject::Clone() const
{
    return new (std::nothrow) JobToolObject(m_kind, caption.CStr(), m_name.CStr(), formatFlags);
}

ToolWork* JobToolObject::Work() const
{
    SheetArchive* sheet = context ? static_cast<SheetArchive*>(context->GetSheet()) : nullptr;
    return sheet ? sheet->GetToolWork() : nullptr;
}

uint32_t JobToolObject::GetUnit(int32_t field) const
{
    switch (OwnField(field)) {
    case FieldLength: return kLength;
    case FieldTime: return kTime;
    default: return NoUnit;
    }
}

double JobToolObject::GetNumber(int32_t field, int32_t, const ObjectProperties*) const
{
    ToolWork* work = Work();
    if (!work)
        return 0;
    // The row is state of the tool work, not of this object. With 3 tools, rows 0-2 read the tool
    // lists, while -1 or 3 give the traverse figures. The lists are indexed without a further test
    // here, so each must hold ToolCount entries.
    const int32_t row = work->CurrentIndex();
    const bool inRows = row >= 0 && row < work->ToolCount();
    switch (OwnField(field)) {
    case FieldLength: return inRows ? work->toolDistances.At(row) : work->traverseDistance;
    case FieldTime: return inRows ? work->toolTimes.At(row) : work->traverseTime;
    case FieldCount: return inRows ? work->toolHits.At(row) : work->traverseCount;
    default: return 0;
    }
}

VokText JobToolObject::GetText(int32_t field, int32_t index, const ObjectProperties* properties) const
{
    ToolWork* work = Work();
    if (!work)
        return VokText();
    const int32_t row = work->CurrentIndex();
    const VokText* toolName =
        row >= 0 && row < work->ToolCount() ? work->toolNames.Items()[row] : nullptr;
    VokDatabase* database = VokDatabase::Get();
    switch (OwnField(field)) {
    case FieldMachine: return work->name;
    case FieldToolName: return toolName ? *toolName : VokText();
    case FieldCutCode: {
        VokText code;
        // The tool name is first resolved to a cut type, whose code GetCutTypeCode then writes
        // into the text; without a tool name or database it stays empty.
        if (toolName && database)
            database->GetCutTypeCode(code, database->CutTypeFromCode(toolName->CStr(), false, 0), 0);
        return code;
    }
    case FieldDescription: {
        // Exactly -1 gets the fixed text; another row outside the range has no tool name and
        // prints empty.
        if (row == -1)
            return UiText(1670);
        VokText text;
        if (toolName && database)
            database->GetCutTypeName(text, database->CutTypeFromCode(toolName->CStr(), false, 0), 0);
        return text;
    }
    default:
        return FormatNumber(GetNumber(field, index, properties), properties, 0);
    }
}
