// Member animations: one child per animation, drawn by its renderer, with
// the shader's progress fed every frame; and the member templates that
// carry them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Pool.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"
#include "engine/render/Mesh.h"
#include "tests/support/TestWorld.h"
#include "units/AniPlay.h"
#include "units/Monster.h"
#include "units/PlayerDefine.h"

using namespace engine;

namespace {

// Takes members from the pool and drives their AniPlay either directly, with chosen time steps, or
// through Monster::SetAni and simulated frames. Play chooses which child is shown and where its
// cycle starts; Update then advances the time and hands progress and colours to that child's
// renderer, so the tests call Update before reading a property block. A newly chosen animation may
// start at a random phase, so expected times are worked out from the time read after Play, or the
// random generator is seeded first.
class AniPlayTest : public tolvan::test::WorldTest {
 protected:
  GameObject* Member(int skin = 1) { return Pool::Instance()->Get("Player/monster_" + std::to_string(skin)); }
  // Counts with activeInHierarchy, so a child that is switched on under an inactive parent is not
  // counted. Names without a renderer are skipped.
  static int VisibleAnimations(const AniPlay& a) {
    int n = 0;
    for (const char* name : kAll)
      if (MeshRenderer* r = a.RendererOf(name); r && r->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
  // The counting and the per-skin checks walk this list, so an animation that is not in it is
  // neither counted nor checked.
  static constexpr const char* kAll[] = {AniDefine::Idle, AniDefine::Run,   AniDefine::Balance,
                                         AniDefine::Dance, AniDefine::Float, AniDefine::Dead};
};

}  // namespace

TEST_F(AniPlayTest, EverySkinHasEveryAnimationWithItsLength) {
  for (int skin = 1; skin <= 6; ++skin) {
    SCOPED_TRACE("monster_" + std::to_string(skin));
    GameObject* go = Member(skin);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->CompareTag(TagName::Monster));
    Monster* m = go->GetComponent<Monster>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_pos, (Vector3{0, -0.07f, 0}));
    EXPECT_EQ(m->m_gap, 1.0f);
    ASSERT_NE(m->aniPlay(), nullptr);
    // Has to come before anything is played on this member, as playing switches a child on.
    EXPECT_EQ(VisibleAnimations(*m->aniPlay()), 0);  // nothing shows before the first animation
    for (const char* name : kAll) {
      MeshRenderer* r = m->aniPlay()->RendererOf(name);
      ASSERT_NE(r, nullptr) << name;
      ASSERT_NE(r->material, nullptr) << name;
      // The progress is the play time divided by this length, so it must be above zero.
      EXPECT_GT(r->material->GetFloat("_AnimLen"), 0.0f) << name;
    }
  }
}

// The member shader bobs, leans and squashes a body about its lowest point,
// and the squad stacks members m_gap apart: every animation's body must
// stand on the member's origin, stay under the member above and keep to
// its lane, and carry the picture its colours come from.
TEST_F(AniPlayTest, EverySkinsBodyStandsOnTheMemberOriginAndFitsUnderTheNext) {
  for (int skin = 1; skin <= 6; ++skin) {
    Monster* m = Member(skin)->GetComponent<Monster>();
    ASSERT_NE(m, nullptr);
    for (const char* name : kAll) {
      SCOPED_TRACE("monster_" + std::to_string(skin) + " " + name);
      MeshRenderer* r = m->aniPlay()->RendererOf(name);
      ASSERT_NE(r, nullptr);
      const Mesh* mesh = r->drawMesh();
      ASSERT_NE(mesh, nullptr);
      ASSERT_FALSE(mesh->triangles.empty());
      EXPECT_EQ(r->material->shader, "member");
      EXPECT_NE(r->material->mainTexture, nullptr);
      const Transform* t = r->transform();
      // With the member as direct parent, the child's local position and scale are enough to take
      // mesh bounds into the member's space.
      ASSERT_EQ(t->parent(), m->transform());
      const Vector3 at = t->localPosition(), scale = t->localScale();
      const Bounds& b = mesh->bounds();
      // Scale first, then offset: a mesh whose lowest point is -1, at scale 0.5 and height 0.5,
      // has its feet at 0.5 - 0.5 = 0.
      EXPECT_NEAR(at.y + b.min().y * scale.y, 0.0f, 0.01f) << "the feet are on the ground";
      // The next member stands m_gap higher, so a taller body would poke into it.
      EXPECT_LE(at.y + b.max().y * scale.y, m->m_gap) << "the head clears the member above";
      // Half a unit to each side and to front and back: a footprint of at most 1 x 1 around the
      // member's origin.
      for (float extent : {b.min().x * scale.x, b.max().x * scale.x, b.min().z * scale.z, b.max().z * scale.z})
        EXPECT_LE(std::fabs(extent), 0.5f) << "the body keeps to its lane";
    }
  }
}

TEST_F(AniPlayTest, PlayingShowsOneAnimationAndFeedsItsProgress) {
  Monster* m = Member()->GetComponent<Monster>();
  AniPlay& a = *m->aniPlay();
  m->SetAni(AniDefine::Run);
  EXPECT_EQ(VisibleAnimations(a), 1);
  MeshRenderer* run = a.RendererOf(AniDefine::Run);
  EXPECT_EQ(a.currentRenderer(), run);
  EXPECT_EQ(a.animLength(), run->material->GetFloat("_AnimLen"));
  // Not necessarily 0, because the run may have begun at a random phase.
  float before = a.playTime();
  a.Update(0.1f);
  // The step may cross the end of the cycle, and what is left over is kept: with a length of 0.5,
  // a time of 0.45 becomes 0.05.
  EXPECT_NEAR(a.playTime(), before + 0.1f > a.animLength() ? before + 0.1f - a.animLength() : before + 0.1f, 1e-5f);
  EXPECT_NEAR(run->propertyBlock().GetFloat("_Progress"), a.playTime() / a.animLength(), 1e-5f);
  // Cycles wrap and keep going.
  for (int i = 0; i < 30; ++i) a.Update(0.1f);
  // 3.1 s have been played in all, and the flag stays set while a looping animation carries on.
  EXPECT_TRUE(a.playedOnce());
  EXPECT_LT(a.playTime(), a.animLength());
  m->SetAni(AniDefine::Balance);
  EXPECT_EQ(VisibleAnimations(a), 1);
  EXPECT_FALSE(run->gameObject()->activeSelf());
}

TEST_F(AniPlayTest, PlayingTheSameAnimationKeepsItsCycle) {
  AniPlay& a = *Member()->GetComponent<Monster>()->aniPlay();
  a.Play(AniDefine::Run, true);
  a.Update(0.2f);
  float t = a.playTime();
  // Asking again for the running animation neither restarts it nor draws a new random phase, so
  // callers may repeat the request freely.
  a.Play(AniDefine::Run, true);
  EXPECT_EQ(a.playTime(), t);
}

TEST_F(AniPlayTest, ANewAnimationStartsAtARandomPhaseFourTimesInTen) {
  AniPlay& a = *Member()->GetComponent<Monster>()->aniPlay();
  // A fixed seed makes the draws, and so the measured share, the same on every run.
  Random::InitState(7);
  int random = 0;
  const int kTrials = 2000;
  for (int i = 0; i < kTrials; ++i) {
    // Switching away first makes Run a new animation on each pass; repeating Run alone would keep
    // its cycle and draw nothing.
    a.Play(AniDefine::Balance, true);
    a.Play(AniDefine::Run, true);
    EXPECT_GE(a.playTime(), 0.0f);
    EXPECT_LE(a.playTime(), a.animLength());
    // A time of exactly 0 means a start from the beginning; anything above it was a random phase.
    if (a.playTime() > 0) ++random;
  }
  // With 2000 trials the standard deviation of the share is about 0.011, so 0.04 leaves more than
  // three of them on each side.
  EXPECT_NEAR(static_cast<double>(random) / kTrials, 0.4, 0.04);
}

TEST_F(AniPlayTest, AMissingAnimationIsReportedOnceAndKeepsThePreviousOne) {
  AniPlay& a = *Member()->GetComponent<Monster>()->aniPlay();
  a.Play(AniDefine::Run, true);
  LogCapture log;
  a.Play("Wave", true);
  a.Play("Wave", true);
  EXPECT_EQ(log.Count("没有这个动作 Wave"), 1);
  EXPECT_TRUE(a.RendererOf(AniDefine::Run)->gameObject()->activeSelf());
  // The requested name is recorded although no child carries it, so the current name and the
  // visible child differ here.
  EXPECT_EQ(a.currentAnimation(), "Wave");
}

TEST_F(AniPlayTest, AOneShotAnimationStopsAfterOneCycleAndHidingHidesIt) {
  AniPlay& a = *Member()->GetComponent<Monster>()->aniPlay();
  Random::InitState(1);
  a.Play(AniDefine::Dead, false);
  // The limit of 100 steps, 5 s, keeps a cycle that never ends from hanging the test; the
  // assertion after the loop then reports it.
  for (int i = 0; i < 100 && !a.playedOnce(); ++i) a.Update(0.05f);
  ASSERT_TRUE(a.playedOnce());
  float once = a.playTime();
  a.Update(0.05f);
  // Exact equality: once the cycle is over, further updates add no time at all.
  EXPECT_EQ(a.playTime(), once);
  a.Hide();
  EXPECT_TRUE(a.hidden());
  EXPECT_FALSE(a.RendererOf(AniDefine::Dead)->gameObject()->activeSelf());
  // Playing is what ends the hidden state; there is no separate call to show the member.
  a.Play(AniDefine::Run, true);
  EXPECT_FALSE(a.hidden());
  // Hidden and asked for the same animation again: it shows again, its cycle going on.
  a.Update(0.1f);
  float t = a.playTime();
  a.Hide();
  a.Play(AniDefine::Run, true);
  EXPECT_TRUE(a.RendererOf(AniDefine::Run)->gameObject()->activeSelf());
  EXPECT_EQ(a.playTime(), t);
}

TEST_F(AniPlayTest, ColoursGoToThePropertyBlockWithTheNextUpdate) {
  AniPlay& a = *Member()->GetComponent<Monster>()->aniPlay();
  a.Play(AniDefine::Idle, true);
  // The three values arrive as _Color, _SpecularColor and _Gloss, in that order.
  a.SetColor(Color::red(), Color::white(), 0.25f);
  a.Update(0.01f);
  const MaterialPropertyBlock& block = a.RendererOf(AniDefine::Idle)->propertyBlock();
  EXPECT_EQ(block.GetColor("_Color"), Color::red());
  EXPECT_EQ(block.GetColor("_SpecularColor"), Color::white());
  EXPECT_EQ(block.GetFloat("_Gloss"), 0.25f);
}

TEST_F(AniPlayTest, TheRendererHoldsTheWholeBlockAfterEveryUpdate) {
  AniPlay& a = *Member()->GetComponent<Monster>()->aniPlay();
  a.Play(AniDefine::Run, true);
  MeshRenderer* r = a.RendererOf(AniDefine::Run);
  // The comparisons with this value are exact, so it uses the same single-precision division as
  // the expected progress. It reads the player when called, so it follows each update.
  auto progress = [&] { return a.animLength() > 0 ? a.playTime() / a.animLength() : 0.0f; };
  a.Update(0.01f);
  a.Update(0.01f);  // the progress alone, in place
  EXPECT_EQ(r->propertyBlock().GetFloat("_Progress"), progress());
  // No colour has been set yet, so the block must not carry one that would override the
  // material's.
  EXPECT_FALSE(r->propertyBlock().HasColor("_Color"));

  // A colour set in the middle of the cycle arrives with the next update.
  a.SetColor(Color::red(), Color::white(), 0.25f);
  a.Update(0.01f);
  EXPECT_EQ(r->propertyBlock().GetColor("_Color"), Color::red());
  EXPECT_EQ(r->propertyBlock().GetFloat("_Gloss"), 0.25f);
  // An update that changes only the progress must leave the colours from the one before in place.
  a.Update(0.01f);
  EXPECT_EQ(r->propertyBlock().GetFloat("_Progress"), progress());
  EXPECT_EQ(r->propertyBlock().GetColor("_Color"), Color::red());

  // Someone else's block on the renderer is replaced by the whole of the
  // player's, not patched.
  MaterialPropertyBlock other;
  other.SetFloat("_Other", 7.0f);
  // Replaces the renderer's block behind the player's back, so progress written into it in place
  // would leave _Other there and the colours missing.
  r->SetPropertyBlock(other);
  a.Update(0.01f);
  EXPECT_FALSE(r->propertyBlock().HasFloat("_Other"));
  EXPECT_EQ(r->propertyBlock().GetFloat("_Progress"), progress());
  // The colour was set several updates earlier, so the player has to keep its own copy of the
  // values to restore it.
  EXPECT_EQ(r->propertyBlock().GetColor("_SpecularColor"), Color::white());

  // Back from another animation: its renderer gets the whole block again.
  a.Play(AniDefine::Idle, true);
  // This update goes to Idle's renderer and leaves Run's block with an old progress.
  a.Update(0.01f);
  a.Play(AniDefine::Run, true);
  a.Update(0.01f);
  EXPECT_EQ(r->propertyBlock().GetFloat("_Progress"), progress());
  EXPECT_EQ(r->propertyBlock().GetColor("_Color"), Color::red());
}

TEST_F(AniPlayTest, MembersAnimateEveryFrame) {
  Monster* m = Member()->GetComponent<Monster>();
  m->SetAni(AniDefine::Run);
  float t = m->aniPlay()->playTime();
  RunFrames(3);
  // Three frames of 1/60 s add 0.05 s. The start time is at most one length, so taking one length
  // off is enough if the cycle ends in between.
  float expected = t + 3.0f / 60.0f;
  if (expected > m->aniPlay()->animLength()) expected -= m->aniPlay()->animLength();
  EXPECT_NEAR(m->aniPlay()->playTime(), expected, 1e-4f);
}
