// The pieces every conflict list is made of: the conflict card, the summary box, the controls for ignored cards, and the key a list patches its cards by.
/* global Clock, Dom, LongList, PageState, Texts */
const ConflictCard = (() => {
    const { textOf, plural } = Texts;
    const { buildElement } = Dom;

    // One card. `kind` is its class ("conflict-group" for rooms, "instructor-conflict"), `id` and
    // `signature` its id and data-signature, `data` further data attributes; `ignored` and `revealed`
    // whether it is ignored and whether its list shows ignored cards; `title` and `sign` head it,
    // `note` (texts and nodes) says what the courses share, `lines(course)` gives each course's detail
    // lines (see Dom.labelledLines). `onToggle(signature)` is the ignore button's action.
    function build({ kind, id, signature, data = {}, ignored, revealed, title, sign, note, noteClass, courses: members,
        lines, onToggle }) {
        const card = buildElement('div', {
            className: ignored ? `${kind} conflict-hidden` : kind,
            attrs: { id, 'data-signature': signature, ...data },
        });
        if (ignored && revealed) card.classList.add('conflict-revealed');
        // The signature travels as data, read back from the card it belongs to.
        const button = Dom.button('conflict-ignore-btn', ignored ? '↶ Show' : '✕ Ignore',
            () => onToggle(card.dataset.signature));
        Dom.appendChildren(card, [
            button,
            buildElement('div', { className: 'conflict-header' },
                buildElement('span', { text: `${sign} ${textOf(title)}` }),
                buildElement('span', { className: 'conflict-severity', text: `${members.length} COURSES` }),
                ignored && buildElement('span', { className: 'conflict-ignored-note', text: '(Previously Ignored)' })),
            buildElement('p', { className: noteClass }, note),
            buildElement('div', { className: 'conflict-courses' }, members.map((course) =>
                buildElement('div', { className: 'conflict-course-item' },
                    buildElement('div', {
                        className: 'conflict-course-header',
                        text: `${textOf(course.course_number)} - ${textOf(course.title)}`,
                    }),
                    buildElement('div', { className: 'conflict-course-details' }, Dom.labelledLines(lines(course)))))),
        ]);
        return card;
    }

    // Detail lines of a course on a room conflict card, the same on both room lists.
    function roomCardLines(course) {
        return [
            [['CRN:', course.crn], ['Instructor:', course.instructor]],
            [['Time:', (course.time || {}).raw], ['Days:', Clock.expandDays(course.days)]],
        ];
    }

    // The words a card shows (see build), for the list's find while the card is not built.
    function text({ title, sign, courses: members, lines }) {
        return [`${sign} ${textOf(title)}`, `${members.length} COURSES`, ...members.map((course) =>
            `${textOf(course.course_number)} - ${textOf(course.title)}\n${Dom.labelledLinesText(lines(course))}`)].join('\n');
    }

    // The fields of a card of a room list (see build): `group` ({ room, courses }) with the `note` its list writes.
    function roomCardFields({ id, signature, ignored, revealed, group, note, onToggle }) {
        return {
            kind: 'conflict-group', id, signature, ignored, revealed, title: group.room, sign: '📍', note,
            noteClass: 'conflict-note', courses: group.courses, lines: roomCardLines, onToggle,
        };
    }

    // Draws a room list in `container`: the `head` nodes, a card per group (`signatureOf(group)` its
    // signature, `note(group)` its note, `idPrefix` and the index its id), the ignored-card controls of
    // ignore list `list`, then the `tail` entries (see LongList.render). `onToggle(signature, index)` is a
    // card's ignore button; `keyMore(group)`, what a card shows beyond a report card (see listKey);
    // `extend(card, group)`, when given, adds what one list shows beyond the card.
    function renderRoomList(container, { list, groups, signatureOf, head, idPrefix, note, onToggle, onReset, keyMore,
        extend, tail = [] }) {
        const ignoreList = PageState.ignoreLists[list];
        const signatures = groups.map(signatureOf);
        const controls = ignoredControls({
            list,
            hiddenCount: signatures.filter((signature) => ignoreList.has(signature)).length,
            onReset,
            onReveal: () => PageState.toggleRevealedConflicts(list),
        });
        const revealed = ignoreList.revealed;
        const key = listKey(signatures, ignoreList, keyMore);
        const cards = groups.map((group, index) => {
            const fields = () => roomCardFields({
                id: `${idPrefix}${index}`,
                signature: signatures[index],
                ignored: ignoreList.has(signatures[index]),
                revealed,
                group,
                note: note(group),
                onToggle: (signature) => onToggle(signature, index),
            });
            return {
                key: () => key(group, index),
                weight: group.courses.length,
                build: () => {
                    const card = build(fields());
                    if (extend) extend(card, group);
                    return card;
                },
                text: () => text(roomCardFields({ group })),
            };
        });
        LongList.render(container, { head, entries: [...cards, ...controls.map(LongList.nodeEntry), ...tail] });
    }

    // The box above a list saying what it found; `tone` picks its colours ("room", "instructor",
    // "unspecified").
    function summaryBox(tone, headline, explanation) {
        return buildElement('div', { className: `conflict-summary conflict-summary-${tone}` },
            buildElement('strong', { text: headline }),
            buildElement('div', { className: 'conflict-summary-text', text: explanation }));
    }

    // "⚠️ Found 3 room conflicts" and the like.
    function foundText(count, what) {
        return `⚠️ Found ${count} ${what}${plural(count, 'conflict')}`;
    }

    // The `key` option of a room conflict list for LongList.render: everything a card shows, as one text
    // (its place in the list, signature, whether it is ignored and shown dimmed, room, `more(group)` for
    // what one kind of card adds, and each course's lines).
    function listKey(signatures, ignoreList, more = () => '') {
        return (group, index) => {
            const ignored = ignoreList.has(signatures[index]);
            const parts = [index, signatures[index], ignored, ignored && ignoreList.revealed, textOf(group.room), more(group)];
            for (const course of group.courses) {
                parts.push(textOf(course.course_number), textOf(course.title), textOf(course.crn),
                    textOf(course.instructor), textOf((course.time || {}).raw), textOf(course.days));
            }
            return JSON.stringify(parts);
        };
    }

    // Under a conflict list: the show/hide switch while an ignored card is hidden, then, last, the reset
    // button while anything is ignored. Settles whether the list's ignored cards stay revealed (not once
    // none is hidden) and gives the nodes. `noun` names the kind of conflict in the labels.
    function ignoredControls({ list, hiddenCount, onReset, onReveal, noun = 'conflicts' }) {
        const ignoreList = PageState.ignoreLists[list];
        PageState.settleRevealedConflicts(list, hiddenCount > 0 && ignoreList.revealed);
        const nodes = [];
        if (hiddenCount > 0) {
            nodes.push(Dom.button('conflict-reveal-btn',
                ignoreList.revealed ? `🙈 Hide ignored ${noun}` : `👁 Show ignored ${noun} (${hiddenCount})`, onReveal));
        }
        if (ignoreList.size > 0) {
            nodes.push(Dom.button('edit-action-btn btn-secondary',
                `↶ Reset All Ignored ${capitalizeWords(noun)} (${ignoreList.size})`, onReset));
        }
        return nodes;
    }

    function capitalizeWords(text) {
        return text.replace(/\b[a-z]/g, (letter) => letter.toUpperCase());
    }

    return Object.freeze({ build, text, renderRoomList, summaryBox, foundText, listKey, ignoredControls });
})();
