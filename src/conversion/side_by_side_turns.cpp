#include "conversion/side_by_side_turns.hpp"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "conversion/convert_one_file.hpp"
#include "conversion/job_host.hpp"
#include "host/path_helpers.hpp"
#include "spreadsheet/model/core_budget.hpp"

namespace zavotrel::conversion {
namespace {

constexpr auto kYieldInterval = std::chrono::milliseconds(50);

struct Job {
  std::unique_ptr<JobHost> host;
  std::unique_ptr<RunRecord> record;
  int32_t after = 0;  // the earlier turn of the same name family, 0 for none
  bool started = false;
  bool finished = false;
};

// For each entry the latest earlier entry whose workbook name could be the same.
void OrderNameFamilies(const HostSnapshot& snapshot, std::vector<Job>& jobs) {
  std::string folder;
  try {
    folder = snapshot.outputFolder.Get();
  } catch (...) {
    return;  // no turn claims a name without the folder
  }
  std::map<std::string, int32_t> latest;
  for (int32_t i = 1; i <= snapshot.count; ++i) {
    std::string entry;
    try {
      entry = snapshot.entries[static_cast<std::size_t>(i - 1)].Get();
    } catch (...) {
      continue;
    }
    int32_t& last = latest[RunRecord::NameFamily(OutputWorkbookFor(folder, entry))];
    jobs[static_cast<std::size_t>(i)].after = last;
    last = i;
  }
}

}  // namespace

void RunTurnsSideBySide(host::Host& host, const host::Trap& trap, int32_t bound, int jobs, RunRecord& record,
                        const FileTurn& turn) {
  if (bound < 1) return;
  const std::shared_ptr<const HostSnapshot> snapshot = HostSnapshot::Take(host, bound);
  std::vector<Job> turns(static_cast<std::size_t>(bound) + 1);
  OrderNameFamilies(*snapshot, turns);

  // `lock` guards each job's started and finished flags and the setting of its host and record,
  // `firstUnstarted` and `escaped`. Without it:
  // - a worker runs its turn through the job's JobHost and RunRecord: no other thread touches
  //   them until the job is seen finished under the lock, and a finished job is never written
  //   again;
  // - this thread shows the jobs up to one it saw finished under the lock, and after joining the
  //   workers all of them; `shown` and `workers` are its own.
  std::mutex lock;
  // A turn ended, or the run stops: for workers waiting on a turn of their name family, and for
  // this thread between yields.
  std::condition_variable changed;
  // The run's host is used by one thread at a time: this thread while it shows turns, sets the
  // progress and yields (the run's `record` takes in the turns' under it too), a JobHost while it
  // asks the host a question or reads its options. No thread holds `lock` and `hostLock` at once.
  std::mutex hostLock;
  // Set under `lock`, so that a worker waiting on `changed` sees it once woken; the JobHosts read
  // it at each yield without a lock, as they only need to notice it soon, not see anything
  // written before it.
  std::atomic<bool> stop{false};
  int32_t firstUnstarted = 1;
  // What escaped a turn's own trap (a stop aside): it ends the run as it would with one job, once
  // every worker is back. Guarded by `lock`; read without it only after the workers are joined.
  std::exception_ptr escaped;

  const int threads = std::min<int32_t>(std::max(jobs, 1), bound);
  // The run's cores are shared among the jobs: on two cores, two jobs deflate and type on their
  // own threads only.
  const unsigned coresPerJob = std::max(1u, spreadsheet::CoresForThisThread() / static_cast<unsigned>(threads));
  auto work = [&] {
    const spreadsheet::CoreBudget cores(coresPerJob);
    std::unique_lock guard(lock);
    for (;;) {
      while (firstUnstarted <= bound && turns[static_cast<std::size_t>(firstUnstarted)].started) ++firstUnstarted;
      if (stop || firstUnstarted > bound) return;
      int32_t index = 0;
      for (int32_t i = firstUnstarted; i <= bound && index == 0; ++i) {
        const Job& job = turns[static_cast<std::size_t>(i)];
        if (!job.started && (job.after == 0 || turns[static_cast<std::size_t>(job.after)].finished)) index = i;
      }
      if (index == 0) {
        changed.wait(guard);
        continue;
      }
      Job& job = turns[static_cast<std::size_t>(index)];
      job.started = true;
      job.host = std::make_unique<JobHost>(snapshot, stop, host, hostLock);
      JobHost* jobHost = job.host.get();
      job.record = std::make_unique<RunRecord>([jobHost](const std::string& path) { jobHost->WorkbookWritten(path); },
                                               record.Names());
      guard.unlock();
      std::exception_ptr failure;
      try {
        host::Trap jobTrap(*jobHost, trap.Location());
        turn(*jobHost, jobTrap, index, *job.record);
      } catch (const host::RunStopped&) {
        // The run says it was stopped once it ends.
      } catch (...) {
        failure = std::current_exception();
      }
      guard.lock();
      if (failure && !escaped) {
        escaped = failure;
        stop = true;
      }
      job.finished = true;
      changed.notify_all();
    }
  };

  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  try {
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // The system gave fewer threads than asked: the ones started share the turns, and without
    // any this thread takes them all, showing them when they are done.
    if (workers.empty()) work();
  }

  int32_t shown = 0;  // the turns shown so far, 1 to `shown`
  // Shows the ended turns that follow the ones shown, in order; the caller holds hostLock.
  auto showEnded = [&](int32_t upTo) {
    for (; shown < upTo; ++shown) {
      const Job& job = turns[static_cast<std::size_t>(shown) + 1];
      if (!job.started) continue;
      try {
        job.host->Replay(host);
      } catch (...) {
        // The host could not show it; the rest still goes out.
      }
      record.Absorb(*job.record);
    }
  };
  auto endWorkers = [&] {
    {
      std::lock_guard guard(lock);
      stop = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
    std::lock_guard hold(hostLock);
    showEnded(bound);
  };

  try {
    for (;;) {
      int32_t showable = shown;
      int32_t ended = 0;
      std::string working;
      {
        std::unique_lock guard(lock);
        changed.wait_for(guard, kYieldInterval);
        if (escaped) break;
        while (showable < bound && turns[static_cast<std::size_t>(showable) + 1].finished) ++showable;
        for (int32_t i = 1; i <= bound; ++i) {
          const Job& job = turns[static_cast<std::size_t>(i)];
          if (job.finished) ++ended;
          else if (job.started && working.empty()) working = host::FileNameOf(snapshot->entries[static_cast<std::size_t>(i - 1)].value);
        }
      }
      std::lock_guard hold(hostLock);
      showEnded(showable);
      if (shown == bound) break;
      try {
        host.SetProgressValue(static_cast<double>(ended) / bound * 100.0);
        if (!working.empty()) host.SetProgressCaption("Processing: " + working);
      } catch (const std::exception&) {
        // The display is no part of the work.
      }
      host.Yield();
    }
  } catch (...) {
    endWorkers();
    throw;
  }
  for (std::thread& worker : workers) worker.join();
  if (escaped) {
    // Turns that did not start stay unshown, as a run of one job would never have reached them.
    {
      std::lock_guard hold(hostLock);
      showEnded(bound);
    }
    std::rethrow_exception(escaped);
  }
}

}  // namespace zavotrel::conversion
