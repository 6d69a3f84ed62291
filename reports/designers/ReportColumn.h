// ReportColumn: one column of a report table, an export or a column layout:
// the field it shows by data-dictionary id, how it is titled, formatted,
// filtered, calculated, sorted and totalled, and the value of the current row.
#ifndef VOK_REPORTS_DESIGNERS_REPORTCOLUMN_H
#define VOK_REPORTS_DESIGNERS_REPORTCOLUMN_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ObjectProperties;
class ReportContext;
class ReportProperties;
class TextObject;
class Window;
struct ReportColumnFilter;

class ReportColumn : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1301981;
    enum : int32_t { FilterDrop = 0, FilterDropEmpty = 1, FilterBlank = 2 };
    enum : int32_t { RolePlain = 0, RoleCombine = 1, RoleGroup = 2 };

    ReportColumn(int32_t fieldId, double width, int32_t alignment, int32_t rowRole, int32_t total,
                 int32_t headingWithUnit);
    ReportColumn(const ReportColumn& other);
    ReportColumn& operator=(const ReportColumn&) = delete;
    ~ReportColumn() override;

    static Storable* Create();
    static void RegisterStoredClass();
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // Every stored member and the properties' report and print fields (the
    // direction of a sort key is kept by the table, not the column).
    bool Equals(const ReportColumn& other) const;

    TextObject* GetDataObject();
    ObjectProperties* GetProperties();
    // The properties as report properties; null when they are of another kind.
    ReportProperties* GetReportProperties();
    uint32_t GetUnit();
    bool IsAllEntriesList();
    int32_t GetEntryIndex();
    void SetEntryIndex(int32_t index);
    void GetDecimals(int32_t& format, int32_t& decimals);
    int32_t GetAlignment();
    void SetAlignment(int32_t alignment);
    void SetContext(ReportContext* context);

    double GetValue(int32_t entry);
    double GetDisplayValue();
    VokText GetValueText(int32_t entry);
    VokText FormatValue(double value, bool flag);
    VokText GetCurrentText();
    VokText GetTitle();
    VokText GetHeading();

    bool IsNumeric();
    bool IsSortNumeric();
    bool IsNumberField();

    // Fills value, text and style of the current row; false drops the row.
    bool Evaluate(int32_t entry, DynPtrArray<ReportColumn>* row, bool calculate, bool filter,
                  VokText* messages);
    void Calculate(DynPtrArray<ReportColumn>* row, VokText* messages);
    bool IsRowRejected(DynPtrArray<ReportColumn>* row);
    bool BlankByFilter(DynPtrArray<ReportColumn>* row);
    bool TestValue(double value);
    void AddToTotal();
    // Keeps "#n" references right when columns move, come or go; 0 cancels.
    int32_t RenumberCalc(int32_t index, int32_t delta, bool move, Window* owner);

    // Around editing the properties: the caption shows the default caption
    // meanwhile, and a caption left equal to it is emptied again.
    void BeginPropertyEdit();
    void EndPropertyEdit();

    int32_t FieldId() const { return fieldId; }

    VokText filterText;
    VokText calculationText;
    VokText title;
    int32_t fieldId;
    int32_t filterMode;
    int32_t sortPriority;
    int32_t sortDescending;
    int32_t showZeros;
    int32_t totalRoundedValues;
    int32_t summaryLevel;
    int32_t total;
    int32_t inTotalTables;
    int32_t blankRepeats;
    int32_t separateOnChange;
    int32_t rowRole;
    double width;
    ObjectProperties* properties;   // owned
    double currentValue;
    double tableTotal;
    double groupTotal;
    int32_t calculationError;
    VokText currentText;
    int32_t currentStyle;

private:
    bool FilterPasses(DynPtrArray<ReportColumn>* row, double value, const VokText& text);
    void FetchLegacyProperties(int32_t alignment, int32_t headingWithUnit, const VokText& heading,
                               uint32_t unit, int32_t format, int32_t decimals, int32_t option,
                               int32_t entryIndex);

    ReportColumnFilter* m_filter;   // owned cache
    VokText m_filterSource;         // the text m_filter was parsed from
    TextObject* m_dataObject;       // owned cache
};

#endif
