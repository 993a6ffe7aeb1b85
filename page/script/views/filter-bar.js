// The menus both filter bars share, written once in the document as templates: each menu gets its copy at load, wired to the page functions its data- attributes name.
const FilterBar = (() => {
    // Level items call the menu's data-handler with their level; the instructor menu's header buttons
    // call the functions its data-select-all and data-clear-all name. Handlers are written as the
    // markup's own inline handlers, with the fixed values the templates hold.
    function fill() {
        for (const menu of document.querySelectorAll('[data-menu-template]')) {
            const template = document.getElementById(menu.dataset.menuTemplate);
            if (!template) continue;
            const copy = template.content.cloneNode(true);
            for (const item of copy.querySelectorAll('[data-value]')) {
                item.setAttribute('onclick', `${menu.dataset.handler}('${item.dataset.value}')`);
            }
            for (const button of copy.querySelectorAll('[data-action]')) {
                const handler = button.dataset.action === 'select-all' ? menu.dataset.selectAll : menu.dataset.clearAll;
                button.setAttribute('onclick', `${handler}()`);
            }
            menu.prepend(copy);
        }
    }

    fill();

    return Object.freeze({ fill });
})();
