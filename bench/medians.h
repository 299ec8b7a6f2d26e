#pragma once

// The benchmarks report medians of several runs, so that one slow run on a busy machine does
// not move a figure.
#include <vector>

#include "swap_log.h"

// The middle value, or the mean of the two middle ones; 0 for no values.
double median(std::vector<double> values);
// Field by field.
Rates medianRates(const std::vector<Rates> &runs);
