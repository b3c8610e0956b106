// The record mapping rules shared by saves, tables, level files and answers.

#include <gtest/gtest.h>

#include "engine/json/Json.h"

using namespace engine;

namespace {
// Checks how records turn into JSON text and back, using a record with a base, a nested list, an
// optional and a vector. The macros list the fields, and that list drives both directions. Reading
// changes only the fields that the text names, and a failed read leaves the record as it was. The
// last test checks the nesting limit in the plain parser and in record reading alike.
struct Inner {
  int ID = 0;
  bool Active = false;
  TOLVAN_RECORD(Inner, ID, Active)
};
struct Base {
  int first = 1;
  TOLVAN_RECORD(Base, first)
};
struct Sample : Base {
  std::string text = "d";
  std::optional<std::string> maybe;
  float ratio = 0.1f;
  int quality = -1;
  long long big = 0;
  std::vector<Inner> items;
  Vector3 pos{};
  TOLVAN_RECORD_DERIVED(Sample, Base, text, maybe, ratio, quality, big, items, pos)
};
}  // namespace

TEST(JsonRecord, WritesCompactInDeclarationOrderBaseFirst) {
  Sample s;
  s.items = {{1, true}, {2, false}};
  EXPECT_EQ(ToJsonText(s),
            R"({"first":1,"text":"d","maybe":null,"ratio":0.1,"quality":-1,"big":0,)"
            R"("items":[{"ID":1,"Active":true},{"ID":2,"Active":false}],"pos":{"x":0.0,"y":0.0,"z":0.0}})");
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  Sample s;
  // The big number is 2^53 + 1, the first whole number a double cannot hold; a detour through
  // double would end in 992.
  ASSERT_TRUE(TryFromJsonText(R"({"text":"x","extra":{"deep":[1,2]},"big":9007199254740993})", s));
  EXPECT_EQ(s.text, "x");
  EXPECT_EQ(s.quality, -1);
  EXPECT_EQ(s.first, 1);
  EXPECT_EQ(s.big, 9007199254740993LL) << "64-bit integers are exact";
  EXPECT_FALSE(s.maybe.has_value());
  // Reads into the same record again: an empty string fills the optional, where a missing key left
  // it unset.
  ASSERT_TRUE(TryFromJsonText(R"({"maybe":""})", s));
  EXPECT_TRUE(s.maybe.has_value()) << "empty is not absent";
}

TEST(JsonRecord, WrongTypesFailWithTheFieldNameAndLeaveTheRecordAlone) {
  // Covers wrong types at the top and inside a list, a fraction for an integer, an array in place
  // of the object, and text that breaks off.
  const char* cases[] = {R"({"quality":"high"})", R"({"items":[{"ID":"one"}]})", R"({"ratio":true})",
                         R"({"quality":1.5})", R"([1,2])", R"({"text":)"};
  for (const char* c : cases) {
    Sample s;
    s.text = "kept";
    std::string error;
    EXPECT_FALSE(TryFromJsonText(c, s, &error)) << c;
    EXPECT_EQ(s.text, "kept") << c;
    EXPECT_FALSE(error.empty()) << c;
  }
  std::string error;
  Sample s;
  TryFromJsonText(R"({"items":[{"ID":"one"}]})", s, &error);
  // The bad value sits in ID, but the message must at least name the outer field that leads to it.
  EXPECT_NE(error.find("items"), std::string::npos) << error;
}

// Text nested deeper than the parser's bound is refused like unreadable
// text, however deep it goes: a hostile or damaged file must not take the
// stack with it. Brackets inside strings are not nesting.
TEST(JsonRecord, NestingDeeperThanTheBoundIsUnreadableNotACrash) {
  // Wraps the number 1 in the given depth of arrays or objects.
  auto nested = [](size_t depth, char open, const char* close) {
    std::string t;
    for (size_t i = 0; i < depth; ++i) t += open == '[' ? "[" : "{\"a\":";
    t += "1";
    for (size_t i = 0; i < depth; ++i) t += close;
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    bool readable;
  };
  // The outer object counts as a level too: with kMaxJsonDepth - 1 arrays inside it the text is
  // exactly at the bound, and one more array is too deep.
  const Case cases[] = {
      {"arrays at the bound", "{\"k\":" + nested(kMaxJsonDepth - 1, '[', "]") + "}", true},
      {"objects at the bound", nested(kMaxJsonDepth, '{', "}"), true},
      {"arrays one past the bound", "{\"k\":" + nested(kMaxJsonDepth, '[', "]") + "}", false},
      {"200 KB of arrays", "{\"k\":" + nested(100000, '[', "]") + "}", false},
      {"200 KB of objects", nested(40000, '{', "}"), false},
      {"unclosed arrays", std::string(200000, '['), false},
      {"brackets inside a string", "{\"text\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(TryParseJson(c.text, &error).has_value(), c.readable);
    EXPECT_EQ(error.empty(), c.readable) << error;
    // Only the huge texts must name the depth as the reason.
    if (c.text.size() > 100000) {
      EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    }
    Sample s;
    s.text = "kept";
    error.clear();
    bool read = TryFromJsonText(c.text, s, &error);
    if (!c.readable) {
      EXPECT_FALSE(read);
      EXPECT_EQ(s.text, "kept");
      EXPECT_FALSE(error.empty());
    }
  }
}
