/*
 * Turns one input line into a typed Input and an Input back into a line. find_input_row picks the
 * row for the first word, and read_input checks the word count and calls that row's reader;
 * to_line goes the other way through Writer. Readers complain through LineWords::bad, whose
 * `raise` callback picks the exception, so a script and from_line can share them. Reader and
 * Writer have to agree on the spelling, so a change to one form needs both sides changed.
 */
#include "host/input_line.hpp"

#include <charconv>
#include <sstream>
#include <utility>

namespace zamrosa {

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  // A run of white space counts as one break, and a blank text gives an empty list.
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Skips n words and then exactly one blank, so any further blanks stay in the result: for "log  a
// b" and n = 1 the first word ends at 3 and the result is " a b". Returns an empty string when the
// text ends first.
std::string after_words(const std::string& text, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    at = text.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  return at + 1 <= text.size() ? text.substr(at + 1) : std::string();
}

// Follows std::from_chars: "-5" is read, while "+5", " 5" and an empty word are not. A number too
// large for long long gives nullopt, just as a word does.
std::optional<long long> whole_number(const std::string& word) {
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end must be the end of the word, or "12x" would pass as 12.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<Target> parse_target(const std::string& word) {
  Target t;
  if (word.empty()) return std::nullopt;
  // Without an `@` the word is a name as it stands, dots and brackets included.
  if (word[0] != '@') {
    t.name = word;
    return t;
  }
  t.by_class = true;
  // For "@Shop.items[2]" the rest is "Shop.items[2]" with its dot at 4, so the name is "Shop" and
  // the field part "items[2]".
  std::string rest = word.substr(1);
  const auto dot = rest.find('.');
  // Without a dot, substr gets npos as its length and the name is the whole rest.
  t.name = rest.substr(0, dot);
  if (t.name.empty()) return std::nullopt;
  if (dot == std::string::npos) return t;
  std::string field = rest.substr(dot + 1);
  if (const auto bracket = field.find('['); bracket != std::string::npos) {
    // A closing bracket at the end means the opening one is at least two from the size, so the
    // length below cannot wrap. For "items[2]" it is 8 - 5 - 2 = 1, the "2"; "items[]" gives an
    // empty word, which whole_number refuses.
    if (field.back() != ']') return std::nullopt;
    const auto index = whole_number(field.substr(bracket + 1, field.size() - bracket - 2));
    if (!index || *index < 0 || *index > 1'000'000) return std::nullopt;
    t.index = static_cast<int>(*index);
    field = field.substr(0, bracket);
  }
  // Reached by "@Shop." and by "@Shop.[2]": a dot must be followed by a field name.
  if (field.empty()) return std::nullopt;
  t.field = field;
  return t;
}

// Whether split_words would give the text back as a single word; the writing side uses this to
// decide on quotes.
bool one_word(std::string_view text) {
  return !text.empty() && text.find_first_of(" \t\n\r\v\f") == std::string_view::npos;
}

void LineWords::bad(const std::string& problem) const {
  // Gives "script:3: problem: the line". `raise` is expected to throw.
  raise(script + ":" + std::to_string(number) + ": " + problem + ": " + text);
  throw std::invalid_argument(problem);  // a `raise` that returned
}

// `at` must be a word the line has; the callers rely on their row's minimum or on a check of their
// own.
Target LineWords::target(std::size_t at) const {
  auto t = parse_target(w[at]);
  if (!t) bad("bad target \"" + w[at] + "\"");
  return std::move(*t);
}

// Returns the line's own word, not the entry of `words`, so the reference must not outlive the
// line.
const std::string& LineWords::one_of(std::size_t at,
                                     std::span<const std::string_view> words) const {
  for (auto word : words)
    if (w[at] == word) return w[at];
  bad("unknown word \"" + w[at] + "\"");
}

namespace {

// `ad KIND #N EVENT`: the ad the app made N-th.
std::optional<std::uint32_t> ad_number(const std::string& word) {
  // A word that is no ad number gives nullopt and not an error: read_ad then takes it for the
  // event.
  if (word.size() < 2 || word[0] != '#') return std::nullopt;
  const auto n = whole_number(word.substr(1));
  if (!n || *n < 1 || *n > 1'000'000) return std::nullopt;
  return static_cast<std::uint32_t>(*n);
}

// --- reading ----------------------------------------------------------------

Input read_press(const LineWords& l) {
  // `press "NAME"`: a name with spaces in it.
  if (const std::string rest = l.after(1); rest.starts_with('"')) {
    auto name = parse_quoted(rest);
    if (!name || name->empty()) l.bad("needs a \"quoted name\" with \\\" and \\\\");
    // Built directly and not through parse_target, so a quoted name that starts with `@` stays a
    // name and is not read as a class.
    return input::Press{Target{std::move(*name), false, {}, std::nullopt}, {}};
  }
  // The table lets `press` have any number of words for the sake of quoted names; an unquoted
  // target must be just one.
  if (l.w.size() != 2) l.bad_usage();
  return input::Press{l.target(1), {}};
}

Input read_call(const LineWords& l) { return input::Call{l.target(1), l.w[2]}; }

Input read_focus(const LineWords& l) { return input::Focus{l.on_off(1)}; }

Input read_key(const LineWords& l) {
  if (l.w[1] != "back") l.bad_usage();
  return input::BackKey{l.one_of(2, {"down", "up"}) == "down"};
}

Input read_screen(const LineWords& l) {
  const auto width = whole_number(l.w[1]);
  const auto height = whole_number(l.w[2]);
  // The same limits as for `host screen`; they keep the casts to int in range.
  if (!width || !height || *width <= 0 || *height <= 0 || *width > 100'000 || *height > 100'000)
    l.bad_usage();
  return input::Screen{{static_cast<int>(*width), static_cast<int>(*height)}};
}

// `ad KIND EVENT [TEXT]`, or `ad KIND #N EVENT [TEXT]` for one given ad.
Input read_ad(const LineWords& l) {
  const auto n = l.w.size();
  // w[2] exists because the row asks for two words; it holds either the ad's number or already the
  // event.
  const auto number = ad_number(l.w[2]);
  if (number && n < 4) l.bad("needs an event after the ad's number");
  const std::size_t at = number ? 3 : 2;  // the event's word
  const bool banner = l.one_of(1, {"banner", "interstitial"}) == "banner";
  // The events the kind has, in the table's order.
  std::vector<std::string_view> words;
  // A banner is offered only the events marked for it, so another event is refused as an unknown
  // word.
  for (const auto& row : kAdEvents)
    if (!banner || row.banner_has) words.push_back(row.word);
  // The dereference relies on one_of returning only words taken from kAdEvents.
  const AdEvent event = *ad_event_from_word(l.one_of(at, words));
  // Only `failed` may carry a text. With a number the event is word 3, so another event needs
  // exactly 4 words.
  if (event != AdEvent::failed && n != at + 1) l.bad("takes no text after the event");
  std::string error = event == AdEvent::failed ? l.after(at + 1) : std::string();
  // The number's word is kept as written next to its value, so messages can quote it.
  if (number) return input::NumberedAd{banner, *number, l.w[2], event, std::move(error)};
  return input::Ad{banner, event, std::move(error)};
}

Input read_share(const LineWords& l) {
  return input::Share{l.one_of(1, {"choose", "dismiss"}) == "choose"};
}

Input read_push(const LineWords& l) {
  const bool token = l.one_of(1, {"token", "message"}) == "token";
  std::string rest = l.after(2);
  // The token is whatever follows, spaces included, and may be empty.
  if (token) return input::PushToken{std::move(rest)};
  // A quoted sender may be empty or blank, as a client's may.
  if (rest.starts_with('"')) {
    auto sender = parse_quoted(rest);
    if (!sender) l.bad("the sender must be one word or a \"quoted text\"");
    return input::PushMessage{std::move(*sender)};
  }
  // Without quotes the sender is one word, which makes three in the line.
  if (l.w.size() != 3) l.bad("needs one sender, or a \"quoted text\"");
  return input::PushMessage{std::move(rest)};
}

// clang-format off
constexpr InputRow kInputs[] = {
//  word      arguments       usage                                           reader
  {"press",  {1, kAnyWords, "needs one target"},                           read_press},
  {"call",   {2, 2,         "needs a target and a handler"},               read_call},
  {"focus",  {1, 1,         "needs on or off"},                            read_focus},
  {"key",    {2, 2,         "needs back down or back up"},                 read_key},
  {"screen", {2, 2,         "needs a width and a height in pixels"},       read_screen},
  {"ad",     {2, kAnyWords, "needs banner or interstitial and an event"},  read_ad},
  {"share",  {1, 1,         "needs choose or dismiss"},                    read_share},
  {"push",   {1, kAnyWords, "needs token or message"},                     read_push},
};
// clang-format on

// --- writing ----------------------------------------------------------------

std::string target_word(const Target& t) {
  // A plain name gets quotes when it holds white space, is empty, or starts with `@` or a quote,
  // since read_press would take it for something else. one_word is tested first, so name[0] is
  // read only when there is one.
  if (!t.by_class)
    return one_word(t.name) && t.name[0] != '@' && t.name[0] != '"' ? t.name
                                                                    : script_quoted(t.name);
  std::string word = "@" + t.name;
  if (!t.field.empty()) word += "." + t.field;
  if (t.index) word += "[" + std::to_string(*t.index) + "]";
  return word;
}

// Spells an Input the way the readers above take it; std::visit picks the overload, so a new Input
// type needs one here.
struct Writer {
  std::string operator()(const input::Press& p) const {
    // A press without a target name becomes a `#` line, which a script skips as a comment;
    // from_line refuses it.
    if (p.target.name.empty())
      return "# a press on \"" + std::string(p.button.valid() ? p.button.name() : "") +
             "\" that no script line can name";
    return "press " + target_word(p.target);
  }
  std::string operator()(const input::Call& c) const {
    return "call " + target_word(c.target) + " " + c.handler;
  }
  std::string operator()(const input::Focus& f) const { return f.on ? "focus on" : "focus off"; }
  std::string operator()(const input::BackKey& k) const {
    return k.down ? "key back down" : "key back up";
  }
  std::string operator()(const input::Screen& s) const {
    return "screen " + std::to_string(s.size.width) + " " + std::to_string(s.size.height);
  }
  std::string operator()(const input::Ad& a) const {
    std::string line = std::string("ad ") + (a.banner ? "banner" : "interstitial") + " " +
                       std::string(ad_event_word(a.event));
    // Written for `failed` only, since read_ad accepts no text after another event.
    if (a.event == AdEvent::failed && !a.error.empty()) line += " " + a.error;
    return line;
  }
  std::string operator()(const input::NumberedAd& a) const {
    // Written from the value and not from the kept word, so an ad read as #007 comes out as #7.
    std::string line = std::string("ad ") + (a.banner ? "banner" : "interstitial") + " #" +
                       std::to_string(a.number) + " " + std::string(ad_event_word(a.event));
    if (a.event == AdEvent::failed && !a.error.empty()) line += " " + a.error;
    return line;
  }
  std::string operator()(const input::Share& s) const {
    return s.choose ? "share choose" : "share dismiss";
  }
  std::string operator()(const input::PushToken& t) const { return "push token " + t.token; }
  std::string operator()(const input::PushMessage& m) const {
    // A sender that starts with a quote is quoted too, or read_push would take it for a quoted
    // text.
    if (one_word(m.sender) && m.sender[0] != '"') return "push message " + m.sender;
    return "push message " + script_quoted(m.sender);
  }
};

// The `raise` of from_line, whose callers get a std::invalid_argument and not a ScriptError.
[[noreturn]] void invalid(const std::string& message) { throw std::invalid_argument(message); }

}  // namespace

std::span<const InputRow> input_rows() { return kInputs; }

const InputRow* find_input_row(std::string_view word) {
  for (const InputRow& row : kInputs)
    if (row.word == word) return &row;
  return nullptr;
}

Input read_input(const InputRow& row, LineWords l) {
  l.usage = row.arguments.usage;
  // Needs at least one word, or the subtraction would wrap; read_script and from_line both turn
  // away blank lines first.
  const std::size_t given = l.w.size() - 1;
  if (given < row.arguments.least || given > row.arguments.most) l.bad_usage();
  return row.read(l);
}

std::string to_line(const Input& in) { return std::visit(Writer{}, in); }

Input from_line(std::string_view line) {
  const std::string text(line);
  const std::vector<std::string> words = split_words(text);
  static const std::string kName = "line";
  if (words.empty()) invalid("an empty line");
  // Only input lines have a row here, so `also press X`, `frames 2` or a comment is refused,
  // unlike in a script.
  const InputRow* row = find_input_row(words[0]);
  if (row == nullptr) invalid("not an input line: " + text);
  // With no script behind it, the line goes by the name "line" and number 1, so messages begin
  // "line:1: ".
  return read_input(*row, LineWords{kName, 1, text, words, {}, &invalid});
}

}  // namespace zamrosa
