// The fixture of the typing and deleting tests: the fresh editor of
// EditorTest with plain margins and switches, typing through the editor's
// own typing function.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command/editorState.h"
#include "command/keyTable.h"
#include "command/startup.h"
#include "config/settings.h"
#include "core/block.h"
#include "core/cursorMovement.h"
#include "core/lineStore.h"
#include "core/typing.h"
#include "core/window.h"
#include "core/windows.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "tests/support/editorTest.h"

using namespace meridox;

struct TypingTest : EditorTest {
    void SetUp() override {
        start();
        w = current();
        plainSettings(w);
    }

    static void type(std::string_view s) {
        for (char ch : s) typeCharacter(uint8_t(ch), false);
    }

    Window* w = nullptr;  // the window SetUp opened
};
