/*
 * Turns stored filter text into a tree of conditions and tests records against it. Parse cuts the
 * text at '&' and '|', reads a field number, an operator and a value from each piece, and hangs
 * the resulting node under the previous condition or under the node being parsed into. Evaluate
 * walks that tree: a node's own test must hold, and then one of its children must hold if it has
 * any. Matches picks the comparison by asking the record what kind of variable the field is, and
 * the value text is split and read again at each test.
 */
#include "exchange/filter/FilterNode.h"

#include <cstdlib>
#include <new>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "estimating/rates/FilterData.h"

namespace {

// Characters [begin, end) of the text, 0-based.
VokText Piece(const VokText& text, int32_t begin, int32_t end)
{
    VokText piece;
    // Both ends are clamped, and a begin at or past the end gives an empty text. Parse relies on
    // this when it asks for the rest behind the last condition, where begin is one past the
    // length.
    if (end > text.Length())
        end = text.Length();
    for (int32_t i = begin < 0 ? 0 : begin; i < end; ++i)
        piece.AppendChar(text.CStr()[i]);
    return piece;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool StartsNumber(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.';
}

// Position (0-based) of the first character that can start a number, or -1.
int32_t FirstNumberAt(const VokText& text, int32_t from)
{
    // A lone sign or point counts as a start too, and ReadNumber then gives 0 for it.
    for (int32_t i = from; i < text.Length(); ++i)
        if (StartsNumber(text.CStr()[i]))
            return i;
    return -1;
}

// Reads a plain number (sign, digits, decimal point) at the position; the
// position moves past it.
double ReadNumber(const VokText& text, int32_t& at)
{
    const char16_t* s = text.CStr();
    int32_t i = at;
    char buffer[64];
    int32_t n = 0;
    // A sign is taken only in front of the digits, so "10->20" stops at the '-' and leaves "->20"
    // for the range check in MatchNumber.
    if (i < text.Length() && (s[i] == u'-' || s[i] == u'+'))
        buffer[n++] = char(s[i++]);
    // At most 62 characters are stored, which leaves room for the terminator in the 64-character
    // buffer.
    while (i < text.Length() && n < 62 && ((s[i] >= u'0' && s[i] <= u'9') || s[i] == u'.'))
        buffer[n++] = char(s[i++]);
    buffer[n] = 0;
    at = i;
    return std::strtod(buffer, nullptr);
}

VokText Trimmed(const VokText& text)
{
    int32_t a = 0;
    int32_t b = text.Length();
    while (a < b && IsBlank(text.CStr()[a]))
        ++a;
    while (b > a && IsBlank(text.CStr()[b - 1]))
        --b;
    return Piece(text, a, b);
}

// Comma-separated items, no quoting.
void SplitItems(const VokText& list, DynPtrArray<VokText>& items)
{
    VokText rest = Trimmed(list);
    int32_t start = 0;
    const char16_t* s = rest.CStr();
    // The loop runs one step past the last character so that the end of the text closes the last
    // item just as a comma does.
    for (int32_t i = 0; i <= rest.Length(); ++i) {
        if (i == rest.Length() || s[i] == u',') {
            items.InsertAt(new VokText(Trimmed(Piece(rest, start, i))), -1);
            start = i + 1;
        }
    }
    // An empty list has by now produced one empty item. It is removed so that callers see no items
    // at all, while an empty item between two commas stays.
    if (rest.IsEmpty()) {
        items.DeleteAll(true);
        items.Clear();
    }
}

// Gives the 0-based position of the '-' in the first "->", or -1. MatchText takes an item with an
// arrow as a range, wherever in the item the arrow stands.
int32_t FindArrow(const VokText& text)
{
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i + 1 < text.Length(); ++i)
        if (s[i] == u'-' && s[i + 1] == u'>')
            return i;
    return -1;
}

// The one ordering used for all text ranges and for less and greater, so that range ends and
// single values sort alike.
int CompareTexts(const VokText& a, const VokText& b)
{
    return a.CompareNatural(b, true, false);
}

}  // namespace

// The result of Parse is dropped here. A caller that must know whether the text was valid creates
// an empty root and calls Parse itself.
FilterNode::FilterNode(const char16_t* text) : field(-1), op(OpNone)
{
    if (text)
        Parse(text);
}

FilterNode::FilterNode(int32_t testedField, int32_t testOp, const VokText& testValue)
    : field(testedField), op(testOp), value(testValue)
{
}

FilterNode::~FilterNode() = default;

bool FilterNode::Parse(const char16_t* text)
{
    VokText work(text);
    FilterNode* last = nullptr;
    bool followsAnd = false;
    bool valid = true;
    while (!work.IsEmpty()) {
        const char16_t* s = work.CStr();
        int32_t cut = work.Length();
        char16_t conjunction = 0;
        // The cut is made before quotes are looked at, so a value cannot contain '&' or '|', even
        // inside quotes.
        for (int32_t i = 0; i < work.Length(); ++i) {
            if (s[i] == u'&' || s[i] == u'|') {
                cut = i;
                conjunction = s[i];
                break;
            }
        }
        VokText condition = Trimmed(Piece(work, 0, cut));
        work = Piece(work, cut + 1, work.Length());
        // The conjunction found now belongs to the next condition, so the one for this condition
        // is saved first. Both are settled before any continue: in "A & bad & C" the bad piece is
        // skipped, last is still A, and C goes under A.
        const bool thisFollowsAnd = followsAnd;
        followsAnd = conjunction == u'&';

        // The field: the number after the first '#'.
        if (condition.FindChar(u'#') <= 0) {
            valid = false;
            continue;
        }
        int32_t at = FirstNumberAt(condition, 1);
        if (at < 0) {
            valid = false;
            continue;
        }
        const int32_t testedField = int32_t(ReadNumber(condition, at));
        // The operator.
        int32_t opAt = -1;
        int32_t testOp = OpNone;
        // An operator is a single character, the first one found behind the field number; not
        // equal is '!' alone. For "#5 = #1" the number ends at position 2, the operator is at 3
        // and the value is "#1".
        for (int32_t i = at; i < condition.Length() && opAt < 0; ++i) {
            switch (condition.CStr()[i]) {
            case u'<': testOp = OpLess; opAt = i; break;
            case u'>': testOp = OpGreater; opAt = i; break;
            case u'=': testOp = OpEqual; opAt = i; break;
            case u'!': testOp = OpNotEqual; opAt = i; break;
            default: break;
            }
        }
        if (opAt < 0) {
            valid = false;
            continue;
        }
        int32_t v = opAt + 1;
        while (v < condition.Length() &&
               (IsBlank(condition.CStr()[v]) || condition.CStr()[v] == u'(' ||
                condition.CStr()[v] == u')'))
            ++v;
        if (v >= condition.Length()) {
            valid = false;
            continue;
        }
        VokText testValue = Piece(condition, v, condition.Length());
        // Only the opening mark is checked, and the last character is dropped with it, so the
        // closing mark must end the condition: "[10->20]" becomes "10->20".
        if (testValue.FirstChar() == u'"' || testValue.FirstChar() == u'[')
            testValue = Piece(testValue, 1, testValue.Length() - 1);
        FilterNode* node = new (std::nothrow) FilterNode(testedField, testOp, testValue);
        if (!node)
            return false;
        // "A & B | C" gives this node the children A and C, with B below A. A condition after '&'
        // with no valid one before it goes to the top level.
        if (thisFollowsAnd && last)
            last->children.InsertAt(node, -1);
        else
            children.InsertAt(node, -1);
        last = node;
    }
    return valid;
}

// A shallow copy has the same field, operator and value but no children. The caller owns the copy,
// which is null when memory is short.
FilterNode* FilterNode::Clone(bool deep) const
{
    FilterNode* copy = new (std::nothrow) FilterNode(field, op, value);
    if (copy && deep)
        for (int32_t i = 0; i < children.Count(); ++i)
            copy->children.InsertAt(children.Items()[i]->Clone(true), -1);
    return copy;
}

// Going down the tree means "and", going across it means "or". For "A & B | C" a record that
// passes A but fails B is still tried against C. A root without children accepts every record, as
// after parsing an empty text.
bool FilterNode::Evaluate(const FilterData& record) const
{
    if (!Matches(record))
        return false;
    if (children.Count() == 0)
        return true;
    for (int32_t i = 0; i < children.Count(); ++i)
        if (children.Items()[i]->Evaluate(record))
            return true;
    return false;
}

// For flag variables equality means at least one shared bit, not the same value: 6 equals 2 here
// because 6 & 2 is 2, while 4 does not. Not equal is the exact opposite.
bool FilterNode::CompareInts(int32_t a, int32_t b, bool flag) const
{
    switch (op) {
    case OpLess: return a < b;
    case OpGreater: return a > b;
    case OpEqual: return flag ? (a & b) != 0 : a == b;
    case OpNotEqual: return flag ? (a & b) == 0 : a != b;
    default: return false;
    }
}

// Each item is a number or a range, a single number being a range with equal ends. With tolerance
// 0.001, "10->20" equals 9.9995 and 20.0005 but not 20.002. An item without a number counts as 0.
bool FilterNode::MatchNumber(double v) const
{
    const double t = VokDatabase::Get()->setup.GetTolerance();
    DynPtrArray<VokText> items(true);
    SplitItems(value, items);
    for (int32_t i = 0; i < items.Count(); ++i) {
        const VokText& item = *items.Items()[i];
        int32_t at = FirstNumberAt(item, 0);
        const double lo = at >= 0 ? ReadNumber(item, at) : 0;
        double hi = lo;
        VokText rest = at >= 0 ? Trimmed(Piece(item, at, item.Length())) : VokText();
        if (rest.Length() >= 2 && rest.CStr()[0] == u'-' && rest.CStr()[1] == u'>') {
            int32_t h = FirstNumberAt(rest, 2);
            hi = h >= 0 ? ReadNumber(rest, h) : 0;
        }
        bool holds = false;
        switch (op) {
        case OpLess: holds = v < lo - t; break;
        case OpGreater: holds = v > hi + t; break;
        case OpEqual: holds = lo - t < v && v < hi + t; break;
        case OpNotEqual: holds = v < lo - t || v > hi + t; break;
        default: break;
        }
        // Not equal has to hold for every item, so the first failure decides. The other operators
        // need just one item: 7 is less than "5,10" because of the 10. With no items, only not
        // equal is true.
        if (op == OpNotEqual && !holds)
            return false;
        if (op != OpNotEqual && holds)
            return true;
    }
    return op == OpNotEqual;
}

// Follows the same any-or-all rule over the items as MatchNumber. Range ends are inclusive, so
// "B1->B9" accepts both B1 and B9. An item without an arrow goes through the wildcard match for
// equality, but through plain ordering for less and greater.
bool FilterNode::MatchText(const VokText& s) const
{
    DynPtrArray<VokText> items(true);
    SplitItems(value, items);
    for (int32_t i = 0; i < items.Count(); ++i) {
        const VokText& item = *items.Items()[i];
        bool holds = false;
        const int32_t arrow = FindArrow(item);
        if (arrow >= 0) {
            const VokText lo = Trimmed(Piece(item, 0, arrow));
            const VokText hi = Trimmed(Piece(item, arrow + 2, item.Length()));
            switch (op) {
            case OpLess: holds = CompareTexts(s, lo) < 0; break;
            case OpGreater: holds = CompareTexts(s, hi) > 0; break;
            case OpEqual: holds = CompareTexts(s, lo) >= 0 && CompareTexts(s, hi) <= 0; break;
            case OpNotEqual: holds = CompareTexts(s, lo) < 0 || CompareTexts(s, hi) > 0; break;
            default: break;
            }
        } else {
            switch (op) {
            case OpLess: holds = CompareTexts(s, item) < 0; break;
            case OpGreater: holds = CompareTexts(s, item) > 0; break;
            case OpEqual: holds = s.WildcardMatch(item.CStr(), true); break;
            case OpNotEqual: holds = !s.WildcardMatch(item.CStr(), true); break;
            default: break;
            }
        }
        if (op == OpNotEqual && !holds)
            return false;
        if (op != OpNotEqual && holds)
            return true;
    }
    return op == OpNotEqual;
}

bool FilterNode::Matches(const FilterData& record) const
{
    if (field < 0)
        return true;
    // Choices are tested before plain numbers because their value may name an entry instead of a
    // number: "#1" is looked up through GetChoiceValue, while "1" is compared as it stands. Only
    // the first number is read, so lists and ranges do not apply here.
    if (record.IsChoiceVariable(field)) {
        const int32_t mine = int32_t(record.GetNumberValue(field));
        int32_t wanted = 0;
        if (value.FirstChar() == u'#') {
            int32_t at = FirstNumberAt(value, 1);
            const int32_t choice = at >= 0 ? int32_t(ReadNumber(value, at)) : 0;
            wanted = record.GetChoiceValue(field, choice);
        } else {
            int32_t at = FirstNumberAt(value, 0);
            wanted = at >= 0 ? int32_t(ReadNumber(value, at)) : 0;
        }
        return CompareInts(mine, wanted, record.IsFlagVariable(field));
    }
    if (record.IsNumberVariable(field))
        return MatchNumber(record.GetNumberValue(field));
    return MatchText(record.GetTextValue(field));
}

// The node found still belongs to this tree. Asking a root for -1 gives the root itself.
const FilterNode* FilterNode::FindField(int32_t testedField) const
{
    if (field == testedField)
        return this;
    for (int32_t i = 0; i < children.Count(); ++i)
        if (const FilterNode* found = children.Items()[i]->FindField(testedField))
            return found;
    return nullptr;
}

int32_t FilterNode::CommonField() const
{
    // A root starts at -1 and takes over the field of its first child, and each later child must
    // agree. "#5 = 1 | #5 = 2" gives 5, and "#5 = 1 & #4 = 2" gives -1, as does a root without
    // children.
    int32_t common = field;
    for (int32_t i = 0; i < children.Count(); ++i) {
        const int32_t child = children.Items()[i]->CommonField();
        if (child == -1 || (common >= 0 && child != common))
            return -1;
        common = child;
    }
    return common;
}
