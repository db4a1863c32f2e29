// The real program chooses the sample world's papal controller at set-up and keeps him in its saves,
// with the crusade block as the scenario has it.

#include <gtest/gtest.h>

#include <string>

#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace papacy_run_test {

namespace {

// The character block of the handle's id, or null.
const SaveNode* CharacterOf(const SaveNode& save, const std::string& id) {
  // Characters without an id block are passed over, and the first match wins. The result points
  // into save, so save has to outlive it.
  for (const SaveNode* c : save.All("character"))
    if (const SaveNode* handle = c->Find("id"); handle && handle->Text("id") == id) return c;
  return nullptr;
}

// Follows globaldata, papacy and control, and gives an empty string as soon as one is missing or
// the handle's type is not 10. The caller's check for an empty id therefore covers both cases.
std::string ControllerOf(const SaveNode& save) {
  const SaveNode* global = save.Find("globaldata");
  const SaveNode* papacy = global ? global->Find("papacy") : nullptr;
  const SaveNode* control = papacy ? papacy->Find("control") : nullptr;
  if (!control || control->Text("type") != "10") return "";
  return control->Text("id");
}

TEST_F(HeadlessRun, ThePapalControllerIsALivingCatholicFeudalRulerKeptInTheSave) {
  RunResult run = Run("scenarios\\sample_1066.qzg", 40, "papacy.qzg", 0, 1);
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  const SaveNode save = ReadSave(Saved("papacy.qzg"));
  const std::string controller = ControllerOf(save);
  ASSERT_FALSE(controller.empty());

  const SaveNode* character = CharacterOf(save, controller);
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->Find("deathdate"), nullptr);
  EXPECT_EQ(character->Text("religion"), "catholic");
  // A character may have no traits block at all, and then neither of the two traits can be on him.
  if (const SaveNode* traits = character->Find("traits")) {
    EXPECT_EQ(traits->Find("excommunicated"), nullptr);
    EXPECT_EQ(traits->Find("heretic"), nullptr);
  }
  bool rulesAFeudalRealm = false;
  for (const SaveNode* country : save.All("country")) {
    const SaveNode* ruler = country->Find("ruler");
    const SaveNode* who = ruler ? ruler->Find("character") : nullptr;
    // Each country he rules overwrites the flag, so with several such countries the last one in
    // the save decides.
    if (who && who->Text("id") == controller) rulesAFeudalRealm = country->Text("form_of_goverment") == "feudal";
  }
  EXPECT_TRUE(rulesAFeudalRealm) << "controller " << controller;

  // The globaldata block is known to exist here, since a non-empty controller was read out of it.
  const SaveNode* crusade = save.Find("globaldata")->Find("crusade");
  ASSERT_NE(crusade, nullptr);
  EXPECT_EQ(crusade->Text("active"), "no");
  EXPECT_EQ(crusade->Text("ended"), "no");
  EXPECT_EQ(crusade->Text("target"), "0");

  // No day is played after loading, so a different controller could come only from loading or
  // saving.
  run = Run("scenarios\\save games\\papacy.qzg", 0, "again.qzg", 0, 1);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(ControllerOf(ReadSave(Saved("again.qzg"))), controller);
}

}  // namespace

}  // namespace papacy_run_test
}  // namespace
