/*
 * Binds the shared view format to the banner's ad unit, which is read from the project settings on
 * each call. OnDestroy drops the event subscriptions but does not destroy the view; that takes a
 * call to Destroy.
 */
#include "monetisation/BannerAD.h"

#include "core/Project.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(BannerAD)

namespace {
std::string BannerUnitId() { return Project::Instance().AdMediationSettings.BannerAdUnitId; }
}  // namespace

// The texts follow the field order of AdViewTexts: loaded, load failed, clicked, revenue.
BannerAD::BannerAD()
    : _view(engine::AdFormat::Banner,
            {"Banner 加载成功", "Banner 加载失败 ： ", "Banner 点击", "Banner ad revenue paid"},
            engine::Color::black()) {}

void BannerAD::Init() {
  engine::Ref<BannerAD> self(this);
  _view.Init([self] { return static_cast<bool>(self); });
}

void BannerAD::Show() { _view.Show(BannerUnitId()); }
void BannerAD::Hide() { _view.Hide(BannerUnitId()); }
void BannerAD::Destroy() { _view.Destroy(BannerUnitId()); }
void BannerAD::OnDestroy() { _view.Clear(); }
