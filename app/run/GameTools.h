#pragma once
// What tolvan-run adds to the game for testers and demos: the test tool's
// record options, and the autoplaying player hooked into the frame loop.

#include <memory>
#include <vector>

#include "app/run/RunOptions.h"
#include "engine/app/Platform.h"

// --wipe-settings, --level, --money, --end-group: applied to the stored
// settings before the start scene loads; the level jump follows once the
// game flow has initialised. False with a message for refused values.
bool ApplyTestTools(const RunOptions& options);

// --autoplay: steers and taps from the frame loop until destroyed; with a
// tour, also makes its visits between levels.
class AutoplayHook {
 public:
  AutoplayHook(engine::Platform& platform, bool steerOnly, std::vector<AutoplayTourStop> tour = {});
  // The tour has reached its "quit": the program ends.
  bool finished() const;
  ~AutoplayHook();
  AutoplayHook(const AutoplayHook&) = delete;
  AutoplayHook& operator=(const AutoplayHook&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
