#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace quendrilo::backtest {

// Runs work items on worker threads and hands their results to `consume`
// on the submitting thread, in the order the items were submitted, however
// the workers finish. At most a few items per worker are in flight, so the
// memory held is bounded by the number of workers, not by the input.
// With one job everything runs on the submitting thread, in turn.
// `started`, when given, runs first on each worker thread.
//
// An exception thrown by `run` comes out of submit() or finish() on the
// submitting thread; the remaining items are dropped.
template <typename Work, typename Result> class OrderedPool {
public:
    using RunFn = std::function<Result(Work&)>;
    using ConsumeFn = std::function<void(Result&)>;

    OrderedPool(unsigned jobs, RunFn run, ConsumeFn consume,
                std::function<void()> started = nullptr)
        : run_(std::move(run)), consume_(std::move(consume)),
          slots_(jobs <= 1 ? 0 : 4 * static_cast<std::size_t>(jobs)), started_(std::move(started))
    {
        if (jobs <= 1)
            return;
        workers_.reserve(jobs);
        for (unsigned i = 0; i < jobs; ++i)
            workers_.emplace_back([this] {
                if (started_)
                    started_();
                work();
            });
    }

    ~OrderedPool() { stop(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    void submit(Work work)
    {
        if (workers_.empty()) {
            Result r = run_(work);
            consume_(r);
            return;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            drain(lock);
            if (submitted_ - consumed_ < slots_.size())
                break;
            resultReady_.wait(lock);
        }
        Slot& slot = slots_[submitted_ % slots_.size()];
        slot.work = std::move(work);
        slot.result.reset();
        ++submitted_;
        workReady_.notify_one();
    }

    // Waits for every item submitted and consumes the rest of the results.
    void finish()
    {
        if (workers_.empty())
            return;
        std::unique_lock lock(mutex_);
        for (;;) {
            drain(lock);
            if (consumed_ == submitted_)
                break;
            resultReady_.wait(lock);
        }
        lock.unlock();
        stop();
    }

private:
    struct Slot {
        std::optional<Work> work;
        std::optional<Result> result;
    };

    // Consumes the results that are next in order, outside the lock.
    void drain(std::unique_lock<std::mutex>& lock)
    {
        for (;;) {
            if (failure_) {
                const std::exception_ptr e = std::exchange(failure_, nullptr);
                lock.unlock();
                stop();
                std::rethrow_exception(e);
            }
            if (consumed_ == submitted_)
                return;
            Slot& slot = slots_[consumed_ % slots_.size()];
            if (!slot.result)
                return;
            Result r = std::move(*slot.result);
            slot.result.reset();
            lock.unlock();
            consume_(r);
            lock.lock();
            ++consumed_;
            workReady_.notify_all(); // a slot is free again
        }
    }

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            workReady_.wait(lock, [this] { return stopping_ || taken_ < submitted_; });
            if (stopping_)
                return;
            const std::uint64_t seq = taken_++;
            Slot& slot = slots_[seq % slots_.size()];
            Work w = std::move(*slot.work);
            slot.work.reset();
            lock.unlock();
            std::optional<Result> r;
            std::exception_ptr failed;
            try {
                r.emplace(run_(w));
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed) {
                if (!failure_)
                    failure_ = failed;
            } else {
                slots_[seq % slots_.size()].result = std::move(r);
            }
            resultReady_.notify_all();
        }
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workReady_.notify_all();
        for (std::thread& t : workers_)
            if (t.joinable())
                t.join();
        workers_.clear();
    }

    RunFn run_;
    ConsumeFn consume_;
    std::vector<Slot> slots_;
    std::function<void()> started_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable resultReady_;
    std::uint64_t submitted_ = 0;
    std::uint64_t taken_ = 0;
    std::uint64_t consumed_ = 0;
    std::exception_ptr failure_;
    bool stopping_ = false;
};

} // namespace quendrilo::backtest
