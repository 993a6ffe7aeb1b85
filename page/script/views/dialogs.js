// The dialogs (course details, course editor, a "+N more" block's list): showing and hiding them, and closing them by a backdrop click or the Escape key.
const Dialogs = (() => {
    const IDS = ['modal', 'editModal', 'moreModal'];
    // How each dialog closes, as its own module does it (with what closing it involves besides hiding).
    const closers = new Map();

    function register(id, close) {
        closers.set(id, close);
    }

    // Dialogs put into the document after load (from a template) are announced to those watching them.
    const addedListeners = [];

    function whenAdded(listener) {
        addedListeners.push(listener);
    }

    function added(dialog) {
        for (const listener of addedListeners) listener(dialog);
    }

    function show(id) {
        document.getElementById(id).style.display = 'block';
    }

    function hide(id) {
        document.getElementById(id).style.display = 'none';
    }

    function isOpen(dialog) {
        return dialog.style.display === 'block';
    }

    // The dialog standing open, or undefined.
    function openDialog() {
        return IDS.map((id) => document.getElementById(id)).find((dialog) => dialog && isOpen(dialog));
    }

    // Only a click on the dimmed backdrop itself closes a dialog, never one inside its box.
    window.addEventListener('click', (event) => {
        const id = IDS.find((candidate) => event.target === document.getElementById(candidate));
        if (id) closers.get(id)?.();
    });

    // Closing only hides a dialog, so the key closes whichever is open and changes nothing for a closed one.
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape') return;
        for (const id of IDS) closers.get(id)?.();
    });

    return Object.freeze({ IDS, register, whenAdded, added, show, hide, isOpen, openDialog });
})();
