/*
 * Reduces repeated runs to one Rates by collecting a field's values across the runs and taking
 * their median.
 */
#include "medians.h"

#include <algorithm>

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  // Values 4, 1, 3, 2 sort to 1, 2, 3, 4; mid is 2, giving 2.5.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

Rates medianRates(const std::vector<Rates> &runs) {
  auto pick = [&](double Rates::*field) {
    std::vector<double> values;
    for (const Rates &r : runs) values.push_back(r.*field);
    return median(values);
  };
  // Fields are picked independently, so the result may match no single run.
  Rates m;
  m.seconds = pick(&Rates::seconds);
  m.mainFps = pick(&Rates::mainFps);
  m.panelFps = pick(&Rates::panelFps);
  m.frameMs = pick(&Rates::frameMs);
  m.swapMs = pick(&Rates::swapMs);
  m.panelSwapMs = pick(&Rates::panelSwapMs);
  m.mainCpuMs = pick(&Rates::mainCpuMs);
  m.processCpuMs = pick(&Rates::processCpuMs);
  return m;
}
