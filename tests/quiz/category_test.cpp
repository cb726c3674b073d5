#include <gtest/gtest.h>

#include "engine/testing/test_game.h"
#include "quiz/category.h"
#include "tests/quiz/fixture.h"

namespace cc {
namespace {

QuestionList listOf(std::initializer_list<const char*> texts) {
  QuestionList l = makeQuestionList();
  for (const char* t : texts) {
    auto q = std::make_shared<Question>();
    q->question = t;
    l->push_back(q);
  }
  return l;
}

struct CategoryTest : ::testing::Test {
  testing::TestGame game;
  Category& make(const char* name) { return game->createNode(name).add<Category>(); }
};

TEST_F(CategoryTest, StartsAsTheRecordSays) {
  Category& c = make("C");
  EXPECT_EQ(c.categoryColor, Color::red());
  ASSERT_TRUE(c.questions);
  EXPECT_TRUE(c.questions->empty());
  EXPECT_EQ(c.categoryName, "");
  const ComponentType& t = c.type();
  EXPECT_EQ(t.name, "Category");
  for (const char* f :
       {"categoryState", "categoryName", "categoryIcon", "categoryColor", "questions", "questionsTemp", "subcategories",
        "alreadyUsed", "categoryObject", "categoryIndex", "index", "indexB", "updateSubcategories"})
    EXPECT_TRUE(t.field(f)) << f;
  for (const char* m : {"OnValidate", "UpdateSubcategories", "LoadXml", "SaveXml"}) EXPECT_TRUE(t.method(m)) << m;
}

TEST_F(CategoryTest, SubcategoriesMakeTheListFromTheSameRecords) {
  Category& parent = make("Parent");
  Category& a = make("A");
  Category& b = make("B");
  a.questions = listOf({"1", "2", "3"});
  b.questions = makeQuestionList();
  parent.subcategories = {Ref<Category>(b), Ref<Category>(a), Ref<Category>(b)};

  parent.OnValidate();  // no request: nothing happens
  EXPECT_TRUE(parent.questions->empty());

  parent.updateSubcategories = true;
  parent.OnValidate();
  EXPECT_FALSE(parent.updateSubcategories);
  ASSERT_EQ(parent.questions->size(), 3u);
  EXPECT_EQ(parent.questions, parent.questionsTemp);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*parent.questions)[i], (*a.questions)[i]);

  Category& lone = make("Lone");
  lone.questions = listOf({"x"});
  const QuestionList kept = lone.questions;
  lone.updateSubcategories = true;
  lone.OnValidate();  // no subcategories: only the request is cleared
  EXPECT_FALSE(lone.updateSubcategories);
  EXPECT_EQ(lone.questions, kept);
}

TEST_F(CategoryTest, ReadsAndWritesQuestionFiles) {
  Category& c = make("Storia");
  ASSERT_TRUE(c.LoadXml(fixture("full.xml"), false));
  ASSERT_EQ(c.questions->size(), 2u);
  EXPECT_EQ(c.questions, c.questionsTemp);
  const std::string written = c.SaveXml();

  // By message too (the one-argument form replaces the list).
  game->find("Storia")->send("LoadXml", written);
  EXPECT_EQ(c.questions->size(), 2u);
  EXPECT_EQ(c.SaveXml(), written);
  // A category keeps web addresses of every medium when it writes.
  EXPECT_NE(written.find("sound=\"https://example.test/r.ogg\""), std::string::npos);
  EXPECT_NE(written.find("image=\"https://example.test/f.png\""), std::string::npos);
  EXPECT_TRUE(game.log().lines.empty());
}

TEST_F(CategoryTest, AMalformedFileLogsOneErrorAndKeepsTheList) {
  Category& c = make("Storia");
  c.questions = listOf({"a", "b"});
  const QuestionList kept = c.questions;
  auto r = c.LoadXml(fixture("crlf_bad_bonus.xml"), true);
  EXPECT_FALSE(r);
  EXPECT_EQ(c.questions, kept);
  EXPECT_EQ(c.questions->size(), 2u);
  ASSERT_EQ(game.log().lines.size(), 1u);
  const LogLine& line = game.log().lines[0];
  EXPECT_EQ(line.level, LogLevel::Error);
  EXPECT_NE(line.text.find("Storia"), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("line 4, column 5"), std::string::npos) << line.text;
}

TEST_F(CategoryTest, UsesTheEngineWideLimitsAndResources) {
  auto& settings = game->service<QuestionFileSettings>();
  settings.resources.picture = [](const std::string& path) -> Picture {
    auto p = std::make_shared<PictureData>();
    p->name = path;
    return p;
  };
  Category& c = make("C");
  ASSERT_TRUE(c.LoadXml(fixture("full.xml"), false));
  ASSERT_TRUE((*c.questions)[0]->image);
  EXPECT_EQ((*c.questions)[0]->image->name, "Images/gatto");

  settings.maxBytes = 10;
  EXPECT_EQ(c.LoadXml(fixture("full.xml"), false).status, QuestionFileStatus::TooLarge);
  EXPECT_TRUE(game.loggedError("more than the limit of 10"));
}

}  // namespace
}  // namespace cc
