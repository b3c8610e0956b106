/*
 * Keeps one process-wide flag, set by Initialize and cleared by Reset, which the module
 * registration is given.
 */
#include "engine/social/Social.h"

#include "engine/app/Modules.h"

namespace engine {

namespace {
bool g_initialized = false;
}  // namespace

void Social::Initialize() { g_initialized = true; }
bool Social::IsInitialized() { return g_initialized; }
void Social::Reset() { g_initialized = false; }

TOLVAN_ENGINE_MODULE(Social, nullptr, Social::Reset)

}  // namespace engine
