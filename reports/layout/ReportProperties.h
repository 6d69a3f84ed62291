// ReportProperties: how a data field prints: caption, display unit, decimals,
// rounding, which entry of a multi-valued field, and the options of the
// field's property page. Stored inside layouts and report columns.
#ifndef VOK_REPORTS_LAYOUT_REPORTPROPERTIES_H
#define VOK_REPORTS_LAYOUT_REPORTPROPERTIES_H

#include <cstdint>

#include "core/VokText.h"
#include "reports/print/ObjectProperties.h"

class ReportProperties : public ObjectProperties
{
public:
    static constexpr uint32_t ClassIdValue = 7079805;

    ReportProperties();
    ReportProperties(const ReportProperties& other);
    ReportProperties& operator=(const ReportProperties& other);
    ~ReportProperties() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    ObjectProperties* Clone() const override;
    int32_t IsReportProperties() const override;

    // The report fields only; the base stays.
    void CopyReportFields(const ReportProperties& other);
    // Report fields and base print fields.
    bool SameAs(const ReportProperties& other) const;

    VokText captionText;
    int32_t unitTextSwitch;
    int32_t currencyTextSwitch;
    uint32_t displayUnit;
    int32_t minimumDecimals;
    int32_t maximumDecimals;
    int32_t entryIndex;
    int32_t roundingMode;
    int32_t valueBasis;
    int32_t discountSwitch;
    int32_t showUnit;
    int32_t localTime;
    int32_t nameForm;
    int32_t materialSide;
    int32_t optionWord5;

protected:
    // Report properties of a derived kind.
    explicit ReportProperties(int32_t propertiesKind);
};

#endif
