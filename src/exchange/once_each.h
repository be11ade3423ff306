// A list of names that takes each name once, in the order first met, at a cost in proportion
// to the number of names (the names a read passes over can run to hundreds of thousands).
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace cardminder {

// Adds to `names` each name it does not hold yet; the names already in it count as held.
class OnceEach {
 public:
  explicit OnceEach(std::vector<std::string>& names) : names_(names), held_(names.begin(), names.end()) {}
  void add(const std::string& name) {
    if (held_.insert(name).second) names_.push_back(name);
  }

 private:
  std::vector<std::string>& names_;
  std::unordered_set<std::string> held_;
};

}  // namespace cardminder
