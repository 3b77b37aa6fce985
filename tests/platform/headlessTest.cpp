/*
 * Drives console input, the clock, the emergency stop, the printers and program runs on a host
 * without screen or keyboard. Tests push keys in, call the ordinary console functions and then
 * look at the captured output and at a clock that is stepped by waits instead of real time. Keys,
 * hooks, clock and captures are shared by the process, so the fixture resets them before and after
 * each test.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/host.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

using namespace std::string_view_literals;

int idleCalls = 0;
// The key left behind is what lets a wait without a limit return.
void idleGivesKey() {
    ++idleCalls;
    headlessPushKeys("z");
}

int emergencies = 0;
void onEmergency() { ++emergencies; }
int stopCode = 0;
void onStop(int code) { stopCode = code; }

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        idleCalls = emergencies = stopCode = 0;
        headlessSetIdleHook(idleGivesKey);
        headlessSetStopHook(onStop);
        headlessReset();
    }
    // The hooks point to functions of these tests and would otherwise still be called in later
    // ones.
    void TearDown() override {
        headlessSetIdleHook(nullptr);
        headlessSetStopHook(nullptr);
        setEmergencyHandler(nullptr);
        headlessReset();
    }
};

TEST_F(Headless, KeysArriveInOrderAndIdleHookRunsWhenNoneAreLeft) {
    // The sv suffix keeps the zero byte, which would end a C string after 'a'. F1 then takes two
    // reads, 0 and 3Bh.
    headlessPushKeys("a\0\x3B"sv);
    EXPECT_EQ(headlessKeysLeft(), 3u);
    ASSERT_TRUE(consoleKeyPressed());
    EXPECT_EQ(consoleReadKey(), 'a');
    EXPECT_EQ(consoleReadKey(), 0);
    EXPECT_EQ(consoleReadKey(), 0x3B);
    EXPECT_FALSE(consoleKeyPressed());
    waitForInput(-1);
    EXPECT_EQ(idleCalls, 1);
    EXPECT_EQ(consoleReadKey(), 'z');
    // Without a hook a script that ran out fails the test, it does not hang.
    headlessSetIdleHook(nullptr);
    EXPECT_THROW(waitForInput(-1), HeadlessOutOfKeys);
}

TEST_F(Headless, TimedWaitsStepTheClock) {
    EXPECT_EQ(clockMilliseconds(), 0);
    // With no key waiting, a timed wait moves the clock by its whole length and leaves the idle
    // hook alone, although the fixture has set one.
    waitForInput(30);
    EXPECT_EQ(clockMilliseconds(), 30);
    delayMilliseconds(200);
    EXPECT_EQ(clockMilliseconds(), 230);
    headlessAdvanceClock(70);
    EXPECT_EQ(clockMilliseconds(), 300);
    headlessPushKeys("k");
    waitForInput(500);  // a key is waiting: no time passes
    EXPECT_EQ(clockMilliseconds(), 300);
    EXPECT_EQ(idleCalls, 0);
}

TEST_F(Headless, EmergencyRunsTheHandlerThenStops) {
    setEmergencyHandler(onEmergency);
    headlessPushKeys("x");
    headlessRequestEmergency();
    // A request is acted on when the console is next polled; the answer about keys does not matter
    // here.
    consoleKeyPressed();
    EXPECT_EQ(emergencies, 1);
    EXPECT_EQ(stopCode, 143);
    consoleKeyPressed();
    EXPECT_EQ(emergencies, 1);  // once per request
    headlessRequestEmergency();
    waitForInput(10);
    EXPECT_EQ(emergencies, 2);
}

TEST_F(Headless, ConsoleAndPrinterCaptures) {
    consoleWrite("Grüße\r\n"_cp);
    EXPECT_EQ(headlessConsoleOutput(),
              "Gr\x81\xE1"
              "e\r\n");
    Registers r;
    r.ax = 0x0041;  // print 'A' on LPT1
    r.dx = 0;
    printerInterrupt(r);
    EXPECT_EQ(r.ah(), 0x90);
    headlessSetPrinterStatus(1, 0x08);
    // AH = 0 prints the character in AL, here 'B'. DX counts printers from 0, so this goes to the
    // one just given status 08h.
    r.ax = 0x0042;
    r.dx = 1;
    printerInterrupt(r);
    EXPECT_EQ(r.ah(), 0x08);
    r.ax = 0x0200;
    r.dx = 1;
    printerInterrupt(r);
    EXPECT_EQ(r.ah(), 0x08);
    EXPECT_EQ(headlessPrinterOutput(0), "A");
    EXPECT_EQ(headlessPrinterOutput(1), "");  // a printer that is off takes nothing
    mouseReporting(true);
    EXPECT_TRUE(headlessMouseReporting());
    headlessReset();
    EXPECT_EQ(headlessConsoleOutput(), "");
    EXPECT_EQ(headlessPrinterOutput(0), "");
    EXPECT_FALSE(headlessMouseReporting());
}

TEST_F(Headless, ProgramsRunWithTheirOutputCaptured) {
    ScopedEnv comspec("COMSPEC", nullptr);
    ScopedEnv shell("SHELL", "/bin/sh");
    int exitCode = -1;
    // The return value tells whether the program could be run, exitCode what it ended with.
    EXPECT_EQ(executeProgram("echo Grüße; exit 3"_cp, exitCode), 0);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(headlessConsoleOutput(),
              "Gr\x81\xE1"
              "e\n");

    headlessReset();
    headlessPushKeys(
        "\0\x3B"
        "q"sv);
    EXPECT_EQ(executeProgram("true", exitCode, "vorher\r\n", "\r\nWeiter mit einer Taste..."), 0);
    EXPECT_EQ(headlessConsoleOutput(), "vorher\r\n\r\nWeiter mit einer Taste...");
    EXPECT_EQ(headlessKeysLeft(), 1u);  // the pause took F1, both bytes

    // An interactive shell reads no terminal here and ends at once.
    EXPECT_EQ(executeProgram("", exitCode), 0);
    EXPECT_EQ(exitCode, 0);

    // COMSPEC goes before SHELL, which still names a working shell, so the run fails with 2.
    ScopedEnv broken("COMSPEC", "/nonexistent/interpreter");
    EXPECT_EQ(executeProgram("true", exitCode), 2);
}

}  // namespace
