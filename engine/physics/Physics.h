#pragma once
// Physics settings and the per-frame step.
//
// Which colliders meet for trigger contacts: a pair where at least one
// collider is a trigger and at least one moves with a body (a Rigidbody or a
// CharacterController on its object or an ancestor). Two static colliders
// never meet, nor two colliders of the same body, nor colliders whose layers
// are set to ignore each other. OnTriggerEnter runs once per entry: leaving
// and coming back counts again. The trigger's object hears first; of two
// triggers, the one whose bounds start lower along z (on a tie, the one
// created first).
//
// So that thin triggers are never stepped over, each collider's path since
// the previous step is swept. A jump faster than maxSweepSpeed (a placement
// from far away, a re-parenting, a copy taken from a pool) counts as a
// teleport: only where the collider ends up is tested.

#include "engine/math/Vector.h"

namespace engine {

class Collider;

class Physics {
 public:
  static Vector3 gravity();
  static void SetGravity(Vector3 g);

  // Layer collision matrix (layers 0..31); every pair collides by default.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Units per second above which a collider's move between two steps is a teleport.
  static float maxSweepSpeed();
  static void SetMaxSweepSpeed(float speed);

  // One physics step: dynamic bodies move, then trigger contacts are found
  // and their callbacks run. The frame loop calls it with the frame time.
  static void Step(float deltaTime);

  // Forgets every contact and restores the default settings.
  static void Reset();

  // Hears every trigger contact that begins (enter) or ends, just before
  // its callbacks run, with the collider whose object hears first as `a`.
  // Tools record runs with it; null for none. Reset leaves it in place.
  using ContactObserver = void (*)(const Collider& a, const Collider& b, bool enter, void* context);
  static void SetContactObserver(ContactObserver observer, void* context);
};

}  // namespace engine
