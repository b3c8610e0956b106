#pragma once
// The screen listing every creature of the player, one NFT_TolvansItem per
// creature, in the order the back end lists them. It asks which creature is
// in use first and then for the creatures, one request after the other.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/GameRecords.h"
#include "chain/ui/NFT_TolvansItem.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_TolvansList : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_TolvansList, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_TolvansList";
  using Datas = std::shared_ptr<std::vector<NFTSData>>;

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::GameObject> AbilityListRoot;
  engine::Ref<NFT_TolvansItem> AbilityListTemplate;  // inactive
  engine::Ref<engine::Text> StateText;               // "Loading…" / "No Tolvans yet" (optional)
  TOLVAN_FIELDS(CloseBtn, AbilityListRoot, AbilityListTemplate, StateText)

  // Activates the screen and reads the list again.
  void Show() override;
  void Hide() override;
  void Close() override;
  // Removes the entries, asks for the creature in use and then for the
  // creatures, and builds one entry per creature.
  void RefreshAbilityList();
  // Rebuilds the entries from the last list with another creature in use,
  // without asking the back end.
  void RefreshInfo(const std::string& usedid);
  void OnCloseBtn();

  const Datas& datas() const { return _datas; }
  // The entries now under AbilityListRoot, in order.
  std::vector<NFT_TolvansItem*> Items() const;

  void Awake() override;

 private:
  void ClearEntries();
  void Build(const std::optional<std::string>& usedid);

  Datas _datas;
  int _refresh = 0;  // answers of an older refresh are ignored
};
