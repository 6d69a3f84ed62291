// The item organiser under the X server: the job's items grouped by their
// value, greatest first; dragging and entering values renumber them; the
// values stay only when the dialog closes with OK; the settings file.
#include "gui/tests/ControlFixture.h"
#include "gui/tests/ModalSteps.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/resources/VokResources.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "job/jobviews/ItemOrgEditor.h"
#include "job/jobviews/ItemOrgInfo.h"
#include "job/jobviews/ItemOrgView.h"
#include "job/jobviews/JobItemView.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/TextObject.h"
#include "testing/VokTestFolder.h"
#include "testing/VokTestPicture.h"

namespace {

using Groups = std::vector<std::pair<std::u16string, int>>;

std::vector<int32_t> s_answers;

// The texts the organiser shows, so that its picture reads as it would.
const char16_t* OrganiserText(int32_t id)
{
    switch (id) {
    case 5347: return u"Item Organiser";
    case 5348: return u"Group by";
    case 1772: return u"Customise...";
    case 1786: return u"Close";
    case 1226: return u"Item Number";
    case 1212: return u"Description";
    case 1238: return u"Quantity";
    case 2362: return u"Item Specification";
    case 7657: return u"Item End Size";
    case 1213: return u"Item Material";
    case 5370: return u"Item Structure Type";
    case 3474: return u"Item Scan Count";
    default: return nullptr;
    }
}

// The item fields with their detail, cost and silencer groups: both
// grouping attributes among them.
const uint32_t kDictionaryWord = 0x1 | 0x20 | 0x10 | 0x1000000;

int32_t AnswerBox(const UiMessageRequest&)
{
    if (s_answers.empty())
        return IDNO;
    const int32_t answer = s_answers.front();
    s_answers.erase(s_answers.begin());
    return answer;
}

class ItemOrganiserTest : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // The dictionary as the other tests left it comes back afterwards.
        DataDictionary& dictionary = DataDictionary::Instance();
        for (int32_t i = 0; i < dictionary.Count(); ++i)
            m_oldDictionary.InsertAt(dictionary.At(i)->Clone(), -1);
        m_oldTexts = SetUiTextSource(&OrganiserText);
        BuildDataDictionary(kDictionaryWord);
        m_oldHandler = SetUiMessageHandler(&AnswerBox);
        s_answers.clear();
    }
    void TearDown() override
    {
        delete editor;
        editor = nullptr;
        SetUiMessageHandler(m_oldHandler);
        SetUiTextSource(m_oldTexts);
        DataDictionary& dictionary = DataDictionary::Instance();
        dictionary.Clear();
        for (int32_t i = 0; i < m_oldDictionary.Count(); ++i)
            dictionary.Add(m_oldDictionary.Items()[i]);
        m_oldDictionary.Clear();
        ControlFixture::TearDown();
    }

    void MakeJob(std::vector<int32_t> values)
    {
        int n = 1;
        for (int32_t value : values) {
            ItemStruct* item = new ItemStruct();
            item->number.Format(u"%d", n++);
            item->description = u"Straight duct";
            item->quantity = 1;
            item->structureType = value;
            item->scanCount = 100 + value;
            job.items.InsertAt(item, -1);
        }
    }
    ItemStruct* JobItem(int i) { return job.items.Items()[i]; }

    ItemOrgView* Open()
    {
        delete editor;
        editor = new ItemOrgEditor(nullptr, &job);
        editor->SetSettingsPath(VokText(settings.c_str()));
        editor->Run(false);
        ShowWindow(editor->Handle(), SW_SHOW);
        MoveWindow(editor->Handle(), 0, 0, 760, 460, TRUE);
        Pump();
        return editor->View();
    }

    Groups GroupsShown()
    {
        Groups groups;
        ItemOrgView* view = editor->View();
        for (int32_t r = 0; r < view->GetRowCount(); ++r) {
            ReportListViewItem* row = view->GetItem(r);
            if (row->IsGroup())
                groups.emplace_back(std::u16string(row->text.CStr()), 0);
            else if (!groups.empty())
                ++groups.back().second;
        }
        return groups;
    }
    int32_t RowOf(ItemStruct* item)
    {
        for (int32_t r = 0; r < editor->View()->GetRowCount(); ++r)
            if (editor->View()->RowItem(r) == item)
                return r;
        return -1;
    }
    std::u16string GroupOf(ItemStruct* item)
    {
        ItemOrgView* view = editor->View();
        ReportListViewGroup* group = view->FindGroup(view->GetItem(RowOf(item))->group);
        return group ? std::u16string(group->text.CStr()) : std::u16string();
    }
    LPARAM RowPoint(int32_t row, int dx = 0, int dy = 0)
    {
        const IntRect rect = editor->View()->GetRowRect(row);
        return MAKELPARAM(rect.left + 40 + dx, (rect.top + rect.bottom) / 2 + dy);
    }
    void Mouse(UINT message, LPARAM at, WPARAM keys = 0)
    {
        PostMessageW(editor->View()->Handle(), message, keys, at);
        Pump();
    }
    void Click(int32_t row, WPARAM keys = 0)
    {
        Mouse(WM_LBUTTONDOWN, RowPoint(row), MK_LBUTTON | keys);
        Mouse(WM_LBUTTONUP, RowPoint(row), keys);
    }
    void Drag(int32_t from, int32_t to)
    {
        Mouse(WM_LBUTTONDOWN, RowPoint(from), MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, RowPoint(from, 12, 12), MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, RowPoint(to), MK_LBUTTON);
        Mouse(WM_LBUTTONUP, RowPoint(to), 0);
    }
    // Command 200 with the value typed into the prompt and OK pressed.
    bool EnterValue(const char16_t* value)
    {
        ModalSteps steps({ [value] {
            HWND dialog = ModalSteps::FindDialogWithItem(IDC_VALUEPROMPT_PROMPT);
            HWND combo = GetDlgItem(dialog, IDC_VALUEPROMPT_COMBO);
            SetWindowTextW(combo, reinterpret_cast<const WCHAR*>(value));
            ModalSteps::Click(dialog, IDOK);
        } });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDC_VALUEPROMPT_PROMPT) != nullptr; });
        SendMessageW(editor->View()->Handle(), WM_COMMAND, ItemOrgView::CmdMoveTo, 0);
        Pump();
        return steps.AllDone() && !steps.Rescued();
    }

    ManualNestJob job;
    ItemOrgEditor* editor = nullptr;
    VokTestFolder folder{"itemorg"};
    std::u16string settings = folder.Path(u"odetail.vok");
    UiMessageHandler m_oldHandler = nullptr;
    UiTextSource m_oldTexts = nullptr;
    DynPtrArray<TextObject> m_oldDictionary{false};
};

// One group per value, greatest first in natural order, each with its items.
TEST_F(ItemOrganiserTest, GroupsTheItemsByValueGreatestFirst)
{
    struct Case
    {
        std::vector<int32_t> values;
        Groups groups;
    };
    const std::vector<Case> cases = {
        {{1, 1, 2}, {{u"2", 1}, {u"1", 2}}},
        {{10, 9, 100}, {{u"100", 1}, {u"10", 1}, {u"9", 1}}},
    };
    for (const Case& c : cases) {
        delete editor;
        editor = nullptr;
        job.items.DeleteAll();
        MakeJob(c.values);
        Open();
        EXPECT_EQ(c.groups, GroupsShown());
    }
    // The other attribute chosen in the combo box regroups the rows.
    HWND combo = GetDlgItem(editor->Handle(), ItemOrgEditor::IdGroupBy);
    ASSERT_EQ(2, SendMessageW(combo, CB_GETCOUNT, 0, 0));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(editor->Handle(), WM_COMMAND, MAKEWPARAM(ItemOrgEditor::IdGroupBy, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(359, editor->View()->GroupAttribute());
    EXPECT_EQ((Groups{{u"200", 1}, {u"110", 1}, {u"109", 1}}), GroupsShown());
}

// A drag from a selected row onto a row of another group gives the selected
// items that group's number; a press on an unselected row, or a movement
// of 4 pixels or less, starts none.
TEST_F(ItemOrganiserTest, DraggingSelectedItemsOntoAnotherGroupRenumbersThem)
{
    MakeJob({1, 1, 2});
    ItemOrgView* view = Open();
    ItemStruct* first = JobItem(0);
    ItemStruct* target = JobItem(2);

    // Unselected: the press selects, no drag.
    Mouse(WM_LBUTTONDOWN, RowPoint(RowOf(first)), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, RowPoint(RowOf(first), 10, 10), MK_LBUTTON);
    EXPECT_FALSE(view->IsDragging());
    Mouse(WM_LBUTTONUP, RowPoint(RowOf(target)), 0);
    EXPECT_EQ(1, first->structureType);

    view->Select(-1, 0);
    Click(RowOf(first));
    ASSERT_EQ(1, view->GetSelectedCount());
    Mouse(WM_LBUTTONDOWN, RowPoint(RowOf(first)), MK_LBUTTON);
    EXPECT_TRUE(view->IsArmed());
    Mouse(WM_MOUSEMOVE, RowPoint(RowOf(first), 4, 4), MK_LBUTTON);
    EXPECT_FALSE(view->IsDragging());
    Mouse(WM_MOUSEMOVE, RowPoint(RowOf(first), 5, 4), MK_LBUTTON);
    EXPECT_TRUE(view->IsDragging());
    Mouse(WM_MOUSEMOVE, RowPoint(RowOf(target)), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, RowPoint(RowOf(target)), 0);
    EXPECT_FALSE(view->IsArmed());
    EXPECT_EQ(2, first->structureType);
    EXPECT_EQ(u"2", GroupOf(first));
    EXPECT_EQ(1, JobItem(1)->structureType);
    EXPECT_EQ((Groups{{u"2", 2}, {u"1", 1}}), GroupsShown());

    // A drop on the own group changes nothing.
    Drag(RowOf(first), RowOf(target));
    EXPECT_EQ(2, first->structureType);

    EXPECT_TRUE(VokTestWritePicture(editor->Handle(), "item-organiser.png"));
    ModalSteps::Click(editor->Handle(), ItemOrgEditor::IdClose);
    Pump();
    EXPECT_TRUE(editor->IsAccepted());
    DynPtrArray<ItemStruct> changed(false);
    ASSERT_EQ(1, editor->GetChangedItems(changed));
    EXPECT_EQ(first, changed.Items()[0]);
    EXPECT_EQ(2, first->structureType);
}

// While dragging, the pointer above the rows scrolls the list up a line and
// below them down a line; the drop there moves nothing.
TEST_F(ItemOrganiserTest, DraggingPastTheRowsScrollsTheList)
{
    MakeJob(std::vector<int32_t>(60, 1));
    ItemOrgView* view = Open();
    const int32_t last = view->GetRowCount() - 1;
    // The list was sized after it was filled: its scroll range must hold.
    EXPECT_EQ(1, view->EnsureVisible(last));
    Pump();
    const int32_t bottom = view->GetScrollPositions().y;
    ASSERT_GT(bottom, 0);
    Click(last);
    ASSERT_EQ(1, view->GetSelectedCount());
    const IntRect area = view->GetRowsArea();
    Mouse(WM_LBUTTONDOWN, RowPoint(last), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, MAKELPARAM(60, area.top - 2), MK_LBUTTON);
    ASSERT_TRUE(view->IsDragging());
    EXPECT_LT(view->GetScrollPositions().y, bottom);
    const int32_t up = view->GetScrollPositions().y;
    Mouse(WM_MOUSEMOVE, MAKELPARAM(60, area.bottom + 2), MK_LBUTTON);
    EXPECT_GT(view->GetScrollPositions().y, up);
    Mouse(WM_LBUTTONUP, MAKELPARAM(60, area.bottom + 2), 0);
    EXPECT_FALSE(view->IsArmed());
    EXPECT_EQ(nullptr, GetCapture());
    for (int32_t i = 0; i < job.items.Count(); ++i)
        EXPECT_EQ(1, JobItem(i)->structureType);
}

// An entered value that names no group makes one in its place in the
// order; one that does asks whether to insert: Yes renumbers every item
// from the value on, No moves the items into the group.
TEST_F(ItemOrganiserTest, EnteringAValueMovesOrInsertsTheSelectedItems)
{
    MakeJob({3, 2, 1, 2});
    ItemOrgView* view = Open();
    Click(RowOf(JobItem(2)));
    ASSERT_TRUE(EnterValue(u"7"));
    EXPECT_EQ(7, JobItem(2)->structureType);
    EXPECT_EQ((Groups{{u"7", 1}, {u"3", 1}, {u"2", 2}, {u"1", 0}}), GroupsShown());

    // Yes: the selected item takes 2, every other item of 2 or more grows by one.
    view->Select(-1, 0);
    Click(RowOf(JobItem(0)));
    s_answers = {IDYES};
    ASSERT_TRUE(EnterValue(u"2"));
    EXPECT_EQ(2, JobItem(0)->structureType);
    EXPECT_EQ(3, JobItem(1)->structureType);
    EXPECT_EQ(8, JobItem(2)->structureType);
    EXPECT_EQ(3, JobItem(3)->structureType);
    EXPECT_EQ((Groups{{u"8", 1}, {u"3", 2}, {u"2", 1}}), GroupsShown());
    EXPECT_EQ(1, view->GetSelectedCount());
    EXPECT_EQ(JobItem(0), view->RowItem(view->FindRow(view->GetSelectedItem(0))));

    // No: the item only moves into the group.
    s_answers = {IDNO};
    ASSERT_TRUE(EnterValue(u"8"));
    EXPECT_EQ(8, JobItem(0)->structureType);
    EXPECT_EQ(3, JobItem(1)->structureType);
    EXPECT_EQ(u"8", GroupOf(JobItem(0)));

    // A value without a number changes nothing.
    ASSERT_TRUE(EnterValue(u"none"));
    EXPECT_EQ(8, JobItem(0)->structureType);

    SendMessageW(editor->Handle(), WM_COMMAND, IDOK, 0);
    Pump();
    DynPtrArray<ItemStruct> changed(false);
    EXPECT_EQ(4, editor->GetChangedItems(changed));
}

// Closing without OK gives every item its old value back and reports no
// change; the settings are saved either way and come back on opening.
TEST_F(ItemOrganiserTest, ClosingWithoutOkLeavesTheItemsAsTheyWere)
{
    MakeJob({1, 1, 2});
    ItemOrgView* view = Open();
    Click(RowOf(JobItem(0)));
    Drag(RowOf(JobItem(0)), RowOf(JobItem(2)));
    ASSERT_EQ(2, JobItem(0)->structureType);
    HWND combo = GetDlgItem(editor->Handle(), ItemOrgEditor::IdGroupBy);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(editor->Handle(), WM_COMMAND, MAKEWPARAM(ItemOrgEditor::IdGroupBy, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    view->SetColumnWidth(0, 250);

    PostMessageW(editor->Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(editor->IsAccepted());
    EXPECT_EQ(1, JobItem(0)->structureType);
    EXPECT_EQ(101, JobItem(0)->scanCount);
    DynPtrArray<ItemStruct> changed(false);
    EXPECT_EQ(0, editor->GetChangedItems(changed));

    ItemOrgInfo saved;
    ASSERT_TRUE(saved.Load(VokText(settings.c_str())));
    EXPECT_EQ(359, saved.groupAttribute);
    ASSERT_EQ(6, saved.columns.Count());
    EXPECT_DOUBLE_EQ(2.5, saved.columns.At(0)->width);
    Open();
    EXPECT_EQ(359, editor->View()->GroupAttribute());
    EXPECT_EQ(250, editor->View()->GetColumnWidth(0));
}

// The columns button edits the columns in the property dialog: Cancel keeps
// them, OK gives them to the list and saves them.
TEST_F(ItemOrganiserTest, TheColumnsButtonEditsTheColumns)
{
    MakeJob({1, 2});
    ItemOrgView* view = Open();
    ASSERT_EQ(6, view->GetColumnCount());
    for (const int32_t button : {int32_t(IDCANCEL), int32_t(IDOK)}) {
        DeleteFileW(reinterpret_cast<LPCWSTR>(settings.c_str()));
        ModalSteps steps({ [button] {
            ModalSteps::Click(ModalSteps::FindDialogWithItem(IDCANCEL), button);
        } });
        steps.WaitFor([] { return ModalSteps::FindDialogWithItem(IDCANCEL) != nullptr; });
        PostMessageW(editor->Handle(), WM_COMMAND, MAKEWPARAM(ItemOrgEditor::IdColumns, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(editor->Handle(), ItemOrgEditor::IdColumns)));
        Pump();
        EXPECT_TRUE(steps.AllDone());
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(6, view->GetColumnCount());
        EXPECT_EQ(6, view->Columns().Count());
        EXPECT_EQ((Groups{{u"2", 1}, {u"1", 1}}), GroupsShown());
        EXPECT_EQ(button == IDOK, GetFileAttributesW(reinterpret_cast<LPCWSTR>(settings.c_str())) !=
                                      INVALID_FILE_ATTRIBUTES);
    }
}

// No file, a damaged one, or one naming an unknown attribute: grouped by
// 5075 with the six default columns; a file cut short keeps what it read.
TEST_F(ItemOrganiserTest, TheSettingsFileFallsBackToTheDefaults)
{
    const std::vector<int32_t> defaults = {20, 3, 29, 19, 5171, 5};
    auto columnsOf = [](ItemOrgInfo& info) {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < info.columns.Count(); ++i)
            ids.push_back(info.columns.At(i)->FieldId());
        return ids;
    };
    const VokText path(settings.c_str());
    ItemOrgInfo missing;
    missing.groupAttribute = 359;
    missing.Load(path);
    EXPECT_EQ(5075, missing.groupAttribute);
    EXPECT_EQ(defaults, columnsOf(missing));
    EXPECT_DOUBLE_EQ(1.4, missing.columns.At(0)->width);
    EXPECT_EQ(1, missing.columns.At(2)->GetAlignment());

    // Written and read back.
    ItemOrgInfo stored;
    stored.SetDefaults();
    stored.groupAttribute = 359;
    stored.columns.RemoveField(3);
    ASSERT_TRUE(stored.Save(path));
    ItemOrgInfo read;
    EXPECT_TRUE(read.Load(path));
    EXPECT_EQ(359, read.groupAttribute);
    EXPECT_EQ((std::vector<int32_t>{20, 29, 19, 5171, 5}), columnsOf(read));

    // Damaged: garbage in place of the object.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(settings.c_str()), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    const char garbage[] = "not a settings file at all, just some words";
    DWORD written = 0;
    WriteFile(file, garbage, sizeof garbage - 1, &written, nullptr);
    CloseHandle(file);
    ItemOrgInfo damaged;
    damaged.groupAttribute = 359;
    EXPECT_FALSE(damaged.Load(path));
    EXPECT_EQ(5075, damaged.groupAttribute);
    EXPECT_EQ(defaults, columnsOf(damaged));
}

} // namespace
