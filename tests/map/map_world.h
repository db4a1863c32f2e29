#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/parser.h"
#include "core/save_node.h"
#include "map/geography.h"
#include "map/province.h"
#include "map/province_table.h"
#include "support/temp_dir.h"
#include "support/texts.h"

// A temporary game folder with the province array made; everything the map keeps between tests is
// taken down again afterwards.
class MapTest : public testing::Test {
protected:
  void SetUp() override { CreateProvinceArray(); }
  void TearDown() override {
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    UnloadTexts(dir);
    SetTagToIdHook(nullptr);  // the tag table fills both
    SetIdToTagHook(nullptr);
  }

  // db\province.csv with a header and these rows, each ended with CR LF.
  void WriteProvinceTable(const std::string& rows) const {
    dir.Write("db/province.csv", "id;name;label;region;area;port;terrain;climate;culture;value\r\n" + rows);
  }

  TempDir dir;
};

// A province row with the fields the tests vary and the rest empty: the four points and the building
// places are given as they stand in the file.
inline std::string ProvinceRow(int id, const char* region, const char* area, const char* terrain,
                               const char* points = "0;0;0;0;0;0;0;0",
                               const char* buildings = "0;0;0;0;0;0;0;0;0;0;0;0", int port = 0,
                               const char* tags = "FRAN;GERM;;;") {
  return std::to_string(id) + ";PROV" + std::to_string(id) + ";label;" + region + ";" + area + ";" +
         std::to_string(port) + ";" + terrain + ";Temperate;frankish;4.5;" + tags + ";" + points + ";" + buildings +
         "\r\n";
}
