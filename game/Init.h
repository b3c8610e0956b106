#pragma once
// The boot object of the start scene "Init". When it starts it waits, creates
// the SDK wrappers (analytics, attribution, social, ad mediation), hides the
// splash and hands over to the chain layer's start-up gate; when the gate
// calls back, the game flow initialises (GameMain::Init).
//
// A logout reloads the scene "Init" and asks for the boot again
// (NFTServer::RestartBoot): on the next frame the boot routine runs again on
// this surviving instance; the SDK wrappers are singletons and are not made
// twice. Requests in one frame start one boot run.
//
// A test build (the scene's `test`, or --test) draws "test version" in red
// at the top left.

#include <functional>

#include "core/MonoSingleton.h"
#include "engine/routine/Routine.h"

class Init : public MonoSingleton<Init> {
  TOLVAN_COMPONENT(Init, MonoSingleton<Init>)
 public:
  bool test = false;
  TOLVAN_FIELDS(test)

  static constexpr float kFirstWait = 0.5f;
  static constexpr float kSecondWait = 0.5f;

  void Awake() override;
  void Start() override;
  void OnGUI() override;
  void OnDestroy() override;

  // Starts the boot routine (at start-up, and again after a logout).
  void StartBoot();
  // The boot again, on the next frame (the caller has reloaded the scene).
  void RestartBoot();

  // --test: a test build whatever the scene says.
  static void SetTestOverride(bool on) { s_testOverride = on; }
  // Off: the start scene loads without booting (the chain screen tests drive
  // the start-up gate themselves with the scene as their backdrop).
  static void SetBootOnStart(bool on) { s_bootOnStart = on; }
  bool IsTest() const { return test || s_testOverride; }
  // Boot runs started in this process (1 at start-up, one more per logout).
  int bootRuns() const { return m_bootRuns; }
  // Whether the gate has called back for the current boot run.
  bool gateDone() const { return m_gateDone; }

 private:
  engine::Routine Boot();
  engine::Routine Restart();
  // The gate's callback, made once and reused by every boot run.
  const std::function<void(bool)>& GateCallback();

  static inline bool s_testOverride = false;
  static inline bool s_bootOnStart = true;
  std::function<void(bool)> m_gateCallback;
  engine::RoutineHandle m_boot;
  int m_bootRuns = 0;
  bool m_gateDone = false;
  bool m_restartPending = false;
};
