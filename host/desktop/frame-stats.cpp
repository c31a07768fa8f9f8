/*
 * Sorts a copy of the frame times, so the recorded order stays as it was, and formats the figures
 * into one line.
 */
#include "frame-stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zeq_desktop {

namespace {

constexpr double kPercentile = 0.95;

}  // namespace

std::string FRAME_STATS::summary() const {
    double median = 0, percentile = 0, worst = 0;
    if (!times.empty()) {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        // The rank counts from 1: 30 frames give ceil(28.5) = 29, hence index 28. With 10 frames
        // it is the slowest one.
        const size_t rank = static_cast<size_t>(std::ceil(kPercentile * static_cast<double>(n)));
        percentile = sorted[std::max<size_t>(rank, 1) - 1];
        worst = sorted.back();
    }
    char line[160];
    std::snprintf(line, sizeof line, "frames %zu: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms",
                  times.size(), median, percentile, worst);
    return line;
}

}  // namespace zeq_desktop
