/*
 * Tests the editor for a table that maps a width and height to a product code. The editor works on
 * a sorted copy of the target table and writes it back only on Accept() or OK; edits to the copy
 * go through the view, which keeps the undo and redo stacks. Most tests call the editor directly
 * without a window, using a subclass that answers questions and holds its own clipboard text. The
 * last two run the real dialog to check the grid and editing in place.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Clipboard.h"
#include "database/ancillaries/ProductSizeEditor.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/tests/ModalSteps.h"

namespace {

// The editor without its window: questions are answered and the clipboard
// is a text of its own.
class SizeEditorProbe : public ProductSizeEditor
{
public:
    // The parent window is null. Tests that do not call Run() use the working table and the view
    // without a dialog.
    SizeEditorProbe(ProductSizeTable* target, bool readOnly = false)
        : ProductSizeEditor(nullptr, target, readOnly)
    {
    }

    // Lets a test prove that no question was asked, which the resulting rows alone would not show.
    int32_t questions = 0;
    bool answer = true;
    VokText clipboard;
    bool clipboardIsTable = false;

protected:
    bool AskYesNo(const VokText&, int32_t) override
    {
        ++questions;
        return answer;
    }
    // The flag reports whether the text is in table form. PasteRows() then splits at the list
    // separator only, so tabs stay part of the code.
    VokText ReadClipboard(bool& tableText) const override
    {
        tableText = clipboardIsTable;
        return clipboard;
    }
    // Writes to the same member that ReadClipboard() returns, so the system clipboard is left
    // untouched and a test can read what was cut.
    void WriteClipboard(const VokText& text) override { clipboard = text; }
};

// Position -1 appends, so the rows keep the order of the calls. A width or height of 0 stands for
// any size.
void AddRow(ProductSizeTable& table, double w, double h, const char16_t* code)
{
    table.maps.InsertAt(new ProductSizeMap(w, h, VokText(code)), -1);
}

std::vector<std::u16string> Codes(const ProductSizeTable& table)
{
    std::vector<std::u16string> codes;
    for (int32_t i = 0; i < table.Count(); ++i)
        codes.push_back(Text(table.maps.Items()[i]->productCode));
    return codes;
}

void Select(ProductSizeEditor& editor, std::initializer_list<int32_t> rows)
{
    DynArray<int32_t> chosen;
    for (int32_t row : rows)
        chosen.InsertAt(row, -1);
    editor.View().SelectRows(chosen);
}

} // namespace

TEST(ProductSizeEditorTest, OpensSortedAndOkStoresTheRowsAsShown)
{
    InstalledDatabase db;
    ProductSizeTable target;
    AddRow(target, 300, 150, u"D");
    AddRow(target, 200, 100, u"A");
    SizeEditorProbe editor(&target);
    // The constructor has already sorted the copy by size, 200 before 300, while the target keeps
    // D before A until Accept().
    EXPECT_EQ(Codes(editor.workingTable), (std::vector<std::u16string>{u"A", u"D"}));
    editor.InsertRow();
    EXPECT_EQ(Codes(target), (std::vector<std::u16string>{u"D", u"A"}));   // not yet
    EXPECT_EQ(editor.Accept(), 0);
    // The inserted row has an empty code and stays last, and the rows are stored in the order
    // shown.
    EXPECT_EQ(Codes(target), (std::vector<std::u16string>{u"A", u"D", u""}));

    // Read-only: nothing changes, OK still gives the sorted rows.
    SizeEditorProbe readOnly(&target, true);
    readOnly.InsertRow();
    Select(readOnly, {0});
    readOnly.DeleteRows();
    // This line would give a valid row in an editable table, so the unchanged count of 3 comes
    // from the read-only state and not from rejected text.
    readOnly.PasteText(VokText(u"1\t2\tX"), false);
    EXPECT_EQ(readOnly.workingTable.Count(), 3);
    EXPECT_EQ(readOnly.questions, 0);
    EXPECT_FALSE(readOnly.View().CanUndo());
    EXPECT_EQ(readOnly.Accept(), 0);
    EXPECT_EQ(Codes(target), (std::vector<std::u16string>{u"A", u"D", u""}));
}

TEST(ProductSizeEditorTest, EditsAreUndoStepsUpToAHundred)
{
    InstalledDatabase db;
    ProductSizeTable target;
    AddRow(target, 200, 100, u"A");
    SizeEditorProbe editor(&target);
    EditProductSizeView& view = editor.View();

    EXPECT_TRUE(view.StoreCell(0, EditProductSizeView::ColumnCode, VokText(u"B")));
    EXPECT_TRUE(view.StoreCell(0, EditProductSizeView::ColumnCode, VokText(u"B")));
    EXPECT_EQ(view.undoStack.Count(), 1);   // an unchanged value is no step
    // The text for "any" is stored as the number 0, and a stored 0 is shown as that text again.
    EXPECT_TRUE(view.StoreCell(0, EditProductSizeView::ColumnWidth, VokText(UiText(4315))));
    EXPECT_EQ(editor.workingTable.maps.At(0)->size.Width(), 0);
    EXPECT_EQ(Text(view.CellText(0, EditProductSizeView::ColumnWidth)), IdText(4315));
    EXPECT_TRUE(view.StoreCell(0, EditProductSizeView::ColumnHeight, VokText(u"125")));
    EXPECT_EQ(editor.workingTable.maps.At(0)->size.Height(), 125);

    // The first undo takes back the height and the second the width, which returns to 200. The
    // redo then applies the width step alone, giving 0 again.
    editor.UndoStep();
    editor.UndoStep();
    EXPECT_EQ(editor.workingTable.maps.At(0)->size.Width(), 200);
    EXPECT_EQ(view.redoStack.Count(), 2);
    editor.RedoStep();
    EXPECT_EQ(editor.workingTable.maps.At(0)->size.Width(), 0);
    editor.InsertRow();                        // a new step empties redo
    EXPECT_FALSE(view.CanRedo());

    // Each pass stores a different code and so adds a step. 120 steps on top of the earlier ones
    // exceed the limit, and the oldest are dropped.
    for (int32_t i = 0; i < 120; ++i) {
        VokText code;
        code.SetInteger(i, false);
        view.StoreCell(0, EditProductSizeView::ColumnCode, code);
    }
    EXPECT_EQ(view.undoStack.Count(), EditProductSizeView::MaxUndo);
    // Each entry holds the table as it was before its edit. Index 99 is the newest, made before
    // the last pass stored 119, so it still has 118.
    EXPECT_EQ(Text(view.undoStack.At(99)->maps.At(0)->productCode), u"118");
}

TEST(ProductSizeEditorTest, DeleteAsksAndCutCopiesFirst)
{
    InstalledDatabase db;
    ProductSizeTable target;
    AddRow(target, 100, 0, u"A");
    AddRow(target, 200, 0, u"B");
    AddRow(target, 300, 0, u"C");
    SizeEditorProbe editor(&target);
    editor.DeleteRows();
    EXPECT_EQ(editor.questions, 0);            // no selection: no question
    Select(editor, {0, 2});
    editor.answer = false;
    editor.DeleteRows();
    EXPECT_EQ(editor.workingTable.Count(), 3);
    editor.answer = true;
    // The texts are taken from the view before the cut because the rows are gone afterwards, and
    // they carry the number format that the clipboard text must use.
    const std::u16string first = Text(editor.View().CellText(0, 0));
    const std::u16string third = Text(editor.View().CellText(2, 0));
    editor.CutRows();
    EXPECT_EQ(Codes(editor.workingTable), (std::vector<std::u16string>{u"B"}));
    const std::u16string sep(1, Clipboard::Separator());
    // Rows 0 and 2 are copied although they are not adjacent. The height 0 is copied as the text
    // for "any", and a line break stands between the rows but not after the last.
    EXPECT_EQ(Text(editor.clipboard), first + sep + IdText(4315) + sep + u"A\n" + third + sep +
                                          IdText(4315) + sep + u"C");
    // One undo brings back both rows, so a cut of several rows is a single step.
    editor.UndoStep();
    EXPECT_EQ(editor.workingTable.Count(), 3);
}

TEST(ProductSizeEditorTest, PasteAddsARowPerLine)
{
    InstalledDatabase db;
    ProductSizeTable target;
    SizeEditorProbe editor(&target);
    const std::u16string sep(1, Clipboard::Separator());
    struct Case { std::u16string text; bool table; std::vector<double> widths; std::u16string code; };
    const Case cases[] = {
        {u"250\t125\tX", false, {250}, u"X"},
        // Empty lines add no rows.
        {u"250" + sep + u"125" + sep + u"X\n\n300\n", false, {250, 300}, u"X"},
        {u"\n \n", false, {}, u""},
        // Table text splits at the list separator only.
        {u"5" + sep + u"6" + sep + u"A\tB\tC", true, {5}, u"A\tB\tC"},
    };
    for (const Case& c : cases) {
        // Pasting adds to the rows already there, so the table is emptied before each case.
        editor.workingTable.Clear();
        editor.clipboard = VokText(c.text.c_str());
        editor.clipboardIsTable = c.table;
        editor.PasteRows();
        std::vector<double> widths;
        for (int32_t i = 0; i < editor.workingTable.Count(); ++i)
            widths.push_back(editor.workingTable.maps.At(i)->size.Width());
        EXPECT_EQ(widths, c.widths) << editor.workingTable.Count();
        if (editor.workingTable.Count() > 0) {
            EXPECT_EQ(Text(editor.workingTable.maps.At(0)->productCode), c.code);
        }
    }
    // A trailing empty line leaves the lookups as they were.
    editor.workingTable.Clear();
    editor.PasteText(VokText(u"250\t125\tX\n300\t0\tY\n\n"), false);
    EXPECT_EQ(editor.workingTable.Count(), 2);
    EXPECT_EQ(Text(editor.workingTable.Lookup(250, 125)), u"X");
    // The row 300 by 0 matches height 40 because 0 accepts any height. A row made from the
    // trailing empty line could have changed these lookups.
    EXPECT_EQ(Text(editor.workingTable.Lookup(300, 40)), u"Y");
    editor.workingTable.Clear();
    // Only the first three fields are used, and the fourth is dropped without rejecting the line.
    editor.PasteText(VokText(u"250\t125\tX\textra"), false);
    ASSERT_EQ(editor.workingTable.Count(), 1);
    EXPECT_EQ(editor.workingTable.maps.At(0)->size.Height(), 125);
    EXPECT_EQ(Text(editor.workingTable.maps.At(0)->productCode), u"X");
    EXPECT_FALSE(editor.View().CanUndo());     // paste is no undo step
}

TEST(ProductSizeEditorTest, WindowShowsTheGridAndReadOnlyDisablesIt)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        ProductSizeTable target;
        AddRow(target, 300, 150, u"D");
        AddRow(target, 200, 100, u"A");
        // The editable pass opens on D, A and stores A, D through OK, so the read-only pass starts
        // from rows already in order.
        for (bool readOnly : {false, true}) {
            int32_t rows = -1, columns = -1;
            bool enabled = false;
            std::u16string first;
            SizeEditorProbe dialog(&target, readOnly);
            ModalSteps steps({[&] {
                HWND h = dialog.Handle();
                HWND grid = GetDlgItem(h, ProductSizeEditor::IdGrid);
                rows = int32_t(ListView_GetItemCount(grid));
                columns = int32_t(Header_GetItemCount(ListView_GetHeader(grid)));
                enabled = IsWindowEnabled(grid) != 0;
                WCHAR text[64] = {};
                // Column 2 is the code, so reading A in row 0 shows that the grid displays the
                // sorted copy.
                ListView_GetItemText(grid, 0, 2, text, 64);
                first = reinterpret_cast<const char16_t*>(text);
                ModalSteps::Click(h, IDOK);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
            EXPECT_TRUE(dialog.IsAccepted());
            EXPECT_EQ(rows, 2);
            EXPECT_EQ(columns, 3);
            EXPECT_EQ(first, u"A");
            EXPECT_EQ(enabled, !readOnly);
        }
        EXPECT_EQ(Codes(target), (std::vector<std::u16string>{u"A", u"D"}));
    }
    delete app;
}

TEST(ProductSizeEditorTest, CellsEditInPlaceWithTheAnyChoiceAndEnterOrEscapeEndTheEdit)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        ProductSizeTable target;
        AddRow(target, 200, 100, u"A");
        SizeEditorProbe dialog(&target);
        std::u16string choice;
        bool codeEditor = false, stillOpen = false;
        // Two steps are needed because the first ends with the dialog still open. With no cell
        // editor left, the OK in the second one closes it.
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            ASSERT_TRUE(dialog.BeginCellEdit(0, EditProductSizeView::ColumnWidth));
            HWND editor = dialog.CellEditor();
            WCHAR item[64] = {};
            SendMessageW(editor, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
            choice = reinterpret_cast<const char16_t*>(item);
            SetWindowTextW(editor, item);
            // IDOK is what Enter sends to a dialog. While a cell editor is open it ends that edit
            // instead of closing the window.
            ModalSteps::Click(h, IDOK);   // Enter stores the cell and keeps the dialog
            ASSERT_TRUE(dialog.BeginCellEdit(0, EditProductSizeView::ColumnCode));
            WCHAR name[16] = {};
            GetClassNameW(dialog.CellEditor(), name, 16);
            codeEditor = lstrcmpiW(name, reinterpret_cast<LPCWSTR>(u"Edit")) == 0;
            SetWindowTextW(dialog.CellEditor(), reinterpret_cast<LPCWSTR>(u"B"));
            // Starting on another cell stores the open one: the code B is kept although no Enter
            // was sent for it.
            ASSERT_TRUE(dialog.BeginCellEdit(0, EditProductSizeView::ColumnHeight));
            SetWindowTextW(dialog.CellEditor(), reinterpret_cast<LPCWSTR>(u"999"));
            ModalSteps::Click(h, IDCANCEL);   // Escape drops the edit only
            stillOpen = IsWindowVisible(h) != 0 && dialog.CellEditor() == nullptr;
        }, [&] { ModalSteps::Click(dialog.Handle(), IDOK); }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_TRUE(steps.AllDone());
        EXPECT_TRUE(dialog.IsAccepted());
        EXPECT_EQ(choice, IdText(4315));
        EXPECT_TRUE(codeEditor);
        EXPECT_TRUE(stillOpen);
        // The two steps are the width and the code. The abandoned 999 leaves no step, and the
        // height stays 100.
        EXPECT_EQ(dialog.View().undoStack.Count(), 2);
        ASSERT_EQ(target.Count(), 1);
        EXPECT_EQ(target.maps.At(0)->size.Width(), 0);
        EXPECT_EQ(target.maps.At(0)->size.Height(), 100);
        EXPECT_EQ(Text(target.maps.At(0)->productCode), u"B");
    }
    delete app;
}
