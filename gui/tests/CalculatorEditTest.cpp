/*
 * Tests formula text in three steps: evaluating it, turning its stored form into display text, and
 * editing it in a control that converts in both directions. Stored formulas refer to variables as
 * "#n", where n counts from 1 and indexes a list of names for display or a list of values for
 * evaluation; the two lists must therefore keep the same order. An evaluation gives a number and
 * leaves an error code in the evaluator, to be read afterwards. The control test joins the steps
 * by saving typed text and evaluating what was stored.
 */
#include "gui/tests/ControlFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/CalcEdit.h"
#include "gui/controls/CalcEvaluator.h"
#include "gui/controls/CalcFormatter.h"
#include "gui/controls/CalcFunction.h"

namespace {

// One row of the table. A failing expression is expected to give the result 0 along with its error
// code, and both are compared.
struct EvalCase
{
    const char16_t* expression;
    std::vector<double> values; // empty: no value list at all
    double result;
    int error;
};

// Widens byte by byte, which is right for the ASCII text used here but would not decode UTF-8.
std::u16string U(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// An empty vector passes a null list, which differs from a list that is too short: "#1" without a
// list gives error 2, while "#2" with a single value gives error 5. The code is read after
// Evaluate, since that call sets it.
double Evaluate(const char16_t* expression, const std::vector<double>& values, int& error)
{
    DynArray<double> list;
    // Inserting at -1 appends, so the first value becomes "#1".
    for (double v : values)
        list.InsertAt(v, -1);
    CalcEvaluator evaluator(expression);
    double result = evaluator.Evaluate(values.empty() ? nullptr : &list);
    error = evaluator.GetError();
    return result;
}

// Owning list of names; null pointers stand for variables without a name.
void FillNames(DynPtrArray<VokText>& list, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        list.InsertAt(name ? new VokText(name) : nullptr, -1);
}

} // namespace

TEST(CalcEvaluator, ExpressionTable)
{
    // Marks a list entry that exists but holds no value; using it fails with error 5, just like an
    // index past the end.
    const double none = CalcEvaluator::NoValue;
    // Some results look odd but follow from the rules. 1/3*3 is 1/9 because multiplication is done
    // before division, and 8/2*2 is 8/4 = 2 for the same reason. 2^3^2 runs left to right: 8^2 =
    // 64. (1/3)*3 is 0.3333*3 = 0.9999, as the bracket is written back with four decimals. Angles
    // are brought into the range from 0 up to 360, so arcsin(-0.5) is 330 rather than -30. Blanks
    // vanish before numbers are read, so "1 2" is 12.
    const EvalCase cases[] = {
        // Constants go in with four decimals.
        {u"pi", {}, 3.1416, 0},
        {u"2*pi", {}, 6.2832, 0},
        // Functions, in degrees.
        {u"sin(30)", {}, 0.5, 0},
        {u"arcsin(-0.5)", {}, 330, 0},
        {u"arccos(-1)", {}, 180, 0},
        {u"arctan(-1)", {}, 315, 0},
        {u"cos(60)+duv(-2.5)", {}, 3, 0},
        {u"radians(-90)", {}, 4.7124, 0},
        {u"hypotenuse(3,4)", {}, 5, 0},
        {u"max(2,7)", {}, 7, 0},
        {u"min(2,7)", {}, 2, 0},
        {u"sqrt(max(9,16))", {}, 4, 0},
        {u"max((1+2),4)", {}, 4, 0},
        {u"max(1,)", {}, 0, 2},
        {u"tan(90)", {}, 0, 104},
        {u"tan(-90)", {}, 0, 104},
        {u"sqrt(-4)", {}, 0, 104},
        {u"arccos(1.5)", {}, 0, 104},
        {u"sqrt(4,9)", {}, 0, 103},
        {u"max(3)", {}, 0, 102},
        // Brackets: a list without a function gives its last piece; every
        // bracket result re-enters the text with four decimals.
        {u"(1,2)", {}, 2, 0},
        {u"(1/3)*3", {}, 0.9999, 0},
        {u"((((((2))))))*(3)", {}, 6, 0},
        // Precedence is the operator list's order, left to right.
        {u"1/3*3", {}, 1.0 / 9, 0},
        {u"8/2*2", {}, 2, 0},
        {u"2^3^2", {}, 64, 0},
        {u"10-2+3", {}, 11, 0},
        {u"5*-3", {}, -15, 0},
        {u"5--3", {}, 8, 0},
        {u"1 2", {}, 12, 0},
        {u"\t4 +\t1", {}, 5, 0},
        // Variables.
        {u"#1+#2*2", {1, 2}, 5, 0},
        {u"# 2", {1, 2}, 2, 0},
        {u"#2", {5}, 0, 5},
        {u"#2", {5, none}, 0, 5},
        {u"#0", {5}, 0, 5},
        {u"#", {5}, 0, 5},
        {u"#x", {5}, 0, 5},
        {u"#99999999999999999999", {5}, 0, 5},
        {u"#1", {}, 0, 2},
        // Unknown names, bad syntax.
        {u"SIN(30)", {}, 0, 2},
        {u"foo(2)+1", {}, 0, 2},
        {u"width", {}, 0, 2},
        {u"", {}, 0, 2},
        {u"()", {}, 0, 2},
        {u"2+", {}, 0, 2},
        {u"2.5.1", {}, 0, 1},
        {u"3x", {}, 0, 1},
        {u"((1+2)", {}, 0, 3},
        {u")1(", {}, 0, 3},
        {u"(1))+((2)", {}, 0, 3},
        // Division by zero, also through a bracket.
        {u"1/0", {}, 0, 4},
        {u"1/(2-2)+5", {}, 0, 4},
        // Results beyond the range of doubles.
        {u"(9^127)*(9^127)*(9^127)", {}, 0, 101},
        {u"0^-1", {}, 0, 101},
        {u"(-8)^0.5", {}, 0, 101},
    };
    for (const EvalCase& c : cases) {
        // -1 is not among the expected codes, so a stale value cannot pass for a result.
        int error = -1;
        double result = Evaluate(c.expression, c.values, error);
        EXPECT_EQ(c.error, error) << VokTestNarrow(c.expression);
        // The tolerance is tight enough to tell the constant 3.1416 from full-precision pi, which
        // differs by about 7e-6.
        EXPECT_NEAR(c.result, result, 1e-6) << VokTestNarrow(c.expression);
    }
}

TEST(CalcEvaluator, OverlongAndDeepInputIsRefusedOrEvaluatedWithoutCrashing)
{
    // Deep nesting runs without recursion.
    std::string deep = std::string(1500, '(') + "7" + std::string(1500, ')');
    int error = -1;
    EXPECT_NEAR(7, Evaluate(U(deep).c_str(), {}, error), 1e-9);
    EXPECT_EQ(0, error);
    std::string roots;
    // Repeated roots of 65536 run 256, 16, 4, 2, 1.4142 and on towards 1. Rounding to four
    // decimals at each bracket can leave the end slightly off, hence the wider tolerance of 1e-3.
    for (int i = 0; i < 300; ++i)
        roots += "sqrt(";
    roots += "65536" + std::string(300, ')');
    double value = Evaluate(U(roots).c_str(), {}, error);
    EXPECT_EQ(0, error);
    EXPECT_NEAR(1, value, 1e-3);

    // Text beyond the limit is refused as a parsing failure.
    std::string sum = "1";
    // Grows by two characters a turn and stops at the first length over the limit, so the text is
    // a valid sum that fails on its length alone.
    while (sum.size() <= size_t(CalcEvaluator::MaxExpressionLength))
        sum += "+1";
    EXPECT_EQ(0, Evaluate(U(sum).c_str(), {}, error));
    EXPECT_EQ(CalcEvaluator::ErrorParsing, error);
    // Text of exactly the maximum length is still examined: it fails for its brackets, not for its
    // length.
    std::string unclosed(CalcEvaluator::MaxExpressionLength, '(');
    Evaluate(U(unclosed).c_str(), {}, error);
    EXPECT_EQ(CalcEvaluator::ErrorBrackets, error);

    // A number of 400 digits is no finite operand.
    std::string digits(400, '9');
    Evaluate(U(digits).c_str(), {}, error);
    EXPECT_EQ(CalcEvaluator::ErrorMath, error);
}

TEST(CalcEvaluator, ErrorTexts)
{
    EXPECT_EQ("Division By Zero", VokTestNarrow(CalcEvaluator::ErrorText(4).CStr()));
    EXPECT_EQ("Bad Variable Accessed", VokTestNarrow(CalcEvaluator::ErrorText(5).CStr()));
    EXPECT_EQ("Parameter out of range", VokTestNarrow(CalcEvaluator::ErrorText(104).CStr()));
    // 7 is no known code and 0 means no error; both give empty text.
    EXPECT_TRUE(CalcEvaluator::ErrorText(7).IsEmpty());
    EXPECT_TRUE(CalcEvaluator::ErrorText(0).IsEmpty());

    DynArray<double> arguments;
    arguments.InsertAt(-4.0, -1);
    // A function called directly gives a fuller text than the evaluator's code does: its name, the
    // parameter's position counted from 0, and the value at fault.
    CalcSqrt root;
    root.Evaluate(arguments);
    EXPECT_EQ("sqrt: Parameter 0 (-4.0) out of range", VokTestNarrow(root.ErrorText().CStr()));
    arguments.InsertAt(1.0, -1);
    arguments.InsertAt(2.0, -1);
    CalcMax larger;
    larger.Evaluate(arguments);
    EXPECT_EQ(103, larger.GetError());
    // The pair 3/2 reads as three parameters given, two expected.
    EXPECT_EQ("max: Too many parameters - 3/2", VokTestNarrow(larger.ErrorText().CStr()));
    DynArray<double> empty;
    // The same object is evaluated again, and its new error replaces the earlier one.
    larger.Evaluate(empty);
    EXPECT_EQ("max: Not enough parameters - 0/2", VokTestNarrow(larger.ErrorText().CStr()));
}

TEST(CalcFormatter, DisplayTextShowsNamedVariables)
{
    // A reference is replaced when its number leads to a name: "#01" reads as 1 and becomes width.
    // "#2" has a null name and "#5" lies past the list, so both stay as written, as does a "#"
    // without digits.
    DynPtrArray<VokText> names(true);
    FillNames(names, {u"width", nullptr});
    struct { const char16_t* stored; const char* shown; } cases[] = {
        {u"#1+#2", "width+#2"},
        {u"#5*#1", "#5*width"},
        {u"max(#1,#01)", "max(width,width)"},
        {u"a#b + #", "a#b + #"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, VokTestNarrow(CalcFormatter::ToDisplayText(VokText(c.stored), &names).CStr()))
            << VokTestNarrow(c.stored);
    EXPECT_EQ("#1+2", VokTestNarrow(CalcFormatter::ToDisplayText(VokText(u"#1+2"), nullptr).CStr()));
}

namespace {

const int CalcId = 150;

class CalcEditTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        // The base setup comes first, then the edit item, then Open, which builds the dialog from
        // the queued items. CalcEdit later finds the window by the same CalcId.
        ControlFixture::SetUp();
        m_template.Item(DialogTemplate::EditClass, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5,
                        180, 12, CalcId, u"");
        Open();
    }
};

} // namespace

TEST_F(CalcEditTest, ShowsNamesAndStoresVariableReferences)
{
    DynPtrArray<VokText> names(true);
    FillNames(names, {u"width", u"unit cost", nullptr});
    VokText formula(u"#1*2+sqrt(#2)-#3");
    // The constructor already loads the formula into the window. The third name is null, so "#3"
    // is shown as it is stored.
    CalcEdit edit(m_dialog, CalcId, &formula, &names, 0, 0, true);
    EXPECT_EQ("width*2+sqrt(unit cost)-#3", VokTestNarrow(edit.GetWindowText().CStr()));

    // Typed names (also with blanks) become "#n"; unknown words stay.
    edit.SetWindowText(u"unit cost * 3 + max(width, widthx)");
    // The word widthx starts with the name width but is not cut into "#1" and "x"; a name has to
    // match a whole word.
    ASSERT_TRUE(edit.Save());
    EXPECT_EQ("#2 * 3 + max(#1, widthx)", VokTestNarrow(formula.CStr()));

    // The stored form evaluates with the values in name order.
    edit.SetWindowText(u"unit cost*width");
    edit.Save();
    CalcEvaluator evaluator(formula.CStr());
    DynArray<double> values;
    // 4 belongs to width and 2.5 to unit cost, so the stored "#2*#1" gives 2.5*4 = 10.
    values.InsertAt(4.0, -1);
    values.InsertAt(2.5, -1);
    EXPECT_NEAR(10, evaluator.Evaluate(&values), 1e-9);
    EXPECT_EQ(0, evaluator.GetError());

    // New names change what the stored references show.
    DynPtrArray<VokText> renamed(true);
    FillNames(renamed, {u"w", u"c"});
    edit.SetVariables(&renamed, 0, 0);
    // Load rebuilds the text from the formula, which still reads "#2*#1"; with the new names that
    // becomes c*w.
    ASSERT_TRUE(edit.Load());
    EXPECT_EQ("c*w", VokTestNarrow(edit.GetWindowText().CStr()));
}
