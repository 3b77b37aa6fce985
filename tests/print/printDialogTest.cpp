// The print dialog as a user meets it: ^K^P, letters and Enter on its rows,
// the checks before a job, a job through it to a file.
#include <gtest/gtest.h>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "platform/cp437.h"
#include "print/printDialog.h"
#include "print/printEngine.h"
#include "print/printerDriver.h"
#include "tests/support/harness.h"

namespace {

bool onScreen(const Harness& h, std::string_view text) {
    return h.screenDump().find(cp437ToUtf8(text)) != std::string::npos;
}

TEST(PrintDialog, RowsStandInTheirPlaces) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^K^P");
    EXPECT_NE(h.row(8).find("Drucker Einstellung"), std::string::npos);
    EXPECT_EQ(h.row(9).substr(10, 22), "  Beginnen mit DRUCKEN");
    EXPECT_EQ(h.row(10).substr(12, 14), "Name der Datei");
    EXPECT_EQ(h.row(10).substr(36, 9), h.path("brief.txt").substr(0, 9));
    EXPECT_EQ(h.row(11).substr(9, 3), "\xCC\xCD\xCD");  // a separator
    EXPECT_EQ(h.row(12).substr(36, 3), " AN");
    EXPECT_EQ(h.row(18).substr(36, 4), "LPT1");
    h.keys("<Esc>");
    EXPECT_EQ(h.row(3).substr(0, 5), "Hallo");
}

TEST(PrintDialog, PageNumbersAreCheckedAsTheyAreEnteredAndBeforeTheJob) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^K^PE5<Enter>L3<Enter>");
    EXPECT_EQ(printSettings.firstPage, 5);
    EXPECT_EQ(printSettings.lastPage, 3);
    h.keys("B");
    EXPECT_TRUE(onScreen(h, messageText(Msg::FirstPageAfterLastPage)));
    // A message box takes no keys typed ahead: one key at a time.
    h.keys("<Esc>");
    h.keys("E5000<Enter>");
    EXPECT_TRUE(onScreen(h, messageText(Msg::ValidPageNumbers)));
    h.keys("<Esc>");
    h.keys("E0<Enter>");
    EXPECT_EQ(printSettings.firstPage, 5);
    EXPECT_FALSE(onScreen(h, messageText(Msg::ValidPageNumbers)));
    h.keys("E-4<Enter>");
    EXPECT_EQ(printSettings.firstPage, 1);
}

TEST(PrintDialog, AModifiedTextMustBeSavedFirst) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("x^K^PB");
    EXPECT_TRUE(onScreen(h, messageText(Msg::SaveBeforePrinting)));
}

TEST(PrintDialog, LettersOpenTheirRowsAtOnce) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^K^PW");
    EXPECT_TRUE(onScreen(h, messageText(Msg::PdfFilePrompt)));
    h.keys("<Esc>D");
    EXPECT_TRUE(onScreen(h, messageText(Msg::PrinterCodesTitle)));
    // Initialisierung: two bytes typed into the code editor.
    h.keys("<Enter>");
    EXPECT_TRUE(onScreen(h, messageText(Msg::Initialisation)));
    h.keys("AB<Enter><Esc>");
    EXPECT_EQ(printerDriver.driverCodes[0][0], "AB");
}

TEST(PrintDialog, AJobToAFileRunsInTheBackgroundAndEnds) {
    Harness h({"brief.txt"}, {{"brief.txt", "@HE Brief\r\n@MB 0\r\nHallo\r\n"}});
    h.keys("^K^PA<Enter>");
    EXPECT_TRUE(onScreen(h, messageText(Msg::OutputFileLabel)));
    h.keys("aus.prn<Enter>B");
    EXPECT_FALSE(printingActive());
    EXPECT_EQ(h.readFile("aus.prn"), " Brief\r\n\r\n\r\nHallo\r\n\x1A");
    // The same again: the output exists, so the dialog asks first.
    h.keys("^K^PB");
    EXPECT_TRUE(onScreen(h, messageText(Msg::OverwriteFileQuestion)));
    h.keys("N<Esc>");
}

TEST(PrintDialog, TheOutputMayNotBeThePrintFile) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^K^PA<Enter>brief.txt<Enter>B");
    EXPECT_TRUE(onScreen(h, messageText(Msg::OutputIsPrintFile)));
    EXPECT_EQ(h.readFile("brief.txt"), "Hallo\r\n");
}

}  // namespace
