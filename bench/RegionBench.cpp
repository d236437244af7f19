// Union and intersection of the same random banded regions with our Region and with
// pixman_region32, side by side; prints how many times faster ours is (below 1: slower).
#include "zq/fnd/Region.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using ZQ::FND::Rect;
using ZQ::FND::Region;

namespace {

// Each benchmark iteration combines neighbouring pairs, so 64 regions give 63 operations. kArea
// bounds the top-left corner of a rectangle, not its far edges: with left at most 599 and a width
// of at most 120, a right edge can reach 719.
constexpr int kRegions = 64;
constexpr int kRectsPerRegion = 40;
constexpr int kArea = 600;

struct Inputs {
    std::vector<Region> ours;
    std::vector<pixman_region32_t> theirs;
    // Drops to false at the first region whose bands differ and stays false, which also skips the
    // box comparison for the regions after it.
    bool identical = true;

    Inputs()
    {
        // The fixed seed repeats the same sequence on every run, so timings from two runs of one
        // build compare the same work.
        std::mt19937 rng(1);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        ours.resize(kRegions);
        // Full size before the first pixman_region32_init: the vector never has to relocate a
        // region that pixman has already initialised.
        theirs.resize(kRegions);
        for (int i = 0; i < kRegions; ++i) {
            pixman_region32_init(&theirs[i]);
            for (int n = 0; n < kRectsPerRegion; ++n) {
                const int left = uniform(0, kArea - 1), top = uniform(0, kArea - 1);
                const Rect r(left, top, left + uniform(4, 120), top + uniform(4, 80));
                Region single;
                single.addFast(r);
                // The destination is also a source here, so add must keep working when both are
                // the same region. The pixman call below accumulates in place in the same way.
                Region::add(ours[i], ours[i], single);
                pixman_region32_union_rect(&theirs[i], &theirs[i], r.left, r.top, r.getWidth(),
                                           r.getHeight());
            }
            // Both libraries build the same bands from the same rectangles.
            int n = 0;
            // The boxes stay owned by the pixman region and are valid until it changes; n receives
            // their number.
            const pixman_box32_t* boxes = pixman_region32_rectangles(&theirs[i], &n);
            identical = identical && n == ours[i].getCount();
            const Region::Item* item = ours[i].getFirst();
            for (int k = 0; identical && k < n && item; ++k, item = item->getNext()) {
                const Rect& r = item->getData();
                identical = r == Rect(boxes[k].x1, boxes[k].y1, boxes[k].x2, boxes[k].y2);
            }
        }
    }
    ~Inputs()
    {
        for (pixman_region32_t& r : theirs)
            pixman_region32_fini(&r);
    }
};

Inputs& inputs()
{
    // Built on the first call, which main makes after Region::init(), and destroyed after main
    // returns. That is why main has to empty the regions itself before Region::deInit().
    static Inputs s_inputs;
    return s_inputs;
}

void BM_RegionUnion(benchmark::State& state)
{
    Inputs& in = inputs();
    // Lives outside the timed loop, so creating and destroying it does not count; every operation
    // overwrites the previous result.
    Region dest;
    for (auto _ : state) {
        for (int i = 0; i + 1 < kRegions; ++i) {
            Region::add(dest, in.ours[i], in.ours[i + 1]);
            benchmark::DoNotOptimize(dest.getExtents());
        }
    }
}

void BM_PixmanUnion(benchmark::State& state)
{
    Inputs& in = inputs();
    pixman_region32_t dest;
    pixman_region32_init(&dest);
    for (auto _ : state) {
        for (int i = 0; i + 1 < kRegions; ++i) {
            pixman_region32_union(&dest, &in.theirs[i], &in.theirs[i + 1]);
            benchmark::DoNotOptimize(dest.extents);
        }
    }
    pixman_region32_fini(&dest);
}

void BM_RegionIntersect(benchmark::State& state)
{
    Inputs& in = inputs();
    Region dest;
    for (auto _ : state) {
        for (int i = 0; i + 1 < kRegions; ++i) {
            Region::intersect(dest, in.ours[i], in.ours[i + 1]);
            benchmark::DoNotOptimize(dest.getExtents());
        }
    }
}

void BM_PixmanIntersect(benchmark::State& state)
{
    Inputs& in = inputs();
    pixman_region32_t dest;
    pixman_region32_init(&dest);
    for (auto _ : state) {
        for (int i = 0; i + 1 < kRegions; ++i) {
            pixman_region32_intersect(&dest, &in.theirs[i], &in.theirs[i + 1]);
            benchmark::DoNotOptimize(dest.extents);
        }
    }
    pixman_region32_fini(&dest);
}

// The function names become the keys under which RatioReporter stores times, so renaming one means
// changing the printRatio calls in main too.
BENCHMARK(BM_RegionUnion);
BENCHMARK(BM_PixmanUnion);
BENCHMARK(BM_RegionIntersect);
BENCHMARK(BM_PixmanIntersect);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The base class still prints the usual table; the override just records the times as
        // well.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // Uses the medians when the run was repeated (--benchmark_repetitions).
    void printRatio(const char* what, const std::string& ours, const std::string& theirs) const
    {
        // Medians are used when both sides have one, so a median is never divided by a single
        // run's time. With 2000 for ours and 5000 for theirs the printed ratio is 2.50.
        const bool repeated = m_times.count(ours + "_median") && m_times.count(theirs + "_median");
        const auto o = m_times.find(repeated ? ours + "_median" : ours);
        const auto t = m_times.find(repeated ? theirs + "_median" : theirs);
        // A benchmark left out by a command-line filter has no entry, and then no ratio is
        // printed.
        if (o != m_times.end() && t != m_times.end() && o->second > 0)
            std::printf("%s: Region is %.2fx pixman's speed\n", what, t->second / o->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    Region::init();
    if (!inputs().identical)
        std::printf("warning: the two libraries' input regions differ\n");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("union", "BM_RegionUnion", "BM_PixmanUnion");
    reporter.printRatio("intersection", "BM_RegionIntersect", "BM_PixmanIntersect");
    // Regions must be empty before the pool goes.
    for (Region& r : inputs().ours)
        r.clear();
    Region::deInit();
    return 0;
}
