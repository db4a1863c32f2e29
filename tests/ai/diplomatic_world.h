#pragma once

// The small world of the diplomatic choices: the sample world's provinces (their siege points at their
// towns, so that capitals lie apart), realms made by hand around them, computer-played or not, and a
// title receiver that keeps every war declaration it is handed.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/ai_choice_hooks.h"
#include "ai/ai_country.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/title_tier.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_router.h"
#include "events/qz_event.h"
#include "map/geography.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_table.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/random.h"
#include "support/country_world.h"
#include "support/militia.h"
#include "support/temp_dir.h"

// A war declaration as the title receiver got it.
struct CDeclaration {
  uint32_t attacker = 0;
  uint32_t defender = 0;
  uint8_t firstKind = 0;
  uint8_t secondKind = 0;

  friend bool operator==(const CDeclaration& a, const CDeclaration& b) {
    return a.attacker == b.attacker && a.defender == b.defender && a.firstKind == b.firstKind &&
           a.secondKind == b.secondKind;
  }
};

class DiplomaticWorld : public CountryWorld {
protected:
  DiplomaticWorld() {
    const std::filesystem::path data(VORDANE_SAMPLE_WORLD);
    dir.Write("db/province.csv", WithSiegesAtTowns(ReadFile(data / "db" / "province.csv")));
    dir.Write("db/country.csv", ReadFile(data / "db" / "country.csv"));
    LoadCountryTags();
    CreateProvinceArray();
    OpenProvinceTable();
    ReadProvinceRows();
    CreateRelationList();
    FillWarSlots();
    AIChoiceHooks() = CAIChoiceHooks();
    EventHooks().today = [this] { return today; };
    EventHooks().isGameRunning = [] { return true; };
    EventHooks().titleReceiver = [this](CQZEvent& event) {
      if (event.GetType() == _CQZEVT_REQ_SETUP_WAR_ && event.GetSize() >= 40) {
        const uint8_t* bytes = event.GetPayload();
        CDeclaration war;
        std::memcpy(&war.attacker, bytes + 28, 4);
        std::memcpy(&war.defender, bytes + 32, 4);
        war.firstKind = bytes[36];
        war.secondKind = bytes[37];
        declarations.push_back(war);
      }
      return 0;
    };
    GameRandom().Seed(1);
  }

  ~DiplomaticWorld() override {
    GetWarList().DestroyAll();
    AIChoiceHooks() = CAIChoiceHooks();
    FreeRelationList();
    MapHooks() = CMapHooks();
    CountryHooks() = CCountryHooks();
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    for (uint32_t id = 0; id < CountryTagCount; ++id) const_cast<CCountryTag*>(GetCountryTag(id))->culture = 0;
  }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Every row's siege point (fields 17 and 18) becomes its town (fields 15 and 16).
  static std::string WithSiegesAtTowns(const std::string& table) {
    std::stringstream in(table);
    std::string out, line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::stringstream row(line);
      std::string field;
      while (std::getline(row, field, ';')) fields.push_back(field);
      if (fields.size() > 18 && !fields[0].empty() && fields[0] != "id") {
        fields[17] = fields[15];
        fields[18] = fields[16];
        line.clear();
        for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + fields[i];
      }
      out += line + "\n";
    }
    return out;
  }

  // A realm of the tier with its capital, ruled by a new character of the religion who holds the title
  // of the realm's id (none for a county id).
  template <class T = CCountry>
  T* Land(uint32_t id, uint32_t capital, uint32_t religion = 0, const CTitleTier* tier = GetDuchyTier()) {
    T* country = Make<T>(id);
    country->SetTier(tier);
    CCharacter* ruler = Character(id, religion, 1, country);
    if (id > 999) CTitle::Get(id)->SetHolder(ruler);
    country->capital = capital;
    return country;
  }
  static void Neighbours(CCountry* a, CCountry* b) {
    a->neighbourFlags[b->GetCountryId()] = 1;
    b->neighbourFlags[a->GetCountryId()] = 1;
  }
  // A kingdom (France, in the seine area) with two duchies bordering it there, the first a little weaker:
  // only a random addition to the score can make the second look the weaker.
  struct CSeineRivals {
    CAICountry* france;
    CCountry* weaker;
    CCountry* stronger;
  };
  CSeineRivals SeineRivals() {
    auto* france = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
    CCountry* weaker = Land(1149, 102);
    CCountry* stronger = Land(1080, 104);
    stronger->topRealmLevies = 1.02f;
    Neighbours(france, weaker);
    Neighbours(france, stronger);
    return {france, weaker, stronger};
  }
  static void AtWar(CCountry* a, CCountry* b) {
    a->atWarWith[b->GetCountryId()] = b->atWarWith[a->GetCountryId()] = 1;
    a->atWar = b->atWar = 1;
  }
  // A war of the global list between the two rulers.
  static CWar* War(CCountry* attacker, CCountry* defender) {
    auto war = std::make_unique<CWar>(attacker->GetRuler()->GetId(), defender->GetRuler()->GetId());
    war->RegisterNew();
    CWar* kept = war.get();
    GetWarList().Add(std::move(war));
    return kept;
  }
  // An army of the country standing in the province, with one division of militia of that many men when
  // there are any; the country owns it.
  static CUnit* Army(CCountry* owner, uint32_t province, float men = 0.0f) {
    auto unit = std::make_unique<CUnit>(owner);
    unit->RegisterNew();
    if (men > 0.0f) {
      auto division = MilitiaDivision(owner, men);
      division->unit = unit.get();
      unit->AddDivision(std::move(division));
    }
    unit->SetLocation(province);
    CUnit* kept = unit.get();
    owner->AddUnit(std::move(unit));
    return kept;
  }
  void SetDay(int day) { today.day = int8_t(day); }

  TempDir dir;
  CDate today{0, 0, 1066};
  CEventRouter router;
  std::vector<CDeclaration> declarations;
};
