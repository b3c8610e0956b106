// The message box of the chain screens, shown with a title and a text.
#include "chain/ui/ChainScreens.h"
#include "engine/log/Debug.h"

namespace NFT::Screens {

void ShowMessage(const std::string& title, const std::string& text) {
  (void)title;
  engine::Debug::LogWarning("message box not in this build: " + text);
}

}  // namespace NFT::Screens
