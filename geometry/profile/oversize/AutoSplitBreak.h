// AutoSplitBreak and its kinds: where a developed Part may be cut when it is
// larger than its sheet. Each break moves, rotates and mirrors with its Part
// and turns itself into cut lines over the Part.
#ifndef VOK_GEOMETRY_PROFILE_OVERSIZE_AUTOSPLITBREAK_H
#define VOK_GEOMETRY_PROFILE_OVERSIZE_AUTOSPLITBREAK_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "persist/Storable.h"

class Def;
class Part;

class AutoSplitBreak : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6100001;
    enum Kind { KindNone = -1, KindSingle = 0, KindRadial = 1, KindTwoPoint = 2, KindStart = 3,
                KindConnector = 4 };

    explicit AutoSplitBreak(int32_t kind = KindNone);
    ~AutoSplitBreak() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the base and every kind.
    static void RegisterStoredClasses();

    // A break built from this one's values (valid); the base gives an
    // invalid base break of the same kind.
    virtual AutoSplitBreak* Clone() const;
    virtual void Rotate(const Point2D& centre, double angle);
    virtual void Move(const Point2D& offset);
    // Reflects in the vertical line at x.
    virtual void Mirror(double x);
    virtual int32_t Equals(const AutoSplitBreak& other);
    // Appends the cut lines over the part (owned by the list); returns how
    // many. The value is the cut count (radial) or the station spacing.
    virtual int32_t MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value);
    virtual void Locate(Part& part);
    virtual double GetAngle() const;

    int32_t kind;
    int32_t valid;      // built from values; not stored

protected:
    // The tail of every kind's stored form: the base's kind.
    void SerialiseBase(StoreArchive& archive);
};

class AutoSplitSingle : public AutoSplitBreak
{
public:
    static constexpr uint32_t ClassIdValue = 109042101;
    AutoSplitSingle();
    AutoSplitSingle(const Point2D& point, double angle);
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    AutoSplitBreak* Clone() const override;
    void Rotate(const Point2D& centre, double angle) override;
    void Move(const Point2D& offset) override;
    void Mirror(double x) override;
    int32_t Equals(const AutoSplitBreak& other) override;
    int32_t MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value) override;

    Point2D point;
    double angle;
};

class AutoSplitRadial : public AutoSplitBreak
{
public:
    static constexpr uint32_t ClassIdValue = 6100002;
    AutoSplitRadial();
    AutoSplitRadial(const Point2D& centre, double startAngle, double endAngle);
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    AutoSplitBreak* Clone() const override;
    void Rotate(const Point2D& centre, double angle) override;
    void Move(const Point2D& offset) override;
    void Mirror(double x) override;
    int32_t Equals(const AutoSplitBreak& other) override;
    int32_t MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value) override;

    Point2D centre;
    double startAngle;
    double endAngle;
};

class AutoSplitTwoPoint : public AutoSplitBreak
{
public:
    static constexpr uint32_t ClassIdValue = 109050701;
    AutoSplitTwoPoint();
    // An overhang above the length tolerance lengthens the segment at both ends.
    AutoSplitTwoPoint(const Point2D& a, const Point2D& b, double overhang);
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    AutoSplitBreak* Clone() const override;
    void Rotate(const Point2D& centre, double angle) override;
    void Move(const Point2D& offset) override;
    void Mirror(double x) override;
    int32_t Equals(const AutoSplitBreak& other) override;
    int32_t MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value) override;

    Point2D pointA;
    Point2D pointB;
};

class AutoSplitStart : public AutoSplitBreak
{
public:
    static constexpr uint32_t ClassIdValue = 109112501;
    AutoSplitStart();
    AutoSplitStart(const Point2D& point, double angle, int32_t snapToEdge);
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    AutoSplitBreak* Clone() const override;
    void Rotate(const Point2D& centre, double angle) override;
    void Move(const Point2D& offset) override;
    void Mirror(double x) override;
    int32_t Equals(const AutoSplitBreak& other) override;
    int32_t MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value) override;
    double GetAngle() const override { return angle; }

    Point2D point;
    double angle;
    int32_t snapToEdge;
};

class AutoSplitConn : public AutoSplitBreak
{
public:
    static constexpr uint32_t ClassIdValue = 109112601;
    AutoSplitConn();
    explicit AutoSplitConn(int32_t connectorEnd);
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    AutoSplitBreak* Clone() const override;
    int32_t Equals(const AutoSplitBreak& other) override;
    int32_t MakeCutLines(Part& part, DynPtrArray<Def>& lines, double value) override;
    // The middle of the connector edge and the direction across it.
    void Locate(Part& part) override;
    double GetAngle() const override { return angle; }

    int32_t connectorEnd;
    double angle;
    Point2D point;
};

#endif
