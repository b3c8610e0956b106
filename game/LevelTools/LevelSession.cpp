#include "game/LevelTools/LevelSession.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"

using namespace engine;

Camera* LevelSession::EnsureMainCamera() {
  if (Camera* main = Camera::main()) return main;
  GameObject* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  Camera* camera = go->AddComponent<Camera>();
  camera->fieldOfView = kCameraFieldOfView;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 400;
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetParent(go->transform(), false);
  Camera* overlay = other->AddComponent<Camera>();
  overlay->fieldOfView = kCameraFieldOfView;
  overlay->depth = 1;
  overlay->clearFlags = CameraClearFlags::Depth;
  overlay->cullingMask = 0;
  ResetCamera();
  return camera;
}

void LevelSession::ResetCamera() {
  Camera* main = Camera::main();
  if (!main) return;
  main->transform()->SetPosition(CameraPosition());
  main->transform()->SetRotation(Quaternion::Euler(CameraEuler()));
  main->fieldOfView = kCameraFieldOfView;
}

namespace {

// The level configuration file as this process last parsed it, and which
// file that was (path, size and time of change), so that a changed or
// different file is parsed again.
struct ParsedConfig {
  std::filesystem::path file;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed{};
  LevelGroupConfigList list;
};

}  // namespace

// A tool that plays many levels starts a fresh engine for each one; the
// level manager of each would parse the same large file again. It is parsed
// once per process instead and every new level manager gets a copy (a copy,
// because level assembly changes the wall lists of the groups it uses).
void LevelSession::ShareGroupList() {
  GameLevelMgr* mgr = GameLevelMgr::Instance();
  if (mgr->groupList()) return;
  static std::optional<ParsedConfig> parsed;
  auto file = engine::Assets::Find(LevelGroupConfigList::kAssetPath, {".json", ".txt", ".xml", ""});
  if (!file) return;  // LoadLevel reports the missing file
  std::error_code ec1, ec2;
  const std::uintmax_t size = std::filesystem::file_size(*file, ec1);
  const auto changed = std::filesystem::last_write_time(*file, ec2);
  if (ec1 || ec2) return;
  if (!parsed || parsed->file != *file || parsed->size != size || parsed->changed != changed) {
    LevelGroupConfigList list;
    if (!LevelGroupConfigList::Load(list)) return;  // LoadLevel reports the broken file
    parsed = ParsedConfig{*file, size, changed, std::move(list)};
  }
  mgr->SetGroupList(parsed->list);
}

bool LevelSession::Prepare(std::string* error) {
  Physics::SetGravity({0, -35, 0});
  EnsureMainCamera();
  GameMain::Instance();
  // The tables are only read: while their files read the same, the rows of
  // the last complete read serve every later engine of the process.
  static std::shared_ptr<const TableDataMgr::Contents> lastTables;
  TableDataMgr* tables = TableDataMgr::Instance();
  if (!tables->IsReady() && !tables->Init(lastTables)) {
    if (error) *error = "tables: " + tables->InitError();
    return false;
  }
  lastTables = tables->SharedContents();
  User::Instance()->load();
  // The sound groups are made once for each sound manager.
  static Ref<SoundMgr> groupsMadeFor;
  SoundMgr* sound = SoundMgr::Instance();
  if (groupsMadeFor.get() != sound) {
    SoundExtension::BatchCreateGroup(sound);
    groupsMadeFor = sound;
  }
  int maxEndGroup = 0;
  for (const EndGroupTable& row : tables->GetValues<EndGroupTable>()) maxEndGroup = std::max(maxEndGroup, row.ID);
  GameLevelMgr::Instance()->MaxEndGroup = maxEndGroup;
  ShareGroupList();
  return true;
}
