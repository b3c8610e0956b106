#pragma once
// Sanitizer builds only (does nothing otherwise): keeps the libraries the
// OpenGL driver loaded mapped, so the leak check can name them.

namespace engine {
void KeepLoadedLibrariesForLeakCheck();
}
