#pragma once
// A three-reel slot machine on the track. The squad stops at it, a close-up
// camera switches on and the reels spin; a tap after the hint shows stops
// them one after another on faces drawn when the level was built. The draw
// also fixes a prize in diamonds, paid when the reels have stopped and the
// squad runs on.

#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/Parts/PartBase.h"

class PartLottery : public PartBase {
  TOLVAN_COMPONENT(PartLottery, PartBase)
 public:
  enum class ClickState : int { None = 0, Over = 1 };

  static constexpr float kHintDelay = 1.5f;
  static constexpr float kEndWait = 3.0f;

  // One reel.
  struct Item {
    engine::Ref<engine::Transform> m_tf;
    float m_speed = 0;  // degrees per second
    int m_n = 0;        // the face (1..6) to stop on
    int m_num = 0;      // the face it is turning towards
    engine::Quaternion m_targetRotation = engine::Quaternion::identity();
    bool IsStop = false;
    bool IsUpdate = true;
    // Turns the reel for dt seconds.
    void Update(float dt);
  };

  // A draw: three faces in reel order and the prize.
  struct Draw {
    int faces[3] = {0, 0, 0};
    int money = 0;
  };
  // Draws the faces and the prize from engine::Random (before the shuffle),
  // then shuffles them the machine's way.
  static Draw MakeDraw();

  void Init() override;
  void TriggerEnter(engine::Collider& other) override;
  void Update() override;
  void Destroy() override;
  // Puts every object under "target" on the named engine layer.
  void SetLayer(const char* layerName);
  using PartBase::SetLayer;

  int money() const { return m_money; }
  bool hit() const { return m_hit; }
  bool finished() const { return m_finished; }
  ClickState clickState() const { return m_clickState; }
  bool hintShown() const;
  const std::vector<Item>& reels() const { return m_lst; }
  engine::GameObject* closeUpCamera() const { return m_Camera.get(); }

 private:
  engine::Routine Finish();

  engine::Ref<engine::GameObject> m_target;
  engine::Ref<engine::GameObject> m_Camera;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  std::vector<Item> m_lst;
  bool m_hit = false;
  bool m_finished = false;
  ClickState m_clickState = ClickState::None;
  float m_time = 0;
  int m_money = 0;
};
