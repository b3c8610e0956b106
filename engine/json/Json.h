#pragma once
// The record mapping of engine/json/Record.h, plus the engine's value types
// (vectors, quaternions, colours) as record fields.

#include "engine/json/Record.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

#define TOLVAN_DECLARE_VALUE_CODEC(Type)                        \
  template <>                                                   \
  struct FieldCodec<Type> {                                     \
    static void Read(const Json& j, Type& v, ReadContext*);     \
    static Json Write(const Type& v, WriteContext*);            \
    static void Copy(const Type& s, Type& d, CopyContext*) { d = s; } \
  };
TOLVAN_DECLARE_VALUE_CODEC(Vector2)
TOLVAN_DECLARE_VALUE_CODEC(Vector3)
TOLVAN_DECLARE_VALUE_CODEC(Vector4)
TOLVAN_DECLARE_VALUE_CODEC(Quaternion)
TOLVAN_DECLARE_VALUE_CODEC(Color)

}  // namespace engine
