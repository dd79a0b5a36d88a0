/*
 * Defines the zone identifiers and, through the EnumTraits specialization, the table that pairs
 * each one with its name. The enum and the table are kept in step by hand: a new zone needs an
 * enumerator, a row and a larger array size. Members gives a read-only view of the one static
 * table, in ascending order of value.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/text/enum_traits.h"

namespace varnhold {

// The named zones; the zone definitions of the world carry the value.
enum class GameZone : std::int32_t {
  // Also the default zone of MapEntityAsset and MapEntityDefinition, so an entity with no zone set
  // counts as Intro.
  Intro = 0,
  // Values rise in steps of ten. A number in between, such as 15, names no zone, yet a GameZone
  // can hold it because the underlying type is fixed, so a cast from stored data proves nothing
  // about validity.
  IceCave = 10,
  IceDungeon = 20,
  IceKing = 30,
  SenatronSewer = 40,
  AbandonedMine = 50,
  AbandonedMineCore = 60,
  ChickenCellar = 70,
  DeduzedBanditHideout = 80,
  DeduzedCellar = 90,
  DeduzedTomb = 100,
  VolcanoChamber = 110,
  HellTombL1 = 120,
  HellTombL2 = 130,
  HellTombL3 = 140,
  HellTombL4 = 150,
  BarvilleTomb = 160,
  BarvilleLabyrinth = 170,
  DeduzedTown = 180,
  DeduzedFields = 190,
  DeduzedForest = 200,
  DeduzedCemetery = 210,
  DeduzedBanditCamp = 220,
  BarvilleTown = 230,
  BarvilleDesert = 240,
  BarvilleArena = 250,
  SenatronCity = 260,
  SenatronCountry = 270,
  SenatronCastle = 280,
  Tunbridge = 290,
  VolrockTown = 300,
  VolrockCountry = 310,
  VolrockVolcano = 320,
  IceMountain = 330,
  DragonClawIsland = 340,
  VolrockLavaForest = 350,
  VolrockOrcCamp = 360,
  VolrockMinotaurCamp = 370,
  VolrockLavaFields = 380,
  // The highest value: 0 to 390 in tens makes 40 zones, the array size used below.
  TutorialIntroShip = 390,
};

template <>
struct EnumTraits<GameZone> {
  static std::span<const EnumMember<GameZone>> Members() {
    using enum GameZone;
    // Static storage keeps the returned span valid after the call. More than 40 rows would not
    // compile, while fewer would compile and leave trailing entries without a zone of their own.
    static constexpr std::array<EnumMember<GameZone>, 40> kMembers{{
        {Intro, "Intro"},
        {IceCave, "IceCave"},
        {IceDungeon, "IceDungeon"},
        {IceKing, "IceKing"},
        {SenatronSewer, "SenatronSewer"},
        {AbandonedMine, "AbandonedMine"},
        {AbandonedMineCore, "AbandonedMineCore"},
        {ChickenCellar, "ChickenCellar"},
        {DeduzedBanditHideout, "DeduzedBanditHideout"},
        {DeduzedCellar, "DeduzedCellar"},
        {DeduzedTomb, "DeduzedTomb"},
        {VolcanoChamber, "VolcanoChamber"},
        {HellTombL1, "HellTombL1"},
        {HellTombL2, "HellTombL2"},
        {HellTombL3, "HellTombL3"},
        {HellTombL4, "HellTombL4"},
        {BarvilleTomb, "BarvilleTomb"},
        {BarvilleLabyrinth, "BarvilleLabyrinth"},
        {DeduzedTown, "DeduzedTown"},
        {DeduzedFields, "DeduzedFields"},
        {DeduzedForest, "DeduzedForest"},
        {DeduzedCemetery, "DeduzedCemetery"},
        {DeduzedBanditCamp, "DeduzedBanditCamp"},
        {BarvilleTown, "BarvilleTown"},
        {BarvilleDesert, "BarvilleDesert"},
        {BarvilleArena, "BarvilleArena"},
        {SenatronCity, "SenatronCity"},
        {SenatronCountry, "SenatronCountry"},
        {SenatronCastle, "SenatronCastle"},
        {Tunbridge, "Tunbridge"},
        {VolrockTown, "VolrockTown"},
        {VolrockCountry, "VolrockCountry"},
        {VolrockVolcano, "VolrockVolcano"},
        {IceMountain, "IceMountain"},
        {DragonClawIsland, "DragonClawIsland"},
        {VolrockLavaForest, "VolrockLavaForest"},
        {VolrockOrcCamp, "VolrockOrcCamp"},
        {VolrockMinotaurCamp, "VolrockMinotaurCamp"},
        {VolrockLavaFields, "VolrockLavaFields"},
        {TutorialIntroShip, "TutorialIntroShip"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold
