// PatternBench: the test kit of the fitting families: a fixture database,
// items made by pattern number, dims and options set by name, the dim check,
// development, the 3D build and stream round trips.
#ifndef VOK_TESTING_PATTERNBENCH_PATTERNBENCH_H
#define VOK_TESTING_PATTERNBENCH_PATTERNBENCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/VokText.h"
#include "database/VokDatabase.h"

class ItemStruct;
class Pattern;
class Pattern3D;

// Registers every class a fitting streams, binds the test families and
// registers the bound fittings; the later calls do nothing.
void InstallPatternBench();

// Every pattern number whose class is bound to a creator, ascending: the
// numbers the bench checks run over.
std::vector<int32_t> BoundPatternNumbers();

// A database installed as the one in use for the scope, with a metric or
// imperial set-up, a sheet material with three gauges, one connector of each
// shape and two seams. The previous database comes back after.
class BenchDatabase
{
public:
    explicit BenchDatabase(bool imperial = false);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    VokDatabase& Database() { return m_database; }
    bool IsImperial() const { return m_imperial; }

    // Entry indexes of the fixtures.
    int32_t material = -1;
    int32_t rectangularConnector = -1;
    int32_t roundConnector = -1;
    int32_t ovalConnector = -1;
    int32_t plainSeam = -1;
    int32_t lockSeam = -1;

private:
    VokDatabase m_database;
    VokDatabase* m_previous;
    bool m_imperial;
};

// An item that owns a fitting made by pattern number (set up). The fitting
// reaches its item as in the program.
class BenchItem
{
public:
    explicit BenchItem(int32_t patternNumber);
    // Adopts a fitting made by the caller (set up here).
    explicit BenchItem(Pattern* adopted);
    ~BenchItem();
    BenchItem(const BenchItem&) = delete;
    BenchItem& operator=(const BenchItem&) = delete;

    bool IsMade() const { return m_pattern != nullptr; }
    Pattern* GetPattern() const { return m_pattern; }
    ItemStruct* GetItem() const { return m_item; }

    // By the shown name (case ignored). False when no used dim has the name
    // or the dim takes no input (a locked dim keeps its value).
    bool SetDim(const char16_t* name, double value);
    // The effective value; NaN when no used dim has the name.
    double GetDim(const char16_t* name);
    // By the shown name; false when no option in use has it.
    bool SetOption(const char16_t* name, double value);
    double GetOption(const char16_t* name);

    // The silent dim check: true when the dims are valid.
    bool Check();
    // Develops the parts; false when none came of it.
    bool Develop();
    // Builds the model outside the cache; null when none came of it.
    Pattern3D* Build3D();
    // Streams the fitting out and into a fresh object of its class; empty
    // when the copy is equal (dims, options, end codes and developed parts),
    // else what differs.
    std::string RoundTrip();

private:
    ItemStruct* m_item;
    Pattern* m_pattern;   // the item's
};

#endif
