// Malformed scene files are refused with one message naming file, place and
// problem; a field left out or null is allowed.
#include "engine/scene_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "support.hpp"

namespace zamrosa::test {
namespace {

// One scene file that must be refused, with two fragments of the expected message. The fragments
// are looked for separately, so a row need not spell out the wording between the place and the
// problem.
struct BadScene {
  const char* what;
  const char* text;
  const char* place;    // must appear in the message
  const char* problem;  // must appear in the message
  // gtest finds this through argument-dependent lookup when it prints a parameter, so a failing
  // case shows its `what` text instead of the raw bytes of the struct.
  friend void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }
};

// Each text is meant to hold a single mistake, so that the fragments can only come from that one.
// The JSON row gives its place as "main.json:2:" and leaves the column open; kBadJson pins the
// column for the same text. The rectangle rows sit on both sides of the range: 1e308 is finite as
// a double but far above 100, and -100.5 is just below -100.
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
    // Infinite as a float, and every size made from it.
    {"rect beyond a float", R"({"objects": [{"name": "a", "rect": [0, 0, 1e308, 1]}]})",
     "object \"a\" (objects[0])",
     "\"rect\" holds 1e+308; its numbers lie from -100 to 100 screens"},
    {"rect far off the screen", R"({"objects": [{"name": "a", "rect": [-100.5, 0, 1, 1]}]})",
     "object \"a\" (objects[0])", "\"rect\" holds -100.5"},
};

class BadSceneFile : public ::testing::TestWithParam<BadScene> {};

// The library is built outside the try: the scene list itself is good here, and a SceneError from
// the constructor would fail the test as an uncaught exception instead of being matched against
// the row. The scene's own mistakes are expected from prepare_all().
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

// gtest takes only letters, digits and underscores in a parameter's name and refuses two equal
// names in one suite. The `what` texts contain spaces, so they go through case_name, and they must
// stay distinct from row to row.
INSTANTIATE_TEST_SUITE_P(Kinds, BadSceneFile, ::testing::ValuesIn(kBadScenes),
                         [](const auto& row) { return case_name(row.param.what); });

// The constructor alone must throw: nothing is prepared here, so a listed file that is missing is
// found when the list is read, not when its scene is first asked for.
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

// Three ways of giving no object lead to three results. A null inside a list keeps its position as
// -1, a field that is null has an entry holding monostate, and a field left out has no entry. So
// [null, "a"] becomes {-1, 0}, where 0 is the index of "a" in the scene's objects.
TEST(SceneFile, FieldsLeftOutOrNullStayUnassigned) {
  TempDir dir;
  write_scenes(dir, {{"main", scene({Obj("a").with("First", {{"pages", Json::array({nullptr, "a"})},
                                                             {"menuPage", nullptr}})})}});
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path(), classes);
  const auto scene = library.prepare(0);
  // The keys are views of the field names, not copies, so whatever holds those names must outlive
  // this map.
  std::map<std::string_view, FieldValue> fields;
  for (const auto& f : scene->objects[0].behaviours[0].fields) fields[f.field->name] = f.value;
  // This must come before the lookups below: operator[] adds a default value for a key that is
  // absent, so a "menuPage" that had been dropped could otherwise pass for one left unassigned.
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
  // Rows that leave this out expect the usual refusal; only a path that cannot be resolved at all
  // gives its own text.
  const char* problem = "lies outside the content folder";
  friend void PrintTo(const OutsidePath& c, std::ostream* os) { *os << c.what; }
};

// Relative paths start at the folder of the scene file, content/scenes. "../../secret.png"
// therefore climbs through content to the secret.png beside it. "../assets/link.png" stays inside
// content as text and leaves it only once the link is followed, so a check of the written path
// alone would let it through.
const OutsidePath kOutside[] = {
    {"up and out", "../../secret.png"},
    {"absolute", "/etc/passwd"},
    {"the process's environment", "/proc/self/environ"},
    {"through a link", "../assets/link.png"},
    // "content2" begins with the text "content" but is another folder.
    {"a sibling folder named alike", "../../content2/secret.png"},
    // Not outside: nowhere at all.
    {"through a loop of links", "../assets/loop.png",
     "cannot be found (Too many levels of symbolic links)"},
};

// The folder tree shared by the refused paths and by the one that is accepted. Each test writes
// its own scene into it with scene_with().
class PicturePath : public ::testing::TestWithParam<OutsidePath> {
 protected:
  // The files outside the content folder really exist, so a refusal of them comes from where they
  // lie and not from their absence. ok.png is written before the links are made, because symlink()
  // does not create the assets folder it needs. A failed ASSERT here keeps gtest from running the
  // test body.
  void SetUp() override {
    dir.write("secret.png", "not for the app");
    dir.write("content/assets/ok.png", "a picture");
    dir.write("content2/secret.png", "not for the app either");
    ASSERT_EQ(::symlink((dir.path() / "secret.png").c_str(),
                        (dir.path() / "content" / "assets" / "link.png").c_str()),
              0);
    // The two links point at each other, each target being relative to the link's own folder. The
    // first one dangles until the second is made, which symlink() allows since it does not look at
    // its target.
    ASSERT_EQ(::symlink("loop.png", (dir.path() / "content" / "assets" / "loop2.png").c_str()), 0);
    ASSERT_EQ(::symlink("loop2.png", (dir.path() / "content" / "assets" / "loop.png").c_str()), 0);
  }
  // Writes the one scene and the list that names it. Call it before building a SceneLibrary, whose
  // constructor already reads scenes.json and checks the files listed there.
  void scene_with(const std::string& picture) {
    dir.write("content/scenes/main.json", scene({Obj("a").set("picture", picture)}));
    dir.write("content/scenes/scenes.json",
              R"({"scenes": [{"name": "main", "file": "main.json"}]})");
  }
  TempDir dir;
};

// Place and problem are matched here as one unbroken text, which also fixes that the message
// quotes the picture as the scene wrote it, not as it was resolved. The library is given
// content/scenes, and the limit is the folder above that one.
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
                           std::string(GetParam().picture) + "\" " + GetParam().problem),
              std::string::npos)
        << message;
  }
}

// A plain TEST_F on a parameterised fixture: it runs once and has no parameter, so neither it nor
// anything it calls from the fixture may use GetParam().
TEST_F(PicturePath, InsideTheContentFolderIsKeptResolved) {
  scene_with("../assets/ok.png");
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path() / "content" / "scenes", classes);
  const auto scene = library.prepare(0);
  ASSERT_EQ(scene->pictures.size(), 1U);
  // The expected path is made canonical as well, since the temporary folder may itself be reached
  // through a link, and the loader keeps the resolved path.
  EXPECT_EQ(scene->pictures[0],
            std::filesystem::canonical(dir.path() / "content" / "assets" / "ok.png").string());
}

INSTANTIATE_TEST_SUITE_P(Paths, PicturePath, ::testing::ValuesIn(kOutside),
                         [](const auto& row) { return case_name(row.param.what); });

// secret.json exists and is a valid, empty scene, so its place is the only reason to refuse it. As
// with a missing file, the constructor must throw, before any scene is prepared.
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

// A loop must not be reported as a file that "does not exist", since the link is plainly there in
// the folder. The text in brackets is the system's own message for ELOOP.
TEST(SceneList, AFileBehindALoopOfLinksIsNamedSo) {
  TempDir dir;
  dir.write("content/scenes/scenes.json",
            R"({"scenes": [{"name": "Start", "file": "loop.json"}]})");
  ASSERT_EQ(::symlink("loop2.json", (dir.path() / "content/scenes/loop.json").c_str()), 0);
  ASSERT_EQ(::symlink("loop.json", (dir.path() / "content/scenes/loop2.json").c_str()), 0);
  const ClassRegistry classes = test_classes();
  try {
    SceneLibrary library(dir.path() / "content" / "scenes", classes);
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("scenes.json: scenes[0]: scene file \"loop.json\" cannot be found "
                           "(Too many levels of symbolic links)"),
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

// Scene files are read by a fast parser, and text it refuses by the JSON
// library, which has always said what a scene file means. What the library
// reads and the fast parser does not is still read as the library reads it,
// from the file and from text alike.
struct ReadAlike {
  const char* what;
  std::string_view text;
  const char* name;  // of objects[0]
  float width;       // of its rectangle
  // Or the problem both readings find in it.
  const char* refused = nullptr;
};

using std::string_view_literals::operator""sv;

// The sv suffix takes the length from the literal itself. Without it the view would end at the
// first NUL, and the bytes after it in the NUL row would never reach the reader. The large number,
// 1e20, is beyond the roughly 1.8e19 that 64 bits can hold. 5e-1 is exactly 0.5 as a float, so the
// widths can be compared with plain equality.
const ReadAlike kReadAlike[] = {
    {"a byte order mark", "\xEF\xBB\xBF{\"objects\": [{\"name\": \"a\"}]}"sv, "a", 1},
    // Read as 1e20, which no rectangle may be as wide as.
    {"a whole number beyond 64 bits",
     R"({"objects": [{"name": "a", "rect": [0, 0, 100000000000000000000, 1]}]})"sv, "a", 0,
     "object \"a\" (objects[0]): \"rect\" holds 1e+20; its numbers lie from -100 to 100"},
    {"a NUL, after which nothing is read", "{\"objects\": [{\"name\": \"a\"}]}\0 not JSON"sv, "a",
     1},
    {"a repeated key, of which the last counts", R"({"objects": [{"name": "a", "name": "b"}]})"sv,
     "b", 1},
    {"escapes", R"({"objects": [{"name": "\u00e9\n\"", "rect": [0, 0, 5e-1, 1]}]})"sv, "\u00e9\n\"",
     0.5F},
};

class ReadAsTheLibraryReads : public ::testing::TestWithParam<ReadAlike> {};

// Each text is read twice, once by the library from a file and once straight from memory, and both
// readings must agree with the row.
TEST_P(ReadAsTheLibraryReads, FromTextAndFromTheFile) {
  const ReadAlike& c = GetParam();
  TempDir dir;
  // The string is built from the view with its full length, so the NUL and what follows it are
  // written to the file too.
  write_scenes(dir, {{"main", std::string(c.text)}});
  const ClassRegistry classes = test_classes();
  SceneLibrary library(dir.path(), classes);
  if (c.refused != nullptr) {
    // Each reading gets its own try, and the failure inside is not fatal, so a reading that
    // wrongly accepts the text does not keep the other from being checked.
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { (void)library.prepare(0); },
             [&] {
               (void)prepare_scene_text(c.text, dir.path() / "main.json", "main", classes);
             }}) {
      try {
        read();
        ADD_FAILURE() << "accepted";
      } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
      }
    }
    // A refused text leaves no scene to compare, so the checks below are for accepted rows only.
    return;
  }
  const auto from_file = library.prepare(0);
  const auto from_text = prepare_scene_text(c.text, dir.path() / "main.json", "main", classes);
  for (const auto& scene : {from_file, from_text}) {
    ASSERT_EQ(scene->objects.size(), 1U);
    EXPECT_EQ(scene->objects[0].name, c.name);
    EXPECT_EQ(scene->objects[0].rect.w, c.width);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadAsTheLibraryReads, ::testing::ValuesIn(kReadAlike),
                         [](const auto& row) { return case_name(row.param.what); });

// A whole number is one written without a fraction or an exponent, as the
// JSON library tells them apart, however the text comes to be read.
struct WholeNumber {
  const char* what;
  const char* written;
  bool byte_order_mark;  // read through the JSON library first
  int value;             // or 0 when refused
  bool whole;
};

// The written form decides, not the value: "-0" is taken as 0 while "-0.0" is refused, and "1e2"
// is refused although it equals 100. "7" and "2.0" appear with and without the byte order mark, so
// both ways of reading must give the same answer. The twenty nines have neither fraction nor
// exponent but exceed 64 bits, and are refused with the same message as a fraction.
const WholeNumber kWholeNumbers[] = {
    {"a whole number", "7", false, 7, true},
    {"minus zero", "-0", false, 0, true},
    {"a fraction", "2.0", false, 0, false},
    {"a whole number through the library", "7", true, 7, true},
    {"a fraction through the library", "2.0", true, 0, false},
    {"a negative fraction through the library", "-0.0", true, 0, false},
    {"an exponent through the library", "1e2", true, 0, false},
    {"beyond 64 bits", "99999999999999999999", false, 0, false},
};

class WholeNumberField : public ::testing::TestWithParam<WholeNumber> {};

// The number is pasted as raw text, since building it through a JSON value could rewrite it, for
// instance 1e2 as 100.0. Both outcomes check `whole`, so a row fails when a number is wrongly
// taken as well as when it is wrongly refused.
TEST_P(WholeNumberField, IsTakenOrRefused) {
  const WholeNumber& c = GetParam();
  const std::string text =
      std::string(c.byte_order_mark ? "\xEF\xBB\xBF" : "") +
      R"({"objects": [{"name": "a", "behaviours": [{"class": "Recorder", "fields": {"delay_ms": )" +
      c.written + "}}]}]}";
  const ClassRegistry classes = test_classes();
  try {
    const auto scene =
        prepare_scene_text(text, "main.json", "main", classes, std::filesystem::current_path());
    ASSERT_TRUE(c.whole) << "accepted " << c.written;
    const auto& fields = scene->objects.at(0).behaviours.at(0).fields;
    ASSERT_EQ(fields.size(), 1U);
    EXPECT_EQ(std::get<int>(fields[0].value), c.value);
  } catch (const SceneError& e) {
    EXPECT_FALSE(c.whole) << e.what();
    EXPECT_THAT(e.what(), ::testing::EndsWith("field \"delay_ms\": must be a whole number"));
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, WholeNumberField, ::testing::ValuesIn(kWholeNumbers),
                         [](const auto& row) { return case_name(row.param.what); });

// Nesting deeper than the fast parser goes is JSON all the same: the reader,
// not the JSON, refuses it.
TEST(SceneFile, DeepNestingIsReadAndRefusedByTheReader) {
  const std::string deep = std::string(3000, '[') + std::string(3000, ']');
  const std::string text =
      R"({"objects": [{"name": "a", "behaviours": [{"class": "First", "fields": {"pages": )" +
      deep + "}}]}]}";
  const ClassRegistry classes = test_classes();
  try {
    prepare_scene_text(text, "main.json", "main", classes, std::filesystem::current_path());
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.problems(),
                ::testing::ElementsAre("main.json: object \"a\" (objects[0]), behaviours[0] "
                                       "(First), field \"pages\"[0]: must name an object by its "
                                       "id"));
  }
}

// Bad JSON is told at the line and column of the last byte the JSON library
// read, counted from 1, a tab as one.
struct BadJson {
  const char* what;
  std::string_view text;
  // Ends at "bad JSON: " because the words after it are the JSON library's own and are not pinned
  // here.
  const char* start;  // of the message
};

// The columns can be counted by hand. In the first row's second line, two spaces, the brace,
// "name", the colon, a space, "a" and the first comma take 15 columns, so the second comma is at
// 16. In the second row the tab counts as one column, which puts the q of the unknown escape at
// 14. The number too large is told at its last digit, column 44, and the lone surrogate at its
// last hex digit, column 29. The byte C0 can never occur in UTF-8, so it is told at once, at
// column 24.
const BadJson kBadJson[] = {
    {"a comma too many", "{\"objects\": [\n  {\"name\": \"a\",,}\n]}",
     "main.json:2:16: bad JSON: "},
    {"an unknown escape", "{\"objects\": [\n\t{\"name\": \"a\\q\"}]}",
     "main.json:2:14: bad JSON: "},
    {"the end too early", "{\"objects\": [\n", "main.json:2:1: bad JSON: "},
    {"a number too large", "{\"objects\": [{\"name\": \"a\", \"textSize\": 1e999}]}",
     "main.json:1:44: bad JSON: "},
    {"a lone surrogate", "{\"objects\": [{\"name\": \"\\udc00\"}]}", "main.json:1:29: bad JSON: "},
    {"bytes that are not UTF-8", "{\"objects\": [{\"name\": \"\xC0\xAF\"}]}",
     "main.json:1:24: bad JSON: "},
};

class BadJsonPlace : public ::testing::TestWithParam<BadJson> {};

TEST_P(BadJsonPlace, IsItsLineAndColumn) {
  const ClassRegistry classes = test_classes();
  try {
    prepare_scene_text(GetParam().text, "main.json", "main", classes,
                       std::filesystem::current_path());
    FAIL() << "accepted";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith(GetParam().start));
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, BadJsonPlace, ::testing::ValuesIn(kBadJson),
                         [](const auto& row) { return case_name(row.param.what); });

// Pictures are looked up in a listing of their folder; what the listing does
// not settle (a link, a folder, no file) is looked at on its own.
TEST(SceneFile, PicturesThroughLinksAndFoldersAreResolvedOneByOne) {
  TempDir dir;
  dir.write("content/assets/ok.png", "a picture");
  dir.write("content/assets/pics/inner.png", "a picture in a folder");
  ASSERT_EQ(::symlink("ok.png", (dir.path() / "content/assets/alias.png").c_str()), 0);
  const auto scenes = dir.path() / "content" / "scenes";
  dir.write("content/scenes/main.json", R"({"objects": [
      {"name": "a", "picture": "../assets/ok.png"},
      {"name": "b", "picture": "../assets/alias.png"},
      {"name": "c", "picture": "../assets/pics/../pics/inner.png"}]})");
  const ClassRegistry classes = test_classes();
  const auto scene = prepare_scene(scenes / "main.json", "main", classes);
  const auto assets = std::filesystem::canonical(dir.path() / "content" / "assets");
  EXPECT_EQ(scene->pictures, (std::vector<std::string>{(assets / "ok.png").string(),
                                                       (assets / "pics" / "inner.png").string()}));
  EXPECT_EQ(scene->picture_names,
            (std::vector<std::string>{"assets/ok.png", "assets/pics/inner.png"}));
  ASSERT_EQ(scene->objects.size(), 3U);
  EXPECT_EQ(scene->objects[0].picture, 0);
  EXPECT_EQ(scene->objects[1].picture, 0);  // the link leads to the same file
  EXPECT_EQ(scene->objects[2].picture, 1);

  // The same scene file is written over and prepared again. A folder is refused in the same words
  // as a missing picture, although something does exist at that path.
  dir.write("content/scenes/main.json",
            R"({"objects": [{"name": "a", "picture": "../assets/pics"}]})");
  try {
    prepare_scene(scenes / "main.json", "main", classes);
    FAIL() << "a folder was taken for a picture";
  } catch (const SceneError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("picture \"../assets/pics\" does not exist"));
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
