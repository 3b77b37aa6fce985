#include "command/commandTable.h"

#include "config/configFile.h"
#include "config/settingsDialogs.h"
#include "core/blockCommands.h"
#include "core/cursorMovement.h"
#include "core/typing.h"
#include "core/windows.h"
#include "edit/blockOperations.h"
#include "edit/caseAndFonts.h"
#include "edit/deletedLineCommands.h"
#include "edit/formatLine.h"
#include "edit/margins.h"
#include "edit/reformat.h"
#include "edit/tabs.h"
#include "edit/markers.h"
#include "files/textFiles.h"
#include "menu/help.h"
#include "menu/menu.h"
#include "screen/prompts.h"
#include "search/find.h"
#include "search/replace.h"

namespace meridox {

namespace {

consteval std::array<CommandHandler, CommandCount> buildTable() {
    std::array<CommandHandler, CommandCount> t{};
    t[0] = charLeft;
    t[1] = charRight;
    t[2] = wordLeft;
    t[3] = wordRight;
    t[4] = lineUp;
    t[5] = lineDown;
    t[6] = scrollUp;
    t[7] = scrollDown;
    t[8] = pageDown;
    t[9] = pageUp;
    t[10] = textBegin;
    t[11] = textEnd;
    t[12] = lineBegin;
    t[13] = lineEnd;
    t[14] = windowTop;
    t[15] = windowBottom;
    t[22] = undeleteLine;
    t[23] = restoreLine;
    t[24] = tab;
    t[25] = literalChar;
    t[26] = newLine;
    t[27] = insertLineBreak;
    t[28] = deleteChar;
    t[29] = deleteCharLeft;
    t[30] = deleteWord;
    t[31] = deleteToLineEnd;
    t[32] = deleteLine;
    t[33] = deleteLineNoUndo;
    t[34] = find;
    t[35] = replace;
    t[36] = replaceWithMacro;
    t[37] = repeatFind;
    t[39] = backTab;
    t[40] = editOtherFile;
    t[41] = quitProgram;
    t[42] = readFileCommand;
    t[43] = saveText;
    t[44] = writeBlockCommand;
    t[45] = saveAllAndQuit;
    t[46] = openWindow;
    t[48] = saveAndEditOther;
    t[49] = nextWindow;
    t[50] = helpIndex;
    t[51] = [] { toggleZoom(true); };
    t[52] = markBlockBegin;
    t[53] = markBlockEnd;
    t[54] = gotoBlockBegin;
    t[55] = gotoBlockEnd;
    t[56] = copyBlock;
    t[57] = moveBlock;
    t[58] = deleteBlock;
    t[59] = hideBlock;
    t[60] = markWord;
    t[61] = toggleMarkerDisplay;
    t[62] = [] { setMarker(0); };
    t[63] = [] { setMarker(1); };
    t[64] = [] { setMarker(2); };
    t[65] = [] { setMarker(3); };
    t[66] = [] { setMarker(4); };
    t[67] = [] { setMarker(5); };
    t[68] = [] { setMarker(6); };
    t[69] = [] { setMarker(7); };
    t[70] = [] { setMarker(8); };
    t[71] = [] { setMarker(9); };
    t[72] = [] { gotoMarker(0); };
    t[73] = [] { gotoMarker(1); };
    t[74] = [] { gotoMarker(2); };
    t[75] = [] { gotoMarker(3); };
    t[76] = [] { gotoMarker(4); };
    t[77] = [] { gotoMarker(5); };
    t[78] = [] { gotoMarker(6); };
    t[79] = [] { gotoMarker(7); };
    t[80] = [] { gotoMarker(8); };
    t[81] = [] { gotoMarker(9); };
    t[106] = toggleInsert;
    t[107] = toggleAutoIndent;
    t[108] = caseToggle;
    t[109] = caseLower;
    t[110] = caseUpper;
    t[111] = setRightMargin;
    t[112] = reformatParagraph;
    t[113] = toggleWordWrap;
    t[114] = setLeftMargin;
    t[115] = toggleTabLine;
    t[116] = undeleteAll;
    t[117] = toggleJustify;
    t[118] = togglePageBreaks;
    t[119] = toggleFontDisplay;
    t[120] = centerLine;
    t[121] = screenColours;
    t[122] = [] { saveSettings(); };
    t[124] = discardDeletedLines;
    t[127] = changeDirectory;
    t[130] = setTopBlankLines;
    t[131] = setBottomBlankLines;
    t[132] = setPageLength;
    t[133] = setUndeleteLimit;
    t[134] = toggleReadTabsAsSpaces;
    t[135] = setDefaultExtension;
    t[136] = tabsAtWordStarts;
    t[137] = setTabWidth;
    t[138] = saveTabLine;
    t[139] = editTabLine;
    t[140] = tempMarginNextTab;
    t[141] = reformatBlock;
    t[142] = closeWindowCommand;
    t[146] = toggleFixedTabs;
    t[147] = tempMargin;
    t[149] = toggleReadWordStar;
    t[151] = saveAsCommand;
    t[152] = toggleMenuKeyDisplay;
    t[153] = previousWindow;
    t[156] = resetTabStops;
    t[157] = showFontOfCursor;
    t[158] = [] { insertFontCode(0x02); };
    t[159] = [] { insertFontCode(0x04); };
    t[160] = [] { insertFontCode(0x13); };
    t[161] = [] { insertFontCode(0x14); };
    t[162] = [] { insertFontCode(0x16); };
    t[163] = [] { insertFontCode(0x01); };
    t[164] = [] { insertFontCode(0x0E); };
    t[165] = toggleSnowControl;
    t[166] = toggleBlockCursor;
    t[167] = toggle43Lines;
    t[168] = marginReleaseToggle;
    t[169] = [] { showMessage(246); };
    t[171] = toggleWriteSpacesAsTabs;
    t[172] = toggleCompress;
    t[173] = toggleZoomNewWindows;
    t[174] = helpTopicList;
    t[175] = showHelpOfLastCommand;
    t[176] = showHelpOfLastCommand;
    t[177] = showHelpOfLastCommand;
    t[178] = showHelpOfLastCommand;
    t[179] = showHelpOfLastCommand;
    t[180] = showHelpOfLastCommand;
    t[181] = showHelpOfLastCommand;
    t[182] = showHelpOfLastCommand;
    t[183] = showHelpOfLastCommand;
    t[184] = showHelpOfLastCommand;
    t[185] = showHelpOfLastCommand;
    t[186] = showHelpOfLastCommand;
    t[187] = showHelpOfLastCommand;
    t[188] = showHelpOfLastCommand;
    t[189] = showHelpOfLastCommand;
    t[190] = showHelpOfLastCommand;
    return t;
}

}  // namespace

const std::array<CommandHandler, CommandCount> commandHandlers = buildTable();

}  // namespace meridox
