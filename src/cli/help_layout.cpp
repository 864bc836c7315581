/*
 * Assembles the help page from translated texts around CLI11's own option listing, which calls
 * back into make_option_name for the names of each option.
 */
#include "help_layout.hpp"

#include "kcoord/cli/help_text.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::cli {

using messages::Translated;

HelpLayout::HelpLayout() { column_width(kOptionColumn); }

std::string HelpLayout::make_help(const CLI::App* app, std::string /*name*/, CLI::AppFormatMode mode) const {
  std::string help = Translated(kHelpUsage);
  help += '\n';
  help += Translated(kHelpDescription);
  help += make_groups(app, mode);
  for (const char* section : kHelpSections) {
    help += '\n';
    help += Translated(section);
  }
  return help;
}

std::string HelpLayout::make_option_name(const CLI::Option* option, bool positional) const {
  std::string names = CLI::Formatter::make_option_name(option, positional);
  // In "-o,--output" the comma is at 2, the space goes in at 3 and the search resumes at 4, past
  // both.
  for (std::size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2)) {
    names.insert(comma + 1, " ");
  }
  return names;
}

}  // namespace kcoord::cli
