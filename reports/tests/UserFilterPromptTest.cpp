/*
 * Checks how placeholders in angle brackets are gathered from column filters, asked for in a
 * dialog and replaced in the filter text. The fixture fills a ReportMaker with one table of three
 * columns; a test collects the placeholders or calls AskFilterPrompts, then reads the filters
 * back. That call is modal, so the clicks and typed answers are queued in a ModalSteps object
 * beforehand. A list of earlier entries goes in with the call to prefill the rows and comes back
 * with the new answers.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/tests/ModalSteps.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/engine/UserFilterPrompt.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/TextObject.h"
#include "reports/tasks/FilterPromptEntry.h"

namespace {

class UserFilterPromptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        maker.title = u"Costs";
        ReportTable* table = new ReportTable();
        // The texts cover one placeholder, two in one filter, and none. <Area> and <AREA> differ
        // only in case, which matters both for collecting and for replacing.
        const char16_t* filters[] = {u"#1 = <Area>", u"#2 > <Job No> & #2 < <AREA>", u"#1 = 5"};
        for (const char16_t* filter : filters) {
            ReportColumn* column = new ReportColumn(1, 20, 0, 0, 0, 0);
            column->filterText = filter;
            table->AddColumn(column);
        }
        maker.AddTable(table);
    }
    void TearDown() override { delete m_app; }

    // The prompt rewrites filterText in place, so reading the column again shows its effect.
    std::string Filter(int32_t c) const
    {
        return VokTestNarrow(maker.Table(0)->Column(c)->filterText.CStr());
    }

    // Runs the prompt: answers typed into the rows, then the button.
    bool Ask(DynPtrArray<FilterPromptEntry>* previous, std::vector<std::u16string> answers,
             int button, std::vector<std::string>* shown = nullptr)
    {
        // The steps must exist before AskFilterPrompts is called, because that call returns only
        // once a button has closed the dialog.
        ModalSteps steps({[&] {
            HWND d = ModalSteps::FindDialogWithItem(UserFilterPrompt::AnswerControlId(0));
            for (size_t i = 0; i < answers.size(); ++i) {
                HWND edit = GetDlgItem(d, UserFilterPrompt::AnswerControlId(int32_t(i)));
                // The text is taken before the answer overwrites it, so shown holds what the
                // dialog had prefilled.
                if (shown) {
                    WCHAR text[64] = {};
                    GetWindowTextW(edit, text, 63);
                    shown->push_back(VokTestNarrow(reinterpret_cast<const char16_t*>(text)));
                }
                SendMessageW(edit, WM_SETTEXT, 0, LPARAM(answers[i].c_str()));
            }
            ModalSteps::Click(d, button);
        }});
        const bool accepted = maker.AskFilterPrompts(nullptr, previous, nullptr);
        EXPECT_FALSE(steps.Rescued());
        return accepted;
    }

    ReportMaker maker;

private:
    Application* m_app = nullptr;
};

} // namespace

// Entries follow the columns and, within a filter, the order of appearance. Collecting tells upper
// from lower case, so <Area> and <AREA> give two entries and the total is three; the filter "#1 =
// 5" adds none.
TEST_F(UserFilterPromptTest, PlaceholdersAreCollectedOncePerText)
{
    DynPtrArray<FilterPromptEntry> entries(true);
    ASSERT_EQ(3, maker.CollectFilterPrompts(entries));
    EXPECT_EQ("<Area>", VokTestNarrow(entries.At(0)->placeholder.CStr()));
    EXPECT_EQ("<Job No>", VokTestNarrow(entries.At(1)->placeholder.CStr()));
    EXPECT_EQ("<AREA>", VokTestNarrow(entries.At(2)->placeholder.CStr()));
    EXPECT_EQ(1, entries.At(0)->terms.Count());
    // A term is the piece of the filter between the & signs, with its trailing space kept.
    EXPECT_EQ("#2 > <Job No> ", VokTestNarrow(entries.At(1)->terms.At(0)->CStr()));
}

// Runs the prompt twice on the same filters: Cancel must change neither the filters nor the
// earlier entries, and OK must change both.
TEST_F(UserFilterPromptTest, AnswersReplaceEveryPlaceholderOnOkOnly)
{
    DynPtrArray<FilterPromptEntry> previous(true);
    FilterPromptEntry* known = new FilterPromptEntry(VokText(u"<Job No>"), nullptr);
    // An earlier answer is matched by placeholder, so "12" turns up in the second row, although it
    // is the first entry of the list.
    known->answer = u"12";
    previous.InsertAt(known, -1);

    std::vector<std::string> shown;
    EXPECT_FALSE(Ask(&previous, {u"B", u"99", u"C"}, IDCANCEL, &shown));
    EXPECT_EQ((std::vector<std::string>{"", "12", ""}), shown);
    EXPECT_EQ("#1 = <Area>", Filter(0));
    EXPECT_EQ("#2 > <Job No> & #2 < <AREA>", Filter(1));
    ASSERT_EQ(1, previous.Count());

    // The first answer takes every placeholder of its text in any case, so
    // the later entry of the other case finds nothing left.
    EXPECT_TRUE(Ask(&previous, {u"B", u"14", u"C"}, IDOK));
    EXPECT_EQ("#1 = B", Filter(0));
    EXPECT_EQ("#2 > 14 & #2 < B", Filter(1));
    EXPECT_EQ("#1 = 5", Filter(2));
    // After OK the list holds the three prompts in row order, and <Job No> has moved from index 0
    // to 1 with its new answer.
    ASSERT_EQ(3, previous.Count());
    EXPECT_EQ("14", VokTestNarrow(previous.At(1)->answer.CStr()));
}

TEST_F(UserFilterPromptTest, NoPlaceholdersAskNothing)
{
    // The third column needs no change, as "#1 = 5" has no placeholder. The new text has a < and a
    // later >, but they are comparison signs in two terms and must not be read as a placeholder
    // around " 3 & #1 ".
    for (int32_t c = 0; c < 2; ++c)
        maker.Table(0)->Column(c)->filterText = u"#1 < 3 & #1 > 1";
    // No ModalSteps is set up here, as the call has to return true without opening a dialog.
    EXPECT_TRUE(maker.AskFilterPrompts(nullptr, nullptr, nullptr));
}

namespace {

// A field with four fixed values, two of them repeated or empty; a choice
// stands for ten times its number.
class ChoiceField : public TextObject
{
public:
    enum : int32_t { Id = 950 };
    ChoiceField() : TextObject(Id, u"Stock", nullptr, 0x11) {}
    TextObject* Clone() const override { return new ChoiceField(); }
    double GetNumber(int32_t, int32_t, const ObjectProperties*) const override { return number; }
    int32_t GetChoiceCount() const override { return 4; }
    VokText GetChoiceText(int32_t choice) const override
    {
        // The choice is used as an index unchecked, so it must lie in 0 to 3, in step with
        // GetChoiceCount.
        const char16_t* texts[] = {u"Galv", u"", u"Alu", u"Galv"};
        return VokText(texts[choice]);
    }
    int32_t ChoiceToValue(int32_t choice) const override { return choice * 10; }
    // Static, so that the field in the dictionary and its clones report the number the test sets
    // last.
    static inline double number = 0;
};

std::string WindowClass(HWND window)
{
    WCHAR name[64] = {};
    GetClassNameW(window, name, 63);
    return VokTestNarrow(reinterpret_cast<const char16_t*>(name));
}

// With no selection CB_GETCURSEL gives a negative index and the result is empty. CB_GETLBTEXT
// takes no buffer size, so an entry must be shorter than 64 characters.
std::string SelectedText(HWND combo)
{
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR text[64] = {};
    if (at >= 0)
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(text));
    return VokTestNarrow(reinterpret_cast<const char16_t*>(text));
}

} // namespace

// Covers a placeholder whose terms all use one field with fixed values: it gets a combo box, and
// its answer is a choice number written as "#3". The dictionary is shared by the process, so the
// field is added first and cleared at the end.
TEST_F(UserFilterPromptTest, FieldsWithFixedValuesArePickedFromAList)
{
    DataDictionary::Instance().Add(new ChoiceField());
    ReportTable* table = maker.Table(0);
    table->Column(0)->filterText = u"#950 = <Stock>";
    table->Column(1)->filterText = u"#950 ! <Stock>";
    // Terms of one placeholder over different fields are typed.
    table->Column(2)->filterText = u"#1 = <Mixed> & #950 = <Mixed>";
    DynPtrArray<FilterPromptEntry> previous(true);
    FilterPromptEntry* known = new FilterPromptEntry(VokText(u"<Stock>"), nullptr);
    // A stored list answer names the choice by number: "#2" is the third text, "Alu", which the
    // list must show as selected.
    known->answer = u"#2";
    previous.InsertAt(known, -1);

    std::vector<std::string> classes, items;
    std::string preselected;
    ModalSteps steps({[&] {
        HWND d = ModalSteps::FindDialogWithItem(UserFilterPrompt::AnswerControlId(0));
        HWND list = GetDlgItem(d, UserFilterPrompt::AnswerControlId(0));
        for (int32_t i = 0; i < 2; ++i)
            classes.push_back(WindowClass(GetDlgItem(d, UserFilterPrompt::AnswerControlId(i))));
        preselected = SelectedText(list);
        const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < count; ++k) {
            WCHAR text[64] = {};
            SendMessageW(list, CB_GETLBTEXT, WPARAM(k), LPARAM(text));
            items.push_back(VokTestNarrow(reinterpret_cast<const char16_t*>(text)));
        }
        // The user picks the repeated value.
        SendMessageW(list, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"Galv (3)"));
        SendMessageW(GetDlgItem(d, UserFilterPrompt::AnswerControlId(1)), WM_SETTEXT, 0,
                     LPARAM(u"7"));
        ModalSteps::Click(d, IDOK);
    }});
    ASSERT_TRUE(maker.AskFilterPrompts(nullptr, &previous, nullptr));
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ((std::vector<std::string>{"ComboBox", "Edit"}), classes);
    EXPECT_EQ("Alu", preselected);
    // The list is sorted, not in choice order. An empty text and the second "Galv" get their
    // choice number added, (1) and (3), so that each line stands for one choice.
    EXPECT_EQ((std::vector<std::string>{" (1)", "Alu", "Galv", "Galv (3)"}), items);
    EXPECT_EQ("#950 = #3", Filter(0));
    EXPECT_EQ("#950 ! #3", Filter(1));
    EXPECT_EQ("#1 = 7 & #950 = 7", Filter(2));

    // The list answer compares the value the choice stands for.
    ReportColumn column(ChoiceField::Id, 10, -1, 0, 0, 0);
    column.filterText = maker.Table(0)->Column(0)->filterText;
    // Choice 3 stands for 3 * 10 = 30, so "#950 = #3" keeps the number 30 and drops 20, the value
    // of choice 2.
    for (const auto& [value, kept] : {std::pair<double, bool>{30, true}, {20, false}}) {
        ChoiceField::number = value;
        EXPECT_EQ(kept, column.Evaluate(0, nullptr, false, true, nullptr)) << value;
    }
    DataDictionary::Instance().Clear();
}
