// The disk failing under a save or a load, through the host layer's fault
// injection: each fault gives its message, the file on disk is the old one
// whole (or, rewritten in place, its backup is), no temporary file stays,
// and the text stays modified in the editor.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/filesFixture.h"
#include "platform/hostFaults.h"

using namespace meridox;

namespace {

std::vector<std::string> bigText() {
    // About 60 KB: a save takes several buffer loads.
    return std::vector<std::string>(1000, "neue Zeile " + std::string(50, 'n'));
}

}  // namespace

TEST_F(FilesTest, AFailingDiskUnderASaveLosesNothing) {
    struct Case {
        const char* name;
        int failAt;    // the write that fails
        int error;     // with this host error
        int message;   // shown
        bool linked;   // a second hard link: the file is rewritten in place
    };
    const Case cases[] = {
        {"IoErrorAtFirstWrite", 1, EIO, Msg::CriticalDosError, false},
        {"IoErrorMidway", 5, EIO, Msg::CriticalDosError, false},
        {"DiskFull", 3, ENOSPC, Msg::ShortWrite, false},
        {"SizeLimit", 2, EFBIG, Msg::ShortWrite, false},
        {"BackupCopyFails", 1, ENOSPC, Msg::CannotCreateBackup, true},
        {"InPlaceRewriteFails", 2, EIO, Msg::CriticalDosError, true},
    };
    const std::string old = "alte Zeile\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path("d"));
        std::filesystem::create_directory(path("d"));
        writeFile("d/t.txt", old + std::string(70000, 'a'));
        writeFile("d/t.txt.BAK", "älter\r\n");
        if (c.linked) std::filesystem::create_hard_link(path("d/t.txt"), path("d/zweiter.txt"));
        const std::string before = readFile("d/t.txt");
        load("d/t.txt");
        setText(bigText());
        current()->modified = true;
        current()->changedByLoad = false;  // the long line: asked about elsewhere
        forgetSnapshots();
        hostFaults.writesUntilFailure = c.failAt;
        hostFaults.writeError = c.error;
        save();
        resetHostFaults();
        EXPECT_TRUE(editor.commandFailed);
        EXPECT_TRUE(shownMessage(c.message));
        EXPECT_TRUE(current()->modified);
        if (c.linked && c.message != Msg::CannotCreateBackup) {
            // Rewritten in place: the synced copy holds the old text.
            EXPECT_EQ(readFile("d/t.txt.BAK"), before);
        } else {
            EXPECT_EQ(readFile("d/t.txt"), before);
            EXPECT_EQ(readFile("d/t.txt.BAK"), "älter\r\n");
        }
        EXPECT_EQ(entriesIn(path("d")), c.linked ? 3 : 2);
    }
}

TEST_F(FilesTest, AReadErrorKeepsWhatWasReadMarked) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "Zeile " + std::to_string(i) + "\r\n";
    writeFile("r.txt", bytes);
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        forgetSnapshots();
        forgetReplies();
        replies({"\x1b", "\x1b"});
        hostFaults.readsUntilFailure = failAt;
        hostFaults.readError = EIO;
        load("r.txt");
        resetHostFaults();
        EXPECT_TRUE(shownMessage(Msg::DiskReadError));
        EXPECT_TRUE(shownMessage(Msg::TextIncomplete));
        EXPECT_TRUE(current()->incomplete);
        EXPECT_LT(text().size(), 20000u);
        // Saving over the file asks; N keeps it.
        forgetReplies();
        replies({"n"});
        save();
        EXPECT_EQ(readFile("r.txt"), bytes);
    }
}
