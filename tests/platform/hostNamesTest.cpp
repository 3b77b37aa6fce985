#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dosFiles.h"
#include "platform/dosFind.h"
#include "platform/hostNames.h"
#include "tests/support/tempDir.h"

using namespace meridox;

namespace {

TEST(HostNames, ConvertBothWays) {
    struct Case {
        std::string host, editor;
    } cases[] = {
        {"readme.txt", "readme.txt"},
        {"Übung/äöü ß.txt",
         "\x9A"
         "bung/\x84\x94\x81 \xE1.txt"},
        {"/home/jürgen/x", "/home/j\x81rgen/x"},
        {"½°§", "\xAB\xF8\x15"},           // § is 15h, as on a German PC
        {"日本.txt", "日本.txt"},          // no code page 437 form: raw bytes
        {"ä日", "ä日"},                    // one character without a form keeps the part raw
        {"\xE4rger.txt", "\xE4rger.txt"},  // Latin-1, not UTF-8: raw
        {"☺.txt", "\x01.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(editorNameOf(c.host), c.editor) << c.host;
    for (const auto& c : cases) {
        if (c.host == "\xE4rger.txt") continue;  // decided by the disk, below
        EXPECT_EQ(hostNameOf(c.editor), c.host) << c.host;
    }
}

TEST(HostNames, TypedCodePage437NameWinsOverRawUnlessOnlyRawExists) {
    TempDir dir;
    // Ä typed in the editor (8Eh) means the UTF-8 name...
    EXPECT_EQ(hostNameOf(dir.path + "\x8E.txt"), dir.path + "Ä.txt");
    // ...unless only a raw host name of those bytes exists.
    dir.write("\x8E.txt", "raw");
    EXPECT_EQ(hostNameOf(dir.path + "\x8E.txt"), dir.path + "\x8E.txt");
    dir.write("Ä.txt", "utf8");
    EXPECT_EQ(hostNameOf(dir.path + "\x8E.txt"), dir.path + "Ä.txt");
}

TEST(HostNames, ListedRawNamesOpenAndSave) {
    TempDir dir;
    dir.write("ctl\x01.txt", "control");
    dir.write("日本.txt", "nihon");
    dir.write("\xE4rger.txt", "latin");
    dir.write("Größe.txt", "umlaut");
    FindData f;
    std::vector<std::string> names;
    for (int rc = dosFindFirst(dir.path + "*.txt", 0, f); rc == DosOk; rc = dosFindNext(f)) names.push_back(f.name);
    ASSERT_EQ(names.size(), 4u);
    for (const std::string& name : names) {
        FileHandle h = NoFile;
        ASSERT_EQ(dosOpen(dir.path + name, OpenMode::Read, h), DosOk) << name;
        char buffer[16];
        uint32_t got = 0;
        dosRead(h, buffer, sizeof buffer, got);
        dosClose(h);
        EXPECT_GT(got, 0u);
        // Saving under the listed name writes the same file.
        ASSERT_EQ(dosCreate(dir.path + name, h), DosOk);
        uint32_t written = 0;
        dosWrite(h, "saved", 5, written);
        dosClose(h);
    }
    EXPECT_EQ(dir.read("ctl\x01.txt"), "saved");
    EXPECT_FALSE(dir.exists("ctl☺.txt"));
    EXPECT_EQ(dir.read("日本.txt"), "saved");
    EXPECT_EQ(dir.read("\xE4rger.txt"), "saved");
    EXPECT_EQ(dir.read("Größe.txt"), "saved");
    EXPECT_NE(std::find(names.begin(), names.end(),
                        std::string("Gr\x94\xE1"
                                    "e.txt")),
              names.end());
}

TEST(HostNames, TextForTheScreen) {
    EXPECT_EQ(cp437FromUtf8("Grüße, 日"),
              "Gr\x81\xE1"
              "e, ?");
    EXPECT_EQ(cp437FromUtf8("a\xFFz"), "a?z");
}

}  // namespace
