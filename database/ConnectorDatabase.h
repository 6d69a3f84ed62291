// ConnectorDatabase: the connector section of the database, numbered
// connector entries kept in "Connectr.VOK", with lookups by name and shape.
#ifndef VOK_DATABASE_CONNECTORDATABASE_H
#define VOK_DATABASE_CONNECTORDATABASE_H

#include "database/ConnectorInfo.h"
#include "database/DbHolderSections.h"

class ConnectorDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 9031297;
    static constexpr int32_t ShapeMaskRectangular = 2;
    static constexpr int32_t ShapeMaskRound = 4;
    static constexpr int32_t ShapeMaskOval = 8;

    ConnectorDatabase();
    static Storable* Create();

    // Empty while the database in use is an archived copy.
    VokText FileName() const override;
    DbEntry* DefaultEntry() override;

    // The entry of the 1-based number; a missing one gives the template
    // entry, or null with allowNone.
    ConnectorInfo* GetConnector(int32_t number, bool allowNone = false);
    // Name ignoring case, shape (0 any) and, when given, group: the first
    // full match, else the last match of name and shape; 0 when none.
    int32_t FindByName(const VokText& name, int32_t shape, const VokText* group) const;
    // The first entry whose shape bit (2, 4, 8) is in the mask; 0 when none.
    int32_t FindFirstOfShapes(int32_t mask) const;
    // The next entry of the shape after the scan cursor; 0 (cursor past the
    // end) when none is left.
    int32_t FindNextOfShape(int32_t shape);
    void ResetScan() { m_cursor = 0; }
    int32_t FindFirstOfShape(int32_t shape, bool reset);

private:
    const ConnectorInfo* At(int32_t index) const;

    ConnectorInfo m_template;
    int32_t m_cursor;
};

#endif
