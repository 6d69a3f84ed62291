// StarterConfig: the configuration that ships with the program, described by
// text tables (one file a section, see config/tables) and written into a
// database by the sections' own writers; and the checks that a database read
// back from those files is whole: every section holds what the tables gave it
// and every reference between sections resolves.
#ifndef VOK_CONFIG_STARTERCONFIG_H
#define VOK_CONFIG_STARTERCONFIG_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class VokDatabase;

// What the item file of a button holds beside its fitting, from the buttons
// table: the product code its labour times are found by, its fabrication
// and installation times tables, and whether its outlet dims are measured
// on the surface (else on the centre line, as for a new item), and the
// side of a straight that carries a branch outlet.
struct StarterItemFile
{
    VokText path;
    VokText code;
    VokText fabTable;
    VokText installTable;
    bool surfaceDims = false;
    // The face (0 bottom, 1 top, 2 right, 3 left) of the one branch outlet
    // cut into a straight's side; -1 none.
    int32_t outletFace = -1;
};

// How many records of each kind a database holds, for comparing what was
// written with what reads back.
struct StarterCounts
{
    int32_t materials = 0;
    int32_t gauges = 0;
    int32_t sheetSizes = 0;
    int32_t seams = 0;
    int32_t notches = 0;
    int32_t connectors = 0;
    int32_t specifications = 0;
    int32_t specRules = 0;
    int32_t templates = 0;
    int32_t tabs = 0;
    int32_t buttons = 0;
    int32_t services = 0;
    int32_t sizingSets = 0;
    int32_t priceLists = 0;
    int32_t prices = 0;
    int32_t timesTables = 0;
    int32_t times = 0;
    int32_t ancillaries = 0;
    int32_t machines = 0;
    int32_t tools = 0;
    int32_t labourRates = 0;

    static StarterCounts Of(VokDatabase& database);
    // One line per kind whose counts differ, naming both; empty when equal.
    VokText Differences(const StarterCounts& other) const;
};

namespace StarterConfig {

// The section ids the tables fill, for saving them.
extern const int32_t kSections[];
extern const int32_t kSectionCount;

// Empties the sections the tables fill and fills them from the tables of the
// folder ('/' or '\' separated, with or without a trailing separator). Button
// item paths lie below the program's items folder; with items, the item
// file settings of the buttons are appended there. False with one line per
// fault in errors; the sections may then be partly filled.
bool ReadTables(const VokText& folder, VokDatabase& database, VokText& errors,
                DynPtrArray<StarterItemFile>* items = nullptr);

// Every reference between the sections resolves: spec rules to materials,
// gauges, connectors and seams; connectors to notches and ancillaries;
// notches to seams; seams to ancillaries; ancillaries to the price lists
// that price their codes and to times tables;
// services to templates and specifications, and every service's sizing set
// sizes by a limit (see StarterSizing::Check); the take-off options to the
// default specifications and connectors; templates to specifications and
// product groups; every button, by a code of its own, to a pattern number of
// the pattern class table; every machine to a plug-in that loads (see
// StarterShop::Check) and every times table to labour rates. Every material
// has gauges and every gauge a sheet size. False with
// one line per fault in errors.
bool Check(VokDatabase& database, VokText& errors);

// Registers the classes an item file streams (items, parts, the pattern
// model and the fittings the build holds); later calls do nothing.
void RegisterItemWriting();
// Writes the item file of every button item whose file is missing and whose
// fitting class the build holds: the fitting, the template's specification
// and the settings of items (by path). The buttons
// of fittings not built yet get a line in notes. False with a line in
// errors for a file not written or a times table that is missing.
bool WriteItemFiles(VokDatabase& database, const DynPtrArray<StarterItemFile>& items,
                    VokText& notes, VokText& errors);
// Every button item whose fitting class the build holds has an item file
// that reads and holds that fitting, whose times tables time its product
// code, and whose fitting develops parts or builds a model.
// False with a line in errors.
bool CheckItemFiles(VokDatabase& database, VokText& errors);

} // namespace StarterConfig

#endif
