// The Meeting Patterns panel of the edit tab (the list, its add form, its reset) and the off-pattern meetings of the working list in the edit tab's conflict area.
/* global Clock, Dom, Editor, LongList, MeetingPatterns, PageState, Rooms, SchedulingRules, Texts */
const MeetingPatternsView = (() => {
    const { textOf, plural } = Texts;
    const { buildElement } = Dom;
    const RESET_QUESTION = 'Reset the meeting patterns to the schedule\'s own? Patterns you added or removed will be lost.';
    const field = (id) => document.getElementById(id);

    // ---- The panel ----

    function renderList() {
        const rows = SchedulingRules.patterns.map((item) => {
            const text = MeetingPatterns.patternText(item);
            return buildElement('li', { className: 'rules-row', dataset: { pattern: MeetingPatterns.patternKey(item) } },
                buildElement('span', { className: 'rules-row-text', text }),
                Dom.button('rules-remove-btn', '✕ Remove', () => removePattern(MeetingPatterns.patternKey(item)),
                    { 'aria-label': `Remove ${text}` }));
        });
        if (rows.length === 0) {
            rows.push(buildElement('li', { className: 'rules-empty', text: 'No standard patterns: meeting times are not checked.' }));
        }
        field('meetingPatternList').replaceChildren(...rows);
    }

    // The keyboard stays in the list when a row goes: on the next row's button, or the form's first box.
    function removePattern(key) {
        const rows = [...field('meetingPatternList').querySelectorAll('.rules-row')];
        const at = rows.findIndex((row) => row.dataset.pattern === key);
        SchedulingRules.removePattern(key);
        const buttons = field('meetingPatternList').querySelectorAll('.rules-remove-btn');
        const next = buttons[Math.min(at, buttons.length - 1)];
        (next ?? document.querySelector('#meetingPatternForm input[name="patternDay"]')).focus();
    }

    // "09:05" (a time field's value) -> 545; null when empty.
    function fieldMinutes(id) {
        const match = /^(\d{2}):(\d{2})/.exec(field(id).value);
        return match ? Number(match[1]) * 60 + Number(match[2]) : null;
    }

    function showError(text) {
        const error = field('patternError');
        error.textContent = text ?? '';
        error.classList.toggle('shown', Boolean(text));
    }

    function addFromForm(event) {
        event.preventDefault();
        const boxes = [...document.querySelectorAll('#meetingPatternForm input[name="patternDay"]')];
        const days = boxes.filter((box) => box.checked).map((box) => box.value).join('');
        const item = MeetingPatterns.pattern(days, fieldMinutes('patternStart'), fieldMinutes('patternEnd'));
        const refusal = SchedulingRules.addPattern(item);
        showError(refusal);
        if (refusal !== null) return;
        field('meetingPatternForm').reset();
        boxes[0].focus();
    }

    function resetPatterns() {
        if (!confirm(RESET_QUESTION)) return;
        SchedulingRules.resetPatterns();
        showError(null);
    }

    field('meetingPatternForm').addEventListener('submit', addFromForm);
    field('resetMeetingPatterns').addEventListener('click', resetPatterns);

    // ---- The off-pattern meetings in the conflict area ----

    function card(course) {
        const time = course.time || {};
        return buildElement('div', { className: 'off-pattern-card' },
            buildElement('div', { className: 'off-pattern-header' },
                buildElement('span', { className: 'off-pattern-course', text: `${textOf(course.course_number)}-${textOf(course.section)}` }),
                ' ',
                buildElement('span', { className: 'off-pattern-title', text: textOf(course.title) }),
                Dom.button('rules-edit-btn', '✏️ Edit', () => Editor.openCourse(course),
                    { 'aria-label': `Edit ${textOf(course.course_number)}-${textOf(course.section)}` })),
            buildElement('div', { className: 'off-pattern-details' }, Dom.labelledLines([
                [['Days:', Clock.expandDays(course.days)], ['Time:', time.raw]],
                [['Instructor:', course.instructor], ['Room:', Rooms.roomDisplayText(course)]],
            ])));
    }

    function renderOffPattern() {
        const container = field('offPatternContent');
        if (!container) return;
        const found = SchedulingRules.offPatternCourses();
        let count;
        if (SchedulingRules.patterns.length === 0) {
            count = 'No standard meeting patterns are set, so meeting times are not checked.';
        } else if (found.length === 0) {
            count = '✅ Every meeting follows the standard meeting patterns.';
        } else {
            count = `${found.length} ${plural(found.length, 'meeting')} outside the standard meeting patterns`;
        }
        LongList.render(container, {
            head: [buildElement('p', { className: 'off-pattern-count', text: count })],
            entries: found.map((course) => ({
                key: JSON.stringify(course),
                weight: 1,
                build: () => card(course),
                text: () => `${textOf(course.course_number)} ${textOf(course.title)} ${textOf(course.instructor)}`,
            })),
        });
    }

    function render() {
        renderList();
        renderOffPattern();
    }

    SchedulingRules.subscribe('meetingPatterns', render);
    // The list follows the working list while the tab is in use; otherwise the tab's drawing draws it.
    PageState.subscribe('workingList', () => {
        if (PageState.activeTab === 'edit-schedule') renderOffPattern();
    });

    return Object.freeze({ render });
})();
