// What a print spooler gets from a job: UTF-8, LF, form feeds between pages.
#include <gtest/gtest.h>

#include "tests/print/printFixture.h"
#include "print/spoolerText.h"

namespace {

std::string convert(std::string_view bytes, bool utf8, std::vector<size_t> pageEnds = {}) {
    SpoolerText s;
    s.active = true;
    s.utf8Text = utf8;
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (size_t at : pageEnds)
            if (at == i) spoolerPageBreak(s);
        spoolerByte(s, uint8_t(bytes[i]), out);
    }
    spoolerFinish(s, out);
    return out;
}

TEST(SpoolerText, CodePage437BecomesUtf8WithLineFeeds) {
    EXPECT_EQ(convert("Gr\x81\xE1"
                      "e\r\n\x84\x94\r\n",
                      false),
              "Grüße\näö\n");
    EXPECT_EQ(convert("Grüße €\r\n", true), "Grüße €\n");
}

TEST(SpoolerText, PagesAreSeparatedByFormFeedsWithoutTrailingBlankLines) {
    // Blank lines and blanks before a page end are dropped; the last page
    // gets no form feed; a lone CR stays.
    EXPECT_EQ(convert("a\r\n  \r\n\r\n\fb\r\n\r\n\f", false), "a\fb");
    EXPECT_EQ(convert("a\r\n\r\nb\r\n", false, {5}), "a\fb\n");
    EXPECT_EQ(convert("x\ry", false), "x\ry");
}

TEST_F(PrintFixture, ThePlainDriverSendsTextToACommandPort) {
    const std::string target = "|cat > " + dir.path + "spool.txt";
    ScopedEnv lpt("MERIDOX_LPT1", target.c_str());
    pages(6, 1, 1);
    print(
        "@HE Gr\x81\xE1"
        "e\r\n@FO Seite #\r\neins\r\nzwei\r\ndrei\r\nvier\r\nf\x81nf\r\n",
        false);
    std::string spooled;
    for (int i = 0; i < 200 && spooled.find("Seite 2") == std::string::npos; ++i) {
        usleep(10000);
        spooled = dir.read("spool.txt");
    }
    EXPECT_EQ(spooled, " Grüße\neins\nzwei\ndrei\nvier\n Seite 1\f Grüße\nfünf\n\n\n\n Seite 2\n");
}

}  // namespace
