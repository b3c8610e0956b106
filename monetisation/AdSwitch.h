#pragma once
// The game's ad switch: the game flow controller's `Ad` field. Without a
// game flow controller (tools, tests of single screens) ads stay on, the
// field's own default.

bool AdSwitchOn();
