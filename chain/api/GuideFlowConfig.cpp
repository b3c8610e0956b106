/*
 * Loads the guide list by assigning the parsed asset to the inherited fields.
 */
#include "chain/api/GuideFlowConfig.h"

#include "chain/api/TextAsset.h"

GuideFlowConfig::GuideFlowConfig() {
  static_cast<GuideFlowConfigFields&>(*this) = ReadRecordAsset<GuideFlowConfigFields>("GUIDEFLOWConfig/GuideFlowConfig");
}
