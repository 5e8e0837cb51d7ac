/*
 * Finds which physical key of an XKB keymap to press for a virtual-key code, and asks the keymap
 * what a key combination would produce. Both go through KeycodeCarrying, which scans the keycodes
 * upwards and takes the first match, so the lowest keycode wins when several keys carry a keysym.
 */
#include "platform/linux/wayland/keymap_keys.h"

#include "platform/linux/keysyms/virtual_keysyms.h"

namespace {

// The first key that carries the keysym: at the first level of the first layout only, or at
// any level of any layout.
xkb_keycode_t KeycodeCarrying(xkb_keymap* keymap, xkb_keysym_t keysym, bool baseLevelOnly) {
    if (keysym == XKB_KEY_NoSymbol)
        return XKB_KEYCODE_INVALID;
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        // Keycode ranges have gaps; an unused code reports no layouts here, and no symbols in the
        // base-level search, so it is passed over.
        xkb_layout_index_t layouts =
            baseLevelOnly ? 1 : xkb_keymap_num_layouts_for_key(keymap, key);
        for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
            xkb_level_index_t levels =
                baseLevelOnly ? 1 : xkb_keymap_num_levels_for_key(keymap, key, layout);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* symbols = nullptr;
                int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &symbols);
                // One level can give several keysyms at once; a match with one of them is enough.
                for (int i = 0; i < count; ++i) {
                    if (symbols[i] == keysym)
                        return key;
                }
            }
        }
    }
    return XKB_KEYCODE_INVALID;
}

}  // namespace

xkb_keycode_t KeycodeForVirtualKey(xkb_keymap* keymap, std::uint32_t virtualKey) {
    Keysym keysym = KeysymForVirtualKey(virtualKey);
    if (keysym == kNoKeysym)
        return XKB_KEYCODE_INVALID;
    if (xkb_keycode_t key = KeycodeCarrying(keymap, keysym, true); key != XKB_KEYCODE_INVALID)
        return key;
    // The place comes before the search of all levels, because a key that has the sign only on a
    // higher level gives another one when pressed alone.
    std::string position = UsKeyPosition(virtualKey);
    if (!position.empty()) {
        if (xkb_keycode_t key = xkb_keymap_key_by_name(keymap, position.c_str());
            key != XKB_KEYCODE_INVALID)
            return key;
    }
    if (xkb_keycode_t key = KeycodeCarrying(keymap, keysym, false); key != XKB_KEYCODE_INVALID)
        return key;
    return KeycodeCarrying(keymap, SubstituteKeysym(keysym), false);
}

bool CtrlAltSwitchesConsole(xkb_keymap* keymap, xkb_keysym_t functionKey) {
    const xkb_keycode_t key = KeycodeCarrying(keymap, functionKey, true);
    xkb_state* state = key == XKB_KEYCODE_INVALID ? nullptr : xkb_state_new(keymap);
    if (!state)
        return false;
    // A modifier's index is a bit position: indexes 2 and 3 give 4 | 8 = 12. A modifier the keymap
    // lacks adds nothing.
    xkb_mod_mask_t ctrlAlt = 0;
    for (const char* name : {XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT}) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
        if (index != XKB_MOD_INVALID)
            ctrlAlt |= xkb_mod_mask_t{1} << index;
    }
    // Sets both as held down, with nothing latched or locked and the first layout, then reads what
    // the key gives in that state.
    xkb_state_update_mask(state, ctrlAlt, 0, 0, 0, 0, 0);
    const xkb_keysym_t produced = xkb_state_key_get_one_sym(state, key);
    xkb_state_unref(state);
    return produced >= XKB_KEY_XF86Switch_VT_1 && produced <= XKB_KEY_XF86Switch_VT_12;
}

// Null names make xkbcommon use the environment. The caller owns the result.
xkb_keymap* KeymapFromEnvironment(xkb_context* context) {
    return xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
}
