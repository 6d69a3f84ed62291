/*
 * Shows the dims of a pattern, or the saved values of an item without one, as rows of editable
 * cells. SetPattern and SetItem rebuild the box from nothing: they drop the cells, set the
 * columns, fill the rows and end in Load. For a pattern the cells work on copies in workingValues,
 * which Load converts into the chosen units and Save converts back into the dims; for an item they
 * work straight on its saved values. Button presses are posted and handled later, and a handler
 * that rebuilds the rows calls Save first, or typed values would be lost.
 */
#include "job/itemprops/EnterDims.h"

#include "core/UiText.h"
#include "database/LocalSettings.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/cad/CatLibList.h"
#include "gui/dataviews/OptionRealCell.h"
#include "gui/dataviews/TextButtonCell.h"
#include "gui/dataviews/ValueCells.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternDimPropertiesDlg.h"

namespace {

const int32_t kDimsNameCaption = 351;
const int32_t kDimsValueCaption = 135;
const int32_t kDimsUnitsLabel = 5374;
const int32_t kDimsOwnSystem = 1604;
const int32_t kDimsMetric = 348;
const int32_t kDimsImperial = 349;
const double kDimsLimit = 2147483647.0;
const int32_t kDimsPropertiesTitle = 2620;

// The smaller of the two setup figures becomes the maximum: 5 places with at most 3 gives 3.
// Without a database the range stays at 0 to 3 decimals.
void DimsNumberFormat(int32_t& minDecimals, int32_t& maxDecimals)
{
    minDecimals = 0;
    maxDecimals = 3;
    if (VokDatabase* db = VokDatabase::Get()) {
        int32_t places = 0, most = 0;
        db->setup.GetDecimalPlaces(places, most);
        maxDecimals = places > most ? most : places;
    }
}

bool DimsSetupImperial()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

} // namespace

EnterDims::EnterDims(Window* parent, const RECT& rect, wFont* font, int32_t controlId,
                     Pattern* patternIn, bool captionsIn, bool letterButtonsIn, bool readOnlyIn)
    : MultiBox(parent, rect, controlId, font)
{
    Init(letterButtonsIn);
    SetPattern(patternIn, captionsIn, readOnlyIn);
}

EnterDims::EnterDims(DialogFrame* dialog, int32_t controlId, wFont* font, ItemStruct* itemIn,
                     bool captionsIn, bool readOnlyIn)
    : MultiBox(dialog, controlId, font)
{
    // An item with a pattern shows that pattern's dims, without letter buttons. A null item goes
    // to SetItem, which leaves the box without columns.
    Init(false);
    if (itemIn && itemIn->HasPattern())
        SetPattern(itemIn->pattern, captionsIn, readOnlyIn);
    else
        SetItem(itemIn, captionsIn, readOnlyIn);
}

EnterDims::~EnterDims()
{
    // The cells refer to the values: they go first.
    Clear();
    for (HBITMAP bitmap : {addBitmap, deleteBitmap, lockedBitmap, unlockedBitmap})
        if (bitmap)
            DeleteObject(bitmap);
}

void EnterDims::Init(bool letterButtonsIn)
{
    letterButtons = letterButtonsIn ? 1 : 0;
    unitChoice = 0;
    AddCellChangedHandler([this](int32_t column, int32_t row) { Changed(column, row); });
}

void EnterDims::LoadBitmaps(bool lockBitmaps)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    auto load = [module](HBITMAP& bitmap, int32_t id) {
        if (!bitmap)
            bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    };
    if (lockBitmaps) {
        load(lockedBitmap, BitmapLocked);
        load(unlockedBitmap, BitmapUnlocked);
    } else {
        load(addBitmap, BitmapAdd);
        load(deleteBitmap, BitmapDelete);
    }
}

bool EnterDims::SetPattern(Pattern* patternIn, bool captionsIn, bool readOnlyIn)
{
    if (letterButtons)
        LoadBitmaps(true);
    SuspendRedraw(true);
    // The cells hold pointers into the arrays below, so they are removed before the arrays are
    // emptied. unitChoice is left alone, so a rebuild keeps the units the user chose.
    Clear();
    rowDims.RemoveAll();
    workingValues.RemoveAll();
    shownValues.RemoveAll();
    item = nullptr;
    pattern = patternIn;
    captions = captionsIn ? 1 : 0;
    readOnly = readOnlyIn ? 1 : 0;
    if (pattern) {
        AddColumns();
        FillRows();
    } else {
        SetColumns(nullptr, 0);
    }
    SuspendRedraw(false);
    return pattern != nullptr;
}

bool EnterDims::SetItem(ItemStruct* itemIn, bool captionsIn, bool readOnlyIn)
{
    LoadBitmaps(false);
    SuspendRedraw(true);
    Clear();
    rowDims.RemoveAll();
    workingValues.RemoveAll();
    shownValues.RemoveAll();
    pattern = nullptr;
    item = itemIn;
    captions = captionsIn ? 1 : 0;
    readOnly = readOnlyIn ? 1 : 0;
    if (item) {
        AddColumns();
        FillItemRows();
    } else {
        SetColumns(nullptr, 0);
    }
    SuspendRedraw(false);
    return item != nullptr;
}

void EnterDims::AddColumns()
{
    // Four is the widest layout, a pattern with letter buttons. Both pattern layouts add up to
    // 100: 10 + 48 + 32 + 10 or 10 + 58 + 32. The order of the columns has to match the Col
    // constants the rows are filled by.
    MultiBoxColumn columns[4];
    int32_t count = 0;
    auto add = [&](int32_t width, int32_t alignment, const char16_t* caption) {
        columns[count].width = width;
        columns[count].alignment = alignment;
        columns[count].title = captions && caption ? caption : u"";
        ++count;
    };
    if (pattern) {
        add(10, 0, nullptr);
        add(letterButtons ? 48 : 58, 1, UiText(kDimsNameCaption));
        add(32, 0, UiText(kDimsValueCaption));
        if (letterButtons)
            add(10, 0, nullptr);
    } else {
        add(20, 0, u"Dim");
        add(70, 1, UiText(kDimsValueCaption));
        if (!readOnly)
            add(10, 0, nullptr);
    }
    SetColumns(columns, count);
}

bool EnterDims::IsCatalogueControlled(const PatternDim* dim) const
{
    ItemStruct* owner = pattern ? pattern->GetItem() : nullptr;
    CatLibList* list = owner ? owner->product : nullptr;
    if (!list || !dim)
        return false;
    for (int32_t i = 0; i < list->dimDefs.Count(); ++i) {
        const DimOptDef* def = list->dimDefs.Items()[i];
        if (def && def->number == dim->id)
            return true;
    }
    return false;
}

void EnterDims::FillRows()
{
    unitTexts.DeleteAll();
    const bool imperial = DimsSetupImperial();
    VokText own;
    // Entry 0 names the setup's own system and entry 1 the other one; unitChoice holds that
    // number.
    own.Format(u"%s (%s)", UiText(kDimsOwnSystem), UiText(imperial ? kDimsImperial : kDimsMetric));
    unitTexts.InsertAt(new VokText(own), -1);
    unitTexts.InsertAt(new VokText(UiText(imperial ? kDimsMetric : kDimsImperial)), -1);

    int32_t tab = 0;
    // The units take row 0, so dim i stands in row i + 1; Load and RowDim count on that shift.
    InsertRows(0, 1);
    SetCell(ColName, 0, new StaticTextCell(this, UiText(kDimsUnitsLabel)));
    UnsortedCell* units = new UnsortedCell(this, &unitChoice, unitTexts, tab++);
    if (readOnly)
        units->SetReadOnly(true);
    SetCell(ColValue, 0, units);

    // A locked dim is listed when its lock can be undone here.
    const int32_t n = pattern->AssignDimLetters(letterButtons != 0);
    for (int32_t c = 0; c < n; ++c)
        if (PatternDim* dim = pattern->GetLetteredDim(c))
            rowDims.InsertAt(dim, -1);
    // The cells keep the addresses of the values: the list is complete first.
    for (int32_t i = 0; i < rowDims.Count(); ++i) {
        workingValues.InsertAt(0.0, -1);
        shownValues.InsertAt(0.0, -1);
    }

    int32_t minDecimals = 0, maxDecimals = 3;
    DimsNumberFormat(minDecimals, maxDecimals);
    for (int32_t i = 0; i < rowDims.Count(); ++i) {
        PatternDim* dim = rowDims.At(i);
        const bool catalogue = IsCatalogueControlled(dim);
        const int32_t row = InsertRows(-1, 1);
        VokText letter;
        letter.AppendChar(dim->GetLetter());
        if (letterButtons) {
            TextButtonCell* button = new TextButtonCell(this, letter, row);
            if (dim->HasLinkedValue())
                button->SetColours(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 0));
            SetCell(ColLetter, row, button);
        } else {
            SetCell(ColLetter, row, new StaticTextCell(this, letter.CStr()));
        }
        SetCell(ColName, row, new StaticTextCell(this, dim->GetDisplayName(false).CStr()));

        BoundCell* value = nullptr;
        // The flag is set in the dim itself, so a linked dim gets the option cell even without
        // choices of its own and can offer its table or formula.
        if (dim->HasLinkedValue())
            dim->hasChoices = 1;
        if (dim->hasChoices) {
            OptionRealCell* cell = new OptionRealCell(this, &workingValues.At(i), -kDimsLimit,
                                                      kDimsLimit, minDecimals, maxDecimals, false,
                                                      tab++);
            // A choice is stored as a number in the same place as a length: choice 2 is ChoiceBase
            // + 2. Load and Save tell the two apart by that base and leave choice codes
            // unconverted.
            for (int32_t k = 0; k < dim->choices.Count(); ++k)
                cell->AddChoice(VokText(UiText(dim->choices.At(k))), ChoiceBase + k);
            if (dim->HasTableLink())
                cell->AddChoice(VokText(UiText(PatternDim::TextTableValue)), TableChoice);
            if (dim->HasFormula())
                cell->AddChoice(VokText(UiText(PatternDim::TextFormulaValue)), FormulaChoice);
            value = cell;
        } else {
            value = new RealCell(this, &workingValues.At(i), -kDimsLimit, kDimsLimit, minDecimals,
                                 maxDecimals, false, tab++);
        }
        // A value shown rounded and left alone goes back as it was.
        value->SetKeepUnchangedReal(1);
        // With letter buttons a lock alone does not bar editing, since the button that undoes it
        // is in the same row. A dim the catalogue controls stays read only and gets no lock
        // button.
        const bool locked = dim->IsLocked();
        if (readOnly || dim->status == PatternDim::Display || (locked && !letterButtons) ||
            catalogue)
            value->SetReadOnly(true);
        SetCell(ColValue, row, value);

        if (letterButtons && !catalogue)
            SetCell(ColLock, row,
                    new ToggleButtonCell(this, &dim->lockInfo.locked, unlockedBitmap,
                                         lockedBitmap, tab++));
    }
    Load();
}

void EnterDims::FillItemRows()
{
    int32_t minDecimals = 0, maxDecimals = 3;
    DimsNumberFormat(minDecimals, maxDecimals);
    DynArray<double>& values = item->savedDimValues;
    int32_t tab = 0;
    for (int32_t i = 0; i < values.Count(); ++i) {
        const int32_t row = InsertRows(-1, 1);
        VokText number;
        number.SetInteger(i + 1);
        SetCell(ColNumber, row, new StaticTextCell(this, number.CStr()));
        // The cell points into the item's own list, so a typed value needs no conversion or
        // copying back. Code that adds or removes entries has to rebuild the rows, as the elements
        // may move.
        RealCell* cell = new RealCell(this, &values.At(i), -kDimsLimit, kDimsLimit, minDecimals,
                                      maxDecimals, false, tab++);
        if (readOnly)
            cell->SetReadOnly(true);
        SetCell(ColItemValue, row, cell);
        if (!readOnly)
            SetCell(ColDelete, row, new ButtonCell(this, deleteBitmap, row));
    }
    if (!readOnly) {
        // The add button has the last row to itself, which is how OnButtonPressed knows it; with 3
        // values it is row 3.
        const int32_t row = InsertRows(-1, 1);
        // Without its bitmap the add button reads "+".
        if (addBitmap)
            SetCell(ColNumber, row, new ButtonCell(this, addBitmap, row));
        else
            SetCell(ColNumber, row, new TextButtonCell(this, VokText(u"+"), row));
    }
    Load();
}

bool EnterDims::FeetInchesSetting()
{
    VokDatabase* db = VokDatabase::Get();
    const int32_t* value = db ? db->localSettings.GetValuePtr(5, 0) : nullptr;
    return value && *value != 0;
}

// Gives the unit a value is stored in and the one it is shown in. Equal units, or the pair of
// zeros for a number that is not a length, mean no conversion. GetDimUnits passes large as false,
// so a length in the own system gets the setup's length unit twice, and in the other system
// MetricLength with ImperialLength, or the reverse in an imperial setup.
EnterDims::Units EnterDims::DimUnits(bool hasPattern, bool isLength, bool large,
                                     bool setupImperial, bool otherSystem, bool feetInches)
{
    if (!hasPattern || !isLength)
        return {0, 0};
    const bool L = large, I = setupImperial, O = otherSystem, F = feetInches;
    if (!O && !(L && I)) {
        const int32_t unit = I ? ImperialLength : MetricLength;
        return {unit, unit};
    }
    if (L && I && !O)
        return {ImperialLarge, F ? ImperialLength : ImperialLarge};
    if (L && I)
        return {ImperialLarge, MetricLarge};
    if (L)
        return {MetricLarge, F ? ImperialLength : ImperialLarge};
    if (I)
        return {ImperialLength, MetricLength};
    return {MetricLength, ImperialLength};
}

EnterDims::Units EnterDims::GetDimUnits(const PatternDim* dim, int32_t choice) const
{
    // No fitting here holds a length in the second unit of its system.
    const bool large = false;
    return DimUnits(pattern != nullptr, dim && dim->HasUnit(), large, DimsSetupImperial(),
                    choice == 1, FeetInchesSetting());
}

PatternDim* EnterDims::RowDim(int32_t row) const
{
    const int32_t i = row - 1;
    return i >= 0 && i < rowDims.Count() ? const_cast<DynArray<PatternDim*>&>(rowDims).At(i)
                                         : nullptr;
}

int32_t EnterDims::Load()
{
    VokDatabase* db = VokDatabase::Get();
    if (pattern) {
        const bool feetInches = FeetInchesSetting();
        for (int32_t i = 0; i < rowDims.Count(); ++i) {
            PatternDim* dim = rowDims.At(i);
            double value = dim->value;
            const Units units = GetDimUnits(dim, unitChoice);
            // The copy is converted and the dim keeps its stored value. Numbers from ChoiceBase up
            // are choice codes, and converting one would turn it into something else.
            if (db && units.storage && units.display && units.storage != units.display &&
                value < ChoiceBase)
                value = db->setup.ConvertUnits(value, units.storage, units.display);
            if (BoundCell* cell = dynamic_cast<BoundCell*>(GetCell(ColValue, i + 1)))
                cell->SetImperial((units.display & ImperialLength) && feetInches ? 1 : 0);
            workingValues.At(i) = value;
            shownValues.At(i) = value;
        }
    } else {
        unitChoice = 0;
    }
    // Notes which units the cells now show; Save needs it once the units row has changed.
    loadedChoice = unitChoice;
    return LoadCells();
}

int32_t EnterDims::Save()
{
    // SaveCells also stores the units row in unitChoice, while the typed values are still in the
    // units they were loaded in. If the box was loaded with choice 0 and the user has just picked
    // 1, the conversion back must go by 0.
    const int32_t remembered = loadedChoice;
    const int32_t result = SaveCells();
    if (pattern) {
        VokDatabase* db = VokDatabase::Get();
        for (int32_t i = 0; i < rowDims.Count(); ++i) {
            PatternDim* dim = rowDims.At(i);
            double value = workingValues.At(i);
            // A value left as it was shown keeps the dim's own, unconverted.
            if (value == shownValues.At(i))
                continue;
            const Units units = GetDimUnits(dim, remembered);
            if (db && units.storage && units.display && units.storage != units.display &&
                value < ChoiceBase)
                value = db->setup.ConvertUnits(value, units.display, units.storage);
            dim->value = value;
        }
        // The next Load shows the values in the units now chosen.
        loadedChoice = unitChoice;
    }
    return result;
}

bool EnterDims::Validate()
{
    return FindInvalidCell() == nullptr;
}

int32_t EnterDims::ToggleUnits()
{
    const int32_t previous = unitChoice;
    // Save runs before the switch, so edits are converted from the units they were typed in; Load
    // then shows the dims in the other system. The caller gets the choice from before.
    Save();
    unitChoice = unitChoice ? 0 : 1;
    Load();
    return previous;
}

bool EnterDims::FocusFirstEditable(int32_t startRow)
{
    const int32_t column = pattern ? int32_t(ColValue) : int32_t(ColItemValue);
    // startRow counts the values from 1 in both layouts: with a pattern, row 1 is the first dim
    // because the units hold row 0; for an item, 1 becomes row 0. With a pattern, 0 begins at the
    // units.
    int32_t first = pattern ? startRow : startRow - 1;
    if (first < 0)
        first = 0;
    const int32_t last = pattern ? RowCount() : RowCount() - (readOnly ? 0 : 1);
    for (int32_t row = first; row < last; ++row) {
        BoundCell* cell = dynamic_cast<BoundCell*>(GetCell(column, row));
        if (!cell || cell->IsDisabled() || !cell->Control() || !IsWindowEnabled(cell->Control()))
            continue;
        if (SetCurrentCell(column, row))
            return true;
    }
    return false;
}

void EnterDims::Changed(int32_t column, int32_t row)
{
    // A press rebuilds the rows, the pressed button with them: it acts once
    // the button has finished with its click.
    if (dynamic_cast<ButtonCell*>(GetCell(column, row)))
        PostMessageW(Handle(), ButtonPressedMessage, WPARAM(column), LPARAM(row));
    else
        OnCellChanged(column, row);
}

LRESULT EnterDims::OnMessage(const WinMessage& message)
{
    if (message.message == ButtonPressedMessage) {
        OnButtonPressed(int32_t(message.wParam), int32_t(message.lParam));
        return 1;
    }
    return MultiBox::OnMessage(message);
}

void EnterDims::OnCellChanged(int32_t column, int32_t row)
{
    // A new choice in the units row takes effect at once: Save converts the edits back by the old
    // units and Load fills the cells in the new ones. Changes in other cells wait for the next
    // Save.
    if (pattern && row == 0 && column == ColValue) {
        Save();
        Load();
    }
}

bool EnterDims::EditDimProperties(PatternDim* dim)
{
    PatternDimPropertiesDlg dialog(this, UiText(kDimsPropertiesTitle), u"", dim, pattern);
    dialog.Run(true);
    return dialog.IsAccepted();
}

void EnterDims::OnButtonPressed(int32_t column, int32_t row)
{
    if (readOnly)
        return;
    if (pattern) {
        PatternDim* dim = column == ColLetter ? RowDim(row) : nullptr;
        if (!dim)
            return;
        // The dialog works on the dim itself, so values typed in the box have to be in the dims
        // before it opens. After an accepted dialog the rebuild reads them from there; a cancelled
        // one leaves the rows as they are.
        Save();
        if (EditDimProperties(dim))
            SetPattern(pattern, captions != 0, readOnly != 0);
        return;
    }
    if (!item)
        return;
    DynArray<double>& values = item->savedDimValues;
    if (column == ColNumber && row == RowCount() - 1) {
        // Save comes before the list changes, while the cells still point at valid elements. With
        // 3 values the add button is in row 3 and the new 0.0 takes index 3, so after the rebuild
        // the same row holds the new value and is made current.
        Save();
        values.InsertAt(0.0, -1);
        SetItem(item, captions != 0, readOnly != 0);
        SetCurrentCell(ColItemValue, row);
    } else if (column == ColDelete && row >= 0 && row < values.Count()) {
        // Edits in the other rows are stored while rows and indexes still agree. The rebuild then
        // numbers the rest anew: removing row 1 of 4 turns number 3 into number 2.
        Save();
        values.RemoveAt(row);
        SetItem(item, captions != 0, readOnly != 0);
    }
}
