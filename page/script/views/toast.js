// Toasts: a short message in the top right corner, coloured by its type, gone after three seconds.
/* global Dom */
const Toast = (() => {
    const TYPES = ['success', 'error'];
    const SHOWN_MS = 3000;
    const LEAVING_MS = 300;

    // Toasts are independent: several can stand at once, a later one over an earlier one.
    function show(message, type) {
        const kind = TYPES.includes(type) ? type : 'info';
        const toast = Dom.buildElement('div', {
            className: `toast toast-${kind}`,
            text: message,
            attrs: { role: 'status' },
        });
        document.body.appendChild(toast);
        setTimeout(() => {
            toast.classList.add('toast-leaving');
            setTimeout(() => toast.remove(), LEAVING_MS);
        }, SHOWN_MS);
    }

    return Object.freeze({ show });
})();
