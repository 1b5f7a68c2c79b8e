#pragma once
// The median of a benchmark's runs: a busy moment of the machine moves it
// less than it moves the mean.

#include <algorithm>
#include <vector>

namespace tolva::bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace tolva::bench
