#pragma once

#include <gtest/gtest.h>

#include <string>

#include "character/people_world.h"
#include "map/map_world.h"
#include "map/province.h"
#include "map/province_table.h"
#include "platform/random.h"
#include "support/temp_dir.h"

// People and countries as in the people tests, and provinces 1..6 read from a small province table in a
// temporary game folder.
class ScriptWorld : public PeopleWorld {
protected:
  ScriptWorld() {
    CreateProvinceArray();
    std::string rows;
    for (int id = 0; id <= 6; ++id) rows += ProvinceRow(id, "france", "seine", "plains");
    dir.Write("db/province.csv", "id;name;label;region;area;port;terrain;climate;culture;value\r\n" + rows);
    OpenProvinceTable();
    ReadProvinceRows();
    GameRandom().Seed(1);
  }
  ~ScriptWorld() override {
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
  }

  TempDir dir;
};
