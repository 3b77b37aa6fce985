/*
 * Drives the printer port functions through targets set in MERIDOX_LPT1 and MERIDOX_LPT2: a path,
 * or a command after a bar that gets the bytes on its input. A test sets the variable, asks for
 * the status or writes, then closes the port to end the job. Port state is global, so the fixture
 * resets it after each test.
 */
#include <signal.h>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "platform/printerPorts.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

class PrinterPorts : public ::testing::Test {
  protected:
    TempDir dir;
    void TearDown() override { resetPrinterPorts(); }
};

void print(int port, std::string_view text) {
    for (char c : text) printerPortWrite(port, uint8_t(c));
}

TEST_F(PrinterPorts, PathTargetIsAppended) {
    ScopedEnv lpt("MERIDOX_LPT2", (dir.path + "printer.out").c_str());
    EXPECT_EQ(printerPortStatus(1), PrinterReady);
    print(1, "Seite 1\f");
    printerPortClose(1);
    // The first job is closed, so this one starts anew on the same file; truncating it here would
    // lose page 1.
    print(1, "Seite 2\f");
    printerPortClose(1);
    EXPECT_EQ(dir.read("printer.out"), "Seite 1\fSeite 2\f");
}

TEST_F(PrinterPorts, CommandReceivesTheJobOnItsInput) {
    const std::string target = "|cat > " + dir.path + "job.txt";
    ScopedEnv lpt("MERIDOX_LPT1", target.c_str());
    // These are 15 bytes, the size the loop below waits for, for up to 100 rounds of 10 ms.
    print(0, "Hallo Drucker\r\n");
    printerPortClose(0);
    // The command finishes after its input ended.
    for (int i = 0; i < 100 && dir.read("job.txt").size() < 15; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir.read("job.txt"), "Hallo Drucker\r\n");
}

TEST_F(PrinterPorts, TargetsThatFailAreNotReady) {
    {
        ScopedEnv lpt("MERIDOX_LPT1", (dir.path + "no/such/dir/out").c_str());
        EXPECT_EQ(printerPortStatus(0), PrinterNotReady);
        EXPECT_EQ(printerPortWrite(0, 'x'), PrinterNotReady);
        printerPortClose(0);
    }
    {
        // A command that ends at once: nobody reads, the port is not ready.
        ScopedEnv lpt("MERIDOX_LPT1", "|exit 3");
        printerPortStatus(0);
        uint8_t status = PrinterReady;
        for (int i = 0; i < 200 && status != PrinterNotReady; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            status = printerPortWrite(0, 'x');
        }
        EXPECT_EQ(status, PrinterNotReady);
        printerPortClose(0);
    }
}

TEST_F(PrinterPorts, FullPipeIsBusyWithoutBlockingAndLosesNoByte) {
    // With exec the sleep takes the shell's place, so the SIGKILL below hits the process holding
    // the pipe. It reads nothing, so the pipe fills up.
    ScopedEnv lpt("MERIDOX_LPT1", "|exec sleep 30");
    ASSERT_EQ(printerPortStatus(0), PrinterReady);
    const auto start = std::chrono::steady_clock::now();
    uint8_t status = PrinterReady;
    int sent = 0;
    // The cap of 1048576 bytes ends the loop if the port never turns busy.
    while (status == PrinterReady && sent < 1 << 20) {
        status = printerPortWrite(0, 'x');
        ++sent;
    }
    EXPECT_EQ(status & 0x80, 0);  // busy
    EXPECT_EQ(status & 0x28, 0);  // no error
    EXPECT_EQ(printerPortStatus(0), PrinterBusy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_GE(printerPorts.ports[0].pending.size(), PrinterBufferLimit);
    // The command dies: the port is not ready, and the job ends at once.
    kill(printerPorts.ports[0].child, SIGKILL);
    for (int i = 0; i < 200 && status != PrinterNotReady; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status = printerPortStatus(0);
    }
    EXPECT_EQ(status, PrinterNotReady);
    printerPortClose(0);
    // Far below the 30 seconds of the sleep: closing must not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

}  // namespace
