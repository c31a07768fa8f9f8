// Frame times of a run and the line that sums them up.
#pragma once

#include <string>
#include <vector>

namespace zeq_desktop {

class FRAME_STATS {
public:
    void add(double milliseconds) { times.push_back(milliseconds); }
    int count() const { return static_cast<int>(times.size()); }
    // "frames N: median X ms, 95th percentile Y ms, worst Z ms", two decimals;
    // the median of an even count is the mean of the middle two, the 95th
    // percentile is the nearest rank; all 0 without frames.
    std::string summary() const;

private:
    std::vector<double> times;
};

}  // namespace zeq_desktop
