// ScriptCmds: one service button of a template tab: its title, code, keys,
// picture, options, the item files it places (cached) and its script, a list
// of command codes that the design tools run through ButtonScriptRunner.
#ifndef VOK_DATABASE_SERVICES_SCRIPTCMDS_H
#define VOK_DATABASE_SERVICES_SCRIPTCMDS_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class CacheItem;
class ScriptCmds;
class SystemDef;

// The script commands; the code is the position in this list.
namespace ButtonScript {

enum Command : int32_t {
    PickPoint = 0,
    Takeoff,
    SetAttacher,
    TakeoffByOtherEnd,
    ForceFixRelative,
    InsertIntoRunBranch,
    ForceItemSelection,
    InsertIntoRun,
    RemoveAttacher,
    MatchByWidthDepthAtInsertion,
    UseFirstItem,
    StretchToThreePoints,
    FitToThreePoints,
    MatchByLengthAngle,
    MatchByLengthsLessThan,
    DoNotMatchByLength,
    IncrementToNextValidItem,
    FitFromBottom,
    FitFromTop,
    FitFromLeft,
    FitFromRight,
    RevertToDefaultFit,
    RunToEnd,
    CommandCount
};

// The name of a code, or null outside 0..CommandCount-1.
const char16_t* CommandName(int32_t code);

} // namespace ButtonScript

// What runs a button's script line by line; the design tools install one.
class ButtonScriptRunner
{
public:
    virtual ~ButtonScriptRunner() = default;
    // Runs one line; false stops the script.
    virtual bool RunCommand(ScriptCmds& button, int32_t line, int32_t code) = 0;
};

class ScriptCmds : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6030303;
    static constexpr int32_t UnknownCommandText = 136;

    explicit ScriptCmds(const char16_t* title = nullptr);
    ~ScriptCmds() override;
    ScriptCmds(const ScriptCmds&) = delete;
    ScriptCmds& operator=(const ScriptCmds&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // A copy with copied items and symbol; tab index -1, template id 0.
    ScriptCmds* Clone() const;
    // Takes copies of everything Clone copies; the tab index and template
    // id stay.
    void Assign(const ScriptCmds& other);

    // ---- script -----------------------------------------------------------
    int32_t GetLineCount() const { return script.Count(); }
    int32_t GetCommand(int32_t line);
    int32_t AddCommand(int32_t code, const char16_t* text = nullptr);
    void ClearScript();
    // The stored text of a line, else its command's name, else text 136.
    VokText GetLineText(int32_t line);
    // Runs every line in order; the number of lines run.
    int32_t RunScript(ButtonScriptRunner& runner);

    // ---- items ------------------------------------------------------------
    // Appends a cache entry for the file (refreshed at once) in the group;
    // its index.
    int32_t AddItemFile(const char16_t* path, int32_t productGroupId);
    // The icon path, taken from the first item that has a picture when empty.
    VokText GetIconPath();
    // -1 some item file is missing, 1 some changed or never read, 0 none.
    int32_t AnyItemChanged() const;
    // Refreshes the changed items; indexes of failed ones go to failed.
    int32_t RefreshChangedItems(DynArray<int32_t>* failed, bool report, void* mappingContext,
                                int32_t addMode);
    bool HasFlexItem() const { return FirstFlexItem() != nullptr; }
    CacheItem* FirstFlexItem() const;
    bool MixesStraights() const;
    // Copies of the items that fit (with a working size given: that size,
    // restored after) into the owning list; the number added.
    int32_t CollectMatchingItems(DynPtrArray<CacheItem>& list, const SystemDef* owner,
                                 const double* workingWidth, const double* workingDepth);
    bool MixesShapes() const;
    int32_t GetCommonShape() const;
    // The flow of the first item's file, 0 when there is none; read through
    // the reader the item record installs.
    double GetFirstItemFlow() const;
    typedef double (*FlowReader)(const char16_t* itemPath);
    static FlowReader SetFlowReader(FlowReader reader);
    bool HasItemForAnySize(const SystemDef* owner) const;
    bool HasCapEnd() const;

    // Owned; a Part (a flat part) when set.
    Storable* GetSymbol() const { return symbol; }
    void SetSymbol(Storable* s);

    int32_t buttonKind = 0;
    int32_t option2198 = 0;
    Storable* symbol = nullptr;
    int32_t tabIndex = -1;
    VokText title;
    VokText code;
    VokText shortCutKeys;
    VokText iconPath;
    int32_t templateId = 0;
    int32_t excludeFromFill = 0;
    int32_t option7082 = 0;
    int32_t option8089 = 0;
    DynPtrArray<VokText> scriptTexts{true};
    // Temporary buttons may clear the owning flag to borrow other buttons' items.
    DynPtrArray<CacheItem> items{true};
    DynArray<int32_t> script;
    VokText terminalStyleName;
    int32_t option9345 = 1;
    int32_t scriptIsDefault = 0;

private:
    void DeleteContents();
    void PictureFromImageNumber();
};

#endif
