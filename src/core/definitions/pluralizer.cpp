/*
 * Builds plurals by trying the most specific knowledge first: uncountable words come back
 * unchanged, then whole irregular words, then irregular endings of compounds, then spelling rules
 * on the last letters. Comparisons run on a lower-case copy, while the result is cut from the word
 * as given so that its capitals survive. The constructor fills both word tables, and words added
 * later join the uncountable ones.
 */
#include "core/definitions/pluralizer.h"

#include <algorithm>
#include <cctype>

namespace varnhold {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative char values, which
// non-ASCII bytes can have.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Expects a lower-case letter, so callers pass characters of the lowered word.
bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Carries the case of the original over: all capitals stay all capitals, a capital first letter stays.
std::string MatchCase(const std::string& original, std::string plural) {
  const bool anyLetter = std::any_of(original.begin(), original.end(), [](unsigned char c) { return std::isalpha(c); });
  // A single capital such as "A" counts as a capitalised word, not as all capitals, hence the
  // length test.
  const bool allUpper = anyLetter && original.size() > 1 && std::none_of(original.begin(), original.end(), [](unsigned char c) {
                          return std::islower(c);
                        });
  if (allUpper) {
    std::transform(plural.begin(), plural.end(), plural.begin(), [](unsigned char c) { return std::toupper(c); });
  } else if (!original.empty() && std::isupper(static_cast<unsigned char>(original[0])) && !plural.empty()) {
    plural[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(plural[0])));
  }
  return plural;
}

}  // namespace

Pluralizer::Pluralizer() {
  // Entries must be lower case, because lookups lower the word before they search.
  for (const char* w : {"equipment", "information", "rice", "money", "species", "series", "fish", "sheep", "deer",
                        "moose", "bison", "salmon", "trout", "swine", "aircraft", "news", "gold", "silver", "wood",
                        "ore", "armor", "armour", "loot", "ammo"}) {
    _uncountables.insert(w);
  }
  const std::pair<const char*, const char*> irregular[]{
      {"person", "people"}, {"man", "men"},       {"woman", "women"},   {"child", "children"}, {"ox", "oxen"},
      {"mouse", "mice"},    {"louse", "lice"},    {"goose", "geese"},   {"foot", "feet"},      {"tooth", "teeth"},
      {"die", "dice"},      {"wolf", "wolves"},   {"knife", "knives"},  {"life", "lives"},     {"wife", "wives"},
      {"leaf", "leaves"},   {"thief", "thieves"}, {"elf", "elves"},     {"dwarf", "dwarves"},  {"half", "halves"},
      {"shelf", "shelves"}, {"staff", "staves"},  {"hero", "heroes"},   {"potato", "potatoes"},
      {"tomato", "tomatoes"}, {"echo", "echoes"}, {"cactus", "cacti"},  {"fungus", "fungi"},
      {"golem", "golems"},  {"quiz", "quizzes"},
  };
  for (const auto& [s, p] : irregular) _irregular.emplace(s, p);
}

void Pluralizer::AddUncountableWord(const std::string& word) { _uncountables.insert(Lower(word)); }

bool Pluralizer::IsUncountable(const std::string& word) const { return _uncountables.count(Lower(word)) != 0; }

std::string Pluralizer::Pluralize(const std::string& word) const {
  if (word.empty()) return word;
  const std::string lower = Lower(word);
  // Only the whole word is looked up: "Ore" stays "Ore", but "Iron Ore" becomes "Iron Ores" unless
  // it was added as its own entry.
  if (_uncountables.count(lower)) return word;
  // A compound word takes the plural of its last part ("Stonewolf" -> "Stonewolves").
  for (const auto& [singular, plural] : _irregular) {
    if (lower == singular) return MatchCase(word, plural);
  }
  // The map has no fixed order, but overlapping entries agree: "Bookshelf" gives "Bookshelves"
  // through "shelf" or "elf". The minimum of three letters keeps "ox" from catching "Box", which
  // the spelling rules turn into "Boxes".
  for (const auto& [singular, plural] : _irregular) {
    if (singular.size() >= 3 && EndsWith(lower, singular)) {
      // Only the matched tail passes through MatchCase, so "DIRE WOLF" keeps "DIRE " and gains
      // "WOLVES".
      return word.substr(0, word.size() - singular.size()) + MatchCase(word.substr(word.size() - singular.size()), plural);
    }
  }
  std::string plural;
  const char last = lower.back();
  const char beforeLast = lower.size() > 1 ? lower[lower.size() - 2] : '\0';
  if (EndsWith(lower, "s") || EndsWith(lower, "x") || EndsWith(lower, "z") || EndsWith(lower, "ch") ||
      EndsWith(lower, "sh")) {
    plural = word + "es";
  } else if (last == 'y' && beforeLast != '\0' && !IsVowel(beforeLast)) {
    plural = word.substr(0, word.size() - 1) + "ies";
  } else {
    plural = word + "s";
  }
  // The endings above are added in lower case, so "RUBY" is "RUBies" at this point and needs
  // raising to "RUBIES".
  const bool allUpper = word.size() > 1 && std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::islower(c); });
  return allUpper ? MatchCase(word, plural) : plural;
}

}  // namespace varnhold
