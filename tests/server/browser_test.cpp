// The public ranking in a real browser (headless Chromium), on both backends:
// 10.000 players in order, the search box finding place 1.234, a name with
// markup shown as text, labels and contrast, and no horizontal scrolling on a
// phone or a desktop.
// Screenshots of each page and size land in the build's screenshots folder.

#include "headless_browser.h"
#include "server/web_pages.h"
#include "server_fixture.h"

namespace cc::testing {
namespace {

constexpr int kPlayers = 10000;
const std::string kMarkupName = "<img src=x onerror=\"document.title='preso'\"><script>document.title='preso'</script>";
const std::string kLongName(64, 'W');  // one word as wide as a name can be

struct Viewport {
  const char* name;
  int width, height;
  bool mobile;
};
constexpr Viewport kViewports[] = {{"telefono-390x844", 390, 844, true}, {"desktop-1280x800", 1280, 800, false}};

class RankingInBrowser : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(HeadlessBrowser::program().empty()) << "chromium is not installed: scripts/deps installs it";
    store_ = std::make_unique<TestStore>(GetParam());
    if (!store_->ready()) GTEST_SKIP() << "no test PostgreSQL (scripts/test-postgres)";
    // Player k (1-based) is at place k; place 3 has markup in its name, place 7 a long one.
    std::vector<SeedPlayer> players;
    for (int k = 1; k <= kPlayers; k++) {
      std::string name = k == 3 ? kMarkupName : k == 7 ? kLongName : "Giocatore " + std::to_string(k);
      players.push_back({"g" + std::to_string(100000 + k), name, int64_t(kPlayers + 1 - k) * 7, k % 13});
    }
    seedPlayers(*store_, players);
    server_ = std::make_unique<RunningServer>(**store_, server::Settings{});
    std::filesystem::create_directories(kShots);
  }
  std::string url(const std::string& path) const { return server_->url() + path; }
  void shoot(HeadlessBrowser& b, const std::string& page, const Viewport& v) {
    b.screenshot(std::filesystem::path(kShots) / (page + "-" + v.name + "-" + backendName({GetParam(), 0}) + ".png"));
  }
  // Whether the page is wider than its viewport.
  static bool scrollsSideways(HeadlessBrowser& b) {
    return b.evaluate("document.documentElement.scrollWidth > window.innerWidth").get<bool>();
  }

  // The lowest contrast of any text on the page against the background it sits on.
  static double lowestContrast(HeadlessBrowser& b) {
    return b
        .evaluate(R"js((() => {
      const rgb = c => c.match(/[\d.]+/g).map(Number);
      const lum = ([r, g, b]) => [r, g, b].map(v => (v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
                                          .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
      const background = e => {
        for (; e; e = e.parentElement) {
          const c = rgb(getComputedStyle(e).backgroundColor);
          if (c.length < 4 || c[3] > 0) return c;
        }
        return [255, 255, 255];
      };
      let lowest = 21;
      for (const e of document.querySelectorAll('h1,h1 a,h2,header p,label,input,button,caption,th,td,a,dt,dd,p')) {
        if (!e.textContent.trim() && e.tagName !== 'INPUT') continue;
        const [a, b] = [lum(rgb(getComputedStyle(e).color)), lum(background(e))];
        lowest = Math.min(lowest, (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05));
      }
      return lowest;
    })())js")
        .get<double>();
  }

  static constexpr const char* kShots = CENTOCUBI_SCREENSHOT_DIR;
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
};

TEST_P(RankingInBrowser, ListsPlayersInOrderAndShowsMarkupAsText) {
  HeadlessBrowser browser;
  for (auto& v : kViewports) {
    SCOPED_TRACE(v.name);
    browser.open(url("/classifica"), v.width, v.height, v.mobile);
    EXPECT_EQ(browser.evaluate("window.innerWidth").get<int>(), v.width);
    Json rows = browser.evaluate(
        "[...document.querySelectorAll('table tbody tr')].map(r => [...r.cells].map(c => c.textContent))");
    ASSERT_EQ(rows.size(), 100u);
    for (int k = 1; k <= 100; k++) {
      auto& row = rows[size_t(k - 1)];
      std::string name = k == 3 ? kMarkupName : k == 7 ? kLongName : "Giocatore " + std::to_string(k);
      EXPECT_EQ(row[0], server::groupedNumber(k));
      EXPECT_EQ(row[1], name);
      EXPECT_EQ(row[2], server::groupedNumber(int64_t(kPlayers + 1 - k) * 7));
      EXPECT_EQ(row[3], std::to_string(k % 13));
    }
    // The markup is text: no element made from it, nothing of it ran.
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('main img, main script').length").get<int>(), 0);
    EXPECT_EQ(browser.evaluate("document.title").get<std::string>(), "Classifica di Cento Cubi");
    // Accessible: the search field has its label, the table its header cells.
    EXPECT_EQ(browser.evaluate("document.querySelector('label[for=nome]').textContent").get<std::string>(),
              "Cerca un giocatore per nome");
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('thead th[scope=col]').length").get<int>(), 4);
    EXPECT_GE(lowestContrast(browser), 4.5);
    EXPECT_FALSE(scrollsSideways(browser));
    shoot(browser, "classifica", v);
  }
}

TEST_P(RankingInBrowser, TheSearchBoxFindsAPlayerFarBelowTheHundredth) {
  HeadlessBrowser browser;
  for (auto& v : kViewports) {
    SCOPED_TRACE(v.name);
    browser.open(url("/classifica"), v.width, v.height, v.mobile);
    browser.evaluateAndWaitForLoad(
        "document.getElementById('nome').value = 'Giocatore 1234'; document.querySelector('form').submit()");
    EXPECT_EQ(browser.evaluate("location.search").get<std::string>(), "?nome=Giocatore+1234");
    Json found = browser.evaluate(
        "[...document.querySelectorAll('section table tbody tr')].map(r => [...r.cells].map(c => c.textContent))");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0][0], "1.234");
    EXPECT_EQ(found[0][1], "Giocatore 1234");
    EXPECT_EQ(found[0][2], server::groupedNumber(int64_t(kPlayers + 1 - 1234) * 7));
    EXPECT_FALSE(scrollsSideways(browser));
    shoot(browser, "ricerca", v);

    // Its link leads to the player's own page.
    browser.evaluateAndWaitForLoad("document.querySelector('section table a').click()");
    EXPECT_EQ(browser.evaluate("location.pathname").get<std::string>(), "/giocatore/g101234");
    EXPECT_EQ(browser.evaluate("[...document.querySelectorAll('dd')].map(d => d.textContent)"),
              Json::array({"1.234", server::groupedNumber(int64_t(kPlayers + 1 - 1234) * 7), "12"}));
    EXPECT_GE(lowestContrast(browser), 4.5);
    EXPECT_FALSE(scrollsSideways(browser));
    shoot(browser, "giocatore", v);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingInBrowser, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace cc::testing
