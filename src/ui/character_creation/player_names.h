#pragma once

#include <map>
#include <string>
#include <vector>

namespace varnhold {

// A source of syllables for the name generator: named syllable sets and the rules that combine them.
class IBaseNames {
 public:
  virtual ~IBaseNames() = default;
  // The set stored under the key; throws std::out_of_range for a key the source does not hold.
  virtual const std::vector<std::string>& GetSyllableSet(const std::string& key) const = 0;
  virtual const std::vector<std::string>& GetRules() const = 0;
};

// Sets and rules held in tables; the shipped sources and custom ones in tests are made this way.
class TableBaseNames : public IBaseNames {
 public:
  TableBaseNames(std::map<std::string, std::vector<std::string>> sets, std::vector<std::string> rules)
      : _sets(std::move(sets)), _rules(std::move(rules)) {}
  const std::vector<std::string>& GetSyllableSet(const std::string& key) const override;
  const std::vector<std::string>& GetRules() const override { return _rules; }

 private:
  std::map<std::string, std::vector<std::string>> _sets;
  std::vector<std::string> _rules;
};

// Syllables of male player names. Start syllables are capitalised, all others lower case.
class PlayerMaleNames : public TableBaseNames {
 public:
  PlayerMaleNames();
};

// Syllables of female player names.
class PlayerFemaleNames : public TableBaseNames {
 public:
  PlayerFemaleNames();
};

}  // namespace varnhold
