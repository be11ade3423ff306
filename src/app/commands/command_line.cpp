// The commands' options added to CLI11.
#include "app/commands/command_line.h"

#include <CLI/CLI.hpp>

namespace cardminder {

// Adds commands and their options to CLI11 through thin handles on its objects. CommandLine ties
// each option to the caller's variable, which CLI11 fills while parsing, so that variable must
// live until then. The OptionLine it returns narrows the option in chained calls.
OptionLine& OptionLine::oneOf(const std::vector<std::string>& words) {
  // A transform, not a check: the typed word is stored in the list's spelling, so "CSV" against
  // "csv" arrives as "csv".
  option_->transform(CLI::IsMember(words, CLI::ignore_case).description(""));
  return *this;
}

OptionLine& OptionLine::within(int lowest, int highest) {
  // Both ends are allowed: within(1, 3) takes 1 and 3 and refuses 0 and 4.
  option_->check(CLI::Range(lowest, highest).description(""));
  return *this;
}

OptionLine& OptionLine::typeName(const std::string& name) {
  option_->type_name(name);
  return *this;
}

OptionLine& OptionLine::required() {
  option_->required();
  return *this;
}

CommandLine::CommandLine(CLI::App& app, const std::string& name, const std::string& description)
    : command_(app.add_subcommand(name, description)) {
  command_->fallthrough();
}

void CommandLine::footer(const std::string& text) { command_->footer(text); }

OptionLine CommandLine::option(const std::string& name, std::string& into, const std::string& help) {
  return OptionLine(command_->add_option(name, into, help));
}

OptionLine CommandLine::option(const std::string& name, int& into, const std::string& help) {
  return OptionLine(command_->add_option(name, into, help));
}

OptionLine CommandLine::option(const std::string& name, std::int64_t& into, const std::string& help) {
  return OptionLine(command_->add_option(name, into, help));
}

OptionLine CommandLine::option(const std::string& name, std::vector<std::string>& into, const std::string& help) {
  return OptionLine(command_->add_option(name, into, help));
}

void CommandLine::flag(const std::string& name, bool& into, const std::string& help) {
  command_->add_flag(name, into, help);
}

bool CommandLine::parsed() const { return command_->parsed(); }

// The name must be one added to this command, as CLI11 throws for an unknown one.
bool CommandLine::given(const std::string& name) const { return command_->count(name) > 0; }

}  // namespace cardminder
