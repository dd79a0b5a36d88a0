/*
 * Holds the syllable sets and rules the name generator draws from, one table for each kind of
 * player name. A rule names its sets by key, and the generator looks each one up here when the
 * token's roll succeeds. Both the lists and the rules are picked by index, so adding, removing or
 * moving an entry changes the names a given seed produces.
 */
#include "ui/character_creation/player_names.h"

#include <stdexcept>

namespace varnhold {

// Returns a reference into the table, valid only as long as this source lives. A key used in a
// rule but absent here throws only when that token's roll succeeds, so a misspelt key with a low
// percentage can go unnoticed for many names.
const std::vector<std::string>& TableBaseNames::GetSyllableSet(const std::string& key) const {
  auto it = _sets.find(key);
  if (it == _sets.end()) throw std::out_of_range("No syllable list for key:" + key);
  return it->second;
}

namespace {

// The order of each list is kept as given: a seeded sequence of draws reproduces the same names.
const std::vector<std::string> kVowels = {"a", "e", "i", "o", "u", "y"};

}  // namespace

// Keys must be lower-case letters, since rule splitting stops at the first text that does not fit
// and drops the rest of the rule. Every rule here has a certain start and end, with only the parts
// between left to chance: "Bal", "a", no middle and "dor" give "Balador". Ends have at least three
// letters, so no name is too short, but "Arth", "a", "kaltho" and "grim" make 15 letters and are
// drawn again. The vowel list is copied in, so it must be initialised before this runs.
PlayerMaleNames::PlayerMaleNames()
    : TableBaseNames(
          {
              {"vowels", kVowels},
              {"start",
               {"Aer",  "Al",   "Am",   "An",   "Ar",   "Arm",  "Arth", "B",    "Bal",  "Bar",  "Be",  "Bel",
                "Ber",  "Bok",  "Bor",  "Bran", "Breg", "Bren", "Brod", "Cam",  "Chal", "Cham", "Ch",  "Chon",
                "Cuth", "Dag",  "Daim", "Dair", "Del",  "Dr",   "Drob", "Drul", "Dur",  "Duv",  "Ear", "Elen",
                "Er",   "Erel", "Erem", "Fal",  "Ful",  "Fik",  "Fom",  "Gal",  "G",    "Get",  "Gil", "Gor",
                "Grin", "Gun",  "Grem", "H",    "Hal",  "Han",  "Har",  "Hath", "Hett", "Hur",  "Iss", "Khel",
                "K",    "Kor",  "Lel",  "Lor",  "M",    "Mal",  "Man",  "Mard", "Mun",  "N",    "Ol",  "Radh",
                "Rag",  "Relg", "Rh",   "Run",  "Sam",  "Tarr", "T",    "Tor",  "Tul",  "Tur",  "Ul",  "Ulf",
                "Unr",  "Ur",   "Urth", "Yar",  "Z",    "Zan",  "Zer"}},
              {"middle", {"de",    "do",    "dra", "du", "duna", "ga", "go",  "hara", "kaltho",
                          "la",    "latha", "le",  "ma", "nari", "ra", "re",  "rego", "ro",
                          "rodda", "romi",  "rui", "sa", "to",   "ya", "zila"}},
              {"end", {"bar",  "bers", "blek", "chak", "chik", "dan",  "dar",  "das",  "dig",  "dil",  "din",
                       "dir",  "dor",  "dur",  "ess",  "fang", "fast", "gar",  "gas",  "gen",  "gorn", "grim",
                       "gund", "had",  "hek",  "hell", "hir",  "hor",  "kan",  "kath", "khad", "kor",  "lach",
                       "lar",  "ldil", "ldir", "leg",  "len",  "lin",  "mas",  "mnir", "ndil", "ndur", "neg",
                       "nik",  "nio",  "ntir", "rab",  "rach", "rain", "rak",  "ran",  "rand", "rath", "rek",
                       "rig",  "rim",  "rin",  "rion", "sin",  "sta",  "stir", "sus",  "syn",  "tar",  "thad",
                       "thel", "tir",  "von",  "vor",  "yon",  "zor"}},
          },
          {"%100start%50vowels%35middle%100end", "%100start%100vowels%60middle%100end",
           "%100start%50vowels%80middle%100end", "%100start%80middle%50vowels%100end"}) {}

// The first two rules name the middle set twice, and each mention rolls and draws on its own, so a
// name may get none, one or two middles, even the same one twice. "Bel", no vowel, "ri", "da" and
// "na" give "Belridana", nine letters and just short enough. Ends may be a single letter here, so
// "G" and "a" make a name that is too short and is drawn again.
PlayerFemaleNames::PlayerFemaleNames()
    : TableBaseNames(
          {
              {"vowels", kVowels},
              {"start", {"Ad",  "Aer",  "Ar",  "An",   "Ban",  "Bel",  "Ber",  "Bet", "Bett", "Beth",  "Bre",
                         "Cyr", "Cut",  "Dan", "Dar",  "Dell", "Der",  "Edr",  "Er",  "Eth",  "Eilin", "El",
                         "Em",  "Emel", "Fin", "Fio",  "G",    "Gl",   "Glor", "Ian", "Iarr", "Ill",   "Is",
                         "Isl", "Iv",   "Jed", "Kan",  "Kar",  "Ker",  "Kurr", "Kyr", "Lay",  "Lis",   "May",
                         "Man", "Mar",  "Mer", "Mir",  "Ner",  "Nin",  "Oun",  "Pol", "Por",  "Pha",   "Rhe",
                         "Sal", "Sil",  "San", "Tsal", "Tser", "Tsir", "Vel",  "Vor", "Van",  "Var",   "X",
                         "Xan", "Xer",  "Yv",  "Yur",  "Yyr",  "Ynv",  "Zub"}},
              {"middle", {"al", "an",  "ar", "el",  "en", "ess", "ian", "onn", "or", "bre", "da", "dhe",
                          "ga", "lda", "le", "lra", "mi", "ra",  "ri",  "ria", "re", "se",  "ya"}},
              {"end", {"a",    "ae",  "aelle", "ai",  "ea",  "esh",  "eth",  "i",     "ia",  "ith",  "ire",
                       "u",    "ba",  "beth",  "da",  "des", "dri",  "kira", "laith", "lle", "ma",   "mina",
                       "mira", "na",  "nai",   "nae", "nn",  "nne",  "nol",  "nor",   "noc", "ra",   "ras",
                       "ria",  "rin", "rei",   "res", "ros", "ssra", "ta",   "th",    "tha", "thra", "tira",
                       "tta",  "vea", "vena",  "vod", "vid", "we",   "wen",  "wyn",   "zri", "zol",  "zes"}},
          },
          {"%100start%90vowels%35middle%10middle%100end", "%100start%35middle%80vowels%10middle%100end",
           "%100start%50vowels%35middle%100end", "%100start%95vowels%60middle%100end",
           "%100start%50vowels%80middle%100end", "%100start%80middle%50vowels%100end"}) {}

}  // namespace varnhold
