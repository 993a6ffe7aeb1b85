// The drop-down menu every filter uses: one way to open, close and toggle it, and one page-wide listener closing open menus on a click outside them and their buttons.
const Menu = (() => {
    // Menu id -> { buttonId, inlineDisplay }, for every menu of the page, main and edit filters alike.
    // The main menus open by gaining class "show" (with its slide-in); the edit menus, by design, open
    // through their own display style with no animation. Only this file knows the difference.
    const menus = new Map();

    function register(menuId, buttonId, { inlineDisplay = false } = {}) {
        menus.set(menuId, { buttonId, inlineDisplay });
    }

    const element = (id) => document.getElementById(id);
    const opensInline = (menu) => menus.get(menu.id)?.inlineDisplay === true;

    function isOpen(menu) {
        return opensInline(menu) ? menu.style.display === 'block' : menu.classList.contains('show');
    }

    function setOpen(menu, open) {
        if (opensInline(menu)) menu.style.display = open ? 'block' : 'none';
        else menu.classList.toggle('show', open);
    }

    function toggle(menuId) {
        const menu = element(menuId);
        if (menu) setOpen(menu, !isOpen(menu));
    }

    function close(menuId) {
        const menu = element(menuId);
        if (menu) setOpen(menu, false);
    }

    // Pairs of menu and button elements that both exist.
    function pairs() {
        const found = [];
        for (const [menuId, { buttonId }] of menus) {
            const menu = element(menuId);
            const button = element(buttonId);
            if (menu && button) found.push({ menu, button });
        }
        return found;
    }

    // A click inside an open menu (a checkbox, a level item, Select All) leaves that menu to its own
    // handlers, and a click on one menu's button closes the others.
    function closeOnOutsideClick(event) {
        for (const { menu, button } of pairs()) {
            if (!menu.contains(event.target) && !button.contains(event.target)) setOpen(menu, false);
        }
    }

    // The open menu's button, after closing the menu; null when none is open.
    function closeOpenMenu() {
        for (const { menu, button } of pairs()) {
            if (isOpen(menu)) {
                setOpen(menu, false);
                return button;
            }
        }
        return null;
    }

    document.addEventListener('click', closeOnOutsideClick);

    return Object.freeze({ register, isOpen, toggle, close, pairs, closeOpenMenu });
})();
