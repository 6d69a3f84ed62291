/*
 * Holds what a service button carries: a script, item files, a symbol and a picture. The script is
 * two lists side by side, command codes and line texts, matched by index; the texts may be fewer,
 * and a line without its own text shows its command's name. The button owns its items, texts and
 * symbol, which DeleteContents frees for the destructor, Assign and reading. Serialise reads and
 * writes through one sequence of fields, and stores the picture relative to the program folders,
 * so a path read back is resolved before use.
 */
#include "database/services/ScriptCmds.h"

#include <initializer_list>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/services/CacheItem.h"
#include "database/services/SystemDef.h"
#include "geometry/flat/Part.h"
#include "persist/StoreArchive.h"

namespace {

const int32_t kItemsFolder = 36;
const int32_t kImagesFolder = 34;

// Indexed by command code, from 0 for PickPoint to 22 for Run to End. Scripts are stored as these
// codes, so reordering the entries would rename the commands of saved buttons.
const char16_t* const kCommandNames[ButtonScript::CommandCount] = {
    u"PickPoint",
    u"Takeoff",
    u"Set Attacher",
    u"Takeoff by Other End",
    u"Force Fix Relative",
    u"Insert Into Run Branch",
    u"Force Item Selection",
    u"Insert Into Run",
    u"Remove Attacher",
    u"Match Item by Width/Depth at Insertion End",
    u"Use First Item",
    u"Stretch To Three Points - Straight or Bend",
    u"Fit To Three Points - No Stretching",
    u"Match Item by Length/Angle",
    u"Match Items by Lengths Less than",
    u"Do not match by Length",
    u"Increment To Next Valid Item",
    u"Fit From Bottom - Appendable",
    u"Fit From Top - Appendable",
    u"Fit From Left - Appendable",
    u"Fit From Right - Appendable",
    u"Revert To Default Fit",
    u"Run to End",
};

// Gives the folder with forward slashes and no slash at the end, so that a file name can be joined
// with one "/": "C:\Images\" becomes "C:/Images".
VokText Folder(int32_t kind)
{
    VokText out;
    GetProgramPath(out, kind);
    out.ReplaceChar(u'\\', u'/');
    out.DropLastIf(u'/');
    return out;
}

bool IsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

// True when the path steps up through "..".
bool ScriptClimbsOut(const VokText& path)
{
    // With one kind of slash and one added at the end, ".." is matched as a whole path part:
    // "a/../b" and "a/.." count, "a..b" does not.
    VokText p(path);
    p.ReplaceChar(u'\\', u'/');
    p.InsertStr(u"/", 1);
    p.AppendChar(u'/');
    return p.Find(u"/../") > 0;
}

// An empty folder holds nothing. ResolveStoredPicture relies on this, as it leaves the main folder
// empty for form 1.
bool LiesIn(const VokText& folder, const VokText& path)
{
    return !folder.IsEmpty() && !RelativeToFolder(folder.CStr(), path.CStr()).IsEmpty();
}

// A stored picture path read back: resolved and kept only inside the items
// or images folder (or the main folder for the old form); else empty.
VokText ResolveStoredPicture(const VokText& stored, int32_t formFlag)
{
    // Paths that step up are turned down before resolving, whatever folder they would end in.
    if (stored.IsEmpty() || ScriptClimbsOut(stored))
        return VokText();
    VokText items = Folder(kItemsFolder);
    VokText images = Folder(kImagesFolder);
    VokText full;
    VokText main;
    // Form 1 is what Serialise writes: relative to the items or images folder, with the items
    // folder standing in when there is no images folder. Any other value means relative to the
    // main folder.
    if (formFlag == 1) {
        full = ResolvePath(stored.CStr(), items.CStr(), images.IsEmpty() ? items.CStr() : images.CStr());
    } else {
        main = Folder(ProgramPaths::KindMain);
        full = ResolvePath(stored.CStr(), main.CStr(), main.CStr());
    }
    full.ReplaceChar(u'\\', u'/');
    if (LiesIn(items, full) || LiesIn(images, full) || LiesIn(main, full))
        return full;
    return VokText();
}

// The counterpart of ResolveStoredPicture for writing; its result belongs with form flag 1.
VokText StoredPicture(const VokText& full)
{
    if (full.IsEmpty())
        return VokText();
    VokText items = Folder(kItemsFolder);
    VokText images = Folder(kImagesFolder);
    return MakeRelativePath(full.CStr(), items.CStr(), images.CStr(), false);
}

template <class T>
void ScriptDropTrailingEmpty(DynPtrArray<T>& list)
{
    while (list.Count() > 0 && !list.At(list.Count() - 1))
        list.RemoveAt(list.Count() - 1, true);
}

// Reads an element count and checks it against what the archive can still hold at bytesEach per
// element. Any failure leaves n at 0, so the callers' loops do not run even though they ignore the
// result.
bool ReadCount(StoreArchive& archive, int32_t& n, uint32_t bytesEach)
{
    n = 0;
    if (!archive.Transfer(n))
        return false;
    if (n < 0 || !archive.CountFits(n, bytesEach)) {
        // An error already recorded is kept; the damage error is raised only when there is none.
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        n = 0;
        return false;
    }
    return true;
}

} // namespace

namespace ButtonScript {

const char16_t* CommandName(int32_t code)
{
    if (code < 0 || code >= CommandCount)
        return nullptr;
    return kCommandNames[code];
}

} // namespace ButtonScript

ScriptCmds::ScriptCmds(const char16_t* t)
    : title(t ? t : u"")
{
}

ScriptCmds::~ScriptCmds()
{
    DeleteContents();
}

// Frees the owned objects and empties the lists, leaving title, code, picture and options alone.
// The symbol is set to null because the button may live on and be filled again.
void ScriptCmds::DeleteContents()
{
    delete symbol;
    symbol = nullptr;
    items.DeleteAll();
    scriptTexts.DeleteAll();
    script.RemoveAll();
}

uint32_t ScriptCmds::ClassId() const
{
    return ClassIdValue;
}

Storable* ScriptCmds::Create()
{
    return new ScriptCmds();
}

// Takes over the object and deletes the previous one; null just clears it. Without the test for
// the same pointer, the symbol being set would be deleted and then kept.
void ScriptCmds::SetSymbol(Storable* s)
{
    if (s == symbol)
        return;
    delete symbol;
    symbol = s;
}

// Makes a deep copy that the caller owns: texts, items and symbol are new objects, so either
// button can be deleted without the other.
ScriptCmds* ScriptCmds::Clone() const
{
    ScriptCmds* copy = new ScriptCmds(title.CStr());
    for (int32_t i = 0; i < scriptTexts.Count(); ++i) {
        VokText* t = const_cast<DynPtrArray<VokText>&>(scriptTexts).At(i);
        // A null text becomes an empty one instead of being skipped, which keeps the texts in step
        // with the codes.
        copy->scriptTexts.InsertAt(new VokText(t ? t->CStr() : u""), -1);
    }
    copy->script = script;
    copy->excludeFromFill = excludeFromFill;
    copy->iconPath = iconPath;
    copy->scriptIsDefault = scriptIsDefault;
    copy->shortCutKeys = shortCutKeys;
    copy->code = code;
    // Only a Part can be copied here; with any other kind of symbol the copy has none.
    if (const Part* part = dynamic_cast<const Part*>(symbol))
        copy->symbol = part->Clone(0);
    copy->terminalStyleName = terminalStyleName;
    copy->option2198 = option2198;
    copy->buttonKind = buttonKind;
    copy->option7082 = option7082;
    copy->option8089 = option8089;
    copy->option9345 = option9345;
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    for (int32_t i = 0; i < own.Count(); ++i) {
        // Null items are left out, so an item's index in the copy can be lower than in the
        // original.
        if (CacheItem* item = own.At(i))
            copy->items.InsertAt(item->Clone(), -1);
    }
    return copy;
}

// Copies through a temporary clone, whose objects are then moved into this button. The clone is
// complete before anything here is deleted.
void ScriptCmds::Assign(const ScriptCmds& other)
{
    if (&other == this)
        return;
    ScriptCmds* copy = other.Clone();
    DeleteContents();
    title = copy->title;
    code = copy->code;
    shortCutKeys = copy->shortCutKeys;
    iconPath = copy->iconPath;
    terminalStyleName = copy->terminalStyleName;
    excludeFromFill = copy->excludeFromFill;
    scriptIsDefault = copy->scriptIsDefault;
    buttonKind = copy->buttonKind;
    option2198 = copy->option2198;
    option7082 = copy->option7082;
    option8089 = copy->option8089;
    option9345 = copy->option9345;
    script = copy->script;
    symbol = copy->symbol;
    // The symbol now belongs to this button; without this, deleting the clone would free it.
    copy->symbol = nullptr;
    scriptTexts.MoveRange(copy->scriptTexts, 0, copy->scriptTexts.Count(), true);
    items.MoveRange(copy->items, 0, copy->items.Count(), true);
    delete copy;
}

// ---- script -----------------------------------------------------------------

int32_t ScriptCmds::GetCommand(int32_t line)
{
    if (line < 0 || line >= script.Count())
        return -1;
    return script.At(line);
}

// Appends a command with its text and returns the index of the new line. A null text is stored as
// empty, so the line shows its command's name.
int32_t ScriptCmds::AddCommand(int32_t c, const char16_t* text)
{
    script.InsertAt(c, -1);
    // Missing texts are filled in first so that the new one lands beside its code: with 3 codes
    // and 1 text before the call, the texts grow to 3 and the new one gets index 3.
    while (scriptTexts.Count() < script.Count() - 1)
        scriptTexts.InsertAt(new VokText(), -1);
    scriptTexts.InsertAt(new VokText(text ? text : u""), -1);
    return script.Count() - 1;
}

void ScriptCmds::ClearScript()
{
    script.RemoveAll();
    scriptTexts.DeleteAll();
}

// Tries the line's own text, then the built-in command name, then the text for an unknown command.
// Names from a database are not consulted, unlike in ScriptCmdEditor::LineText.
VokText ScriptCmds::GetLineText(int32_t line)
{
    if (line >= 0 && line < scriptTexts.Count()) {
        VokText* t = scriptTexts.At(line);
        if (t && !t->IsEmpty())
            return *t;
    }
    if (const char16_t* name = ButtonScript::CommandName(GetCommand(line)))
        return VokText(name);
    const char16_t* unknown = UiText(UnknownCommandText);
    return VokText(unknown ? unknown : u"");
}

// Runs the lines in order until the runner returns false, and returns how many were started: 2
// when the line at index 1 of 4 stops the script, 4 when all run through.
int32_t ScriptCmds::RunScript(ButtonScriptRunner& runner)
{
    int32_t n = script.Count();
    for (int32_t line = 0; line < n; ++line) {
        if (!runner.RunCommand(*this, line, script.At(line)))
            return line + 1;
    }
    return n;
}

// ---- items ------------------------------------------------------------------

int32_t ScriptCmds::AddItemFile(const char16_t* path, int32_t productGroupId)
{
    CacheItem* item = new CacheItem();
    item->path = path ? path : u"";
    item->RefreshFromFile(false, nullptr, 1);
    item->SetProductGroup(productGroupId);
    items.InsertAt(item, -1);
    return items.Count() - 1;
}

// Gives the button's own picture, else the first one an item has, reading an item's file when it
// has none yet. A picture found is kept in iconPath, so later calls return at once and Serialise
// stores it.
VokText ScriptCmds::GetIconPath()
{
    if (!iconPath.IsEmpty())
        return iconPath;
    for (int32_t i = 0; i < items.Count(); ++i) {
        CacheItem* item = items.At(i);
        if (!item)
            continue;
        if (item->iconPath.IsEmpty())
            item->RefreshFromFile(false, nullptr, 1);
        if (!item->iconPath.IsEmpty()) {
            iconPath = item->iconPath;
            break;
        }
    }
    return iconPath;
}

// Returns 1 when an item's file has changed and 0 when none has. The first failed check gives -1
// straight away, even if an earlier item had changed.
int32_t ScriptCmds::AnyItemChanged() const
{
    int32_t result = 0;
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    for (int32_t i = 0; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        if (!item)
            continue;
        int32_t r = item->CheckFile(false);
        if (r < 0)
            return -1;
        if (r > 0)
            result = 1;
    }
    return result;
}

int32_t ScriptCmds::RefreshChangedItems(DynArray<int32_t>* failed, bool report,
                                        void* mappingContext, int32_t addMode)
{
    for (int32_t i = 0; i < items.Count(); ++i) {
        CacheItem* item = items.At(i);
        // Only a result of 0 is passed over, so items whose check failed are read again as well.
        if (!item || item->CheckFile(false) == 0)
            continue;
        // The list collects indexes into items, in rising order; it may be null when the caller
        // has no use for them.
        if (item->RefreshFromFile(report, mappingContext, addMode) < 0 && failed)
            failed->InsertAt(i, -1);
    }
    return 0;
}

CacheItem* ScriptCmds::FirstFlexItem() const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    for (int32_t i = 0; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        if (item && IsOneOf(item->patternNumber, {873, 2873, 3873}))
            return item;
    }
    return nullptr;
}

// True when items of kind 1 stand beside items of another kind. Null entries count for neither
// side, and fewer than two entries cannot mix.
bool ScriptCmds::MixesStraights() const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    if (own.Count() < 2)
        return false;
    bool straight = false;
    bool other = false;
    for (int32_t i = 0; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        if (!item)
            continue;
        if (item->GetKind() == 1)
            straight = true;
        else
            other = true;
        if (straight && other)
            return true;
    }
    return false;
}

bool ScriptCmds::MixesShapes() const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    int32_t rectangular = 0;
    for (int32_t i = 0; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        if (item && item->GetShape() == 3)
            ++rectangular;
    }
    // Only a mix with shape 3 counts: with 3 items, 1 or 2 of that shape give true, while 0 or 3
    // give false, even if the others differ among themselves.
    return rectangular > 0 && rectangular < own.Count();
}

// The first item sets the shape the others must match. The result is 0 for an empty list, a null
// first entry or any difference; later null entries are passed over.
int32_t ScriptCmds::GetCommonShape() const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    if (own.Count() == 0 || !own.At(0))
        return 0;
    int32_t shape = own.At(0)->GetShape();
    for (int32_t i = 1; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        if (item && item->GetShape() != shape)
            return 0;
    }
    return shape;
}

namespace {
// Shared by all buttons and null until SetFlowReader is called; until then GetFirstItemFlow
// returns 0.0.
ScriptCmds::FlowReader g_flowReader = nullptr;
}

// Returns the previous reader so that the caller can put it back.
ScriptCmds::FlowReader ScriptCmds::SetFlowReader(FlowReader reader)
{
    FlowReader previous = g_flowReader;
    g_flowReader = reader;
    return previous;
}

double ScriptCmds::GetFirstItemFlow() const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    CacheItem* first = own.Count() > 0 ? own.At(0) : nullptr;
    if (!first || !g_flowReader || !FileExists(first->path.CStr()))
        return 0.0;
    return g_flowReader(first->path.CStr());
}

// True when some item is free of size limits and its product group does not rule it out.
bool ScriptCmds::HasItemForAnySize(const SystemDef* owner) const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    for (int32_t i = 0; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        // A positive limit on either side ties the item to certain sizes, so it is skipped even if
        // the other value is negative.
        if (!item || item->sizeUpTo > 0 || item->sizeAbove > 0)
            continue;
        // A negative value settles it without asking the owner. With both at 0 the item counts if
        // there is no owner or the owner leaves its product group unrestricted.
        if (item->sizeUpTo < 0 || item->sizeAbove < 0 || !owner ||
            owner->IsGroupUnrestricted(item->productGroupId))
            return true;
    }
    return false;
}

bool ScriptCmds::HasCapEnd() const
{
    DynPtrArray<CacheItem>& own = const_cast<DynPtrArray<CacheItem>&>(items);
    for (int32_t i = 0; i < own.Count(); ++i) {
        CacheItem* item = own.At(i);
        if (item && IsOneOf(item->patternNumber, {121, 222, 127, 802, 12, 401, 60, 2060, 3060}))
            return true;
    }
    return false;
}

// ---- stream -----------------------------------------------------------------

void ScriptCmds::PictureFromImageNumber()
{
    CacheItem* first = items.Count() > 0 ? items.At(0) : nullptr;
    if (!iconPath.IsEmpty() || !first || first->imageNumber == 0)
        return;
    VokText name;
    name.Format(u"%08d.png", first->imageNumber);
    VokText images = Folder(kImagesFolder);
    if (images.IsEmpty())
        return;
    VokText full = images + u"/" + name;
    if (FileExists(full.CStr()))
        iconPath = full;
}

// Reads or writes the button, depending on the archive. The order of the transfers is the stored
// format, so both directions must keep to it. Reading first frees the present contents.
void ScriptCmds::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading)
        DeleteContents();

    archive.TransferText(title);
    archive.Transfer(templateId);

    int32_t n = script.Count();
    if (reading) {
        // Each code takes 4 bytes, which bounds the count that ReadCount accepts.
        ReadCount(archive, n, 4);
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            int32_t c = 0;
            archive.Transfer(c);
            script.InsertAt(c, -1);
        }
    } else {
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(script.At(i));
    }

    n = scriptTexts.Count();
    if (reading) {
        ReadCount(archive, n, 1);
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            VokText* t = new VokText();
            archive.TransferText(*t);
            scriptTexts.InsertAt(t, -1);
        }
    } else {
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i) {
            VokText* t = scriptTexts.At(i);
            // A null text is written as an empty one, so that as many texts follow as the count
            // says.
            VokText empty;
            archive.TransferText(t ? *t : empty);
        }
    }

    // The relative form goes through a separate variable, so writing leaves the full path in
    // iconPath unchanged.
    VokText storedIcon = reading ? VokText() : StoredPicture(iconPath);
    archive.TransferText(storedIcon);
    archive.TransferText(shortCutKeys);
    archive.TransferText(terminalStyleName);

    archive.NextSection();
    n = items.Count();
    if (reading) {
        ReadCount(archive, n, 4);
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            CacheItem* item = dynamic_cast<CacheItem*>(made);
            if (made && !item)
                delete made;
            // An object of another class is deleted and a null takes its place, which keeps the
            // later items at their index; nulls at the end are dropped after the loop.
            items.InsertAt(item, -1);
        }
        ScriptDropTrailingEmpty(items);
    } else {
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.WriteObject(items.At(i));
    }
    archive.Transfer(tabIndex);
    archive.Transfer(excludeFromFill);
    archive.Transfer(scriptIsDefault);
    archive.TransferText(code);

    // When reading, DeleteContents has already cleared the symbol, so the flag starts at 0 and an
    // object is read only if the archive says 1.
    int32_t hasSymbol = symbol ? 1 : 0;
    if (archive.Transfer(hasSymbol) && hasSymbol == 1) {
        if (reading) {
            Storable* made = archive.ReadNewObjectSkipping();
            // A symbol read back must be a Part; anything else is deleted and the button is left
            // without one.
            if (made && !dynamic_cast<Part*>(made)) {
                delete made;
                made = nullptr;
            }
            symbol = made;
        } else {
            archive.WriteObject(symbol);
        }
    }
    archive.Transfer(option2198);
    archive.Transfer(buttonKind);
    archive.Transfer(option7082);
    // Writing marks the path as form 1. Reading starts from 0, so the path is taken as relative to
    // the main folder unless a 1 comes in.
    int32_t iconForm = reading ? 0 : 1;
    archive.Transfer(iconForm);
    archive.Transfer(option8089);
    archive.Transfer(option9345);
    archive.EndObject();

    if (reading) {
        // The path can be resolved only now, as its form is stored far behind it. The image number
        // comes second because it is used only when this leaves the path empty, and it needs the
        // items.
        iconPath = ResolveStoredPicture(storedIcon, iconForm);
        PictureFromImageNumber();
    }
}
