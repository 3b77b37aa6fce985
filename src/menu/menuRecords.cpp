#include "menu/menuRecords.h"

#include "command/editorState.h"
#include "command/messages.h"
#include "core/lineStore.h"
#include "menu/menuTable.h"
#include "platform/heap.h"
#include "platform/host.h"

namespace meridox {

MenuState menus;

namespace {

constexpr uint64_t MenuReserve = 8000;

// ╔╗╚╝═║╠╣ and, for the pull-downs of the bar, ╦╦ on top to join its frame.
constexpr FrameChars BarFrame = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9};
constexpr FrameChars PullDownFrame = {0xCB, 0xCB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9};

void setLevelStyles() {
    menus.levels[0].horizontal = true;
    menus.levels[0].frame = BarFrame;
    menus.levels[1].horizontal = false;
    menus.levels[1].frame = PullDownFrame;
    menus.levels[2].horizontal = false;
    menus.levels[2].frame = BarFrame;
}

// Reads the table without ever stepping past its end.
struct TableReader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    bool fits(size_t n) const { return at + n <= bytes.size(); }
    uint8_t next() { return bytes[at++]; }
};

// The next item of `parent` that the menu attaches to; nullptr when the
// parent has none left.
MenuItem* nextAttachment(Menu* parent) {
    if (parent->current >= parent->itemCount) return nullptr;
    ++parent->current;
    return &parent->items[size_t(parent->current - 1)];
}

void freeMenus() {
    menus.ownedMenus.clear();
    heapRelease(menus.chargedBytes);
    menus.chargedBytes = 0;
    menus.rootMenu = nullptr;
    menus.currentMenu = nullptr;
}

}  // namespace

void resetMenus() {
    freeMenus();
    menus = MenuState{};
    setLevelStyles();
}

namespace {

// The item a menu of that level hangs from (nullptr for the bar); 0 or the
// message that stops the build.
int attachmentFor(int level, MenuItem*& attachTo) {
    attachTo = nullptr;
    switch (level) {
    case 1: return 0;
    case 2:
        if (!menus.rootMenu) return Msg::MainMenuMustComeFirst;
        attachTo = nextAttachment(menus.rootMenu);
        return attachTo ? 0 : Msg::TooManySubmenus;
    case 3: {
        Menu* parent = nullptr;
        if (menus.rootMenu && menus.rootMenu->current >= 1)
            parent = menus.rootMenu->items[size_t(menus.rootMenu->current - 1)].submenu;
        if (!parent) return Msg::MainMenuMustComeFirst;
        attachTo = nextAttachment(parent);
        return attachTo ? 0 : Msg::TooManySubmenus;
    }
    default: return Msg::BadSubmenuLevel;
    }
}

// The menu's items from the table; false when the table ends inside them.
bool readItems(TableReader& in, Menu& menu) {
    menu.items.reserve(menu.itemCount);
    for (int i = 0; i < menu.itemCount; ++i) {
        if (!in.fits(5)) return false;
        MenuItem item;
        item.command = Command(in.next());
        item.position = in.next();
        const uint8_t kind = in.next();
        item.kind = kind <= 3 ? ItemKind(kind) : ItemKind::Plain;
        item.hotIndex = uint8_t(in.next() + 1);
        const uint8_t length = in.next();
        if (!in.fits(length)) return false;
        item.text = std::string_view(reinterpret_cast<const char*>(in.bytes.data() + in.at), length);
        in.at += length;
        menu.items.push_back(item);
    }
    return true;
}

// The next menu definition built and hung into the tree; 0 or the message
// that stops the build.
int buildNextMenu(TableReader& in) {
    if (!in.fits(6)) return Msg::BadSubmenuLevel;
    auto menu = std::make_unique<Menu>();
    menu->level = in.next();
    menu->left = in.next();
    menu->top = in.next();
    menu->width = in.next();
    menu->height = in.next();
    menu->itemCount = in.next();

    // A menu of no items keeps its place empty and takes no memory.
    const bool built = menu->itemCount > 0;
    if (built) {
        const uint64_t size = sizeof(Menu) + uint64_t(menu->itemCount) * sizeof(MenuItem);
        if (!enoughMemory(size, MenuReserve) || !heapCharge(size)) return Msg::NoMemory;
        menus.chargedBytes += size;
    }
    MenuItem* attachTo = nullptr;
    if (const int failure = attachmentFor(menu->level, attachTo)) return failure;
    if (!readItems(in, *menu)) return Msg::BadSubmenuLevel;

    if (!built) return 0;
    Menu* placed = menu.get();
    menus.ownedMenus.push_back(std::move(menu));
    if (placed->level == 1) menus.rootMenu = placed;
    else attachTo->submenu = placed;
    return 0;
}

}  // namespace

int buildMenusFrom(std::span<const uint8_t> table) {
    resetMenus();
    TableReader in{table};
    for (;;) {
        if (!in.fits(1)) {
            freeMenus();
            return Msg::BadSubmenuLevel;
        }
        if (in.bytes[in.at] == MenuTableEnd) break;
        if (const int failure = buildNextMenu(in)) {
            freeMenus();
            return failure;
        }
    }
    if (!menus.rootMenu) {
        freeMenus();
        return Msg::MainMenuMustComeFirst;
    }
    for (auto& m : menus.ownedMenus) {
        m->current = 1;
        m->childOpen = false;
    }
    menus.currentMenu = nullptr;
    editor.commandDone = true;
    return 0;
}

bool buildMenus() {
    const int failure = buildMenusFrom(menuTableBytes());
    if (failure == 0) return true;
    consoleWrite("\r\n");
    consoleWrite(messageText(failure));
    return false;
}

}  // namespace meridox
