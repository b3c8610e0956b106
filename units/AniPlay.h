#pragma once
// Plays a member's animations. Every direct child of the member is one
// animation, named after it ("Idle", "Run", ...), drawn by the first mesh
// renderer inside that child. The renderer's shared material holds the
// length of the cycle ("_AnimLen"); the player feeds the shader the
// normalised play time ("_Progress") every frame through a property block,
// so every member of a squad shares one material and still animates on its
// own phase.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class AniPlay {
 public:
  // Collects the animation children of target and hides all of them.
  explicit AniPlay(engine::Transform* target);

  // Shows the named animation. Asking again for the animation already
  // playing keeps its cycle running; a new one starts at phase 0 or, four
  // times in ten, at a random phase so members do not move in lockstep.
  void Play(std::string_view aniName, bool isLoop);
  // Advances the cycle by dt seconds and hands the shader its progress.
  void Update(float dt);
  // Hides the current animation until the next Play.
  void Hide();
  void SetColor(engine::Color color, engine::Color specularColor, float gloss);

  const std::string& currentAnimation() const { return m_curAniName; }
  float animLength() const { return m_animLen; }
  float playTime() const { return m_temp; }
  bool playedOnce() const { return m_playOnce; }
  bool hidden() const { return m_Hide; }
  engine::MeshRenderer* currentRenderer() const { return _meshRenderer.get(); }
  // The renderer of an animation, or null when the member has no such child.
  engine::MeshRenderer* RendererOf(std::string_view aniName) const;

 private:
  engine::Ref<engine::Transform> m_Own;
  std::vector<std::pair<std::string, engine::Ref<engine::MeshRenderer>>> m_dic;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  std::string m_curAniName;
  float m_animLen = 0;
  float m_temp = 0;
  bool m_isLoop = true;
  bool m_playOnce = false;
  bool m_Hide = false;
  engine::MaterialPropertyBlock m_MaterialPropertyBlock;
  // The renderer's block write that copied m_MaterialPropertyBlock in
  // (0: none yet), and whether the block changed since other than its
  // progress: while the renderer's block is still that write and the block
  // is unchanged, a frame sets only the progress in place.
  uint64_t m_blockWrite = 0;
  bool m_blockChanged = true;
};
