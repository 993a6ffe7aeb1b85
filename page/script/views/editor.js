// Course editor dialog: time pickers, instructor suggestions, add, open, save, delete and duplicate on the working list.
/* global ClashWarnings, Clock, CourseSets, Dialogs, FreeRoomsView, MeetingPatterns, PageState, Records */
/* global SchedulingRules, Texts, Toast */
const Editor = (() => {
    const { textOf } = Texts;
    const field = (id) => document.getElementById(id);
    const dayBoxes = () => document.querySelectorAll('#editCourseForm input[name="editDay"]');

    function populatePickers() {
        const startSelect = field('editStartTime');
        const endSelect = field('editEndTime');
        if (startSelect.options.length > 0) return;
        const startOptions = document.createDocumentFragment();
        const endOptions = document.createDocumentFragment();
        for (let hour = 9; hour <= 21; hour++) {
            for (let minute = 0; minute < 60; minute += 5) {
                const text = Clock.pickerTimeText(hour, minute);
                startOptions.append(new Option(text, text));
                endOptions.append(new Option(text, text));
            }
        }
        startSelect.append(startOptions);
        endSelect.append(endOptions);
    }

    function populateSuggestions() {
        const fragment = document.createDocumentFragment();
        for (const name of Records.distinctInstructors(PageState.editedCourses)) {
            const option = document.createElement('option');
            option.value = name;
            fragment.append(option);
        }
        field('instructorSuggestions').replaceChildren(fragment);
    }

    function openAdd() {
        const list = PageState.editedCourses;
        field('editModalTitle').textContent = 'Add New Course';
        field('editCourseForm').reset();
        // A hidden field keeps its value through a form reset; empty it so the save appends.
        field('originalCRN').value = '';
        for (const id of ['editStartTime', 'editEndTime']) {
            const select = field(id);
            select.selectedIndex = select.options.length > 0 ? 0 : -1;
        }
        field('deleteCourseBtn').style.display = 'none';
        field('duplicateCourseBtn').style.display = 'none';

        field('editCRNInput').value = 'XXXXX';
        field('editSubject').value = list.length > 0 ? textOf(list[0].subject) : '';
        field('editSection').value = '10';
        field('editCredits').value = '3';
        FreeRoomsView.refreshEditor();
        Dialogs.show('editModal');
    }

    function openCourse(course) {
        field('editModalTitle').textContent = 'Edit Course';
        field('deleteCourseBtn').style.display = 'inline-block';
        field('duplicateCourseBtn').style.display = 'inline-block';

        const time = course.time || {};
        field('originalCRN').value = textOf(course.crn);
        field('editSubject').value = textOf(course.subject);
        field('editCourseNum').value = textOf(course.course_num);
        field('editSection').value = textOf(course.section);
        field('editCRNInput').value = textOf(course.crn);
        field('editTitle').value = textOf(course.title);
        // A range such as "1-3" is no number; the field stays empty and asks for one before saving.
        const credits = textOf(course.credits);
        field('editCredits').value = /^\d+(\.\d+)?$/.test(credits) ? credits : '';
        field('editInstructor').value = textOf(course.instructor);
        field('editBuilding').value = textOf(course.building);
        field('editRoom').value = textOf(course.room);
        field('editDates').value = textOf(course.dates);

        const days = textOf(course.days);
        for (const box of dayBoxes()) box.checked = days.includes(box.value);
        // A time off the pickers' 5-minute steps leaves its select without a selection.
        field('editStartTime').value = Clock.pickerTime(time.start);
        field('editEndTime').value = Clock.pickerTime(time.end);
        FreeRoomsView.refreshEditor();
        Dialogs.show('editModal');
    }

    Dialogs.register('editModal', close);

    function close() {
        Dialogs.hide('editModal');
        field('daysError').style.display = 'none';
        field('timeError').style.display = 'none';
    }

    function save(event) {
        event.preventDefault();

        let days = '';
        for (const box of dayBoxes()) {
            if (box.checked) days += box.value;
        }
        const daysError = field('daysError');
        if (days === '') {
            daysError.style.display = 'block';
            return;
        }
        daysError.style.display = 'none';

        const start = field('editStartTime').value;
        const end = field('editEndTime').value;
        const timeError = field('timeError');
        if (Clock.timeToMinutes(start) >= Clock.timeToMinutes(end)) {
            timeError.style.display = 'block';
            return;
        }
        timeError.style.display = 'none';

        const record = Records.editorRecord({
            crn: field('editCRNInput').value,
            subject: field('editSubject').value,
            courseNum: field('editCourseNum').value,
            section: field('editSection').value,
            title: field('editTitle').value,
            credits: field('editCredits').value,
            instructor: field('editInstructor').value,
            days,
            start,
            end,
            building: field('editBuilding').value,
            room: field('editRoom').value,
            dates: field('editDates').value,
        });

        const list = PageState.editedCourses;
        const originalCRN = field('originalCRN').value;
        const index = originalCRN === '' ? -1 : list.findIndex((course) => course.crn === originalCRN);
        // Only clashes of the saved record can be new; a new course had none before. A course whose
        // record has gone meanwhile is saved as a new one: what was typed is kept.
        const clashesBefore = index >= 0 ? ClashWarnings.listClashes(list, list[index]) : new Map();
        const setsBefore = SchedulingRules.courseSetResultsByName();
        PageState.saveCourse(index, record, originalCRN);

        populateSuggestions();
        close();
        Toast.show('✅ Course saved successfully!', 'success');
        // The save stands; the warning, shown last so that it lies on top, names what it brought.
        const warning = ClashWarnings.newClashWarning(clashesBefore,
            ClashWarnings.listClashes(PageState.editedCourses, record));
        if (warning) Toast.show(warning, 'error');
        // So do the scheduling rules: a meeting off the standard patterns, a course set that no longer fits.
        for (const ruleWarning of [MeetingPatterns.offPatternWarning(record, SchedulingRules.patterns),
            CourseSets.newlyBlockedWarning(setsBefore, SchedulingRules.courseSetResultsByName())]) {
            if (ruleWarning) Toast.show(ruleWarning, 'error');
        }
    }

    function remove() {
        if (!confirm('Are you sure you want to delete this course? This cannot be undone.')) return;
        if (!PageState.deleteCourse(field('editCRNInput').value)) return;
        close();
        Toast.show('🗑️ Course deleted', 'info');
    }

    function duplicate() {
        const crn = field('editCRNInput').value;
        const source = PageState.editedCourses.find((course) => course.crn === crn);
        if (!source) return;
        PageState.addCourse(Records.duplicateRecord(source, PageState.editedCourses));
        close();
        Toast.show('📋 Course duplicated successfully!', 'success');
    }

    return Object.freeze({ populatePickers, populateSuggestions, openAdd, openCourse, close, save, remove, duplicate });
})();
