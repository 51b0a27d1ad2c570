#include "menu/MenuPages.h"
#include "platform/Links.h"
#include "platform/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace furrow;

namespace {

TEST(LinksTest, OnlyHttpsAndFileAddressesAreOpenable) {
    struct Case {
        const char* address;
        bool openable;
    };
    for (Case c :
         {Case{"https://furrow.example/rate", true}, Case{"file:///usr/share/x.html", true},
          Case{"file:///a%20b.html", true}, Case{"http://furrow.example", false},
          Case{"HTTPS://furrow.example", false}, Case{"javascript:alert(1)", false},
          Case{"ftp://host/file", false}, Case{"--help", false}, Case{"https://", false},
          Case{"file://", false}, Case{"https://a b", false}, Case{"https://host/\nxdg", false},
          Case{"", false}, Case{" https://furrow.example", false}})
        EXPECT_EQ(isOpenableAddress(c.address), c.openable) << '"' << c.address << '"';
}

TEST(LinksTest, RefusedAddressesNeverReachTheOpenerAndLeaveOneLogLine) {
    std::vector<std::string> opened;
    setLinkOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    EXPECT_TRUE(openLink("https://furrow.example/rate"));
    const std::size_t lines = logLines().size();
    EXPECT_FALSE(openLink("http://furrow.example/rate"));
    EXPECT_FALSE(openLink("file:/etc/passwd\nmore"));
    setLinkOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://furrow.example/rate"}));
    ASSERT_EQ(logLines().size(), lines + 2);
    EXPECT_EQ(logLines()[lines + 1].find('\n'), std::string::npos) << "one line per refusal";
}

class PagesTest : public ::testing::Test {
  protected:
    PagesTest() {
        dir = std::filesystem::temp_directory_path() /
              ("furrow-pages-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "pages");
    }
    ~PagesTest() override { std::filesystem::remove_all(dir); }
    void links(const std::string& json) { std::ofstream(dir / "links.json") << json; }
    std::filesystem::path dir;
};

TEST_F(PagesTest, AShippedPageBecomesAFileAddressInsideTheFolder) {
    links(R"({"RateUs": "https://furrow.example/rate", "Privacy": "pages/our privacy.html",
              "Escape": "../outside.html", "Root": "/etc/passwd", "Number": 3})");
    EXPECT_EQ(pageAddress(dir, "RateUs"), "https://furrow.example/rate");
    const std::optional<std::string> privacy = pageAddress(dir, "Privacy");
    ASSERT_TRUE(privacy);
    EXPECT_EQ(*privacy,
              "file://" + std::filesystem::absolute(dir).string() + "/pages/our%20privacy.html");
    EXPECT_TRUE(isOpenableAddress(*privacy));
    for (const char* refused : {"Escape", "Root", "Number", "More"})
        EXPECT_FALSE(pageAddress(dir, refused)) << refused;
}

TEST_F(PagesTest, AMissingOrMalformedFileGivesNoAddress) {
    EXPECT_FALSE(pageAddress(dir, "RateUs"));
    links("{ not json");
    EXPECT_FALSE(pageAddress(dir, "RateUs"));
    links(R"(["https://furrow.example"])");
    EXPECT_FALSE(pageAddress(dir, "RateUs"));
}

TEST(GamePagesTest, TheGameShipsItsPrivacyPageAndOpensOnlySafeAddresses) {
    const std::filesystem::path content = FURROW_SOURCE_CONTENT;
    for (const char* page : {"RateUs", "More", "Privacy"}) {
        const std::optional<std::string> address = pageAddress(content, page);
        ASSERT_TRUE(address) << page;
        EXPECT_TRUE(isOpenableAddress(*address)) << *address;
    }
    std::ifstream in(content / "pages" / "privacy.html");
    ASSERT_TRUE(in);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(html.find("collects no"), std::string::npos);
}

} // namespace
