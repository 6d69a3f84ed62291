// SpecCombo: the drop-down that chooses a specification by its 1-based
// entry number in a specification database, with optional none and special
// entries, filtered by kind, owner, rules, materials and names, grouped by
// the specifications' groups and sorted by name. SpecCell: the grid cell
// that edits such a number with a SpecCombo carrying its filters.
#ifndef VOK_DATABASE_SPECCOMBO_H
#define VOK_DATABASE_SPECCOMBO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/DbCell.h"
#include "gui/dataviews/ReportViewCombo.h"

class SpecCause;
class SpecDatabase;
class SpecInfo;

// Values with a meaning of their own.
enum : int32_t { SpecValueNone = 0, SpecValueSpecial = -1000001 };

// The rule and name filters shared by the combo and the cell.
struct SpecFilters
{
    SpecFilters() = default;
    SpecFilters(const SpecFilters&) = delete;
    SpecFilters& operator=(const SpecFilters&) = delete;
    void CopyFrom(const SpecFilters& other);
    // False when the pair is there already.
    bool AddCause(int32_t field, double value);
    bool HasCause(int32_t field, double value) const;
    int32_t RemoveCauses(int32_t field);
    // Whether a rule of the specification accepts every cause, and whether
    // the name passes the restriction.
    bool RulesAccept(const SpecInfo* spec) const;
    bool NameAccepted(const VokText& name) const;

    int32_t nameRestrictionOn = 0;
    DynArray<VokText> restrictedNames;
    DynPtrArray<SpecCause> causes{true};
};

class SpecCombo : public ReportViewCombo
{
public:
    // Owner-filter bit: entries of owners the user hides are left out.
    enum : int32_t { SkipFilteredOwners = 2 };

    SpecCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, SpecDatabase* database,
              int32_t kindFilter, bool none, bool special, int32_t ownerFilter);
    SpecCombo(Window* parent, StdSize* size, uint32_t style, int32_t* variable,
              SpecDatabase* database, int32_t kindFilter, bool none, bool special,
              int32_t ownerFilter, int32_t controlId = 100);
    ~SpecCombo() override;

    // Null: the database object's own section of the kind.
    void SetDatabase(SpecDatabase* database, int32_t kindFilter);
    SpecDatabase* Database() const { return m_database; }

    void AddCauseFilter(int32_t field, double value);
    bool HasCauseFilter(int32_t field, double value) const;
    int32_t RemoveCauseFilters(int32_t field);
    void ClearCauseFilters();
    void SetNameRestriction(const DynArray<VokText>& names);
    void ClearNameRestriction();
    void SetMaterialFilter(const DynArray<int32_t>& materials);
    SpecFilters& Filters() { return m_filters; }

    // The specification when it passes every filter, else null.
    SpecInfo* Accepts(int32_t number);
    bool FillList() override;
    int32_t Load() override;
    // Marks the list not built; reload takes the value from the variable.
    void Refresh(bool reload);
    // Only the row of the value, without building the list.
    void ShowValue(int32_t value);
    bool IsListBuilt() const { return m_listBuilt != 0; }

private:
    void BuildList();

    SpecDatabase* m_database;
    int32_t m_kindFilter;
    int32_t m_none;
    int32_t m_listBuilt;
    int32_t m_special;
    int32_t m_ownerFilter;
    DynArray<int32_t> m_materials;
    SpecFilters m_filters;
};

class SpecCell : public DatabaseCell
{
public:
    SpecCell(MultiBox* grid, int32_t* variable, SpecDatabase* database, int32_t kindFilter,
             bool none, bool special, int32_t tabOrder);

    void AddCauseFilter(int32_t field, double value);
    bool HasCauseFilter(int32_t field, double value) const;
    int32_t RemoveCauseFilters(int32_t field);
    void ClearCauseFilters();
    void SetNameRestriction(const DynArray<VokText>& names);
    void ClearNameRestriction();

    // Kind, rule and name filters (no owner or material test).
    SpecInfo* Accepts(int32_t number) const;
    bool Validate() override;
    // The first accepted entry number, 0 when none.
    int32_t FirstAccepted() const;
    void Refresh(bool reload);

    VokText GetDisplayText() const override;
    VokText GetTipText() const override;
    ReportViewCombo* CreateEditor(Window* parent, int32_t controlId) override;

private:
    SpecCombo* Combo() const;

    SpecDatabase* m_database;
    int32_t m_kindFilter;
    int32_t m_none;
    int32_t m_special;
    SpecFilters m_filters;
};

#endif
