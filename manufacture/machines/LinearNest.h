// LinearNest: cuts straight lengths from stock bars. Elements (a length and
// the index of its owner) are packed bar by bar into the stock lengths; each
// bar becomes a solution listing its pieces in order with the reserved
// lengths at its ends and the kerf between neighbouring pieces.
#ifndef VOK_MANUFACTURE_MACHINES_LINEARNEST_H
#define VOK_MANUFACTURE_MACHINES_LINEARNEST_H

#include <cstdint>

#include "core/DynPtrArray.h"

class LinearElement
{
public:
    // Owners of the pieces the nest adds itself.
    static constexpr int32_t MarkerInitialReserved = -1;
    static constexpr int32_t MarkerFinalReserved = -2;
    static constexpr int32_t MarkerKerf = -3;

    LinearElement(double length, int32_t owner, int32_t order = 0)
        : m_owner(owner), m_length(length), m_order(order)
    {
    }
    int32_t Owner() const { return m_owner; }
    double Length() const { return m_length; }
    // The order the element was added in; ties of length keep it.
    int32_t Order() const { return m_order; }
    bool IsMarker() const { return m_owner < 0; }

private:
    int32_t m_owner;
    double m_length;
    int32_t m_order;
};

class LinearStock
{
public:
    LinearStock(double length, int32_t count) : Length(length), Count(count) {}
    double Length;
    int32_t Count;                      // bars still available
};

class LinearSolution
{
public:
    LinearSolution(LinearStock* stock, double initialReserved, double finalReserved, double kerf);
    LinearSolution(const LinearSolution&) = delete;
    LinearSolution& operator=(const LinearSolution&) = delete;
    ~LinearSolution();

    int32_t ElementCount() const { return Elements.Count(); }
    LinearElement* Element(int32_t j) const;
    // Every element's length, markers included; with withSub the one
    // sub-solution's too.
    double UsedLength(bool withSub) const;
    int32_t MergeSubSolution();

    LinearStock* Stock;                             // not owned
    DynPtrArray<LinearElement> Elements;            // owning
    DynPtrArray<LinearSolution> SubSolutions;       // owning
    double InitialReserved;
    double FinalReserved;
    double Kerf;
};

class LinearNest
{
public:
    enum Statuses : int32_t {
        StatusOk = 0,
        StatusNoElements = 1,
        StatusNoStock = 2,
        StatusTooLong = 3,
        StatusStockUsedUp = 4,
        StatusTooMany = 5
    };
    // The most pieces one nest takes.
    static constexpr int32_t MaxElements = 200000;
    // The arrangements one bar tries at most.
    static constexpr int32_t MaxPasses = 64;

    LinearNest();
    LinearNest(const LinearNest&) = delete;
    LinearNest& operator=(const LinearNest&) = delete;
    ~LinearNest();

    void Reset();
    // The pool's size; nothing is added (and the run reports too many
    // elements) when the count would pass the limit.
    int32_t AddElements(double length, int32_t owner, int32_t count);
    int32_t AddStock(double length, int32_t count);
    // False and nothing changed for a negative value.
    bool SetReserved(double initial, double final, double kerf);
    int32_t Run();

    int32_t GetStatus() const { return Status; }
    static const char16_t* StatusText(int32_t status);
    LinearSolution* GetSolution(int32_t i) const;
    int32_t SolutionCount() const { return Solutions.Count(); }
    double ElapsedSeconds() const { return EndTime - StartTime; }
    // Keeps the fullest solution above best; 1 when one was kept.
    int32_t KeepLongestSolution(double& best);
    void Results() const;

    int32_t Status;
    DynPtrArray<LinearElement> Pool;        // owning
    DynPtrArray<LinearStock> Stock;         // owning
    DynPtrArray<LinearSolution> Solutions;  // owning
    double StartTime;
    double EndTime;
    double InitialReserved;
    double FinalReserved;
    double Kerf;

private:
    void NextBar();
    // The shortest stock record that takes the element, or -1.
    int32_t StockFor(double length) const;
    double Usable(const LinearStock& stock) const;
    // The elements of one bar packed from the candidates in the trial order.
    void FillBar(LinearSolution& solution, LinearStock& stock);
    void Finish(LinearSolution& solution, DynPtrArray<LinearElement>& parts);
    // The bars first-fit decreasing takes for the same pool and stock, or
    // -1 when it cannot place them all.
    int32_t FirstFitDecreasingBars(const DynPtrArray<LinearElement>& elements,
                                   DynPtrArray<LinearSolution>* out);

    // Records whose bars are used up; solutions still point at them.
    DynPtrArray<LinearStock> spent;         // owning
    int32_t nextOrder;
    int32_t tooMany;
};

#endif
