/*
 * Checks which addresses may be opened and how page names from links.json turn into such
 * addresses. A name is looked up by `pageAddress`, which gives an https address or a file address
 * inside the content folder, or nothing. `isOpenableAddress` decides on the finished address, and
 * `openLink` applies that decision before it calls the opener. The fixtures build real folders on
 * disk, because the rules about paths and symbolic links depend on the file system.
 */
#include "menu/MenuPages.h"
#include "platform/Links.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace furrow;

namespace {

class LinksTest : public ::testing::Test {
  protected:
    // The secret file lies beside the content folder, not in it. It can be named by a path with
    // ".." and is also the target of a link inside the folder, so both ways out can be tried.
    LinksTest() {
        std::filesystem::create_directories(content / "pages");
        std::ofstream(content / "pages" / "privacy.html") << "<p>ours</p>";
        std::ofstream(folder.path() / "secret.txt") << "not ours";
        std::filesystem::create_symlink(folder.path() / "secret.txt",
                                        content / "pages" / "link.html");
    }
    // `content` is initialised from `folder`, so `folder` has to be declared first.
    test::TempFolder folder;
    std::filesystem::path content = folder.path() / "content";
};

TEST_F(LinksTest, OnlyHttpsAndFilesOfTheContentFolderAreOpenable) {
    const std::string inside = "file://" + content.string();
    struct Case {
        std::string address;
        bool openable;
    };
    // Paths are judged after percent decoding: %70 is "p" and stays inside, while %2e%2e is ".."
    // and leads out. A cut-off or non-hexadecimal escape and an encoded zero byte are refused. A
    // file need not exist to be accepted, but the folder itself is no page. Schemes are matched in
    // lower case only, and blanks or line breaks refuse an address even when it begins with https.
    for (const Case& c : {
             Case{"https://furrow.example/rate", true},
             Case{inside + "/pages/privacy.html", true},
             Case{fileAddress(content / "pages" / "privacy.html"), true},
             Case{inside + "/pages/%70rivacy.html", true},
             Case{inside + "/pages/missing.html", true},
             Case{"file:///etc/passwd", false},
             Case{"file://" + folder.path().string() + "/secret.txt", false},
             Case{inside + "/../secret.txt", false},
             Case{inside + "/%2e%2e/secret.txt", false},
             Case{inside + "/pages/link.html", false}, // a link that leads out
             Case{inside, false},
             Case{inside + "/pages/privacy.html%00.txt", false},
             Case{inside + "/pages/%7", false},
             Case{inside + "/pages/%zz", false},
             Case{"file:pages/privacy.html", false},
             Case{"http://furrow.example", false},
             Case{"HTTPS://furrow.example", false},
             Case{"javascript:alert(1)", false},
             Case{"ftp://host/file", false},
             Case{"--help", false},
             Case{"https://", false},
             Case{"file://", false},
             Case{"https://a b", false},
             Case{"https://host/\nxdg", false},
             Case{"", false},
             Case{" https://furrow.example", false},
         })
        EXPECT_EQ(isOpenableAddress(c.address, content), c.openable) << '"' << c.address << '"';
}

TEST_F(LinksTest, RefusedAddressesNeverReachTheOpenerAndLeaveOneLogLine) {
    std::vector<std::string> opened;
    setLinkOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    EXPECT_TRUE(openLink("https://furrow.example/rate", content));
    // Counted after the accepted address, so the two lines expected below belong to the two
    // refusals.
    const std::size_t lines = test::logged().size();
    EXPECT_FALSE(openLink("http://furrow.example/rate", content));
    EXPECT_FALSE(openLink("file:///etc/passwd\nmore", content));
    // The opener holds a reference to the local `opened`, so it is replaced before that vector
    // goes away.
    setLinkOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://furrow.example/rate"}));
    ASSERT_EQ(test::logged().size(), lines + 2);
    // The second refused address contains a line break; its log entry must not carry it over, or
    // one refusal would look like two lines.
    EXPECT_EQ(test::logged()[lines + 1].find('\n'), std::string::npos) << "one line per refusal";
}

class PagesTest : public ::testing::Test {
  protected:
    PagesTest() {
        // Process number and test name together keep the folder apart from those of other tests,
        // also when several test processes run at once.
        dir = std::filesystem::temp_directory_path() /
              ("furrow-pages-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "pages");
    }
    ~PagesTest() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before `pageAddress` reads it.
    void links(const std::string& json) { std::ofstream(dir / "links.json") << json; }
    std::filesystem::path dir;
};

TEST_F(PagesTest, AShippedPageBecomesAFileAddressInsideTheFolder) {
    links(R"({"RateUs": "https://furrow.example/rate", "Privacy": "pages/our privacy.html",
              "Escape": "../outside.html", "Root": "/etc/passwd", "Number": 3,
              "AnyFile": "file:///etc/passwd", "Plain": "http://furrow.example"})");
    EXPECT_EQ(pageAddress(dir, "RateUs"), "https://furrow.example/rate");
    const std::optional<std::string> privacy = pageAddress(dir, "Privacy");
    ASSERT_TRUE(privacy);
    // A relative page is joined to the absolute folder and its blank encoded as %20; the next
    // check shows that the result passes the address rules.
    EXPECT_EQ(*privacy,
              "file://" + std::filesystem::absolute(dir).string() + "/pages/our%20privacy.html");
    EXPECT_TRUE(isOpenableAddress(*privacy, dir));
    // "More" has no entry and "Number" is not a string. The others are strings, but lead out of
    // the folder or use an address that is not openable.
    for (const char* refused : {"Escape", "Root", "Number", "More", "AnyFile", "Plain"})
        EXPECT_FALSE(pageAddress(dir, refused)) << refused;
}

TEST_F(PagesTest, AMissingOrMalformedFileGivesNoAddress) {
    EXPECT_FALSE(pageAddress(dir, "RateUs"));
    // Three failures end alike: no file, text that is not JSON, and valid JSON whose top level is
    // a list instead of an object.
    links("{ not json");
    EXPECT_FALSE(pageAddress(dir, "RateUs"));
    links(R"(["https://furrow.example"])");
    EXPECT_FALSE(pageAddress(dir, "RateUs"));
}

TEST(GamePagesTest, TheGameShipsItsPrivacyPageAndOpensOnlySafeAddresses) {
    // The path comes from a macro and points to the game's own content, so changing links.json or
    // the privacy page there can fail this test.
    const std::filesystem::path content = FURROW_SOURCE_CONTENT;
    for (const char* page : {"RateUs", "More", "Privacy"}) {
        const std::optional<std::string> address = pageAddress(content, page);
        ASSERT_TRUE(address) << page;
        EXPECT_TRUE(isOpenableAddress(*address, content)) << *address;
    }
    std::ifstream in(content / "pages" / "privacy.html");
    ASSERT_TRUE(in);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(html.find("collects no"), std::string::npos);
}

} // namespace
