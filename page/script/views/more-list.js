// The "+N more" dialog: the meetings a crowded group's "+N more" block stands for, each row opening that course as its grid's blocks do.
const MoreList = (() => {
    const { textOf } = Texts;
    const { buildElement } = Dom;

    // Shows the dialog for `hidden` (records in group order) under the title `label` of weekday `day`;
    // a row's click closes it and calls `open(course)`, the grid's own way of opening a course.
    function show({ hidden, label, day, open }) {
        dialog();
        document.getElementById('moreModalTitle').textContent = `${Dom.capitalize(day)}: ${label}`;
        const rows = document.createDocumentFragment();
        for (const course of hidden) {
            const time = course.time || {};
            const row = buildElement('button', { className: 'more-row', attrs: { type: 'button' } },
                buildElement('span', { className: 'more-row-course', text: textOf(course.course_number) }),
                buildElement('span', { className: 'more-row-title', text: textOf(course.title) }),
                buildElement('span', { className: 'more-row-instructor', text: textOf(course.instructor) }),
                buildElement('span', { className: 'more-row-time', text: textOf(time.raw) }),
                buildElement('span', { className: 'more-row-room', text: Rooms.roomDisplayText(course) }));
            row.addEventListener('click', () => {
                closeMoreModal();
                open(course);
            });
            rows.appendChild(buildElement('li', {}, row));
        }
        document.getElementById('moreModalList').replaceChildren(rows);
        Dialogs.show('moreModal');
    }

    function close() {
        if (document.getElementById('moreModal')) Dialogs.hide('moreModal');
    }

    // The dialog, put into the document from its template when first needed: a page without crowded
    // groups never holds it.
    function dialog() {
        let element = document.getElementById('moreModal');
        if (!element) {
            const template = document.getElementById('moreModalTemplate');
            template.after(template.content.cloneNode(true));
            element = document.getElementById('moreModal');
            KeyboardUse.watchDialog(element);
        }
        return element;
    }

    return Object.freeze({ show, close });
})();
