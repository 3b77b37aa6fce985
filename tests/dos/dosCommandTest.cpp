// The DOS command as a user meets it: a command's output until a key, the
// command offered again, the shell with its notice, a failed start.
#include <gtest/gtest.h>

#include <string>

#include "command/messageNumbers.h"
#include "command/messages.h"
#include "core/window.h"
#include "dos/runDosCommand.h"
#include "platform/cp437.h"
#include "tests/support/tempDir.h"
#include "tests/support/harness.h"

using namespace meridox;

namespace {

struct DosCommand : ::testing::Test {
    ScopedEnv comspec{"COMSPEC", nullptr};
    ScopedEnv shell{"SHELL", "/bin/sh"};
    ScopedEnv marker{"MERIDOX_SHELL", nullptr};
};

TEST_F(DosCommand, OutputStaysUntilAKeyAndTheCommandIsOfferedAgain) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^J^O");
    EXPECT_TRUE(h.shows(messageText(Msg::DosCommandPrompt))) << h.screenDump();
    h.keys("echo Grüße; echo zwei<Enter>");
    // The editor waits in the pause: the output, then the pause text.
    EXPECT_EQ(h.console(),
              "\fGr\x81\xE1"
              "e\nzwei\n" +
                  std::string(PressAnyKeyText));
    h.keys("x");  // ends the pause; it is not typed
    EXPECT_EQ(h.row(3).substr(0, 6), "Hallo ") << h.screenDump();
    EXPECT_FALSE(h.window()->modified);
    h.keys("^J^O");
    EXPECT_TRUE(
        h.shows("echo Gr\x81\xE1"
                "e; echo zwei"))
        << h.screenDump();
    h.keys("<Esc>");
    EXPECT_FALSE(h.shows(messageText(Msg::DosCommandPrompt)));
    EXPECT_EQ(h.console().find("\f", 1), std::string::npos);  // Esc ran nothing
}

TEST_F(DosCommand, AnEmptyCommandStartsTheShellWithItsNoticeAndMarker) {
    // The shell reads no terminal here: it runs what stands on its input,
    // which is nothing, and ends at once, as after "exit".
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^J^O<Enter>");
    const std::string out = h.console();
    EXPECT_EQ(out.find('\f'), 0u);
    EXPECT_NE(out.find("Verfügbarer RAM-Speicher: "_cp), std::string::npos) << out;
    EXPECT_NE(out.find("KBytes (ungefähr)\r\nMit \"exit\" zurück zum Programm..."_cp), std::string::npos) << out;
    EXPECT_EQ(out.find("Press any key"), std::string::npos);  // no pause after a shell
    EXPECT_EQ(h.row(3).substr(0, 6), "Hallo ") << h.screenDump();
}

TEST_F(DosCommand, TheShellAloneGetsTheMarkerVariable) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("^J^Oecho [$MERIDOX_SHELL]<Enter>");
    h.keys("x");
    EXPECT_NE(h.console().find("[]\n"), std::string::npos) << h.console();
    // An interpreter of our own that shows what it was given.
    ScopedEnv interpreter("COMSPEC", MERIDOX_SOURCE_DIR "/tests/dos/echoMarker.sh");
    h.keys("^J^O^X<Enter>");
    EXPECT_NE(h.console().find("marker=1"), std::string::npos) << h.console();
}

TEST_F(DosCommand, FromTheMenuTheMenuIsShownAgainAfterwards) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    h.keys("<F10>D");
    ASSERT_TRUE(h.shows("DOS-Befehle / DOS-Shell")) << h.screenDump();
    h.keys("<Dn><Dn><Dn><Dn><Dn><Dn><Dn><Dn><Dn>");
    h.keys("<Enter>");
    ASSERT_TRUE(h.shows(messageText(Msg::DosCommandPrompt))) << h.screenDump();
    h.keys("echo hallo<Enter>");
    h.keys("x");
    EXPECT_TRUE(h.shows("DOS-Befehle / DOS-Shell")) << h.screenDump();
}

TEST_F(DosCommand, AnInterpreterThatCannotStartGivesMessage124AfterThePause) {
    Harness h({"brief.txt"}, {{"brief.txt", "Hallo\r\n"}});
    ScopedEnv broken("COMSPEC", "/nonexistent/interpreter");
    h.keys("^J^Oecho x<Enter>");
    EXPECT_NE(h.console().find("Press any key to continue..."), std::string::npos);
    h.keys(" ");
    EXPECT_TRUE(h.shows(messageText(Msg::CannotRunDos))) << h.screenDump();
    h.keys("<Esc>");
    EXPECT_EQ(h.row(3).substr(0, 6), "Hallo ");
}

}  // namespace
