// A fresh editor for print jobs started by direct calls: the print file and
// the output lie in a folder of their own, the page layout comes from the
// window, and a job runs to its end (or to a question, answered by the
// queued replies) in one call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "tests/support/tempDir.h"
#include "print/printDialog.h"
#include "print/printEngine.h"
#include "print/printerDriver.h"
#include "tests/support/editorTest.h"
#include "tests/support/numberedLines.h"

using namespace meridox;

struct PrintFixture : EditorTest {
    TempDir dir;
    Window* w = nullptr;  // the window SetUp opened

    void SetUp() override {
        start();
        w = current();
        initPrinting("");
    }
    void TearDown() override {
        stopPrinting();
        stop();
    }

    // Page length and the blank lines above and below the text.
    void pages(int length, int top, int bottom) const {
        w->pageLength = length;
        w->topBlankLines = top;
        w->bottomBlankLines = bottom;
    }

    // Prints the bytes as a file; to a file, the output file's bytes, else
    // what LPT1 received.
    std::string print(std::string_view file, bool toFile = true) {
        dir.write("job.txt", std::string(file));
        printSettings.printFileName = dir.path + "job.txt";
        printSettings.outputFileName = dir.path + "out.prn";
        printSettings.toFile = toFile;
        printSettings.port = 0;
        EXPECT_TRUE(startPrintJob());
        editor.printing = true;
        for (int guard = 0; editor.printing && guard < 100000; ++guard) printSlice(PrintUntilKey);
        EXPECT_FALSE(editor.printing);
        return toFile ? dir.read("out.prn") : headlessPrinterOutput(0);
    }
};
