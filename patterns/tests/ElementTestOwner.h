// ElementOwnerTest: the fixture of the element tests: a bench database and a
// probe straight with its item, the owner of the elements under test.
#ifndef VOK_PATTERNS_TESTS_ELEMENTTESTOWNER_H
#define VOK_PATTERNS_TESTS_ELEMENTTESTOWNER_H

#include "testing/VokTest.h"

#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

class ElementOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p = new ProbeStraight(500);
        held = new BenchItem(p);
    }
    void TearDown() override { delete held; }

    BenchDatabase bench;
    ProbeStraight* p = nullptr;   // owned by held
    BenchItem* held = nullptr;
};

#endif
