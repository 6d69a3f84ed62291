#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "app/Application.h"
#include "gui/tests/ModalSteps.h"
#include "reports/designers/ReportColumn.h"
#include "reports/engine/ReportMaker.h"
#include "reports/engine/UserFilterPrompt.h"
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
        const char16_t* filters[] = {u"#1 = <Area>", u"#2 > <Job No> & #2 < <AREA>", u"#1 = 5"};
        for (const char16_t* filter : filters) {
            ReportColumn* column = new ReportColumn(1, 20, 0, 0, 0, 0);
            column->filterText = filter;
            table->AddColumn(column);
        }
        maker.AddTable(table);
    }
    void TearDown() override { delete m_app; }

    std::string Filter(int32_t c) const
    {
        return VokTestNarrow(maker.Table(0)->Column(c)->filterText.CStr());
    }

    // Runs the prompt: answers typed into the rows, then the button.
    bool Ask(DynPtrArray<FilterPromptEntry>* previous, std::vector<std::u16string> answers,
             int button, std::vector<std::string>* shown = nullptr)
    {
        ModalSteps steps({[&] {
            HWND d = ModalSteps::FindDialogWithItem(UserFilterPrompt::AnswerControlId(0));
            for (size_t i = 0; i < answers.size(); ++i) {
                HWND edit = GetDlgItem(d, UserFilterPrompt::AnswerControlId(int32_t(i)));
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

TEST_F(UserFilterPromptTest, PlaceholdersAreCollectedOncePerText)
{
    DynPtrArray<FilterPromptEntry> entries(true);
    ASSERT_EQ(3, maker.CollectFilterPrompts(entries));
    EXPECT_EQ("<Area>", VokTestNarrow(entries.At(0)->placeholder.CStr()));
    EXPECT_EQ("<Job No>", VokTestNarrow(entries.At(1)->placeholder.CStr()));
    EXPECT_EQ("<AREA>", VokTestNarrow(entries.At(2)->placeholder.CStr()));
    EXPECT_EQ(1, entries.At(0)->terms.Count());
    EXPECT_EQ("#2 > <Job No> ", VokTestNarrow(entries.At(1)->terms.At(0)->CStr()));
}

TEST_F(UserFilterPromptTest, AnswersReplaceEveryPlaceholderOnOkOnly)
{
    DynPtrArray<FilterPromptEntry> previous(true);
    FilterPromptEntry* known = new FilterPromptEntry(VokText(u"<Job No>"), nullptr);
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
    ASSERT_EQ(3, previous.Count());
    EXPECT_EQ("14", VokTestNarrow(previous.At(1)->answer.CStr()));
}

TEST_F(UserFilterPromptTest, NoPlaceholdersAskNothing)
{
    for (int32_t c = 0; c < 2; ++c)
        maker.Table(0)->Column(c)->filterText = u"#1 < 3 & #1 > 1";
    EXPECT_TRUE(maker.AskFilterPrompts(nullptr, nullptr, nullptr));
}
