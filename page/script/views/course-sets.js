// The Course Sets panel of the edit tab (each set changed in place, the add form, the sets file out and in) and each set's result, in its row and in the edit tab's conflict area.
/* global CourseSets, Dom, Downloads, PageState, SchedulingRules, Texts, Toast */
const CourseSetsView = (() => {
    const { textOf, compareCodeUnits, plural } = Texts;
    const { buildElement } = Dom;
    // A sets file is a short list of names; anything near this size is some other file.
    const MAX_FILE_BYTES = 5 * 1024 * 1024;
    const field = (id) => document.getElementById(id);

    // Course numbers as typed: one, or several separated by commas.
    const typedCourses = (text) => textOf(text).split(',').map(CourseSets.courseKey).filter((key) => key !== '');

    // ---- Redrawing with the keyboard kept in place ----

    // Elements that keep the focus through a redraw carry data-focus, a name unique in the panel.
    // `fallback` names the element to take the focus when the focused one is gone.
    function redrawKeepingFocus(draw, fallback) {
        const active = document.activeElement;
        const key = active && active.closest('#courseSets') ? active.dataset.focus : undefined;
        draw();
        if (key === undefined) return;
        const find = (name) => document.querySelector(`#courseSets [data-focus="${CSS.escape(name)}"]`);
        const again = find(key) ?? (fallback === undefined ? null : find(fallback));
        if (again) again.focus();
    }

    function resultElement(result, tag = 'p') {
        return buildElement(tag, {
            className: `course-set-result ${CourseSets.resultClass(result)}`,
            text: CourseSets.resultText(result),
        });
    }

    // ---- One set's row ----

    function chip(name, onRemove, label, attrs = {}) {
        return buildElement('li', { className: 'course-set-chip' },
            buildElement('span', { text: name }),
            Dom.button('course-set-chip-remove', '✕', onRemove, { 'aria-label': label, ...attrs }));
    }

    function change(index, set) {
        const refusal = SchedulingRules.changeSet(index, set);
        if (refusal !== null) Toast.show(`❌ ${refusal}`, 'error');
        return refusal === null;
    }

    function setRow({ set, result }, index) {
        const focus = (part) => ({ 'data-focus': `${index}:${part}` });
        const name = buildElement('input', {
            className: 'course-set-name',
            attrs: { type: 'text', value: set.name, maxlength: '80', 'aria-label': `Name of the set ${set.name}`, ...focus('name') },
        });
        name.addEventListener('change', () => {
            if (!change(index, { ...set, name: name.value.trim() })) name.value = set.name;
        });
        const adder = buildElement('input', {
            className: 'course-set-course',
            attrs: { type: 'text', list: 'courseSetCourseNumbers', autocomplete: 'off', 'aria-label': `Add a course to ${set.name}`,
                ...focus('add') },
        });
        const addTyped = () => {
            const added = typedCourses(adder.value);
            if (added.length === 0) return;
            change(index, CourseSets.courseSet(set.name, [...set.courses, ...added]));
        };
        adder.addEventListener('keydown', (event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            redrawKeepingFocus(addTyped);
        });
        return buildElement('li', { className: 'course-set-row', dataset: { set: set.name } },
            buildElement('div', { className: 'course-set-head' },
                name,
                Dom.button('rules-remove-btn', '✕ Remove Set', () => removeSet(index),
                    { 'aria-label': `Remove the set ${set.name}`, ...focus('remove') })),
            buildElement('ul', { className: 'course-set-chips', attrs: { 'aria-label': `Courses of ${set.name}` } },
                set.courses.map((course, at) => chip(course, () => redrawKeepingFocus(() => {
                    change(index, { ...set, courses: set.courses.filter((unused, other) => other !== at) });
                }, `${index}:add`), `Remove ${course} from ${set.name}`, focus(`chip:${course}`)))),
            buildElement('div', { className: 'course-set-add' },
                adder,
                Dom.button('edit-action-btn btn-secondary', 'Add Course', () => redrawKeepingFocus(addTyped),
                    { 'aria-label': `Add the course to ${set.name}`, ...focus('addButton') })),
            resultElement(result));
    }

    function removeSet(index) {
        SchedulingRules.removeSet(index);
        const buttons = field('courseSetList').querySelectorAll('.rules-remove-btn');
        (buttons[Math.min(index, buttons.length - 1)] ?? field('courseSetName')).focus();
    }

    function renderList() {
        const results = SchedulingRules.courseSetResults();
        const rows = results.map(setRow);
        if (rows.length === 0) rows.push(buildElement('li', { className: 'rules-empty', text: 'No course sets yet.' }));
        field('courseSetList').replaceChildren(...rows);
    }

    // ---- The add form ----

    let picked = [];

    function renderPicked() {
        field('courseSetPicked').replaceChildren(...picked.map((course, at) => chip(course, () => {
            picked = picked.filter((unused, other) => other !== at);
            renderPicked();
            field('courseSetCourse').focus();
        }, `Remove ${course} from the new set`)));
    }

    function pickTyped() {
        const input = field('courseSetCourse');
        picked = [...new Set([...picked, ...typedCourses(input.value)])];
        input.value = '';
        renderPicked();
    }

    function showError(text) {
        const error = field('courseSetError');
        error.textContent = text ?? '';
        error.classList.toggle('shown', Boolean(text));
    }

    function addFromForm(event) {
        event.preventDefault();
        pickTyped();
        const refusal = SchedulingRules.addSet(CourseSets.courseSet(field('courseSetName').value, picked));
        showError(refusal);
        if (refusal !== null) return;
        field('courseSetForm').reset();
        picked = [];
        renderPicked();
        field('courseSetName').focus();
    }

    field('courseSetForm').addEventListener('submit', addFromForm);
    field('courseSetAddCourse').addEventListener('click', () => {
        pickTyped();
        field('courseSetCourse').focus();
    });
    field('courseSetCourse').addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        // Enter picks the course typed; the set is added by its own button.
        event.preventDefault();
        pickTyped();
    });

    // ---- The sets file ----

    function exportSets() {
        if (SchedulingRules.sets.length === 0) {
            Toast.show('No course sets to export', 'info');
            return;
        }
        Downloads.file(CourseSets.setsText(SchedulingRules.sets), CourseSets.FILE_NAME, 'application/json');
        Toast.show(`📤 Exported ${CourseSets.FILE_NAME}`, 'success');
    }

    // A file that is no sets file changes nothing and says why, once.
    function importText(text, name) {
        const read = CourseSets.readSets(text);
        if (read.error) {
            Toast.show(`❌ ${name} is not a course sets file: ${read.error}`, 'error');
            return;
        }
        SchedulingRules.importSets(read.sets);
        Toast.show(`📥 Imported ${read.sets.length} course ${plural(read.sets.length, 'set')} from ${name}`, 'success');
    }

    function importFile(event) {
        const input = event.target;
        const file = input.files && input.files[0];
        // Cleared at once, so that choosing the same file again reads it again.
        input.value = '';
        if (!file) return;
        if (file.size > MAX_FILE_BYTES) {
            Toast.show(`❌ ${file.name} is not a course sets file: it is far too large`, 'error');
            return;
        }
        const reader = new FileReader();
        reader.onload = () => importText(String(reader.result), file.name);
        reader.onerror = () => Toast.show(`❌ ${file.name} could not be read`, 'error');
        reader.readAsText(file);
    }

    field('exportCourseSets').addEventListener('click', exportSets);
    field('importCourseSets').addEventListener('click', () => field('courseSetsFileInput').click());
    field('courseSetsFileInput').addEventListener('change', importFile);

    // ---- Drawing ----

    // The numbers the list offers, as last drawn: a save that adds no new course number (nearly every
    // save) leaves a campus's thousands of options as they are.
    let offeredNumbers = null;

    function renderCourseNumbers() {
        const numbers = new Set();
        for (const course of PageState.editedCourses) {
            const number = textOf(course.course_number).trim();
            if (number !== '') numbers.add(number);
        }
        const sorted = [...numbers].sort(compareCodeUnits);
        const list = field('courseSetCourseNumbers');
        if (offeredNumbers !== null && list.childElementCount === sorted.length
            && sorted.every((number, at) => offeredNumbers[at] === number)) return;
        offeredNumbers = sorted;
        list.replaceChildren(...sorted.map((number) => buildElement('option', { attrs: { value: number } })));
    }

    // Each set's result in the conflict area.
    function renderResults() {
        const results = SchedulingRules.courseSetResults();
        const section = field('courseSetResults');
        section.hidden = results.length === 0;
        field('courseSetResultList').replaceChildren(...results.map(({ set, result }) =>
            buildElement('li', { className: 'course-set-result-item' },
                buildElement('strong', { className: 'course-set-result-name', text: set.name }),
                ' ',
                resultElement(result, 'span'))));
    }

    function render() {
        redrawKeepingFocus(renderList);
        renderResults();
    }

    function renderAll() {
        renderCourseNumbers();
        render();
    }

    SchedulingRules.subscribe('courseSets', render);
    // The results follow the working list while the tab is in use; otherwise the tab's drawing draws them.
    PageState.subscribe('workingList', () => {
        if (PageState.activeTab === 'edit-schedule') renderAll();
    });

    return Object.freeze({ render: renderAll });
})();
