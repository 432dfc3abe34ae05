// The benchmark's result. Each row is taken by a GoogleTest test, for the sake of its sandbox, its stand-ins and its
// filter; a test fails when its work went wrong, never for a goal that is missed. The table is printed at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Row {
    std::string Work;
    std::string Measured;
    std::string Floor;
    std::string Figure;
    std::string Goal;
    // None: there is no goal, and the row is only reported.
    std::optional<bool> Met;
};

// A row of a test that has failed gets no verdict.
void AddRow(const Row& row);

// Runs the current test once more, in a process of its own, and takes its rows and its failure: true there, and the
// test is then to end; false in that process, where the test is to do its work.
bool MeasuredApart();

double Median(std::vector<double> samples);
// With a unit that suits it.
std::string DurationText(double seconds);
// With a decimal point, whatever the locale.
std::string NumberText(double number, int decimals);
