#include "help.hpp"

#include <sstream>
#include <string>

namespace zamrosa {
namespace {

// Where the descriptions start.
constexpr std::size_t kNameColumn = 24;

// `text` broken into lines of at most `width` at its spaces; a word longer
// than a line keeps a line of its own.
std::string wrapped(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string out;
  std::size_t line = 0;
  for (std::string word; words >> word;) {
    if (line > 0 && line + 1 + word.size() > width) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
  }
  return out;
}

class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(kNameColumn); }

  // The value's name only (set with option_text), as in "--fps N".
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string& value = option->get_option_text();
    return value.empty() ? std::string() : " " + value;
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    // The library leaves two blank lines after a group; one parts them.
    std::string text = CLI::Formatter::make_help(app, std::move(name), mode);
    for (std::size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }

  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true),
                             wrapped(sub->get_description(), kHelpWidth - kNameColumn),
                             column_width_);
    return out.str();
  }

  std::string make_description(const CLI::App* app) const override {
    const std::string& text = app->get_description();
    return text.empty() ? std::string() : wrapped(text, kHelpWidth) + "\n\n";
  }

  std::string make_footer(const CLI::App* app) const override {
    const std::string& text = app->get_footer();
    return text.empty() ? std::string() : wrapped(text, kHelpWidth) + "\n";
  }

  std::string make_option_desc(const CLI::Option* option) const override {
    std::string text = option->get_description();
    if (const std::string& value = option->get_default_str(); !value.empty())
      text += " (default " + value + ")";
    return wrapped(text, kHelpWidth - kNameColumn);
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> help_formatter() { return std::make_shared<HelpFormatter>(); }

}  // namespace zamrosa
