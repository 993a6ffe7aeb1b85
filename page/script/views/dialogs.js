// The dialogs (course details, course editor, a "+N more" block's list): showing and hiding them, and closing them by a backdrop click or the Escape key.
const Dialogs = (() => {
    const IDS = ['modal', 'editModal', 'moreModal'];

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
        if (event.target === document.getElementById('modal')) {
            closeModal();
        } else if (event.target === document.getElementById('editModal')) {
            closeEditModal();
        } else if (event.target === document.getElementById('moreModal')) {
            closeMoreModal();
        }
    });

    // Both only hide their dialog, so the key closes whichever is open and changes nothing for a closed one.
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape') return;
        closeModal();
        closeEditModal();
        closeMoreModal();
    });

    return Object.freeze({ IDS, show, hide, isOpen, openDialog });
})();
