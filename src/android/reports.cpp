/*
 * Holds reports behind a mutex until pump() takes the waiting batch and posts it to the engine.
 */
#include "android/reports.hpp"

#include "engine/dispatcher.hpp"

namespace zamrosa {

void ReportQueue::push(Report report) {
  const std::lock_guard lock(mutex_);
  reports_.push_back(std::move(report));
}

void ReportQueue::pump(Dispatcher& engine) {
  // Swapped out so that posting runs unlocked; a report pushed meanwhile waits for the next
  // pump().
  std::vector<Report> taken;
  {
    const std::lock_guard lock(mutex_);
    taken.swap(reports_);
  }
  for (auto& report : taken) engine.post([&engine, report = std::move(report)] { report(engine); });
}

std::size_t ReportQueue::pending() const {
  const std::lock_guard lock(mutex_);
  return reports_.size();
}

}  // namespace zamrosa
