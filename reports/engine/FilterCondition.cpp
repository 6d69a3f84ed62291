/*
 * Turns a filter text into a tree of comparisons and tests report values against it. A node holds
 * when its own comparison holds and, if it has children, at least one child holds too, so depth
 * means "and" and siblings mean "or". TestColumn, TestColumns and TestObject walk the tree alike
 * but take the value from different places: the first two rely on columns already filled for the
 * current row, while TestObject fills its own. CollectPrompts walks the same tree for placeholders
 * in the values.
 */
#include "reports/engine/FilterCondition.h"

#include <windows.h>

#include <cmath>
#include <string>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"
#include "reports/tasks/FilterPromptEntry.h"
#include "reports/layout/TextObject.h"

namespace {

// The position of a character here plus one becomes the node's op, so "<" gives 1 and "@" gives 5;
// the order must stay in step with the Op constants.
const char16_t kOperators[] = u"<>=!@";

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The locale's list separator, "," when it gives none.
char16_t ListSeparator()
{
    WCHAR buffer[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer, 8) > 0 && buffer[0])
        return char16_t(buffer[0]);
    return u',';
}

// The value's items, split at the list separator outside quotes.
void SplitItems(const VokText& value, DynPtrArray<VokText>& items)
{
    const char16_t separator = ListSeparator();
    std::u16string piece;
    bool quoted = false;
    for (const char16_t* s = value.CStr();; ++s) {
        if (*s == u'"')
            quoted = !quoted;
        // The terminating zero also closes a piece, so an empty value still yields one empty item,
        // and with ";" as separator "1; 2" yields "1" and "2".
        if (*s == 0 || (*s == separator && !quoted)) {
            VokText item(piece.c_str());
            item.Trim();
            items.InsertAt(new VokText(item), -1);
            piece.clear();
            if (*s == 0)
                break;
            continue;
        }
        piece += *s;
    }
}

// Splits "low -> high"; false for a single value.
bool SplitRange(const VokText& item, VokText& low, VokText& high)
{
    const std::u16string text(item.CStr());
    const size_t at = text.find(u"->");
    if (at == std::u16string::npos) {
        low = high = item;
        return false;
    }
    low = VokText(text.substr(0, at).c_str());
    high = VokText(text.substr(at + 2).c_str());
    low.Trim();
    high.Trim();
    return true;
}

double Tolerance()
{
    VokDatabase* database = VokDatabase::Get();
    return database ? database->setup.GetTolerance() : 0.001;
}

} // namespace

FilterCondition::FilterCondition(const char16_t* text) : fieldId(-1), op(OpNone)
{
    if (text)
        Parse(text);
}

FilterCondition::FilterCondition(int32_t field, int32_t testOp, const VokText& testValue)
    : fieldId(field), op(testOp), value(testValue)
{
}

FilterCondition::~FilterCondition() = default;

// Returns false when a segment with "#" lacks an operator or a value; such segments are skipped
// and the rest is still added. Nodes are appended, so existing children stay.
bool FilterCondition::Parse(const char16_t* text)
{
    if (!text)
        return true;
    bool ok = true;
    FilterCondition* last = nullptr;
    char16_t before = 0;   // the connector in front of the segment
    const std::u16string all(text);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = start;
        bool quoted = false;
        while (end < all.size() && (quoted || (all[end] != u'&' && all[end] != u'|'))) {
            if (all[end] == u'"')
                quoted = !quoted;
            ++end;
        }
        const char16_t after = end < all.size() ? all[end] : 0;
        std::u16string segment = all.substr(start, end - start);
        start = end < all.size() ? end + 1 : end;
        const char16_t connector = before;
        before = after;

        const size_t hash = segment.find(u'#');
        if (hash == std::u16string::npos)
            continue;
        size_t i = hash + 1;
        while (i < segment.size() && !IsDigit(segment[i]) && segment[i] != u'-' &&
               segment[i] != u'+')
            ++i;
        VokText number(segment.substr(i).c_str());
        const int64_t id = number.TakeInteger(false);
        const size_t opAt = segment.find_first_of(kOperators, i);
        if (opAt == std::u16string::npos) {
            ok = false;
            continue;
        }
        size_t v = opAt + 1;
        while (v < segment.size() &&
               (IsBlank(segment[v]) || segment[v] == u'(' || segment[v] == u')'))
            ++v;
        std::u16string rest = segment.substr(v);
        while (!rest.empty() && IsBlank(rest.back()))
            rest.pop_back();
        if (rest.empty()) {
            ok = false;
            continue;
        }
        if ((rest[0] == u'"' || rest[0] == u'[') && rest.size() >= 2)
            rest = rest.substr(1, rest.size() - 2);
        // For #12=[3 -> 5] the id is 12, "=" at index 2 gives code 3, and the value is left as 3
        // -> 5 without its brackets.
        const int32_t code = int32_t(std::u16string(kOperators).find(segment[opAt])) + 1;
        FilterCondition* node = new FilterCondition(int32_t(id), code, VokText(rest.c_str()));
        // "&" binds closer than "|": a condition after "&" must hold together
        // with the one before it.
        if (connector == u'&' && last)
            last->children.InsertAt(node, -1);
        else
            children.InsertAt(node, -1);
        // Each node becomes the parent for a following "&": a&b&c nests c under b under a, while
        // a&b|c puts a and c side by side with b below a.
        last = node;
    }
    return ok;
}

FilterCondition* FilterCondition::Copy(bool deep) const
{
    FilterCondition* copy = new FilterCondition(fieldId, op, value);
    if (deep)
        for (int32_t i = 0; i < children.Count(); ++i)
            copy->children.InsertAt(children.Items()[i]->Copy(true), -1);
    return copy;
}

// Gives -1 when nothing names a field or when two fields differ; a parent with -1 takes over the
// field of its first child and holds the others to it.
int32_t FilterCondition::CommonFieldId() const
{
    int32_t common = fieldId;
    for (int32_t i = 0; i < children.Count(); ++i) {
        const int32_t child = children.Items()[i]->CommonFieldId();
        if (child < 0)
            return -1;
        if (common < 0)
            common = child;
        else if (child != common)
            return -1;
    }
    return common;
}

bool FilterCondition::TestNumber(double x) const
{
    // With a tolerance of 0.001 and the item 5, "=" accepts values between 4.999 and 5.001, "<"
    // those below 4.999 and ">" those above 5.001.
    const double tol = Tolerance();
    DynPtrArray<VokText> items(true);
    SplitItems(value, items);
    for (int32_t i = 0; i < items.Count(); ++i) {
        VokText item = *items.Items()[i];
        const double low = item.TakeReal(true, true);
        item.Trim();
        double high = low;
        // TakeReal has removed the first number, so what is left of "3 -> 5" begins with the arrow
        // and the upper bound follows it; a single value keeps high equal to low.
        if (item.Length() >= 2 && item.CStr()[0] == u'-' && item.CStr()[1] == u'>') {
            VokText rest(item.CStr() + 2);
            rest.Trim();
            high = rest.TakeReal(true, true);
        }
        bool holds = false;
        switch (op) {
        case OpLess: holds = x < low - tol; break;
        case OpGreater: holds = x > high + tol; break;
        case OpNotEqual: holds = x < low - tol || x > high + tol; break;
        default: holds = low - tol < x && x < high + tol; break;
        }
        // Not-equal needs the value to lie outside every item, so one miss settles it; the other
        // operators need just one item that holds.
        if (op == OpNotEqual && !holds)
            return false;
        if (op != OpNotEqual && holds)
            return true;
    }
    return op == OpNotEqual;
}

bool FilterCondition::TestText(const VokText& text) const
{
    DynPtrArray<VokText> items(true);
    SplitItems(value, items);
    for (int32_t i = 0; i < items.Count(); ++i) {
        VokText low, high;
        const bool range = SplitRange(*items.Items()[i], low, high);
        // A range includes both ends in natural order; a single item is a wildcard pattern rather
        // than a literal text.
        bool equal = range ? text.CompareNatural(low, true, false) >= 0 &&
                                 text.CompareNatural(high, true, false) <= 0
                           : text.WildcardMatch(low.CStr(), true);
        bool holds = false;
        switch (op) {
        case OpLess: holds = text.CompareNatural(low, true, false) < 0; break;
        case OpGreater: holds = text.CompareNatural(high, true, false) > 0; break;
        case OpNotEqual: holds = !equal; break;
        case OpContains: {
            VokText pattern(u"*");
            pattern += low;
            pattern += u"*";
            holds = text.WildcardMatch(pattern.CStr(), true);
            break;
        }
        default: holds = equal; break;
        }
        if (op == OpNotEqual && !holds)
            return false;
        if (op != OpNotEqual && holds)
            return true;
    }
    return op == OpNotEqual;
}

bool FilterCondition::TestOwn(ReportColumn& column) const
{
    TextObject* data = column.GetDataObject();
    // For a field with choices, "#2" as value names the choice with index 2; its stored code is
    // compared exactly with the current value, without tolerance.
    if (data && data->GetChoiceCount() > 0 && value.Length() > 0 && value.CStr()[0] == u'#') {
        VokText number(value.CStr() + 1);
        const int32_t code = data->ChoiceToValue(int32_t(number.TakeInteger(false)));
        const int32_t v = int32_t(column.currentValue);
        // Field 41 is treated as a set of bits: a current value of 6 equals code 2 because 6 & 2
        // is not 0, and fails the not-equal test for the same reason.
        const bool bits = fieldId == 41;
        switch (op) {
        case OpLess: return v < code;
        case OpGreater: return v > code;
        case OpNotEqual: return bits ? (v & code) == 0 : v != code;
        default: return bits ? (v & code) != 0 : v == code;
        }
    }
    if (column.IsNumeric())
        return TestNumber(column.currentValue);
    return TestText(column.currentText);
}

bool FilterCondition::TestValue(ReportColumn& column) const
{
    return fieldId == -1 || TestOwn(column);
}

bool FilterCondition::AnyChild(ReportColumn* column, DynPtrArray<ReportColumn>* row,
                               ReportContext* context) const
{
    if (children.Count() == 0)
        return true;
    for (int32_t i = 0; i < children.Count(); ++i) {
        const FilterCondition* child = children.Items()[i];
        // The first argument that is set picks the test, so the recursion stays in the mode it was
        // started in; with neither column nor row it is TestObject.
        if (column ? child->TestColumn(*column)
                   : row ? child->TestColumns(*row) : child->TestObject(context))
            return true;
    }
    return false;
}

bool FilterCondition::TestColumn(ReportColumn& column) const
{
    // The same column is used for the whole tree without comparing its field with the node's, so
    // this suits filters whose conditions all concern that one column.
    return TestValue(column) && AnyChild(&column, nullptr, nullptr);
}

bool FilterCondition::TestColumns(DynPtrArray<ReportColumn>& row) const
{
    if (fieldId != -1) {
        ReportColumn* own = nullptr;
        // The first column showing the field is used, null entries are skipped, and a condition on
        // a field absent from the row fails.
        for (int32_t i = 0; i < row.Count() && !own; ++i)
            if (row.Items()[i] && row.Items()[i]->FieldId() == fieldId)
                own = row.Items()[i];
        if (!own || !TestOwn(*own))
            return false;
    }
    return AnyChild(nullptr, &row, nullptr);
}

bool FilterCondition::TestObject(ReportContext* context) const
{
    if (fieldId != -1) {
        // The temporary column serves only to fetch the field's value for this context; Evaluate
        // runs with calculate and filter off, and must come before TestOwn, which reads what it
        // filled in.
        ReportColumn column(fieldId, 0, 0, 0, 0, 0);
        column.SetContext(context);
        if (!column.Evaluate(0, nullptr, false, false, nullptr) || !TestOwn(column))
            return false;
    }
    return AnyChild(nullptr, nullptr, context);
}

int32_t FilterCondition::CollectPrompts(DynPtrArray<FilterPromptEntry>& prompts) const
{
    int32_t found = 0;
    const std::u16string text(value.CStr());
    size_t open = text.find(u'<');
    while (open != std::u16string::npos) {
        const size_t close = text.find(u'>', open + 1);
        if (close == std::u16string::npos)
            break;
        // The brackets belong to the placeholder, and case is ignored when matching: "<Width> ->
        // <width>" shares one entry but adds 2 to the count.
        const VokText question(text.substr(open, close - open + 1).c_str());
        FilterPromptEntry* prompt = nullptr;
        for (int32_t i = 0; i < prompts.Count() && !prompt; ++i) {
            FilterPromptEntry* entry = prompts.Items()[i];
            if (entry && entry->placeholder.Length() == question.Length() &&
                entry->placeholder.EqualsNoCase(question.CStr()))
                prompt = entry;
        }
        if (!prompt) {
            prompt = new FilterPromptEntry(question, nullptr);
            prompts.InsertAt(prompt, -1);
        }
        prompt->AddTerm(value);
        ++found;
        open = text.find(u'<', close + 1);
    }
    for (int32_t i = 0; i < children.Count(); ++i)
        found += children.Items()[i]->CollectPrompts(prompts);
    return found;
}

FilterField::FilterField(int32_t id) : fieldId(id), labels(nullptr)
{
    TextObject* data = DataDictionary::Instance().Find(id);
    const int32_t count = data ? data->GetChoiceCount() : 0;
    // labels stays null for an unknown field or one without choices, so users must check it.
    if (count <= 0)
        return;
    labels = new DynPtrArray<VokText>(true);
    for (int32_t i = 0; i < count; ++i) {
        VokText label = data->GetChoiceText(i);
        // Labels are compared without regard to case: "Yes", "No", "yes" become "Yes", "No", "yes
        // (2)". Empty labels are left empty but still inserted, which keeps label positions equal
        // to choice indexes.
        if (!label.IsEmpty())
            for (int32_t k = 0; k < i; ++k) {
                const VokText* earlier = labels->Items()[k];
                if (earlier->Length() == label.Length() && earlier->EqualsNoCase(label.CStr())) {
                    label.AppendFormat(u" (%i)", int(i));
                    break;
                }
            }
        labels->InsertAt(new VokText(label), -1);
    }
}

FilterField::~FilterField()
{
    delete labels;
}

VokText FilterField::GetName() const
{
    TextObject* data = DataDictionary::Instance().Find(fieldId);
    return data ? data->caption : VokText();
}
