// CutOrderLink: a join between the cutting paths of two nested islands,
// named by their nest link ids; ChainedPos cuts off one contour into the
// next, BridgedPos runs round the second and back, leaving a web. The step
// that holds the joined islands owns the link.
#ifndef VOK_MANUFACTURE_NESTING_CUTORDERLINK_H
#define VOK_MANUFACTURE_NESTING_CUTORDERLINK_H

#include <cstdint>

#include "core/Point2D.h"
#include "manufacture/leads/ChainBridgeLeads.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/Storable.h"

class Box2D;
class CutOrderList;
class DefDrawContext;
class Island;

class CutOrderLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060004;
    static constexpr int32_t KindPlain = 0;
    static constexpr int32_t KindChain = 1;
    static constexpr int32_t KindBridge = 2;

    CutOrderLink() = default;
    CutOrderLink(const NestLink& from, const NestLink& to, int32_t kind)
        : From(from), To(to), LinkKind(kind)
    {
    }
    CutOrderLink(const CutOrderLink& other)
        : Storable(), From(other.From), To(other.To), LinkKind(other.LinkKind)
    {
    }
    CutOrderLink& operator=(const CutOrderLink&) = delete;
    ~CutOrderLink() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    virtual int64_t MemorySize() const { return int64_t(sizeof(CutOrderLink)); }
    virtual CutOrderLink* Clone() const;
    // Joins the island to cut first with the other; a plain link joins nothing.
    virtual int32_t Apply(Island* first, Island* second, int32_t report);
    virtual void Move(const NestLink& link, const Point2D& offset);
    virtual void Rotate(const NestLink& link, const Point2D& centre, double angle);
    virtual void Mirror(const NestLink& link, double m);
    virtual void Draw(DefDrawContext& context, int32_t withLine, const Box2D* clip);

    // Applies the link to the islands of the steps holding its two ends and
    // hands it to the list, which merges the steps; 0 and no change when
    // either end is missing or the join is refused.
    int32_t ApplyInList(CutOrderList& list, int32_t report);

    NestLink From;
    NestLink To;
    int32_t LinkKind = KindPlain;
};

// The chain and the bridge share their fields and stored form.
class JoinedPos : public CutOrderLink
{
public:
    JoinedPos() = default;
    JoinedPos(const NestLink& from, const NestLink& to, int32_t kind)
        : CutOrderLink(from, to, kind)
    {
    }
    void Serialise(StoreArchive& archive) override;
    int64_t MemorySize() const override { return int64_t(sizeof(JoinedPos)); }
    void Move(const NestLink& link, const Point2D& offset) override;
    void Rotate(const NestLink& link, const Point2D& centre, double angle) override;
    void Mirror(const NestLink& link, double m) override;
    void Draw(DefDrawContext& context, int32_t withLine, const Box2D* clip) override;

    virtual JoinLeadInfo& GetLeads() = 0;
    const JoinLeadInfo& GetLeads() const { return const_cast<JoinedPos*>(this)->GetLeads(); }

    Point2D FromPoint;
    Point2D ToPoint;

protected:
    JoinedPos(const JoinedPos& other)
        : CutOrderLink(other), FromPoint(other.FromPoint), ToPoint(other.ToPoint)
    {
    }
    // The colour key of the link's pen.
    virtual const char16_t* ColourKey() const = 0;
};

class ChainedPos : public JoinedPos
{
public:
    static constexpr uint32_t ClassIdValue = 1060005;

    ChainedPos() = default;
    ChainedPos(const NestLink& from, const NestLink& to) : JoinedPos(from, to, KindChain) {}
    ~ChainedPos() override;

    uint32_t ClassId() const override;
    static Storable* Create();
    CutOrderLink* Clone() const override;
    JoinLeadInfo& GetLeads() override { return Leads; }

    ChainLeadInfo Leads;

protected:
    const char16_t* ColourKey() const override { return u"PM_CH"; }
};

class BridgedPos : public JoinedPos
{
public:
    static constexpr uint32_t ClassIdValue = 1060006;

    BridgedPos() = default;
    BridgedPos(const NestLink& from, const NestLink& to) : JoinedPos(from, to, KindBridge) {}
    ~BridgedPos() override;

    uint32_t ClassId() const override;
    static Storable* Create();
    CutOrderLink* Clone() const override;
    JoinLeadInfo& GetLeads() override { return Leads; }

    BridgeLeadInfo Leads;

protected:
    const char16_t* ColourKey() const override { return u"PM_BR"; }
};

#endif
