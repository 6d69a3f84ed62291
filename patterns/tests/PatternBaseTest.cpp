/*
 * Pins down what the Pattern base class and its helpers answer: default results, number and
 * category rules, copying, streaming and scope guards. Plain Pattern objects show the defaults,
 * while ProbeStraight supplies dims, options and ends for the hooks to work on. RoundTrip carries
 * a pattern through an in-memory StoreArchive, and ExpectSameParameters then compares the two
 * sides, as it also does after CopyFrom and Clone. Tests that copy or stream a probe call
 * RegisterProbe first. The guard test makes a database current for the process and has to clear it
 * again before it ends.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <vector>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Writes the pattern and reads it into the target; the stream's error bits.
uint32_t RoundTrip(Pattern& source, Pattern& target)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeUnicode);
    // A failed write answers with all bits set, so a caller that expects 0 stops there and does
    // not go on to compare an untouched target.
    if (!out.WriteObjectToBuffer(&source, block))
        return 0xFFFFFFFFu;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&target, block);
    return in.ErrorBits();
}

// Copies the list into a std::vector so that one EXPECT_EQ checks length, order and values
// together and prints both sides on a mismatch.
std::vector<int32_t> Ints(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

void ExpectSameParameters(const Pattern& a, const Pattern& b)
{
    // The counts are asserted before each loop, so index i is valid in both patterns. A failed
    // ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(a.dims.Count(), b.dims.Count());
    for (int32_t i = 0; i < a.dims.Count(); ++i) {
        const PatternDim* x = a.GetDim(i);
        const PatternDim* y = b.GetDim(i);
        ASSERT_TRUE(x && y);
        // Equal values in different objects show a deep copy. If both patterns held the same dim,
        // an edit to one would change the other.
        EXPECT_NE(x, y);
        EXPECT_EQ(x->value, y->value);
        EXPECT_EQ(x->captionTextId, y->captionTextId);
        EXPECT_EQ(x->id, y->id);
    }
    ASSERT_EQ(a.options.Count(), b.options.Count());
    for (int32_t i = 0; i < a.options.Count(); ++i) {
        ASSERT_TRUE(a.GetOption(i) && b.GetOption(i));
        EXPECT_NE(a.GetOption(i), b.GetOption(i));
        EXPECT_EQ(a.GetOption(i)->value, b.GetOption(i)->value);
        EXPECT_EQ(a.GetOption(i)->number, b.GetOption(i)->number);
    }
}

} // namespace

TEST(PatternDefaults, PlainPatternDeclinesAsDocumented)
{
    Pattern p;
    // Starts at a value that is no valid answer, so the 1 found below must have been written by
    // the call.
    int32_t isLength = -5;
    EXPECT_EQ(0x1B39E, p.GetCategory());
    EXPECT_EQ(0x1B39E, p.GetCategory2());
    EXPECT_EQ(1, p.GetItemKind());
    EXPECT_EQ(0.0, p.GetLength());
    EXPECT_EQ(0.0, p.GetAngle());
    // With length and angle both 0 the result is 0 and still counts as a length.
    EXPECT_EQ(0.0, p.GetLengthOrAngle(&isLength));
    EXPECT_EQ(1, isLength);
    EXPECT_EQ(0, p.GetFirstRunEnd());
    EXPECT_EQ(1, p.GetSecondRunEnd());
    EXPECT_EQ(0, p.GetSizeEnd());
    // This answer depends on a local setting: RestoreOnEveryExit switches setting 3 to 1 and gets
    // 0 from the same call.
    EXPECT_EQ(1, p.GetOtherRunEnd());
    // A plain pattern declares no ends, so even end 0 gives -1, the answer for "no such dim or
    // code".
    EXPECT_EQ(-1, p.GetEndWidthDim(0));
    EXPECT_EQ(-1, p.GetEndDepthDim(0));
    EXPECT_EQ(-1, p.GetEndCode(0));
    EXPECT_EQ(-1, p.CheckDims(0));
    EXPECT_EQ(VokText(u""), VokText(p.GetShortName()));
    EXPECT_EQ(nullptr, p.GetHelpPage());
    EXPECT_EQ(nullptr, p.GetMainElement());
    EXPECT_EQ(nullptr, p.GetModelShell());
    EXPECT_TRUE(p.IsStandardGeometry());
    EXPECT_FALSE(p.IsRoundOrOvalCategory());
    EXPECT_FALSE(p.SetLength(100));
    EXPECT_EQ(1, p.GetSplitterTypeA());
    EXPECT_EQ(2, p.GetSplitterTypeB());
    EXPECT_EQ(-1, p.GetSplitterOption());
    EXPECT_EQ(1, p.GetDevelopPassCount());
    EXPECT_EQ(1, p.GetMeasuredPartCount());
    EXPECT_EQ(1, p.GetStiffenerMode());
    EXPECT_EQ(0, p.GetStiffenerCount());
    EXPECT_TRUE(p.HasSolidModel());
    EXPECT_TRUE(p.IncludesRun());
    EXPECT_TRUE(p.ResetsEndsOnAttach());
    EXPECT_TRUE(p.IsOptionOffered(3));
    EXPECT_TRUE(p.UpdateSubAssembly(nullptr));
    EXPECT_FALSE(p.HasLinerSkin());
    EXPECT_TRUE(p.HasDefaultOffsets());

    // The wrapped-model hooks: a connector is not added but a removal is "done".
    ConnectorPlacement placement;
    placement.position = Point3D(1, 2, 3);
    EXPECT_FALSE(p.AddConnectorAt(placement));
    EXPECT_TRUE(p.RemoveConnector(1));
    EXPECT_FALSE(p.RebuildConnectors());

    // The text goes in filled so that the test can see the call empty it, although the loss it
    // returns is 0.
    VokText code(u"X");
    EXPECT_EQ(0.0, p.GetPressureLoss(code, 1.0));
    EXPECT_TRUE(code.IsEmpty());

    // Both indexes start at 5 to show that a call returning false still writes its outputs, here
    // -1 for each.
    int32_t first = 5;
    int32_t second = 5;
    EXPECT_FALSE(p.GetDropPartIndexes(&first, &second));
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, second);

    // These pointers are non-null on purpose and are never followed. They only show that the
    // failed call resets both of them and the count, so a caller cannot go on with stale mesh
    // data.
    Point3D* points = reinterpret_cast<Point3D*>(&p);
    int32_t* pairs = &first;
    int32_t count = 9;
    EXPECT_FALSE(p.GetOutlineMesh(&points, &pairs, &count));
    EXPECT_EQ(nullptr, points);
    EXPECT_EQ(nullptr, pairs);
    EXPECT_EQ(0, count);
    // The call above has nulled the pointer, so it is filled again to show that this second
    // function clears it too.
    points = reinterpret_cast<Point3D*>(&p);
    EXPECT_FALSE(p.GetOutlinePoints(&points, &count));
    EXPECT_EQ(nullptr, points);

    StiffenerRun run;
    // A leftover 7 makes the reset visible: the record is put back to fromEnd 0 even though the
    // call reports that there is no such run.
    run.fromEnd = 7;
    EXPECT_FALSE(p.GetStiffenerRun(0, run));
    EXPECT_EQ(1, run.lastFlag);
    EXPECT_EQ(0, run.fromEnd);
}

TEST(PatternDefaults, NumberRules)
{
    struct Case { int32_t number, kind, base; bool onDuct; };
    // The cases sit on both sides of each edge. 2000 and 2998 give kind 10 while 1999 and 2999
    // give 1. From 800 to 899 the base number is 200 lower, so 899 gives 699, while 799 and 900
    // stay as they are. 7 and 2881 count as on-duct, and their neighbour 8 does not.
    const Case cases[] = {
        {1999, 1, 1999, false}, {2000, 10, 2000, false}, {2998, 10, 2998, false},
        {2999, 1, 2999, false}, {799, 1, 799, false},    {800, 1, 600, false},
        {899, 1, 699, false},   {900, 1, 900, false},    {7, 1, 7, true},
        {2881, 10, 2881, true}, {8, 1, 8, false},
    };
    for (const Case& c : cases) {
        Pattern p;
        p.number = c.number;
        EXPECT_EQ(c.kind, p.GetItemKind()) << c.number;
        EXPECT_EQ(c.base, p.GetBaseNumber()) << c.number;
        EXPECT_EQ(c.onDuct, p.IsOnDuctFitting()) << c.number;
    }
}

TEST(PatternDefaults, ForwardingDefaultsFollowTheReplacedSlot)
{
    struct Case { int32_t category; bool roundOrOval, standard; };
    // Adding 4096 to 4 takes away the round-or-oval answer but leaves the geometry standard. 128
    // alone is not standard, yet 128 + 2 is again.
    const Case categories[] = {
        {4, true, true}, {8, true, true}, {4 + 4096, false, true}, {128, false, false},
        {128 + 2, false, true}, {2, false, true},
    };
    for (const Case& c : categories) {
        ProbeStraight p;
        p.category = c.category;
        EXPECT_EQ(c.roundOrOval, p.IsRoundOrOvalCategory()) << c.category;
        EXPECT_EQ(c.standard, p.IsStandardGeometry()) << c.category;
        EXPECT_EQ(c.category, p.GetCategory2());
    }

    struct LengthCase { double length, angle, result; int32_t isLength; };
    // Whichever of the two is non-zero alone is returned, and isLength tells which it was. When
    // both are set, as in 100 with 45, the result is 0 and isLength is 1, the same as when neither
    // is set.
    const LengthCase lengths[] = {{100, 0, 100, 1}, {0, 45, 45, 0}, {100, 45, 0, 1}, {0, 0, 0, 1}};
    for (const LengthCase& c : lengths) {
        ProbeStraight p;
        p.length = c.length;
        p.angle = c.angle;
        int32_t isLength = -1;
        EXPECT_EQ(c.result, p.GetLengthOrAngle(&isLength));
        EXPECT_EQ(c.isLength, isLength);
        // The centre line length follows the length alone: with 100 and 45 it is still 100,
        // although GetLengthOrAngle has just answered 0.
        EXPECT_EQ(c.length, p.GetCentreLineLength());
    }
}

TEST(PatternDefaults, SetLengthGoesThroughTheLengthDimAndSetInputDim)
{
    ProbeStraight p(1);
    EXPECT_TRUE(p.SetLength(2500));
    // SetLength keeps no length of its own here; the value lands in dim 2, the one that lengthDim
    // selects for this probe.
    EXPECT_EQ(2500, p.GetDim(2)->value);

    p.GetDim(2)->status = PatternDim::Display;   // not an input: refused
    EXPECT_FALSE(p.SetLength(10));
    EXPECT_EQ(2500, p.GetDim(2)->value);

    // Neither -1 nor an index past the list may reach a dim. Both end in a plain false.
    p.lengthDim = -1;
    EXPECT_FALSE(p.SetLength(10));
    p.lengthDim = 17;                             // no such dim
    EXPECT_FALSE(p.SetLength(10));
}

TEST(PatternDefaults, DeclaredEndsAnswerTheirDimsAndCodes)
{
    ProbeStraight p(1);
    // The two ends share the probe's width dim 0 and depth dim 1 only as far as end 1 is checked
    // here; the codes 11 and 12 follow the order of the ends. An index below 0 or past the last
    // end gives -1 instead of a read outside the lists.
    EXPECT_EQ(0, p.GetEndWidthDim(1));
    EXPECT_EQ(1, p.GetEndDepthDim(1));
    EXPECT_EQ(11, p.GetEndCode(0));
    EXPECT_EQ(12, p.GetEndCode(1));
    EXPECT_EQ(-1, p.GetEndCode(2));
    EXPECT_EQ(-1, p.GetEndWidthDim(-1));
    int32_t first = 0;
    int32_t second = 0;
    // Without a marker list the run ends themselves are the answer and the call returns true. The
    // next test passes a list and gets false together with places in that list.
    EXPECT_TRUE(p.GetMainEnds(nullptr, &first, &second));
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
}

TEST(PatternDefaults, MainEndsArePlacesOfTheRunEndMarkers)
{
    ProbeStraight p(1);  // run ends 0 and 1
    struct Case {
        std::vector<int32_t> numbers;
        int32_t first, second;
    };
    // The results are places in the marker list, not end numbers. In {3, 1, 0} end 0 stands at
    // place 2 and end 1 at place 1, hence 2 and 1. In {3, 5, 0} end 0 is at place 2 and end 1 is
    // absent, so the second result is the place after 2, which wraps round to 0.
    const Case cases[] = {
        {{0, 1}, 0, 1},
        {{1, 0}, 1, 0},
        {{3, 1, 0}, 2, 1},
        {{3, 0, 5}, 1, 2},  // no second run end: the next marker
        {{3, 5, 0}, 2, 0},  // ... wrapping
        {{0}, 0, 0},
        {{7}, 0, 0},        // no first run end: stays 0
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        DynPtrArray<CADEndInfo3D> ends;
        // Index -1 appends, so the markers stand in the list in the order of the case's numbers.
        // The expected places depend on that.
        for (int32_t n : c.numbers)
            ends.InsertAt(new CADEndInfo3D(n, Point3D(), Point3D(0, 0, 1)), -1);
        // Starting from -9 shows that both results are written in each case, even for the empty
        // list, where they become 0.
        int32_t first = -9, second = -9;
        EXPECT_FALSE(p.GetMainEnds(&ends, &first, &second));
        EXPECT_EQ(c.first, first) << c.numbers.size();
        EXPECT_EQ(c.second, second) << c.numbers.size();
        ends.DeleteAll(true);
    }
}

TEST(PatternDefaults, ChoiceValuesAndUnits)
{
    ProbeStraight p(1);
    PatternDim* dim = p.GetDim(0);
    dim->hasChoices = 1;
    // While resolvedValue is unset, the choice code itself comes back and the unit is replaced by
    // 0xF0000, so a caller can tell that it is not a size.
    dim->value = PatternDim::ChoiceBase + 1;
    uint32_t unit = 7;
    EXPECT_EQ(PatternDim::ChoiceBase + 1, p.GetDimValueAndUnit(0, &unit));
    EXPECT_EQ(0xF0000u, unit);
    // Once the choice is resolved, its 450 is returned in place of the code and the caller's unit
    // stays as it was, which is why unit is set to 7 again first.
    dim->resolvedValue = 450;
    unit = 7;
    EXPECT_EQ(450, p.GetDimValueAndUnit(0, &unit));
    EXPECT_EQ(7u, unit);
    // A dim index past the list reads as 0.
    EXPECT_EQ(0.0, p.GetDimValueAndUnit(9, &unit));
}

TEST(PatternDefaults, JoinAndUnjoin)
{
    Pattern a;
    Pattern b;
    a.number = 31;
    b.number = 32;
    a.JoinTo(&b);
    // The link is noted on both sides but in different fields: a holds b's number 32 in
    // linkedNumber, and b holds a's number 31 in linkedFlag.
    EXPECT_EQ(32, a.linkedNumber);
    EXPECT_EQ(0, a.linkedFlag);
    EXPECT_EQ(0, b.linkedNumber);
    EXPECT_EQ(31, b.linkedFlag);
    // Unjoin clears only the side it is called on. b keeps 31 in linkedFlag afterwards, so that
    // field alone does not show that a link still stands.
    EXPECT_EQ(0, a.Unjoin(&b));
    EXPECT_EQ(0, a.linkedNumber);
    EXPECT_EQ(0, a.linkedFlag);
    EXPECT_EQ(0, b.linkedNumber);
    EXPECT_EQ(31, b.linkedFlag);
}

TEST(PatternObject, EnsureSetUpDeclaresOnceAndRefreshesSkinFlags)
{
    ProbeStraight p(1);
    p.EnsureSetUp();
    p.EnsureSetUp();
    // The text stays the same after two calls, and after a third one below, so the declaring steps
    // ran once only. Running them again would add the dims and options a second time.
    EXPECT_EQ(VokText(u"PAN"), p.calls);
    EXPECT_EQ(1, p.setUpDone);
    EXPECT_EQ(1, p.skinCaseNone);
    EXPECT_EQ(0, p.skinCaseBits);

    // Splitter type B: the splitter option holds GetSplitterTypeB's value.
    p.splitterOption = 0;
    // The skin flags are worked out anew on each call even though the declaration is not repeated.
    // Here that turns skinCaseNone from 1 to 0 after a change of splitterOption alone.
    p.EnsureSetUp();
    EXPECT_EQ(0, p.skinCaseNone);
    EXPECT_EQ(1, p.skinCaseOption);
    EXPECT_EQ(16, p.skinCaseBits);
    EXPECT_EQ(VokText(u"PAN"), p.calls);
}

TEST(PatternObject, CopyFromReplacesInsteadOfAppending)
{
    RegisterProbe();
    ProbeStraight source(7);
    source.variantCode = 3;
    source.paramVersion = 5;
    source.storedFlag = 9;
    source.endGroupCounts.InsertAt(2, -1);
    source.pathPoints.InsertAt(Point3D(1, 2, 3), -1);
    source.pathPoints.InsertAt(Point3D(4, 5, 6), -1);
    KeyPoint3D key;
    key.x = 8;
    source.keyPoints.InsertAt(key, -1);
    source.partFlags.InsertAt(1, -1);
    source.storedText1 = u"one";
    source.endLayout.firstDim = 4;
    source.altDims.InsertAt(new PatternDim(-1, 5), -1);

    ProbeStraight target(7);
    target.AppendEnd(5, 6, 99);   // an end the source lacks
    target.keyPoints.InsertAt(key, -1);
    target.endGroupCounts.InsertAt(4, -1);
    target.letteredDims.InsertAt(1, -1);
    // This address belongs to no object and is only compared. It is set back to null once the
    // checks are done, so that nothing can follow it when target goes away.
    Pattern3D* model = reinterpret_cast<Pattern3D*>(0x10);
    target.model3D = model;
    // The first round shows that the target's own entries are replaced, the second that copying
    // over an earlier copy adds nothing. The end appended above has to vanish: endCodes is back at
    // 11 and 12, and endDimPairs at two entries.
    for (int round = 0; round < 2; ++round) {
        target.CopyFrom(source);
        ExpectSameParameters(source, target);
        EXPECT_EQ(1, target.keyPoints.Count());
        EXPECT_EQ(std::vector<int32_t>({2}), Ints(target.endGroupCounts));
        EXPECT_EQ(2, target.pathPoints.Count());
        EXPECT_EQ(6.0, target.pathPoints.At(1).z);
        EXPECT_EQ(std::vector<int32_t>({11, 12}), Ints(target.endCodes));
        EXPECT_EQ(2, target.endDimPairs.Count());
        EXPECT_EQ(1, target.altDims.Count());
        EXPECT_EQ(std::vector<int32_t>({1}), Ints(target.partFlags));
    }
    EXPECT_EQ(3, target.variantCode);
    EXPECT_EQ(5, target.paramVersion);
    EXPECT_EQ(9, target.storedFlag);
    EXPECT_EQ(VokText(u"one"), target.storedText1);
    EXPECT_EQ(4, target.endLayout.firstDim);
    EXPECT_EQ(model, target.model3D);                 // not copied
    EXPECT_EQ(1, target.letteredDims.Count());        // not copied
    target.model3D = nullptr;

    // Clone gives back a new object of the source's own class, not a bare Pattern, and the caller
    // has to delete it.
    Pattern* clone = source.Clone(nullptr);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(ProbeStraight::ProbeClassId, clone->ClassId());
    ExpectSameParameters(source, *clone);
    delete clone;
}

TEST(PatternObject, PartListsTakeOwnership)
{
    Pattern p;
    p.AddParts(nullptr);
    DynPtrArray<Part> none;
    p.AddParts(&none);
    // Neither a null list nor an empty one makes the pattern create its parts list, so code that
    // reads parts must allow for null.
    EXPECT_EQ(nullptr, p.parts);

    // Three entries go in and the null one is dropped, which leaves 2 in the pattern. The list
    // handed over ends up empty because the parts now belong to the pattern; keeping them in both
    // lists would give them two owners.
    DynPtrArray<Part> more;
    more.InsertAt(new Part, -1);
    more.InsertAt(nullptr, -1);
    more.InsertAt(new Part, -1);
    p.AddParts(&more);
    EXPECT_EQ(0, more.Count());
    ASSERT_NE(nullptr, p.parts);
    EXPECT_EQ(2, p.parts->Count());

    p.pieceName = u"piece";
    // On a plain pattern Develop leaves no parts and clears the piece name, so nothing of an
    // earlier development lingers. The list object itself stays and is only emptied.
    p.Develop();
    EXPECT_EQ(0, p.parts->Count());
    EXPECT_TRUE(p.pieceName.IsEmpty());

    Part attached;
    p.AttachPart(&attached, 0, 1);
    p.AttachPart(nullptr, 0, 0);
    ASSERT_NE(nullptr, p.attachedParts);
    EXPECT_EQ(1, p.attachedParts->Count());
    // A different address shows that the pattern stored a copy. The Part on the stack stays the
    // caller's, and the null part passed after it added no entry.
    EXPECT_NE(&attached, p.attachedParts->At(0));
    Pattern other;
    // Copying twice shows that the list is replaced: appending would leave two entries.
    other.CopyAttachedParts(p);
    other.CopyAttachedParts(p);
    ASSERT_NE(nullptr, other.attachedParts);
    EXPECT_EQ(1, other.attachedParts->Count());
}

TEST(PatternStore, RoundTripGivesTheSamePattern)
{
    RegisterProbe();
    ProbeStraight source(7);
    source.variantCode = 3;
    source.endGroupCounts.InsertAt(2, -1);
    source.pathPoints.InsertAt(Point3D(1, 2, 3), -1);
    source.partFlags.InsertAt(1, -1);
    source.storedText1 = u"first";
    source.storedText2 = u"second";
    source.storedPoint = Point3D(7, 8, 9);
    source.trailerValue = 55;
    Part attached;
    source.AttachPart(&attached, 0, 1);

    // The target held dims of its own: reading replaces them.
    ProbeStraight target(3);
    target.GetDim(0)->value = 1;
    target.dims.InsertAt(new PatternDim(-1, 77), -1);
    // Asserted, because the comparisons below mean nothing after a failed read.
    ASSERT_EQ(0u, RoundTrip(source, target));
    ExpectSameParameters(source, target);
    EXPECT_EQ(7, target.number);
    EXPECT_EQ(3, target.variantCode);
    EXPECT_EQ(source.paramVersion, target.paramVersion);
    EXPECT_EQ(std::vector<int32_t>({2}), Ints(target.endGroupCounts));
    EXPECT_EQ(std::vector<int32_t>({11, 12}), Ints(target.endCodes));
    EXPECT_EQ(std::vector<int32_t>({1}), Ints(target.partFlags));
    ASSERT_EQ(1, target.pathPoints.Count());
    EXPECT_EQ(3.0, target.pathPoints.At(0).z);
    ASSERT_EQ(2, target.endDimPairs.Count());
    EXPECT_EQ(1, target.endDimPairs.At(1)->depthDim);
    EXPECT_EQ(VokText(u"first"), target.storedText1);
    EXPECT_EQ(VokText(u"second"), target.storedText2);
    EXPECT_EQ(9.0, target.storedPoint.z);
    // The next free id has to travel with the dims, or a dim added to the copy could be given an
    // id that is already in use.
    EXPECT_EQ(source.nextDimId, target.nextDimId);
    // The stream does not carry trailerValue: it is 55 in the source and 0 in the target.
    EXPECT_EQ(0, target.trailerValue);
    ASSERT_NE(nullptr, target.attachedParts);
    EXPECT_EQ(1, target.attachedParts->Count());

    // An empty pattern reads back empty.
    ProbeStraight empty(0);
    ProbeStraight filled(2);
    ASSERT_EQ(0u, RoundTrip(empty, filled));
    EXPECT_EQ(0, filled.dims.Count());
    EXPECT_EQ(0, filled.options.Count());
    EXPECT_EQ(0, filled.endDimPairs.Count());
    EXPECT_EQ(0, filled.endCodes.Count());
}

TEST(PatternStore, ReadingRepairsIdsAndOldFormulas)
{
    RegisterProbe();
    // Number 0 gives a probe without dims or options, so the entries inserted below make up the
    // whole lists and their indexes are known.
    ProbeStraight source(0);
    // Six dims, statuses Input, NotUsed, Input, Display, Fixed, Input with
    // ids 0, 1, 3, 9, 4, -1.
    const int32_t statuses[] = {0, 2, 0, 1, 3, 0};
    const int32_t ids[] = {0, 1, 3, 9, 4, -1};
    for (int32_t i = 0; i < 6; ++i) {
        PatternDim* dim = new PatternDim(-1, i);
        dim->status = statuses[i];
        dim->id = ids[i];
        source.dims.InsertAt(dim, -1);
    }
    PatternOption* option = new PatternOption(-1, 0, 1, 0, 0);
    source.options.InsertAt(option, -1);   // number -1
    PatternDim* withFormula = source.GetDim(0);
    withFormula->properties = new PatternDimProperties;
    withFormula->properties->formula = u"#2+#3*#5-#1";
    withFormula->properties->linkedDimId = 3;
    withFormula->properties->spare = 0;    // as read from an old stream

    ProbeStraight target(0);
    ASSERT_EQ(0u, RoundTrip(source, target));
    ASSERT_EQ(6, target.dims.Count());
    // The missing id -1 becomes 5, which no other dim holds and which is also the dim's place in
    // the list. nextDimId must then lie above it.
    EXPECT_EQ(5, target.GetDim(5)->id);
    EXPECT_GE(target.nextDimId, 6);
    // The option's number -1 is repaired in the same way and becomes 0, so the next free number
    // has to be at least 1.
    EXPECT_EQ(0, target.GetOption(0)->number);
    EXPECT_GE(target.nextOptionNumber, 1);
    // Listed (Input or Display) ids: 0, 3, 9, 5. #2 -> id 3 -> #4; #3 -> 9 -> #10;
    // #5 lies beyond the list; #1 names id 0 and stays.
    const PatternDimProperties* read = target.GetDim(0)->properties;
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(VokText(u"#4+#10*#5-#1"), read->formula);
    // linkedDimId is converted too but ends as the bare id 9, without the 1 that the formula adds
    // when it writes the same id as #10.
    EXPECT_EQ(9, read->linkedDimId);
    // spare was 0 on the way in and is 1 after the repair, which sets converted properties apart
    // from old ones.
    EXPECT_EQ(1, read->spare);
}

TEST(PatternStore, DamagedCountsStopTheReadWithoutCrashing)
{
    RegisterProbe();
    ProbeStraight source(7);
    // An unusual flag value makes the run of fields searched for below hard to confuse with other
    // bytes of the block.
    source.storedFlag = 4321;
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0xFFFFFFFFu, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&source, block));
    // Fields 1-5: format version, number, parameter version, stored flag, dim count.
    const int32_t head[] = {2, 7, 1, 4321, 3};
    uint8_t* data = block.Data();
    uint64_t at = 0;
    // Looks for the five fields as raw 32-bit values, 20 bytes in a row. If they are not found,
    // the loop ends with at + 20 beyond the block's size, and the assertion below stops the test
    // before anything is overwritten.
    for (; at + sizeof head <= block.Size(); ++at)
        if (std::memcmp(data + at, head, sizeof head) == 0)
            break;
    ASSERT_LT(at + sizeof head, block.Size());
    // Tries a negative count, the largest int32 and a count far above the 3 that were written.
    // Each pass overwrites the same four bytes at offset 16, the fifth field, so the damage does
    // not add up.
    for (int32_t bad : {-5, 0x7FFFFFFF, 90000}) {
        std::memcpy(data + at + 16, &bad, 4);
        ProbeStraight target(3);
        StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
        in.ReadIntoObjectFromBuffer(&target, block);
        EXPECT_NE(0u, in.ErrorBits()) << bad;
        // The target had dims of its own before the read. An empty list shows that neither those
        // nor a partly read set is left behind.
        EXPECT_EQ(0, target.dims.Count()) << bad;
    }
}

TEST(PatternGuards, RestoreOnEveryExit)
{
    int32_t sharing = 1;
    int32_t annotate = 0;
    // Runs the same guard through both ways out of a scope, the early return and the normal end.
    auto run = [&](bool early) {
        CacheSwitchGuard guard(sharing, annotate, 0, 1);
        EXPECT_EQ(0, sharing);
        EXPECT_EQ(1, guard.SavedSharing());
        if (early)
            return;
        // A value written inside the scope is lost on purpose: the guard puts back the saved 1,
        // not this 5.
        sharing = 5;
    };
    run(true);
    EXPECT_EQ(1, sharing);
    EXPECT_EQ(0, annotate);
    run(false);
    EXPECT_EQ(1, sharing);

    double width = 100;
    double depth = 50;
    {
        SizePairGuard guard(width, depth, 10, 20);
        EXPECT_EQ(10, width);
        EXPECT_EQ(20, depth);
    }
    EXPECT_EQ(100, width);
    EXPECT_EQ(50, depth);

    VokDatabase database;
    VokDatabase::SetCurrent(&database);
    // The address of the setting's cell lets the test watch the guard's write and its restoring
    // directly, without going through the guard.
    int32_t* cell = database.localSettings.GetValuePtr(3, 0);
    ASSERT_NE(nullptr, cell);
    {
        *cell = 0;
        {
            LocalSettingGuard guard(3, 1);
            EXPECT_TRUE(guard.IsActive());
            EXPECT_EQ(1, *cell);
            Pattern p;
            EXPECT_EQ(0, p.GetOtherRunEnd());    // the setting picks the first run end
        }
        EXPECT_EQ(0, *cell);
    }
    // A setting the database does not have leaves nothing to restore.
    LocalSettingGuard without(LocalSettings::SettingCount, 1);
    EXPECT_FALSE(without.IsActive());
    // The database lives on this stack frame, so the current pointer has to be cleared before the
    // frame ends; otherwise a later test would reach a destroyed object.
    VokDatabase::SetCurrent(nullptr);
}

TEST(PatternGuards, IslandDetourAndSkinPass)
{
    ProbeStraight p(1);
    // Both addresses are made up and only compared, never followed.
    Island* island = reinterpret_cast<Island*>(0x20);
    Section* section = reinterpret_cast<Section*>(0x30);
    p.currentIsland = island;
    p.currentSection = section;
    p.penX = 3;
    p.penY = 4;
    {
        // The guard parks the current island in savedIsland for its lifetime. On leaving, it puts
        // back the island, the section and the pen, whatever the detour did to them, so drawing
        // resumes at 3 and not at 40.
        IslandDetourGuard detour(p);
        EXPECT_EQ(nullptr, p.currentIsland);
        EXPECT_EQ(island, p.savedIsland);
        p.penX = 40;
        p.currentSection = nullptr;
    }
    EXPECT_EQ(island, p.currentIsland);
    EXPECT_EQ(section, p.currentSection);
    EXPECT_EQ(3, p.penX);
    EXPECT_EQ(nullptr, p.savedIsland);
    // The made-up addresses are removed before further work is done on the probe.
    p.currentIsland = nullptr;
    p.currentSection = nullptr;

    PatternDim* user = p.GetDim(0);
    {
        // The pass moves the user's own dims to altDims and puts copies in their place, so sizes
        // can be adjusted without touching the user's input.
        SkinPassGuard pass(p);
        ASSERT_TRUE(pass.IsActive());
        EXPECT_EQ(3, p.altDims.Count());
        EXPECT_EQ(user, p.altDims.At(0));
        ASSERT_NE(user, p.GetDim(0));
        p.GetDim(0)->value = 1;             // adjusted copy
        p.sizesAdjusted = 1;
        // A second guard on the same pattern stays inactive. It is destroyed before the outer one,
        // and if it were active it would swap the dims back too early.
        SkinPassGuard nested(p);
        EXPECT_FALSE(nested.IsActive());
    }
    EXPECT_EQ(user, p.GetDim(0));
    // The 1 written during the pass went to the copy, so the user's dim still holds 500 once the
    // dims are swapped back.
    EXPECT_EQ(500, user->value);
    EXPECT_EQ(0, p.altDims.Count());
    EXPECT_EQ(0, p.sizesAdjusted);
}
