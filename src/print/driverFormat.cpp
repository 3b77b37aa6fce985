/*
 * Converts a PrinterDriver to the bytes of a driver file and back. Both directions must walk
 * driverCodes in the same order, since a record carries its length but no pair number.
 */
#include "print/driverFormat.h"

namespace meridox {

std::string driverFileImage(const PrinterDriver& driver) {
    std::string image(DriverSignature);
    for (const auto& pair : driver.driverCodes) {
        for (const std::string& code : pair) {
            // A longer code is cut to 32 bytes, because readDriverImage rejects a larger length
            // byte.
            const size_t n = code.size() < size_t(MaxDriverCodeLength) ? code.size() : size_t(MaxDriverCodeLength);
            image.push_back(char(n));
            image.append(code, 0, n);
        }
    }
    image.push_back(char(driver.formFeedAfterFooter ? 1 : 0));
    image.push_back(char(driver.singleSheets ? 1 : 0));
    return image;
}

DriverImage readDriverImage(std::string_view bytes, PrinterDriver& into) {
    if (bytes.substr(0, DriverSignature.size()) != DriverSignature) return DriverImage::WrongSignature;
    PrinterDriver read;
    size_t at = DriverSignature.size();
    for (auto& pair : read.driverCodes) {
        for (std::string& code : pair) {
            if (at >= bytes.size()) return DriverImage::Damaged;
            const size_t n = uint8_t(bytes[at++]);
            // The position never passes the end, so the subtraction cannot wrap. With 5 bytes
            // left, a length byte of 6 means damage.
            if (n > size_t(MaxDriverCodeLength) || bytes.size() - at < n) return DriverImage::Damaged;
            code.assign(bytes.substr(at, n));
            at += n;
        }
    }
    // Bytes after the two flags are not looked at and do not make the image damaged.
    if (bytes.size() - at < 2) return DriverImage::Damaged;
    const uint8_t formFeed = uint8_t(bytes[at]);
    const uint8_t sheets = uint8_t(bytes[at + 1]);
    if (formFeed > 1 || sheets > 1) return DriverImage::Damaged;
    read.formFeedAfterFooter = formFeed == 1;
    read.singleSheets = sheets == 1;
    into = read;
    return DriverImage::Valid;
}

bool driverIsPlain(const PrinterDriver& driver) {
    for (const auto& pair : driver.driverCodes)
        for (const std::string& code : pair)
            if (!code.empty()) return false;
    return true;
}

}  // namespace meridox
