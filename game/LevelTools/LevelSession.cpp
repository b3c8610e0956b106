#include "game/LevelTools/LevelSession.h"

#include <algorithm>

#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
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

bool LevelSession::Prepare(std::string* error) {
  Physics::SetGravity({0, -35, 0});
  EnsureMainCamera();
  GameMain::Instance();
  TableDataMgr* tables = TableDataMgr::Instance();
  if (!tables->IsReady() && !tables->Init()) {
    if (error) *error = "tables: " + tables->InitError();
    return false;
  }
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
  return true;
}
