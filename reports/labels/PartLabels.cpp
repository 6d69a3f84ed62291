/*
 * Turns a job's sheets into a flat list of labels and, page by page, gives each label position the
 * layout and the record it needs. The list is four index arrays of equal length, with -1 where a
 * column does not apply, and a label's kind is read back from which columns are filled. The base
 * Prepare sets the label grid, calls BuildLabelList and loads the part layouts; on a new page the
 * base paint calls AssignPageLayouts and then SetLabelContext for the labels that have a layout.
 * Sheet labels go through the same calls with a single index array and keep the base layouts.
 */
#include "reports/labels/PartLabels.h"

#include <new>

#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"
#include "reports/layout/ReportContext.h"
#include "reports/layout/ZoneLayout.h"
#include "reports/tasks/JobPrintJob.h"

namespace {

// Gives null for a missing job, an index out of range or an object of another class, so a label's
// -1 sheet index can be passed in as it is. The class id is compared before the cast because the
// array holds plain Storable pointers.
SheetArchive* SheetAt(ManualNestJob* job, int32_t index)
{
    if (!job || index < 0 || index >= job->sheetArchives.Count())
        return nullptr;
    Storable* object = job->sheetArchives.Items()[index];
    return object && object->ClassId() == SheetArchive::ClassIdValue
               ? static_cast<SheetArchive*>(object)
               : nullptr;
}

VokText LayoutPathOf(const LabelPrintJob* task)
{
    if (!task)
        return VokText();
    VokText path = task->zoneLayout;
    if (!task->zoneExtension.IsEmpty())
        ChangeExtension(task->zoneExtension.CStr(), path);
    return path;
}

// A material whose kind flag keeps its sheets out of part labels.
bool MaterialSkipsLabels(int32_t material)
{
    // Without a database or a definition for the material the answer is false, so its sheets are
    // labelled.
    VokDatabase* database = VokDatabase::Get();
    const MaterialDef* def = database ? database->materials.GetMaterial(material, true) : nullptr;
    return def && def->GetKind() == MaterialDef::KindInsulation;
}

}  // namespace

PrintPartLabels::PrintPartLabels(BatchPrintJob* owner, LabelPrintJob* settings,
                                 LabelPrintJob* sheetLabels, LabelPrintJob* itemLabels,
                                 ManualNestJob* job, const PartLabelOptions& options)
    : PrintJobLabels(owner, settings, job), m_sheetLabels(sheetLabels), m_itemLabels(itemLabels),
      m_options(options)
{
}

PrintPartLabels::~PrintPartLabels()
{
    // The slot arrays only point at layouts of the three sets.
    m_slotLayouts.SetOwns(false);
    // The base destructor runs after this one and deletes whatever the slots still hold; emptying
    // them here keeps a layout from being deleted twice.
    m_slotLayouts.Clear();
    m_partLayouts.DeleteAll();
    m_sheetLayouts.DeleteAll();
    m_itemLayouts.DeleteAll();
}

SheetArchive* PrintPartLabels::JobSheet(int32_t index) const
{
    return SheetAt(m_job, index);
}

void PrintPartLabels::Append(int32_t sheet, int32_t nest, int32_t part, int32_t item)
{
    m_sheets.InsertAt(sheet, -1);
    m_nests.InsertAt(nest, -1);
    m_parts.InsertAt(part, -1);
    m_items.InsertAt(item, -1);
}

// The order of the tests matters: a part label has both a nest and a sheet index, so the nest is
// looked at first. For example (2, 1, 5, -1) is a part, (2, -1, -1, -1) a sheet and (-1, -1, -1,
// 3) an item.
PrintPartLabels::LabelKind PrintPartLabels::KindOf(int32_t label)
{
    if (label < 0 || label >= m_sheets.Count())
        return KindBlank;
    if (m_nests.At(label) >= 0)
        return KindPart;
    if (m_sheets.At(label) >= 0)
        return KindSheet;
    if (m_items.At(label) >= 0)
        return KindItem;
    return KindBlank;
}

int32_t PrintPartLabels::BuildLabelList()
{
    m_sheets.RemoveAll();
    m_nests.RemoveAll();
    m_parts.RemoveAll();
    m_items.RemoveAll();
    if (!m_job)
        return 0;
    const DynPtrArray<ItemStruct>& items = m_job->items;
    // Counters of labelled pieces, per item or per part record of an item.
    DynArray<int32_t> firstOfItem;
    DynArray<int32_t> counters;
    DynArray<int32_t> fullValues;
    if (m_itemLabels) {
        for (int32_t b = 0; b < items.Count(); ++b) {
            ItemStruct* item = items.Items()[b];
            // Start of this item's counters: for two items with 2 and 3 part records the starts
            // are 0 and 2 with 5 counters in all, or 0 and 1 when there is one counter per item.
            firstOfItem.InsertAt(counters.Count(), -1);
            if (m_options.itemLabelPerFirstPart) {
                StoredPart* first = item && item->storedParts.Count() > 0
                                        ? item->storedParts.Items()[0]
                                        : nullptr;
                counters.InsertAt(0, -1);
                fullValues.InsertAt(first ? first->GetQuantity() : 0, -1);
            } else {
                for (int32_t d = 0; item && d < item->storedParts.Count(); ++d) {
                    StoredPart* record = item->storedParts.Items()[d];
                    counters.InsertAt(0, -1);
                    fullValues.InsertAt(record ? record->GetQuantity() : 0, -1);
                }
            }
        }
    }
    const int32_t perPage = LabelsPerPage();
    bool partMade = false;
    int32_t lastMaterial = -1;
    int32_t nestsBefore = 0;
    for (int32_t s = 0; s < m_job->sheetArchives.Count(); ++s) {
        SheetArchive* sheet = JobSheet(s);
        if (!sheet || !sheet->HasContent())
            continue;
        // One nest per sheet here.
        const int32_t nestCount = 1;
        const int32_t nestBase = nestsBefore;
        // Counted before the material test, so a sheet left out there still uses up its nest
        // index.
        nestsBefore += nestCount;
        if (MaterialSkipsLabels(sheet->materialIndex) && !m_options.labelEveryMaterial)
            continue;
        if (m_options.newPagePerMaterial && partMade && sheet->materialIndex != lastMaterial &&
            perPage > 0) {
            // Fills the page with blanks: with 8 labels a page and 11 made so far, w is 3 and 5
            // blanks follow. This comes before the sheet label, so that label opens the new page.
            const int32_t w = m_sheets.Count() % perPage;
            if (w > 0)
                for (int32_t k = w; k < perPage; ++k)
                    Append(-1, -1, -1, -1);
        }
        if (m_sheetLabels)
            Append(s, -1, -1, -1);
        for (int32_t k = 0; k < sheet->PartCount(); ++k) {
            PartPosition* position = sheet->PositionAt(k);
            StoredPart* record = position ? position->FirstStoredPart() : nullptr;
            if (!position)
                continue;
            if (m_options.skipCountedOnceParts && record && (record->checkFlags & 1))
                continue;
            if (m_itemLabels && record && record->item) {
                int32_t b = -1;
                for (int32_t i = 0; i < items.Count() && b < 0; ++i)
                    if (items.Items()[i] == record->item)
                        b = i;
                int32_t d = -1;
                for (int32_t i = 0; i < record->item->storedParts.Count() && d < 0; ++i)
                    if (record->item->storedParts.Items()[i] == record)
                        d = i;
                if (m_options.itemLabelPerFirstPart) {
                    if (b >= 0 && d == 0) {
                        // The counter holds the pieces left before the next item label. With a
                        // quantity of 2, labels come before pieces 1, 3 and 5 of the item's first
                        // part.
                        int32_t& counter = counters.At(firstOfItem.At(b));
                        if (counter == 0) {
                            Append(-1, -1, -1, b);
                            counter = fullValues.At(firstOfItem.At(b));
                        }
                        --counter;
                    }
                } else if (b >= 0 && d >= 0) {
                    const int32_t base = firstOfItem.At(b);
                    // A piece with no count left starts a new set, which adds to the counters of
                    // all the item's parts instead of resetting them, so pieces still owed stay
                    // counted. With A twice and B once per item, the pieces A, A, A, B give a
                    // label at the first and the third A; that leaves A at 1 and B at 2, and B
                    // then takes one without a label.
                    if (counters.At(base + d) == 0) {
                        Append(-1, -1, -1, b);
                        for (int32_t r = 0; r < record->item->storedParts.Count(); ++r)
                            counters.At(base + r) += fullValues.At(base + r);
                    }
                    --counters.At(base + d);
                }
            }
            Append(s, nestBase, k, -1);
            partMade = true;
            lastMaterial = sheet->materialIndex;
        }
    }
    return m_sheets.Count();
}

void PrintPartLabels::Prepare(ProgressBar* progress)
{
    // Must come first: it sets the columns and rows, builds the list and fills one owned slot per
    // label position, which the loop below moves out.
    PrintJobLabels::Prepare(progress);
    // The base layouts are the part layouts; the slots only point at one of
    // the three sets from here on.
    m_slotLayouts.SetOwns(false);
    for (int32_t p = 0; p < m_slotLayouts.Count(); ++p) {
        m_partLayouts.InsertAt(m_slotLayouts.At(p), -1);
        // Each position gets its own copy, as a layout is bound to the context of its slot. A null
        // is stored too, so that index p means the same position in all the sets.
        m_sheetLayouts.InsertAt(m_sheetLabels ? LoadLayout(LayoutPathOf(m_sheetLabels)) : nullptr, -1);
        m_itemLayouts.InsertAt(m_itemLabels ? LoadLayout(LayoutPathOf(m_itemLabels)) : nullptr, -1);
        m_slotLayouts.At(p) = nullptr;
    }
}

void PrintPartLabels::AssignPageLayouts(int32_t first, int32_t last)
{
    const int32_t perPage = LabelsPerPage();
    if (perPage <= 0)
        return;
    if (last > m_labelCount - 1)
        last = m_labelCount - 1;
    if (first < 0)
        first = 0;
    // Positions that stay null, such as blanks and those after the last label, are not drawn.
    for (int32_t p = 0; p < m_slotLayouts.Count(); ++p)
        m_slotLayouts.At(p) = nullptr;
    for (int32_t i = first; i <= last; ++i) {
        // Equals the slot the paint uses, i - first, because a page starts at a multiple of
        // perPage: at 8 a page, label 11 goes to slot 3.
        const int32_t p = i % perPage;
        if (p >= m_slotLayouts.Count())
            continue;
        switch (KindOf(i)) {
        case KindPart: m_slotLayouts.At(p) = m_partLayouts.At(p); break;
        case KindSheet: m_slotLayouts.At(p) = m_sheetLayouts.At(p); break;
        case KindItem: m_slotLayouts.At(p) = m_itemLayouts.At(p); break;
        default: break;
        }
    }
}

bool PrintPartLabels::SetLabelContext(ReportContext* context, int32_t label)
{
    if (!context)
        return false;
    if (label < 0 || label >= m_sheets.Count()) {
        context->SelectNestPart(nullptr, nullptr, nullptr, -1);
        context->SetObject(nullptr, 0);
        return false;
    }
    SheetArchive* sheet = JobSheet(m_sheets.At(label));
    switch (KindOf(label)) {
    case KindPart: {
        PartPosition* position = sheet ? sheet->PositionAt(m_parts.At(label)) : nullptr;
        StoredPart* record = position ? position->FirstStoredPart() : nullptr;
        context->SelectNestPart(sheet, position, record, m_parts.At(label));
        context->SetObject(record ? record->item : nullptr, 0);
        return true;
    }
    case KindSheet:
        context->SetObject(nullptr, 0);
        context->SelectNestPart(sheet, nullptr, nullptr, -1);
        return true;
    case KindItem: {
        context->SelectNestPart(nullptr, nullptr, nullptr, -1);
        const int32_t b = m_items.At(label);
        context->SetObject(m_job && b < m_job->items.Count() ? m_job->items.Items()[b] : nullptr, 0);
        return true;
    }
    default:
        context->SelectNestPart(nullptr, nullptr, nullptr, -1);
        context->SetObject(nullptr, 0);
        return true;
    }
}

int32_t PrintSheetLabels::BuildLabelList()
{
    m_sheets.RemoveAll();
    if (!m_job)
        return 0;
    // Neither the material kind nor the part flags are looked at here; a sheet only needs content
    // to get its label.
    for (int32_t s = 0; s < m_job->sheetArchives.Count(); ++s)
        if (SheetArchive* sheet = SheetAt(m_job, s))
            if (sheet->HasContent())
                m_sheets.InsertAt(s, -1);
    return m_sheets.Count();
}

bool PrintSheetLabels::SetLabelContext(ReportContext* context, int32_t label)
{
    if (!context || label < 0 || label >= m_sheets.Count())
        return false;
    context->SelectNestPart(SheetAt(m_job, m_sheets.At(label)), nullptr, nullptr, -1);
    return true;
}
