// A command on the command line, as each command's options file adds it: the few calls
// those files make, so that CLI11 itself (and the objects each file that includes it makes
// at start) stays in one file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace cardminder {

class OptionLine {
 public:
  explicit OptionLine(CLI::Option* option) : option_(option) {}

  OptionLine& oneOf(const std::vector<std::string>& words);  // one of the words, letter case aside
  OptionLine& within(int lowest, int highest);
  OptionLine& typeName(const std::string& name);
  OptionLine& required();

 private:
  CLI::Option* option_;
};

class CommandLine {
 public:
  // Adds the command to `app`; the program's options may stand on either side of its own.
  CommandLine(CLI::App& app, const std::string& name, const std::string& description);

  void footer(const std::string& text);
  OptionLine option(const std::string& name, std::string& into, const std::string& help);
  OptionLine option(const std::string& name, int& into, const std::string& help);
  OptionLine option(const std::string& name, std::int64_t& into, const std::string& help);
  OptionLine option(const std::string& name, std::vector<std::string>& into, const std::string& help);
  void flag(const std::string& name, bool& into, const std::string& help);

  bool parsed() const;                        // the command line named this command
  bool given(const std::string& name) const;  // the option was given

 private:
  CLI::App* command_;
};

}  // namespace cardminder
