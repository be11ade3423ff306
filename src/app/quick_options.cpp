// The light reading of a screen run's command line: each option with its value, as
// "--name VALUE" or "--name=VALUE", and nothing the full parser might read otherwise.
#include "app/quick_options.h"

#include <array>
#include <string_view>

namespace cardminder {
namespace {

// A value the full parser could take for another option or a command is left to it.
bool plainValue(const std::string& value) {
  constexpr std::array<std::string_view, 5> Commands{"export", "import", "find", "sync", "match"};
  if (value.empty() || value.starts_with('-')) return false;
  for (const std::string_view command : Commands) {
    if (value == command) return false;
  }
  return true;
}

}  // namespace

std::optional<OptionsResult> parseScreenRunOptions(const std::vector<std::string>& args,
                                                   const Environment& environment) {
  GivenOptions given;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else {
      if (at + 1 == args.size()) return std::nullopt;
      value = args[++at];
    }
    if (!plainValue(value)) return std::nullopt;
    if (name == "--drive") {
      given.drives.push_back(value);
      continue;
    }
    std::optional<std::string>* slot = name == "--data"               ? &given.data
                                       : name == "--printer"          ? &given.printer
                                       : name == "--printer-encoding" ? &given.printerEncoding
                                       : name == "--printer-timeout"  ? &given.printerTimeout
                                       : name == "--keys"             ? &given.keys
                                       : name == "--clock"            ? &given.clock
                                                                      : nullptr;
    // An option given twice is the full parser's to judge.
    if (slot == nullptr || slot->has_value()) return std::nullopt;
    *slot = std::move(value);
  }
  // Every error is the full parser's to word.
  Options options;
  if (takeGivenOptions(given, environment, options)) return std::nullopt;
  OptionsResult result;
  result.options = std::move(options);
  return result;
}

}  // namespace cardminder
