// The fixture of the search and editing command tests: the fresh editor of
// EditorTest with plain margins and switches, whose texts have line
// buffers of their exact length, as a loaded file has.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/messages.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "search/find.h"
#include "tests/support/editorTest.h"

using namespace meridox;

struct EditFixture : EditorTest {
    void SetUp() override {
        start();
        w = current();
        plainSettings(w);
        exactLineBuffers();
    }

    static void markBlock(Line* beginLine, int beginColumn, Line* endLine, int endColumn) {
        block.blockBegin = {beginLine, beginColumn};
        block.blockEnd = {endLine, endColumn};
        block.blockHidden = false;
    }

    Window* w = nullptr;  // the window SetUp opened
};
