// Malformed scene files are refused with one message naming file, place and
// problem; a field left out or null is allowed.
#include "engine/scene_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "support.hpp"

namespace zamrosa::test {
namespace {

struct BadScene {
  const char* what;
  const char* text;
  const char* place;    // must appear in the message
  const char* problem;  // must appear in the message
  friend void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }
};

const BadScene kBadScenes[] = {
    {"bad JSON", "{\"objects\": [\n  {\"name\": \"a\",,}\n]}", "main.json:2:", "bad JSON"},
    {"unknown class", R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})",
     "object \"a\" (objects[0]), behaviours[0]", "unknown behaviour class \"Nope\""},
    {"unknown field",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "exitbtn", "fields": {"exitTextur": "a"}}]}]})",
     "field \"exitTextur\"", "class exitbtn has no such field"},
    {"missing object",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "exitbtn", "fields": {"exitTexture": "ghost"}}]}]})",
     "field \"exitTexture\"", "no object with id \"ghost\""},
    {"missing object in a list",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "First", "fields": {"pages": ["a", "ghost"]}}]}]})",
     "field \"pages\"[1]", "no object with id \"ghost\""},
    {"handler the class lacks",
     R"({"objects": [{"name": "a", "behaviours": [{"class": "exitbtn"}],
         "button": [{"object": "a", "class": "exitbtn", "handler": "exitbtnold"}]}]})",
     "object \"a\" (objects[0]), button[0]", "class exitbtn has no handler \"exitbtnold\""},
    {"bound object lacks the class",
     R"({"objects": [{"name": "a", "button": [{"object": "a", "class": "exitbtn", "handler": "exitbtnnew"}]}]})",
     "button[0]", "carries no exitbtn"},
    {"ambiguous name",
     R"({"objects": [{"name": "x"}, {"name": "x"},
         {"name": "a", "behaviours": [{"class": "exitbtn", "fields": {"exitTexture": "x"}}]}]})",
     "field \"exitTexture\"", "\"x\" names 2 objects"},
    {"wrong value type", R"({"objects": [{"name": "a", "active": "yes"}]})",
     "object \"a\" (objects[0])", "\"active\" must be true or false"},
    {"unknown key", R"({"objects": [{"name": "a", "colour": "#fff"}]})", "object \"a\"",
     "unknown key \"colour\""},
    {"missing picture", R"({"objects": [{"name": "a", "picture": "nope.png"}]})", "\"picture\"",
     "picture \"nope.png\" does not exist"},
    {"picture fit of no kind", R"({"objects": [{"name": "a", "pictureFit": "stretch"}]})",
     "object \"a\" (objects[0])", "\"pictureFit\" must be \"contain\" or \"fill\""},
    {"picture fit not a text", R"({"objects": [{"name": "a", "pictureFit": true}]})",
     "object \"a\" (objects[0])", "\"pictureFit\" must be \"contain\" or \"fill\""},
    {"nested child place",
     R"({"objects": [{"name": "p", "children": [{"name": "c", "rect": [0, 0, -1, 1]}]}]})",
     "object \"c\" (objects[0].children[0])", "must not be negative"},
};

class BadSceneFile : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneFile, IsRefusedWithFilePlaceAndProblem) {
  const BadScene& c = GetParam();
  TempDir dir;
  write_scenes(dir, {{"main", c.text}});
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path(), classes);
  try {
    library.prepare_all();
    FAIL() << "accepted: " << c.what;
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("main.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.place), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadSceneFile, ::testing::ValuesIn(kBadScenes),
                         [](const auto& row) { return case_name(row.param.what); });

TEST(SceneList, NamingAMissingFileIsRefused) {
  TempDir dir;
  dir.write("scenes.json", R"({"scenes": [{"name": "Start", "file": "start.json"}]})");
  const ClassRegistry classes = test_classes();
  try {
    SceneLibrary library(dir.path(), classes);
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("scenes.json: scenes[0]"), std::string::npos) << message;
    EXPECT_NE(message.find("\"start.json\" does not exist"), std::string::npos) << message;
  }
}

TEST(SceneFile, FieldsLeftOutOrNullStayUnassigned) {
  TempDir dir;
  write_scenes(dir, {{"main", scene({Obj("a").with("First", {{"pages", Json::array({nullptr, "a"})},
                                                             {"menuPage", nullptr}})})}});
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path(), classes);
  const auto scene = library.prepare(0);
  std::map<std::string_view, FieldValue> fields;
  for (const auto& f : scene->objects[0].behaviours[0].fields) fields[f.field->name] = f.value;
  ASSERT_EQ(fields.size(), 2U);  // thisPage, left out, has no entry
  EXPECT_EQ(std::get<std::vector<std::int32_t>>(fields["pages"]),
            (std::vector<std::int32_t>{-1, 0}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(fields["menuPage"]));
}

// The content folder is the one holding scenes/ and assets/: a picture or a
// scene file that leads out of it, by "..", by an absolute path or through a
// link, is refused by the loader itself, not only by the checker.
struct OutsidePath {
  const char* what;
  const char* picture;
  friend void PrintTo(const OutsidePath& c, std::ostream* os) { *os << c.what; }
};

const OutsidePath kOutside[] = {
    {"up and out", "../../secret.png"},
    {"absolute", "/etc/passwd"},
    {"the process's environment", "/proc/self/environ"},
    {"through a link", "../assets/link.png"},
};

class PicturePath : public ::testing::TestWithParam<OutsidePath> {
 protected:
  void SetUp() override {
    dir.write("secret.png", "not for the app");
    dir.write("content/assets/ok.png", "a picture");
    ASSERT_EQ(::symlink((dir.path() / "secret.png").c_str(),
                        (dir.path() / "content" / "assets" / "link.png").c_str()),
              0);
  }
  void scene_with(const std::string& picture) {
    dir.write("content/scenes/main.json", scene({Obj("a").set("picture", picture)}));
    dir.write("content/scenes/scenes.json",
              R"({"scenes": [{"name": "main", "file": "main.json"}]})");
  }
  TempDir dir;
};

TEST_P(PicturePath, LeavingTheContentFolderIsRefused) {
  scene_with(GetParam().picture);
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path() / "content" / "scenes", classes);
  try {
    library.prepare_all();
    FAIL() << "accepted " << GetParam().picture;
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("main.json: object \"a\" (objects[0]), \"picture\": picture \"" +
                           std::string(GetParam().picture) + "\" lies outside the content folder"),
              std::string::npos)
        << message;
  }
}

TEST_F(PicturePath, InsideTheContentFolderIsKeptResolved) {
  scene_with("../assets/ok.png");
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path() / "content" / "scenes", classes);
  const auto scene = library.prepare(0);
  ASSERT_EQ(scene->pictures.size(), 1U);
  EXPECT_EQ(scene->pictures[0],
            std::filesystem::canonical(dir.path() / "content" / "assets" / "ok.png").string());
}

INSTANTIATE_TEST_SUITE_P(Paths, PicturePath, ::testing::ValuesIn(kOutside),
                         [](const auto& row) { return case_name(row.param.what); });

TEST(SceneList, AFileOutsideTheContentFolderIsRefused) {
  TempDir dir;
  dir.write("secret.json", R"({"objects": []})");
  dir.write("content/scenes/scenes.json",
            R"({"scenes": [{"name": "Start", "file": "../../secret.json"}]})");
  const ClassRegistry classes = test_classes();
  try {
    SceneLibrary library(dir.path() / "content" / "scenes", classes);
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("scenes.json: scenes[0]: scene file \"../../secret.json\" lies outside "
                           "the content folder"),
              std::string::npos)
        << message;
  }
}

// An author fixing a file one problem per run would run it once per problem.
TEST(SceneFile, EveryProblemIsToldAtOnce) {
  TempDir dir;
  write_scenes(dir, {{"main", R"({"objects": [
      {"name": "a", "active": "yes", "colour": "#fff", "rect": [0, 0, -1, 1]},
      {"name": "b", "behaviours": [{"class": "Nope"},
                                   {"class": "exitbtn", "fields": {"exitTexture": "ghost"}}]},
      {"name": "c", "button": [{"object": "b", "class": "exitbtn", "handler": "nothing"}]}]})"}});
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path(), classes);
  try {
    library.prepare_all();
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    const std::string file = (dir.path() / "main.json").string();
    EXPECT_THAT(
        e.problems(),
        ::testing::UnorderedElementsAre(
            file + ": object \"a\" (objects[0]): unknown key \"colour\"",
            file + ": object \"a\" (objects[0]): \"active\" must be true or false",
            file + ": object \"a\" (objects[0]): \"rect\" width and height must not be negative",
            file + ": object \"b\" (objects[1]), behaviours[0]: unknown behaviour class \"Nope\"",
            file + ": object \"b\" (objects[1]), behaviours[1] (exitbtn), field \"exitTexture\": "
                   "no object with id \"ghost\"",
            file + ": object \"c\" (objects[2]), button[0]: class exitbtn has no handler "
                   "\"nothing\""));
  }
}

// A picture keeps its own shape unless the scene asks for it to fill.
TEST(SceneFile, PictureFitIsContainUnlessFillIsAsked) {
  TempDir dir;
  write_scenes(dir, {{"main", scene({Obj("kept"), Obj("contained").set("pictureFit", "contain"),
                                     Obj("filled").set("pictureFit", "fill")})}});
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path(), classes);
  const auto scene = library.prepare(0);
  ASSERT_EQ(scene->objects.size(), 3U);
  EXPECT_FALSE(scene->objects[0].picture_fill);
  EXPECT_FALSE(scene->objects[1].picture_fill);
  EXPECT_TRUE(scene->objects[2].picture_fill);
}

}  // namespace
}  // namespace zamrosa::test
