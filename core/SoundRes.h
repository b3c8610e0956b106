#pragma once
// The sound player template "SoundRes": the list of the game's clips, kept
// loaded with the template. Level assembly's pool warm-up copies it once.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/object/GameObject.h"

class SoundRes : public engine::Behaviour {
  TOLVAN_COMPONENT(SoundRes, engine::Behaviour)
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> lst;
  TOLVAN_FIELDS(lst)
};
