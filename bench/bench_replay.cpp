// The headless replay as a whole process: a full-capacity permanence
// against an empty one, and the peak resident size of the full one.
//
//   bench_replay QUENDRILO [RUNS]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Passed to posix_spawn so that the child inherits this process's environment.
extern char** environ;

namespace {

struct Sample {
    double seconds = 0;
    // Peak resident size of the child from wait4's rusage, which Linux reports in kilobytes.
    long maxRssKb = 0;
};

// Any spawn failure or abnormal or nonzero exit ends the whole benchmark, so a failed replay never
// enters the medians.
Sample runOnce(const std::string& program, const std::string& input)
{
    std::vector<std::string> args{program, "--replay", input, "--carnet", "/dev/null"};
    // The pointers refer into args, which must outlive the spawn; the trailing null ends the
    // argument vector.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The clock starts before the spawn, so process creation and start-up are part of every
    // sample.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and collects its resource usage in one call.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "replay of %s failed\n", input.c_str());
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle: for 4 sorted times a, b, c, d it returns c.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_replay QUENDRILO [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 30;

    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
    char dir[] = "/tmp/quendrilo-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string empty = std::string(dir) + "/empty.txt";
    const std::string full = std::string(dir) + "/full.txt";
    std::ofstream(empty).close();
    {
        // Non-zero spins only: 9991 entries fill the notebook's 9990 rows.
        std::ofstream out(full);
        std::mt19937 gen(7);
        std::uniform_int_distribution<int> dist(1, 36);
        for (int i = 0; i < 9991; ++i)
            out << dist(gen) << '\n';
    }

    std::vector<double> emptyTimes, fullTimes;
    long peakKb = 0;
    // This run is not recorded.
    runOnce(program, empty); // warm the page cache
    // Empty and full runs alternate each round, so slow drift on the machine affects both medians
    // alike.
    for (int i = 0; i < runs; ++i) {
        emptyTimes.push_back(runOnce(program, empty).seconds);
        const Sample s = runOnce(program, full);
        fullTimes.push_back(s.seconds);
        // The peak is taken over the full-file runs only.
        peakKb = std::max(peakKb, s.maxRssKb);
    }
    const double e = median(emptyTimes), f = median(fullTimes);
    std::printf("replay, empty file:       %8.2f ms (median of %d)\n", e * 1e3, runs);
    std::printf("replay, 9991-spin file:   %8.2f ms (median of %d)\n", f * 1e3, runs);
    // For example, 10 ms empty and 14 ms full gives 1.40, under the 1.5 target.
    std::printf("replay ratio full/empty:  %8.2f   (target < 1.5)\n", f / e);
    std::printf("replay peak resident:     %8.1f MB (target < 80)\n", double(peakKb) / 1024.0);

    std::remove(empty.c_str());
    std::remove(full.c_str());
    rmdir(dir);
    return 0;
}
