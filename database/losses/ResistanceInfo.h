// ResistanceInfo: the pressure-loss tables of duct fittings. Each table is
// named after its fitting code and may carry a set of variant tables of its
// own; the database holds one set, kept in "RESISTANCE.VOK".
#ifndef VOK_DATABASE_LOSSES_RESISTANCEINFO_H
#define VOK_DATABASE_LOSSES_RESISTANCEINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class BreakpointTable;

class ResistanceInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 105051501;
    static constexpr int32_t FileVersion = 4;
    // Categories: the text ids of the editor pages that show a table.
    static constexpr int32_t CategoryFittings = 4869;
    static constexpr int32_t CategoryItems = 4451;
    // Most entries a stream may declare for one list.
    static constexpr int32_t MaxStoredCount = 100000;

    ResistanceInfo();
    ~ResistanceInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // ---- tables -----------------------------------------------------------
    // Appends an empty table with an empty variant set; returns its index.
    int32_t AddTable(const char16_t* name, const char16_t* columnCaption,
                     const char16_t* rowCaption, const char16_t* variantName, int32_t category,
                     int32_t valueKind, int32_t status);
    bool RemoveTable(int32_t index);
    // Deletes every table; the current index goes back to none.
    void Clear();
    // Deep copies, variant sets included.
    void CopyFrom(const ResistanceInfo& source);
    void CopyCategory(const ResistanceInfo& source, int32_t category);
    // The tables of the category are replaced by the source's and end up last.
    void ReplaceCategory(const ResistanceInfo& source, int32_t category);

    // ---- accessors: a bad index yields empty, null, 0 or false ------------
    int32_t GetTableCount() const { return names.Count(); }
    VokText GetName(int32_t index) const;
    VokText GetColumnCaption(int32_t index) const;
    VokText GetRowCaption(int32_t index) const;
    VokText GetVariantName(int32_t index) const;
    bool SetName(const char16_t* text, int32_t index);
    bool SetColumnCaption(const char16_t* text, int32_t index);
    bool SetRowCaption(const char16_t* text, int32_t index);
    bool SetVariantName(const char16_t* text, int32_t index);
    ResistanceInfo* GetVariants(int32_t index) const;
    bool SelectTable(int32_t index);
    int32_t GetCurrentIndex() const { return currentIndex; }
    // index -1: the current table.
    BreakpointTable* GetTable(int32_t index) const;
    int32_t GetValueKind(int32_t index) const;
    bool SetValueKind(int32_t kind, int32_t index);
    int32_t GetCategory(int32_t index) const;
    int32_t GetStatus(int32_t index) const;

    // ---- lookups ----------------------------------------------------------
    // The first table whose name begins with the whole code (case matters):
    // "CR3-1" does not find "CR3-10". -1 when none.
    int32_t FindTable(const char16_t* code) const;
    // On a variant set: the first table whose variant name begins with the
    // text and that has values; null when none.
    BreakpointTable* FindVariant(const char16_t* text) const;
    // On a variant set: of the variants named text + number, the one whose
    // number lies nearest the value (the first of equals); null when none.
    BreakpointTable* FindVariantNearest(const char16_t* text, double value) const;
    // True when the name begins with the code and goes on with no further
    // character of a code.
    static bool NameStartsWithCode(const VokText& name, const char16_t* code);
    // The number at the front of a text: sign, digits and '.', whatever the
    // locale; 0 when no digit is there.
    static double LeadingNumber(const char16_t* text);

    // ---- the section file -------------------------------------------------
    // Set when the file was there but could not be read; it is then not
    // saved over until a load succeeds.
    bool LoadFailed() const { return loadFailed != 0; }
    void SetLoadFailed(bool failed) { loadFailed = failed ? 1 : 0; }

private:
    ResistanceInfo(const ResistanceInfo&) = delete;
    ResistanceInfo& operator=(const ResistanceInfo&) = delete;

    // Appends a copy of the source's table at index, variants included.
    void AppendCopy(const ResistanceInfo& source, int32_t index);
    // Brings every list to one entry per name.
    void Repair();

    DynPtrArray<BreakpointTable> tables{true};
    DynPtrArray<VokText> names{true};
    DynPtrArray<VokText> columnCaptions{true};
    DynPtrArray<VokText> rowCaptions{true};
    DynPtrArray<VokText> variantNames{true};
    DynArray<int32_t> statuses;
    int32_t currentIndex;
    BreakpointTable* currentTable;   // not owned
    DynPtrArray<ResistanceInfo> variantSets{true};
    DynArray<int32_t> categories;
    DynArray<int32_t> valueKinds;
    int32_t loadFailed;
};

// Reads "RESISTANCE.VOK" of the active profile's database folder into the
// set; with report, errors other than a missing file are shown. A file that
// is there but unreadable leaves the set as it was and marks it failed.
bool LoadResistanceFile(ResistanceInfo& set, bool report);
// Writes the set beside its file and replaces it; refused for an archived
// database, without the right to edit the database, or after a failed load.
bool SaveResistanceFile(ResistanceInfo& set);

#endif
