// Scene objects by id, for the scene reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace zamrosa {

// Objects by id: a table of views of the ids, open-addressed, so that
// level1's 1,302 ids need no heap block each and no list of nodes to walk.
class IdTable {
 public:
  struct Ids {
    std::uint32_t first = 0;  // the first object with the id
    std::uint32_t count = 0;  // how many have it
    bool given = false;       // whether an object gives it as its "id"
  };

  // Room for `count` ids without growing.
  void reserve(std::size_t count) {
    std::size_t size = 64;
    while (size < count * 2) size *= 2;
    if (size > slots_.size()) {
      const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
      for (const Slot& slot : old)
        if (slot.taken) slots_[slot_of(slots_, slot.id, slot.hash)] = slot;
    }
  }

  // Valid until the next id is added.
  Ids& operator[](std::string_view id) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t hash = hash_of(id);
    Slot& slot = slots_[slot_of(slots_, id, hash)];
    if (!slot.taken) {
      slot = {id, hash, {}, true};
      ++used_;
    }
    return slot.ids;
  }
  [[nodiscard]] const Ids* find(std::string_view id) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[slot_of(slots_, id, hash_of(id))];
    return slot.taken ? &slot.ids : nullptr;
  }

 private:
  struct Slot {
    std::string_view id;
    std::size_t hash = 0;  // of `id`, kept for growing
    Ids ids;
    bool taken = false;
  };
  // Eight letters at a time, inline: ids are short, and the library's hash
  // is a call that reads them a byte at a time at the end.
  static std::size_t hash_of(std::string_view id) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = id.size() * kMul;
    const char* p = id.data();
    std::size_t n = id.size();
    for (; n >= 8; n -= 8, p += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, 8);
      h = (h ^ word) * kMul;
      h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    h = (h ^ tail) * kMul;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  // The slot of `id`, or the free one where it would go.
  static std::size_t slot_of(const std::vector<Slot>& slots, std::string_view id,
                             std::size_t hash) {
    const std::size_t mask = slots.size() - 1;  // a power of two
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
      if (!slots[i].taken || (slots[i].hash == hash && slots[i].id == id)) return i;
  }
  void grow() { reserve(std::max<std::size_t>(32, slots_.size())); }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace zamrosa
