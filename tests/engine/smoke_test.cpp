/*
 * Passes if the test program compiles, links and runs at all.
 */
#include <gtest/gtest.h>
#include "engine/object/GameObject.h"
TEST(Smoke, Builds) { SUCCEED(); }
