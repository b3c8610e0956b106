#include "game/GameLevelMgr.h"

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/render/ColorUtility.h"
#include "engine/render/DepthFogEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneLoads.h"
#include "engine/tween/Tween.h"
#include "game/GameMain.h"
#include "game/LevelAssembly/GroupSequence.h"
#include "game/Parts/EndModelMono.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartArea.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartEndAnimal.h"
#include "game/Parts/PartEndStep.h"
#include "game/Parts/PartGeneralGoods.h"
#include "game/Parts/PartGold.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartLottery.h"
#include "game/Parts/PartNPC.h"
#include "game/Parts/PartRoad.h"
#include "game/Parts/PartSkin.h"
#include "game/Parts/PartStep.h"
#include "game/Parts/PartVideo.h"
#include "game/Parts/PartWall.h"
#include "units/EffectParam.h"
#include "units/Player.h"
#include "units/PlayerDefine.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(GameLevelMgr)

namespace {

// Challenge levels are dressed by this end group.
constexpr int kChallengeEndGroup = 20;
constexpr const char* kStartRoad = "road_15";
const Vector3 kBirthPos{0, 0.1f, 2};

// What the pool warm-up takes once, in this order.
const char* const kPreloadEffects[] = {"effect_jiaoyin", "water",   "effect_dead", "effect_diamond",
                                       "effect_add",     "effect_reduce", "effect_jump", "effect_trail"};

}  // namespace

void GameLevelMgr::Awake() {
  MonoSingleton<GameLevelMgr>::Awake();
  if (!IsInstance()) return;
}

Transform* GameLevelMgr::GameRoot() const { return GameMain::Instance()->transform(); }

int GameLevelMgr::GetGroupID(const std::vector<int>& groupIDs) { return PickGroupID(groupIDs); }

std::string GameLevelMgr::GetGroupName(const std::vector<std::string>& group) { return PickGroupName(group); }

Color GameLevelMgr::ParseColour(const std::string& text) {
  Color c;
  if (ColorUtility::TryParseHtmlString("#" + text, c)) return c;
  return Color::clear();
}

// ------------------------------------------------------------ level load

bool GameLevelMgr::LoadLevel(int levelID) {
  Debug::Log("levelID  " + std::to_string(levelID));
  LoadGroupList();

  // The squad gives back its members and wall marks before the level they
  // stand in goes, so the pool keeps them.
  if (::Player* own = Own.get()) own->Clear();
  // So do the one-shot effects still playing (a pick-up's sparkle): the
  // next level takes them from the pool instead of building new ones.
  if (GameObject* root = m_levelRoot.get()) EffectParam::RemovePlayingUnder(root->transform());
  while (!m_allPart.empty()) {
    if (PartBase* part = m_allPart.front().get()) part->Destroy();
    m_allPart.erase(m_allPart.begin());
  }
  m_placed.clear();
  if (GameObject* root = m_levelRoot.get()) engine::Destroy(root);
  m_levelRoot.reset();
  Resources::UnloadUnusedAssets();

  GameObject* root = GameObject::Create("Level_" + std::to_string(levelID));
  root->transform()->SetParent(GameRoot(), false);
  // The groups, and the effects and marks the run leaves on the track, hang
  // here: room for them now keeps the run's frames from allocating.
  root->transform()->ReserveChildren(kLevelRootChildren);
  m_levelRoot = root;

  m_levelTable.reset();
  if (const LevelTable* row = TableDataMgr::Instance()->GetValue<LevelTable>(levelID)) m_levelTable = *row;
  else Debug::LogError("关卡数据为空 levelID:" + std::to_string(levelID));

  int endGroupID = ThreatLevel() ? kChallengeEndGroup : User::Instance()->Data().EndGroupID;
  m_endGroupTable.reset();
  if (const EndGroupTable* row = TableDataMgr::Instance()->GetValue<EndGroupTable>(endGroupID)) {
    m_endGroupTable = *row;
    ApplyEndGroup(*row);
  }

  PreLoad();
  if (!LoadPrefab()) return false;
  LoadPlayer(false);
  PrewarmLevelPool();
  SoundExtension::PlayBGSound(SoundMgr::Instance(), "bgm2", true);
  // The window uploads what the level holds before its first frame.
  engine::NoteSceneLoaded();
  return true;
}

void GameLevelMgr::ApplyEndGroup(const EndGroupTable& row) {
  RenderSettings::fogColor = ParseColour(row.FogColor);
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 300;
  SetDecoration(row.DecorateRes);
  RenderSettings::skybox().SetColor("_Tint", ParseColour(row.SkyColor));
  if (DepthFogEffect* fog = GameRoot()->gameObject()->GetComponentInChildren<DepthFogEffect>(true))
    fog->fogColor = ParseColour(row.FogColorCamera);
}

void GameLevelMgr::SetDecoration(const std::string& res) {
  if (GameObject* old = m_decorateGO.get()) engine::Destroy(old);
  m_decorateGO.reset();
  if (res.empty()) return;
  GameObject* tpl = Resources::LoadPrefab(AssetPathUtil::GetLevelPrefabPath(res));
  if (!tpl) {
    Debug::LogError("scenery template LevelPrefab/" + res + " is missing");
    return;
  }
  GameObject* go = Instantiate(tpl, GameRoot());
  go->transform()->SetPosition(Vector3::zero());
  m_decorateGO = go;
}

void GameLevelMgr::LoadGroupList() {
  if (m_groupLst) return;
  LevelGroupConfigList list;
  std::string error;
  if (LevelGroupConfigList::Load(list, &error)) m_groupLst = std::move(list);
  else Debug::LogError(error);
}

void GameLevelMgr::Preload() {
  LoadGroupList();
  PreLoad();
}

void GameLevelMgr::PreLoad() {
  if (m_preLoad) return;
  m_preLoad = true;
  std::vector<std::string> paths;
  for (const char* fx : kPreloadEffects) paths.push_back(AssetPathUtil::GetEffectPath(fx));
  paths.push_back(AssetPathUtil::GetPlayerPath("player_1"));
  for (int k = 1; k <= 6; ++k) paths.push_back(AssetPathUtil::GetPlayerPath("monster_" + std::to_string(k)));
  paths.push_back(AssetPathUtil::GetLevelPrefabPath("endmodel"));
  paths.push_back("SoundRes");
  Pool* pool = Pool::Instance();
  std::vector<GameObject*> taken;
  for (const auto& path : paths)
    if (GameObject* go = pool->Get(path)) taken.push_back(go);
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) pool->Recycle(*it);
  PrewarmPool();
}

void GameLevelMgr::PrewarmPool() {
  // What any run takes from the pool at most, ready before its first frame:
  // a full squad, a trail for each member joining, an effect for each dying,
  // a few gate and diamond effects at once.
  const int skin = User::Instance()->Data().SkinSelectID;
  Pool* pool = Pool::Instance();
  pool->Prewarm(AssetPathUtil::GetPlayerPath("monster_" + std::to_string(skin)), kPrewarmSquad);
  pool->Prewarm(AssetPathUtil::GetEffectPath("effect_trail"), kPrewarmSquad);
  pool->Prewarm(AssetPathUtil::GetEffectPath("effect_dead"), kPrewarmSquad);
  for (const char* fx : {"effect_add", "effect_reduce", "effect_diamond"})
    pool->Prewarm(AssetPathUtil::GetEffectPath(fx), kPrewarmFewEffects);
  // The group is made with the sound settings, after the boot's preload:
  // the level loads reserve then.
  if (SoundGroup* sounds = SoundMgr::Instance()->FindSoundGroup("Sound")) sounds->Reserve(kPrewarmSounds);
  // A few tweens at once for every member (its tilt, a join's lift, its
  // effects) and the track's own.
  engine::tween::Reserve(kPrewarmTweens);
}

void GameLevelMgr::PrewarmLevelPool() {
  // A mark stays on the track for every member a wall or a box takes, and
  // every end model shows its cost label: this level's count of each.
  int marks = 0;
  for (const auto& ref : m_allPart) {
    PartBase* part = ref.get();
    if (const auto* wall = dynamic_cast<const PartWall*>(part)) {
      marks += std::clamp(wall->Cost, 0, PlayerDefine::MaxLife);
    } else if (const auto* box = dynamic_cast<const PartBox*>(part)) {
      marks += std::clamp(std::max({box->Site1, box->Site2, box->Site3}), 0, PlayerDefine::MaxLife);
    }
  }
  Pool* pool = Pool::Instance();
  pool->Prewarm(AssetPathUtil::GetEffectPath("effect_jiaoyin"), static_cast<size_t>(marks));
  if (::Player* own = Own.get()) own->ReserveMarks(static_cast<size_t>(marks));
  std::vector<EndModelMono*> models;
  if (GameObject* root = m_levelRoot.get()) root->GetComponentsInChildren<EndModelMono>(models, true);
  pool->Prewarm(AssetPathUtil::GetUIPrefabPath("HeadNumUI"), models.size());
  // On a jump and on the finish steps the members move from the squad to
  // its parent: room there for the whole squad.
  Transform* root = GameRoot();
  root->ReserveChildren(static_cast<size_t>(root->childCount()) + kPrewarmSquad);
  // Tops up what the track's parts took, or the members of a changed skin.
  PrewarmPool();
}

template <class PartClass, class RecordClass>
void GameLevelMgr::CreatePrefab(const std::vector<RecordClass>& records, GameObject* group, PlacedGroup& placed) {
  for (const RecordClass& record : records) {
    GameObject* tpl = Resources::LoadPrefab(AssetPathUtil::GetLevelPrefabPath(record.ResName));
    if (!tpl) {
      Debug::LogError("part template LevelPrefab/" + record.ResName + " is missing (group " + group->name + ")");
      continue;
    }
    GameObject* go = Instantiate(tpl, group->transform());
    if (!go->activeSelf()) go->SetActive(true);
    Transform* t = go->transform();
    t->SetLocalPosition(record.Pos);
    const Quaternion& q = record.Rotation;
    // An all-zero rotation in a record means none (it would make the part vanish).
    bool noRotation = q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0;
    t->SetLocalRotation(noRotation ? Quaternion::identity() : q);
    t->SetLocalScale(record.Scale);
    PartClass* part = go->GetComponent<PartClass>();
    if (!part) {
      Debug::LogError("template LevelPrefab/" + record.ResName + " has no " + PartClass::kTypeName);
      engine::Destroy(go);
      continue;
    }
    part->layerEnum = record.layerEnum;
    part->SetData(record);
    m_allPart.emplace_back(part);
    placed.parts.emplace_back(part);
  }
}

bool GameLevelMgr::LoadPrefab() {
  GameObject* levelRoot = m_levelRoot.get();
  if (!levelRoot) return false;
  if (GameObject* tpl = Resources::LoadPrefab(AssetPathUtil::GetLevelPrefabPath(kStartRoad))) {
    GameObject* road = Instantiate(tpl, levelRoot->transform());
    road->transform()->SetLocalPosition({0, 0, -15});
    if (PartBase* part = road->GetComponent<PartRoad>()) m_allPart.emplace_back(part);
  } else {
    Debug::LogError(std::string("part template LevelPrefab/") + kStartRoad + " is missing");
  }

  GroupSequence sequence = BuildGroupSequence(levelTable(), User::Instance()->Data().EndGroupID);
  if (!sequence.complete) return false;

  float z = 0, y = 0;
  int lastLayer = 0;
  for (size_t index = 0; index < sequence.names.size(); ++index) {
    const std::string& name = sequence.names[index];
    LevelGroupConfig* config = m_groupLst ? m_groupLst->GetConfig(name) : nullptr;
    if (!config) {
      Debug::LogError(" 没有这个组 " + name);
      return false;
    }
    config->PartWallLst.clear();
    if (config->GroupName.empty())
      Debug::LogError("i   " + std::to_string(index) + "  这个组的名字是空的 " + name);

    GameObject* group = GameObject::Create(config->GroupName);
    group->transform()->SetParent(levelRoot->transform(), false);
    group->transform()->SetLocalPosition({0, y, z});

    PlacedGroup placed;
    placed.name = config->GroupName;
    placed.z = z;
    placed.y = y;
    placed.length = config->Length;
    placed.layer = config->Layer;

    CreatePrefab<PartRoad>(config->PartRoadLst, group, placed);
    CreatePrefab<PartGeneralGoods>(config->PartGeneralGoodsLst, group, placed);
    CreatePrefab<PartGold>(config->PartGoldLst, group, placed);
    CreatePrefab<PartBox>(config->PartBoxLst, group, placed);
    CreatePrefab<PartJump>(config->PartJumpLst, group, placed);
    CreatePrefab<PartNPC>(config->PartNPCLst, group, placed);
    CreatePrefab<PartStep>(config->PartStepLst, group, placed);
    CreatePrefab<PartSkin>(config->PartSkinLst, group, placed);
    CreatePrefab<PartAdditionProp>(config->PartAdditionPropLst, group, placed);
    CreatePrefab<PartArea>(config->PartAreaLst, group, placed);
    CreatePrefab<PartLottery>(config->PartLotteryLst, group, placed);
    CreatePrefab<PartEndAnimal>(config->PartEndAnimalLst, group, placed);
    CreatePrefab<PartEndStep>(config->PartEndStepLst, group, placed);
    CreatePrefab<PartVideo>(config->PartVideoLst, group, placed);

    if (config->Layer != 0) {
      PartWallConfig wall;
      wall.ResName = "wall";
      wall.layerEnum = LayerEnum::Obstacle;
      wall.Pos = {0, 0, config->Length};
      wall.Rotation = Quaternion::identity();
      wall.Scale = Vector3::one();
      wall.Cost = config->Layer;
      if (lastLayer < 0 && config->Layer >= 1) {
        wall.Water = true;
        wall.WaterY = std::abs(lastLayer) > config->Layer ? static_cast<float>(-config->Layer)
                                                          : static_cast<float>(lastLayer);
        wall.Length = config->Length;
      }
      lastLayer = config->Layer;
      config->PartWallLst.push_back(wall);
      placed.wall = wall;
    }
    CreatePrefab<PartWall>(config->PartWallLst, group, placed);
    // A group's water tiles and the effects of its pick-ups and gates join
    // it during the run; room for them now keeps those frames from allocating.
    group->transform()->ReserveChildren(static_cast<size_t>(group->transform()->childCount()) + kGroupEffectRoom);

    m_placed.push_back(std::move(placed));
    z += config->Length;
    y += static_cast<float>(config->Layer);
  }
  m_endZ = z;
  return true;
}

void GameLevelMgr::LoadPlayer(bool changeSkin) {
  int skin = User::Instance()->Data().SkinSelectID;
  ::Player* own = Own.get();
  if (!own || m_ownSkin != skin) {
    Pool* pool = Pool::Instance();
    if (own) {
      own->Clear();
      pool->Recycle(own->gameObject());
      Own.reset();
    }
    GameObject* go = pool->Get(AssetPathUtil::GetPlayerPath("player_1"));
    if (!go) {
      Debug::LogError("squad template Player/player_1 is missing");
      return;
    }
    if (!go->activeSelf()) go->SetActive(true);
    go->transform()->SetParent(GameRoot(), false);
    Own = go->GetComponent<::Player>();
    own = Own.get();
    m_ownSkin = skin;
    if (!own) {
      Debug::LogError("squad template Player/player_1 has no Player");
      return;
    }
  }
  own->Clear();
  UnitData data;
  data.Speed = PlayerDefine::Speed;
  data.ID = skin;
  data.Life = 0;
  own->SetData(data, kBirthPos, {0, 0, m_endZ});
  own->Init(changeSkin);
}

// ------------------------------------------------------------ run

float GameLevelMgr::LowestRoadY() const {
  float lowest = 0;
  for (const PlacedGroup& g : m_placed) lowest = std::min({lowest, g.y, g.y + static_cast<float>(g.layer)});
  return lowest;
}

void GameLevelMgr::GameStart() {
  SoundExtension::PlayBGSound(SoundMgr::Instance(), "bgm", true);
  if (::Player* own = Own.get()) own->GameStart();
}

void GameLevelMgr::GamePause(bool pause) {
  if (::Player* own = Own.get())
    if (UnitData* data = own->Data()) data->IsPause = pause;
}

void GameLevelMgr::GameOver() { SoundExtension::StopBGSound(SoundMgr::Instance()); }

void GameLevelMgr::GameRevive(int lift) {
  if (::Player* own = Own.get()) own->GameRevive(lift);
}

void GameLevelMgr::ChangeSceneSkin(int id, bool includePlayer) {
  if (includePlayer) LoadPlayer(true);
  for (auto& part : m_allPart)
    if (auto* npc = dynamic_cast<PartNPC*>(part.get())) npc->SetModel(id);
}
