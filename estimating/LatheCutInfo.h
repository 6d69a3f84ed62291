// LatheCutInfo: the lathe cut of a flat part: tube diameter, the angle the
// cut is set at, a kind, and the NC program written for it.
#ifndef VOK_ESTIMATING_LATHECUTINFO_H
#define VOK_ESTIMATING_LATHECUTINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class LatheCutInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 100112701;
    static constexpr int32_t ModePlain = 1;
    static constexpr int32_t ModeCounted = 5;

    LatheCutInfo(double diameter, double angle, int32_t kind);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    LatheCutInfo* Clone() const;

    bool Equals(const LatheCutInfo& other) const;
    bool Differs(const LatheCutInfo& other) const { return !Equals(other); }

    double GetDiameter() const { return m_diameter; }
    double GetAngle() const { return m_angle; }
    // The setters answer the old value.
    double SetDiameter(double diameter);
    double SetAngle(double angle);
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetProgramNumber() const { return m_programNumber; }
    int32_t SetProgramNumber(int32_t number);
    int32_t GetMode() const { return m_mode; }
    int32_t SetMode(int32_t mode);
    VokText GetProgramName() const { return m_programName; }
    // Stores name and answers the previous one.
    VokText SwapProgramName(const VokText& name);
    // The angle becomes its negative in [0, 360); answers it.
    double MirrorAngle();

private:
    double m_diameter;
    double m_angle;            // degrees
    int32_t m_kind;
    VokText m_programName;
    int32_t m_programNumber;   // -1 none yet
    int32_t m_mode;
};

#endif
