/*
 * Loads two nesting lengths from a table into the database's options and later checks them against
 * the written values and the stock sheets. Read starts from the defaults and then applies the
 * table row by row, going on past a faulty row so that one run reports every bad one. Check
 * changes nothing and returns nothing: its caller learns of faults from the errors text alone.
 */
#include "config/StarterNesting.h"

#include "config/StarterTable.h"
#include "core/Size2D.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "job/batch/StoredNestingOptions.h"
#include "manufacture/nesting/NestingOptions.h"

namespace StarterNesting {

bool Read(const StarterTable& table, VokDatabase& database, VokText& errors)
{
    NestingOptions* options = database.nesting;
    if (!options) {
        table.Fail(0, VokText(u"the database has no nesting options"), errors);
        return false;
    }
    // Defaults go in first, so an option the table leaves out does not keep a value from an
    // earlier load.
    CopyNestingOptions(*options, NestingOptions());
    // Each name is paired with a pointer to its member, so one lookup and one assignment serve
    // both lengths; a further length needs only a row here.
    static const struct
    {
        const char16_t* name;
        double NestingOptions::*value;
    } lengths[] = {{u"part spacing", &NestingOptions::PartSpacing},
                   {u"edge clearance", &NestingOptions::EdgeClearance}};
    bool ok = true;
    for (int32_t row = 0; row < table.RowCount(); ++row) {
        const VokText& option = table.Text(row, u"option");
        double NestingOptions::*target = nullptr;
        for (const auto& length : lengths) {
            if (option.EqualsNoCase(length.name))
                target = length.value;
        }
        if (!target) {
            VokText message;
            message.Format(u"no nesting option \"%s\"", option.CStr());
            table.Fail(row, message, errors);
            ok = false;
            continue;
        }
        double value = 0;
        if (!table.Number(row, u"value", -1, value, errors)) {
            ok = false;
            continue;
        }
        // Zero passes here, though Check reports it, since it asks for lengths above 0.
        if (value < 0) {
            table.Fail(row, VokText(u"a length of 0 or more"), errors);
            ok = false;
            continue;
        }
        // When an option is named twice, the later valid row wins.
        options->*target = value;
    }
    return ok;
}

void Check(VokDatabase& database, const NestingOptions* written, VokText& errors)
{
    const NestingOptions* options = database.nesting;
    if (!options) {
        errors += u"the database has no nesting options\n";
        return;
    }
    // The comparison is exact, with no tolerance. The written options must be a separate object
    // from the database's own, or they would be compared with themselves; null skips this step.
    if (written && (written->PartSpacing != options->PartSpacing ||
                    written->EdgeClearance != options->EdgeClearance))
        errors.AppendFormat(u"the nesting options read back as spacing %g and edge clearance %g, "
                            u"against %g and %g\n",
                            options->PartSpacing, options->EdgeClearance, written->PartSpacing,
                            written->EdgeClearance);
    // Put as "not above 0" so that a NaN is reported too.
    if (!(options->PartSpacing > 0) || !(options->EdgeClearance > 0))
        errors += u"the nesting options keep no part spacing or no edge clearance\n";
    // Both edges' clearance must leave room for a part on every stock sheet.
    const double margin = 2 * options->EdgeClearance;
    for (int32_t m = 0; m < database.materials.Count(); ++m) {
        MaterialDef* material = database.materials.GetMaterial(m, true);
        for (int32_t g = 0; material && g < material->GaugeCount(); ++g) {
            GaugeDef* gauge = material->GaugeAt(g);
            for (int32_t s = 0; gauge && s < gauge->GetSizeCount(0); ++s) {
                const Size2D size = gauge->GetSize(s, 0);
                // Equality fails as well: a clearance of 10 gives a margin of 20, and a sheet 20
                // wide has nothing left between its edges.
                if (size.Width() <= margin || size.Height() <= margin)
                    errors.AppendFormat(u"material \"%s\": a sheet of %g x %g leaves no room "
                                        u"inside the edge clearance\n",
                                        material->name.CStr(), size.Width(), size.Height());
            }
        }
    }
}

} // namespace StarterNesting
