// The command's help page: each option with the name of its value and its
// default, wrapped to a terminal's width, without the option library's
// notes on validators and exclusions.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>

namespace zamrosa {

// The widest a help line gets.
inline constexpr std::size_t kHelpWidth = 80;

// Set on the command before its subcommands are added, so that they share it.
std::shared_ptr<CLI::Formatter> help_formatter();

}  // namespace zamrosa
