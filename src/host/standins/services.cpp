/*
 * Hands service reports from the input stage to the ad network or push client they concern, and
 * gives each back as it took effect, so an ad report named only by kind leaves with the number of
 * the ad chosen. A report of another kind yields nothing. The preferences store is opened here
 * too, in memory when no file is given.
 */
#include "host/standins/services.hpp"

namespace zamrosa {

PrefsStore open_prefs(const std::optional<std::filesystem::path>& file, EventSink* events,
                      std::function<void(std::string_view)> log) {
  if (!file) return PrefsStore(events);
  return PrefsStore(*file, events, std::move(log));
}

std::optional<Input> DesktopServices::apply(Dispatcher& engine, const Input& in) {
  if (const auto* ad = std::get_if<input::Ad>(&in)) {
    // Named by the ad it goes to, before its callback may make others.
    std::optional<Input> took;
    if (const TestAd* to = ads_.recipient(ad->banner, ad->event))
      took = input::NumberedAd{to->banner, to->handle.id, "#" + std::to_string(to->handle.id),
                               ad->event, ad->error};
    ads_.deliver(engine, ad->banner, ad->event, ad->error);
    return took;
  }
  if (const auto* ad = std::get_if<input::NumberedAd>(&in)) {
    // An ad released since has nobody left to answer.
    const bool known = ads_.lookup({ad->number}) != nullptr;
    // Whether the ad is known is settled before this call, because the callback may dispose the ad
    // and have its record dropped.
    ads_.deliver_to(engine, {ad->number}, ad->event, ad->error);
    return known ? std::optional<Input>(in) : std::nullopt;
  }
  if (const auto* token = std::get_if<input::PushToken>(&in)) {
    push_.report_token(engine, {token->token});
    return in;
  }
  if (const auto* message = std::get_if<input::PushMessage>(&in)) {
    push_.report_message(engine, {message->sender, {}});
    return in;
  }
  return std::nullopt;
}

}  // namespace zamrosa
