/*
 * Makes the bytes of page headers and footers. expandHeaderFooter replaces the marks in a text,
 * footerLineText chooses between footer text and a bare page number, and buildPageBlock sets one
 * line among blank ones. The last takes PageBlock::text as it stands, so expansion has to come
 * first.
 */
#include "print/headerFooter.h"

#include "core/line.h"

namespace meridox {

namespace {

constexpr size_t MaxExpandedText = 255;
constexpr uint8_t PageNumberMark = '#';
constexpr uint8_t TakeNextAsIs = '\\';
constexpr uint8_t EvenPageShift = 0x0B;  // Ctrl-K
constexpr std::string_view LineEnd = "\r\n";
constexpr char FormFeed = '\f';

}  // namespace

std::string expandHeaderFooter(std::string_view text, int page, const PrinterDriver& driver) {
    std::string out;
    std::array<int, DriverCodePairs> on{};
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        const int cls = fontClassOf[c];
        if (cls >= FirstFontPair && cls <= LastFontPair) {
            // The array holds the index of each class's next code: CodeOn at first, then CodeOff,
            // and so on in turn.
            out += driver.driverCodes[size_t(cls)][size_t(on[size_t(cls)])];
            on[size_t(cls)] ^= 1;
        } else if (c == PageNumberMark) {
            out += std::to_string(page);
        } else if (c == TakeNextAsIs) {
            if (++i < text.size()) out.push_back(text[i]);
        } else if (c == EvenPageShift) {
            if (page % 2 == 0)
                while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
        } else {
            out.push_back(char(c));
        }
    }
    if (out.size() > MaxExpandedText) out.resize(MaxExpandedText);
    return out;
}

std::string footerLineText(const PrintLayout& layout, const PrinterDriver& driver) {
    if (!layout.footerText.empty()) return expandHeaderFooter(layout.footerText, layout.printPageNumber, driver);
    if (!layout.pageNumbersOn) return {};
    const std::string number = std::to_string(layout.printPageNumber);
    // Column 253 with page 100 comes to 256 and gives an empty line; page 99 comes to 255 and is
    // kept.
    if (layout.pageNumberColumn + int(number.size()) > int(MaxExpandedText)) return {};
    // Column 0 has no place on the line: the number starts in column 1.
    const int blanks = layout.pageNumberColumn > 1 ? layout.pageNumberColumn - 1 : 0;
    return std::string(size_t(blanks), ' ') + number;
}

bool buildPageBlock(const PageBlock& block, const std::array<uint8_t, DriverCodePairs>& printerAttributes,
                    const PrinterDriver& driver, std::string& out) {
    out.clear();
    // An empty range, as in a default PageBlock (1 to 0), succeeds with no bytes.
    if (block.firstLine > block.lastLine) return true;
    const auto attributeCodes = [&](int which) {
        for (int n = FirstFontPair; n <= LastFontPair; ++n)
            if (printerAttributes[size_t(n)]) out += driver.driverCodes[size_t(n)][size_t(which)];
    };
    attributeCodes(CodeOff);
    for (int line = block.firstLine; line <= block.lastLine; ++line) {
        if (line == block.textLine) out += block.text;
        // The last line's end waits until the attributes are on again, as a form feed may replace
        // it.
        if (line != block.lastLine) out += LineEnd;
        // Checked inside the loop too, so that a very long range stops early.
        if (out.size() > MaxPageBlock) return false;
    }
    attributeCodes(CodeOn);
    if (block.endsWithFormFeed) out.push_back(FormFeed);
    else out += LineEnd;
    return out.size() <= MaxPageBlock;
}

}  // namespace meridox
