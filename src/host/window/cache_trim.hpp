// Trimming a cache of drawn things to the ones drawn last.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace zamrosa {

// Erases the least recently drawn entries of `cache` (a map) until at most
// `keep` remain; those drawn in paint `stamp` stay unless `all`. `used`
// tells an entry's last paint, `release` frees what it holds. One pass and
// one selection for the whole trim: a scene change that leaves a hundred
// thousand captions behind costs a moment, not one scan per caption.
template <class Map, class Used, class Release>
void trim_least_recent(Map& cache, std::size_t keep, std::uint64_t stamp, bool all,
                       const Used& used, const Release& release) {
  if (cache.size() <= keep) return;
  std::vector<typename Map::iterator> spare;
  spare.reserve(cache.size());
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (all || used(it->second) != stamp) spare.push_back(it);
  const std::size_t drop = std::min(cache.size() - keep, spare.size());
  const auto older = [&used](const auto& a, const auto& b) {
    return used(a->second) < used(b->second);
  };
  if (drop < spare.size())
    std::nth_element(spare.begin(), spare.begin() + static_cast<std::ptrdiff_t>(drop), spare.end(),
                     older);
  for (std::size_t i = 0; i < drop; ++i) {
    release(spare[i]->second);
    cache.erase(spare[i]);
  }
}

// Values worked out once for their key, forgotten all at once when `most`
// are held: keys that content can make without end (every caption at every
// size) never make it grow past that.
template <class Key, class Value>
class BoundedMemo {
 public:
  explicit BoundedMemo(std::size_t most) : most_(most) {}
  [[nodiscard]] const Value* find(const Key& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  void add(Key key, Value value) {
    if (values_.size() >= most_) values_.clear();
    values_.emplace(std::move(key), std::move(value));
  }
  void clear() { values_.clear(); }
  [[nodiscard]] std::size_t size() const { return values_.size(); }

 private:
  std::size_t most_;
  std::map<Key, Value> values_;
};

}  // namespace zamrosa
