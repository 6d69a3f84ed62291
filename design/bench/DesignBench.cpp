// Benchmarks of the design calculations: one calculation run that sizes a
// network of 5,000 sections, beside a reference run of the flow physics
// alone on as many sections. Run by scripts/run-bench.sh.
#include "geometry/bench/VokBenchmark.h"

#include "database/VokDatabase.h"
#include "design/DesignClasses.h"
#include "design/DesignObj.h"
#include "job/itemprops/FlowCalc.h"

namespace {

// Times two loops over the same number of sections so that their figures can be set side by side.
// BM_SizeNetwork builds its network once, outside the timed loop, then marks the sections and runs
// the calculation in each iteration. BM_FlowPhysicsReference needs no design and drives a FlowCalc
// directly. Both hold a BenchDatabase for their whole run, because it makes a database current and
// puts the former one back at the end.
constexpr int32_t kSpine = 2500;

class BenchDatabase
{
public:
    // Members are set up in the order they are declared, so m_database exists before the override
    // is read. SetCurrent comes last, once the classes are registered and the defaults are in.
    BenchDatabase() : m_previous(VokDatabase::GetCurrentOverride())
    {
        VokDatabase::RegisterStoredClasses();
        RegisterDesignClasses();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
    }
    // The body runs before m_database is destroyed, so the current pointer never refers to a dead
    // database.
    ~BenchDatabase() { VokDatabase::SetCurrent(m_previous); }

private:
    VokDatabase m_database;
    VokDatabase* m_previous;
};

// A main of 2,500 runs with a branch to a terminal at every node: 5,000
// sections, the main rectangular and the branches round.
void BuildNetwork(DesignObj& design)
{
    const double branchFlow = 0.05;
    LineNode* source = new LineNode();
    design.nodes.InsertAt(source, -1);
    for (int32_t i = 0; i < kSpine; ++i) {
        LineNode* node = new LineNode();
        node->Position.Set(3000.0 * (i + 1), 0, 2700);
        design.nodes.InsertAt(node, -1);
        DesignTerminal* terminal = new DesignTerminal(nullptr, nullptr, 0, nullptr);
        terminal->Position.Set(3000.0 * (i + 1), 2000, 2700);
        terminal->SetTerminalFlow(branchFlow);
        design.nodes.InsertAt(terminal, -1);
    }
    DesignConstraints* main = new DesignConstraints();
    main->shape = 3;
    main->SetVelocityRange(REALRange(8, 2, REALRange::Unset));
    design.AddConstraintSet(main);
    DesignConstraints* branch = new DesignConstraints();
    branch->shape = 1;
    branch->SetVelocityRange(REALRange(5, 2, REALRange::Unset));
    branch->SetPressureGradientRange(REALRange(1.5, REALRange::Unset, REALRange::Unset));
    design.AddConstraintSet(branch);
    for (int32_t i = 0; i < kSpine; ++i) {
        // Nodes were added as the source, then a main node and its terminal in turn, so main node
        // i is 1 + 2i and its terminal the next number. For i = 1 the run goes from 1 to 3 and the
        // branch from 3 to 4.
        const int32_t node = 1 + 2 * i;
        LineSection* run = new LineSection();
        run->StartNodeNumber = i == 0 ? 0 : node - 2;
        run->EndNodeNumber = node;
        // A run carries the flow of the terminals still ahead: 125 in the first, 0.05 in the last.
        run->Flow = branchFlow * (kSpine - i);
        run->ConstraintIndex = 0;
        design.sections.InsertAt(run, -1);
        LineSection* toTerminal = new LineSection();
        toTerminal->StartNodeNumber = node;
        toTerminal->EndNodeNumber = node + 1;
        toTerminal->Flow = branchFlow;
        toTerminal->ConstraintIndex = 1;
        design.sections.InsertAt(toTerminal, -1);
    }
    for (double d : {100.0, 125.0, 160.0, 200.0, 250.0, 315.0, 400.0, 500.0, 630.0, 800.0})
        design.AddStandardDiameter(d);
    design.PrepareNetwork();
}

void BM_SizeNetwork(benchmark::State& state)
{
    BenchDatabase database;
    DesignObj design;
    BuildNetwork(design);
    const int64_t sections = design.SectionCount();
    for (auto _ : state) {
        // Marked again in each iteration, so that a run always has the whole network to do. The
        // marking is inside the measured time.
        for (int32_t i = 0; i < design.sections.Count(); ++i)
            design.sections.Items()[i]->NeedsUpdate = 1;
        design.RunCalculation(nullptr);
        benchmark::DoNotOptimize(design.sections.Items()[0]->Velocity);
    }
    // Ten iterations report 50,000 items. The counter below also scales by the iterations, and
    // inverting the rate turns 50,000 sections in one second into 20 microseconds for one.
    state.SetItemsProcessed(state.iterations() * sections);
    // Shown as the time per section.
    state.counters["per_section"] = benchmark::Counter(
        double(sections), benchmark::Counter::kIsIterationInvariantRate |
                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_SizeNetwork)->Unit(benchmark::kMillisecond);

// The reference: the friction of every section solved once from its flow
// and diameter.
void BM_FlowPhysicsReference(benchmark::State& state)
{
    BenchDatabase database;
    FlowCalc flow(0.15, 1.204, 1.51e-5, 1);
    const int64_t sections = 2 * kSpine;
    for (auto _ : state) {
        double sum = 0;
        for (int64_t i = 0; i < sections; ++i) {
            // Flows repeat after 2,500 sections and diameters after 600, so a pair would first
            // recur after 7,500, beyond the 5,000 solved here.
            flow.SetFlow(0.05 * double(1 + i % kSpine), FlowCalc::CurrentUnit);
            flow.SetDiameter(200 + double(i % 600), FlowCalc::CurrentUnit);
            flow.SolveFromFlowAndDiameter();
            sum += flow.GetPressureGradient(FlowCalc::CurrentUnit);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * sections);
}
BENCHMARK(BM_FlowPhysicsReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the options it knows, so whatever is left over is an error and
    // nothing is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
