// The "+N more" dialog: the meetings a crowded cluster's "+N more" block stands for, each row opening that course as its grid's blocks do.
/* global Dialogs, Dom, LongList, Rooms, Texts */
const MoreList = (() => {
    const { textOf } = Texts;
    const { buildElement } = Dom;

    // Shows the dialog for `hidden` (records in start order) under the title `label` of weekday `day`;
    // a row's click closes it and calls `open(course)`, the grid's own way of opening a course. A block may
    // stand for a whole crowded day, a thousand courses on a campus: the list builds its rows as a long
    // list does, a screenful and more as the reader scrolls.
    function show({ hidden, label, day, open }) {
        dialog();
        document.getElementById('moreModalTitle').textContent = `${Dom.capitalize(day)}: ${label}`;
        const list = document.getElementById('moreModalList');
        LongList.cancel(list);
        LongList.render(list, { entries: hidden.map((course) => rowEntry(course, open)) });
        Dialogs.show('moreModal');
    }

    function rowEntry(course, open) {
        const time = course.time || {};
        const words = [textOf(course.course_number), textOf(course.title), textOf(course.instructor), textOf(time.raw),
            Rooms.roomDisplayText(course)];
        return {
            key: null,
            weight: 1,
            text: () => words.join(' '),
            build() {
                const [number, title, instructor, times, room] = words;
                const row = buildElement('button', { className: 'more-row', attrs: { type: 'button' } },
                    buildElement('span', { className: 'more-row-course', text: number }),
                    buildElement('span', { className: 'more-row-title', text: title }),
                    buildElement('span', { className: 'more-row-instructor', text: instructor }),
                    buildElement('span', { className: 'more-row-time', text: times }),
                    buildElement('span', { className: 'more-row-room', text: room }));
                row.addEventListener('click', () => {
                    close();
                    open(course);
                });
                return buildElement('div', { attrs: { role: 'listitem' } }, row);
            },
        };
    }

    Dialogs.register('moreModal', close);

    // Closing empties the list: its rows have no use until the next block is opened.
    function close() {
        if (!document.getElementById('moreModal')) return;
        Dialogs.hide('moreModal');
        const list = document.getElementById('moreModalList');
        LongList.cancel(list);
        list.replaceChildren();
    }

    // The dialog, put into the document from its template when first needed: a page without crowded
    // clusters never holds it.
    function dialog() {
        let element = document.getElementById('moreModal');
        if (!element) {
            const template = document.getElementById('moreModalTemplate');
            template.after(template.content.cloneNode(true));
            element = document.getElementById('moreModal');
            Dialogs.added(element);
        }
        return element;
    }

    return Object.freeze({ show, close });
})();
