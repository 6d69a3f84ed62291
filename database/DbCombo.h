// DbCombo: the drop-down with which dialogs choose a record of a database
// section. Bound to the record's 1-based number in its DbHolder, or to one
// of the special values none (0), use the default and varies; records are
// grouped by their group texts and sorted by name.
#ifndef VOK_DATABASE_DBCOMBO_H
#define VOK_DATABASE_DBCOMBO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/dataviews/ReportViewCombo.h"

class DbHolder;

// Bound values with a meaning of their own.
enum : int32_t {
    DbValueNone = 0,
    DbValueDefault = -1000000,
    DbValueVaries = -100000
};

// The group id of the extra items.
enum : int32_t { DbExtraGroupId = 100000 };

class DbCombo : public ReportViewCombo
{
public:
    DbCombo(DialogFrame* dialog, int32_t controlId, int32_t* variable, DbHolder* holder,
            bool showNone, bool showDefault, bool showVaries, int32_t noneTextId);
    DbCombo(Window* parent, StdSize* size, uint32_t style, int32_t controlId, int32_t* variable,
            DbHolder* holder, bool showNone, bool showDefault, bool showVaries,
            int32_t noneTextId);
    ~DbCombo() override;

    // Whether Fill offers the record; every record by default.
    virtual bool AcceptsEntry(int32_t number) { return true; }

    int32_t SetHolder(DbHolder* holder);
    // Listed from the next Fill on.
    void AddExtraItem(const VokText& text, int32_t value);
    // Rebuilds the list; the number of items added.
    int32_t Fill();

    DbHolder* Holder() const { return m_holder; }
    bool HasGroups() const { return m_hasGroups != 0; }
    // The none text of a UI text id (-1: the standard one).
    static VokText NoneText(int32_t noneTextId);

private:
    int32_t BoundValue() const;

    DbHolder* m_holder;
    DynArray<VokText> m_extraTexts;
    DynArray<int32_t> m_extraValues;
    int32_t m_showNone;
    int32_t m_showDefault;
    int32_t m_showVaries;
    int32_t m_hasGroups;
    int32_t m_noneTextId;
};

#endif
