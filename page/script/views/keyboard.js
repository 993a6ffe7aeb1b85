// Keyboard and screen-reader use: arrow keys on the tabs, menu and dialog state for assistive
// technology, focus into, around and back out of the dialogs, Enter and Space on elements acting as buttons.
/* global Dialogs, Menu, PageState, Tabs */
const KeyboardUse = (() => {
    const FOCUSABLE_SELECTOR = 'a[href], button, input:not([type="hidden"]), select, textarea, [tabindex]:not([tabindex="-1"])';

    function focusableIn(container) {
        return [...container.querySelectorAll(FOCUSABLE_SELECTOR)]
            .filter((element) => !element.disabled && element.getClientRects().length > 0);
    }

    // ---- Tabs ----

    // Arrow keys, Home and End move along the tab list and open the tab they reach.
    function handleTabListKey(event) {
        const tabs = Tabs.buttons();
        const index = tabs.indexOf(event.target);
        if (index < 0) return;
        const moves = {
            ArrowRight: index + 1,
            ArrowLeft: index - 1,
            Home: 0,
            End: tabs.length - 1,
        };
        if (!Object.hasOwn(moves, event.key)) return;
        event.preventDefault();
        const next = tabs[(moves[event.key] + tabs.length) % tabs.length];
        next.focus();
        Tabs.switchTo(next.dataset.tab);
    }

    // ---- Menus and dialogs follow their visibility ----

    // Menus and dialogs are opened and closed from many places (buttons, outside clicks, choices, Escape,
    // saving); their ARIA state and the focus follow what is shown, whichever place changed it.
    const dialogOpeners = new Map();

    function syncMenuState(menu, button) {
        button.setAttribute('aria-expanded', String(Menu.isOpen(menu)));
    }

    function syncDialogFocus(dialog) {
        const open = Dialogs.isOpen(dialog);
        if (open && !dialogOpeners.has(dialog)) {
            const opener = document.activeElement;
            dialogOpeners.set(dialog, opener && !dialog.contains(opener) ? opener : null);
            const focusable = focusableIn(dialog);
            const first = focusable.find((element) => element.matches('input, select, textarea')) || focusable[0];
            if (first) first.focus();
        } else if (!open && dialogOpeners.has(dialog)) {
            const opener = dialogOpeners.get(dialog);
            dialogOpeners.delete(dialog);
            if (opener && opener.isConnected && opener.getClientRects().length > 0) {
                opener.focus();
            } else if (dialog.contains(document.activeElement)) {
                // The opener was redrawn away (a saved course's block): the open panel keeps the focus.
                const panel = document.getElementById(`${PageState.activeTab}-tab`);
                if (panel) panel.focus();
            }
        }
    }

    function watchMenusAndDialogs() {
        for (const { menu, button } of Menu.pairs()) {
            syncMenuState(menu, button);
            new MutationObserver(() => syncMenuState(menu, button))
                .observe(menu, { attributes: true, attributeFilter: ['class', 'style'] });
        }
        for (const id of Dialogs.IDS) {
            const dialog = document.getElementById(id);
            if (dialog) watchDialog(dialog);
        }
    }

    // The focus follows a dialog's showing and hiding; for a dialog put into the document later, too.
    function watchDialog(dialog) {
        new MutationObserver(() => syncDialogFocus(dialog))
            .observe(dialog, { attributes: true, attributeFilter: ['style'] });
    }

    // Tab and Shift+Tab cycle inside an open dialog.
    function trapDialogFocus(event, dialog) {
        const focusable = focusableIn(dialog);
        if (focusable.length === 0) {
            event.preventDefault();
            return;
        }
        const first = focusable[0];
        const last = focusable[focusable.length - 1];
        const inside = dialog.contains(document.activeElement);
        if (event.shiftKey && (!inside || document.activeElement === first)) {
            event.preventDefault();
            last.focus();
        } else if (!event.shiftKey && (!inside || document.activeElement === last)) {
            event.preventDefault();
            first.focus();
        }
    }

    // Escape closes the open menu and gives the focus back to its button (dialogs close in the page's
    // own Escape handler).
    function closeMenuByEscape() {
        const button = Menu.closeOpenMenu();
        if (button) button.focus();
        return button !== null;
    }

    // Elements that are not buttons but act as one (course blocks, menu items, the close signs, day header
    // cells) answer Enter and Space like a button: one delegated listener for all of them.
    function isActingAsButton(element) {
        return element instanceof Element && element.getAttribute('role') === 'button'
            && !element.matches('button, input, select, textarea, a[href]');
    }

    document.addEventListener('keydown', (event) => {
        if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
        const dialog = Dialogs.openDialog();
        if (event.key === 'Tab' && dialog) {
            trapDialogFocus(event, dialog);
        } else if (event.key === 'Escape' && !dialog) {
            if (closeMenuByEscape()) event.preventDefault();
        } else if ((event.key === 'Enter' || event.key === ' ') && isActingAsButton(event.target)) {
            event.preventDefault();
            event.target.click();
        }
    });

    document.querySelector('.tabs-container')?.addEventListener('keydown', handleTabListKey);
    watchMenusAndDialogs();
    Dialogs.whenAdded(watchDialog);

    return Object.freeze({ watchDialog });
})();
