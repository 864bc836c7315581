// kcoord --help in the user's language, laid out within 80 columns.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kcoord::cli {

/// CLI11's help in kcoord's own words: the usage forms, what kcoord does,
/// the options by group (named "-o, --output", as GNU's programs and
/// help2man name them), then the sections of help_text.hpp, all translated.
/// The option descriptions keep to the columns right of kOptionColumn.
class HelpLayout final : public CLI::Formatter {
 public:
  static constexpr std::size_t kOptionColumn = 22;

  HelpLayout();

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
  std::string make_option_name(const CLI::Option* option, bool positional) const override;
};

}  // namespace kcoord::cli
