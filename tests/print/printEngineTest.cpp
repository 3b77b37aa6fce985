// Print jobs from file to output: formatting, page blocks, dot commands,
// page range, attributes around the blocks, the engine's errors.
#include <gtest/gtest.h>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "platform/printerPorts.h"
#include "tests/print/printFixture.h"

namespace {

struct JobCase {
    const char* name;
    int pageLength, top, bottom;
    int firstPage, lastPage;
    std::string file;
    std::string expected;
};

class PrintedPages : public PrintFixture, public ::testing::WithParamInterface<JobCase> {};

TEST_P(PrintedPages, AreLaidOutAsTheDotCommandsSay) {
    const JobCase& c = GetParam();
    pages(c.pageLength, c.top, c.bottom);
    printSettings.firstPage = c.firstPage;
    printSettings.lastPage = c.lastPage;
    EXPECT_EQ(print(c.file), c.expected);
}

const std::string Eof = "\x1A";

INSTANTIATE_TEST_SUITE_P(
    Jobs, PrintedPages,
    ::testing::Values(
        // The last page is filled with blank lines up to the footer and the
        // rest of the footer block.
        JobCase{"EndMidPage", 8, 1, 2, 1, 4095, "@HE Kopf\r\n@FO Seite #\r\na\r\nb\r\n",
                " Kopf\r\na\r\nb\r\n\r\n\r\n\r\n Seite 1\r\n\r\n" + Eof},
        // Text that ends at a page end: the end of the file starts its footer
        // block on the next page, which gets its header first.
        JobCase{"EndAtPageEnd", 6, 1, 1, 1, 4095, "@HE K\r\n@FO F#\r\n1\r\n2\r\n3\r\n4\r\n",
                " K\r\n1\r\n2\r\n3\r\n4\r\n F1\r\n K\r\n\r\n\r\n\r\n\r\n\r\n F2\r\n" + Eof},
        // PA at the top of the text gives an empty first page.
        JobCase{"NewPageFirst", 4, 1, 1, 1, 4095, "@HE H\r\n@FO #\r\n@PA\r\nx\r\n",
                " H\r\n\r\n\r\n 1\r\n H\r\nx\r\n\r\n 2\r\n" + Eof},
        // Pages 1 and 2 are counted, not printed; the end lies on page 4.
        JobCase{"PageRange3To3", 4, 0, 1, 3, 3, "@FO #\r\n" + numberedLines(9),
                "Zeile 7\r\nZeile 8\r\nZeile 9\r\n 3\r\n"},
        // Unix line ends: a dot command on a later line is still one, and
        // the first page number comes from it.
        JobCase{"DotCommandsInAUnixText", 4, 0, 1, 1, 4095, "a\n@PN 7\n@fo #\nb\n", "a\nb\n\r\n 7\r\n" + Eof},
        // A dot command cut by the end of the file takes nothing of what
        // the end queues.
        JobCase{"DotCommandAtTheEnd", 3, 0, 1, 1, 4095, "x\r\n@FO z", "x\r\n\r\n z\r\n" + Eof},
        // Numbers out of range and unknown commands change nothing; PO and PC
        // move the lines and the page number.
        JobCase{"OffsetAndNumberColumn", 4, 0, 1, 1, 4095, "@PL abc\r\n@XY 3\r\n@PO 2\r\n@PC 5\r\n@PG\r\na\r\n",
                "  a\r\n  \r\n  \r\n      1\r\n  " + Eof},
        // A header on even pages loses the blanks after Ctrl-K.
        JobCase{"EvenPagesShiftLeft", 3, 1, 0, 1, 4095, "@HE\x0B   #\r\na\r\nb\r\nc\r\nd\r\n",
                "   1\r\na\r\nb\r\n2\r\nc\r\nd\r\n   3\r\n" + Eof}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(PrintFixture, FormattingOffCopiesTheFileWithCtrlZOnlyToAFile) {
    printSettings.formatting = false;
    printerDriver.driverCodes[1] = {"<B>", "</B>"};
    const std::string file =
        "@PA\r\n\x02"
        "fett\x02\r\n" +
        numberedLines(70);
    EXPECT_EQ(print(file), file + Eof);
    EXPECT_EQ(print(file, false), file);
}

TEST_F(PrintFixture, AttributesAreSwitchedOffAroundTheFooter) {
    printerDriver.driverCodes[1] = {"<B>", "</B>"};
    pages(4, 0, 1);
    EXPECT_EQ(print("@FO #\r\n\x02"
                    "a\r\nb\r\nc\r\nd\x02\r\n"),
              "<B>a\r\nb\r\nc\r\n</B> 1<B>\r\nd</B>\r\n\r\n\r\n 2\r\n" + Eof);
}

TEST_F(PrintFixture, InitialisationAndResetCodesFrameTheJob) {
    printerDriver.driverCodes[0] = {"[init]", "[reset]"};
    pages(3, 0, 0);
    EXPECT_EQ(print("a\r\n"), "[init]a\r\n[reset]" + Eof);
}

TEST_F(PrintFixture, ABlockOverItsBufferEndsTheJob) {
    printerDriver.driverCodes[1] = {std::string(32, 'B'), std::string(32, 'b')};
    pages(384, 0, 383);
    const std::string out = print("@FO " + std::string(254, 'y') + "\r\n\x02x");
    EXPECT_TRUE(shownMessage(Msg::PrintCodeStackOverflow));
    EXPECT_EQ(out, std::string(32, 'B') + "x");
}

TEST_F(PrintFixture, AShortWriteToTheOutputIsAWriteError) {
    // The full device takes nothing: Enter tries again, Esc gives up.
    replies({"\r", "\x1b"});
    dir.write("job.txt", numberedLines(3));
    printSettings.printFileName = dir.path + "job.txt";
    printSettings.outputFileName = "/dev/full";
    printSettings.toFile = true;
    ASSERT_TRUE(startPrintJob());
    editor.printing = true;
    for (int guard = 0; editor.printing && guard < 100; ++guard) printSlice(PrintUntilKey);
    EXPECT_FALSE(editor.printing);
    EXPECT_GE(waits(), 2);
    EXPECT_TRUE(shownMessage(Msg::PrintFileWriteError));
}

// The printer is switched on while its question waits.
std::string screenAtQuestion;
void switchPrinterOn() {
    screenAtQuestion = EditorTest::screen().text();
    headlessSetPrinterStatus(0, PrinterReady);
    EditorTest::pushKeys("\r");
}

TEST_F(PrintFixture, APrinterSwitchedOffAsksAtOnceAndEnterTriesAgain) {
    pages(66, 0, 0);
    headlessSetPrinterStatus(0, PrinterNotReady);
    headlessSetIdleHook(switchPrinterOn);
    EXPECT_EQ(print("Hallo\r\n", false), "Hallo\r\n");
    EXPECT_EQ(waits(), 0);  // the hook answered, not the fixture
    EXPECT_NE(screenAtQuestion.find(messageText(Msg::PrinterNotReady)), std::string::npos);
}

// The printer is a command that dies before the job is through: the
// printer is not ready, Esc ends the job, and the print file stays whole.
TEST_F(PrintFixture, APrinterCommandThatDiesAsksAndEscEndsTheJob) {
    ScopedEnv lpt("MERIDOX_LPT1", "|exit 3");
    pages(66, 0, 0);
    // More than a pipe holds, so that the job outlives the command.
    const std::string job = numberedLines(20000);
    dir.write("job.txt", job);
    printSettings.printFileName = dir.path + "job.txt";
    printSettings.toFile = false;
    printSettings.port = 0;
    replies({"\r", "\x1b"});
    ASSERT_TRUE(startPrintJob());
    editor.printing = true;
    for (int guard = 0; editor.printing && guard < 100000; ++guard) printSlice(PrintUntilKey);
    EXPECT_FALSE(editor.printing);
    EXPECT_TRUE(shownMessage(Msg::PrinterNotReady));
    EXPECT_EQ(dir.read("job.txt"), job);
}

TEST_F(PrintFixture, APrinterOutOfPaperStopsTheJobOnEsc) {
    headlessSetPrinterStatus(0, 0x28);
    dir.write("job.txt", "x\r\n");
    printSettings.printFileName = dir.path + "job.txt";
    ASSERT_TRUE(startPrintJob());
    editor.printing = true;
    printSlice(PortSliceSize);
    EXPECT_FALSE(editor.printing);
    EXPECT_TRUE(shownMessage(Msg::PrinterOutOfPaper));
    EXPECT_EQ(headlessPrinterOutput(0), "");
}

TEST_F(PrintFixture, SingleSheetsAskForPaperBeforeEveryLaterPageEvenOutsideTheRange) {
    printerDriver.singleSheets = true;
    pages(3, 0, 1);
    printSettings.firstPage = printSettings.lastPage = 3;
    replies({"\r", "\r", "\r"});
    const std::string out = print("@FO #\r\n" + numberedLines(6), false);
    EXPECT_EQ(out, "Zeile 5\r\nZeile 6\r\n 3\r\n");
    EXPECT_EQ(waits(), 3);  // before pages 2, 3 and 4
    EXPECT_TRUE(shownMessage(Msg::InsertPaperQuestion));
}

TEST_F(PrintFixture, AnOpenErrorKeepsTheJobFromStarting) {
    printSettings.printFileName = dir.path + "fehlt.txt";
    EXPECT_FALSE(startPrintJob());
    EXPECT_TRUE(shownMessage(Msg::FileNotFound));
    dir.write("job.txt", "x");
    printSettings.printFileName = dir.path + "job.txt";
    printSettings.toFile = true;
    printSettings.outputFileName = dir.path + "kein/ordner.prn";
    EXPECT_FALSE(startPrintJob());
    EXPECT_TRUE(shownMessage(Msg::PathNotFound));
}

}  // namespace
