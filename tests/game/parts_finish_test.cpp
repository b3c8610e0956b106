// The two finishes: end animals (the museum's end models, the multiplier by
// models passed, the museum progress, the reward) and end steps (one member
// per step, the multiplier by the last step, the reward).

#include <string>

#include "core/EventMsg.h"
#include "engine/log/Debug.h"
#include "engine/object/Layers.h"
#include "game/Parts/EndModelMono.h"
#include "game/Parts/PartEndAnimal.h"
#include "game/Parts/PartEndStep.h"
#include "tests/game/PartTestSupport.h"
#include "core/Pool.h"
#include "ui/HeadNumUI.h"

using namespace engine;

namespace {

// Fixture for the animal finish. A test spawns the part with Animals and drives it by hand: the
// squad gets its size, the run starts, the floor trigger opens the finish, and Call then hands the
// models over in row order. Results are read from the part, the save record, the level manager and
// the run, which are all changed by the same pass. What the save record holds has to be set before
// Animals, because the part takes its progress from it when it is spawned.
class EndAnimalTest : public tolvan::test::PartTest {
 protected:
  // The group number picks both the name of the record and its GroupID, so the two cannot
  // disagree.
  PartEndAnimal* Animals(int group = 1) {
    auto r = MakeRecord<PartEndAnimalConfig>(("end_animal_" + std::to_string(group)).c_str());
    r.GroupID = group;
    return Spawn<PartEndAnimal>(r);
  }
  // The squad of n members reaches the finish and meets the models one after another.
  void Meet(PartEndAnimal* part, int n, int models) {
    SetSquad(n);
    mgr()->GameStart();
    part->TriggerFloor();
    // The loop stops as soon as the run has ended, so a test may ask for seven models with a squad
    // that cannot reach them all; no model is handed to a finished run.
    for (int i = 0; i < models && run()->State != PlayerState::None; ++i)
      part->Call(part->models()[static_cast<size_t>(i)].get());
  }
};

}  // namespace

TEST_F(EndAnimalTest, TheRowHasItsModelsCostsAndCameraPoints) {
  PartEndAnimal* part = Animals();
  ASSERT_EQ(part->total(), 7);
  EXPECT_FLOAT_EQ(mgr()->Total, 7);
  // A cost is the squad size a model asks for, not an amount added to the costs before it. Twelve
  // members pass the models at 5 and 10, although 5 + 10 is more than 12.
  const int costs[] = {5, 10, 15, 20, 28, 36, 45};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(part->models()[static_cast<size_t>(i)]->Cost, costs[i]);
  EXPECT_EQ(part->transform()->Find("trigger")->gameObject()->layer(), LayerMask::NameToLayer("Obstacle"));
}

// Twelve members cover the costs 5 and 10 but not 15, so the third call ends the run with a
// multiplier of 2. The two models passed are kept as progress in the save record, and the group
// stays the same because it is not complete.
TEST_F(EndAnimalTest, ASquadShortOfMembersIsPaidForTheModelsBeforeIt) {
  run()->Diamond = 12;
  PartEndAnimal* part = Animals();
  Meet(part, 12, 7);
  EXPECT_FLOAT_EQ(part->multiple(), 2);
  EXPECT_FLOAT_EQ(squad()->m_multiple, 2);
  EXPECT_TRUE(part->models()[0]->isActive());
  EXPECT_TRUE(part->models()[1]->isActive());
  EXPECT_FALSE(part->models()[2]->isActive());
  EXPECT_EQ(save().EndGroupID, 1);
  EXPECT_EQ(save().EndIndex, 2);
  EXPECT_FLOAT_EQ(mgr()->Cur, 2);
  // ceil(2 x 10 + 10 + 0 + 12)
  EXPECT_EQ(run()->Diamond, 42);
  EXPECT_EQ(mgr()->NextActiveIndex, 1);
}

TEST_F(EndAnimalTest, PassingEveryModelCompletesTheGroupAndPaysTheBonus) {
  struct Case {
    int endGroup, maxEndGroup;
    int nextGroup;
    bool allUnlock;
    int nextActive;
  };
  // Completing group 1 of 20 moves on to group 2. Completing group 20 of 20 has no next group, so
  // the number returns to 1, AllUnLock is set and NextActiveIndex is 0 instead of 1.
  const Case cases[] = {{1, 20, 2, false, 1}, {20, 20, 1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endGroup);
    // Each case needs a fresh run and its own group under the level root, since the case before it
    // has played its finish to the end.
    ASSERT_TRUE(mgr()->LoadLevel(1));
    RunFrames(1);
    group = GameObject::Create("TestGroup");
    group->transform()->SetParent(mgr()->LevelRoot()->transform(), false);
    // The pass writes to these fields, so they are set again for each case, and before the part is
    // spawned.
    save().EndGroupID = c.endGroup;
    save().EndIndex = 0;
    save().AllUnLock = false;
    mgr()->MaxEndGroup = c.maxEndGroup;
    run()->Diamond = 12;
    PartEndAnimal* part = Animals(c.endGroup);
    // Fifty members are more than the highest cost, 45, so no model stops the squad early.
    Meet(part, 50, 7);
    EXPECT_EQ(save().EndGroupID, c.nextGroup);
    EXPECT_EQ(save().EndOldGroupID, c.endGroup);
    EXPECT_EQ(save().EndIndex, 0);
    EXPECT_EQ(save().AllUnLock, c.allUnlock);
    EXPECT_FLOAT_EQ(mgr()->Cur, 7);
    EXPECT_EQ(mgr()->NextActiveIndex, c.nextActive);
    // The reward counts six models and the bonus: ceil(60 + 10 + 70 + 12).
    EXPECT_EQ(run()->Diamond, 152);
  }
}

TEST_F(EndAnimalTest, ModelsCollectedBeforeShowTheirOwnLookTheOthersTheLockedOne) {
  // With three models collected, indexes 0 to 2 start active and index 3 is the next to win. The
  // value must be in place before the spawn, as curActive is checked right after it.
  save().EndIndex = 3;
  PartEndAnimal* part = Animals();
  EXPECT_EQ(part->curActive(), 3);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EndModelMono* m = part->models()[static_cast<size_t>(i)].get();
    EXPECT_EQ(m->isActive(), i < 3);
    // Mate is the locked look: a model wears it exactly while it has not been collected.
    EXPECT_EQ(m->meshRenderer()->material == m->Mate, i >= 3);
  }
  // A model passed now shows its own look.
  Meet(part, 30, 4);
  // Index 3 was the first locked model. Its cost is 20, so a squad of 30 passes it.
  EndModelMono* fourth = part->models()[3].get();
  EXPECT_TRUE(fourth->isActive());
  EXPECT_NE(fourth->meshRenderer()->material, fourth->Mate);
  EXPECT_TRUE(Played("pass"));
}

TEST_F(EndAnimalTest, TheSquadSpeedsUpModelByModel) {
  PartEndAnimal* part = Animals();
  // A squad of 55 is above every cost, so the run goes on through all the calls and the speed can
  // be read after each.
  SetSquad(55);
  mgr()->GameStart();
  part->TriggerFloor();
  EXPECT_FLOAT_EQ(run()->Speed, 6);
  // The first model leaves the starting speed of 6 as it is; the next ones add 1, 2, 2, 3 and 3.
  const float speeds[] = {6, 7, 9, 11, 14, 17};
  // The seventh model is left out because passing it completes the group.
  for (int i = 0; i < 6; ++i) {
    part->Call(part->models()[static_cast<size_t>(i)].get());
    EXPECT_FLOAT_EQ(run()->Speed, speeds[i]) << i;
  }
}

TEST_F(EndAnimalTest, AModelReactsToItsFirstTouchOnlyAndShowsItsCostAfterTheFinishBegins) {
  PartEndAnimal* part = Animals();
  SetSquad(30);
  mgr()->GameStart();
  part->TriggerFloor();
  EndModelMono* first = part->models()[0].get();
  first->OnTriggerEnter(SquadCollider());
  first->OnTriggerEnter(SquadCollider());
  // Two touches still count as one model; counting both would give 2.
  EXPECT_FLOAT_EQ(part->multiple(), 1);
  EXPECT_TRUE(first->touched());
  // No label exists right after the finish begins. They are expected on every model once the 1.25
  // seconds below have run.
  EXPECT_EQ(first->headNumUI(), nullptr);
  RunSeconds(1.25);
  for (const auto& m : part->models()) {
    ASSERT_NE(m->headNumUI(), nullptr);
    EXPECT_EQ(m->headNumUI()->text()->text(), std::to_string(m->Cost));
  }
  // The label is held on its own, because the models that lead to it go away with the part.
  Ref<GameObject> label = part->models()[0]->headNumUI()->gameObject();
  // The idle count is taken while the labels are in use, so the rise after Destroy is exactly one
  // label per model.
  size_t idle = Pool::Instance()->IdleCount("UI/HeadNumUI");
  size_t shown = part->models().size();
  part->Destroy();
  // The labels go back to the pool, off the screen.
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->activeInHierarchy());
  EXPECT_EQ(Pool::Instance()->IdleCount("UI/HeadNumUI"), idle + shown);
}

// ------------------------------------------------------------ end steps

namespace {

// Fixture for the step finish. Steps spawns the part, and Label turns the digit objects of a step
// back into text.
class EndStepTest : public tolvan::test::PartTest {
 protected:
  int LevelToLoad() override { return 5; }  // a diamond level ends on the steps
  PartEndStep* Steps() { return Spawn<PartEndStep>(MakeRecord<PartEndStepConfig>("end_step")); }
  // A number is drawn by switching on one digit object under num_1 and one under num_2. The first
  // active child of each is read, and "?" stands for a place where no digit is on, so a missing
  // digit fails the comparison.
  static std::string Label(Transform* copy) {
    auto shown = [&](const char* digits) {
      for (Transform* d : copy->Find(digits)->children())
        if (d->gameObject()->activeSelf()) return d->gameObject()->name;
      return std::string("?");
    };
    return shown("num_1") + "." + shown("num_2");
  }
};

}  // namespace

// The step at index i shows 1.1 + 0.1 x i: index 8 gives 1.9, index 9 carries over to 2.0 and
// index 59 gives 7.0.
TEST_F(EndStepTest, SixtyNumberedStepsRiseFromOnePointOneToSeven) {
  PartEndStep* part = Steps();
  Transform* other = part->transform()->Find("other");
  std::vector<Transform*> labels;
  for (Transform* c : other->children())
    if (c->gameObject()->name == "number" && c->gameObject()->activeSelf()) labels.push_back(c);
  ASSERT_EQ(labels.size(), 60u);
  EXPECT_EQ(Label(labels[0]), "1.1");
  EXPECT_EQ(Label(labels[8]), "1.9");
  EXPECT_EQ(Label(labels[9]), "2.0");
  EXPECT_EQ(Label(labels[59]), "7.0");
  EXPECT_EQ(labels[0]->localPosition(), (Vector3{0, 1, 20}));
  // Each step is 1 higher and 1.5 further than the last, so index 59 lies 59 rises above the first
  // height of 1.
  EXPECT_EQ(labels[59]->localPosition(), (Vector3{0, 60, 20 + 59 * 1.5f}));
  // Sixty steps have 61 crossings. The first gap is 1, the one after it 1.5.
  ASSERT_EQ(part->crossings().size(), 61u);
  EXPECT_FLOAT_EQ(part->crossings()[1] - part->crossings()[0], 1);
  EXPECT_FLOAT_EQ(part->crossings()[2] - part->crossings()[1], 1.5f);
  // Sixty rises of 1 over sixty depths of 1.5 make a slope of 60 up to 90 forward.
  Vector3 dir = Vector3{0, 60, 90}.normalized();
  EXPECT_NEAR(part->direction().y, dir.y, 1e-4);
  EXPECT_NEAR(part->direction().z, dir.z, 1e-4);
  for (int k = 1; k <= 4; ++k)
    EXPECT_FALSE(other->Find("step_" + std::to_string(k))->gameObject()->activeSelf());
}

TEST_F(EndStepTest, EachMemberStaysOnAStepAndTheLastStepIsTheMultiplier) {
  struct Case {
    int members, diamonds;
    float multiplier;
    int reward;
  };
  // reward = ceil(multiplier x (diamonds + 5))
  const Case cases[] = {{1, 0, 1.0f, 5}, {4, 7, 1.3f, 16}, {20, 3, 2.9f, 24}};
  // The first member brings the multiplier to 1.0 and each further one adds 0.1, so 4 members give
  // 1.3. With 7 diamonds that pays 1.3 x 12 = 15.6, rounded up to 16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    ASSERT_TRUE(mgr()->LoadLevel(5));
    RunFrames(1);
    group = GameObject::Create("TestGroup");
    group->transform()->SetParent(mgr()->LevelRoot()->transform(), false);
    group->transform()->SetLocalPosition({0, 0, 400});
    PartEndStep* part = Steps();
    SetSquad(c.members);
    run()->Diamond = c.diamonds;
    // The group starts at z 400, so the squad stands 1.5 units into it when the finish begins.
    PutSquadAt(0, 401.5f);
    mgr()->GameStart();
    part->TriggerFloor();
    EXPECT_TRUE(part->active());
    float paid = 0;
    ASSERT_TRUE(RunUntil([&] {
      // The multiplier is copied only while the run is on, so paid keeps the last value seen
      // before the end of the run.
      if (run()->State != PlayerState::None) paid = squad()->m_multiple;
      return run()->State == PlayerState::None;
    }));
    EXPECT_NEAR(paid, c.multiplier, 1e-4);
    EXPECT_FALSE(part->active());
    EXPECT_EQ(run()->Diamond, c.reward);
  }
}
