// Element building for every view: elements with their text always set as text, and labelled detail lines.
/* global Texts */
const Dom = (() => {
    const { textOf } = Texts;

    // Builds an element; props: className, text, style (object, for computed geometry only), attrs,
    // dataset. Children are nodes or text (always inserted as text nodes); null, undefined and false
    // are skipped, arrays flattened.
    function buildElement(tag, props = {}, ...children) {
        const element = document.createElement(tag);
        if (props.className) element.className = props.className;
        if (props.text !== undefined) element.textContent = textOf(props.text);
        if (props.style) Object.assign(element.style, props.style);
        if (props.attrs) {
            for (const [name, value] of Object.entries(props.attrs)) element.setAttribute(name, textOf(value));
        }
        if (props.dataset) Object.assign(element.dataset, props.dataset);
        appendChildren(element, children);
        return element;
    }

    function appendChildren(parent, children) {
        for (const child of children) {
            if (child === null || child === undefined || child === false) continue;
            if (Array.isArray(child)) {
                appendChildren(parent, child);
            } else if (child instanceof Node) {
                parent.appendChild(child);
            } else {
                parent.appendChild(document.createTextNode(textOf(child)));
            }
        }
    }

    // Lines of "Label: value" pairs, bold labels, pairs joined by " | ", lines by a line break.
    function labelledLines(lines) {
        const parts = [];
        lines.forEach((pairs, lineIndex) => {
            if (lineIndex > 0) parts.push(document.createElement('br'));
            pairs.forEach(([label, value], pairIndex) => {
                if (pairIndex > 0) parts.push(' | ');
                parts.push(buildElement('strong', { text: label }), ` ${textOf(value)}`);
            });
        });
        return parts;
    }

    // The words of labelledLines(lines) as one text, a line per line.
    function labelledLinesText(lines) {
        return lines.map((pairs) => pairs.map(([label, value]) => `${label} ${textOf(value)}`).join(' | ')).join('\n');
    }

    function capitalize(word) {
        return word.charAt(0).toUpperCase() + word.slice(1);
    }

    // A button of type "button" (never a form's submit) calling `onClick`.
    function button(className, text, onClick, attrs = {}) {
        const element = buildElement('button', { className, text, attrs: { type: 'button', ...attrs } });
        element.addEventListener('click', onClick);
        return element;
    }

    // Runs `listener` before the browser lays the page out for print, whether the print starts from the print
    // dialog (beforeprint) or from the browser's own print path (the media query).
    function beforePrint(listener) {
        window.addEventListener('beforeprint', listener);
        window.matchMedia('print').addEventListener('change', (event) => {
            if (event.matches) listener();
        });
    }

    return Object.freeze({ buildElement, appendChildren, labelledLines, labelledLinesText, capitalize, button, beforePrint });
})();
