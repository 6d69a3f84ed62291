/*
 * Holds one report column: which field it shows, how it is formatted, filtered and calculated, and
 * its value for the current row. Evaluate reads the field into currentValue and currentText, lets
 * a formula replace them, then applies the filter to blank the cell or reject the row. The data
 * object, the properties and the parsed filter are made on demand and owned by the column.
 * Formulas and filters can look at other columns of the row, so those must already hold that row's
 * values. Serialise also turns older stored forms into the current ones.
 */
#include "reports/designers/ReportColumn.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "core/DynArray.h"
#include "core/UiText.h"
#include "gui/controls/CalcEvaluator.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/LinearNestObject.h"
#include "reports/layout/ReportProperties.h"
#include "reports/layout/TextObject.h"

// One term of a column filter: field, operator ('=', '!', '>' or '<'), value.
struct ReportColumnFilterTerm
{
    // Field id from "#id", or -1 if the term names no field.
    int32_t field;
    char16_t op;
    // Text without its quotes; it is read as a number only when the term is tested.
    VokText value;
};

// A parsed filter: terms that must all hold.
struct ReportColumnFilter
{
    // The filter owns its terms, which its destructor deletes.
    DynArray<ReportColumnFilterTerm*> terms;
    ~ReportColumnFilter()
    {
        for (int32_t i = 0; i < terms.Count(); ++i)
            delete terms.At(i);
    }
};

namespace {

// Written in the old alignment slot by the current code. Any other value read there marks a record
// that still has its settings in the old slots.
constexpr int32_t kReportColumnLegacyAlign = -2;
// Shifted right by 16 this gives 0xF, the value GetUnit takes for "no unit of its own".
constexpr uint32_t kReportColumnNoUnit = 0xF0000;

// Falls back to a point when there is no application object or it reports no separator.
char16_t ReportColumnSeparator()
{
    Application** app = Application::Instance();
    const char16_t c = app && *app ? (*app)->DecimalSeparator() : u'.';
    return c ? c : u'.';
}

// Width in whole hundredths, truncated; a width read back as n / 100 gives n
// again, so saving does not shrink it step by step.
int32_t ReportColumnHundredths(double width)
{
    // The small margin makes up for binary fractions: 0.29 * 100 comes out just below 29 and would
    // be cut to 28. The negated range test also catches NaN, which gives 0 like an overflow.
    const double h = width * 100;
    if (!(h > -2147483647.0 && h < 2147483647.0))
        return 0;
    return int32_t(h < 0 ? std::ceil(h - 1e-6) : std::floor(h + 1e-6));
}

bool ReportColumnIsOp(char16_t c)
{
    return c == u'=' || c == u'!' || c == u'>' || c == u'<';
}

// Splits a text at commas, outside double quotes.
void ReportColumnSplit(const VokText& text, DynPtrArray<VokText>& items)
{
    VokText piece;
    bool quoted = false;
    const char16_t* p = text.CStr();
    for (int32_t i = 0; i < text.Length(); ++i) {
        // The quotes stay in the piece; they only switch the meaning of commas. An empty text
        // still gives one empty piece, which the callers skip.
        if (p[i] == u'"')
            quoted = !quoted;
        if (p[i] == u',' && !quoted) {
            items.InsertAt(new VokText(piece), -1);
            piece.Clear();
            continue;
        }
        piece.AppendFormat(u"%c", int(p[i]));
    }
    items.InsertAt(new VokText(piece), -1);
}

// "!x,<y" of old columns as "#id ! x & #id < y".
VokText ReportColumnConvertOldFilter(const VokText& old, int32_t fieldId)
{
    DynPtrArray<VokText> items;
    ReportColumnSplit(old, items);
    VokText result;
    for (int32_t i = 0; i < items.Count(); ++i) {
        VokText item(*items.At(i));
        item.Trim();
        if (item.IsEmpty())
            continue;
        const char16_t op = item.CStr()[0];
        VokText value = item.Length() > 1 ? item.Mid(2, item.Length()) : VokText();
        value.Trim();
        if (value.Find(u" ") > 0) {
            VokText quoted;
            quoted.Format(u"\"%s\"", value.CStr());
            value = quoted;
        }
        if (!result.IsEmpty())
            result.AppendFormat(u" & ");
        result.AppendFormat(u"#%i %c %s", fieldId, int(op), value.CStr());
    }
    return result;
}

// "+#1,*2" of old columns as "(#0 + #2) * 2"; #0 is the column itself.
VokText ReportColumnConvertOldCalc(const VokText& old, int32_t fieldId)
{
    DynPtrArray<VokText> items;
    ReportColumnSplit(old, items);
    VokText result;
    if (fieldId != 38)
        result = u"#0";
    // Counts the terms taken over, for brackets are needed only from the second one on.
    int32_t made = 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        VokText item(*items.At(i));
        item.Trim();
        if (item.IsEmpty())
            continue;
        const char16_t op = item.CStr()[0];
        VokText operand = item.Length() > 1 ? item.Mid(2, item.Length()) : VokText();
        operand.Trim();
        // Old references counted columns from 0 and the new ones count from 1, so "#1" becomes
        // "#2".
        if (!operand.IsEmpty() && operand.CStr()[0] == u'#') {
            int32_t n = 0;
            for (const char16_t* d = operand.CStr() + 1; *d >= u'0' && *d <= u'9'; ++d)
                n = n * 10 + (*d - u'0');
            operand.Format(u"#%i", n + 1);
        }
        // The old form worked strictly from left to right. Bracketing what stands so far keeps
        // that order, as * and / would otherwise bind only to the last operand.
        if (made > 0 && (op == u'*' || op == u'/')) {
            VokText wrapped;
            wrapped.Format(u"(%s)", result.CStr());
            result = wrapped;
        }
        // Field 38 does not start from its own value, so a leading plus is dropped: "+#1,*2"
        // becomes "(#2) * 2".
        if (made == 0 && fieldId == 38 && op == u'+')
            result.AppendFormat(u"%s", operand.CStr());
        else
            result.AppendFormat(u" %c %s", int(op), operand.CStr());
        ++made;
    }
    result.Trim();
    return result;
}

// Succeeds only if the whole text is a number. "12 kg" leaves a rest and is refused, as are empty
// text and characters above 127, which do not fit the narrow copy. With a comma as separator,
// "1,5" is read as 1.5.
bool ReportColumnParseNumber(const VokText& text, double& value)
{
    VokText t(text);
    t.Trim();
    if (t.IsEmpty())
        return false;
    t.ReplaceChar(ReportColumnSeparator(), u'.');
    std::string narrow;
    for (const char16_t* c = t.CStr(); *c; ++c) {
        if (*c > 127)
            return false;
        narrow += char(*c);
    }
    char* end = nullptr;
    value = std::strtod(narrow.c_str(), &end);
    return end && *end == 0;
}

// Reads terms such as #7 > 5 & #9 ! "a & b", which gives field 7, '>', "5" and field 9, '!', "a &
// b". Quotes are what allow an ampersand inside a value; an unquoted value runs to the next one
// and is trimmed. A missing operator counts as '='. The caller owns the result.
ReportColumnFilter* ReportColumnParseFilter(const VokText& text)
{
    ReportColumnFilter* filter = new ReportColumnFilter;
    const char16_t* p = text.CStr();
    const int32_t n = text.Length();
    int32_t i = 0;
    while (i < n) {
        while (i < n && (p[i] == u' ' || p[i] == u'&'))
            ++i;
        if (i >= n)
            break;
        ReportColumnFilterTerm term{-1, u'=', VokText()};
        if (p[i] == u'#') {
            ++i;
            int32_t id = 0;
            while (i < n && p[i] >= u'0' && p[i] <= u'9')
                id = id * 10 + (p[i++] - u'0');
            term.field = id;
        }
        while (i < n && p[i] == u' ')
            ++i;
        if (i < n && ReportColumnIsOp(p[i]))
            term.op = p[i++];
        while (i < n && p[i] == u' ')
            ++i;
        if (i < n && p[i] == u'"') {
            ++i;
            while (i < n && p[i] != u'"')
                term.value.AppendFormat(u"%c", int(p[i++]));
            if (i < n)
                ++i;
        } else {
            while (i < n && p[i] != u'&')
                term.value.AppendFormat(u"%c", int(p[i++]));
            term.value.Trim();
        }
        filter->terms.InsertAt(new ReportColumnFilterTerm(term), -1);
    }
    return filter;
}

// Reduces the comparison to -1, 0 or 1 and lets the operator judge that. Numbers are compared only
// if the term's value parses as one; otherwise even a numeric column is compared by its text.
bool ReportColumnTermHolds(const ReportColumnFilterTerm& term, bool numeric, double value,
                           const VokText& text)
{
    double wanted = 0;
    int32_t order = 0;
    if (numeric && ReportColumnParseNumber(term.value, wanted))
        order = value < wanted ? -1 : (value > wanted ? 1 : 0);
    else
        order = text.CompareNatural(term.value, true, false);
    switch (term.op) {
    case u'!': return order != 0;
    case u'>': return order > 0;
    case u'<': return order < 0;
    default: return order == 0;
    }
}

// "#n": an answer chosen from a value list.
bool ReportColumnChoiceAnswer(const VokText& value, int32_t& choice)
{
    const char16_t* p = value.CStr();
    // The whole text must be "#" and digits: "#3" gives choice 3, while "#3a" or a lone "#" is
    // treated as an ordinary value.
    if (*p != u'#' || !(p[1] >= u'0' && p[1] <= u'9'))
        return false;
    int32_t n = 0;
    for (++p; *p >= u'0' && *p <= u'9'; ++p)
        n = n * 10 + (*p - u'0');
    if (*p)
        return false;
    choice = n;
    return true;
}

} // namespace

ReportColumn::ReportColumn(int32_t id, double columnWidth, int32_t alignment, int32_t role,
                           int32_t totalFlag, int32_t headingWithUnit)
    : fieldId(id), filterMode(FilterDrop), sortPriority(0), sortDescending(0), showZeros(1),
      totalRoundedValues(0), summaryLevel(-1), total(totalFlag), inTotalTables(1),
      blankRepeats(0), separateOnChange(0), rowRole(role), width(columnWidth),
      properties(nullptr), currentValue(0), tableTotal(0), groupTotal(0), calculationError(0),
      currentStyle(0), m_filter(nullptr), m_dataObject(nullptr)
{
    // An id of -1, as Create passes, gets no properties here; Serialise brings in the stored ones.
    if (fieldId != -1) {
        GetProperties()->hAlign = alignment;
        // The properties keep the heading-with-unit choice as their unit-text switch.
        if (ReportProperties* report = GetReportProperties())
            report->unitTextSwitch = headingWithUnit;
    }
}

// The properties are cloned because each column deletes its own. The parsed filter and data object
// start empty for the same reason and are rebuilt on demand, so a context given through SetContext
// does not come along with the copy.
ReportColumn::ReportColumn(const ReportColumn& other)
    : Storable(other), filterText(other.filterText), calculationText(other.calculationText),
      title(other.title), fieldId(other.fieldId), filterMode(other.filterMode),
      sortPriority(other.sortPriority), sortDescending(other.sortDescending),
      showZeros(other.showZeros), totalRoundedValues(other.totalRoundedValues),
      summaryLevel(other.summaryLevel), total(other.total), inTotalTables(other.inTotalTables),
      blankRepeats(other.blankRepeats), separateOnChange(other.separateOnChange),
      rowRole(other.rowRole), width(other.width),
      properties(other.properties ? other.properties->Clone() : nullptr),
      currentValue(other.currentValue), tableTotal(other.tableTotal),
      groupTotal(other.groupTotal), calculationError(0), currentText(other.currentText),
      currentStyle(other.currentStyle), m_filter(nullptr), m_dataObject(nullptr)
{
}

ReportColumn::~ReportColumn()
{
    delete m_filter;
    delete m_dataObject;
    delete properties;
}

Storable* ReportColumn::Create()
{
    return new ReportColumn(-1, 10, 1, 0, 0, 0);
}

void ReportColumn::RegisterStoredClass()
{
    ReportProperties::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ReportColumn::Create, ClassIdValue, u"ReportColumn");
}

uint32_t ReportColumn::ClassId() const
{
    return ClassIdValue;
}

// The order and number of the transfers are the stored format and must not change. Slots named
// legacy are no longer backed by members: writing fills them with neutral values, and reading uses
// them to bring old records up to date.
void ReportColumn::Serialise(StoreArchive& archive)
{
    const char16_t separator = ReportColumnSeparator();
    // Formulas are stored with a decimal point, so that a file does not depend on the separator in
    // use. The member itself is changed, and the replacement after EndObject turns it back, when
    // writing as well as when reading.
    if (archive.IsWriting())
        calculationText.ReplaceChar(separator, u'.');
    int32_t legacyAlign = kReportColumnLegacyAlign;
    int32_t widthHundredths = ReportColumnHundredths(width);
    VokText legacyCalc;
    int32_t legacyHeadingUnit = 0;
    VokText legacyHeading;
    uint32_t legacyUnit = kReportColumnNoUnit;
    int32_t legacyFormat = -1;
    int32_t legacyDecimals = -1;
    int32_t legacyOption = 0;
    int32_t legacyEntry = -1;
    archive.TransferInt32(sortPriority);
    archive.TransferInt32(fieldId);
    archive.TransferInt32(rowRole);
    archive.TransferInt32(legacyAlign);
    archive.TransferInt32(widthHundredths);
    archive.TransferInt32(total);
    archive.TransferInt32(filterMode);
    archive.TransferText(filterText);
    archive.TransferText(legacyCalc);
    archive.TransferInt32(legacyHeadingUnit);
    archive.TransferText(legacyHeading);
    archive.Transfer(legacyUnit);
    archive.TransferInt32(showZeros);
    archive.TransferInt32(legacyFormat);
    archive.TransferInt32(legacyDecimals);
    archive.TransferInt32(inTotalTables);
    archive.TransferInt32(legacyOption);
    archive.TransferInt32(blankRepeats);
    archive.TransferInt32(separateOnChange);
    archive.TransferInt32(legacyEntry);
    archive.TransferInt32(totalRoundedValues);
    archive.TransferText(title);
    archive.TransferText(calculationText);
    archive.TransferInt32(summaryLevel);
    archive.NextSection();
    int32_t present = properties ? 1 : 0;
    archive.TransferInt32(present);
    if (archive.IsWriting()) {
        if (present)
            archive.WriteObject(properties);
    } else {
        // Whatever belonged to the previous content goes first; the cached filter and data object
        // may not fit the field just read.
        delete properties;
        properties = nullptr;
        delete m_filter;
        m_filter = nullptr;
        delete m_dataObject;
        m_dataObject = nullptr;
        width = widthHundredths / 100.0;
        if (present == 1) {
            Storable* made = archive.ReadNewObjectSkipping();
            // An object of another type is deleted and the column left without properties;
            // GetProperties makes new ones when they are needed.
            properties = dynamic_cast<ObjectProperties*>(made);
            if (!properties)
                delete made;
        }
    }
    archive.EndObject();
    calculationText.ReplaceChar(u'.', separator);
    if (!archive.IsReading())
        return;
    if (summaryLevel < 0)
        summaryLevel = filterMode;
    VokText lead(filterText);
    lead.Trim();
    // A filter starting with an operator is in the old form. A converted one starts with "#", so
    // it is not converted again on the next reading.
    if (!lead.IsEmpty() && ReportColumnIsOp(lead.CStr()[0]))
        filterText = ReportColumnConvertOldFilter(filterText, fieldId);
    // GetProperties picks the type of properties by field, so this can run only after fieldId has
    // been read.
    if (!properties && legacyAlign != kReportColumnLegacyAlign)
        FetchLegacyProperties(legacyAlign, legacyHeadingUnit, legacyHeading, legacyUnit,
                              legacyFormat, legacyDecimals, legacyOption, legacyEntry);
    // An old formula replaces the current one. It is converted after the separators were restored
    // above, so it needs that step of its own.
    if (!legacyCalc.IsEmpty()) {
        calculationText = ReportColumnConvertOldCalc(legacyCalc, fieldId);
        calculationText.ReplaceChar(u'.', separator);
    }
}

void ReportColumn::FetchLegacyProperties(int32_t alignment, int32_t headingWithUnit,
                                         const VokText& heading, uint32_t unit, int32_t format,
                                         int32_t decimals, int32_t option, int32_t entryIndex)
{
    ObjectProperties* made = GetProperties();
    made->hAlign = alignment;
    ReportProperties* report = GetReportProperties();
    // The alignment applies to properties of every type; the remaining old settings have a place
    // only in report properties.
    if (!report)
        return;
    report->unitTextSwitch = headingWithUnit;
    report->captionText = heading;
    report->displayUnit = unit;
    report->minimumDecimals = format;
    report->maximumDecimals = decimals;
    report->discountSwitch = option;
    report->entryIndex = entryIndex;
}

bool ReportColumn::Equals(const ReportColumn& other) const
{
    if (!(filterText == other.filterText && calculationText == other.calculationText &&
          title == other.title && fieldId == other.fieldId && filterMode == other.filterMode &&
          sortPriority == other.sortPriority &&
          showZeros == other.showZeros && totalRoundedValues == other.totalRoundedValues &&
          summaryLevel == other.summaryLevel && total == other.total &&
          inTotalTables == other.inTotalTables && blankRepeats == other.blankRepeats &&
          separateOnChange == other.separateOnChange && rowRole == other.rowRole &&
          ReportColumnHundredths(width) == ReportColumnHundredths(other.width)))
        return false;
    // Two columns without properties are equal here; if just one has them, they differ.
    if (!properties || !other.properties)
        return properties == other.properties;
    if (properties->ClassId() != other.properties->ClassId() ||
        properties->hAlign != other.properties->hAlign)
        return false;
    const bool mine = properties->IsReportProperties() != 0;
    if (mine != (other.properties->IsReportProperties() != 0))
        return false;
    return !mine || static_cast<const ReportProperties*>(properties)
                        ->SameAs(*static_cast<const ReportProperties*>(other.properties));
}

// Keeps a private clone of the dictionary's field, so that formats and context set on it stay with
// this column. fieldId can be changed from outside, so a clone with another id is replaced; a
// context set on the old one goes with it. Null for a negative id or an unknown field.
TextObject* ReportColumn::GetDataObject()
{
    if (m_dataObject && m_dataObject->Id() != fieldId) {
        delete m_dataObject;
        m_dataObject = nullptr;
    }
    if (!m_dataObject && fieldId >= 0)
        m_dataObject = DataDictionary::Instance().FindClone(fieldId);
    return m_dataObject;
}

// Never returns null, and callers use the result unchecked. The first call creates the properties
// and keeps them, so even a getter such as GetAlignment can add them to a column. The field's own
// type is accepted only for the kinds listed; otherwise plain report properties are used.
ObjectProperties* ReportColumn::GetProperties()
{
    if (properties)
        return properties;
    if (TextObject* data = GetDataObject()) {
        ObjectProperties* made = data->CreateProperties();
        if (made && (made->kind == 1 || made->kind == 12 ||
                     made->kind == LinearNestProperties::KindLinearNest || (made->kind & 0x100) ||
                     (made->kind & 0x400)))
            properties = made;
        else
            delete made;
    }
    if (!properties)
        properties = new ReportProperties;
    return properties;
}

ReportProperties* ReportColumn::GetReportProperties()
{
    ObjectProperties* p = GetProperties();
    return p->IsReportProperties() ? static_cast<ReportProperties*>(p) : nullptr;
}

uint32_t ReportColumn::GetUnit()
{
    ReportProperties* report = GetReportProperties();
    // The bits above the lower 16 tell whether a unit was chosen: 0xF0000 gives 0xF, and the
    // field's own unit is used instead.
    if (report && ((report->displayUnit >> 16) & 0xFF) != 0xF)
        return report->displayUnit;
    TextObject* data = GetDataObject();
    return data ? data->GetUnit(-1) : kReportColumnNoUnit;
}

bool ReportColumn::IsAllEntriesList()
{
    TextObject* data = GetDataObject();
    ReportProperties* report = GetReportProperties();
    return data && data->IsMultiValued() && (!report || report->entryIndex < 0);
}

// A single-valued field gives 0 whatever is stored. For a field with several values the result
// counts from 0, and -1 stands for all of them.
int32_t ReportColumn::GetEntryIndex()
{
    TextObject* data = GetDataObject();
    if (!data || !data->IsMultiValued())
        return 0;
    ReportProperties* report = GetReportProperties();
    return report ? report->entryIndex : -1;
}

void ReportColumn::SetEntryIndex(int32_t index)
{
    if (ReportProperties* report = GetReportProperties())
        report->entryIndex = index;
}

void ReportColumn::GetDecimals(int32_t& format, int32_t& decimals)
{
    ReportProperties* report = GetReportProperties();
    format = report ? report->minimumDecimals : -1;
    decimals = report ? report->maximumDecimals : -1;
    // The two numbers are used only as a pair: if either is unset, both come from the general
    // setting.
    if (format < 0 || decimals < 0)
        format = decimals = TextObject::SetupDecimalPlaces();
}

int32_t ReportColumn::GetAlignment()
{
    return GetProperties()->hAlign;
}

void ReportColumn::SetAlignment(int32_t alignment)
{
    GetProperties()->hAlign = alignment;
}

void ReportColumn::SetContext(ReportContext* context)
{
    if (TextObject* data = GetDataObject())
        data->SetContext(context);
}

double ReportColumn::GetValue(int32_t entry)
{
    TextObject* data = GetDataObject();
    return data ? data->GetNumber(-1, entry, GetProperties()) : 0.0;
}

// Gives the value that totals and formulas work with: the exact one, or the value rounded as the
// column shows it when totalRoundedValues is set.
double ReportColumn::GetDisplayValue()
{
    TextObject* data = GetDataObject();
    if (!totalRoundedValues || !data)
        return currentValue;
    ReportProperties* report = GetReportProperties();
    if (report)
        data->SetNumberFormat(report->minimumDecimals, report->maximumDecimals,
                              report->roundingMode);
    const double rounded = data->RoundNumber(currentValue, GetUnit());
    // The format was set on the column's shared data object, so it is put back to unset before
    // anything else uses that object.
    data->SetNumberFormat(-1, -1, 0);
    return rounded;
}

VokText ReportColumn::GetValueText(int32_t entry)
{
    TextObject* data = GetDataObject();
    if (!data)
        return VokText();
    ReportProperties* report = GetReportProperties();
    if (report)
        data->SetNumberFormat(report->minimumDecimals, report->maximumDecimals,
                              report->roundingMode);
    VokText text = data->GetText(-1, entry, GetProperties());
    data->SetNumberFormat(-1, -1, 0);
    text.Trim();
    // A bar code reader wants the text between asterisks.
    if (GetProperties()->barcode) {
        VokText marked;
        marked.Format(u"*%s*", text.CStr());
        text = marked;
    }
    return text;
}

VokText ReportColumn::FormatValue(double value, bool flag)
{
    TextObject* data = GetDataObject();
    if (!data)
        return VokText();
    ReportProperties* report = GetReportProperties();
    if (report)
        data->SetNumberFormat(report->minimumDecimals, report->maximumDecimals,
                              report->roundingMode);
    const int32_t style = flag ? (currentStyle | 0x80) : currentStyle;
    VokText text = data->FormatNumber(value, GetProperties(), style);
    data->SetNumberFormat(-1, -1, 0);
    return text;
}

VokText ReportColumn::GetCurrentText()
{
    if (TextObject* data = GetDataObject())
        data->ApplyProperties(GetProperties());
    return GetValueText(GetEntryIndex());
}

VokText ReportColumn::GetTitle()
{
    if (!title.IsEmpty())
        return title;
    TextObject* data = GetDataObject();
    if (!data)
        return VokText(UiText(2012));
    VokText text = data->Name();
    // Entries count from 0 but are shown from 1, so entry 2 of a field adds " #3". With all
    // entries shown, the name stands alone.
    const int32_t entry = GetEntryIndex();
    if (data->IsMultiValued() && entry >= 0)
        text.AppendFormat(u" #%i", entry + 1);
    return text;
}

VokText ReportColumn::GetHeading()
{
    TextObject* data = GetDataObject();
    if (!data)
        return VokText();
    return data->GetCaption(-1, GetReportProperties(), 0);
}

bool ReportColumn::IsNumeric()
{
    TextObject* data = GetDataObject();
    return data && (data->formatFlags & 0xF) != 0;
}

bool ReportColumn::IsSortNumeric()
{
    TextObject* data = GetDataObject();
    return data && data->SortsAsNumber();
}

bool ReportColumn::IsNumberField()
{
    TextObject* data = GetDataObject();
    return data && data->IsPlainNumber();
}

// False means the row is to be dropped, or that the column has no known field. The order matters:
// the properties are applied before the value is read, the formula may replace value and text, and
// the filter judges the final result.
bool ReportColumn::Evaluate(int32_t entry, DynPtrArray<ReportColumn>* row, bool calculate,
                            bool filter, VokText* messages)
{
    TextObject* data = GetDataObject();
    if (!data)
        return false;
    currentValue = 0;
    data->ApplyProperties(GetProperties());
    currentValue = GetValue(entry);
    currentStyle = data->NumberFormatOf(fieldId, entry);
    // A zero in a numeric column is left blank if showZeros is off; currentValue still holds it.
    if (!IsNumeric() || showZeros || currentValue != 0)
        currentText = GetValueText(entry);
    else
        currentText.Clear();
    if (calculate && row)
        Calculate(row, messages);
    else
        calculationError = 0;
    if (!filter)
        return true;
    // A column in blank mode empties its own cell and keeps the row, so BlankByFilter is asked
    // first. The other modes get their verdict from IsRowRejected.
    return BlankByFilter(row) || !IsRowRejected(row);
}

void ReportColumn::Calculate(DynPtrArray<ReportColumn>* row, VokText* messages)
{
    if (!IsNumeric() || calculationText.IsEmpty() || !row)
        return;
    DynArray<double> values;
    // Collects the values from the left up to and including this column, so a formula gets nothing
    // from columns further right. A column that is not numeric still takes its place, as NoValue;
    // leaving it out would shift the references after it.
    for (int32_t i = 0; i < row->Count(); ++i) {
        ReportColumn* column = row->Items()[i];
        values.InsertAt(column && column->IsNumeric() ? column->GetDisplayValue()
                                                       : CalcEvaluator::NoValue,
                        -1);
        if (column == this)
            break;
    }
    VokText expression(calculationText);
    // The text uses the local separator, so a copy is turned to points for the evaluator and the
    // member stays as the user wrote it.
    expression.ReplaceChar(ReportColumnSeparator(), u'.');
    CalcEvaluator calculator(expression.CStr());
    currentValue = calculator.Evaluate(&values);
    const int32_t error = calculator.GetError();
    calculationError = error != 0 ? 1 : 0;
    if (error != 0 && messages)
        messages->AppendFormat(u"%s: \"%s\" (%i)\n", GetTitle().CStr(),
                               CalcEvaluator::ErrorText(error).CStr(), error);
    if (showZeros || currentValue != 0)
        currentText = FormatValue(currentValue, false);
    else
        currentText.Clear();
}

// Tests the terms one by one and fails on the first that does not hold. This column is judged by
// the value and text passed in, others by their current ones. A filter without terms passes.
bool ReportColumn::FilterPasses(DynPtrArray<ReportColumn>* row, double value,
                                const VokText& text)
{
    // filterText can be changed directly, so the parsed form is kept with the text it came from
    // and made again when the two differ.
    if (!m_filter || !m_filterSource.EqualsExact(filterText)) {
        delete m_filter;
        m_filter = ReportColumnParseFilter(filterText);
        m_filterSource = filterText;
    }
    // If all terms name this column it is used directly, without a search that might stop at
    // another column with the same field.
    bool onlyMine = true;
    for (int32_t i = 0; i < m_filter->terms.Count(); ++i)
        if (m_filter->terms.At(i)->field != fieldId)
            onlyMine = false;
    for (int32_t i = 0; i < m_filter->terms.Count(); ++i) {
        const ReportColumnFilterTerm& term = *m_filter->terms.At(i);
        ReportColumn* source = this;
        if (row && !onlyMine) {
            source = nullptr;
            for (int32_t j = 0; j < row->Count() && !source; ++j)
                if (row->Items()[j] && row->Items()[j]->fieldId == term.field)
                    source = row->Items()[j];
            // A term whose field is not in the row is skipped, so it cannot reject anything.
            if (!source)
                continue;
        }
        const bool own = source == this;
        const double held = own ? value : source->currentValue;
        int32_t choice = -1;
        if (ReportColumnChoiceAnswer(term.value, choice)) {
            // An answer picked from the field's value list: "#" and the
            // value's number, compared with the value it stands for.
            TextObject* data = source->GetDataObject();
            ReportColumnFilterTerm byValue = term;
            byValue.value.Format(u"%i", int(data ? data->ChoiceToValue(choice) : choice));
            // The value was just written as a whole number, so the comparison is always numeric
            // and the empty text is not used.
            if (!ReportColumnTermHolds(byValue, true, held, VokText()))
                return false;
            continue;
        }
        if (!ReportColumnTermHolds(term, source->IsSortNumeric() || source->IsNumeric(), held,
                                   own ? text : source->currentText))
            return false;
    }
    return true;
}

bool ReportColumn::IsRowRejected(DynPtrArray<ReportColumn>* row)
{
    // This mode rejects zero or empty cells first and then applies the filter text as well, if
    // there is one.
    if (filterMode == FilterDropEmpty) {
        if (IsNumeric() ? currentValue == 0 : currentText.IsEmpty())
            return true;
    }
    if (filterMode == FilterBlank || filterText.IsEmpty())
        return false;
    return !FilterPasses(row, currentValue, currentText);
}

bool ReportColumn::BlankByFilter(DynPtrArray<ReportColumn>* row)
{
    if (filterMode != FilterBlank || filterText.IsEmpty() || !row)
        return false;
    // A passing value stays. Otherwise the value is set to 0 along with the text, so the blanked
    // cell adds nothing to the table total.
    if (FilterPasses(row, currentValue, currentText))
        return false;
    currentValue = 0;
    currentText.Clear();
    return true;
}

bool ReportColumn::TestValue(double value)
{
    if (filterMode == FilterDropEmpty && value == 0)
        return false;
    if (filterText.IsEmpty())
        return true;
    const double kept = currentValue;
    currentValue = value;
    // Without a row, each term is tested on this column, whichever field it names. currentValue is
    // only borrowed for the test and then restored.
    const bool passes = FilterPasses(nullptr, value, currentText);
    currentValue = kept;
    return passes;
}

void ReportColumn::AddToTotal()
{
    if (total)
        tableTotal += GetDisplayValue();
}

// Adapts the formula's "#n" references to a change in the column order. index counts from 0. A
// move swaps index with its left or right neighbour by the sign of delta; otherwise delta columns
// are inserted at index, or -delta removed from there. With an owner the call only asks about lost
// references and leaves the formula alone; without one it rewrites it. Returns 0 only if the user
// declines.
int32_t ReportColumn::RenumberCalc(int32_t index, int32_t delta, bool move, Window* owner)
{
    if (delta == 0)
        return 1;
    const char16_t* p = calculationText.CStr();
    const int32_t n = calculationText.Length();
    VokText result;
    bool changed = false;
    bool lost = false;
    for (int32_t i = 0; i < n;) {
        // A "#" without a digit after it is no reference and is copied as it stands.
        if (p[i] != u'#' || i + 1 >= n || p[i + 1] < u'0' || p[i + 1] > u'9') {
            result.AppendFormat(u"%c", int(p[i++]));
            continue;
        }
        ++i;
        int32_t ref = 0;
        while (i < n && p[i] >= u'0' && p[i] <= u'9')
            ref = ref * 10 + (p[i++] - u'0');
        const int32_t at = ref - 1;   // references count from 1
        int32_t to = at;
        // Moving column 1 to the left turns "#2" into "#1" and "#1" into "#2"; other references
        // keep their numbers.
        if (move) {
            const int32_t other = delta < 0 ? index - 1 : index + 1;
            // Removing one column at index 2 leaves "#2" as it is, replaces "#3" by a bracketed
            // text and turns "#4" into "#3". Inserting one at index 1 turns "#2" into "#3".
            if (at == index)
                to = other;
            else if (at == other)
                to = index;
        } else if (delta < 0 && at >= index && at < index - delta) {
            result.AppendFormat(u"[%s]", UiText(2019));
            changed = lost = true;
            continue;
        } else if (at >= index) {
            to = at + delta;
        }
        if (to != at)
            changed = true;
        result.AppendFormat(u"#%i", to + 1);
    }
    if (lost && owner) {
        VokText question;
        question.Format(u"%s \"%s\"\n\n%s?", UiText(2015), GetHeading().CStr(), UiText(2021));
        MessageBoxCall ask(owner, question.CStr(), UiText(5584), MB_YESNO | MB_ICONQUESTION);
        if (ask.Answer() != IDYES)
            return 0;
    }
    if (changed && !owner)
        calculationText = result;
    return 1;
}

// Fills an empty caption with the default, so that the dialog has a text to show and edit.
// EndPropertyEdit must follow, or the default would remain as the column's own caption.
void ReportColumn::BeginPropertyEdit()
{
    ReportProperties* report = GetReportProperties();
    TextObject* data = GetDataObject();
    if (report && data && report->captionText.IsEmpty())
        report->captionText = data->GetCaption(-1, report, 1);
}

void ReportColumn::EndPropertyEdit()
{
    ReportProperties* report = GetReportProperties();
    TextObject* data = GetDataObject();
    if (!report || !data)
        return;
    VokText edited(report->captionText);
    // Cleared before the default is asked for, so that the edited text cannot come back as its own
    // default. Only a caption that differs is kept; the others stay empty and go on following the
    // field and the chosen entry.
    report->captionText.Clear();
    if (!(data->GetCaption(-1, report, 1) == edited))
        report->captionText = edited;
}
