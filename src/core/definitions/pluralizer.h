#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace varnhold {

// English plurals of singular nouns: irregular words, uncountable words (built in and added), then the
// suffix rules. The first letter's case is kept.
class Pluralizer {
 public:
  Pluralizer();
  std::string Pluralize(const std::string& word) const;
  void AddUncountableWord(const std::string& word);
  bool IsUncountable(const std::string& word) const;

 private:
  std::unordered_set<std::string> _uncountables;  // lower case
  std::unordered_map<std::string, std::string> _irregular;  // lower case
};

}  // namespace varnhold
