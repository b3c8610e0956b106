/*
 * Shows one child mesh at a time and feeds its shader from a single property block. The
 * constructor pairs child names with renderers, Play picks one by name and resets the cycle, and
 * Update turns elapsed time into a progress value for the renderer Play chose. SetColor touches
 * only the block, so a new colour reaches the screen with the next Update that gets past its early
 * returns.
 */
#include "units/AniPlay.h"

#include "engine/log/Debug.h"
#include "engine/random/Random.h"

using namespace engine;

namespace {
// Index among the block's floats, so no other float may be set before the constructor's SetFloat.
// SetColor adds "_Gloss" later and leaves this index alone.
constexpr size_t kProgress = 0;
}  // namespace

AniPlay::AniPlay(Transform* target) : m_Own(target) {
  if (!target) return;
  for (Transform* child : target->children()) {
    MeshRenderer* renderer = child->gameObject()->GetComponentInChildren<MeshRenderer>(true);
    // A child without a renderer is still listed, with a null renderer; Play then reports its name
    // just like an unknown one.
    m_dic.emplace_back(child->gameObject()->name, renderer);
    if (renderer) renderer->gameObject()->SetActive(false);
  }
  // The block always carries the progress, so applying it every frame only
  // overwrites values in place; every animation's renderer holds a copy from
  // the start, so the first frame of an animation allocates nothing either.
  m_MaterialPropertyBlock.SetFloat("_Progress", 0.0f);
  for (const auto& entry : m_dic)
    if (MeshRenderer* renderer = entry.second.get()) renderer->SetPropertyBlock(m_MaterialPropertyBlock);
}

MeshRenderer* AniPlay::RendererOf(std::string_view aniName) const {
  for (const auto& [name, renderer] : m_dic)
    if (name == aniName) return renderer.get();
  return nullptr;
}

void AniPlay::Play(std::string_view aniName, bool isLoop) {
  bool wasHidden = m_Hide;
  m_Hide = false;
  if (aniName == m_curAniName) {
    // The running cycle goes on; a hidden one is shown again.
    if (wasHidden)
      if (MeshRenderer* renderer = _meshRenderer.get()) renderer->gameObject()->SetActive(true);
    return;
  }
  m_curAniName.assign(aniName);
  MeshRenderer* chosen = nullptr;
  bool found = false;
  for (const auto& [name, renderer] : m_dic)
    if (name == aniName) {
      chosen = renderer.get();
      found = true;
      break;
    }
  if (!found || !chosen) {
    Debug::LogError("没有这个动作 " + m_curAniName);
    return;
  }
  chosen->gameObject()->SetActive(true);
  // Sweeps the whole list instead of switching off just the previous renderer, so exactly one
  // animation stays visible whatever was active before.
  for (const auto& [name, renderer] : m_dic)
    if (renderer && renderer.get() != chosen && renderer->gameObject()->activeSelf())
      renderer->gameObject()->SetActive(false);
  _meshRenderer = chosen;
  // Without a material the length is 0, and Update then holds the progress at 0 instead of
  // dividing by it.
  m_animLen = chosen->material ? chosen->material->GetFloat("_AnimLen") : 0.0f;
  m_temp = Random::value() < 0.4f ? Random::Range(0.0f, m_animLen) : 0.0f;
  m_isLoop = isLoop;
  m_playOnce = false;
}

void AniPlay::Update(float dt) {
  if (m_Hide) return;
  if (!m_isLoop && m_playOnce) return;
  MeshRenderer* renderer = _meshRenderer.get();
  if (!renderer) return;
  m_temp += dt;
  // Keeps the remainder so the loop does not drift: with a length of 0.8, a time of 0.79 plus a dt
  // of 0.02 wraps to 0.01, a progress of 0.0125.
  if (m_temp > m_animLen) {
    m_temp -= m_animLen;
    m_playOnce = true;
  }
  float progress = m_animLen > 0 ? m_temp / m_animLen : 0.0f;
  // "_Progress" is the block's first float (set in the constructor).
  m_MaterialPropertyBlock.SetFloatAt(kProgress, progress);
  if (!m_blockChanged && m_blockWrite != 0 && renderer->propertyBlockWrite() == m_blockWrite) {
    renderer->SetPropertyBlockFloat(kProgress, progress);
  } else {
    renderer->SetPropertyBlock(m_MaterialPropertyBlock);
    m_blockChanged = false;
  }
  // Read after either branch, so the next frame compares against this frame's own write.
  m_blockWrite = renderer->propertyBlockWrite();
}

void AniPlay::Hide() {
  if (m_Hide) return;
  m_Hide = true;
  if (MeshRenderer* renderer = _meshRenderer.get()) renderer->gameObject()->SetActive(false);
}

void AniPlay::SetColor(Color color, Color specularColor, float gloss) {
  m_MaterialPropertyBlock.SetColor("_Color", color);
  m_MaterialPropertyBlock.SetColor("_SpecularColor", specularColor);
  m_MaterialPropertyBlock.SetFloat("_Gloss", gloss);
  m_blockChanged = true;
}
