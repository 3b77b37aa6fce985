// Printer driver files: what counts as a driver, loading into a table of
// its own, saving.
#include <gtest/gtest.h>

#include "command/messageNumbers.h"
#include "tests/print/printFixture.h"

namespace {

// A driver file is a length byte 6 with six letters, 18 codes each led by its length byte, then
// two flag bytes.
std::string image(std::string codes, std::string flags) { return "\x06PRTDEF" + codes + flags; }
const std::string EmptyCodes(18, '\0');

struct ImageCase {
    const char* name;
    std::string bytes;
    bool valid;
};

class DriverImages : public PrintFixture, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(DriverImages, TakeEffectOnlyWhenComplete) {
    const ImageCase& c = GetParam();
    // A code set beforehand shows whether a refused file has overwritten part of the table.
    printerDriver.driverCodes[1] = {"alt", "ALT"};
    const PrinterDriver before = printerDriver;
    dir.write("t.trb", c.bytes);
    EXPECT_EQ(loadDriverFile(dir.path + "t.trb", printerDriver), c.valid);
    EXPECT_EQ(shownMessage(Msg::InvalidPrinterDriver), !c.valid);
    if (!c.valid) {
        EXPECT_EQ(printerDriver.driverCodes, before.driverCodes);
    }
}

// Among the refused files, 0x21 announces 33 bytes where 32 is the longest, 0x05 announces five
// where two follow, and a flag of 2 is neither 0 nor 1. The 17 zero bytes after the long code keep
// that file complete otherwise.
INSTANTIATE_TEST_SUITE_P(
    Files, DriverImages,
    ::testing::Values(ImageCase{"AllEmpty27Bytes", image(EmptyCodes, std::string(2, '\0')), true},
                      ImageCase{"WrongSignature", "\x06PRTDEX" + EmptyCodes + std::string(2, '\0'), false},
                      ImageCase{"Empty", "", false}, ImageCase{"NoFlags", image(EmptyCodes, ""), false},
                      ImageCase{"OneFlag", image(EmptyCodes, std::string(1, '\0')), false},
                      ImageCase{"FlagOutOfRange", image(EmptyCodes, std::string("\x02\x00", 2)), false},
                      ImageCase{"CodeTooLong",
                                image("\x21" + std::string(33, 'x') + std::string(17, '\0'), std::string(2, '\0')),
                                false},
                      ImageCase{"CodeCutShort",
                                image("\x05"
                                      "ab",
                                      ""),
                                false},
                      ImageCase{"LongestCodes",
                                image(
                                    [] {
                                        std::string codes;
                                        // 0x20 is the length, 32; the letters a to r keep the 18
                                        // codes apart.
                                        for (int i = 0; i < 18; ++i) codes += "\x20" + std::string(32, char('a' + i));
                                        return codes;
                                    }(),
                                    std::string("\x01\x01", 2)),
                                true}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(PrintFixture, ADriverSavedLoadsBackTheSame) {
    PrinterDriver d;
    d.driverCodes[0] = {std::string("\x1B@", 2), std::string("\x1B@", 2)};
    // The explicit length keeps the zero byte at the end, which a plain literal would lose. It
    // survives the file because codes are stored by length.
    d.driverCodes[3] = {std::string("\x1B-\x01", 3), std::string("\x1B-\0", 3)};
    d.driverCodes[8] = {"x", "y"};
    d.formFeedAfterFooter = true;
    d.singleSheets = true;
    ASSERT_TRUE(saveDriverFile(dir.path + "d.trb", d));
    PrinterDriver back;
    ASSERT_TRUE(loadDriverFile(dir.path + "d.trb", back));
    EXPECT_EQ(back.driverCodes, d.driverCodes);
    EXPECT_TRUE(back.formFeedAfterFooter);
    EXPECT_TRUE(back.singleSheets);
    // Signature 7, length bytes 18, codes 2 + 2, 3 + 3 and 1 + 1, flags 2: 39 bytes. An empty code
    // still costs its length byte.
    EXPECT_EQ(dir.read("d.trb").size(), size_t(7 + 18 + 2 + 2 + 3 + 3 + 1 + 1 + 2));
}

TEST_F(PrintFixture, TheShippedDriversAreValid) {
    // The drivers are looked for beside the program. Without a slash rfind gives npos, and npos +
    // 1 is 0, so the folder is empty and the current one is used.
    const std::string folder = std::string(MERIDOX_BINARY).substr(0, std::string(MERIDOX_BINARY).rfind('/') + 1);
    PrinterDriver plain, escp;
    ASSERT_TRUE(loadDriverFile(folder + "MERIDOX.TRB", plain));
    ASSERT_TRUE(loadDriverFile(folder + "ESCP.TRB", escp));
    EXPECT_TRUE(driverIsPlain(plain));
    // The literal is split because E is a hex digit and would otherwise become part of the escape;
    // the 5 below likewise.
    EXPECT_EQ(escp.driverCodes[1][0],
              "\x1B"
              "E");
    EXPECT_EQ(escp.driverCodes[7][1],
              "\x1B"
              "5");
}

}  // namespace
