// Course editor dialog: time pickers, instructor suggestions, add, open, save, delete and duplicate on the working list.

// The semester dates a course gets when none are given, in the editor and in the import.
const DEFAULT_COURSE_DATES = '01/12/26 - 04/27/26';

function editorField(id) {
    return document.getElementById(id);
}

function editorDayBoxes() {
    return document.querySelectorAll('#editCourseForm input[name="editDay"]');
}

// Clock text of the course record form, such as 09:05AM or 12:00PM.
function pickerTimeText(hour, minute) {
    const hour12 = hour > 12 ? hour - 12 : hour;
    return String(hour12).padStart(2, '0') + ':' + String(minute).padStart(2, '0') + (hour >= 12 ? 'PM' : 'AM');
}

function populateTimePickers() {
    const startSelect = editorField('editStartTime');
    const endSelect = editorField('editEndTime');
    if (startSelect.options.length > 0) {
        return;
    }
    const startOptions = document.createDocumentFragment();
    const endOptions = document.createDocumentFragment();
    for (let hour = 9; hour <= 21; hour++) {
        for (let minute = 0; minute < 60; minute += 5) {
            const text = pickerTimeText(hour, minute);
            startOptions.append(new Option(text, text));
            endOptions.append(new Option(text, text));
        }
    }
    startSelect.append(startOptions);
    endSelect.append(endOptions);
}

function populateInstructorDatalist() {
    const fragment = document.createDocumentFragment();
    for (const name of distinctInstructors(editedCourses)) {
        const option = document.createElement('option');
        option.value = name;
        fragment.append(option);
    }
    editorField('instructorSuggestions').replaceChildren(fragment);
}

function showEditModal() {
    editorField('editModal').style.display = 'block';
}

function openAddCourseModal() {
    editorField('editModalTitle').textContent = 'Add New Course';
    editorField('editCourseForm').reset();
    // A hidden field keeps its value through a form reset; empty it so the save appends.
    editorField('originalCRN').value = '';
    for (const id of ['editStartTime', 'editEndTime']) {
        const select = editorField(id);
        select.selectedIndex = select.options.length > 0 ? 0 : -1;
    }
    editorField('deleteCourseBtn').style.display = 'none';
    editorField('duplicateCourseBtn').style.display = 'none';

    editorField('editCRNInput').value = 'XXXXX';
    editorField('editSubject').value = editedCourses.length > 0 ? textOf(editedCourses[0].subject) : '';
    editorField('editSection').value = '10';
    editorField('editCredits').value = '3';
    showEditModal();
}

function openEditCourseModal(course) {
    editorField('editModalTitle').textContent = 'Edit Course';
    editorField('deleteCourseBtn').style.display = 'inline-block';
    editorField('duplicateCourseBtn').style.display = 'inline-block';

    const time = course.time || {};
    editorField('originalCRN').value = textOf(course.crn);
    editorField('editSubject').value = textOf(course.subject);
    editorField('editCourseNum').value = textOf(course.course_num);
    editorField('editSection').value = textOf(course.section);
    editorField('editCRNInput').value = textOf(course.crn);
    editorField('editTitle').value = textOf(course.title);
    // A range such as "1-3" is no number; the field stays empty and asks for one before saving.
    const credits = textOf(course.credits);
    editorField('editCredits').value = /^\d+(\.\d+)?$/.test(credits) ? credits : '';
    editorField('editInstructor').value = textOf(course.instructor);
    editorField('editBuilding').value = textOf(course.building);
    editorField('editRoom').value = textOf(course.room);
    editorField('editDates').value = textOf(course.dates);

    const days = textOf(course.days);
    for (const box of editorDayBoxes()) {
        box.checked = days.includes(box.value);
    }
    // A time off the pickers' 5-minute steps leaves its select without a selection.
    editorField('editStartTime').value = pickerTime(time.start);
    editorField('editEndTime').value = pickerTime(time.end);
    showEditModal();
}

function closeEditModal() {
    editorField('editModal').style.display = 'none';
    editorField('daysError').style.display = 'none';
    editorField('timeError').style.display = 'none';
}

// The edit view after a change to the working list, in the order the dialog's operations share.
function refreshEditViewAfterChange() {
    keepWorkingList();
    updateEditCount();
    populateEditInstructorFilter();
    populateEditRoomDropdown();
    renderEditCalendar();
    displayEditModeConflicts();
}

function saveCourseEdit(event) {
    event.preventDefault();

    let days = '';
    for (const box of editorDayBoxes()) {
        if (box.checked) {
            days += box.value;
        }
    }
    const daysError = editorField('daysError');
    if (days === '') {
        daysError.style.display = 'block';
        return;
    }
    daysError.style.display = 'none';

    const start = editorField('editStartTime').value;
    const end = editorField('editEndTime').value;
    const timeError = editorField('timeError');
    if (timeToMinutes(start) >= timeToMinutes(end)) {
        timeError.style.display = 'block';
        return;
    }
    timeError.style.display = 'none';

    const subject = editorField('editSubject').value;
    const courseNum = editorField('editCourseNum').value;
    const crn = editorField('editCRNInput').value;
    const record = {
        crn,
        subject,
        course_num: courseNum,
        section: editorField('editSection').value,
        title: editorField('editTitle').value,
        credits: editorField('editCredits').value,
        instructor: editorField('editInstructor').value,
        days,
        time: { start, end, raw: start + ' - ' + end },
        building: editorField('editBuilding').value || 'Not specified',
        room: editorField('editRoom').value || 'Not specified',
        dates: editorField('editDates').value || DEFAULT_COURSE_DATES,
        course_number: subject + ' ' + courseNum,
        status: 'OPEN',
    };

    const originalCRN = editorField('originalCRN').value;
    const index = originalCRN === '' ? -1 : editedCourses.findIndex((course) => course.crn === originalCRN);
    // Only clashes of the saved record can be new; a new course had none before.
    const clashesBefore = index >= 0 ? workingListClashes(editedCourses[index]) : new Map();
    if (index >= 0) {
        editedCourses[index] = record;
    } else {
        // A new course, or one whose record has gone meanwhile: keep what was typed.
        editedCourses.push(record);
    }
    editedCRNs.add(crn);
    if (originalCRN !== '' && originalCRN !== crn) {
        editedCRNs.delete(originalCRN);
    }

    refreshEditViewAfterChange();
    populateInstructorDatalist();
    closeEditModal();
    showToast('✅ Course saved successfully!', 'success');
    // The save stands; the warning, shown last so that it lies on top, names what it brought.
    const warning = newClashWarning(clashesBefore, workingListClashes(record));
    if (warning) showToast(warning, 'error');
}

function deleteCourse() {
    if (!confirm('Are you sure you want to delete this course? This cannot be undone.')) {
        return;
    }
    const crn = editorField('editCRNInput').value;
    const index = editedCourses.findIndex((course) => course.crn === crn);
    if (index < 0) {
        return;
    }
    editedCourses.splice(index, 1);
    editedCRNs.delete(crn);

    refreshEditViewAfterChange();
    closeEditModal();
    showToast('🗑️ Course deleted', 'info');
}

// The whole number formed by a text's leading digits; null when it begins with no digit.
function leadingInteger(text) {
    const digits = /^\d+/.exec(textOf(text));
    return digits ? BigInt(digits[0]) : null;
}

function duplicateCourse() {
    const crn = editorField('editCRNInput').value;
    const source = editedCourses.find((course) => course.crn === crn);
    if (!source) {
        return;
    }

    let largest = 0n;
    for (const course of editedCourses) {
        const value = leadingInteger(course.crn);
        if (value !== null && value > largest) {
            largest = value;
        }
    }
    const section = leadingInteger(source.section);
    const sectionBase = section === null || section === 0n ? 10n : section;

    // A copy through JSON keeps the source's key order and gives the copy a time object of its own.
    const copy = JSON.parse(JSON.stringify(source));
    copy.crn = String(largest + 1n);
    copy.section = String(sectionBase + 10n);
    copy.course_number = textOf(source.subject) + ' ' + textOf(source.course_num);

    editedCourses.push(copy);
    editedCRNs.add(copy.crn);

    refreshEditViewAfterChange();
    closeEditModal();
    showToast('📋 Course duplicated successfully!', 'success');
}

// The pickers write hours with two digits; listings and imports may write "9:05AM" for "09:05AM".
function pickerTime(value) {
    const text = textOf(value);
    return /^\d:\d\d[AP]M$/.test(text) ? `0${text}` : text;
}
