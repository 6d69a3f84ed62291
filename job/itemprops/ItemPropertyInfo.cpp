#include "job/itemprops/ItemPropertyInfo.h"

#include <windows.h>
#include <commctrl.h>

#include "core/UiText.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"
#include "job/itemprops/ItemPropertyPages.h"

namespace {

const int32_t kInfoCaption = 1041;

const DialogTemplate* ItemPropertyInfoTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 192, UiText(kInfoCaption));
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 6, 200, 8, ItemPropertyInfo::IdOptionsLabel,
           UiText(146));
    t.Item(u"SysListView32",
           LVS_REPORT | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 6, 16, 200,
           84, ItemPropertyInfo::IdOptions, u"");
    t.Item(DialogTemplate::StaticClass, SS_LEFT, 6, 104, 200, 8, 4924, UiText(1223));
    t.Item(DialogTemplate::EditClass,
           ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6,
           114, 200, 72, ItemPropertyInfo::IdInfoText, u"");
    return &t;
}

} // namespace

ItemPropertyInfo::ItemPropertyInfo(PropertyDialog* dialog, ItemStruct* itemIn)
    : PropertyPage(dialog, ItemPropertyInfoTemplate(), UiText(kInfoCaption), nullptr), item(itemIn)
{
}

ItemPropertyInfo::~ItemPropertyInfo() = default;

LRESULT ItemPropertyInfo::SetUpControls(const WinMessage&)
{
    if (!item)
        return 0;
    TextEdit* info = new TextEdit(this, IdInfoText, &item->comment);
    LoadControls();
    if (!item->HasPattern()) {
        // Without a pattern there are no options: the text takes their place.
        HWND label = GetDlgItem(Handle(), IdOptionsLabel);
        HWND options = GetDlgItem(Handle(), IdOptions);
        RECT top;
        RECT bottom;
        GetWindowRect(label, &top);
        GetWindowRect(info->Handle(), &bottom);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&top), 2);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&bottom), 2);
        ShowWindow(label, SW_HIDE);
        ShowWindow(options, SW_HIDE);
        MoveWindow(GetDlgItem(Handle(), 4924), top.left, top.top, top.right - top.left,
                   top.bottom - top.top, TRUE);
        const int32_t textTop = top.bottom + 2;
        MoveWindow(info->Handle(), bottom.left, textTop, bottom.right - bottom.left,
                   bottom.bottom - textTop, TRUE);
    } else {
        FillOptions();
    }
    ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    if (pages && pages->IsReadOnly())
        info->SetReadOnly(true);
    return 0;
}

VokText ItemPropertyInfo::OptionValueText(const PatternOption& option)
{
    VokText text;
    const int32_t choiceCount = option.choices.Count();
    if (option.value >= PatternOption::ChoiceBase) {
        const int32_t n = int32_t(option.value - PatternOption::ChoiceBase);
        text = UiText(n >= 0 && n < choiceCount ? const_cast<PatternOption&>(option).choices.At(n) : 0);
        return text;
    }
    switch (option.kind) {
    case PatternOption::KindInteger:
        text.SetInteger(int64_t(option.value));
        break;
    case PatternOption::KindSelect: {
        const int32_t n = int32_t(option.value);
        text = UiText(n >= 0 && n < choiceCount ? const_cast<PatternOption&>(option).choices.At(n) : 0);
        break;
    }
    case PatternOption::KindReal:
    case PatternOption::KindNotch:
    case PatternOption::KindSeam:
    case PatternOption::KindCutout:
        option.FormatValue(text, 0);
        break;
    default:
        break;
    }
    return text;
}

void ItemPropertyInfo::FillOptions()
{
    HWND list = GetDlgItem(Handle(), IdOptions);
    RECT area;
    ::GetClientRect(list, &area);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = (area.right - area.left) / 2;
    column.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(u""));
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(UiText(135)));
    SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    Pattern* pattern = item->pattern;
    int32_t row = 0;
    for (int32_t i = 0; pattern && i < pattern->GetOptionCount(); ++i) {
        const PatternOption* option = pattern->GetOption(i);
        if (!option || option->kind == PatternOption::KindPlain)
            continue;
        VokText caption(UiText(option->captionTextId));
        VokText value = OptionValueText(*option);
        LVITEMW cell = {};
        cell.mask = LVIF_TEXT;
        cell.iItem = row;
        cell.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(caption.CStr()));
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&cell));
        cell.iSubItem = 1;
        cell.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(value.CStr()));
        SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&cell));
        ++row;
    }
}
