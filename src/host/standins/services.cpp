#include "host/standins/services.hpp"

namespace zamrosa {

PrefsStore open_prefs(const std::optional<std::filesystem::path>& file, EventSink* events,
                      std::function<void(std::string_view)> log) {
  if (!file) return PrefsStore(events);
  return PrefsStore(*file, events, std::move(log));
}

}  // namespace zamrosa
