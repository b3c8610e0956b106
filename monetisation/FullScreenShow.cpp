/*
 * Keeps the callback of a shown ad until the owning format settles it through Complete or discards
 * it through ClearState. Showing another ready ad replaces a callback still waiting, without
 * calling it.
 */
#include "monetisation/FullScreenShow.h"

#include <utility>

#include "engine/ads/AdMediation.h"
#include "engine/log/Debug.h"
#include "monetisation/AdReports.h"

using namespace engine;

bool FullScreenShow::Show(const std::string& unit, std::function<void(bool)> callBack, const char* notReady) {
  if (AdMediation::IsReady(format_, unit)) {
    AdMediation::Show(format_, unit);
    callback_ = std::move(callBack);
    shownUnit = unit;
    AdReports::Ad(reportType_, AdAction::Show);
    return true;
  }
  Debug::Log(notReady);
  // Cleared before callBack(false), so a show started inside callBack is not wiped.
  ClearState();
  if (callBack) callBack(false);
  return false;
}

void FullScreenShow::ClearState() {
  callback_ = nullptr;
  shownUnit.reset();
}

void FullScreenShow::Complete(bool state) {
  auto callback = std::move(callback_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  callback_ = nullptr;
  if (callback) callback(state);
}
