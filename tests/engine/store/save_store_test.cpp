#include "engine/store/save_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "engine/testing/test_game.h"
#include "files.h"

namespace cc {
namespace {

using testing::filesIn;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// What a read gave, as text: "int 3", "float 0.5", "text abc" or the error's text.
using Read = std::function<std::string(SaveStore&)>;

std::string readInt(SaveStore& s, const char* root, const char* key) {
  return "int " + std::to_string(s.openForReading(root).readInt(key));
}
std::string readFloat(SaveStore& s, const char* root, const char* key) {
  std::ostringstream out;
  out << "float " << s.openForReading(root).readFloat(key);
  return out.str();
}
std::string readText(SaveStore& s, const char* root, const char* key) {
  return "text " + s.openForReading(root).readText(key);
}

struct ReadCase {
  const char* what;
  std::function<void(SaveStore&)> setup;  // commits through the store, or plants a file
  Read read;
  std::string expected;
};

auto commitInt(const char* root, const char* key, int32_t v) {
  return [=](SaveStore& s) {
    auto r = s.openForWriting(root);
    r.writeInt(key, v);
    s.commit(r);
  };
}
auto commitFloat(const char* root, const char* key, float v) {
  return [=](SaveStore& s) {
    auto r = s.openForWriting(root);
    r.writeFloat(key, v);
    s.commit(r);
  };
}
auto commitText(const char* root, const char* key, std::string v) {
  return [=](SaveStore& s) {
    auto r = s.openForWriting(root);
    r.writeText(key, v);
    s.commit(r);
  };
}
auto plant(const char* root, std::string bytes) {
  return [=](SaveStore& s) { writeFile(s.folder() / (std::string(root) + ".json"), bytes); };
}

TEST(SaveStore, ReadsConvertAsTheGameExpects) {
  const ReadCase cases[] = {
      {"integer 0 reads as a float", commitInt("PosizioneX", "X", 0),
       [](auto& s) { return readFloat(s, "PosizioneX", "X"); }, "float 0"},
      {"float reads as a float", commitFloat("PosizioneX", "X", -12.25f),
       [](auto& s) { return readFloat(s, "PosizioneX", "X"); }, "float -12.25"},
      {"integral float sum reads as an integer", commitFloat("V", "P", 140.0f),
       [](auto& s) { return readInt(s, "V", "P"); }, "int 140"},
      {"fractional float reads as the nearest integer", commitFloat("V", "P", 139.6f),
       [](auto& s) { return readInt(s, "V", "P"); }, "int 140"},
      {"a half reads away from zero", commitFloat("V", "P", 2.5f), [](auto& s) { return readInt(s, "V", "P"); },
       "int 3"},
      {"a negative half reads away from zero", commitFloat("V", "P", -2.5f),
       [](auto& s) { return readInt(s, "V", "P"); }, "int -3"},
      {"just under a half reads down", commitFloat("V", "P", 140.49f), [](auto& s) { return readInt(s, "V", "P"); },
       "int 140"},
      {"decimal text reads as an integer", commitText("P", "P", "3"), [](auto& s) { return readInt(s, "P", "P"); },
       "int 3"},
      {"negative decimal text reads as an integer", commitText("P", "P", "-12"),
       [](auto& s) { return readInt(s, "P", "P"); }, "int -12"},
      {"text reads as text", commitText("P", "P", "Out Ranking"), [](auto& s) { return readText(s, "P", "P"); },
       "text Out Ranking"},
      {"Out Ranking is not an integer", commitText("P", "P", "Out Ranking"),
       [](auto& s) { return readInt(s, "P", "P"); }, "Deserialisation failed"},
      {"empty text is not an integer", commitText("P", "P", ""), [](auto& s) { return readInt(s, "P", "P"); },
       "Deserialisation failed"},
      {"text with a tail is not an integer", commitText("P", "P", "12abc"),
       [](auto& s) { return readInt(s, "P", "P"); }, "Deserialisation failed"},
      {"text past 32 bits is not an integer", commitText("P", "P", "4294967296"),
       [](auto& s) { return readInt(s, "P", "P"); }, "Deserialisation failed"},
      {"text is not a float", commitText("P", "P", "1.5"), [](auto& s) { return readFloat(s, "P", "P"); },
       "Deserialisation failed"},
      {"integer is not a text", commitInt("B", "Presenza", 1), [](auto& s) { return readText(s, "B", "Presenza"); },
       "Deserialisation failed"},
      {"a key never written", commitInt("B", "Presenza", 1), [](auto& s) { return readInt(s, "B", "Other"); },
       "Key does not exists"},
      {"a root never committed", [](auto&) {}, [](auto& s) { return readInt(s, "Blocco7", "Presenza"); },
       "Root does not exist"},
      {"an empty file", plant("B", ""), [](auto& s) { return readInt(s, "B", "Presenza"); }, "Deserialisation failed"},
      {"a file that is a list", plant("B", "[1, 2]"), [](auto& s) { return readInt(s, "B", "Presenza"); },
       "Deserialisation failed"},
      {"a truncated file", plant("B", "{\"Presenza\":"), [](auto& s) { return readInt(s, "B", "Presenza"); },
       "Deserialisation failed"},
      {"a file of blanks", plant("B", "  \n"), [](auto& s) { return readInt(s, "B", "Presenza"); },
       "Deserialisation failed"},
      {"a stored true", plant("B", "{\"Presenza\": true}"), [](auto& s) { return readInt(s, "B", "Presenza"); },
       "Deserialisation failed"},
      {"a stored integer past 32 bits", plant("B", "{\"Presenza\": 4294967296}"),
       [](auto& s) { return readInt(s, "B", "Presenza"); }, "Deserialisation failed"},
      {"a stored float past 32 bits", plant("B", "{\"Presenza\": 1e12}"),
       [](auto& s) { return readInt(s, "B", "Presenza"); }, "Deserialisation failed"},
      {"a hand-written float", plant("V", "{\"P\": 2.5e1}"), [](auto& s) { return readFloat(s, "V", "P"); },
       "float 25"},
      {"a stored number beyond a float's range", plant("V", "{\"P\": 1e39}"),
       [](auto& s) { return readFloat(s, "V", "P"); }, "Deserialisation failed"},
      {"a stored integer past 32 bits reads as a float", plant("V", "{\"P\": 4294967296}"),
       [](auto& s) { return readFloat(s, "V", "P"); }, "float 4.29497e+09"},
  };
  // The code a failure carries says what its text says.
  const std::pair<StoreError::Code, std::string> codes[] = {
      {StoreError::Code::RootDoesNotExist, "Root does not exist"},
      {StoreError::Code::KeyDoesNotExist, "Key does not exists"},
      {StoreError::Code::DeserialisationFailed, "Deserialisation failed"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    SaveStore store(dir.path());
    c.setup(store);
    std::string got;
    try {
      got = c.read(store);
    } catch (const StoreError& e) {
      got = e.what();
      for (const auto& [code, text] : codes)
        if (text == got) EXPECT_EQ(e.code(), code);
      EXPECT_FALSE(e.diskFull());
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(SaveStore, AFileThatIsNotAnObjectIsLeftAlone) {
  for (std::string bytes : {"[1, 2]", "{\"Presenza\":", "null", "\xff\xfe{}"}) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    SaveStore store(dir.path());
    writeFile(dir.path() / "Blocco3.json", bytes);
    try {
      store.openForWriting("Blocco3");
      FAIL() << "opened a broken root for writing";
    } catch (const StoreError& e) {
      EXPECT_STREQ(e.what(), "Deserialisation failed");
    }
    EXPECT_EQ(readFile(dir.path() / "Blocco3.json"), bytes);
  }
}

std::string nestedList(size_t depth) {
  return "{\"Presenza\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Each is refused as "Deserialisation failed", named in the log, and left as it was.
TEST(SaveStore, AFileThatCannotBeReadIsNamedInTheLogAndLeftInPlace) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> plant;
  };
  const Case cases[] = {
      {"nested 300,000 deep", [](auto& f) { writeFile(f, nestedList(300'000)); }},
      {"empty", [](auto& f) { writeFile(f, ""); }},
      {"a folder", [](auto& f) { std::filesystem::create_directories(f); }},
      {"NaN", [](auto& f) { writeFile(f, R"({"Presenza":NaN})"); }},
      {"not UTF-8", [](auto& f) { writeFile(f, "{\"Presenza\":\"\xff\"}"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.addSink(capture);
    SaveStore store(dir.path(), std::make_shared<SystemDisk>(), &log);
    const auto file = dir.path() / "Blocco3.json";
    c.plant(file);
    const std::string before = std::filesystem::is_regular_file(file) ? readFile(file) : "<folder>";
    for (auto open : {&SaveStore::openForWriting, &SaveStore::openForReading}) {
      try {
        (store.*open)("Blocco3");
        ADD_FAILURE() << "opened";
      } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "Deserialisation failed");
      }
    }
    EXPECT_TRUE(capture->contains(LogLevel::Error, file.string())) << "the log does not name the file";
    EXPECT_EQ(std::filesystem::is_regular_file(file) ? readFile(file) : "<folder>", before);
  }
  // Nesting the store could have written itself still reads.
  TempDir dir;
  SaveStore store(dir.path());
  writeFile(dir.path() / "R.json", nestedList(20));
  EXPECT_NO_THROW(store.commit(store.openForWriting("R")));
}

TEST(SaveStore, ADamagedRootIsKeptAsideUnderTheNextFreeName) {
  TempDir dir;
  Log log;
  auto capture = std::make_shared<CaptureSink>();
  log.addSink(capture);
  SaveStore store(dir.path(), std::make_shared<SystemDisk>(), &log);
  writeFile(dir.path() / "VariabilePunteggio.json.corrupt", "older");
  writeFile(dir.path() / "VariabilePunteggio.json", "{garbage");
  EXPECT_EQ(store.keepAside("VariabilePunteggio").filename(), "VariabilePunteggio.json.corrupt2");
  EXPECT_TRUE(capture->contains(LogLevel::Warning, "kept aside as VariabilePunteggio.json.corrupt2"));
  EXPECT_FALSE(store.exists("VariabilePunteggio"));
  EXPECT_EQ(readFile(dir.path() / "VariabilePunteggio.json.corrupt2"), "{garbage");
  EXPECT_EQ(readFile(dir.path() / "VariabilePunteggio.json.corrupt"), "older");
}

TEST(SaveStore, KeysKeepTheOrderInWhichTheyWereLastWritten) {
  TempDir dir;
  SaveStore store(dir.path());
  auto root = store.openForWriting("R");
  root.writeInt("a", 1);
  root.writeText("b", "due");
  root.writeFloat("c", 0.1f);
  store.commit(root);

  auto again = store.openForWriting("R");
  again.writeInt("a", 7);  // moves last, one entry
  store.commit(again);
  EXPECT_EQ(readFile(dir.path() / "R.json"), R"({"b":"due","c":0.1,"a":7})");
  EXPECT_EQ(store.openForReading("R").readFloat("c"), 0.1f);  // the short form reads back exactly
}

TEST(SaveStore, ACommitWithoutWritesKeepsWhatTheRootHad) {
  TempDir dir;
  SaveStore store(dir.path());
  writeFile(dir.path() / "R.json", R"({"Presenza":1,"odd":[true,null],"X":-0.5})");
  store.commit(store.openForWriting("R"));
  EXPECT_EQ(readFile(dir.path() / "R.json"), R"({"Presenza":1,"odd":[true,null],"X":-0.5})");

  store.commit(store.openForWriting("Nuovo"));  // a root with no keys is an empty object, and exists
  EXPECT_EQ(readFile(dir.path() / "Nuovo.json"), "{}");
  EXPECT_TRUE(store.openForReading("Nuovo").keys().empty());
}

TEST(SaveStore, CommittedRootsAreSeenAtOnceAndAfterARestart) {
  TempDir dir;
  {
    testing::TestGame game({.dataDir = dir.path()});
    auto& store = game->service<SaveStore>();
    auto root = store.openForWriting("PosizioneY");
    root.writeFloat("Y", 1.75f);
    store.commit(root);
    EXPECT_EQ(store.openForReading("PosizioneY").readFloat("Y"), 1.75f);
    EXPECT_EQ(store.folder(), dir.path() / "save");
  }
  testing::TestGame game({.dataDir = dir.path()});
  EXPECT_EQ(game->service<SaveStore>().openForReading("PosizioneY").readFloat("Y"), 1.75f);
}

TEST(SaveStore, RootNamesThatWouldLeaveTheFolderAreRefused) {
  TempDir dir;
  const auto folder = dir.path() / "save";
  SaveStore store(folder);
  store.commit(store.openForWriting("Blocco1"));
  const std::string names[] = {"",    ".",           "..",   "../PrimoLogin",
                               "a/b", "/etc/passwd", "a\\b", std::string("Blocco\0x", 8)};
  for (auto& name : names) {
    SCOPED_TRACE(name);
    for (auto open : {&SaveStore::openForWriting, &SaveStore::openForReading}) {
      try {
        (store.*open)(name);
        FAIL() << "opened";
      } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid root name"), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(filesIn(folder), std::set<std::string>{"Blocco1.json"});
  EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"save"});
}

TEST(SaveStore, ValuesJsonCannotHoldFailSerialisationAndWriteNothing) {
  TempDir dir;
  SaveStore store(dir.path());
  auto root = store.openForWriting("R");
  root.writeInt("a", 1);
  store.commit(root);
  for (auto change : std::initializer_list<std::function<void(SaveRoot&)>>{
           [](SaveRoot& r) { r.writeFloat("x", std::nanf("")); }, [](SaveRoot& r) { r.writeFloat("x", INFINITY); },
           [](SaveRoot& r) { r.writeText("x", "\xc3("); },  // not UTF-8
       }) {
    auto r = store.openForWriting("R");
    change(r);
    try {
      store.commit(r);
      FAIL() << "committed";
    } catch (const StoreError& e) {
      EXPECT_STREQ(e.what(), "Serialisation failed");
    }
    EXPECT_EQ(readFile(dir.path() / "R.json"), R"({"a":1})");
  }
}

// A batch stores every root at once, or, when one of them cannot be stored, none.
TEST(SaveStore, ABatchCommitStoresEveryRootOrNone) {
  TempDir dir;
  SaveStore store(dir.path());
  auto old = store.openForWriting("B");
  old.writeInt("n", 1);
  store.commit(old);

  std::vector<SaveRoot> batch;
  for (const char* name : {"A", "B", "C"}) {
    batch.push_back(store.openForWriting(name));
    batch.back().writeInt("n", 2);
  }
  store.commitAll(batch);
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(store.openForReading(name).readInt("n"), 2) << name;
  EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"A.json", "B.json", "C.json"}));
  store.commitAll({});  // nothing to store: nothing happens

  struct Case {
    const char* what;
    std::function<void(std::vector<SaveRoot>&)> spoil;
    const char* error;
  };
  const Case cases[] = {
      {"a value JSON cannot hold", [](std::vector<SaveRoot>& b) { b[2].writeFloat("x", INFINITY); },
       "Serialisation failed"},
      {"a root twice", [&](std::vector<SaveRoot>& b) { b.push_back(store.openForWriting("A")); }, "is twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SaveRoot> spoilt;
    for (const char* name : {"A", "B", "C"}) {
      spoilt.push_back(store.openForWriting(name));
      spoilt.back().writeInt("n", 3);
    }
    c.spoil(spoilt);
    try {
      store.commitAll(spoilt);
      FAIL() << "committed";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    for (const char* name : {"A", "B", "C"}) EXPECT_EQ(store.openForReading(name).readInt("n"), 2) << name;
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"A.json", "B.json", "C.json"}));
  }
}

TEST(SaveStore, AnUncaughtStoreErrorIsLoggedByTheEngine) {
  testing::TestGame game;
  bool after = false;
  game->guard("BloccoCaricamento", [&] {
    game->service<SaveStore>().openForReading("Blocco4").readInt("Presenza");
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_TRUE(game.loggedError("Root does not exist"));
}

}  // namespace
}  // namespace cc
