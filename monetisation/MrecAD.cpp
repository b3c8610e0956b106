/*
 * Binds the shared view format to the medium rectangle's ad unit, read from the project settings
 * on each call. Init connects the event handlers, and OnDestroy disconnects them without
 * destroying the view.
 */
#include "monetisation/MrecAD.h"

#include "core/Project.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(MrecAD)

namespace {
std::string MrecUnitId() { return Project::Instance().AdMediationSettings.MRecAdUnitId; }
}  // namespace

// Without a colour, AdViewFormat::Show skips its background call.
MrecAD::MrecAD()
    : _view(engine::AdFormat::MRec,
            {"Mrec 加载成功", "Mrec 加载失败 ： ", "Mrec 点击", "Mrec ad revenue paid"},
            std::nullopt) {}

void MrecAD::Init() {
  // The handlers test this Ref at each event and do nothing once the component is gone.
  engine::Ref<MrecAD> self(this);
  _view.Init([self] { return static_cast<bool>(self); });
}

void MrecAD::Show() { _view.Show(MrecUnitId()); }
void MrecAD::Hide() { _view.Hide(MrecUnitId()); }
void MrecAD::Destroy() { _view.Destroy(MrecUnitId()); }
void MrecAD::OnDestroy() { _view.Clear(); }
